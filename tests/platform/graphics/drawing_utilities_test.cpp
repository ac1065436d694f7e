#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/dashed_drawing.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/geom_outline.h"
#include "platform/graphics/handles.h"
#include "platform/graphics/point_arrays.h"
#include "platform/memory/memory.h"
#include "tests/platform/drawing_fixture.h"

namespace {

using Rows = std::vector<std::string>;

class DrawingUtilities : public DrawingTest {
 protected:
  // Draws on a fresh white one-bit port with StyleStandard and returns its rows.
  template <typename Fn>
  static Rows Draw(int16_t w, int16_t h, Fn fn) {
    BitmapPort* b = BmpNewMono(w, h);
    FillPort(b, HostWhite);
    PortSetBitmap(b);
    PortUseStyle(StyleStandard);
    fn();
    Rows rows = PortRows(b);
    PortSetNone();
    BmpFree(b);
    return rows;
  }

  // The inked positions of one row, or of one column, as "a-b" runs.
  static std::string Runs(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
      if (line[i] != '#') {
        ++i;
        continue;
      }
      size_t j = i;
      while (j + 1 < line.size() && line[j + 1] == '#') ++j;
      if (!out.empty()) out += ' ';
      out += std::to_string(i) + "-" + std::to_string(j);
      i = j + 1;
    }
    return out;
  }
  static std::string Column(const Rows& rows, size_t x) {
    std::string out;
    for (const std::string& r : rows) out += r[x];
    return out;
  }
  static int Ink(const Rows& rows) {
    int n = 0;
    for (const std::string& r : rows)
      for (char c : r) n += c == '#';
    return n;
  }
  // The bounding box of the ink {left, top, right, bottom}, inclusive; {-1...} for none.
  static std::vector<int> InkBox(const Rows& rows) {
    int l = 1 << 20, t = 1 << 20, r = -1, b = -1;
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        if (rows[y][x] == '#') {
          l = std::min(l, static_cast<int>(x));
          t = std::min(t, static_cast<int>(y));
          r = std::max(r, static_cast<int>(x));
          b = std::max(b, static_cast<int>(y));
        }
    if (r < 0) return {-1, -1, -1, -1};
    return {l, t, r, b};
  }
};

