/*
 * Manages owned arrays of colours and builds the lists that describe the display.
 * ColorListSystemPalette reads the palette of a paletted display and otherwise falls back on
 * ColorListScreenColors, which probes the display once through the grid and hands out copies of
 * the kept result. Lists filled here own their arrays, so each is released with
 * ColorListFreeItems, or with ColorListDelete when the record was allocated too.
 */
#include "platform/graphics/color_list.h"

#include <algorithm>
#include <cstring>

#include "host/raster/dc.h"
#include "platform/memory/memory.h"

ColorList BlackWhiteList;

namespace {

constexpr uint32_t kGridPoints = 512;

Color16* NewColors(uint32_t count) {
  // At least one entry is requested, so an empty list still has an array to free.
  return static_cast<Color16*>(MemAlloc(static_cast<int32_t>(std::max<uint32_t>(count, 1) * sizeof(Color16))));
}

ColorList* gScreenColors;  // made once, kept for the run

// The screen context, for the display's own answers; a context of its own when none is given.
template <typename Fn>
void WithScreenDc(Fn fn) {
  HostDc* dc = HostDcNewScreen();
  fn(dc);
  HostDcFree(dc);
}

}  // namespace

void ColorStandardInit() {
  ColorStandardFill();
  ColorListInitBlackWhite();
}

void ColorListInitBlackWhite() {
  // Freeing first lets the list be made again without losing the earlier array.
  ColorListFreeItems(&BlackWhiteList);
  BlackWhiteList.count = 2;
  BlackWhiteList.colors = NewColors(2);
  BlackWhiteList.colors[0] = Color16{0, 0, 0};
  BlackWhiteList.colors[1] = Color16{0xFFFF, 0xFFFF, 0xFFFF};
}

// dst's previous array is overwritten, not freed, so a list that already owns one must be emptied
// first.
void ColorListCopyTo(const ColorList* src, ColorList* dst) {
  dst->count = src->count;
  dst->colors = NewColors(src->count);
  if (src->count) std::memcpy(dst->colors, src->colors, src->count * sizeof(Color16));
}

ColorList* ColorListClone(const ColorList* src) {
  auto* list = static_cast<ColorList*>(MemAlloc(sizeof(ColorList)));
  ColorListCopyTo(src, list);
  return list;
}

void ColorListFreeItems(ColorList* list) {
  if (!list) return;
  MemFree(list->colors);
  list->colors = nullptr;
  list->count = 0;
}

void ColorListDelete(ColorList* list) {
  if (!list) return;
  ColorListFreeItems(list);
  MemFree(list);
}

int32_t ColorListIndexOf(const ColorList* list, Color16 color) {
  // The test comes before the decrement takes effect, so the unsigned index stops at 0 and an
  // empty list is never read. Among duplicates the highest index wins.
  for (uint32_t i = list->count; i-- > 0;)
    if (ColorEqual(&list->colors[i], &color)) return static_cast<int32_t>(i);
  return -1;
}

bool ColorListIsBlackWhite(const ColorList* list) {
  if (list->count != 2) return false;
  const Color16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  return (ColorEqual(&list->colors[0], &black) && ColorEqual(&list->colors[1], &white)) ||
         (ColorEqual(&list->colors[0], &white) && ColorEqual(&list->colors[1], &black));
}

bool ColorListFromScreenGrid(ColorList* out, uint16_t wanted) {
  out->count = 0;
  // Each grid point adds at most one colour, so 512 entries are enough however many are wanted.
  out->colors = NewColors(std::min<uint32_t>(wanted, kGridPoints));
  bool full = false;
  WithScreenDc([&](HostDc* screen) {
    for (int i = 0; i < 8 && !full; ++i)
      for (int j = 0; j < 8 && !full; ++j)
        for (int k = 0; k < 8 && !full; ++k) {
          if (out->count >= wanted) {
            full = true;
            break;
          }
          // The eight steps of a channel are 0, 36, 72, 109, 145, 182, 218 and 255. Several points
          // may map to one display colour, so a colour is added only if the list so far lacks it.
          uint32_t rgb = HostDcNearestColor(screen, HostRgb(static_cast<uint8_t>(i * 255 / 7),
                                                              static_cast<uint8_t>(j * 255 / 7),
                                                              static_cast<uint8_t>(k * 255 / 7)));
          Color16 c;
          ColorFromRGB(&rgb, &c);
          if (ColorListIndexOf(out, c) < 0) out->colors[out->count++] = c;
        }
  });
  // full is set only on the point after the list fills up, so the count is tested again for a list
  // completed by the very last point.
  return full || out->count >= wanted;
}

void ColorListScreenColors(ColorList* out) {
  if (!gScreenColors) {
    int32_t colours = 0;
    WithScreenDc([&](HostDc* screen) { colours = HostDcDeviceCaps(screen, HostCapNumColors); });
    gScreenColors = static_cast<ColorList*>(MemAlloc(sizeof(ColorList)));
    // A negative colour count from the display is held to 0, which gives an empty list.
    ColorListFromScreenGrid(gScreenColors, static_cast<uint16_t>(std::clamp<int32_t>(colours, 0, 0xFFFF)));
  }
  ColorListCopyTo(gScreenColors, out);
}

void ColorListSystemPalette(ColorList* out) {
  int32_t size = 0;
  bool paletted = false;
  WithScreenDc([&](HostDc* screen) {
    paletted = (HostDcDeviceCaps(screen, HostCapRasterCaps) & HostRcPalette) != 0;
    size = HostDcDeviceCaps(screen, HostCapSizePalette);
    // Returning here leaves out untouched; the same test after the call then fills it from the
    // screen colours.
    if (!paletted || size <= 0) return;
    HostPaletteEntry entries[HostPaletteMaxEntries];
    uint32_t n = HostDcSystemPaletteEntries(screen, 0, static_cast<uint32_t>(std::min<int32_t>(size, HostPaletteMaxEntries)), entries);
    out->count = n;
    out->colors = NewColors(n);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t rgb[3] = {entries[i].red, entries[i].green, entries[i].blue};
      ColorFromBytes(rgb, &out->colors[i]);
    }
  });
  if (!paletted || size <= 0) ColorListScreenColors(out);
}
