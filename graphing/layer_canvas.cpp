/*
 * Keeps a stack of one-bit layers as one picture and puts it on a window. From the layers' bitmaps
 * come the union of the visible ones, used as a mask, and, where layers differ in look, a
 * composite with the finished colours or patterns. A full change runs in a fixed order: lists,
 * colour tables, union, composite, window. Layer 0 is the front one, and bit i of a combination
 * stands for layer i. Erasures wait in one global batch and reach the bitmaps only when it is
 * flushed. The cache registry may purge the composite, so drawing goes through CompositeReady
 * first.
 */
#include "graphing/layer_canvas.h"

#include <algorithm>
#include <initializer_list>

#include "graphing/layer_blend.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/color_list.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/memory/memory.h"
#include "platform/graphics/port_blit.h"

namespace {

constexpr Color16 kBlack{0, 0, 0};
constexpr Color16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr uint16_t kBatchSize = 16;
constexpr int kPixelChunk = 64;
// The search covers distances 0 to 31 from the starting point.
constexpr int16_t kSearchRings = 32;

struct EraseBatch {
  Rect16 rects[kBatchSize];
  uint16_t count;
  LayerFlushMode mode;
  RelationLayer* layer;  // the layer the rectangles were collected for
};

// One batch serves all canvases; its mode outlasts the flushes, while count and layer are reset by
// each.
EraseBatch gBatch;

// Drawing from timers and handlers leaves the caller's port, style and clip as they were.
class PortKeeper {
 public:
  PortKeeper() { PortSaveState(&state_); }
  ~PortKeeper() { PortRestoreState(&state_); }
  PortKeeper(const PortKeeper&) = delete;
  PortKeeper& operator=(const PortKeeper&) = delete;

