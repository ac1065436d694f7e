// The headless display: the screen surface as its framebuffer, input injected by tests and benchmarks (from
// any thread; with a delay, an input arrives once the clock has passed it), and a record of everything the
// window system asked of the display (waits, cursors, presented rectangles, beeps). With the fake clock a wait
// moves the clock on instead of sleeping: to the next scheduled input, or by the whole timeout when none is
// scheduled (and then reports that no input can arrive).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/raster/region.h"

struct HostDisplayBackend;

const HostDisplayBackend* HostHeadlessBackend();

// Makes the screen width x height (true colour) and selects the headless display.
void HostHeadlessStart(int32_t width, int32_t height);

void HostHeadlessKey(uint8_t vk, bool down, uint32_t delayMs = 0);
void HostHeadlessMouseMove(int32_t x, int32_t y, uint32_t delayMs = 0);
void HostHeadlessMouseButton(int32_t button, bool down, int32_t x, int32_t y, uint32_t delayMs = 0);
void HostHeadlessFocus(bool focused, uint32_t delayMs = 0);
void HostHeadlessClose(uint32_t delayMs = 0);
bool HostHeadlessInputPending();

struct HostHeadlessLog {
  std::vector<int32_t> waits;         // the timeout of each wait, -1 for none
  std::vector<std::string> cursors;   // each cursor set, by HostCursorName
  std::vector<HostRect> presented;    // every rectangle presented
  int32_t presents = 0;
  int32_t beeps = 0;
  bool cursorShown = true;
  int32_t cursorMoves = 0;
  bool shown = false;
  std::string title;
  int32_t minimizes = 0;
};

HostHeadlessLog& HostHeadlessRecord();
// Called as each wait begins, the screen presented as it stands (a test looks at a menu that is open, or
// schedules the next input). Null removes it; a reset removes it too.
void HostHeadlessOnWait(void (*hook)(void* data), void* data);
// The headless desktop's clipboard text (UTF-8), as another program would read or set it.
std::string HostHeadlessClipboardText();
void HostHeadlessSetClipboardText(const std::string& utf8);
// Forgets the scheduled input, the record and the clipboard text.
void HostHeadlessReset();
