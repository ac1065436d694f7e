// The drawing context: the one current port, the device context drawn on and the objects the program keeps
// for drawing (the screen context, three memory contexts, the 32 x 1 scratch bitmap, stock pens and brushes,
// the scratch region). Making a port current first releases the one before: the context's initial pen and
// brush go back, a bitmap port's displaced bitmap goes back, a window's context is given back (to the window
// host that gave it, even if another was set since) and, after a window, no style is current. Clip operations
// make every clip empty while drawing is suppressed.
#pragma once
#include <cstdint>

#include "platform/graphics/graphics_port.h"
#include "platform/graphics/rect16.h"

struct HostDc;
struct HostPen;
struct HostBrush;
struct HostBitmap;
struct HostRegion;
struct HostFont;
struct DrawStyle;
struct FontSpec;

// How the context reaches the device contexts of windows (and of the main window): supplied by the window
// manager. A window being painted answers its paint context; another is asked for its own context, which is
// given back when the window is left. Without a window manager the main port draws on the screen and windows on
// nothing.
struct PortWindowHost {
  HostDc* (*getDc)(GraphicsPort* window);
  void (*releaseDc)(GraphicsPort* window, HostDc* dc);
  HostDc* (*paintDc)(GraphicsPort* window);  // the paint context while this window is painted, else null
  HostDc* (*paintingDc)();                   // the paint context of whichever window is being painted, or null
  bool (*isMinimized)(GraphicsPort* window);
  GraphicsPort* (*parent)(GraphicsPort* window);
};

// How the context reaches a print page's or a metafile's context: supplied by printing and pictures.
struct PortDeviceHost {
  HostDc* (*dc)(GraphicsPort* port);
};

void PortSetWindowHost(const PortWindowHost* host);  // null: the default above
bool PortWindowHostIsSet();  // a host other than the default was set (tests set their own)
void PortSetPrintPageHost(const PortDeviceHost* host);
void PortSetMetafileHost(const PortDeviceHost* host);
bool PortMetafileHostIsSet();

void PortSetNone();
void PortSetWindow(WindowRecord* w);
void PortSetWindowAlways(WindowRecord* w);
void PortSetMain(MainPort* p);  // null: the one main port
void PortSetBitmap(BitmapPort* b);
void PortSetPrintPage(PrintPagePort* p);
void PortSetMetafile(MetafilePort* m);
void PortMakeCurrent(GraphicsPort* p);  // kinds 1 to 4; a metafile or an unknown kind does nothing
GraphicsPort* PortCurrent();
WindowRecord* PortCurrentWindow();
void PortLeaveWindow(WindowRecord* w);

struct SavedClip {
  GraphicsPort* port;
  HostRegion* region;
};

struct PortState {
  GraphicsPort* port;
  DrawStyle* style;
  SavedClip* clip;
  uint16_t portKind;  // read at the save: the port may be freed before the restore
};

// A copy of the application clip itself (region null when there is none: none is restored), the port's
// rectangle on a metafile, an empty region while drawing is suppressed; null when there is no context to read
// it from. A null SavedClip is accepted by PortClipRestore and PortClipDiscard, which then do nothing.
SavedClip* PortClipSave();
void PortClipSetXY(int16_t left, int16_t top, int16_t right, int16_t bottom);
void PortClipSet(Rect16 r);
SavedClip* PortClipIntersectXY(int16_t left, int16_t top, int16_t right, int16_t bottom);
SavedClip* PortClipIntersect(Rect16 r);
void PortClipClear();
void PortClipRestore(SavedClip* clip);
void PortClipDiscard(SavedClip* clip);
GraphicsPort* PortSaveState(PortState* state);
// Restores and frees the saved clip; a later PortDiscardState then has nothing left to free. A bitmap port or
// style freed since the save is not made current again (the main port stands in for the port).
void PortRestoreState(PortState* state);
void PortDiscardState(PortState* state);

// For the platform's drawing modules.
HostDc* PortCurrentDc();  // null when nothing can be drawn
HostDc* PortScreenDc();
HostDc* PortBitmapDc();   // the memory context of the current bitmap port
HostDc* PortReadDc();     // for reading source bitmaps
HostDc* PortMaskDc();
HostDc* PortScratchDc();  // holds the 32 x 1 one-bit scratch bitmap
HostDc* PortPaintingDc();  // the paint context of the window being painted, or null
// A window's own context, asked of the window host, and its return.
HostDc* PortWindowDcOf(GraphicsPort* window);
void PortWindowDcRelease(GraphicsPort* window, HostDc* dc);
HostBitmap* PortScratchBitmap();
HostRegion* PortScratchRegion();
HostPen* PortNullPen();
HostBrush* PortNullBrush();
BitmapPort* PortCurrentBitmapPort();
bool PortDrawingSuppressed();
bool PortIsPrinting();
bool PortIsMetafile();
bool PortNeedsRgb();
bool PortMeasureOnScreen();
bool PortScreenUsesPalette();

// Selecting into the current context; the first selection after a port switch keeps the context's initial
// object (not on metafiles), which releasing the port selects back.
void PortSelectPen(HostPen* pen);
void PortSelectBrush(HostBrush* brush);

// The font part of the context, kept for the font module: the context's initial font (kept at the first font
// selection after a port switch) and the font selected now.
struct PortFontSlot {
  HostFont* initialFont;
  bool initialKept;
  FontSpec* selected;
};
PortFontSlot* PortFontState();

// The current style, as the style module sets it.
DrawStyle* DrawContextStyle();
void DrawContextSetStyle(DrawStyle* style);

void DeviceContextsInit();
void DeviceContextsFree();
void DrawScratchRegionInit();
void DrawScratchRegionFree();
void ScratchBitmapInit();
void ScratchBitmapFree();
