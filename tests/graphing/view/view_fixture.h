// Views on the headless display with the fake clock: the view layer started, the test graph's operations
// installed, and helpers that run the event loop until graphing ends and read the layer and the screen.
#pragma once
#include <vector>

#include "graphing/graph_task.h"
#include "graphing/pass_kind.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/picture_point.h"
#include "graphing/view/view_decorations.h"
#include "graphing/view/view_startup.h"
#include "graphing/view/view_window.h"
#include "graphing/view/test_graph.h"
#include "platform/windows/window_place.h"
#include "host/raster/device.h"
#include "host/raster/surface.h"
#include "host/window/compositor.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/windows/platform_window_fixture.h"

class ViewTest : public PlatformWindowsTest {
 protected:
  void SetUp() override {
    // A platform left up by a test of the same process without a display is taken down first.
    PlatformShutdown();
    PlatformStartupResetForTest();
    PlatformWindowsTest::SetUp();
    ViewLayerStartup();
    ViewSetPreferences(nullptr);
    TestGraphInstall();
  }

  void TearDown() override {
    TestGraphFree(&graph_);
    ViewSetGraphOps(nullptr);
    ViewSetPreferences(nullptr);  // the work-area colours and tick settings a test set go with it
    PlatformWindowsTest::TearDown();
  }

  static bool AllDone(ViewWindow* view) {
    for (uint32_t i = 0; i < view->relationCount; ++i)
      if (view->relations[i]->task->level > PassLevelAborted) return false;
    return true;
  }

  // Event steps until every task of the view is finished (or aborted); false when that never came.
  static bool RunUntilDone(ViewWindow* view, int maxSteps = 20000) {
    for (int i = 0; i < maxSteps; ++i) {
      if (AllDone(view)) return true;
      EventPumpOnceAny();
    }
    return AllDone(view);
  }

  // One byte per pixel, rows top first: 1 where the layer is set.
  static std::vector<uint8_t> LayerPixels(const GraphTask* task) {
    BitmapPort* bitmap = task->layer->bitmap;
    const int32_t w = task->layer->canvas->width, h = task->layer->canvas->height;
    PixelBuffer* rows = PixBuf1New(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    PixBuf1ReadAll(rows, bitmap);
    const size_t rowBytes = static_cast<size_t>(rows->stride) * 4;
    std::vector<uint8_t> out(static_cast<size_t>(w) * h);
    for (int32_t row = 0; row < h; ++row) {
      const uint8_t* bits = rows->data + static_cast<size_t>(h - 1 - row) * rowBytes;
      for (int32_t col = 0; col < w; ++col)
        out[static_cast<size_t>(row) * w + col] = (bits[col >> 3] & (0x80 >> (col & 7))) == 0 ? 1 : 0;
    }
    PixBuf1Free(rows);
    return out;
  }

  // The screen pixel of the view's picture pixel (col, row).
  static HostColor ScreenPixel(ViewWindow* view, int32_t col, int32_t row) {
    const HostPoint p = ViewPicturePoint(view, col, row);
    return HostSurfaceGetPixel(HostScreen()->surface, p.x, p.y);
  }

  static HostColor Rgb(Color16 c) {
    uint32_t rgb = 0;
    ColorToRGB(&c, &rgb);
    return rgb;
  }

  Graph graph_;
};