 private:
  PortState state_;
};

bool RectEmpty(Rect16 r) { return r.top >= r.bottom || r.left >= r.right; }

Rect16 Intersection(Rect16 a, Rect16 b) {
  Rect16 out;
  RectIntersect(a, b, &out);
  return out;
}

Rect16 Offset(Rect16 r, int16_t dh, int16_t dv) {
  Rect16 out;
  RectOffset(r, dh, dv, &out);
  return out;
}

// Packs the whole pattern choice into one number: pattern 5 with extra bytes 2 and 1 gives
// 0x01020005. Pattern 1 with zero extras gives 1, which the rest of the code treats as solid.
uint32_t PatternIndexOf(ColorStyle style) {
  return style.pattern | static_cast<uint32_t>(style.extra[0]) << 16 | static_cast<uint32_t>(style.extra[1]) << 24;
}

bool HasBit(int32_t bits, int i) { return (static_cast<uint32_t>(bits) >> i & 1u) != 0; }

// The scratch style made current in the given colours and pattern, changed only where it differs. A pattern
// index without a bitmap leaves the brush as it was, so the solid brush of the new colours is made first.
void UseColours(Color16 fore, Color16 back, uint32_t pattern) {
  PortUseStyle(StyleScratchA);
  DrawStyle* s = StyleScratchA;
  // Compared before the setters run, because they change the style's fields that the pattern test
  // below depends on.
  const bool recolour = !ColorEqual(&s->fore, &fore) || !ColorEqual(&s->back, &back);
  if (recolour) {
    PortSetForeColor(fore);
    PortSetBackColor(back);
  }
  if (s->pattern != pattern || (recolour && pattern != 1)) {
    PortSetPattern(1);
    if (pattern != 1) PortSetPattern(pattern);
  }
}

// Leaves b as the current port; several callers go on drawing into it without selecting it again.
void FillMono(BitmapPort* b, Rect16 r, bool ink) {
  PortSetBitmap(b);
  UseColours(ink ? kBlack : kWhite, kWhite, 1);
  DrawRectFill(r);
}

// The layer's set pixels of r in its pattern, black on white.
void PaintPatternBitmap(RelationLayer* layer, Rect16 r) {
  PortSetBitmap(layer->patternBitmap);
  UseColours(kBlack, kWhite, PatternIndexOf(layer->style));
  DrawRectFill(r);
  // Set pixels are 0 bits, so OR keeps the pattern's black only where the layer is black too and
  // turns the rest white.
  PortBlit(&layer->bitmap->port, r, r, TransferOr);
}

Color16 LayerColor(const LayerCanvas* c, int i) {
  return c->layerColors ? c->layerColors[i] : c->layers[i]->style.color;
}

Color16 Background(const LayerCanvas* c) { return c->colorMode ? c->background : kWhite; }

// --- Lists, union and composite ---

void UnionRecomputeRect(LayerCanvas* c, Rect16 r) {
  if (!c->unionBitmap || RectEmpty(r)) return;
  // The white fill also selects the union as target; each AND then adds one visible layer's black
  // pixels.
  FillMono(c->unionBitmap, r, false);
  for (int i = 0; i < c->count; ++i)
    if (c->layers[i]->visible) PortBlit(&c->layers[i]->bitmap->port, r, r, TransferAnd);
}

// The bitmap list, the visibility bits and the union bitmap after layers came, went, moved or changed
// visibility. A union made here is filled at once.
void RebuildLists(LayerCanvas* c) {
  // The list follows the order of layers, so index i means the same layer here, in visibleBits and
  // in the colour tables.
  MemFree(c->layerBitmaps);
  c->layerBitmaps = nullptr;
  c->visibleBits = 0;
  c->visibleCount = 0;
  if (c->count > 0)
    c->layerBitmaps = static_cast<BitmapPort**>(MemAlloc(static_cast<int32_t>(sizeof(BitmapPort*) * c->count)));
  for (int i = 0; i < c->count; ++i) {
    c->layerBitmaps[i] = c->layers[i]->bitmap;
    if (!c->layers[i]->visible) continue;
    c->visibleBits |= static_cast<int32_t>(1u << i);
    c->visibleCount++;
  }
  if (c->count >= 2 && !c->unionBitmap) {
    c->unionBitmap = BmpNewMono(c->width, c->height);
    UnionRecomputeRect(c, c->bounds);
  } else if (c->count < 2 && c->unionBitmap) {
    // A uniform picture borrows the union as its composite, so that pointer is cleared before the
    // bitmap goes.
    if (c->composite == c->unionBitmap) c->composite = nullptr;
    BmpFree(c->unionBitmap);
    c->unionBitmap = nullptr;
  }
  // With a single visible layer its own bitmap is the union; a single hidden one leaves nothing to
  // search.
  if (c->unionBitmap) c->unionShown = c->unionBitmap;
  else c->unionShown = c->count == 1 && c->layers[0]->visible ? c->layers[0]->bitmap : nullptr;
}

void DropComposite(LayerCanvas* c) {
  // Only an owned composite is registered and freed; a borrowed union is merely let go.
  if (c->ownsComposite) {
    CacheRegistryRemove(&c->cache);
    BmpFree(c->composite);
  }
  c->composite = nullptr;
  c->ownsComposite = 0;
  c->compositeStale = 0;
}

// Called by the cache registry. Dropping the bitmap loses nothing lasting, since CompositeReady
// makes and composes it again.
void PurgeComposite(void* owner) { DropComposite(static_cast<LayerCanvas*>(owner)); }

void MakeComposite(LayerCanvas* c) {
  if (c->colorMode) {
    // One palette entry per combination, so three layers need 8 colours; comboColors has to be
    // current.
    BitmapIndexedSpec desc{c->width, c->height, 1u << c->count, c->comboColors};
    c->composite = BmpNewIndexed(&desc);
  } else {
    c->composite = BmpNewMono(c->width, c->height);
  }
  // On failure the canvas owns no composite, and PaintLayers draws the layers one by one.
  if (!c->composite) return;
  c->ownsComposite = 1;
  // The new bitmap holds no picture yet, so the next composition covers it whole.
  c->compositeStale = 1;
  CacheRegistryAdd(&c->cache, PurgeComposite, c, static_cast<uint32_t>(BmpByteSize(c->composite)));
}

// An owned composite that can serve the new table: a plain bitmap in black-and-white mode, a palette bitmap
// of the right size whose colours could be replaced in place in colour mode.
bool CompositeStillFits(LayerCanvas* c) {
  if (!c->ownsComposite || !c->composite) return false;
  if (!c->colorMode) return c->composite->port.colour == 0;
  if (c->composite->port.colour == 0 || c->composite->colorsUsed != (1u << c->count)) return false;
  ColorList table{1u << c->count, c->comboColors};
  // The last test also does the work: on success the bitmap already has the new colours. It
  // reports failure if they cannot be replaced.
  return BmpReplaceColors(c->composite, &table);
}

// Looks at hidden layers as well, so showing or hiding one does not change the answer. In black
// and white, uniform means that all patterns are solid.
void ComputeUniform(LayerCanvas* c) {
  c->uniform = 1;
  if (!c->colorMode) {
    c->uniformColor = kBlack;
    for (int i = 0; i < c->count; ++i)
      if (PatternIndexOf(c->layers[i]->style) != 1) c->uniform = 0;
    return;
  }
  c->uniformColor = c->layerColors[c->count - 1];
  for (int i = 0; i < c->count; ++i)
    if (!ColorEqual(&c->layerColors[i], &c->uniformColor)) c->uniform = 0;
}

// Fewer than two layers need no composite, and uniform ones only the union as a mask with a single
// colour. Only layers that differ get a bitmap of their own, which is reused when it still fits.
void ManageComposite(LayerCanvas* c) {
  if (c->count < 2) {
    DropComposite(c);
    c->uniform = 0;
    return;
  }
  ComputeUniform(c);
  if (c->uniform) {
    DropComposite(c);
    c->composite = c->unionBitmap;
    return;
  }
  if (CompositeStillFits(c)) return;
  DropComposite(c);
  MakeComposite(c);
}

// --- Composing ---

void ComposeFirstWinsColour(LayerCanvas* c, Rect16 r) {
  PortSetBitmap(c->composite);
  UseColours(c->background, kWhite, 1);
  DrawRectFill(r);
  // Painted from the back to layer 0, so that the front layer covers the others.
  for (int i = c->count - 1; i >= 0; --i) {
    if (!c->layers[i]->visible) continue;
    UseColours(LayerColor(c, i), kWhite, 1);
    GraphicsPort* bits = &c->layers[i]->bitmap->port;
    // The layer's bitmap is source and mask at once, so only its set pixels take the colour.
    PortBlitMasked(bits, bits, r, r, r);
  }
}

// Each visible layer's pattern inside its own set pixels, the front layer last.
void ComposeFirstWinsMono(LayerCanvas* c, Rect16 r) {
  FillMono(c->composite, r, false);
  UseColours(kBlack, kWhite, 1);
  for (int i = c->count - 1; i >= 0; --i) {
    const RelationLayer* layer = c->layers[i];
    // The mask is the plain bitmap and the source the patterned one, so the white gaps of a front
    // pattern also cover what lies behind.
    if (layer->visible) PortBlitMasked(&layer->shown->port, &layer->bitmap->port, r, r, r);
  }
}

// Every visible layer's pattern over the others: ink wherever any of them has ink.
void ComposeBlendMono(LayerCanvas* c, Rect16 r) {
  FillMono(c->composite, r, false);
  for (int i = 0; i < c->count; ++i)
    if (c->layers[i]->visible) PortBlit(&c->layers[i]->shown->port, r, r, TransferAnd);
}

// A composite made since the last composition is composed whole, whatever rectangle was asked for.
void Compose(LayerCanvas* c, Rect16 r) {
  if (c->count >= 2 && !c->uniform && !c->composite) MakeComposite(c);
  // A borrowed union needs no composing, as UnionRecomputeRect already keeps it right.
  if (!c->ownsComposite || !c->composite) return;
  r = c->compositeStale ? c->bounds : Intersection(r, c->bounds);
  if (RectEmpty(r)) return;
  c->compositeStale = 0;
  if (c->colorMode && c->blend) LayerCanvasBlendRect(c, r);
  else if (c->colorMode) ComposeFirstWinsColour(c, r);
  else if (c->blend) ComposeBlendMono(c, r);
  else ComposeFirstWinsMono(c, r);
}

// Before the composite is drawn or drawn into: a purged one is made again and a new one composed. True when
// the whole picture was composed here.
bool CompositeReady(LayerCanvas* c) {
  if (c->count >= 2 && !c->uniform && !c->composite) MakeComposite(c);
  // False tells the caller that the composite still needs its own change; after true, drawing that
  // change again would be wasted.
  if (!c->ownsComposite || !c->compositeStale) return false;
  Compose(c, c->bounds);
  return true;
}

// --- Painting ---

void PaintBackground(const LayerCanvas* c, Rect16 dst) {
  UseColours(Background(c), kWhite, 1);
  DrawRectFill(dst);
}

// The picture's src rectangle onto the current port at dst (the same size), background not included.
void PaintLayers(LayerCanvas* c, Rect16 src, Rect16 dst) {
  if (c->composite) {
    GraphicsPort* mask = &c->unionBitmap->port;
    // All layers look alike, so the union in one colour is the picture.
    if (c->uniform) {
      UseColours(c->uniformColor, kWhite, 1);
      PortBlitMasked(mask, mask, src, src, dst);
    } else {
      UseColours(kBlack, kWhite, 1);
      PortBlitMasked(&c->composite->port, mask, src, src, dst);
    }
    return;
  }
  // Reached with fewer than two layers, or when no composite could be made.
  for (int i = c->count - 1; i >= 0; --i) {
    const RelationLayer* layer = c->layers[i];
    if (!layer->visible) continue;
    UseColours(c->colorMode ? LayerColor(c, i) : kBlack, kWhite, 1);
    // Patterns exist only in black and white; colour mode draws the plain bitmap in the layer's
    // colour.
    GraphicsPort* shown = c->colorMode ? &layer->bitmap->port : &layer->shown->port;
    PortBlitMasked(shown, &layer->bitmap->port, src, src, dst);
  }
}

Rect16 PictureInWindow(const LayerCanvas* c) { return Offset(c->bounds, c->originX, c->originY); }

// r (picture coordinates) in the window, within the picture and the extra clip.
Rect16 WindowRect(const LayerCanvas* c, Rect16 r) {
  // Cutting to the picture keeps the source rectangle inside the bitmaps when it is shifted back
  // by the origin.
  Rect16 w = Intersection(Offset(r, c->originX, c->originY), PictureInWindow(c));
  return c->clipped ? Intersection(w, c->clip) : w;
}

void RunHook(LayerCanvas* c, LayerHookSlot slot, Rect16 windowClip) {
  const LayerCanvasHook& hook = c->hooks[slot];
  if (!hook.draw) return;
  hook.draw(c, &c->record, hook.data);
  if (PortCurrent() == c->window) return;
  PortMakeCurrent(c->window);  // the hook left the window: back to it, clipped again
  PortClipDiscard(PortClipIntersect(windowClip));
}

void Redraw(LayerCanvas* c, Rect16 rect) {
  if (!c->window) return;
  const Rect16 inWindow = WindowRect(c, rect);
  if (RectEmpty(inWindow)) return;
  const Rect16 src = Offset(inWindow, static_cast<int16_t>(-c->originX), static_cast<int16_t>(-c->originY));
  // Comes before the window is selected, since composing switches the current port.
  CompositeReady(c);
  if (PortCurrent() != c->window) PortMakeCurrent(c->window);  // a paint under way keeps its clip
  // Without hooks there is no one to read the record and nothing to clip, so the picture is drawn
  // straight away.
  if (c->direct) {
    PaintBackground(c, inWindow);
    PaintLayers(c, src, inWindow);
    return;
  }
  // Saved because a hook may cause another redraw of this canvas; the outer painting then finds
  // its own record again.
  const uint8_t wasPainting = c->painting;
  const LayerDrawRecord outer = c->record;
  SavedClip* saved = PortClipIntersect(inWindow);
  c->painting = 1;
  c->record = LayerDrawRecord{inWindow, PictureInWindow(c), src, c->clipped ? c->clip : PictureInWindow(c)};
  PaintBackground(c, inWindow);
  RunHook(c, LayerHookBefore, inWindow);
  PaintLayers(c, src, inWindow);
  RunHook(c, LayerHookAfter, inWindow);
  PortClipRestore(saved);
  c->painting = wasPainting;
  c->record = outer;
}

// --- Layers ---

void UpdatePatternBitmap(RelationLayer* layer) {
  const LayerCanvas* c = layer->canvas;
  // Only a black-and-white layer with a pattern other than solid needs the second bitmap.
  const bool wanted = !c->colorMode && PatternIndexOf(layer->style) != 1;
  if (wanted && !layer->patternBitmap) layer->patternBitmap = BmpNewMono(c->width, c->height);
  if (!wanted && layer->patternBitmap) {
    BmpFree(layer->patternBitmap);
    layer->patternBitmap = nullptr;
  }
  if (layer->patternBitmap) PaintPatternBitmap(layer, c->bounds);
  // If the pattern bitmap could not be made, the layer shows its plain pixels.
  layer->shown = layer->patternBitmap ? layer->patternBitmap : layer->bitmap;
}

int IndexOf(const LayerCanvas* c, const RelationLayer* layer) {
  for (int i = 0; i < c->count; ++i)
    if (c->layers[i] == layer) return i;
  return -1;
}

void FreeLayerRecord(RelationLayer* layer) {
  // Pending erasures of this layer are dropped, or a later flush would use freed memory.
  if (gBatch.layer == layer) {
    gBatch.count = 0;
    gBatch.layer = nullptr;
  }
  BmpFree(layer->patternBitmap);
  BmpFree(layer->bitmap);
  MemFree(layer);
}

// After a change of layers, colours, visibility, blend or mode on an active canvas: table, union and the whole
// composite again, and the picture redrawn.
void RebuildPicture(LayerCanvas* c, bool redraw) {
  // The table comes first because it also settles which composite exists. The redraw comes last,
  // when union and composite are right.
  LayerCanvasColorTable(c);
  UnionRecomputeRect(c, c->bounds);
  Compose(c, c->bounds);
  if (redraw) Redraw(c, c->bounds);
}

void SetVisible(RelationLayer* layer, uint8_t visible) {
  LayerCanvas* c = layer->canvas;
  PortKeeper keep;
  layer->visible = visible;
  // The visibility bits must be new before the colour tables and the union are computed from them.
  RebuildLists(c);
  if (c->active) RebuildPicture(c, true);
  else UnionRecomputeRect(c, c->bounds);
}

// A layer list changed without changing the picture: the tables follow, a new composite is composed.
void LayersChanged(LayerCanvas* c) {
  RebuildLists(c);
  LayerCanvasColorTable(c);
  // A composite that still fits needs no composing, because the picture itself has not changed.
  if (c->active && c->compositeStale) Compose(c, c->bounds);
}

// --- Erasing ---

// The combination of the visible layers set at each of n points (n at most kPixelChunk), read a layer at a time.
static_assert(kBatchSize <= kPixelChunk, "a batch of blocks fits the combination scratch");

void CombinationsAt(const LayerCanvas* c, const Point16* points, int n, uint32_t* k) {
  bool ink[kPixelChunk];
  for (int i = 0; i < n; ++i) k[i] = 0;
  for (int j = 0; j < c->count; ++j) {
    if (!HasBit(c->visibleBits, j)) continue;
    // Reads the bitmaps as they are now, so a layer erased just before no longer counts.
    BmpTestPixels(c->layerBitmaps[j], points, n, ink);
    for (int i = 0; i < n; ++i)
      if (ink[i]) k[i] |= 1u << j;
  }
}

// Block mode: every rectangle holds one combination of the other layers.
void FlushBlocks(RelationLayer* layer, const Rect16* rects, int n) {
  LayerCanvas* c = layer->canvas;
  // The pattern bitmap is a second copy of the layer's pixels and has to lose the same ones.
  for (BitmapPort* b : {layer->bitmap, layer->patternBitmap}) {
    if (!b) continue;
    PortSetBitmap(b);
    UseColours(kWhite, kWhite, 1);
    for (int i = 0; i < n; ++i) DrawRectFill(rects[i]);
  }
  // A hidden layer is part of neither union nor composite, so its own bitmaps are all there is to
  // change.
  if (!layer->visible) return;
  uint32_t k[kBatchSize];
  Point16 corners[kBatchSize];
  // The top left pixel stands for its whole block, which holds only if the block is not crossed by
  // an edge of another layer.
  for (int i = 0; i < n; ++i) corners[i] = Point16{rects[i].left, rects[i].top};
  CombinationsAt(c, corners, n, k);
  if (c->unionBitmap) {
    PortSetBitmap(c->unionBitmap);
    UseColours(kWhite, kWhite, 1);
    for (int i = 0; i < n; ++i)
      if (k[i] == 0) DrawRectFill(rects[i]);
  }
  if (!c->active) return;
  const bool composed = CompositeReady(c);
  // Skipped for a borrowed union, which was updated above.
  if (!composed && c->ownsComposite) {
    if (c->colorMode) {
      PortSetBitmap(c->composite);
      for (int i = 0; i < n; ++i) {
        UseColours(c->comboColors[k[i]], kWhite, 1);
        DrawRectFill(rects[i]);
      }
    } else {
      for (int i = 0; i < n; ++i) Compose(c, rects[i]);
    }
  }
  if (!c->window) return;
  // Flat colours can go directly to the window only in colour mode and without hooks; otherwise
  // Redraw supplies the patterns and runs the hooks.
  if (!c->direct || !c->colorMode) {
    for (int i = 0; i < n; ++i) Redraw(c, rects[i]);
    return;
  }
  PortMakeCurrent(c->window);
  for (int i = 0; i < n; ++i) {
    const Rect16 w = WindowRect(c, rects[i]);
    if (RectEmpty(w)) continue;
    UseColours(c->comboColors[k[i]], kWhite, 1);
    DrawRectFill(w);
  }
}

struct PixelCell {
  int16_t x;
  int16_t y;
  uint32_t k;
};

// The bitmaps are read and written a chunk of pixels at a time, so that each is made readable once per chunk.
void FlushPixelCells(RelationLayer* layer, PixelCell* cells, int n) {
  LayerCanvas* c = layer->canvas;
  // The callers pass at most kPixelChunk cells, which these arrays rely on.
  Point16 points[kPixelChunk];
  for (int i = 0; i < n; ++i) points[i] = Point16{cells[i].x, cells[i].y};
  BmpClearPixels(layer->bitmap, points, n);
  if (layer->patternBitmap) BmpClearPixels(layer->patternBitmap, points, n);
  if (!layer->visible) return;
  uint32_t k[kPixelChunk];
  CombinationsAt(c, points, n, k);
  for (int i = 0; i < n; ++i) cells[i].k = k[i];
  if (c->unionBitmap) {
    // Gathered first so that the union is cleared in one call.
    Point16 uncovered[kPixelChunk];
    int m = 0;
    for (int i = 0; i < n; ++i)
      if (cells[i].k == 0) uncovered[m++] = points[i];
    BmpClearPixels(c->unionBitmap, uncovered, m);
  }
  if (!c->active) return;
  const bool composed = CompositeReady(c);
  if (!composed && c->ownsComposite) {
    if (c->colorMode) {
      PortSetBitmap(c->composite);
      for (int i = 0; i < n; ++i) DrawWritePixel(cells[i].x, cells[i].y, &c->comboColors[cells[i].k]);
    } else {
      for (int i = 0; i < n; ++i)
        Compose(c, Rect16{cells[i].y, cells[i].x, static_cast<int16_t>(cells[i].y + 1),
                          static_cast<int16_t>(cells[i].x + 1)});
    }
  }
  if (!c->window) return;
  if (!c->direct || !c->colorMode) {
    for (int i = 0; i < n; ++i)
      Redraw(c, Rect16{cells[i].y, cells[i].x, static_cast<int16_t>(cells[i].y + 1),
                       static_cast<int16_t>(cells[i].x + 1)});
    return;
  }
  PortMakeCurrent(c->window);
  for (int i = 0; i < n; ++i) {
    const Rect16 w = WindowRect(c, Rect16{cells[i].y, cells[i].x, static_cast<int16_t>(cells[i].y + 1),
                                          static_cast<int16_t>(cells[i].x + 1)});
    // After clipping, the rectangle is either empty or this single pixel, so its corner is the
    // position.
    if (!RectEmpty(w)) DrawWritePixel(w.left, w.top, &c->comboColors[cells[i].k]);
  }
}

// Pixel mode: as block mode, one pixel at a time (in chunks, so that ports switch once per chunk).
void FlushPixels(RelationLayer* layer, const Rect16* rects, int n) {
  PixelCell cells[kPixelChunk];
  int m = 0;
  for (int i = 0; i < n; ++i)
    for (int16_t y = rects[i].top; y < rects[i].bottom; ++y)
      for (int16_t x = rects[i].left; x < rects[i].right; ++x) {
        cells[m++] = PixelCell{x, y, 0};
        // A rectangle of 10 x 10 pixels is worked as one chunk of 64, with 36 left for the call
        // after the loops.
        if (m < kPixelChunk) continue;
        FlushPixelCells(layer, cells, m);
        m = 0;
      }
  if (m) FlushPixelCells(layer, cells, m);
}

// Recompute mode: the union is rebuilt from every visible layer inside each rectangle.
void FlushRecompute(RelationLayer* layer, const Rect16* rects, int n) {
  LayerCanvas* c = layer->canvas;
  for (int i = 0; i < n; ++i) {
    FillMono(layer->bitmap, rects[i], false);
    if (layer->patternBitmap) FillMono(layer->patternBitmap, rects[i], false);
  }
  // The layer is cleared in all rectangles first, so that overlapping ones do not bring its old
  // pixels back into the union.
  for (int i = 0; i < n; ++i) UnionRecomputeRect(c, rects[i]);
  if (!layer->visible || !c->active) return;
  const bool composed = CompositeReady(c);
  for (int i = 0; i < n; ++i) {
    // If CompositeReady has just composed the whole picture, the rectangles are in it already and
    // only the window is left to do.
    if (!composed) Compose(c, rects[i]);
    Redraw(c, rects[i]);
  }
}

void FlushBatch() {
  if (gBatch.count == 0) return;
  RelationLayer* layer = gBatch.layer;
  const LayerCanvas* c = layer->canvas;
  Rect16 rects[kBatchSize];
  int n = 0;
  for (int i = 0; i < gBatch.count; ++i) {
    const Rect16 r = Intersection(gBatch.rects[i], c->bounds);
    if (!RectEmpty(r)) rects[n++] = r;
  }
  // The batch is emptied before any drawing, so erasures queued by a hook start a new one; from
  // here on only the local copy is used.
  gBatch.count = 0;
  gBatch.layer = nullptr;
  if (n == 0) return;
  PortKeeper keep;
  switch (gBatch.mode) {
    case LayerFlushBlock: FlushBlocks(layer, rects, n); break;
    case LayerFlushPixel: FlushPixels(layer, rects, n); break;
    case LayerFlushRecompute: FlushRecompute(layer, rects, n); break;
  }
}

void SetFlushMode(LayerFlushMode mode) {
  // Pending rectangles were collected for the old mode and have to be flushed under it.
  FlushBatch();
  gBatch.mode = mode;
}

}  // namespace

