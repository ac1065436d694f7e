/*
 * Checks the drawing primitives by drawing into small bitmap ports and comparing the pixels as
 * rows of text, one character per pixel. The table tests go through the fixture's Draw, which
 * prepares a white one-bit port, runs a callback and hands back the rows; the colour tests set up
 * their own ports and map colours to letters. A port is selected first and a style second, since
 * moving to another port can drop the style. The scratch styles are shared objects, so a test that
 * recolours them sets them back to black before it ends.
 */
#include <gtest/gtest.h>

#include "tests/platform/drawing_fixture.h"
#include "platform/graphics/draw_primitives.h"

namespace {

using Rows = std::vector<std::string>;

class PrimitiveTest : public DrawingTest {
 protected:
  // Draws on a fresh white one-bit port of the given size with StyleStandard and returns its rows.
  template <typename Fn>
  Rows Draw(int16_t w, int16_t h, Fn fn) {
    BitmapPort* b = BmpNewMono(w, h);
    FillPort(b, HostWhite);
    PortSetBitmap(b);
    PortUseStyle(StyleStandard);
    fn();
    // The rows have to be taken before BmpFree, as the pixels go with the port.
    Rows rows = PortRows(b);
    BmpFree(b);
    return rows;
  }
};

TEST_F(PrimitiveTest, LinesRectanglesAndRoundRectanglesCoverTheirPixels) {
  // The callback is a plain function pointer, so the lambdas in the table cannot capture; the
  // polygon case therefore builds its points inside the lambda.
  struct Case {
    const char* name;
    void (*draw)();
    Rows expected;
  };
  // Lines include both ends, while rectangles stop before right and bottom: the line (1, 1)-(4, 1)
  // inks columns 1 to 4, the fill (1, 1, 4, 3) only columns 1 to 3 of rows 1 and 2. Rect16 is
  // ordered top, left, bottom, right, so {0, 4, 4, 6} inks columns 4 and 5 of rows 0 to 3.
  const Case cases[] = {
      {"line sets both end points", [] { DrawLineXY(1, 1, 4, 1); }, {"......", ".####.", "......", "......"}},
      {"vertical line", [] { DrawVLine(2, 0, 3); }, {"..#...", "..#...", "..#...", "..#..."}},
      {"a line from a point to itself draws nothing", [] { DrawHLine(3, 2, 3); }, {"......", "......", "......", "......"}},
      {"frame lies just inside", [] { DrawRectFrameXY(1, 0, 5, 4); }, {".####.", ".#..#.", ".#..#.", ".####."}},
      {"fill excludes right and bottom", [] { DrawRectFillXY(1, 1, 4, 3); }, {"......", ".###..", ".###..", "......"}},
      {"fill of a Rect16", [] { DrawRectFill(Rect16{0, 4, 4, 6}); }, {"....##", "....##", "....##", "....##"}},
      {"round rect one pixel high is a plain fill", [] { DrawRoundRectFillXY(0, 1, 6, 2, 3, 3); },
       {"......", "######", "......", "......"}},
      {"round rect one pixel wide is a plain fill", [] { DrawRoundRectFillXY(2, 0, 3, 4, 3, 3); },
       {"..#...", "..#...", "..#...", "..#..."}},
      {"round rect frame is outline only", [] { DrawRoundRectFrameXY(0, 0, 6, 4, 2, 2); },
       {".####.", "#....#", "#....#", ".####."}},
      {"pie from an octant to itself is the whole disc", [] { DrawPieFillXY(0, 0, 3, 3, 2, 2); },
       {".#....", "###...", ".#....", "......"}},
      {"pie quarter", [] { DrawPieFillXY(0, 0, 5, 3, 0, 2); }, {"...#..", "..###.", "......", "......"}},
      {"polygon frame closes", [] {
         // Three points give three edges: the diagonal through (2, 1) and (3, 2) is the closing
         // edge from the last point back to the first.
         const Point16 p[] = {{1, 0}, {4, 0}, {4, 3}};
         DrawPolygonFrame(3, p);
       },
       {".####.", "..#.#.", "...##.", "....#."}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(Draw(6, 4, k.draw), k.expected);
  }
}

TEST_F(PrimitiveTest, ArcOctantPointsAndTheClockwiseArc) {
  struct Case {
    int16_t octant;
    Point16 point;
  };
  // Octants run clockwise from the top middle. For the box 0 to 9 the far side is 10, one past the
  // last pixel, and the middle is 5. Octant 12 gives the point of octant 4, but 16 gives (0, 0)
  // and not the (5, 0) of octant 0, so the wrapping is not a plain modulo 8.
  const Case cases[] = {{0, {5, 0}},  {1, {10, 0}}, {2, {10, 5}}, {3, {10, 10}}, {4, {5, 10}},
                        {5, {0, 10}}, {6, {0, 5}},  {7, {0, 0}},  {12, {5, 10}}, {16, {0, 0}}, {-1, {0, 0}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.octant);
    Point16 p = ArcOctantPoint(0, 0, 9, 9, k.octant);
    EXPECT_EQ(p.h, k.point.h);
    EXPECT_EQ(p.v, k.point.v);
  }
  // From octant 0 to octant 4: clockwise through the right side, the box (0, 0, 9, 9) inclusive.
  Rows right = Draw(10, 10, [] { DrawArcFrameXY(0, 0, 9, 9, 0, 4); });
  Rows same = Draw(10, 10, [] { DrawArcFrameXY(0, 0, 9, 9, 0, 12); });
  Rows left = Draw(10, 10, [] { DrawArcFrameXY(0, 0, 9, 9, 4, 0); });
  EXPECT_EQ(right, same);
  // The ten columns split between 4 and 5, so neither half of the circle may put ink on the
  // other's side.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      if (right[y][x] == '#') {
        EXPECT_GE(x, 5);
      }
      if (left[y][x] == '#') {
        EXPECT_LE(x, 4);
      }
    }
  // These two samples are needed because the loop looks at inked pixels only and would accept an
  // arc that drew nothing.
  EXPECT_EQ(right[5][9], '#');  // the box's right column is part of the arc
  EXPECT_EQ(left[5][0], '#');
}

