// The pending-work overlay of a task: a one-bit bitmap of the picture in which set pixels are still pending.
// The passes mark every area they decide; the marks are collected in batches of 16 (one batch of inside and
// one of outside areas) and cleared from the bitmap when a batch is full and at the end of each slice.
#pragma once
#include <cstdint>

#include "platform/rect16.h"

struct GraphTask;

constexpr uint16_t WorkAreaBatchSize = 16;

void WorkAreaMarkInside(GraphTask* task, Rect16 rect);
void WorkAreaMarkOutside(GraphTask* task, Rect16 rect);
void WorkAreaFlush(GraphTask* task);  // both batches, at the end of a slice