LayerCanvas* LayerCanvasNew(GraphicsPort* window, uint8_t colorMode, int16_t originX, int16_t originY, int16_t width,
                            int16_t height) {
  // A canvas without area is refused. Otherwise it starts active, without hooks or layers, and
  // with a white background.
  if (width <= 0 || height <= 0) return nullptr;
  auto* c = static_cast<LayerCanvas*>(MemAlloc(sizeof(LayerCanvas)));
  *c = LayerCanvas{};
  c->width = width;
  c->height = height;
  c->colorMode = colorMode ? 1 : 0;
  c->background = kWhite;
  c->window = window;
  c->originX = originX;
  c->originY = originY;
  // Rect16 is ordered top, left, bottom, right, hence height before width.
  c->bounds = Rect16{0, 0, height, width};
  c->direct = 1;
  c->active = 1;
  return c;
}

void LayerCanvasFree(LayerCanvas* c) {
  if (!c) return;
  c->active = 0;
  for (LayerCanvasHook& hook : c->hooks) {
    if (hook.release) hook.release(hook.data);
    hook = LayerCanvasHook{};
  }
  for (int i = 0; i < c->count; ++i) FreeLayerRecord(c->layers[i]);
  // Also takes the canvas out of the cache registry, which could otherwise call back into freed
  // memory, and lets go of a borrowed union before that is freed.
  DropComposite(c);
  BmpFree(c->unionBitmap);
  MemFree(c->layers);
  MemFree(c->layerBitmaps);
  MemFree(c->layerColors);
  MemFree(c->comboColors);
  MemFree(c);
}

