/*
 * Creates, lists and frees offscreen drawing ports, each wrapping one host bitmap. Creation
 * narrows step by step: BmpNew builds a spec, the spec's format selects the indexed or direct
 * maker, and NewPort wraps the host bitmap and puts the port at the head of gPorts. BmpFree undoes
 * this, taking the port off the list and releasing the bitmap it owns. BmpNew relies on
 * BlackWhiteList having been made already. Mono loading and picture rendering draw through the
 * shared current port, so they save its state first and restore it afterwards.
 */
#include "platform/graphics/bitmap_port.h"

#include <algorithm>
#include <cstdint>

#include "host/raster/bitmap_resource.h"
#include "host/raster/dc.h"
#include "host/raster/dib.h"
#include "host/raster/gdi_objects.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/events/object_hooks.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/port_blit.h"
#include "platform/pictures/picture.h"
#include "platform/resources/resource_module.h"

namespace {

// Head of the doubly linked list of ports, newest first; the head's prev is null.
BitmapPort* gPorts;

// Rows are padded to 4 bytes: a width of 33 gives (64 >> 5) << 2 = 8 bytes, so 33 x 10 at depth 1
// comes to 80 + 21 = 101. The product is formed in 64 bits and held to INT32_MAX before it is
// narrowed.
int32_t ByteSize(int16_t width, int16_t height, uint16_t depth) {
  int64_t rowBytes = ((static_cast<int64_t>(width) + 31) >> 5) << 2;
  int64_t bytes = static_cast<int64_t>(depth) * height * rowBytes + 21;
  return static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
}

// 1 << depth, held to what the fields can hold.
int64_t ColorCount(uint16_t depth) { return depth >= 31 ? INT64_C(1) << 31 : INT64_C(1) << depth; }
// Depth 8 gives 256; depth 16 gives 65536, which is held to 32767 here and to 65535 by Used.
int16_t Capacity(uint16_t depth) { return static_cast<int16_t>(std::min<int64_t>(ColorCount(depth), INT16_MAX)); }
uint16_t Used(int64_t count) { return static_cast<uint16_t>(std::min<int64_t>(count, UINT16_MAX)); }

BitmapPort* NewPort(HostBitmap* bitmap, int16_t width, int16_t height, uint8_t colour, uint16_t depth,
                    uint16_t colorsUsed, int16_t capacity) {
  // Callers pass the host's result straight in: a failed bitmap comes back as a null port, with
  // nothing allocated or listed.
  if (!bitmap) return nullptr;
  auto* b = static_cast<BitmapPort*>(MemAlloc(sizeof(BitmapPort)));
  *b = BitmapPort{};
  b->port = GraphicsPort{PortKindBitmap, colour};
  b->width = width;
  b->height = height;
  b->depth = depth;
  b->byteSize = ByteSize(width, height, depth);
  b->bitmap = bitmap;
  b->colorsUsed = colorsUsed;
  b->colorCapacity = capacity;
  b->next = gPorts;
  // The old head is linked back before gPorts moves, since BmpFree unlinks through both
  // neighbours.
  if (gPorts) gPorts->prev = b;
  gPorts = b;
  return b;
}

bool ValidSize(int16_t width, int16_t height) { return width > 0 && height > 0; }

// A device bitmap like the context from a header of the given depth (no pixels given).
HostBitmap* DeviceBitmap(HostDc* dc, int16_t width, int16_t height, uint16_t depth) {
  HostDibHeader header{};
  header.size = sizeof header;
  header.width = width;
  header.height = height;
  header.planes = 1;
  header.bitCount = depth;
  header.xPelsPerMeter = header.yPelsPerMeter = 2500;
  return HostCreateDIBitmap(dc, &header, false, nullptr, nullptr, HostDibRgbColors);
}

}  // namespace

BitmapPort* BmpNew(int16_t width, int16_t height, bool likeScreen) {
  if (!likeScreen) {
    // The black and white list leads BmpNewIndexed to a one-bit bitmap with colour flag 1, where
    // BmpNewMono sets flag 0.
    BitmapIndexedSpec desc{width, height, BlackWhiteList.count, BlackWhiteList.colors};
    return BmpNewIndexed(&desc);
  }
  BitmapFormat* format = BitmapFormatOfScreen(nullptr);
  // desc shares the format's colour array, so the format may be disposed of only once the port is
  // made; the port itself keeps just the number of colours.
  BitmapSpec desc{width, height, *format};
  BitmapPort* b = BmpNewFromSpec(&desc);
  BitmapFormatDispose(format);
  return b;
}

