/*
 * Creates and frees device contexts and keeps their selected objects, colours, modes and clip. The
 * constructors share NewDc and differ in the kind they set, from which HostDcSurface later finds
 * the surface to draw on. Selecting and freeing keep the selection counts of pens, brushes and
 * palettes and the selectedIn mark of bitmaps in step. The clip is cached as rectangles: changes
 * to the clip or bitmap call DcInvalidateClip, and DcClipRects builds the rectangles again at the
 * next use.
 */
#include "host/raster/dc.h"

#include "host/raster/dc_record.h"
#include "host/raster/dc_state.h"

namespace {

// The record starts zeroed, so font, bitmap, both clips and the recorder are null and the clip
// cache is invalid. Pen, brush and palette get stock objects at once and are never null
// afterwards, which Swap and HostDcFree rely on.
HostDc* NewDc(HostDcKind kind, HostDevice* device) {
  auto* dc = new HostDc{};
  dc->kind = kind;
  dc->device = device;
  dc->pen = HostStockBlackPen();
  dc->brush = HostStockWhiteBrush();
  dc->palette = HostPaletteDefault();
  dc->pen->selectCount++;
  dc->brush->selectCount++;
  dc->palette->selectCount++;
  dc->textColor = HostBlack;
  dc->bkColor = HostWhite;
  dc->bkMode = HostBkOpaque;
  dc->polyFillMode = HostPolyFillAlternate;
  dc->textAlign = HostTaTop;
  return dc;
}

// Puts object in the slot and moves the selection count along with it. The slot must already hold
// an object. Selecting the same object again lowers and raises one count, leaving it as it was.
template <typename T>
T* Swap(T*& slot, T* object) {
  T* previous = slot;
  previous->selectCount--;
  object->selectCount++;
  slot = object;
  return previous;
}

}  // namespace

HostDc* HostDcNewScreen() { return NewDc(HostDcKind::Screen, HostScreen()); }

HostDc* HostDcNewMemory(const HostDc* reference) {
  HostDc* dc = NewDc(HostDcKind::Memory, reference ? reference->device : HostScreen());
  // The stock bitmap gets no selectedIn mark, since several memory contexts may hold it at the
  // same time.
  dc->bitmap = HostStockBitmap();
  return dc;
}

HostDc* HostDcNewOnSurface(HostSurface* surface, HostDevice* device, int32_t originX, int32_t originY) {
  if (!surface || !device) return nullptr;
  HostDc* dc = NewDc(HostDcKind::Surface, device);
  // The context only borrows the surface: HostDcFree leaves it alone, so the caller must keep it
  // alive as long as the context draws.
  dc->surface = surface;
  dc->originX = originX;
  dc->originY = originY;
  return dc;
}

HostDc* HostDcNewRecording(HostDevice* device, const HostDcRecordOps* ops, void* data) {
  // A non-null record pointer is what marks a context as recording throughout, so one without
  // operations is refused.
  if (!ops) return nullptr;
  HostDc* dc = NewDc(HostDcKind::Record, device ? device : HostScreen());
  dc->record = ops;
  dc->recordData = data;
  return dc;
}

void* HostDcRecordData(const HostDc* dc) { return dc && dc->record ? dc->recordData : nullptr; }
bool HostDcIsRecording(const HostDc* dc) { return dc && dc->record; }
const HostDcRecordOps* HostDcRecordOpsOf(const HostDc* dc) { return dc ? dc->record : nullptr; }
int32_t HostDcOriginX(const HostDc* dc) { return dc->originX; }
int32_t HostDcOriginY(const HostDc* dc) { return dc->originY; }

void HostDcFreeRecording(HostDc* dc) {
  if (!dc) return;
  // With the recorder gone, HostDcFree skips the destroy call and does only the ordinary cleanup.
  dc->record = nullptr;
  HostDcFree(dc);
}

void HostDcFree(HostDc* dc) {
  if (!dc) return;
  if (dc->record) {
    const HostDcRecordOps* ops = dc->record;
    dc->record = nullptr;
    // The cleanup below still uses the context after this call, so destroy must not free it.
    ops->destroy(dc);
  }
  dc->pen->selectCount--;
  dc->brush->selectCount--;
  dc->palette->selectCount--;
  // The bitmap outlives the context; clearing its mark lets another memory context select it.
  if (dc->bitmap && !dc->bitmap->stock) dc->bitmap->selectedIn = nullptr;
  HostRegionFree(dc->clip);
  HostRegionFree(dc->systemClip);
  delete dc;
}

