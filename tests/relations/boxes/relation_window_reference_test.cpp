/*
 * Draws a complete relation window with two lines of input and compares its pixels with a stored
 * picture. The fixture connects the window to a fake graph, and the test then fixes everything
 * that could vary: the box settings, the position on the screen and the blinking carets. Grab
 * copies the content area off the host screen, and the copy is checked against the reference file
 * pixel by pixel. An environment variable makes the same test write that file first.
 */
#include <cstdlib>
#include <filesystem>

#include "box_fixture.h"
#include "fake_graph.h"
#include "host/raster/device.h"
#include "host/raster/surface_file.h"
#include "host/window/compositor.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_show.h"

namespace {

// The real faces, measured precisely as the factory preferences do.
class RelationWindowReference : public BoxTest {
 protected:
  RelationWindowReference() : BoxTest(true) {}
  void SetUp() override {
    BoxTest::SetUp();
    TypesetSetPreciseLayout(true);
    // Both the fake and its table have to be in place before the test creates a window, since the
    // window calls the graph through them.
    FakeGraph::sCurrent = &graph_;
    RelationGraphOps ops = FakeGraph::Ops();
    RelationWindowSetGraphOps(&ops);
  }
  void TearDown() override {
    // Freed while the table is still installed, because closing a window calls back into the
    // graph, for instance to remove its listener.
    if (graph_.window) RelationWindowFree(graph_.window);
    RelationWindowSetGraphOps(nullptr);
    FakeGraph::sCurrent = nullptr;
    BoxTest::TearDown();
  }
  FakeGraph graph_;
};

// The window's content as the screen shows it, native controls included.
HostSurface* Grab(WindowRecord* w) {
  // Pending drawing has to reach the screen surface before it is read, or the copy would show an
  // older state.
  HostDisplayFlush();
  const HostSurface* screen = HostScreen()->surface;
  const int16_t width = w->geometry.contentWidth, height = w->geometry.contentHeight;
  // The caller owns the returned surface and frees it with HostSurfaceFree.
  HostSurface* s = HostSurfaceNew(width, height, HostFormatRgb32);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      HostSurfaceSetPixel(s, x, y, HostSurfaceGetPixel(screen, w->geometry.contentX + x, w->geometry.contentY + y));
  return s;
}

std::string DataPath(const char* file) { return std::string(CURVIX_TEST_DATA_DIR) + "/relations/data/" + file; }

TEST_F(RelationWindowReference, ACurrentBoxShowsItsKeyLinePaletteSliderAndPrompt) {
  // Starts from the defaults and turns on the three optional parts the picture must show, so the
  // result doesn't depend on settings left by another test.
  EqBoxSettings s = EqBoxSettingsDefaults();
  s.sizeSlider = 1;
  s.easyButtons = 1;
  s.teleprompter = 1;
  EqBoxSetSettings(s);
  RelationWindow* win = nullptr;
  RelationWindowCreate(&win, graph_.AsGraph(), graph_.AsRelation());
  // Stored at once, so that TearDown frees the window even if an assertion ends the test early.
  graph_.window = win;
  RelationWindowSetTitle(win, "Graph 1", "Circle");
  // The tab ends the first line and starts a second one, so the picture holds one box that is not
  // current and one that is.
  RelationWindowFeedKeys(win, "x^2+y^2=1\ty=(_x\r2\r");
  RelationWindowMoveShow(win, 20, 240);  // clear of the loading notice
  Settle();
  EqListSetActive(win->pane, false);  // the carets drawn as frames, whatever the clock
  WinInvalidateAll(win->window);
  Settle();
  HostSurface* drawn = Grab(win->window);
  const std::string path = DataPath("relation_window.ppm");
  // With the variable set, the fresh drawing becomes the reference and is then read back and
  // compared with itself, so that run checks little beyond writing and reading.
  if (std::getenv("CURVIX_WRITE_REFERENCE")) {
    ASSERT_TRUE(HostSurfaceWriteFile(drawn, path.c_str()));
  }
  HostSurface* reference = HostSurfaceReadFile(path.c_str());
  ASSERT_NE(reference, nullptr) << path;
  int differences = 0;
  // Compared first because the loops use the drawn size for both surfaces; a smaller reference
  // would be read outside its bounds.
  const bool sameSize = reference->width == drawn->width && reference->height == drawn->height;
  if (sameSize)
    for (int y = 0; y < drawn->height; ++y)
      for (int x = 0; x < drawn->width; ++x)
        differences += (HostSurfaceGetPixel(drawn, x, y) & 0xFFFFFF) != (HostSurfaceGetPixel(reference, x, y) & 0xFFFFFF);
  // A size mismatch leaves the count at 0, so it has to fail on its own. The drawing goes to the
  // temporary directory for comparison by eye.
  if (differences || !sameSize) {
    const std::string actual = (std::filesystem::temp_directory_path() / "curvix-relation_window.ppm").string();
    HostSurfaceWriteFile(drawn, actual.c_str());
    ADD_FAILURE() << differences << " pixels differ (" << drawn->width << "x" << drawn->height << "); see " << actual;
  }
  HostSurfaceFree(reference);
  HostSurfaceFree(drawn);
}

}  // namespace
