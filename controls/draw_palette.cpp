/*
 * Chooses the list of drawing colours from the screen's format and keeps it in the global
 * DrawPalette. DrawPaletteBuild asks for the format and the free palette entries, and
 * DrawPaletteBuildFor turns them into a colour cube or a copy of the screen's colours and sorts
 * the result. A display-change broadcast runs the rebuild, which frees the old list first.
 */
#include "controls/draw_palette.h"

#include "platform/events/object_hooks.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/main_port.h"
#include "platform/graphics/screen_palette.h"
#include "platform/memory/memory.h"

ColorList DrawPalette{0, nullptr};

namespace {

bool gUseScreenPalette = true;

void OnBroadcast(int32_t event, void*) {
  if (event == BroadcastDisplayChanged) DrawPaletteRebuild();
}

}  // namespace

uint32_t DrawPaletteSortKey(Color16 c) {
  // In a cube with four even levels a red step weighs 64 against at most 24 + 3 from blue and
  // green, so red decides first. For arbitrary colours the key is just a weighted sum. The largest
  // key, 65535 * 73, fits in 32 bits.
  return static_cast<uint32_t>(c.red) * 64u + static_cast<uint32_t>(c.blue) * 8u + c.green;
}

void DrawPaletteSort(ColorList* list) {
  for (uint32_t i = 1; i < list->count; ++i) {
    const Color16 c = list->colors[i];
    const uint32_t key = DrawPaletteSortKey(c);
    uint32_t j = i;
    while (j > 0 && DrawPaletteSortKey(list->colors[j - 1]) >= key) {
      list->colors[j] = list->colors[j - 1];
      --j;
    }
    list->colors[j] = c;
  }
}

void DrawPaletteCube(int16_t rBits, int16_t gBits, int16_t bBits, ScreenPalette* palette, ColorList* out) {
  // Each bit count must be at least 1, since levels - 1 is a divisor below. Two bits give the
  // levels 0, 0x5555, 0xAAAA and 0xFFFF.
  const uint32_t rl = 1u << rBits, gl = 1u << gBits, bl = 1u << bBits;
  out->count = rl * gl * bl;
  out->colors = static_cast<Color16*>(MemAlloc(static_cast<int32_t>(out->count * sizeof(Color16))));
  uint32_t n = 0;
  for (uint32_t r = 0; r < rl; ++r)
    for (uint32_t g = 0; g < gl; ++g)
      for (uint32_t b = 0; b < bl; ++b)
        out->colors[n++] = Color16{static_cast<uint16_t>(r * 0xffff / (rl - 1)), static_cast<uint16_t>(g * 0xffff / (gl - 1)),
                                   static_cast<uint16_t>(b * 0xffff / (bl - 1))};
  if (!palette) return;
  for (uint32_t i = 0; i < out->count; ++i) ScreenPaletteAddColor(palette, out->colors[i]);
  ScreenPaletteApply(palette);
}

void DrawPaletteBuildFor(const BitmapFormat* format, int32_t freeEntries, ScreenPalette* palette, ColorList* out) {
  if (format->kind != BitmapFormatIndexed) {
    DrawPaletteCube(2, 2, 2, nullptr, out);
  } else {
    int32_t f = (gUseScreenPalette && freeEntries >= 0) ? freeEntries : 0;
    // With no free entries to count, a screen table of over 64 colours, say 256, gets the
    // 64-colour cube; one of 16 is copied as it is.
    if (f == 0 && format->colors.count > 64) f = 64;
    ScreenPalette* into = (gUseScreenPalette && freeEntries >= 0) ? palette : nullptr;
    if (f >= 62) DrawPaletteCube(2, 2, 2, into, out);
    else if (f >= 30) DrawPaletteCube(2, 2, 1, into, out);
    else if (f >= 6) DrawPaletteCube(1, 1, 1, into, out);
    else ColorListCopyTo(&format->colors, out);
  }
  DrawPaletteSort(out);
}

void DrawPaletteBuild() {
  MainPort* main = MainPortGet();
  BitmapFormat* format = BitmapFormatOfScreen(&main->port);
  ScreenPalette* palette = main->paletted ? ScreenPaletteNew(main) : nullptr;
  const int32_t freeEntries = palette ? ScreenPaletteFreeSlots(palette) : -1;
  if (format) {
    DrawPaletteBuildFor(format, freeEntries, palette, &DrawPalette);
    BitmapFormatDispose(format);
  } else {
    DrawPaletteCube(2, 2, 2, nullptr, &DrawPalette);
    DrawPaletteSort(&DrawPalette);
  }
  if (palette) ScreenPaletteFree(palette);
}

void DrawPaletteRebuild() {
  ColorListFreeItems(&DrawPalette);
  // Building overwrites the list without freeing it, so the old items must go first.
  DrawPalette = ColorList{0, nullptr};
  DrawPaletteBuild();
}

void DrawPaletteUseScreenPalette(bool on) { gUseScreenPalette = on; }

void DrawPaletteListen() { BroadcastListen(0, OnBroadcast, nullptr); }
