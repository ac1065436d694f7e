/*
 * Checks the path from an hour of the day to the pixels of the title picture. The hour picks a
 * scheme text, the text is parsed into three gradients, and the renderers choose one of them for a
 * pixel by two ink masks. The arithmetic cases (corners, dither, grid size, rotation, block means)
 * run on plain values without the platform. The string and rendering cases use a fixture that
 * starts it, and they read the result both from the pixel buffer, whose bottom row comes first,
 * and from a packed RGB array, whose top row comes first.
 */
#include "app/title_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/graphics/pixel_buffer.h"
#include "platform/platform_startup.h"
#include "platform/resources/string_list.h"

namespace {

// The scheme and rendering tests run between a platform start and shutdown of their own. The reset
// follows the shutdown, so the next test in the process can start the platform again.
class TitlePictureTest : public testing::Test {
 protected:
  void SetUp() override { PlatformStartup(); }
  void TearDown() override {
    PlatformShutdown();
    PlatformStartupResetForTest();
  }
};

// Widens a byte to 16 bits by repeating it: 0x0C * 257 = 0x0C0C, so 0 stays 0 and 0xFF becomes
// 0xFFFF.
constexpr uint16_t C(uint8_t b) { return static_cast<uint16_t>(b * 257); }

TEST_F(TitlePictureTest, TheSchemeFollowsTheHourLetters) {
  EXPECT_EQ(TitleSchemeForHour(0), 1405);  // "f"
  const char* letters = StringGet1400(0);
  ASSERT_EQ(std::strlen(letters), 24u);
  for (uint8_t hour = 0; hour < 24; ++hour) {
    SCOPED_TRACE(hour);
    const uint16_t scheme = TitleSchemeForHour(hour);
    // String 0 of the list is the letter table itself, one letter per hour. A letter's distance
    // from 'a' is the scheme's place in the same list: 'f' is 5, giving 1405 and the text at index
    // 5.
    EXPECT_EQ(scheme, 1400 + (letters[hour] - 'a'));
    TitleGradient g[TitleGradientCount];
    EXPECT_TRUE(TitleSchemeParse(StringGet1400(static_cast<uint16_t>(scheme - 1400)), g));  // every scheme scans
  }
}

TEST_F(TitlePictureTest, ASchemeGivesThreeGradientsOfThreeWidenedColours) {
  TitleGradient g[TitleGradientCount];
  // A group is 18 hex digits: three colours of red, green and blue, two digits a channel. The
  // first group splits into 080C28, 101840 and 000010, so its c[2].blue is 0x10.
  ASSERT_TRUE(TitleSchemeParse("080C28101840000010 B0BCDF8090C0E0E8FF 7080B0405080A0B0E0", g));
  EXPECT_EQ(g[0].c[0].red, C(0x08));
  EXPECT_EQ(g[0].c[0].green, C(0x0C));
  EXPECT_EQ(g[0].c[0].blue, C(0x28));
  EXPECT_EQ(g[0].c[2].blue, C(0x10));
  EXPECT_EQ(g[1].c[1].red, C(0x80));
  EXPECT_EQ(g[2].c[2].blue, C(0xE0));
  // Malformed texts leave the gradients as they were.
  TitleGradient before[TitleGradientCount];
  std::memcpy(before, g, sizeof g);
  // In turn: no text, one group of the three, the space between the first two groups gone, and a
  // first group of 17 digits.
  for (const char* bad : {"", "080C28101840000010", "080C28101840000010B0BCDF8090C0E0E8FF 7080B0405080A0B0E0",
                          "080C2810184000001 B0BCDF8090C0E0E8FF 7080B0405080A0B0E0"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(TitleSchemeParse(bad, g));
    EXPECT_EQ(std::memcmp(before, g, sizeof g), 0);
  }
}

// The expected values fit c2 + x * (c1 - c0) / w + y * (c0 - c2) / h, the origin being the top
// left. At (w, h) the c0 and c2 terms cancel and c1 remains; the top right corner has no colour of
// its own and follows from the other three.
TEST(TitleGradient, CornersAreC2TopLeftC0BottomLeftC1BottomRight) {
  const TitleGradient g{{{0x1000, 0x2000, 0x3000}, {0x9000, 0x2000, 0x1000}, {0x5000, 0x5000, 0x5000}}};
  const int32_t w = 256, h = 128;  // the channel differences divide exactly
  const Color16 topLeft = TitleGradientAt(&g, 0, 0, w, h);
  EXPECT_EQ(topLeft.red, 0x5000);
  const Color16 bottomLeft = TitleGradientAt(&g, 0, h, w, h);
  EXPECT_EQ(bottomLeft.red, 0x1000);
  EXPECT_EQ(bottomLeft.blue, 0x3000);
  const Color16 bottomRight = TitleGradientAt(&g, w, h, w, h);
  EXPECT_EQ(bottomRight.red, 0x9000);
  EXPECT_EQ(bottomRight.blue, 0x1000);
  const Color16 topRight = TitleGradientAt(&g, w, 0, w, h);  // c2 + c1 - c0
  EXPECT_EQ(topRight.red, 0xD000);
  EXPECT_EQ(topRight.blue, 0x3000);
  // The steps are whole: -0x2000 / 400 columns is -20 per column, so 400 columns go 8000 down, not 0x2000.
  EXPECT_EQ(TitleGradientAt(&g, 400, 0, 400, 200).blue, 0x5000 - 8000);
  // A fourth corner beyond the channel range is held to it, never wrapped.
  const TitleGradient wide{{{0, 0, 0}, {0xFFFF, 0, 0}, {0xFFFF, 0, 0}}};
  // Unclamped, the red here would be 0xFFFF + 256 * (0xFFFF / 256) = 65535 + 65280 = 130815, which
  // does not fit in 16 bits.
  EXPECT_EQ(TitleGradientAt(&wide, w, 0, w, h).red, 0xFFFF);
}

// The amplitude is worked out per channel: at most 512, and no more than the distance from the
// lowest corner to 0 or from the highest corner to 0xFFFF. Near white leaves 0xFFFF - 0xFFF0 =
// 0xF. A corner on or beyond a limit gives 0, so that channel is not dithered.
TEST(TitleGradient, DitherAmplitudeKeepsEveryCornerInRange) {
  struct Case {
    const char* name;
    TitleGradient g;
    int32_t expected[3];
  };
  const Case cases[] = {
      {"mid grey", {{{0x8000, 0x8000, 0x8000}, {0x8000, 0x8000, 0x8000}, {0x8000, 0x8000, 0x8000}}}, {512, 512, 512}},
      {"a channel of 0", {{{0x8000, 0, 0x8000}, {0x8000, 0x4000, 0x8000}, {0x8000, 0x4000, 0x8000}}}, {512, 0, 512}},
      {"near white", {{{0xFFF0, 0x8000, 0x8000}, {0xFFF0, 0x8000, 0x8000}, {0xFFF0, 0x8000, 0x8000}}}, {0xF, 512, 512}},
      {"small", {{{100, 0x8000, 0x8000}, {300, 0x8000, 0x8000}, {200, 0x8000, 0x8000}}}, {100, 512, 512}},
      // The fourth corner e1 + e2 - e0 counts: 0x100 + 0x100 - 0x180 = 0x80.
      {"fourth corner low", {{{0x180, 0x8000, 0x8000}, {0x100, 0x8000, 0x8000}, {0x100, 0x8000, 0x8000}}}, {0x80, 512, 512}},
      {"fourth corner out of range", {{{0, 0x8000, 0x8000}, {0xFFFF, 0x8000, 0x8000}, {0xFFFF, 0x8000, 0x8000}}}, {0, 512, 512}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t a[3];
    TitleDitherAmplitude(&c.g, a);
    EXPECT_EQ(a[0], c.expected[0]);
    EXPECT_EQ(a[1], c.expected[1]);
    EXPECT_EQ(a[2], c.expected[2]);
  }
}

// The grid is the largest a, up to 8, for which three gradients of a * a samples fit in the free
// entries. 192 = 3 * 64 gives 8 while 191 gives 7, and 27 = 3 * 9 gives 3 while 26 gives 2. Fewer
// than three entries, or a negative count, give 0.
TEST(TitleGradient, PaletteGridFromFreeEntries) {
  struct Case {
    int32_t free;
    int16_t a;
  };
  for (const Case& c : {Case{236, 8}, Case{20, 2}, Case{233, 8}, Case{192, 8}, Case{191, 7}, Case{27, 3}, Case{26, 2},
                        Case{2, 0}, Case{0, 0}, Case{-5, 0}, Case{5000, 8}}) {
    SCOPED_TRACE(c.free);
    EXPECT_EQ(TitlePaletteGrid(c.free), c.a);
  }
}

// A position (u, v) in the notes below stands for the colour c0 + u * (c1 - c0) + v * (c2 - c0) of
// the source gradient, and the three positions give the new c[0], c[1] and c[2] in that order.
TEST(TitleGradient, RotationStartsFromTheBackgroundAndStaysInRange) {
  const TitleGradient g{{{0x1000, 0x1000, 0x1000}, {0x9000, 0x9000, 0x9000}, {0x5000, 0x5000, 0x5000}}};
  TitleGradient r;
  // angle 0: h = 1, r = 0, q = 0.5: positions (0, 0), (1, 0), (0, 1), the corners themselves.
  TitleGradientRotate(&g, 0.0, &r);
  EXPECT_EQ(r.c[0].red, 0x1000);
  EXPECT_EQ(r.c[1].red, 0x9000);
  EXPECT_EQ(r.c[2].red, 0x5000);
  // A quarter turn: h = 1, r = 0.5, q = 0: positions (1, 0), (1, 1), (0, 0) (truncated, so within one).
  TitleGradientRotate(&g, 1.5707963267948966, &r);
  EXPECT_NEAR(r.c[0].red, 0x9000, 1);
  EXPECT_NEAR(r.c[1].red, 0xD000, 1);  // c0 + (c1 - c0) + (c2 - c0)
  EXPECT_NEAR(r.c[2].red, 0x1000, 1);
  // Any angle keeps every channel in range.
  const TitleGradient bright{{{0, 0xFFFF, 0}, {0xFFFF, 0, 0xFFFF}, {0xFFFF, 0xFFFF, 0}}};
  for (double angle = 0; angle < 7; angle += 0.1) {
    TitleGradientRotate(&bright, angle, &r);
    for (const Color16& c : r.c) EXPECT_LE(c.red, 0xFFFF);
  }
}

// Masks of w x h: ink where the predicate says so.
template <typename Ink>
PixelBuffer* Mask(uint16_t w, uint16_t h, Ink ink) {
  // The caller owns the buffer and frees it with PixBuf1Free. Ink is a clear bit, and only pixels
  // without ink are written, so this relies on PixBuf1New handing out zeroed data.
  PixelBuffer* b = PixBuf1New(w, h);
  for (uint16_t y = 0; y < h; ++y) {
    // Row 0 of the picture is the last row in memory, and the stride of a mask counts units of
    // four bytes. Within a row the leftmost pixel is the high bit: x = 10 is bit 0x20 of byte 1.
    uint8_t* row = b->data + static_cast<size_t>(h - 1 - y) * b->stride * 4;
    for (uint16_t x = 0; x < w; ++x)
      if (!ink(x, y)) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  }
  return b;
}

TEST_F(TitlePictureTest, RenderingPicksTheGradientByMaskAndDithersByParity) {
  const uint16_t w = 6, h = 4;
  PixelBuffer* a = Mask(w, h, [](int x, int) { return x == 1; });
  PixelBuffer* b = Mask(w, h, [](int x, int) { return x == 1 || x == 2; });
  TitleRenderInput in{};
  in.width = w;
  in.height = h;
  in.maskA = a;
  in.maskB = b;
  const Color16 grey{0x8080, 0x8080, 0x8080};
  // Gradient 0 is the background, 1 goes where mask A has ink and 2 where mask B has. The last two
  // use only channels of 0 and 0xFFFF, whose dither amplitude is 0, so their bytes come out exact.
  in.gradients[0] = TitleGradient{{grey, grey, grey}};
  in.gradients[1] = TitleGradient{{{0xFFFF, 0, 0}, {0xFFFF, 0, 0}, {0xFFFF, 0, 0}}};
  in.gradients[2] = TitleGradient{{{0, 0, 0xFFFF}, {0, 0, 0xFFFF}, {0, 0, 0xFFFF}}};
  PixelBuffer* out = PixBuf24New(w, h);
  std::vector<uint8_t> rgb(w * h * 3);
  TitleRender24(&in, out, rgb.data());
  auto at = [&](int x, int y) { return &rgb[(y * w + x) * 3]; };
  EXPECT_EQ(at(1, 0)[0], 0xFF);  // mask A wins where both have ink
  EXPECT_EQ(at(1, 0)[2], 0x00);
  EXPECT_EQ(at(2, 0)[2], 0xFF);
  EXPECT_EQ(at(2, 0)[0], 0x00);
  // Background: 0x8080 + 512 on even x + y, - 512 on odd.
  EXPECT_EQ(at(0, 0)[0], ((0x8280 - (0x8280 >> 8)) >> 8));
  EXPECT_EQ(at(3, 0)[0], ((0x7E80 - (0x7E80 >> 8)) >> 8));
  // The buffer holds the same pixels, bottom row first, blue green red.
  const uint8_t* bottom = out->data;
  EXPECT_EQ(bottom[3 * 1 + 2], at(1, h - 1)[0]);
  EXPECT_EQ(bottom[3 * 2 + 0], at(2, h - 1)[2]);
  PixBuf24Free(out);
  PixBuf1Free(a);
  PixBuf1Free(b);
}

TEST_F(TitlePictureTest, EightBitRenderingTakesTheNearestSampleAroundThePixel) {
  // Neither side is a multiple of the grid of 4, so the sample cells cannot divide the picture
  // evenly.
  const uint16_t w = 21, h = 7;
  PixelBuffer* none = Mask(w, h, [](int, int) { return false; });
  TitleRenderInput in{};
  in.width = w;
  in.height = h;
  in.maskA = none;
  in.maskB = none;
  // A left-to-right ramp of red: the samples' columns carry the ramp.
  in.gradients[0] = TitleGradient{{{0, 0, 0}, {0xFFFF, 0, 0}, {0, 0, 0}}};
  in.gradients[1] = in.gradients[2] = in.gradients[0];
  in.grid = 4;
  // The gradients and the grid size must be set before this call, which fills the samples from
  // them. The palette indices are then given by hand as 10 to 25, so an output byte names the
  // sample it came from.
  TitleSampleGrid(&in);
  for (int g = 0; g < TitleGradientCount; ++g)
    for (int s = 0; s < 16; ++s) in.sampleIndex[g][s] = static_cast<uint8_t>(10 + s);
  EXPECT_EQ(in.samples[0][0].red, 0);
  // Samples lie at whole steps of a quarter of the ramp, so the last column holds 3 * 16383 =
  // 49149 and not the full red of the right edge.
  EXPECT_EQ(in.samples[0][3].red, 3 * (0xFFFF / 4));
  PixelBuffer* out = PixBuf8New(w, h);
  std::vector<uint8_t> rgb(w * h * 3);
  TitleRender8(&in, out, rgb.data());
  // The top row is again the last in memory, but here the stride is used as it stands, without the
  // factor of 4 in Mask.
  const uint8_t* top = out->data + static_cast<size_t>(h - 1) * out->stride;
  EXPECT_EQ(top[0], 10);      // column 0: sample 0
  EXPECT_EQ(top[w - 1], 13);  // the right edge: the reddest sample of row 0
  for (uint16_t x = 1; x < w; ++x) EXPECT_GE(top[x], top[x - 1]) << x;  // the ramp never goes back
  PixBuf8Free(out);
  PixBuf1Free(none);
}

TEST(TitleBlockColours, MeansOfBlocksClippedToThePicture) {
  const int32_t w = 5, h = 3;
  std::vector<uint8_t> rgb(w * h * 3, 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) rgb[(y * w + x) * 3] = static_cast<uint8_t>(10 * x + 100 * (y == 2));
  TitleBlockColours cache{};
  // Blocks of 4 over 5 x 3 pixels round up to two columns and one row. The second column is one
  // pixel wide and three high, and its mean is taken over those 3 pixels, not 16.
  TitleBlockColoursMake(&cache, rgb.data(), w, h, 4);
  EXPECT_EQ(cache.columns, 2);
  EXPECT_EQ(cache.rows, 1);
  // The lookup takes pixel coordinates, not block numbers. The sum 60 * 3 + 400 = 580 over 12
  // pixels is 48 in whole numbers, then widened by 257.
  EXPECT_EQ(TitleBlockColour(&cache, rgb.data(), w, 0, 0).red, 257 * (((0 + 10 + 20 + 30) * 3 + 400) / 12));
  EXPECT_EQ(TitleBlockColour(&cache, rgb.data(), w, 4, 0).red, 257 * ((40 * 3 + 100) / 3));  // the clipped column
  // The cache is made again without a free in between, and one free at the end serves for both.
  // With blocks of one pixel the answer is the pixel itself: 30 + 100 = 130 at (3, 2).
  TitleBlockColoursMake(&cache, rgb.data(), w, h, 1);
  EXPECT_EQ(TitleBlockColour(&cache, rgb.data(), w, 3, 2).red, 257 * 130);
  TitleBlockColoursFree(&cache);
}

}  // namespace