TEST_F(DrawingUtilities, DashedLinesDrawPiecesOfDashPixels) {
  struct Case {
    const char* name;
    int16_t x1, x2, dash, gap;
    const char* runs;
  } cases[] = {
      {"pieces 0-3, 6-9, 12-15, then the rest", 0, 20, 4, 3, "0-3 6-9 12-15 18-20"},
      {"the ends in either order", 20, 0, 4, 3, "0-3 6-9 12-15 18-20"},
      {"gap 0 is solid", 2, 9, 4, 0, "2-9"},
      {"dash 0 draws nothing", 2, 9, 0, 3, ""},
      {"gap 1 leaves nothing empty", 0, 9, 3, 1, "0-9"},
      {"a pattern that would not advance is solid", 0, 9, 1, -3, "0-9"},
      {"one pixel", 5, 5, 4, 3, "5-5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows h = Draw(24, 8, [&] { DrawDashedHLine(c.x1, 5, c.x2, c.dash, c.gap); });
    EXPECT_EQ(Runs(h[5]), c.runs);
    EXPECT_EQ(Ink(h), static_cast<int>(std::count(h[5].begin(), h[5].end(), '#')));
    Rows v = Draw(8, 24, [&] { DrawDashedVLine(3, c.x1, c.x2, c.dash, c.gap); });
    EXPECT_EQ(Runs(Column(v, 3)), c.runs);
  }
}

TEST_F(DrawingUtilities, ADashedFrameDrawsFourDashedSides) {
  Rows rows = Draw(12, 8, [] { DrawDashedFrame(Rect16FromXY(1, 1, 10, 6), 2, 2); });
  EXPECT_EQ(rows, (Rows{
                      "............",
                      ".##.##.##.#.",
                      ".#........#.",
                      "............",
                      ".#........#.",
                      ".#........#.",
                      ".##.##.##.#.",
                      "............",
                  }));
}

TEST_F(DrawingUtilities, HolesRemoveExactlyTheirPixelsFromABar) {
  struct Case {
    const char* name;
    std::vector<DashHole> holes;
    const char* runs;  // rows of the vertical bar 0-100 (solid)
  } cases[] = {
      {"one hole in the middle", {{40, 60}}, "0-39 61-100"},
      {"a hole given backwards", {{60, 40}}, "0-39 61-100"},
      {"two holes", {{10, 20}, {70, 80}}, "0-9 21-69 81-100"},
      {"a hole over the start", {{-5, 10}}, "11-100"},
      {"a hole of only the end pixel", {{100, 100}}, "0-99"},
      {"a hole of only the start pixel", {{0, 0}}, "1-100"},
      {"a hole over the whole span", {{0, 100}}, ""},
      {"a hole covering what another left", {{50, 100}, {0, 49}}, ""},
      {"a hole outside", {{150, 200}}, "0-100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows v = Draw(6, 104, [&] {
      DrawDashedBarAround(true, 1, 0, 3, 100, static_cast<int32_t>(c.holes.size()), c.holes.data(), 4, 0);
    });
    EXPECT_EQ(Runs(Column(v, 2)), c.runs);
    EXPECT_EQ(Runs(Column(v, 0)), "");
    EXPECT_EQ(Runs(Column(v, 1)), c.runs);  // the box is inclusive on both sides
    EXPECT_EQ(Runs(Column(v, 3)), c.runs);
    EXPECT_EQ(Runs(Column(v, 4)), "");
    Rows h = Draw(104, 6, [&] {
      DrawDashedBarAround(false, 0, 1, 100, 3, static_cast<int32_t>(c.holes.size()), c.holes.data(), 4, 0);
    });
    EXPECT_EQ(Runs(h[2]), c.runs);
  }
}

TEST_F(DrawingUtilities, ADashedBarIsRoundedPiecesScaledByItsThickness) {
  // Thickness 4: pieces of 4 x 3 = 12 rows, 4 x 2 = 8 rows apart, the last cut at the span's end; the hole
  // cuts the span in two, each dashed from its own start.
  const DashHole hole{50, 59};
  Rows v = Draw(8, 84, [&] { DrawDashedBarAround(true, 2, 0, 5, 80, 1, &hole, 3, 2); });
  EXPECT_EQ(Runs(Column(v, 3)), "0-11 20-31 40-49 60-71 80-80");
  EXPECT_EQ(Runs(Column(v, 1)), "");
  // Rounded: the corner pixels of a piece stay empty.
  EXPECT_EQ(v[0][2], '.');
  EXPECT_EQ(v[5][2], '#');
  // dash 0 draws nothing.
  EXPECT_EQ(Ink(Draw(8, 84, [&] { DrawDashedBarAround(true, 2, 0, 5, 80, 0, nullptr, 0, 2); })), 0);
}

