// Layer canvases over the platform's drawing and a fake window: layers set from rows of characters, pictures
// read back from the window's surface and from bitmaps as rows of characters through a colour legend.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphing/layer_blend.h"
#include "graphing/layer_canvas.h"
#include "host/raster/gdi_objects.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/memory/cache_registry.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/drawing_fixture.h"
#include "platform/graphics/port_blit.h"

using Rows = std::vector<std::string>;
using Legend = std::map<HostColor, char>;

constexpr Color16 kRed{0xFFFF, 0, 0};
constexpr Color16 kGreen{0, 0xFFFF, 0};
constexpr Color16 kBlue{0, 0, 0xFFFF};
constexpr Color16 kBlackColor{0, 0, 0};
constexpr Color16 kGrey{0x8080, 0x8080, 0x8080};
constexpr HostColor kSentinel = HostRgb(1, 2, 3);

inline HostColor HostOf(Color16 c) {
  return HostRgb(ColorChannelToByte(c.red), ColorChannelToByte(c.green), ColorChannelToByte(c.blue));
}

inline ColorStyle Solid(Color16 c) { return ColorStyle{c, 1, {0, 0}}; }
inline ColorStyle Patterned(uint16_t pattern) { return ColorStyle{kBlackColor, pattern, {0, 0}}; }

class LayerCanvasTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    CacheRegistryInit();
    LayerBlendSetServices(nullptr);
    LayerModeBlock();
  }
  void TearDown() override {
    LayerBlendSetServices(nullptr);
    PortSetNone();
    DrawingTest::TearDown();
  }

  // '#' set, anything else clear; the canvas is told as after reading a document.
  static void SetLayer(RelationLayer* layer, const Rows& rows) {
    HostSurface* s = HostBitmapSurface(layer->bitmap->bitmap);
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        HostSurfaceSetPixel(s, static_cast<int32_t>(x), static_cast<int32_t>(y),
                            rows[y][x] == '#' ? HostBlack : HostWhite);
    RelationLayerRefreshPattern(layer);
  }

  // The window's pixels over rect (window coordinates).
  static Rows WindowRows(const FakeWindow& w, Rect16 r, const Legend& legend) {
    Rows rows;
    for (int y = r.top; y < r.bottom; ++y) {
      std::string row;
      for (int x = r.left; x < r.right; ++x) {
        auto it = legend.find(HostSurfaceGetPixel(w.surface, x, y));
        row += it == legend.end() ? '?' : it->second;
      }
      rows.push_back(row);
    }
    return rows;
  }

  static void FillWindow(FakeWindow& w, HostColor color) { HostSurfaceFill(w.surface, color); }

  static std::vector<uint32_t> Pixels(const HostSurface* s) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x) pixels.push_back(HostSurfaceGetPixel(s, x, y));
    return pixels;
  }
  static std::vector<uint32_t> Pixels(BitmapPort* b) { return Pixels(HostBitmapSurface(b->bitmap)); }

  FakeWindowHost windowHost_;
};
