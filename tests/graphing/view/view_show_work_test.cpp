#include <gtest/gtest.h>

#include "graphing/view/view_fixture.h"
#include "graphing/work_area.h"
#include "host/raster/gdi_objects.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/port_blit.h"
#include "platform/menus/edit_menu.h"
#include "platform/pictures/clipboard.h"
#include "platform/pictures/picture.h"

namespace {

constexpr Color16 kFirst{0xFFFF, 0x8000, 0};  // the two work-area colours, apart from ink and paper
constexpr Color16 kSecond{0, 0x8000, 0xFFFF};

class ViewShowWorkTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ViewPreferences prefs = ViewPreferencesDefaults();
    prefs.workAreaColours[0] = kFirst;
    prefs.workAreaColours[1] = kSecond;
    ViewSetPreferences(&prefs);
    ClipResetForTest();
  }
  void TearDown() override {
    if (ClipOpenForPut()) ClipClose();  // the copied picture is not left on the clipboard
    ClipResetForTest();
    ViewTest::TearDown();
  }

  struct Counts {
    int32_t first = 0, second = 0, ink = 0, paper = 0, other = 0;
    int32_t wrongInk = 0;  // ink or paper where the layer says otherwise
  };

  // The view's picture on the screen, pixel by pixel against the layer and the work bitmap.
  Counts Screen(ViewWindow* view, GraphTask* task) {
    WinInvalidateAll(view->window);
    Settle();
    HostDisplayFlush();
    return Classify(view, task, [&](int32_t col, int32_t row) { return ScreenPixel(view, col, row); });
  }

  template <typename Read>
  Counts Classify(ViewWindow* view, GraphTask* task, Read read) {
    const ViewGeometry& g = view->geometry;
    const std::vector<uint8_t> layer = LayerPixels(task);
    const HostColor ink = Rgb(task->layer->style.color), paper = Rgb(ViewCurrentColor(view));
    Counts c;
    for (int32_t row = 0; row < g.pictureHeight; ++row)
      for (int32_t col = 0; col < g.pictureWidth; ++col) {
        const HostColor p = read(col, row);
        const bool set = layer[static_cast<size_t>(row) * g.pictureWidth + col] != 0;
        if (p == Rgb(kFirst)) ++c.first;
        else if (p == Rgb(kSecond)) ++c.second;
        else if (p == ink) ++c.ink, c.wrongInk += !set;
        else if (p == paper) ++c.paper, c.wrongInk += set;
        else ++c.other;
      }
    return c;
  }

  // Marked (black) pixels of the task's work bitmap.
  static int32_t Marked(GraphTask* task) {
    if (!task->workBitmap) return 0;
    int32_t n = 0;
    for (int16_t y = 0; y < task->workBitmap->height; ++y)
      for (int16_t x = 0; x < task->workBitmap->width; ++x) n += BmpTestPixel(task->workBitmap, x, y);
    return n;
  }
};

struct WorkCase {
  const char* keys;
  const char* what;
};

