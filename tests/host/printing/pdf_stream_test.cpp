#include "host/printing/pdf_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include "host/raster/surface.h"
#include "pdf_tools.h"
#include "temp_folders.h"

namespace {

namespace fs = std::filesystem;

using PdfStreamTest = TempFolders;

using Surface = std::unique_ptr<HostSurface, void (*)(HostSurface*)>;

// A checkerboard of 5 x 3 cells, so that cell edges fall on and beside the strips' edges.
bool Ink(int32_t x, int32_t y, int32_t page) { return ((x / 5 + y / 3 + page) % 2) == 0; }

Surface Checkerboard(int32_t width, int32_t height, int32_t page) {
  Surface s(HostSurfaceNew(width, height, HostFormatRgb32), HostSurfaceFree);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) HostSurfaceSetPixel(s.get(), x, y, Ink(x, y, page) ? HostBlack : HostWhite);
  return s;
}

bool GoOn(void*) { return true; }

struct Counting {
  int32_t calls = 0;
  int32_t stopAt = -1;  // the call that answers stop; -1 never
};
bool CountAndMaybeStop(void* data) {
  auto* c = static_cast<Counting*>(data);
  return c->calls++ != c->stopAt;
}

TEST_F(PdfStreamTest, PagesOfTheDocumentsSizeHoldTheRasterPixelForPixelAtItsOffset) {
  if (!PdfToolsPresent()) GTEST_SKIP() << "poppler-utils are not installed";
  // 100 pixels per inch on a 14 x 9 inch page, the raster half an inch from the left and an inch from the top;
  // 1200 pixels across make strips of 218 rows, so the raster is painted in four.
  constexpr int32_t kDpi = 100, kWidth = 1200, kHeight = 700, kLeft = 50, kTop = 100;
  const double scale = 72.0 / kDpi;
  HostPrintError error = HostPrintErrorNone;
  PdfStream* pdf = PdfStreamNew("pages.pdf", 14 * 72, 9 * 72, GoOn, nullptr, &error);
  ASSERT_NE(pdf, nullptr);
  for (int32_t page = 0; page < 2; ++page) {
    Surface raster = Checkerboard(kWidth, kHeight, page);
    ASSERT_TRUE(PdfStreamAddPage(pdf, raster.get(), kLeft * scale, kTop * scale, scale, &error));
  }
  ASSERT_TRUE(PdfStreamFinish(pdf, &error));
  const PdfInfo info = PdfInfoOf(Current() / "pages.pdf");
  EXPECT_EQ(info.pages, 2);
  EXPECT_DOUBLE_EQ(info.width, 14 * 72);
  EXPECT_DOUBLE_EQ(info.height, 9 * 72);
  for (int32_t page = 0; page < 2; ++page) {
    SCOPED_TRACE(page + 1);
    const GreyImage image = PdfRenderPage(Current() / "pages.pdf", page + 1, kDpi);
    ASSERT_EQ(image.width, 14 * kDpi);
    ASSERT_EQ(image.height, 9 * kDpi);
    // The renderer may blend a pixel with its neighbour, so a pixel is wrong only when it is clearly ink where
    // no raster pixel within one of it has ink, or clearly paper where all of them have: a seam between strips
    // or a misplaced raster shows, a renderer's half-pixel step does not.
    auto expected = [&](int32_t x, int32_t y) {
      const bool inside = x >= kLeft && x < kLeft + kWidth && y >= kTop && y < kTop + kHeight;
      return inside && Ink(x - kLeft, y - kTop, page);
    };
    int32_t wrong = 0, firstX = -1, firstY = -1;
    for (int32_t y = 1; y + 1 < image.height; ++y) {
      for (int32_t x = 1; x + 1 < image.width; ++x) {
        int32_t inkNear = 0;
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) inkNear += expected(x + dx, y + dy);
        const uint8_t v = image.At(x, y);
        if (!((v < 64 && inkNear == 0) || (v > 192 && inkNear == 9))) continue;
        if (wrong++ == 0) firstX = x, firstY = y;
      }
    }
    EXPECT_EQ(wrong, 0) << "first at " << firstX << "," << firstY;
  }
}

TEST_F(PdfStreamTest, AFailedWriteGivesItsReasonAndLeavesNoFile) {
  struct Case {
    const char* title;
    int32_t error;
    HostPrintError expected;
  };
  const Case cases[] = {
      {"a full disk is no spool space", ENOSPC, HostPrintErrorNoSpoolSpace},
      {"a full quota too", EDQUOT, HostPrintErrorNoSpoolSpace},
      {"a failing device is a file error, never its errno", EIO, HostPrintErrorFile},
  };
  Surface raster = Checkerboard(64, 48, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    HostPrintError error = HostPrintErrorNone;
    PdfStream* pdf = PdfStreamNew("failed.pdf", 200, 100, GoOn, nullptr, &error);
    ASSERT_NE(pdf, nullptr);
    PdfStreamFailNextWriteForTest(c.error);
    const bool added = PdfStreamAddPage(pdf, raster.get(), 0, 0, 1, &error);
    const bool finished = added && PdfStreamFinish(pdf, &error);
    if (!added) PdfStreamDiscard(pdf);
    EXPECT_FALSE(finished);
    EXPECT_EQ(error, c.expected);
    EXPECT_FALSE(fs::exists(Current() / "failed.pdf"));
    PdfStreamFailNextWriteForTest(0);
  }
}

TEST_F(PdfStreamTest, AStopFromTheTickEndsTheDocumentAsCancelledAtAnyPoint) {
  Surface raster = Checkerboard(1024, 600, 0);  // several strips
  // Stopping at each call in turn, the document never completes and no file stays.
  for (int32_t stopAt = 0; stopAt < 6; ++stopAt) {
    SCOPED_TRACE(stopAt);
    Counting counting{0, stopAt};
    HostPrintError error = HostPrintErrorNone;
    PdfStream* pdf = PdfStreamNew("stopped.pdf", 800, 500, CountAndMaybeStop, &counting, &error);
    ASSERT_NE(pdf, nullptr);
    bool ok = PdfStreamAddPage(pdf, raster.get(), 0, 0, 0.72, &error);
    ok = ok ? PdfStreamFinish(pdf, &error) : (PdfStreamDiscard(pdf), false);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, HostPrintErrorCancelled);
    EXPECT_FALSE(fs::exists(Current() / "stopped.pdf"));
  }
}

TEST_F(PdfStreamTest, AnExistingFileIsNeverWrittenInto) {
  WriteFile(Current() / "kept.pdf", "old bytes");
  HostPrintError error = HostPrintErrorNone;
  EXPECT_EQ(PdfStreamNew("kept.pdf", 100, 100, GoOn, nullptr, &error), nullptr);
  EXPECT_EQ(error, HostPrintErrorFile);
  EXPECT_EQ(ReadFile(Current() / "kept.pdf"), "old bytes");
}

}  // namespace
