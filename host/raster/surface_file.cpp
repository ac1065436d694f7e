/*
 * Carries surfaces to and from PNM files through an in-memory RGB image. Writing goes from surface
 * to image to encoded bytes; reading takes the same path backwards and returns null at the first
 * step that fails. The caller owns a surface it gets back and releases it with HostSurfaceFree.
 */
#include "host/raster/surface_file.h"

#include <fstream>

namespace {

constexpr std::streamsize kMaxFileBytes = 64 * 1024 * 1024;

}  // namespace

PnmImage HostSurfaceToImage(const HostSurface* surface) {
  PnmImage image{surface->width, surface->height, surface->format == HostFormatMono, {}};
  image.rgb.reserve(static_cast<size_t>(surface->width) * static_cast<size_t>(surface->height) * 3);
  for (int32_t y = 0; y < surface->height; ++y)
    for (int32_t x = 0; x < surface->width; ++x) {
      HostColor c = HostSurfaceGetPixel(surface, x, y);
      image.rgb.push_back(HostRed(c));
      image.rgb.push_back(HostGreen(c));
      image.rgb.push_back(HostBlue(c));
    }
  return image;
}

HostSurface* HostSurfaceFromImage(const PnmImage& image) {
  size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  // The sides are tested before the product is used, since a negative side would have become a
  // huge size_t. The size test keeps every index in the loop below within rgb.
  if (image.width < 1 || image.height < 1 || image.rgb.size() < pixels * 3) return nullptr;
  HostSurface* surface = HostSurfaceNew(image.width, image.height, image.mono ? HostFormatMono : HostFormatRgb32);
  if (!surface) return nullptr;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      size_t i = 3 * (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x));
      HostSurfaceSetPixel(surface, x, y, HostRgb(image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]));
    }
  return surface;
}

bool HostSurfaceWriteFile(const HostSurface* surface, const char* path) {
  std::vector<uint8_t> bytes = PnmEncode(HostSurfaceToImage(surface));
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

HostSurface* HostSurfaceReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  std::vector<uint8_t> bytes;
  char buffer[65536];
  // The last, short block makes read fail but still leaves its length in gcount: a file of 70000
  // bytes comes as 65536, then 4464, then 0, which ends the loop.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + file.gcount());
    // Tested after each block, so memory use stops at most one block past the limit.
    if (static_cast<std::streamsize>(bytes.size()) > kMaxFileBytes) return nullptr;
  }
  PnmImage image;
  if (!PnmParse(bytes.data(), bytes.size(), &image)) return nullptr;
  return HostSurfaceFromImage(image);
}
