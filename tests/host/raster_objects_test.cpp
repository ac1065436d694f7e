/*
 * Checks the life cycle of pens, brushes, bitmaps and palettes and what a context reports about
 * its device. Selecting an object returns the one it replaces, and an object cannot be freed while
 * a context holds it, so the tests put the earlier object back, or free the context, before they
 * free their own. The screen settings are shared by the whole process: the test that changes them
 * has to restore them for those that follow.
 */
#include <gtest/gtest.h>

#include "host/raster/device.h"
#include "raster_canvas.h"

namespace {

TEST(RasterObjects, SelectedObjectsCannotBeFreedUntilTheInitialOneIsBack) {
  HostDc* dc = HostDcNewMemory(nullptr);
  HostPen* pen = HostPenNew(HostPenSolid, 1, HostBlack);
  HostBrush* brush = HostBrushNewSolid(HostWhite);
  HostBitmap* bitmap = HostBitmapNewMono(4, 4);
  // Keep what each selection returns; putting these back is how the context lets go of the test's
  // own objects.
  HostPen* initialPen = HostDcSelectPen(dc, pen);
  HostBrush* initialBrush = HostDcSelectBrush(dc, brush);
  HostBitmap* initialBitmap = HostDcSelectBitmap(dc, bitmap);
  EXPECT_EQ(initialPen, HostStockBlackPen());
  EXPECT_EQ(initialBrush, HostStockWhiteBrush());
  EXPECT_EQ(initialBitmap, HostStockBitmap());
  // A refused free leaves the object intact and selected, as the later selections and frees rely
  // on.
  EXPECT_FALSE(HostPenFree(pen));
  EXPECT_FALSE(HostBrushFree(brush));
  EXPECT_FALSE(HostBitmapFree(bitmap));

  // A bitmap lives in one context at a time.
  HostDc* other = HostDcNewMemory(nullptr);
  // Null means that nothing was selected. The bitmap is still held by dc, and a null pen is
  // refused in the same way.
  EXPECT_EQ(HostDcSelectBitmap(other, bitmap), nullptr);
  EXPECT_EQ(HostDcSelectPen(other, nullptr), nullptr);
  HostDcFree(other);

  EXPECT_EQ(HostDcSelectPen(dc, initialPen), pen);
  EXPECT_EQ(HostDcSelectBrush(dc, initialBrush), brush);
  EXPECT_EQ(HostDcSelectBitmap(dc, initialBitmap), bitmap);
  EXPECT_TRUE(HostPenFree(pen));
  EXPECT_TRUE(HostBrushFree(brush));
  EXPECT_TRUE(HostBitmapFree(bitmap));
  // Stock objects cannot be freed even when no context has them selected.
  EXPECT_FALSE(HostPenFree(HostStockNullPen()));
  EXPECT_FALSE(HostBitmapFree(HostStockBitmap()));
  HostDcFree(dc);
}

TEST(RasterObjects, FreeingAContextReleasesWhatItHeld) {
  HostDc* dc = HostDcNewMemory(nullptr);
  HostPen* pen = HostPenNew(HostPenSolid, 1, HostBlack);
  HostBitmap* bitmap = HostBitmapNewMono(2, 2);
  HostDcSelectPen(dc, pen);
  HostDcSelectBitmap(dc, bitmap);
  // Freeing the context ends its hold on the pen and bitmap but does not destroy them. They still
  // belong to the test, and both can now be freed.
  HostDcFree(dc);
  EXPECT_TRUE(HostPenFree(pen));
  EXPECT_TRUE(HostBitmapFree(bitmap));
}

TEST(RasterObjects, CompatibleBitmapFollowsTheContextSurface) {
  HostDc* memory = HostDcNewMemory(nullptr);  // holds the one-bit stock bitmap
  HostDc* screen = HostDcNewScreen();
  HostBitmap* mono = HostBitmapNewCompatible(memory, 3, 3);
  HostBitmap* colour = HostBitmapNewCompatible(screen, 3, 3);
  HostBitmapInfo info;
  HostBitmapGetInfo(mono, &info);
  EXPECT_EQ(info.bitsPixel, 1);
  HostBitmapGetInfo(colour, &info);
  // The reported depth is 24 bits although the surface stores 32 per pixel, so the one must not be
  // derived from the other.
  EXPECT_EQ(info.bitsPixel, 24);
  EXPECT_EQ(HostBitmapSurface(colour)->format, HostFormatRgb32);
  // A side of zero, or one pixel above the limit, gives null instead of a bitmap.
  EXPECT_EQ(HostBitmapNewMono(0, 5), nullptr);
  EXPECT_EQ(HostBitmapNewMono(5, HostSurfaceMaxSide + 1), nullptr);
  HostBitmapFree(mono);
  HostBitmapFree(colour);
  HostDcFree(memory);
  HostDcFree(screen);
}

TEST(RasterDevice, ScreenIsTrueColourWithoutPaletteUnlessSimulated) {
  HostDc* screen = HostDcNewScreen();
  EXPECT_EQ(HostDcDeviceCaps(screen, HostCapBitsPixel), 24);
  EXPECT_EQ(HostDcDeviceCaps(screen, HostCapPlanes), 1);
  EXPECT_EQ(HostDcDeviceCaps(screen, HostCapRasterCaps) & HostRcPalette, 0);
  EXPECT_EQ(HostDcDeviceCaps(screen, HostCapSizePalette), 0);
  EXPECT_GT(HostDcDeviceCaps(screen, HostCapNumColors), 2);
  EXPECT_EQ(HostDcNearestColor(screen, HostRgb(1, 2, 3)), HostRgb(1, 2, 3));
  EXPECT_EQ(HostDcRealizePalette(screen), 0u);

  const HostScreenConfig paletted{640, 480, 8, 169, 127};
  // The context was made before this call, yet the checks below see the new depth, palette and
  // surface width through it.
  HostScreenConfigure(&paletted);
  EXPECT_EQ(HostDcDeviceCaps(screen, HostCapBitsPixel), 8);
  EXPECT_NE(HostDcDeviceCaps(screen, HostCapRasterCaps) & HostRcPalette, 0);
  EXPECT_EQ(HostDcDeviceCaps(screen, HostCapSizePalette) - HostDcDeviceCaps(screen, HostCapNumReserved), 236);
  EXPECT_EQ(HostDcSurface(screen)->width, 640);
  // Realizing places the colours the static ones lack; the device then shows them.
  HostPaletteEntry entries[2] = {{255, 255, 255, 0}, {12, 34, 56, 0}};
  HostPalette* palette = HostPaletteNew(entries, 2);
  HostPalette* old = HostDcSelectPalette(screen, palette, false);
  // Before realizing, the device does not know the new colour and the nearest match is a different
  // one. Afterwards the same question finds it.
  EXPECT_EQ(HostDcNearestColor(screen, HostRgb(12, 34, 50)) == HostRgb(12, 34, 56), false);
  EXPECT_EQ(HostDcRealizePalette(screen), 1u);
  EXPECT_EQ(HostDcNearestColor(screen, HostRgb(12, 34, 50)), HostRgb(12, 34, 56));
  HostDcSelectPalette(screen, old, false);
  EXPECT_TRUE(HostPaletteFree(palette));

  const HostScreenConfig normal{1024, 768, 24, 271, 203};
  // Needed for the tests that run later in this process. The checks above do not stop the test
  // when they fail, so this is still reached.
  HostScreenConfigure(&normal);
  EXPECT_EQ(HostDcDeviceCaps(screen, HostCapBitsPixel), 24);
  HostDcFree(screen);
}

TEST(RasterPalette, PaletteRelativeColoursResolveThroughTheSelectedPalette) {
  HostPaletteEntry entries[2] = {{1, 2, 3, 0}, {200, 0, 100, 0}};
  HostPalette* palette = HostPaletteNew(entries, 2);
  RasterCanvas c(3, 1, false);
  EXPECT_EQ(HostDcSelectPalette(c.dc(), palette, false), HostPaletteDefault());
  HostSetPixel(c.dc(), 0, 0, HostPaletteIndex(1));
  HostSetPixel(c.dc(), 1, 0, HostPaletteIndex(7));  // past the end: entry 0
  // The brush is made without a context and carries only the index. It becomes a colour when the
  // context fills with it, through the palette selected there.
  HostBrush* brush = HostBrushNewSolid(HostPaletteIndex(1));
  // Right and bottom are excluded, so this covers only the third pixel.
  HostRect r{2, 0, 3, 1};
  HostFillRect(c.dc(), &r, brush);
  EXPECT_EQ(HostSurfaceGetPixel(c.surface(), 0, 0), HostRgb(200, 0, 100));
  EXPECT_EQ(HostSurfaceGetPixel(c.surface(), 1, 0), HostRgb(1, 2, 3));
  EXPECT_EQ(HostSurfaceGetPixel(c.surface(), 2, 0), HostRgb(200, 0, 100));
  // The colour is 10 away from entry 1 in each part and far from entry 0.
  EXPECT_EQ(HostPaletteNearestIndex(palette, HostRgb(190, 10, 90)), 1u);
  EXPECT_FALSE(HostPaletteFree(palette));  // still selected
  HostDcSelectPalette(c.dc(), HostPaletteDefault(), false);
  EXPECT_TRUE(HostPaletteFree(palette));
  EXPECT_TRUE(HostBrushFree(brush));
  EXPECT_EQ(HostPaletteNew(entries, 0), nullptr);
}

TEST(RasterDevice, SystemColoursHaveAValueForEveryIndex) {
  EXPECT_EQ(HostSysColor(HostSysWindow), HostWhite);
  EXPECT_EQ(HostSysColor(HostSysWindowFrame), HostBlack);
  EXPECT_NE(HostSysColor(HostSysButtonFace), HostSysColor(HostSysButtonShadow));
  // Indexes outside the table, below zero or from the count upwards, give black rather than a read
  // past the end.
  EXPECT_EQ(HostSysColor(-1), HostBlack);
  EXPECT_EQ(HostSysColor(HostSysColorCount), HostBlack);
}

}  // namespace