BitmapPort* BmpNewMono(int16_t width, int16_t height) {
  if (!ValidSize(width, height)) return nullptr;
  return NewPort(HostBitmapNewMono(width, height), width, height, 0, 1, 2, 2);
}

BitmapPort* BmpNewDirect(const BitmapDirectSpec* desc) { return BmpNewDirectOnDc(desc, PortScreenDc()); }

BitmapPort* BmpNewDirectOnDc(const BitmapDirectSpec* desc, HostDc* dc) {
  if (!ValidSize(desc->width, desc->height) || !dc) return nullptr;
  return NewPort(DeviceBitmap(dc, desc->width, desc->height, desc->depth), desc->width, desc->height, 1, desc->depth,
                 Used(ColorCount(desc->depth)), Capacity(desc->depth));
}

BitmapPort* BmpNewIndexed(const BitmapIndexedSpec* desc) {
  if (!ValidSize(desc->width, desc->height)) return nullptr;
  ColorList colors{desc->count, const_cast<Color16*>(desc->colors)};
  // Black and white in either order gives a one-bit bitmap. Any other list gets a bitmap of the
  // screen's depth, and its colours matter only through their count.
  if (ColorListIsBlackWhite(&colors))
    return NewPort(HostBitmapNewMono(desc->width, desc->height), desc->width, desc->height, 1, 1, Used(desc->count),
                   Capacity(1));
  uint16_t depth = PortPixelDepth();
  if (!PortScreenDc()) return nullptr;
  return NewPort(DeviceBitmap(PortScreenDc(), desc->width, desc->height, depth), desc->width, desc->height, 1, depth,
                 Used(desc->count), Capacity(depth));
}

BitmapPort* BmpNewFromSpec(const BitmapSpec* desc) {
  if (desc->format.kind == BitmapFormatIndexed) {
    BitmapIndexedSpec indexed{desc->width, desc->height, desc->format.colors.count, desc->format.colors.colors};
    return BmpNewIndexed(&indexed);
  }
  if (desc->format.kind == BitmapFormatDirect) {
    BitmapDirectSpec direct{desc->width, desc->height, desc->format.depth};
    return BmpNewDirect(&direct);
  }
  return nullptr;
}

void BmpFree(BitmapPort* b) {
  if (!b) return;
  // The current port must not be left pointing at a freed record, so drawing goes back to the main
  // port before anything is released.
  if (PortCurrent() == &b->port) PortSetMain(nullptr);
  HostBitmapFree(b->bitmap);
  if (b->prev) b->prev->next = b->next;
  else if (gPorts == b) gPorts = b->next;
  if (b->next) b->next->prev = b->prev;
  MemFree(b);
}

void BmpFreeAll() {
  while (gPorts) BmpFree(gPorts);
}

// Drops the list without freeing it, so ports still live at this point would be lost to
// BmpFreeAll.
void BmpListInit() { gPorts = nullptr; }

bool BmpIsLive(const BitmapPort* b) {
  for (const BitmapPort* p = gPorts; p; p = p->next)
    if (p == b) return true;
  return false;
}

void BmpBounds(const BitmapPort* b, Rect16* out) { *out = Rect16{0, 0, b->height, b->width}; }
uint8_t BmpFlag(const BitmapPort* b) { return b->port.colour; }
uint16_t BmpDepth(const BitmapPort* b) { return b->depth; }
uint16_t BmpColorsUsed(const BitmapPort* b) { return b->colorsUsed; }
int32_t BmpByteSize(const BitmapPort* b) { return b->byteSize; }

void BmpAddMonoBytes(int16_t width, int16_t height, int32_t* a, int32_t* b) {
  int32_t bytes = width * height / 8;
  *a += bytes;
  *b += bytes;
}

// For an indexed format, out receives a colour array of its own, which the caller must free.
// BitmapFormatDispose frees the record as well, so it suits only a record from MemAlloc, such as
// BitmapFormatOfScreen returns.
void BmpGetFormat(const BitmapPort* b, BitmapFormat* out) {
  *out = BitmapFormat{};
  if (b->depth > 8) {
    out->kind = BitmapFormatDirect;
    out->depth = b->depth;
    out->colourFlag = b->port.colour;
    return;
  }
  out->kind = BitmapFormatIndexed;
  BmpGetColors(b, &out->colors);
  out->three = 3;
}