TEST_F(DrawingUtilities, AThickSegmentIsItsOutlineFilledAndFarOffPointsKeepTheirDirection) {
  // Half width 2: 4 wide, 2 beyond each end.
  Rows flat = Draw(20, 12, [] { DrawThickSegment(4, 5, 14, 5, 2); });
  const std::vector<int> box = InkBox(flat);
  EXPECT_GE(box[0], 1);
  EXPECT_LE(box[0], 2);
  EXPECT_GE(box[2], 15);
  EXPECT_LE(box[2], 16);
  EXPECT_GE(box[3] - box[1] + 1, 4);
  EXPECT_LE(box[3] - box[1] + 1, 5);
  // Thickness 0: a one-pixel line between the points rounded by ceil(x - 0.5).
  Rows thin = Draw(12, 6, [] { DrawThickSegment(1.5, 2.5, 8.4, 2.5, 0); });
  EXPECT_EQ(Runs(thin[2]), "1-8");
  EXPECT_EQ(Ink(thin), 8);
  // A ray towards a point far outside the 16-bit range: the visible part runs along (2, 1) from (10, 10).
  for (int16_t t : {0, 1}) {
    SCOPED_TRACE(t);
    Rows ray = Draw(64, 48, [t] { DrawThickSegment(10, 10, 2e9 + 10, 1e9 + 10, t); });
    EXPECT_EQ(ray[20][30], '#');
    EXPECT_EQ(ray[30][50], '#');
    EXPECT_EQ(ray[40][30], '.');
    EXPECT_EQ(ray[10][50], '.');
  }
  // Points that are not finite draw nothing.
  EXPECT_EQ(Ink(Draw(16, 16, [] { DrawThickSegment(NAN, 1, 5, 5, 1); })), 0);
  EXPECT_EQ(Ink(Draw(16, 16, [] { DrawThickSegment(1, 1, INFINITY, 5, 1); })), 0);
}

