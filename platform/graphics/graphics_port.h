// The header every drawing target begins with, the port kinds, and the window geometry record. A port's
// record starts with a GraphicsPort, so a pointer to the record is a pointer to its port; bitmap, print-page
// and metafile ports continue with their width and height (SizedPort).
#pragma once
#include <cstdint>

enum PortKind : uint16_t {
  PortKindWindow = 1,
  PortKindBitmap = 2,
  PortKindMain = 3,
  PortKindPrintPage = 4,
  PortKindMetafile = 5,
};

struct GraphicsPort {
  uint16_t kind;
  uint8_t colour;  // 1 for colour targets, 0 for one-bit bitmaps and print pages
};

struct SizedPort {
  GraphicsPort port;
  int16_t width;
  int16_t height;
};

// Positions and sizes in frame coordinates of the main window; 0x7FFF means not known yet.
struct WinGeometry {
  int16_t contentX;
  int16_t contentY;
  int16_t contentWidth;
  int16_t contentHeight;
  int16_t frameX;
  int16_t frameY;
  int16_t frameWidth;
  int16_t frameHeight;
  int16_t insetTop;
  int16_t insetLeft;
  int16_t insetBottom;
  int16_t insetRight;
};

constexpr int16_t WinGeomUnknown = 0x7FFF;

void WinGeomReset(WinGeometry* geometry);

// The records of the other port kinds, made by their own modules.
struct WindowRecord;
struct BitmapPort;
struct MainPort;
struct PrintPagePort;
struct MetafilePort;
