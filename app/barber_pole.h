// The barber pole of the printing status: a 32 x 100 owner-drawn flat toggle button whose stripes (images 11,
// 12, 13) move up one pixel every 500 ms above the end image 10 at row 68. Its own timer ticks and redraws it
// until BarberPoleStop or until the control is disposed (which cancels the timer): no call outlives it.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

struct ControlRecord;

constexpr int16_t BarberPoleWidth = 32;
constexpr int16_t BarberPoleHeight = 100;
constexpr int32_t BarberPoleTickMs = 500;

ControlRecord* BarberPoleNew(ControlRecord* parent);
void BarberPoleStop(ControlRecord* pole);  // the stripes stay where they are

// The pole's picture into the current port with its top-left at `at` (what its window shows).
void BarberPoleDrawAt(ControlRecord* pole, Point16 at);
// Tests: the stripes' state and whether the timer runs; false when c is not a barber pole.
bool BarberPoleStateOf(ControlRecord* c, int16_t* offset, int16_t* firstStripe, bool* running);
