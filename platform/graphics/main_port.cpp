/*
 * Makes the main port on first request, opens its window and measures the screen once. Later
 * questions about depth, colour and pixel size are answered from those stored measurements. Each
 * such function asks for the port first, so the measurements exist before they are read.
 */
#include "platform/graphics/main_port.h"

#include "host/raster/dc.h"
#include "platform/events/activation.h"
#include "platform/graphics/color_table.h"
#include "platform/memory/memory.h"
#include "platform/events/object_hooks.h"
#include "platform/graphics/screen_palette.h"
#include "platform/windows/main_window.h"

namespace {

struct ScreenMetrics {
  uint16_t depth;
  bool colour;
  double mmPerPixelH;
  double mmPerPixelV;
};

MainPort* gMain;
ScreenMetrics gMetrics{1, false, 0, 0};

// Activation is the moment to realize the palette again; deactivation needs nothing.
void RealizeOnActivation(void* /*data*/, uint8_t active) {
  if (active) PaletteRealizeScreen();
}

void Measure(HostDc* screen) {
  int32_t colours = HostDcDeviceCaps(screen, HostCapNumColors);
  int32_t depth = colours < 3 ? 1 : colours == 16 ? 4 : HostDcDeviceCaps(screen, HostCapPlanes) *
                                                         HostDcDeviceCaps(screen, HostCapBitsPixel);
  gMetrics.depth = static_cast<uint16_t>(depth);
  gMetrics.colour = colours > 2;
  // Hundredths of a millimetre per pixel: a screen 320 mm wide with 1280 pixels gives 25.
  gMetrics.mmPerPixelH = HostDcDeviceCaps(screen, HostCapHorzSize) * 100.0 / HostDcDeviceCaps(screen, HostCapHorzRes);
  gMetrics.mmPerPixelV = HostDcDeviceCaps(screen, HostCapVertSize) * 100.0 / HostDcDeviceCaps(screen, HostCapVertRes);
}

}  // namespace

MainPort* MainPortGet() {
  if (gMain) return gMain;
  gMain = static_cast<MainPort*>(MemAlloc(sizeof(MainPort)));
  *gMain = MainPort{};
  gMain->port = GraphicsPort{PortKindMain, 1};
  WinGeomReset(&gMain->geometry);
  // The port is already stored and filled in here, so a request for it while the window opens
  // returns this one instead of making another.
  MainWindowOpen(gMain);
  HostDc* screen = HostDcNewScreen();
  // Entries the system reserves are not available to the program: 256 with 20 reserved leaves 236.
  int32_t freeEntries = HostDcDeviceCaps(screen, HostCapSizePalette) - HostDcDeviceCaps(screen, HostCapNumReserved);
  if ((HostDcDeviceCaps(screen, HostCapRasterCaps) & HostRcPalette) && freeEntries > 0) {
    gMain->paletted = 1;
    AppAddActivationListener(RealizeOnActivation, nullptr);
    gMain->freeColors = ColorTableNew(static_cast<uint16_t>(freeEntries));
  }
  Measure(screen);
  HostDcFree(screen);
  // Sent after measuring, so that receivers asking for the depth or colour get the new values.
  BroadcastSend(0, BroadcastDisplayChanged);
  return gMain;
}

MainPort* MainPortPeek() { return gMain; }

uint16_t PortPixelDepth() {
  MainPortGet();
  return gMetrics.depth;
}

bool ScreenIsColour() {
  MainPortGet();
  return gMetrics.colour;
}

double ScreenHundredthsMmPerPixelH() {
  MainPortGet();
  return gMetrics.mmPerPixelH;
}

double ScreenHundredthsMmPerPixelV() {
  MainPortGet();
  return gMetrics.mmPerPixelV;
}

void MainWinContentRect(Rect16* out) {
  const WinGeometry& g = MainPortGet()->geometry;
  *out = Rect16FromXY(g.contentX, g.contentY, g.contentX + g.contentWidth, g.contentY + g.contentHeight);
}

void MainWinFrameRect(Rect16* out) {
  const WinGeometry& g = MainPortGet()->geometry;
  *out = Rect16FromXY(g.frameX, g.frameY, g.frameX + g.frameWidth, g.frameY + g.frameHeight);
}

void MainPortResetForTest() {
  if (!gMain) return;
  // The listener is removed with the same function and data it was added with. The measurements
  // stay until the next port is made.
  if (gMain->paletted) AppRemoveActivationListener(RealizeOnActivation, nullptr);
  ScreenPaletteDeleteMain();
  ColorTableDelete(gMain->freeColors);
  MemFree(gMain);
  gMain = nullptr;
}
