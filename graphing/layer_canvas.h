// The picture of a view: one one-bit RelationLayer per relation, a union bitmap of the visible layers and a
// composite picture, painted into the view's window. Layers start fully set and are erased by rectangles in
// batches of 16 (one global batch, one task at a time); a batch must be flushed before another layer's
// rectangles are added, and the canvas only keeps its composite and the window up to date while it is active.
#pragma once
#include <cstdint>

#include "platform/memory/cache_registry.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/graphics_port.h"
#include "platform/graphics/rect16.h"

struct BitmapPort;
struct LayerCanvas;

// The combination table is indexed by a bit per layer and a palette bitmap holds at most 256 colours.
constexpr uint16_t LayerCanvasMaxLayers = 8;

struct RelationLayer {
  ColorStyle style;
  uint8_t visible;
  BitmapPort* bitmap;         // set (black): may belong to the relation; clear (white): proven outside
  BitmapPort* patternBitmap;  // black-and-white canvas, pattern not solid: the set pixels in the pattern
  BitmapPort* shown;          // patternBitmap when there is one, else bitmap
  LayerCanvas* canvas;
};

// What the overlay hooks are told about the paint under way; all rectangles in window coordinates except
// updateInPicture.
struct LayerDrawRecord {
  Rect16 update;           // the rectangle being painted, clipped to the picture and the extra clip
  Rect16 picture;          // the whole picture in the window
  Rect16 updateInPicture;  // the update rectangle in picture coordinates
  Rect16 clip;             // the extra clip, or the picture when there is none
};

using LayerHookDrawFn = void (*)(LayerCanvas* canvas, const LayerDrawRecord* record, void* data);
using LayerHookReleaseFn = void (*)(void* data);

struct LayerCanvasHook {
  LayerHookDrawFn draw;
  LayerHookReleaseFn release;
  void* data;
};

enum LayerHookSlot : uint8_t {
  LayerHookBefore = 0,
  LayerHookAfter = 1,
};

struct LayerCanvas {
  int16_t width;
  int16_t height;
  uint16_t count;
  RelationLayer** layers;  // index 0 is the front layer
  uint8_t colorMode;       // 1 colour, 0 black and white (patterns)
  uint8_t blend;
  int16_t blockWidth;
  int16_t blockHeight;
  Color16 background;  // always white in black-and-white mode
  Color16* layerColors;  // colour mode: the layers' colours when the table was built
  BitmapPort* composite;  // the colour picture, or the union bitmap when all layers look alike
  uint8_t ownsComposite;
  Color16 uniformColor;
  uint8_t uniform;
  Color16* comboColors;  // colour mode: 2^count entries, entry k for the pixels where exactly layers k are set
  BitmapPort** layerBitmaps;
  GraphicsPort* window;
  int16_t originX;  // where the picture sits in the window
  int16_t originY;
  Rect16 bounds;  // {0, 0, height, width}
  uint8_t direct;  // no overlay hooks: erased cells may be painted straight into the window
  BitmapPort* unionBitmap;  // two layers or more
  BitmapPort* unionShown;   // the union bitmap, the single visible layer's bitmap, or null
  int32_t visibleBits;
  uint16_t visibleCount;
  LayerCanvasHook hooks[2];
  PurgeableCache cache;  // the composite, while the canvas owns one
  uint8_t active;
  uint8_t clipped;
  Rect16 clip;  // window coordinates
  uint8_t compositeStale;  // the composite bitmap was made and not yet composed
  uint8_t painting;        // a hooked paint is under way
  LayerDrawRecord record;
};

LayerCanvas* LayerCanvasNew(GraphicsPort* window, uint8_t colorMode, int16_t originX, int16_t originY, int16_t width,
                            int16_t height);  // null for a side outside 1..32767
void LayerCanvasFree(LayerCanvas* canvas);

// Null when the canvas already has LayerCanvasMaxLayers layers.
RelationLayer* RelationLayerNew(LayerCanvas* canvas);
void RelationLayerFree(RelationLayer* layer);
void RelationLayerFill(RelationLayer* layer, Rect16 rect);
void RelationLayerShow(RelationLayer* layer);
void RelationLayerHide(RelationLayer* layer);
void RelationLayerSetStyle(RelationLayer* layer, ColorStyle style);
void RelationLayerToFront(RelationLayer* layer);
void RelationLayerRefreshPattern(RelationLayer* layer);

// Erasing: rectangles are collected for one layer and applied by the flush mode. Choosing a mode first flushes
// what is still collected.
void LayerEraseRect(RelationLayer* layer, Rect16 rect);
void LayerFlushErased(RelationLayer* layer);
void LayerModeBlock();      // every rectangle has uniform content in every layer
void LayerModePixel();      // block size 1: the same, pixel by pixel
void LayerModeRecompute();  // rectangles may cut across other layers' detail

enum LayerFlushMode : uint8_t {
  LayerFlushBlock = 0,
  LayerFlushPixel = 1,
  LayerFlushRecompute = 2,
};
LayerFlushMode LayerFlushModeCurrent();
uint16_t LayerErasePending();  // rectangles collected and not yet flushed

void LayerCanvasSetColorMode(LayerCanvas* canvas, uint8_t colorMode);
void LayerCanvasSetBlend(LayerCanvas* canvas, uint8_t blend);
void LayerCanvasSetBackground(LayerCanvas* canvas, Color16 color, bool redraw);
void LayerCanvasSetOrigin(LayerCanvas* canvas, int16_t x, int16_t y);
void LayerCanvasSetBlockSize(LayerCanvas* canvas, int16_t width, int16_t height);
// The hook in the slot is released first; a null draw function removes it.
void LayerCanvasSetHooks(LayerCanvas* canvas, LayerHookSlot slot, LayerHookDrawFn draw, LayerHookReleaseFn release,
                         void* data);
void LayerCanvasSetClip(LayerCanvas* canvas, Rect16 rect);

void LayerCanvasActivate(LayerCanvas* canvas, bool redraw);
void LayerCanvasSetInactive(LayerCanvas* canvas);
void LayerCanvasRefresh(LayerCanvas* canvas);  // after the layers' bitmaps were read from a document

// Builds the combination table (colour mode) and manages the composite bitmap; does not compose.
void LayerCanvasColorTable(LayerCanvas* canvas);
void LayerCanvasRecomposeRect(LayerCanvas* canvas, Rect16 rect);
void LayerCanvasRedrawRect(LayerCanvas* canvas, Rect16 rect);  // picture coordinates
// The whole picture into destination of the current port, over the background; stretched to fit.
void LayerCanvasDrawPicture(LayerCanvas* canvas, Rect16 destination);
// The paint under way, or the whole picture when there is none.
void LayerCanvasDrawRecordGet(const LayerCanvas* canvas, LayerDrawRecord* out);

bool LayerCanvasNearestSetPixel(LayerCanvas* canvas, Point16 point, Point16 exclude, Point16* out);

int32_t LayerCanvasBytes(const LayerCanvas* canvas);
void LayerBitmapEstimate(int16_t width, int16_t height, uint16_t layers, int32_t* out, int32_t* peak);