bool BmpGetColors(const BitmapPort* b, ColorList* out) {
  if (b->port.colour) ColorListSystemPalette(out);
  else ColorListCopyTo(&BlackWhiteList, out);
  return true;
}

bool BmpReplaceColors(BitmapPort* /*b*/, const ColorList* /*colors*/) { return false; }

BitmapFormat* BitmapFormatOfScreen(const GraphicsPort* /*port*/) {
  auto* format = static_cast<BitmapFormat*>(MemAlloc(sizeof(BitmapFormat)));
  *format = BitmapFormat{};
  uint16_t depth = PortPixelDepth();
  if (depth > 15) {
    format->kind = BitmapFormatDirect;
    format->depth = depth;
    format->colourFlag = 1;
  } else {
    format->kind = BitmapFormatIndexed;
    ColorListSystemPalette(&format->colors);
    format->three = 3;
  }
  return format;
}

void BitmapFormatDispose(BitmapFormat* format) {
  if (!format) return;
  if (format->kind == BitmapFormatIndexed) ColorListFreeItems(&format->colors);
  MemFree(format);
}

BitmapPort* BmpLoadResource(uint16_t id) {
  HostBitmap* loaded = HostLoadBitmap(ResModule(), id, BmpResourceMaxSide, BmpResourceMaxSide);
  if (!loaded) return nullptr;
  HostBitmapInfo info;
  HostBitmapGetInfo(loaded, &info);
  // A 1 x 1 port supplies the record and the list entry; its own bitmap is then freed and replaced
  // by the loaded one, which belongs to the port from then on.
  BitmapPort* b = BmpNew(1, 1, true);
  if (!b) {
    HostBitmapFree(loaded);
    return nullptr;
  }
  HostBitmapFree(b->bitmap);
  b->bitmap = loaded;
  b->width = static_cast<int16_t>(info.width);
  b->height = static_cast<int16_t>(info.height);
  return b;
}

BitmapPort* BmpLoadMonoResource(uint16_t id) {
  BitmapPort* loaded = BmpLoadResource(id);
  if (!loaded) return nullptr;
  BitmapPort* mono = BmpNewMono(loaded->width, loaded->height);
  if (mono) {
    // The caller's port and style are put back: a mask loaded while a window paints must not take its drawing.
    PortState state;
    PortSaveState(&state);
    PortSetBitmap(mono);
    PortUseStyle(StyleStandard);
    Rect16 bounds;
    BmpBounds(mono, &bounds);
    PortBlit(&loaded->port, bounds, bounds, TransferCopy);
    PortRestoreState(&state);
  }
  // The loaded port was only the source of the copy, so it goes even when no mono port could be
  // made.
  BmpFree(loaded);
  return mono;
}

// Each kind of image has its own range of resource ids: for n = 12 the colour image is 4012, the
// mono image 2012 and the mask 6012.
BitmapPort* BmpLoadColorImage(uint16_t n) { return BmpLoadResource(static_cast<uint16_t>(4000 + n)); }
BitmapPort* BmpLoadMonoImage(uint16_t n) { return BmpLoadMonoResource(static_cast<uint16_t>(2000 + n)); }
BitmapPort* BmpLoadImageMask(uint16_t n) { return BmpLoadMonoResource(static_cast<uint16_t>(6000 + n)); }

intptr_t DisposeHookFreeBitmap(void* /*object*/, void* data) {
  BmpFree(static_cast<BitmapPort*>(data));
  return 0;
}

BitmapPort* PictRenderToBitmap(Picture* picture, bool likeScreen) {
  if (!picture) return nullptr;
  PortState state;
  PortSaveState(&state);
  BitmapPort* b = BmpNew(picture->width, picture->height, likeScreen);
  if (b) {
    PortSetBitmap(b);
    PortUseStyle(StyleInverse);
    // The bitmap was created without pixels, so its whole area is filled before the picture, which
    // need not cover all of it, is drawn.
    DrawRectFillXY(0, 0, picture->width, picture->height);
    PortUseStyle(StyleStandard);
    PictDraw(Rect16{0, 0, picture->height, picture->width}, picture);
  }
  // Reached when no port was made as well, and only after the last use of the picture's size.
  PictFree(picture);
  PortRestoreState(&state);
  return b;
}