TEST_F(PrimitiveTest, FillFrameUsesTheFrameStyleAndComesBackToTheFillStyle) {
  BitmapPort* b = BmpNew(4, 3, true);
  PortSetBitmap(b);
  PortUseStyle(StyleScratchA);
  PortSetForeColor(Rgb(0, 0, 255));
  PortUseStyle(StyleScratchB);
  PortSetForeColor(Rgb(255, 0, 0));
  // The outline takes the blue of the style passed in and the inside the red of the current style,
  // which must be current again afterwards.
  DrawRectFillFrameXY(0, 0, 4, 3, StyleScratchA);
  EXPECT_EQ(PortCurrentStyle(), StyleScratchB);
  EXPECT_EQ(PortRows(b, {{HostRgb(255, 0, 0), 'r'}, {HostRgb(0, 0, 255), 'b'}}), (Rows{"bbbb", "brrb", "bbbb"}));
  // Polygon corners are pixels of the outline, so 3 and 2 reach the last column and row of the 4 x
  // 3 port.
  const Point16 p[] = {{0, 0}, {3, 0}, {3, 2}, {0, 2}};
  FillPort(b, HostWhite);
  DrawPolygonFillFrame(4, p, StyleScratchA);
  EXPECT_EQ(PortCurrentStyle(), StyleScratchB);
  EXPECT_EQ(PortRows(b, {{HostRgb(255, 0, 0), 'r'}, {HostRgb(0, 0, 255), 'b'}, {HostWhite, '.'}}),
            (Rows{"bbbb", "brrb", "bbbb"}));
  FillPort(b, HostWhite);
  // Without an outline the right column and the bottom row stay white, leaving 3 x 2 red pixels.
  DrawPolygonFillNoPen(4, p);
  EXPECT_EQ(PortRows(b, {{HostRgb(255, 0, 0), 'r'}, {HostWhite, '.'}}), (Rows{"rrr.", "rrr.", "...."}));
  PortUseStyle(StyleScratchA);
  PortSetForeColor(Rgb(0, 0, 0));
  PortUseStyle(StyleScratchB);
  PortSetForeColor(Rgb(0, 0, 0));
}

TEST_F(PrimitiveTest, PixelsAreWrittenInTheDeviceColourAndReadBackAsColor16) {
  BitmapPort* b = BmpNew(3, 1, true);
  PortSetBitmap(b);
  PortUseStyle(StyleScratchA);
  PortSetForeColor(Rgb(9, 8, 7));
  DrawPixel(0, 0);
  const Color16 c{0x1234, 0x8080, 0xFFFF};
  DrawWritePixel(1, 0, &c);
  Color16 out;
  DrawReadPixel(0, 0, &out);
  const Color16 written = Rgb(9, 8, 7);
  EXPECT_TRUE(ColorEqual(&out, &written)) << out.red;
  DrawReadPixel(1, 0, &out);
  // 0x1234 does not survive the trip through one byte per channel, so the expected value takes the
  // same trip; 0x8080 and 0xFFFF come back unchanged.
  EXPECT_EQ(out.red, ColorByteToChannel(ColorChannelToByte(0x1234)));
  EXPECT_EQ(out.green, 0x8080);
  EXPECT_EQ(out.blue, 0xFFFF);
  PortSetForeColor(Rgb(0, 0, 0));
}

TEST_F(PrimitiveTest, NothingIsDrawnWithoutAPortOrAStyle) {
  BitmapPort* b = BmpNewMono(2, 1);
  FillPort(b, HostWhite);
  PortSetBitmap(b);  // leaving the main port forgot the style
  DrawRectFillXY(0, 0, 2, 1);
  DrawLineXY(0, 0, 1, 0);
  EXPECT_EQ(PortRows(b), Rows{".."});
  // Now the opposite case: a style is chosen but no port is current, and the earlier bitmap must
  // stay white.
  PortSetNone();
  PortUseStyle(StyleStandard);
  DrawRectFillXY(0, 0, 2, 1);  // no port
  EXPECT_EQ(PortRows(b), Rows{".."});
}

TEST_F(PrimitiveTest, RectFillOnAMetafileCoversTheSamePixelsAsOnTheScreen) {
  FakeDeviceHosts hosts;
  FakeDevicePort picture(PortKindMetafile, 6, 4);
  PortSetMetafile(reinterpret_cast<MetafilePort*>(picture.port()));
  PortUseStyle(StyleStandard);
  DrawRectFillXY(1, 1, 4, 3);
  EXPECT_EQ(HostDcPen(picture.dc), StyleStandard->pen);  // the style's pen is back after the fill
  PortSetNone();
  // Same size and same coordinates as the picture, so the rows can be compared directly, including
  // the excluded right and bottom edges.
  Rows onScreen = Draw(6, 4, [] { DrawRectFillXY(1, 1, 4, 3); });
  EXPECT_EQ(SurfaceRows(picture.surface, {{HostBlack, '#'}, {HostWhite, '.'}}), onScreen);
}

}  // namespace