RelationLayer* RelationLayerNew(LayerCanvas* c) {
  if (c->count >= LayerCanvasMaxLayers) return nullptr;
  // Made before anything else, so a failure leaves the canvas as it was.
  BitmapPort* bitmap = BmpNewMono(c->width, c->height);
  if (!bitmap) return nullptr;
  PortKeeper keep;
  auto* layer = static_cast<RelationLayer*>(MemAlloc(sizeof(RelationLayer)));
  *layer = RelationLayer{};
  layer->style = ColorStyle{kBlack, 1, {0, 0}};
  layer->bitmap = bitmap;
  layer->shown = bitmap;
  layer->canvas = c;
  FillMono(bitmap, c->bounds, false);
  c->layers = static_cast<RelationLayer**>(
      MemRealloc(c->layers, static_cast<int32_t>(sizeof(RelationLayer*) * (c->count + 1))));
  // A new layer is added at the end of the list, behind all others.
  c->layers[c->count++] = layer;
  LayersChanged(c);
  return layer;
}

void RelationLayerFree(RelationLayer* layer) {
  if (!layer) return;
  LayerCanvas* c = layer->canvas;
  // Hiding first takes the layer's pixels out of the union, the composite and the window while the
  // layer still exists.
  if (layer->visible) RelationLayerHide(layer);
  // Looked up while the pointer is still valid.
  const int index = IndexOf(c, layer);
  FreeLayerRecord(layer);
  if (index < 0) return;
  std::copy(c->layers + index + 1, c->layers + c->count, c->layers + index);
  c->count--;
  PortKeeper keep;
  LayersChanged(c);
}

