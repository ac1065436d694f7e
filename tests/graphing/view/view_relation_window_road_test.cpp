#include <gtest/gtest.h>

#include <string>

#include "graphing/view/view_fixture.h"
#include "host/window/key_layout.h"
#include "host/window/keyboard.h"
#include "relations/boxes/eq_list_pane.h"
#include "relations/boxes/relation_window.h"
#include "tools/graph_harness/graph_harness.h"

namespace {

// A character's key on the US layout: the virtual key and whether Shift gives it.
bool KeyOf(uint8_t ch, uint8_t* vk, bool* shift) {
  const HostKeyLayout* layout = HostKeyLayoutUs();
  for (int level = 0; level < 2; ++level)
    for (int k = 0; k < 256; ++k)
      if (layout->keys[k].chars[level] == ch && !(layout->keys[k].deadMask & (1 << level))) {
        *vk = static_cast<uint8_t>(k);
        *shift = level == 1;
        return true;
      }
  return false;
}

class ViewRoadTest : public ViewTest {
 protected:
  // Each character pressed and released on its own, Shift held where the character needs it; '\r' is Return.
  void TypeKeys(const std::string& text) {
    for (char c : text) {
      uint8_t vk = 0;
      bool shift = false;
      if (c == '\r') {
        vk = HostVkReturn;
      } else {
        ASSERT_TRUE(KeyOf(static_cast<uint8_t>(c), &vk, &shift)) << c;
      }
      if (shift) HostHeadlessKey(HostVkShift, true);
      HostHeadlessKey(vk, true);
      HostHeadlessKey(vk, false);
      if (shift) HostHeadlessKey(HostVkShift, false);
      Settle();
    }
  }
};

struct RoadCase {
  const char* typed;    // the keys as typed into the relation window
  const char* harness;  // the same relation as the harness's key text
  const char* what;
};

// The road from keys to pixels: keys typed one by one into a relation window (the pointer over its equations)
// and Return give the view, once the event loop ran to Finished, the layer the harness makes of the view's
// picture ranges and size, and the screen shows the relation's colour exactly where the layer is set.
TEST_F(ViewRoadTest, KeysTypedIntoARelationWindowAndReturnGraphTheHarnessLayer) {
  const RoadCase cases[] = {
      {"x^2+y^2=4\r", "x^2+y^2=4", "implicit curve"},
      {"y=sin(x)\r", "y=sin(x)", "explicit function"},
      {"y<x^2-1\r", "y<x^2-1", "inequality"},
      // The constraint joins the relation with "and", which the harness's one line writes as a chain.
      {"y<x+1\ty>x-1\r", "x-1<y<x+1", "relation with a constraint"},
  };
  for (const RoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    ViewWindow* view = TestGraphNewView(&graph_, -3, 3, -2, 2, 390, 260);
    ASSERT_NE(view, nullptr);
    ViewShowWindow(view);
    WindowMoveTo(view->window, 10, 300);
    ViewStartGraphing(view);
    Relation* relation = TestGraphOpenRelationWindow(&graph_, 420, 20);
    RelationWindow* win = relation->window;
    Settle();
    const WinGeometry& rg = win->window->geometry;
    HostHeadlessMouseMove(rg.contentX + 30, rg.contentY + rg.contentHeight - 12);
    Settle();
    // Tab goes to the next line in the equation list: type it as its key.
    for (char ch : std::string(c.typed)) {
      if (ch == '\t') {
        HostHeadlessKey(HostVkTab, true);
        HostHeadlessKey(HostVkTab, false);
        Settle();
      } else {
        TypeKeys(std::string(1, ch));
      }
    }
    ASSERT_NE(relation->tree, nullptr) << "Return gave no relation";
    GraphTask* task = ViewTaskForRelation(view, relation);
    ASSERT_NE(task, nullptr);
    WindowMoveTo(view->window, 10, 300);
    ASSERT_TRUE(RunUntilDone(view));
    EXPECT_EQ(task->level, PassLevelFinished);

    const ViewGeometry& g = view->geometry;
    HarnessOptions o;
    o.keys = c.harness;
    o.xMin = g.pictureXLow, o.xMax = g.pictureXHigh, o.yMin = g.pictureYLow, o.yMax = g.pictureYHigh;
    o.width = g.pictureWidth, o.height = g.pictureHeight;
    HarnessPicture padded{};
    ASSERT_TRUE(HarnessPadPicture(o, &padded));
    ASSERT_EQ(padded.levels, g.refineLevels);
    HarnessResult expected = HarnessRun(o);
    ASSERT_EQ(expected.exitCode, HarnessExitMade);
    const std::vector<uint8_t> layer = LayerPixels(task);
    EXPECT_EQ(layer, expected.pixels);
    int32_t kept = 0;
    for (uint8_t p : layer) kept += p;
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, g.pictureWidth * g.pictureHeight);

    WindowShowFront(view->window);
    WindowMoveTo(view->window, 10, 300);
    WinInvalidateAll(view->window);
    Settle();
    HostDisplayFlush();
    const HostColor ink = Rgb(relation->style.color), paper = Rgb(ViewCurrentColor(view));
    ASSERT_NE(ink, paper);
    int32_t wrong = 0;
    for (int32_t row = 0; row < g.pictureHeight; ++row)
      for (int32_t col = 0; col < g.pictureWidth; ++col)
        wrong += ScreenPixel(view, col, row) != (layer[static_cast<size_t>(row) * g.pictureWidth + col] ? ink : paper);
    EXPECT_EQ(wrong, 0);
    TestGraphFree(&graph_);
  }
}

}  // namespace
