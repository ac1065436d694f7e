// Test canvases for the raster device: a memory context with a bitmap of its own selected, and the pixels as
// rows of characters ('#' black, '.' white on one-bit canvases; a legend maps colours on colour canvases).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "host/raster/blit.h"
#include "host/raster/dc.h"
#include "host/raster/draw.h"

class RasterCanvas {
 public:
  RasterCanvas(int width, int height, bool mono) : width_(width), height_(height) {
    dc_ = HostDcNewMemory(nullptr);
    bitmap_ = mono ? HostBitmapNewMono(width, height) : HostBitmapNewCompatible(nullptr, width, height);
    old_ = HostDcSelectBitmap(dc_, bitmap_);
    oldPen_ = HostDcPen(dc_);
    oldBrush_ = HostDcBrush(dc_);
    Clear(HostWhite);
  }
  ~RasterCanvas() {
    HostDcSelectPen(dc_, oldPen_);
    HostDcSelectBrush(dc_, oldBrush_);
    HostDcSelectBitmap(dc_, old_);
    HostBitmapFree(bitmap_);
    HostDcFree(dc_);
  }
  RasterCanvas(const RasterCanvas&) = delete;
  RasterCanvas& operator=(const RasterCanvas&) = delete;

  HostDc* dc() const { return dc_; }
  HostBitmap* bitmap() const { return bitmap_; }
  HostSurface* surface() const { return HostBitmapSurface(bitmap_); }

  void Clear(HostColor color) { HostSurfaceFill(surface(), color); }

  // One string per row; colours missing from the legend show as '?'.
  std::vector<std::string> Rows(const std::map<HostColor, char>& legend = {{HostBlack, '#'}, {HostWhite, '.'}}) const {
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) {
        auto it = legend.find(HostSurfaceGetPixel(HostBitmapSurface(bitmap_), x, y));
        row += it == legend.end() ? '?' : it->second;
      }
      rows.push_back(row);
    }
    return rows;
  }

  int CountColor(HostColor color) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += HostSurfaceGetPixel(HostBitmapSurface(bitmap_), x, y) == color;
    return n;
  }

 private:
  int width_, height_;
  HostDc* dc_;
  HostBitmap* bitmap_;
  HostBitmap* old_;
  HostPen* oldPen_;
  HostBrush* oldBrush_;
};