void RelationLayerFill(RelationLayer* layer, Rect16 rect) {
  LayerCanvas* c = layer->canvas;
  const Rect16 r = Intersection(rect, c->bounds);
  if (RectEmpty(r)) return;
  PortKeeper keep;
  FillMono(layer->bitmap, r, true);
  if (layer->patternBitmap) {
    PortSetBitmap(layer->patternBitmap);
    // The pattern copy receives the same area in the layer's own pattern, so that both bitmaps
    // keep covering the same pixels.
    UseColours(kBlack, kWhite, PatternIndexOf(layer->style));
    DrawRectFill(r);
  }
  UnionRecomputeRect(c, r);
  if (!layer->visible || !c->active) return;
  // When the composite was just made anew, it already contains the filled area.
  if (!CompositeReady(c)) Compose(c, r);
  Redraw(c, r);
}

void RelationLayerShow(RelationLayer* layer) { SetVisible(layer, 1); }
void RelationLayerHide(RelationLayer* layer) { SetVisible(layer, 0); }

void RelationLayerSetStyle(RelationLayer* layer, ColorStyle style) {
  LayerCanvas* c = layer->canvas;
  PortKeeper keep;
  layer->style = style;
  // The pattern copy has to follow the new style before the composite is built from it.
  UpdatePatternBitmap(layer);
  if (c->active) RebuildPicture(c, true);
}