// Looks the surface up at each call instead of storing it, because the screen's surface is
// replaced on reconfiguration and a memory context's with each bitmap selected. Null for a
// recording context, which the clip functions take as nothing to draw on.
HostSurface* HostDcSurface(const HostDc* dc) {
  switch (dc->kind) {
    case HostDcKind::Screen: return dc->device->surface;
    case HostDcKind::Memory: return dc->bitmap->surface;
    case HostDcKind::Surface: return dc->surface;
    case HostDcKind::Record: return nullptr;
  }
  return nullptr;
}

HostDevice* HostDcDevice(const HostDc* dc) { return dc->device; }

int32_t HostDcDeviceCaps(const HostDc* dc, HostCap cap) {
  return cap < HostCapCount ? dc->device->caps[cap] : 0;
}

HostPen* HostDcSelectPen(HostDc* dc, HostPen* pen) { return pen ? Swap(dc->pen, pen) : nullptr; }

HostBrush* HostDcSelectBrush(HostDc* dc, HostBrush* brush) { return brush ? Swap(dc->brush, brush) : nullptr; }

HostPalette* HostDcSelectPalette(HostDc* dc, HostPalette* palette, bool /*background*/) {
  return palette ? Swap(dc->palette, palette) : nullptr;
}

HostBitmap* HostDcSelectBitmap(HostDc* dc, HostBitmap* bitmap) {
  if (!bitmap || dc->kind != HostDcKind::Memory) return nullptr;
  // This test must come before the next one: a bitmap already selected here has selectedIn set and
  // would otherwise be refused.
  if (bitmap == dc->bitmap) return bitmap;
  if (!bitmap->stock && bitmap->selectedIn) return nullptr;
  HostBitmap* previous = dc->bitmap;
  if (!previous->stock) previous->selectedIn = nullptr;
  if (!bitmap->stock) bitmap->selectedIn = dc;
  dc->bitmap = bitmap;
  // The cached rectangles were cut to the old bitmap's size.
  DcInvalidateClip(dc);
  return previous;
}

HostFont* HostDcSelectFont(HostDc* dc, HostFont* font) {
  HostFont* previous = dc->font;
  dc->font = font;
  return previous;
}

HostPen* HostDcPen(const HostDc* dc) { return dc->pen; }
HostBrush* HostDcBrush(const HostDc* dc) { return dc->brush; }
HostBitmap* HostDcBitmap(const HostDc* dc) { return dc->bitmap; }
HostPalette* HostDcPalette(const HostDc* dc) { return dc->palette; }
HostFont* HostDcFont(const HostDc* dc) { return dc->font; }

uint32_t HostDcRealizePalette(HostDc* dc) {
  if (dc->record) {
    dc->record->realizePalette(dc);
    // Nothing is placed on a device here, so the whole palette counts as realized.
    return HostPaletteCount(dc->palette);
  }
  return HostDeviceRealize(dc->device, dc->palette);
}

uint32_t HostDcSystemPaletteEntries(const HostDc* dc, uint32_t start, uint32_t count, HostPaletteEntry* out) {
  const HostPalette* system = dc->device->systemPalette;
  if (!system) return 0;
  uint32_t copied = 0;
  // Stops at the end of the palette: with 256 entries, start 250 and count 10 copy 6, and a start
  // of 256 or more copies none.
  for (uint32_t i = start; i < HostPaletteCount(system) && copied < count; ++i) out[copied++] = system->entries[i];
  return copied;
}

HostColor HostDcSetTextColor(HostDc* dc, HostColor color) {
  HostColor previous = dc->textColor;
  dc->textColor = color;
  return previous;
}

HostColor HostDcSetBkColor(HostDc* dc, HostColor color) {
  HostColor previous = dc->bkColor;
  dc->bkColor = color;
  return previous;
}

HostColor HostDcTextColor(const HostDc* dc) { return dc->textColor; }
HostColor HostDcBkColor(const HostDc* dc) { return dc->bkColor; }

HostBkMode HostDcSetBkMode(HostDc* dc, HostBkMode mode) {
  HostBkMode previous = dc->bkMode;
  // Another value leaves the mode as it is, and the caller still gets the current one back.
  if (mode == HostBkTransparent || mode == HostBkOpaque) dc->bkMode = mode;
  return previous;
}

HostBkMode HostDcBkMode(const HostDc* dc) { return dc->bkMode; }

HostPolyFillMode HostDcSetPolyFillMode(HostDc* dc, HostPolyFillMode mode) {
  HostPolyFillMode previous = dc->polyFillMode;
  if (mode == HostPolyFillAlternate || mode == HostPolyFillWinding) dc->polyFillMode = mode;
  return previous;
}