TEST_F(DrawingUtilities, DashedThickLinesCarryTheirPhaseFromSegmentToSegment) {
  struct Step {
    double x1, x2;
    double phaseAfter;
  };
  struct Case {
    const char* name;
    double phase;
    std::vector<Step> steps;
    const char* runs;  // row 2
  } cases[] = {
      {"a segment of 5 with dash 4, gap 2 ends at phase 5; the next begins with one unit of gap", 0,
       {{0, 5, 5}, {5, 15, 3}}, "0-4 6-10 12-15"},
      {"starting inside a gap", 5, {{0, 10, 3}}, "1-5 7-10"},
      {"a phase beyond the period is taken modulo it", 11, {{0, 10, 3}}, "1-5 7-10"},
      {"and one below 0", -1, {{0, 10, 3}}, "1-5 7-10"},
      {"sub-pixel segments advance the phase exactly", 0, {{0, 0.5, 0.5}, {0.5, 1.25, 1.25}, {1.25, 6.25, 0.25}},
       "0-4 6-6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double phase = c.phase;
    Rows rows = Draw(24, 5, [&] {
      for (const Step& s : c.steps) {
        DrawDashedThickLine(s.x1, 2, s.x2, 2, 4, 2, &phase, 0.9);
        EXPECT_NEAR(phase, s.phaseAfter, 1e-9);
      }
    });
    EXPECT_EQ(Runs(rows[2]), c.runs);
  }
  // A diagonal under a pixel on both axes still moves the phase by its length.
  double phase = 0;
  Draw(8, 8, [&] { DrawDashedThickLine(1, 1, 1.6, 1.8, 4, 2, &phase, 0); });
  EXPECT_NEAR(phase, 1.0, 1e-9);
  // dash 0 and gap 0 leave the phase alone; gap 0 draws the whole segment.
  phase = 1.5;
  EXPECT_EQ(Ink(Draw(12, 4, [&] { DrawDashedThickLine(0, 1, 10, 1, 0, 2, &phase, 0); })), 0);
  EXPECT_EQ(Runs(Draw(12, 4, [&] { DrawDashedThickLine(0, 1, 10, 1, 3, 0, &phase, 0); })[1]), "0-10");
  EXPECT_EQ(phase, 1.5);
}

TEST_F(DrawingUtilities, AFarOffDashedRayEndsAndDrawsItsVisiblePart) {
  // A radius tick of huge value: only the part inside the clip box is walked, and the phase still advances
  // over the whole length.
  double phase = 0;
  Rows rows = Draw(40, 4, [&] { DrawDashedThickLine(-1e12, 1, 1e12, 1, 4, 2, &phase, 0); });
  const std::string row = rows[1];
  // Dashes of 5 pixels (4 long, both ends drawn) with one pixel between, all along the row.
  EXPECT_GE(Ink(rows), 32);
  for (size_t x = 0; x + 1 < row.size(); ++x)
    if (row[x] == '.') EXPECT_EQ(row[x + 1], '#') << x;
  for (size_t x = 0; x + 5 < row.size(); ++x) EXPECT_NE(row.substr(x, 6), "######") << x;
  EXPECT_GE(phase, 0.0);
  EXPECT_LT(phase, 6.0);
}

TEST_F(DrawingUtilities, DotsFillTheirInclusiveBoxes) {
  Rows dot = Draw(12, 12, [] { DrawDot(5, 5); });
  // The pie box (x - 2, y - 2)-(x + 3, y + 3) gives a disc of 5 pixels centred on the point.
  EXPECT_EQ(InkBox(dot), (std::vector<int>{3, 3, 7, 7}));
  EXPECT_EQ(dot[5][5], '#');
  EXPECT_EQ(dot[3][3], '.');  // a disc, not a square
  Rows small = Draw(12, 12, [] { DrawDotSmall(5, 5); });
  EXPECT_EQ(InkBox(small), (std::vector<int>{4, 4, 6, 6}));
  // Checked fills: right and bottom exclusive, nothing when inverted.
  EXPECT_EQ(InkBox(Draw(8, 8, [] { DrawFillChecked(1, 2, 4, 3); })), (std::vector<int>{1, 2, 3, 2}));
  EXPECT_EQ(Ink(Draw(8, 8, [] { DrawFillChecked(4, 2, 1, 3); })), 0);
  EXPECT_EQ(Ink(Draw(8, 8, [] { DrawFillRectChecked(Rect16FromXY(1, 5, 4, 2)); })), 0);
  EXPECT_EQ(Ink(Draw(8, 8, [] { DrawFillRectChecked(Rect16FromXY(1, 1, 3, 3)); })), 4);
}

TEST(PtNear2, WithinTwoPixelsOnBothAxes) {
  struct Case {
    Point16 a, b;
    bool near;
  } cases[] = {
      {{10, 10}, {12, 8}, true},
      {{10, 10}, {13, 10}, false},
      {{10, 10}, {10, 7}, false},
      {{-32768, 0}, {32767, 0}, false},
      {{5, 5}, {5, 5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.b.h) + "," + std::to_string(c.b.v));
    EXPECT_EQ(PtNear2(c.a, c.b), c.near);
  }
}

TEST(PointArrays, RoundHalfUpAndSaturate) {
  DblPt in[] = {{1.5, -1.5}, {2.49, -2.51}, {1e9, -1e9}, {NAN, 40000.0}};
  Point16 out[4];
  PtArrayFromDouble(4, in, out);
  EXPECT_EQ(out[0].h, 2);
  EXPECT_EQ(out[0].v, -1);
  EXPECT_EQ(out[1].h, 2);
  EXPECT_EQ(out[1].v, -3);
  EXPECT_EQ(out[2].h, 32767);
  EXPECT_EQ(out[2].v, -32768);
  EXPECT_EQ(out[3].h, 0);
  EXPECT_EQ(out[3].v, 32767);
  DblPt back[4];
  PtArrayToDouble(4, out, back);
  EXPECT_EQ(back[2].x, 32767.0);
  DblBounds b;
  DblPtBounds(3, in, &b);
  EXPECT_EQ(b.minX, 1.5);
  EXPECT_EQ(b.maxX, 1e9);
  EXPECT_EQ(b.minY, -1e9);
  EXPECT_EQ(b.maxY, -1.5);
  auto* owned = static_cast<DblPt*>(MemAlloc(2 * sizeof(DblPt)));
  owned[0] = {0.5, 0.49};
  owned[1] = {-0.5, -0.51};
  Point16* made = PtArrayFromDoubleFree(2, owned);
  EXPECT_EQ(made[0].h, 1);
  EXPECT_EQ(made[0].v, 0);
  EXPECT_EQ(made[1].h, 0);
  EXPECT_EQ(made[1].v, -1);
  MemFree(made);
}

TEST(ThickOutline, LinesGetSquareEndsAndTurnsMitresOrBevels) {
  auto outline = [](std::vector<DblPt> points, double h) {
    int32_t n = 0;
    DblPt* out = GeomThickPolylineOutlineD(static_cast<int32_t>(points.size()), points.data(), h, &n);
    std::vector<DblPt> v(out, out + n);
    MemFree(out);
    return v;
  };
  auto text = [](const std::vector<DblPt>& v) {
    std::string s;
    for (const DblPt& p : v) s += "(" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ")";
    return s;
  };
  // A line: a rectangle reaching h beyond both ends.
  EXPECT_EQ(text(outline({{0, 0}, {10, 0}}, 2)), "(-2,2)(-2,-2)(12,-2)(12,2)");
  // Repeated points are skipped; all alike give the square.
  EXPECT_EQ(text(outline({{0, 0}, {0, 0}, {10, 0}, {10, 0}}, 2)), "(-2,2)(-2,-2)(12,-2)(12,2)");
  EXPECT_EQ(text(outline({{3, 4}, {3, 4}}, 1)), "(2,3)(2,5)(4,5)(4,3)");
  // A closed square: one mitre point h off each corner, on the same side of every edge.
  const std::vector<DblPt> square = outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
  ASSERT_EQ(square.size(), 4u);
  for (const DblPt& p : square) {
    EXPECT_EQ(std::fabs(p.x - 5.0), 6.0);
    EXPECT_EQ(std::fabs(p.y - 5.0), 6.0);
  }
  // The 16-bit form rounds the outline back.
  const Point16 line16[2] = {{0, 0}, {0, 10}};
  int32_t n16 = 0;
  Point16* out16 = GeomThickPolylineOutline(2, line16, 1.5, &n16);
  ASSERT_EQ(n16, 4);
  EXPECT_EQ(out16[0].h, -1);  // -1.5 rounds up
  EXPECT_EQ(out16[0].v, -1);
  EXPECT_EQ(out16[2].v, 12);  // 11.5 rounds up
  MemFree(out16);
  // A straight vertex: one point at distance h.
  EXPECT_EQ(outline({{0, 0}, {5, 0}, {10, 0}}, 2).size(), 5u);
  // Meeting points are rounded halves up; parallel lines give the first point.
  const DblPt m = GeomLineIntersection({0, 0.5}, {1, 0}, {2.5, 0}, {0, 1});
  EXPECT_EQ(m.x, 3.0);
  EXPECT_EQ(m.y, 1.0);
  const DblPt p = GeomLineIntersection({1.4, 2}, {1, 0}, {0, 5}, {1, 0});
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.y, 2.0);
}

TEST(ClipSegment, KeepsThePartInsideTheBox) {
  DblPt a{-100, 0}, b{100, 0};
  double t0 = -1, t1 = -1;
  ASSERT_TRUE(GeomClipSegment(&a, &b, 50, &t0, &t1));
  EXPECT_EQ(a.x, -50);
  EXPECT_EQ(b.x, 50);
  EXPECT_EQ(t0, 0.25);
  EXPECT_EQ(t1, 0.75);
  DblPt c{60, 0}, d{100, 10};
  EXPECT_FALSE(GeomClipSegment(&c, &d, 50, nullptr, nullptr));
  DblPt e{0, 0}, f{1e300, 1e300};
  ASSERT_TRUE(GeomClipSegment(&e, &f, 50, nullptr, nullptr));
  EXPECT_NEAR(f.x, 50, 1e-9);
  EXPECT_NEAR(f.y, 50, 1e-9);
  DblPt g{1e308, 0}, k{-1e308, 0};  // the difference overflows
  EXPECT_FALSE(GeomClipSegment(&g, &k, 50, nullptr, nullptr));
}

}  // namespace