void RelationLayerToFront(RelationLayer* layer) {
  LayerCanvas* c = layer->canvas;
  const int index = IndexOf(c, layer);
  // Covers a layer that is already in front as well as one that is not in the list.
  if (index <= 0) return;
  // The layers before it move back by one: bringing C to the front of A, B, C gives C, A, B.
  std::copy_backward(c->layers, c->layers + index, c->layers + index + 1);
  c->layers[0] = layer;
  PortKeeper keep;
  RebuildLists(c);
  // The tables change with the order even for a hidden layer, but the window then looks the same.
  if (c->active) RebuildPicture(c, layer->visible != 0);
}

void RelationLayerRefreshPattern(RelationLayer* layer) {
  if (!layer->patternBitmap) return;
  PortKeeper keep;
  // Only the pattern copy is repainted; composite and window are left for the caller to bring up
  // to date.
  PaintPatternBitmap(layer, layer->canvas->bounds);
}

// Only notes the rectangle. The pixels remain until the batch holds 16 rectangles, another layer
// erases, the mode is set or LayerFlushErased is called, so callers finish with a flush.
void LayerEraseRect(RelationLayer* layer, Rect16 rect) {
  if (gBatch.count && gBatch.layer != layer) FlushBatch();
  gBatch.layer = layer;
  gBatch.rects[gBatch.count++] = rect;
  if (gBatch.count == kBatchSize) FlushBatch();
}

