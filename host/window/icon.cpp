/*
 * Finds icons by module and id, builds them on first use and draws them pixel by pixel.
 * HostLoadIcon looks in a cache first, then draws one of two built-in icons or decodes a resource,
 * and keeps the result. The cache owns the icons; callers get plain pointers and must not delete
 * them.
 */
#include "host/window/icon.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "host/raster/device.h"
#include "host/raster/draw.h"
#include "host/window/ui_resources.h"

namespace {

struct Icons {
  // Holding the icons by unique_ptr keeps returned pointers valid as the map grows.
  std::map<std::pair<const HostModule*, uint32_t>, std::unique_ptr<HostIcon>> loaded;
};

Icons& State() {
  static Icons* icons = new Icons;
  return *icons;
}

// The system's application icon: a small framed window with a title bar.
std::unique_ptr<HostIcon> ApplicationIcon() {
  // Starts fully transparent; the loop makes just the window's rectangle opaque.
  auto icon = std::make_unique<HostIcon>(HostIcon{32, 32, std::vector<HostColor>(32 * 32, HostWhite), std::vector<uint8_t>(32 * 32, 1)});
  const HostColor title = HostSysColor(HostSysActiveCaption);
  for (int32_t y = 3; y < 29; ++y)
    for (int32_t x = 2; x < 30; ++x) {
      const size_t at = static_cast<size_t>(y) * 32 + x;
      icon->clear[at] = 0;
      const bool edge = x == 2 || x == 29 || y == 3 || y == 28;
      icon->colors[at] = edge ? HostBlack : y < 9 ? title : HostWhite;
    }
  return icon;
}

// The system's error icon: a red disc with a white cross.
std::unique_ptr<HostIcon> ErrorIcon() {
  auto icon = std::make_unique<HostIcon>(HostIcon{32, 32, std::vector<HostColor>(32 * 32, HostWhite), std::vector<uint8_t>(32 * 32, 1)});
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      // Doubled coordinates put the centre between pixels 15 and 16: x = 15 gives -1 and x = 16
      // gives 1. Distances are thus in half pixels, and the disc's radius of 30 is 15 pixels.
      const int32_t dx = 2 * x - 31, dy = 2 * y - 31;
      const int32_t d2 = dx * dx + dy * dy;
      if (d2 > 30 * 30) continue;
      const size_t at = static_cast<size_t>(y) * 32 + x;
      icon->clear[at] = 0;
      const bool rim = d2 > 27 * 27;
      // dx - dy is 2 * (x - y), so a limit of 3 admits x - y from -1 to 1, a stroke three pixels
      // wide on each diagonal.
      const bool cross = (std::abs(dx - dy) <= 3 || std::abs(dx + dy) <= 3) && d2 < 17 * 17;
      icon->colors[at] = rim ? HostRgb(128, 0, 0) : cross ? HostWhite : HostRgb(255, 0, 0);
    }
  return icon;
}

}  // namespace

HostIcon* HostLoadIcon(const HostModule* module, uint32_t id) {
  auto key = std::make_pair(module, id);
  auto& loaded = State().loaded;
  if (auto it = loaded.find(key); it != loaded.end()) return it->second.get();
  if (!module && id == HostIdiApplication) return (loaded[key] = ApplicationIcon()).get();
  if (!module && id == HostIdiHand) return (loaded[key] = ErrorIcon()).get();
  // The cast to 16 bits below would otherwise turn 0x10001 into icon 1.
  if (id > 0xFFFF) return nullptr;
  UiImage image;
  const bool ok = module ? UiImageFromLibrary(module, false, static_cast<uint16_t>(id), &image)
                         : UiImageFromText(UiResourceText("icon", static_cast<int>(id)), &image);
  // A failure is not cached, so the next call tries again.
  if (!ok) return nullptr;
  auto icon = std::make_unique<HostIcon>(HostIcon{image.width, image.height, image.colors, image.clear});
  // HostIcon has no inverted pixels, so these become transparent.
  for (size_t i = 0; i < image.inverted.size(); ++i)
    if (image.inverted[i]) icon->clear[i] = 1;
  return (loaded[key] = std::move(icon)).get();
}

bool HostDrawIcon(HostDc* dc, int32_t x, int32_t y, const HostIcon* icon) {
  if (!dc || !icon) return false;
  for (int32_t j = 0; j < icon->height; ++j)
    for (int32_t i = 0; i < icon->width; ++i) {
      const size_t at = static_cast<size_t>(j) * icon->width + i;
      if (!icon->clear[at]) HostSetPixel(dc, x + i, y + j, icon->colors[at]);
    }
  return true;
}