HostPolyFillMode HostDcPolyFillMode(const HostDc* dc) { return dc->polyFillMode; }

uint32_t HostDcSetTextAlign(HostDc* dc, uint32_t align) {
  uint32_t previous = dc->textAlign;
  dc->textAlign = align;
  return previous;
}

uint32_t HostDcTextAlign(const HostDc* dc) { return dc->textAlign; }

HostColor HostDcResolveColor(const HostDc* dc, HostColor color) {
  // The index sits in the low 16 bits. Any other colour loses its top byte and is taken as plain
  // RGB.
  if (HostIsPaletteIndex(color)) return HostPaletteColorAt(dc->palette, color & 0xFFFF);
  return color & 0xFFFFFF;
}

HostColor HostDcNearestColor(const HostDc* dc, HostColor color) {
  return HostDeviceNearestColor(dc->device, HostDcResolveColor(dc, color));
}

HostRegionType HostDcSelectClip(HostDc* dc, const HostRegion* region) {
  if (region) {
    if (!dc->clip) dc->clip = new HostRegion{};
    // The context keeps its own copy, so the caller may change or free region afterwards.
    HostRegionCombine(dc->clip, region, region, HostCombineCopy);
  } else {
    HostRegionFree(dc->clip);
    dc->clip = nullptr;
  }
  DcInvalidateClip(dc);
  HostRect box;
  // The type is worked out from the clip just set, through DcClipRegion and not the cache.
  return HostDcClipBox(dc, &box);
}

bool HostDcGetClip(const HostDc* dc, HostRegion* out) {
  if (!dc->clip) return false;
  HostRegionCombine(out, dc->clip, dc->clip, HostCombineCopy);
  return true;
}

HostRegionType HostDcClipBox(const HostDc* dc, HostRect* out) {
  HostRegion region;
  DcClipRegion(dc, &region);
  return HostRegionBox(&region, out);
}

void HostDcSetSystemClip(HostDc* dc, const HostRegion* region) {
  HostRegionFree(dc->systemClip);
  dc->systemClip = nullptr;
  if (region) {
    dc->systemClip = new HostRegion{};
    HostRegionCombine(dc->systemClip, region, region, HostCombineCopy);
  }
  DcInvalidateClip(dc);
}

void DcClipRegion(const HostDc* dc, HostRegion* out) {
  const HostSurface* surface = HostDcSurface(dc);
  if (!surface) {  // a recording context: nothing can be drawn on it directly
    HostRegionSetRect(out, 0, 0, 0, 0);
    return;
  }
  // Starts from the surface in the context's coordinates: with originX 30, a surface 100 wide
  // spans -30 to 70. The clips are given in the same coordinates and can be intersected directly.
  HostRegionSetRect(out, -dc->originX, -dc->originY, surface->width - dc->originX, surface->height - dc->originY);
  if (dc->systemClip) HostRegionCombine(out, out, dc->systemClip, HostCombineAnd);
  if (dc->clip) HostRegionCombine(out, out, dc->clip, HostCombineAnd);
}

void DcInvalidateClip(HostDc* dc) { dc->clipValid = false; }

// The reference points into the context's cache, so it holds only until the next rebuild or until
// the context is freed.
const std::vector<HostRect>& DcClipRects(const HostDc* dc) {
  const HostSurface* surface = HostDcSurface(dc);
  if (!surface) {
    dc->clipRects.clear();
    dc->clipBounds = HostRect{0, 0, 0, 0};
    dc->clipValid = false;
    return dc->clipRects;
  }
  // The valid flag covers clip changes made through this context. Comparing the surface and its
  // size also catches one replaced behind its back, such as the screen's after
  // HostScreenConfigure, even if the new one got the same address with another size.
  if (dc->clipValid && dc->clipSurface == surface && dc->clipWidth == surface->width &&
      dc->clipHeight == surface->height) {
    return dc->clipRects;
  }
  HostRegion region;
  DcClipRegion(dc, &region);
  // The bounds must be taken before the offset, as they stay in context coordinates while the
  // rectangles are for the surface. With originX 30 and no clips, the bounds start at -30 and the
  // rectangles at 0.
  HostRegionBox(&region, &dc->clipBounds);
  HostRegionOffset(&region, dc->originX, dc->originY);
  dc->clipRects = HostRegionRects(&region);
  dc->clipValid = true;
  dc->clipSurface = surface;
  dc->clipWidth = surface->width;
  dc->clipHeight = surface->height;
  return dc->clipRects;
}

HostRect DcClipBounds(const HostDc* dc) {
  // Called for its effect: it brings clipBounds up to date.
  DcClipRects(dc);
  return dc->clipBounds;
}
