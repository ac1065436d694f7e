// The main port: the port of the main window, made once on first request and kept for the run. It also holds
// what was measured of the screen when it was made (pixel depth, millimetres per pixel) and, on a screen with a
// palette, the table of the program's palette colours and the palette itself.
#pragma once
#include <cstdint>

#include "platform/graphics/graphics_port.h"
#include "platform/graphics/rect16.h"

struct ColorTable;
struct HostPalette;
struct HostWindow;

struct MainPort {
  GraphicsPort port;  // kind 3, colour 1
  WinGeometry geometry;
  HostWindow* window;  // the main window, once the window manager has made it
  void* instance;
  uint8_t paletted;        // the screen uses a palette with free entries
  ColorTable* freeColors;  // one entry per free palette entry (paletted screens only)
  HostPalette* palette;    // null until the first ScreenPaletteApply
};

MainPort* MainPortGet();
MainPort* MainPortPeek();  // null while it has not been made

uint16_t PortPixelDepth();  // 1 below 3 colours, 4 for 16, else planes x bits per pixel
bool ScreenIsColour();
double ScreenHundredthsMmPerPixelH();
double ScreenHundredthsMmPerPixelV();

void MainWinContentRect(Rect16* out);
void MainWinFrameRect(Rect16* out);

// Tests only: forget the main port so that the next request makes it again from the screen as it is now.
void MainPortResetForTest();
