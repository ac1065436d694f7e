// The platform brought up by its start-up and taken down by its shut-down around every test, with helpers to look at a bitmap port's pixels and test
// doubles for the window, print-page and metafile sides of the host.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/raster/dc.h"
#include "host/raster/draw.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/platform_startup.h"

// A fixture that needs more set-up around the drawing derives from DrawingTest and calls its SetUp and TearDown.
class DrawingTest : public testing::Test {
 protected:
  void SetUp() override { PlatformStartup(); }
  void TearDown() override { PlatformShutdown(); }

  static Color16 Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return Color16{ColorByteToChannel(r), ColorByteToChannel(g), ColorByteToChannel(b)};
  }
};

// The pixels of a bitmap port as rows of characters.
inline std::vector<std::string> PortRows(BitmapPort* b,
                                         const std::map<HostColor, char>& legend = {{HostBlack, '#'}, {HostWhite, '.'}}) {
  const HostSurface* s = HostBitmapSurface(b->bitmap);
  std::vector<std::string> rows;
  for (int y = 0; y < s->height; ++y) {
    std::string row;
    for (int x = 0; x < s->width; ++x) {
      auto it = legend.find(HostSurfaceGetPixel(s, x, y));
      row += it == legend.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

inline void FillPort(BitmapPort* b, HostColor color) { HostSurfaceFill(HostBitmapSurface(b->bitmap), color); }

// A window of the test double: its record starts with its port; it draws on a surface of its own.
struct FakeWindow {
  GraphicsPort port{PortKindWindow, 1};
  HostSurface* surface = nullptr;
  bool minimized = false;
  bool painting = false;
  HostDc* paintDc = nullptr;
  int gets = 0;
  int releases = 0;
  HostDc* lastDc = nullptr;
  HostPen* penAtRelease = nullptr;
  HostBrush* brushAtRelease = nullptr;

  FakeWindow(int w, int h) {
    surface = HostSurfaceNew(w, h, HostFormatRgb32);
    HostSurfaceFill(surface, HostWhite);
  }
  ~FakeWindow() {
    if (PortCurrent() == &port) PortSetNone();
    HostDcFree(paintDc);
    HostSurfaceFree(surface);
  }
  FakeWindow(const FakeWindow&) = delete;
  FakeWindow& operator=(const FakeWindow&) = delete;
  WindowRecord* record() { return reinterpret_cast<WindowRecord*>(&port); }
  void BeginPaint() {
    painting = true;
    paintDc = HostDcNewOnSurface(surface, HostScreen(), 0, 0);
  }
};

// Window host calls answered by FakeWindow records (the main port keeps the default: the screen).
class FakeWindowHost {
 public:
  FakeWindowHost() { PortSetWindowHost(&kHost); }
  ~FakeWindowHost() { PortSetWindowHost(nullptr); }
  FakeWindowHost(const FakeWindowHost&) = delete;
  FakeWindowHost& operator=(const FakeWindowHost&) = delete;

 private:
  static FakeWindow* Of(GraphicsPort* p) { return reinterpret_cast<FakeWindow*>(p); }
  static HostDc* GetDc(GraphicsPort* p) {
    if (p->kind == PortKindMain) return HostDcNewScreen();
    FakeWindow* w = Of(p);
    w->gets++;
    w->lastDc = HostDcNewOnSurface(w->surface, HostScreen(), 0, 0);
    return w->lastDc;
  }
  static void ReleaseDc(GraphicsPort* p, HostDc* dc) {
    if (p->kind == PortKindWindow) {
      FakeWindow* w = Of(p);
      w->releases++;
      w->penAtRelease = HostDcPen(dc);
      w->brushAtRelease = HostDcBrush(dc);
    }
    HostDcFree(dc);
  }
  static HostDc* PaintDc(GraphicsPort* p) {
    return p->kind == PortKindWindow && Of(p)->painting ? Of(p)->paintDc : nullptr;
  }
  static HostDc* PaintingDc() { return nullptr; }
  static bool Minimized(GraphicsPort* p) { return p->kind == PortKindWindow && Of(p)->minimized; }
  static GraphicsPort* Parent(GraphicsPort* /*p*/) { return &MainPortGet()->port; }
  static constexpr PortWindowHost kHost{GetDc, ReleaseDc, PaintDc, PaintingDc, Minimized, Parent};
};

// A print page or metafile of the test double: a sized port over a context on a surface of its own.
struct FakeDevicePort {
  SizedPort sized;
  HostSurface* surface;
  HostDc* dc;

  FakeDevicePort(PortKind kind, int16_t w, int16_t h) : sized{{kind, static_cast<uint8_t>(kind == PortKindMetafile)}, w, h} {
    surface = HostSurfaceNew(w, h, HostFormatRgb32);
    HostSurfaceFill(surface, HostWhite);
    dc = HostDcNewOnSurface(surface, HostScreen(), 0, 0);
  }
  ~FakeDevicePort() {
    if (PortCurrent() == &sized.port) PortSetNone();
    HostDcFree(dc);
    HostSurfaceFree(surface);
  }
  FakeDevicePort(const FakeDevicePort&) = delete;
  FakeDevicePort& operator=(const FakeDevicePort&) = delete;
  GraphicsPort* port() { return &sized.port; }
};

class FakeDeviceHosts {
 public:
  FakeDeviceHosts() {
    PortSetPrintPageHost(&kHost);
    PortSetMetafileHost(&kHost);
  }
  ~FakeDeviceHosts() {
    PortSetPrintPageHost(nullptr);
    PortSetMetafileHost(nullptr);
  }
  FakeDeviceHosts(const FakeDeviceHosts&) = delete;
  FakeDeviceHosts& operator=(const FakeDeviceHosts&) = delete;

 private:
  static HostDc* Dc(GraphicsPort* p) { return reinterpret_cast<FakeDevicePort*>(p)->dc; }
  static constexpr PortDeviceHost kHost{Dc};
};

inline std::vector<std::string> SurfaceRows(const HostSurface* s, const std::map<HostColor, char>& legend) {
  std::vector<std::string> rows;
  for (int y = 0; y < s->height; ++y) {
    std::string row;
    for (int x = 0; x < s->width; ++x) {
      auto it = legend.find(HostSurfaceGetPixel(s, x, y));
      row += it == legend.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}