// Flushes the batch whichever layer it holds; the argument has no influence.
void LayerFlushErased(RelationLayer* /*layer*/) { FlushBatch(); }

void LayerModeBlock() { SetFlushMode(LayerFlushBlock); }
void LayerModePixel() { SetFlushMode(LayerFlushPixel); }
void LayerModeRecompute() { SetFlushMode(LayerFlushRecompute); }
LayerFlushMode LayerFlushModeCurrent() { return gBatch.mode; }
uint16_t LayerErasePending() { return gBatch.count; }

void LayerCanvasSetColorMode(LayerCanvas* c, uint8_t colorMode) {
  PortKeeper keep;
  c->colorMode = colorMode ? 1 : 0;
  // Going to black and white gives up the chosen background, so it has to be set again after a
  // return to colour.
  if (!c->colorMode) c->background = kWhite;
  for (int i = 0; i < c->count; ++i) UpdatePatternBitmap(c->layers[i]);
  if (c->active) RebuildPicture(c, true);
  else LayerCanvasColorTable(c);
}

void LayerCanvasSetBlend(LayerCanvas* c, uint8_t blend) {
  c->blend = blend ? 1 : 0;
  // While inactive only the flag changes; LayerCanvasActivate builds the picture later.
  if (!c->active) return;
  PortKeeper keep;
  RebuildPicture(c, true);
}

void LayerCanvasSetBackground(LayerCanvas* c, Color16 color, bool redraw) {
  // Ignored in black and white, where the background stays white.
  if (c->colorMode) c->background = color;
  if (!c->active) return;
  PortKeeper keep;
  RebuildPicture(c, redraw);
}

// Only the position changes; the caller redraws the window.
void LayerCanvasSetOrigin(LayerCanvas* c, int16_t x, int16_t y) {
  c->originX = x;
  c->originY = y;
}

void LayerCanvasSetBlockSize(LayerCanvas* c, int16_t width, int16_t height) {
  c->blockWidth = width;
  c->blockHeight = height;
}

void LayerCanvasSetHooks(LayerCanvas* c, LayerHookSlot slot, LayerHookDrawFn draw, LayerHookReleaseFn release,
                         void* data) {
  LayerCanvasHook& hook = c->hooks[slot];
  // The old hook's data is released before the slot is replaced. With a null draw the slot is
  // cleared and the new data is not taken over, so it stays with the caller.
  if (hook.release) hook.release(hook.data);
  hook = draw ? LayerCanvasHook{draw, release, data} : LayerCanvasHook{};
  // Direct drawing is allowed only when both slots are empty.
  c->direct = !c->hooks[LayerHookBefore].draw && !c->hooks[LayerHookAfter].draw;
}

void LayerCanvasSetClip(LayerCanvas* c, Rect16 rect) {
  c->clipped = 1;
  // In window coordinates, since it is applied after the origin.
  c->clip = rect;
}

void LayerCanvasActivate(LayerCanvas* c, bool redraw) {
  c->active = 1;
  PortKeeper keep;
  RebuildPicture(c, redraw);
}

void LayerCanvasSetInactive(LayerCanvas* c) { c->active = 0; }

// Brings tables, union and composite up to date without drawing in the window.
void LayerCanvasRefresh(LayerCanvas* c) {
  PortKeeper keep;
  LayerCanvasColorTable(c);
  UnionRecomputeRect(c, c->bounds);
  Compose(c, c->bounds);
}