// "Show work" mid-refinement: the pending pixels in the phase's colour, the other colour after 1000 ms, nothing
// of them in Edit > Copy's picture; at Finished nothing is left marked or shown.
TEST_F(ViewShowWorkTest, PendingPixelsBlinkOnTheScreenStayOutOfCopyAndAreGoneAtFinished) {
  const WorkCase cases[] = {
      {"x^2+y^2=4", "implicit"},
      {"y=sin(3x)", "explicit"},
  };
  for (const WorkCase& c : cases) {
    SCOPED_TRACE(c.what);
    ViewWindow* view = TestGraphNewView(&graph_, -3, 3, -2, 2, 300, 200);
    ASSERT_NE(view, nullptr);
    Relation* relation = TestGraphAddRelation(&graph_, c.keys);
    TestGraphReturn(&graph_, relation, view);
    WindowMoveTo(view->window, 10, 300);
    GraphTask* task = ViewTaskForRelation(view, relation);
    ASSERT_NE(task, nullptr);
    // Refinement under way, well before single pixels.
    ViewStartGraphing(view);
    for (int i = 0; i < 2000 && task->level > 2; ++i) EventPumpOnceAny();
    ViewHaltGraphing(view);
    ASSERT_GE(task->level, 1);
    ASSERT_TRUE(WorkAreaShow(task));
    const int32_t marked = Marked(task);
    ASSERT_GT(marked, 0);

    // The first blink redraws in the second phase's colour; 1000 ms later the first colour.
    HostClockAdvance(WorkAreaBlinkMs);
    TimerRunDue();
    const uint16_t phase = task->workPhase;
    Counts shown = Screen(view, task);
    EXPECT_EQ(phase & 1 ? shown.second : shown.first, marked);
    EXPECT_EQ(phase & 1 ? shown.first : shown.second, 0);
    HostClockAdvance(WorkAreaBlinkMs);
    TimerRunDue();
    EXPECT_NE(task->workPhase, phase);
    Counts swapped = Screen(view, task);
    EXPECT_EQ(phase & 1 ? swapped.first : swapped.second, marked);
    EXPECT_EQ(phase & 1 ? swapped.second : swapped.first, 0);
    EXPECT_EQ(swapped.other, 0);

    // Copy: the layer alone, pixel for pixel, as the picture is drawn without the work areas.
    EditMenuInstall(EditCut | EditCopy | EditPaste);
    ViewShowWindow(view);
    WindowMoveTo(view->window, 10, 300);
    Settle();
    EditMenuRunForTest(EditCopy);
    ASSERT_TRUE(ClipHasPicture());
    Picture* picture = ClipGetPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, view->geometry.pictureWidth + 1);
    EXPECT_EQ(picture->height, view->geometry.pictureHeight + 1);
    BitmapPort* copied = PictRenderToBitmap(picture, true);
    ASSERT_NE(copied, nullptr);
    Counts inCopy = Classify(view, task, [&](int32_t col, int32_t row) {
      return HostSurfaceGetPixel(HostBitmapSurface(copied->bitmap), col, row);
    });
    BmpFree(copied);
    EXPECT_EQ(inCopy.first + inCopy.second + inCopy.other, 0);
    EXPECT_EQ(inCopy.wrongInk, 0);

    // Finished: nothing marked, nothing in either colour on the screen.
    ViewStartGraphing(view);
    ASSERT_TRUE(RunUntilDone(view));
    EXPECT_EQ(task->level, PassLevelFinished);
    EXPECT_EQ(Marked(task), 0);
    HostClockAdvance(WorkAreaBlinkMs);
    TimerRunDue();
    Counts finished = Screen(view, task);
    EXPECT_EQ(finished.first + finished.second + finished.other, 0);
    EXPECT_EQ(finished.wrongInk, 0);
    graph_.views.pop_back();
    ViewDestroy(view);
  }
}

// The exported picture holds the decorations and the background around the picture: Copy of a view with axes
// is the screen's drawn area, pixel for pixel.
TEST_F(ViewShowWorkTest, CopyOfAViewWithAxesIsTheScreensDrawnArea) {
  ViewWindow* view = TestGraphNewView(&graph_, -3, 3, -2, 2, 250, 170);
  Relation* relation = TestGraphAddRelation(&graph_, "y=x^2-1");
  TestGraphReturn(&graph_, relation, view);
  ViewSetCurrentColor(view, Color16{0xFFFF, 0xFFFF, 0xC000});
  ASSERT_TRUE(ViewShowDecorations(view, true));
  WindowMoveTo(view->window, 10, 250);
  ViewStartGraphing(view);
  ASSERT_TRUE(RunUntilDone(view));
  EditMenuInstall(EditCut | EditCopy | EditPaste);
  ViewShowWindow(view);
  WindowMoveTo(view->window, 10, 250);
  WinInvalidateAll(view->window);
  Settle();
  HostDisplayFlush();
  EditMenuRunForTest(EditCopy);
  BitmapPort* copied = PictRenderToBitmap(ClipGetPicture(), true);
  ASSERT_NE(copied, nullptr);
  Rect16 area;
  ASSERT_TRUE(ViewElementRect(view, -1, &area));
  int16_t w = 0, h = 0;
  ViewPictureSize(view, &w, &h);
  EXPECT_GT(w, view->geometry.pictureWidth);  // the labels widen the area
  int32_t wrong = 0;
  for (int16_t y = 0; y < h; ++y)
    for (int16_t x = 0; x < w; ++x) {
      HostPoint p = ScreenOf(view->window, static_cast<int16_t>(area.left + x), static_cast<int16_t>(area.top + y));
      wrong += HostSurfaceGetPixel(HostScreen()->surface, p.x, p.y) !=
               HostSurfaceGetPixel(HostBitmapSurface(copied->bitmap), x, y);
    }
  BmpFree(copied);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
