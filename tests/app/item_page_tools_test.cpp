/*
 * Tests the page tools (margins, page size and resolution) against a fake page instead of a real
 * document. The tools reach the page through a table of functions, which the fixture installs
 * together with the fake as the canvas's owner. The fake keeps the values it is given and logs
 * many of the calls as text, so tests can check both the final state and the order of calls. Plain
 * functions for geometry and label texts are checked with tables of cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/page_tools.h"
#include "platform/memory/temp_pool.h"
#include "platform/text/str.h"
#include "tests/app/item_canvas_fixture.h"

namespace {

// A page as the page tools see it: a letter-size page with half-inch margins and a printer that may refuse
// resolutions.
struct FakePage {
  // Rectangles are given as top, left, bottom, right, so this page is taller than it is wide.
  // Margins are in units of 1/72 inch, which makes 36 half an inch.
  Rect16 page{0, 0, 791, 611};
  Rect16 printable{0, 0, 767, 575};
  int16_t margins[4] = {36, 36, 36, 36};  // PageSide order
  bool printerShown = false;
  bool flag = false;
  Point16 origin{0, 0};
  int16_t resX = 300, resY = 300, ownX = 300, ownY = 300;
  bool refuse = false;
  std::vector<std::string> calls;
};

FakePage* gPage = nullptr;

FakePage* P(void* page) { return static_cast<FakePage*>(page); }

// The entries are matched to the members of PageToolOps by position, so their order must follow
// that struct. None of the lambdas captures anything, which lets them serve as plain function
// pointers; the page arrives as the void* argument.
const PageToolOps kOps = {
    [](void* p) { return P(p)->page; },
    [](void* p) { return P(p)->printable; },
    [](void* p, PageSide s) { return P(p)->margins[s]; },
    [](void* p, PageSide s, int16_t v) {
      P(p)->margins[s] = v;
      P(p)->calls.push_back("margin " + std::to_string(s) + " " + std::to_string(v));
    },
    [](void* p, Point16 out[8]) {
      // Two handles on each margin line, at the page's own scale (window = page units here).
      FakePage* f = P(p);
      int16_t top = f->margins[PageSideTop], bottom = static_cast<int16_t>(f->page.bottom - f->margins[PageSideBottom]);
      int16_t left = f->margins[PageSideLeft], right = static_cast<int16_t>(f->page.right - f->margins[PageSideRight]);
      // The place in this array fixes the part number: entry k is part -(k + 1). The second top
      // handle, entry 1, is therefore part -2, and the lower left one, entry 5, is part -6.
      Point16 points[8] = {{100, top}, {500, top}, {100, bottom}, {500, bottom},
                           {left, 100}, {left, 700}, {right, 100}, {right, 700}};
      for (int k = 0; k < 8; ++k) out[k] = points[k];
    },
    [](void* p, bool on) { P(p)->calls.push_back(on ? "margin display on" : "margin display off"); },
    [](void*) { return true; },
    [](void* p, bool on) { P(p)->calls.push_back(on ? "margins on" : "margins off"); },
    [](void* p) { return P(p)->printerShown; },
    [](void* p, bool on) {
      P(p)->printerShown = on;
      P(p)->calls.push_back(on ? "show printer page" : "hide printer page");
    },
    [](void* p) { return P(p)->flag; },
    [](void* p, bool on) { P(p)->flag = on; },
    [](void*) {},
    [](void*) {},
    [](void* p, Point16 d) { PtAdd(P(p)->origin, d, &P(p)->origin); },
    [](void*) {},
    [](void*) {},
    [](void* p) { P(p)->calls.push_back("page setup"); },
    [](void* p) { P(p)->calls.push_back("print"); },
    [](void* p, int16_t* x, int16_t* y) { *x = P(p)->resX, *y = P(p)->resY; },
    [](void* p, int16_t* x, int16_t* y) { *x = P(p)->ownX, *y = P(p)->ownY; },
    [](void* p, int16_t x, int16_t y) {
      // Logged before the decision, so a refused resolution appears in the calls as well. While
      // refusing, the fake still accepts its own resolution.
      P(p)->calls.push_back("resolution " + std::to_string(x) + "x" + std::to_string(y));
      if (P(p)->refuse && !(x == P(p)->ownX && y == P(p)->ownY)) return false;
      P(p)->resX = x, P(p)->resY = y;
      return true;
    },
    [](void* p) { P(p)->calls.push_back("refresh"); },
};

class PageToolsTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    ItemKindRegister(ToolLine, &LineItemKind);
    // The table is installed for the whole program rather than for one canvas, so TearDown takes
    // it out again.
    PageToolSetOps(&kOps);
    gPage = &page_;
    canvas_.owner = &page_;
    TempPoolPushMark();  // the label texts use temporary strings, freed here as an event step would
  }
  void TearDown() override {
    TempPoolPopMark();
    PageToolSetOps(nullptr);
    CanvasTest::TearDown();
  }
  // Takes over a string made by the label functions: copies it, frees it and returns the copy. A
  // null becomes a visible text, so the comparison fails with a readable message.
  std::string Text(char* s) {
    std::string t = s ? s : "(null)";
    StrFree(s);
    return t;
  }
  FakePage page_;
};

TEST(PageToolGeometry, MarginsFollowThePointerFromTheirOwnEdge) {
  const Rect16 page{0, 0, 791, 611};
  struct Case {
    int16_t part;
    PageSide side;
    int16_t margin;
  };
  // The pointer is at h 100, v 50. Top and left margins are the distance from 0, giving 50 and
  // 100; bottom and right are measured back from the far edge, giving 791 - 50 = 741 and 611 - 100
  // = 511.
  const Point16 pointer{100, 50};
  const Case cases[] = {
      {-1, PageSideTop, 50},     {-2, PageSideTop, 50},     {-3, PageSideBottom, 741}, {-4, PageSideBottom, 741},
      {-5, PageSideLeft, 100},   {-6, PageSideLeft, 100},   {-7, PageSideRight, 511},  {-8, PageSideRight, 511},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    EXPECT_EQ(MarginSideOfPart(c.part), c.side);
    EXPECT_EQ(MarginFromPointer(page, c.side, pointer), c.margin);
  }
  // The fields' order: left, right, top, bottom.
  EXPECT_EQ(MarginFieldSides[0], PageSideLeft);
  EXPECT_EQ(MarginFieldSides[1], PageSideRight);
  EXPECT_EQ(MarginFieldSides[2], PageSideTop);
  EXPECT_EQ(MarginFieldSides[3], PageSideBottom);
}

TEST_F(PageToolsTest, TypedMarginsAreInchesAndShowThreeDecimals) {
  struct Case {
    const char* text;
    bool read;
    int16_t units;
  };
  // Inches are multiplied by 72 and the fraction is cut off, not rounded: 1.999 gives 143.928 and
  // is stored as 143.
  const Case cases[] = {{"1", true, 72}, {"0.5", true, 36}, {"1.999", true, 143}, {"in", false, 0}, {"", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int16_t units = 0;
    EXPECT_EQ(MarginFromText(c.text, &units), c.read);
    if (c.read) {
      EXPECT_EQ(units, c.units);
    }
  }
  EXPECT_EQ(Text(MarginFieldText(72)), "1.000 in");
  EXPECT_EQ(Text(MarginFieldText(18)), "0.250 in");
  CanvasSelectTool(&canvas_, ToolMargins);
  MarginsToolSetFieldText(&canvas_, 0, "1");  // "Left Margin:"
  EXPECT_EQ(page_.margins[PageSideLeft], 72);
  MarginsToolSetFieldText(&canvas_, 3, "junk");  // nothing read: nothing set
  EXPECT_EQ(page_.margins[PageSideBottom], 36);
}

TEST_F(PageToolsTest, LabelsOfPageSizeAndResolution) {
  // The far edges are 611 and 791, yet the label shows full sizes: (611 + 1) / 72 = 8.5 and (791 +
  // 1) / 72 = 11. Without the added unit the width would read 8.49.
  EXPECT_EQ(Text(PageSizeLabelText(Rect16{0, 0, 791, 611})), "Page: 8.50 in x 11.00 in");
  struct Case {
    int16_t x, y, ownX, ownY;
    const char* text;
  };
  // Equal x and y are shown as one number, and the page's own resolution is added in brackets when
  // it differs from the current one.
  const Case cases[] = {
      {300, 300, 300, 300, "300 dpi"},
      {300, 600, 300, 600, "300x600 dpi"},
      {144, 144, 300, 600, "144 dpi (300x600 dpi)"},
      {72, 144, 72, 72, "72x144 dpi (72 dpi)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(ResolutionLabelText(c.x, c.y, c.ownX, c.ownY)), c.text);
}

TEST_F(PageToolsTest, ResolutionStepsAreIgnoredAtZeroAndRestoredWhenRefused) {
  CanvasSelectTool(&canvas_, ToolResolution);
  page_.resX = page_.resY = 72;
  page_.calls.clear();
  // A step changes the resolution by 72, so from 72 this one would arrive at 0.
  ResolutionToolStep(&canvas_, -1);  // 0 dpi: ignored
  EXPECT_TRUE(page_.calls.empty());
  ResolutionToolStep(&canvas_, 1);
  EXPECT_EQ(page_.calls, (std::vector<std::string>{"resolution 144x144", "refresh"}));
  page_.calls.clear();
  page_.refuse = true;
  // The step to 216 is refused and the tool sets 144 again. That is the value from before the step
  // and also the one pair the refusing fake accepts.
  page_.ownX = page_.ownY = 144;
  ResolutionToolStep(&canvas_, 1);
  EXPECT_EQ(page_.calls, (std::vector<std::string>{"resolution 216x216", "resolution 144x144", "refresh"}));
  EXPECT_EQ(page_.resX, 144);
}

TEST_F(PageToolsTest, PageSizeDragMovesThePrinterPageAndThePinnedItemsOnly) {
  CanvasItem* loose = CanvasNewItem(&canvas_, &LineItemKind, Point16{10, 10});
  CanvasItem* pinned = CanvasNewItem(&canvas_, &LineItemKind, Point16{50, 50});
  CanvasPinItem(&canvas_, pinned);
  UseTool(ToolPageSize);
  Press(200, 200);
  EXPECT_TRUE(page_.printerShown);  // shown for the drag
  // The tool must pass on the change since the last move, because the fake adds up what it
  // receives: (30, -10) and then (10, 25) make (40, 15). Passing the whole distance each time
  // would count the first move twice.
  MoveTo(230, 190);
  MoveTo(240, 215);
  Release(240, 215);
  EXPECT_FALSE(page_.printerShown);  // hidden again: it was hidden before
  EXPECT_EQ(page_.origin.h, 40);
  EXPECT_EQ(page_.origin.v, 15);
  auto* p = static_cast<LineItemData*>(pinned->data);
  EXPECT_EQ(p->start.h, 90);
  EXPECT_EQ(p->start.v, 65);
  auto* l = static_cast<LineItemData*>(loose->data);
  EXPECT_EQ(l->start.h, 10);
  EXPECT_EQ(l->start.v, 10);
  EXPECT_EQ(canvas_.move, nullptr);
  EXPECT_EQ(list_->count, 2);  // the tool makes no items
}

TEST_F(PageToolsTest, MarginsToolDragsTheHandleItGrabbed) {
  UseTool(ToolMargins);
  EXPECT_EQ(page_.calls.front(), "margin display on");
  // The handle itself is at (500, 36); the pointer need not hit it exactly.
  MoveTo(500, 37);  // the top margin's second handle
  EXPECT_EQ(canvas_.dragPart, -2);
  CanvasMouseButton(&canvas_, true);
  MoveTo(480, 90);
  MoveTo(480, 120);
  EXPECT_EQ(page_.margins[PageSideTop], 120);
  EXPECT_EQ(canvas_.dragPart, -2);  // the part stays the grabbed one
  Release(300, 300);                // no handle there
  EXPECT_EQ(canvas_.dragPart, 0);
  MoveTo(101, 700);  // the left margin's lower handle (left margin 36)
  EXPECT_EQ(canvas_.dragPart, 0);
  // Two units below the handle at (36, 700) still counts as a hit, while the earlier position was
  // 65 units to its right.
  MoveTo(36, 702);
  EXPECT_EQ(canvas_.dragPart, -6);
  CanvasSelectTool(&canvas_, ToolSelect);
  EXPECT_EQ(page_.calls.back(), "margin display off");
}

}  // namespace