void LayerCanvasColorTable(LayerCanvas* c) {
  MemFree(c->layerColors);
  MemFree(c->comboColors);
  c->layerColors = nullptr;
  c->comboColors = nullptr;
  if (c->colorMode && c->count > 0) {
    c->layerColors = static_cast<Color16*>(MemAlloc(static_cast<int32_t>(sizeof(Color16) * c->count)));
    for (int i = 0; i < c->count; ++i) c->layerColors[i] = c->layers[i]->style.color;
    const uint32_t combos = 1u << c->count;
    c->comboColors = static_cast<Color16*>(MemAlloc(static_cast<int32_t>(sizeof(Color16) * combos)));
    // Counts from combos - 1 down to 0; the test before the decrement keeps the unsigned counter
    // from wrapping inside the loop.
    for (uint32_t k = combos; k-- > 0;) {
      Color16 color = c->background;
      if (c->blend) {
        // Leaves the background in color when no visible layer is in k.
        LayerCanvasAverageColor(c, k, &color);
      } else {
        for (int i = 0; i < c->count; ++i)
          if (HasBit(c->visibleBits, i) && (k >> i & 1u)) {
            color = c->layerColors[i];
            break;
          }
      }
      c->comboColors[k] = color;
    }
  }
  // Last, because it compares the layer colours and may give the new table to the composite.
  ManageComposite(c);
}

void LayerCanvasRecomposeRect(LayerCanvas* c, Rect16 rect) {
  PortKeeper keep;
  Compose(c, rect);
}

void LayerCanvasRedrawRect(LayerCanvas* c, Rect16 rect) {
  PortKeeper keep;
  Redraw(c, rect);
}

// The picture is composed in a bitmap of its own; a recording target is not made current again by the state's
// restore, so it is set again explicitly before the copy (else the copy would land in the scratch bitmap).
void LayerCanvasDrawPicture(LayerCanvas* c, Rect16 destination) {
  PortState state;
  GraphicsPort* target = PortSaveState(&state);
  if (!target) return;
  DrawStyle* style = state.style;
  BitmapPort* picture = BmpNew(c->width, c->height, true);
  if (!picture) {
    // Only the saving of the state has to be undone, as no port was switched yet.
    PortDiscardState(&state);
    return;
  }
  // Done before the scratch bitmap is selected, because composing changes the current port.
  CompositeReady(c);
  PortSetBitmap(picture);
  PaintBackground(c, c->bounds);
  PaintLayers(c, c->bounds, c->bounds);
  PortRestoreState(&state);
  if (target->kind == PortKindMetafile) {
    PortSetMetafile(reinterpret_cast<MetafilePort*>(target));
    // The style is used again only if it still exists.
    if (style && DrawStyleIsLive(style)) PortUseStyle(style);
  }
  PortBlit(&picture->port, c->bounds, destination, TransferCopy);
  BmpFree(picture);
}

void LayerCanvasDrawRecordGet(const LayerCanvas* c, LayerDrawRecord* out) {
  // During a painting this is the rectangle being painted; at other times it is computed for the
  // whole visible picture.
  if (c->painting) {
    *out = c->record;
    return;
  }
  const Rect16 picture = PictureInWindow(c);
  const Rect16 update = WindowRect(c, c->bounds);
  *out = LayerDrawRecord{update, picture,
                         Offset(update, static_cast<int16_t>(-c->originX), static_cast<int16_t>(-c->originY)),
                         c->clipped ? c->clip : picture};
}

bool LayerCanvasNearestSetPixel(LayerCanvas* c, Point16 point, Point16 exclude, Point16* out) {
  BitmapPort* b = c->unionShown;
  if (!b) return false;
  auto found = [&](int32_t x, int32_t y) {
    if (x == exclude.h && y == exclude.v) return false;
    if (x < 0 || y < 0 || x >= c->width || y >= c->height) return false;
    if (!BmpTestPixel(b, static_cast<int16_t>(x), static_cast<int16_t>(y))) return false;
    *out = Point16{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return true;
  };
  const int32_t x = point.h, y = point.v;
  // Rings are squares: ring 2 tests the rows y + 2 and y - 2 over their full width, then the side
  // columns without the corners. The result is nearest by ring, not by straight distance, and the
  // first hit wins within a ring.
  for (int32_t i = 0; i < kSearchRings; ++i) {
    for (int32_t j = -i; j <= i; ++j)
      if (found(x + j, y + i) || found(x + j, y - i)) return true;
    for (int32_t j = -i + 1; j <= i - 1; ++j)
      if (found(x + i, y + j) || found(x - i, y + j)) return true;
  }
  return false;
}

int32_t LayerCanvasBytes(const LayerCanvas* c) {
  int64_t bytes = 123;
  // A borrowed union is skipped here, so it is counted only once.
  if (c->ownsComposite && c->composite) bytes += BmpByteSize(c->composite);
  if (c->unionBitmap) bytes += BmpByteSize(c->unionBitmap);
  for (int i = 0; i < c->count; ++i) {
    const RelationLayer* layer = c->layers[i];
    bytes += 27 + BmpByteSize(layer->bitmap);
    if (layer->patternBitmap) bytes += BmpByteSize(layer->patternBitmap);
  }
  return static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
}

void LayerBitmapEstimate(int16_t width, int16_t height, uint16_t layers, int32_t* out, int32_t* peak) {
  // One bit per pixel: 800 x 600 gives 60000 bytes. Three layers make 180000, with a peak of 7 *
  // 60000 = 420000. The 64-bit arithmetic lets large products be capped instead of overflowing.
  const int64_t d = static_cast<int64_t>(width) * height / 8;
  const int64_t o = layers < 2 ? d : layers * d;
  const int64_t p = layers < 2 ? d : (2 * static_cast<int64_t>(layers) + 1) * d;
  *out = static_cast<int32_t>(std::min<int64_t>(o, INT32_MAX));
  *peak = static_cast<int32_t>(std::min<int64_t>(p, INT32_MAX));
}
