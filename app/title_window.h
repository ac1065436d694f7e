// The title window: the title picture (two masks coloured by the hour's gradients, or their black-and-white
// combination on displays with too few colours) revealed in ever finer blocks on zero-delay timer ticks, with
// a caption window below it. A first key finishes the picture, a second closes it ("/" in colour starts the
// background's rotation instead); a click closes it. While the start-up flag is set, closing it with a key or a
// click sends the New Graph shortcut to the main window (a key with Alt held is passed on in its place).
// Decisions: the caption draws its prompt itself, centred, sized from the text's width and line height; masks
// 500 and 501 are drawn by res/bitmaps/title_masks.py; missing or mismatched masks show no title window.
#pragma once
#include <cstdint>

#include "app/title_picture.h"
#include "graphing/visit_order.h"

struct BitmapPort;
struct ColorTable;
struct GraphicsPort;
struct KeyRecord;
struct PixelBuffer;
struct TimerEntry;
struct WindowRecord;

struct TitleWindow {
  BitmapPort* display;  // what is copied to the window
  BitmapPort* maskA;    // resource 500
  BitmapPort* maskB;    // resource 501
  WindowRecord* window;
  uint8_t colour;
  int16_t level;       // 6 down to 0; below 0 revealed
  int16_t largerSide;
  VisitOrder order;
  TimerEntry* timer;   // the pending reveal or rotation tick
  WindowRecord* caption;
  uint8_t finished;
  PixelBuffer* picture1;  // black and white: the combined masks
  TitleBlockColours cache;
  TitleGradient gradients[TitleGradientCount];
  TitleGradient background;  // the scheme's background, which the rotation starts from
  double angle;
  uint8_t rotating;
  BitmapPort* picturePort;  // colour: the rendered picture (display when no second port is needed)
  PixelBuffer* bufferA;
  PixelBuffer* bufferB;
  PixelBuffer* colourBuffer;  // 8-bit with palette colours, else 24-bit
  uint8_t eightBit;
  ColorTable* paletteColours;  // null when none were taken
  int16_t grid;                // the palette grid a
  uint8_t* rgb;                // top-down RGB copy of the shown picture
  uint8_t* lit;                // black and white: the window's pixels already set white
  uint8_t pointerHidden;
  const char* prompt;  // the caption's text
  uint16_t scheme;     // the scheme string
};

// Opens the title window over the main port (null: the one main port). Does nothing while one is open.
void TitleWindowShow(GraphicsPort* mainPort);
TitleWindow* TitleWindowCurrent();  // null while none is open

// The start-up flag: set by the application before the first show, cleared by the first close.
void TitleSetStartup(bool on);
bool TitleIsStartup();
// Where a closing key goes on at start-up: WindowRouteKeyDown (to the main window) unless tests set another
// (null restores it).
using TitleKeyRouteFn = void (*)(bool toControl, KeyRecord* key, int16_t x, int16_t y);
void TitleSetKeyRouteForTest(TitleKeyRouteFn fn);
// Benchmarks: one reveal tick now, in place of the pending one; with restartLevel 0 to 6 the reveal first
// restarts at that level.
void TitleWindowTickNow(int16_t restartLevel);
// The local hour the scheme is chosen by; tests fix it (-1 returns to the clock).
void TitleSetHourForTest(int16_t hour);
