/*
 * Reads portable bitmaps and pixmaps into RGB triples and writes them back in binary form.
 * PnmParse walks a Reader over the header, lets HoldsPixels compare the claimed size with the
 * bytes left, and only then allocates and decodes. Bitmaps are expanded to black and white
 * triples, so both kinds share one pixel layout.
 */
#include "host/raster/pnm.h"

#include <cstddef>
#include <string>

namespace {

// A cursor over the caller's bytes, which are not copied; pos never passes size.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos;

  void SkipSpace() {
    while (pos < size) {
      uint8_t c = data[pos];
      // The comment stops at its newline, which the next turn skips as ordinary space.
      if (c == '#') {
        while (pos < size && data[pos] != '\n') ++pos;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++pos;
      } else {
        return;
      }
    }
  }

  bool Number(int32_t* out, int32_t limit) {
    SkipSpace();
    int64_t value = 0;
    size_t start = pos;
    while (pos < size && data[pos] >= '0' && data[pos] <= '9') {
      value = value * 10 + (data[pos++] - '0');
      // Tested after each digit, so value never exceeds limit * 10 + 9 and a long digit string
      // cannot overflow it. Leading zeros are accepted.
      if (value > limit) return false;
    }
    *out = static_cast<int32_t>(value);
    return pos > start;
  }
};

// Whether the bytes after the header can hold the pixels, checked before any room is taken for them: a
// plain bitmap needs a digit per pixel, a plain pixmap a separator and a digit per value, the binary forms one
// whitespace byte and then their rows.
bool HoldsPixels(char kind, size_t width, size_t height, size_t left) {
  switch (kind) {
    case '1': return width * height <= left;
    // Each of the three values needs at least two bytes, so a pixel needs six.
    case '3': return width * height * 6 <= left;
    // Rows are padded to whole bytes: a 10 x 3 bitmap needs 2 * 3 = 6 bytes after the whitespace
    // byte.
    case '4': return left >= 1 && (width + 7) / 8 * height <= left - 1;
    default: return left >= 1 && width * height * 3 <= left - 1;
  }
}

}  // namespace

// The result counts only when true is returned: a plain image that fails midway leaves its size
// and the pixels read so far in out.
bool PnmParse(const uint8_t* data, size_t size, PnmImage* out) {
  *out = PnmImage{};
  if (size < 2 || data[0] != 'P') return false;
  char kind = static_cast<char>(data[1]);
  if (kind != '1' && kind != '3' && kind != '4' && kind != '6') return false;
  Reader in{data, size, 2};
  int32_t width, height, maxValue = 1;
  if (!in.Number(&width, PnmMaxSide) || !in.Number(&height, PnmMaxSide) || width < 1 || height < 1) return false;
  bool bitmap = kind == '1' || kind == '4';
  if (!bitmap && (!in.Number(&maxValue, 255) || maxValue != 255)) return false;
  size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (!HoldsPixels(kind, static_cast<size_t>(width), static_cast<size_t>(height), size - in.pos)) return false;
  out->width = width;
  out->height = height;
  out->mono = bitmap;
  out->rgb.assign(pixels * 3, 0);
  auto put = [&](size_t i, uint8_t r, uint8_t g, uint8_t b) {
    out->rgb[3 * i] = r;
    out->rgb[3 * i + 1] = g;
    out->rgb[3 * i + 2] = b;
  };
  if (kind == '1' || kind == '3') {
    for (size_t i = 0; i < pixels; ++i) {
      if (kind == '1') {
        in.SkipSpace();
        // Digits are taken singly and not through Number, because plain bitmap pixels may touch:
        // "1011" is four pixels.
        if (in.pos >= size || (data[in.pos] != '0' && data[in.pos] != '1')) return false;
        uint8_t v = data[in.pos++] == '1' ? 0 : 255;  // a set bit is black
        put(i, v, v, v);
      } else {
        int32_t r, g, b;
        if (!in.Number(&r, 255) || !in.Number(&g, 255) || !in.Number(&b, 255)) return false;
        put(i, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
      }
    }
    return true;
  }
  // Binary forms: exactly one whitespace byte after the header.
  if (in.pos >= size) return false;
  // SkipSpace would be wrong here, since the first pixel bytes may themselves equal a space or
  // '#'.
  ++in.pos;
  if (kind == '4') {
    size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    if (size - in.pos < rowBytes * static_cast<size_t>(height)) return false;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        uint8_t byte = data[in.pos + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)];
        uint8_t v = (byte & (0x80 >> (x % 8))) ? 0 : 255;
        put(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x), v, v, v);
      }
    return true;
  }
  if (size - in.pos < pixels * 3) return false;
  out->rgb.assign(data + in.pos, data + in.pos + pixels * 3);
  return true;
}

// Needs at least width * height * 3 bytes in rgb.
std::vector<uint8_t> PnmEncode(const PnmImage& image) {
  std::string header = std::string(image.mono ? "P4\n" : "P6\n") + std::to_string(image.width) + " " +
                       std::to_string(image.height) + "\n" + (image.mono ? "" : "255\n");
  std::vector<uint8_t> out(header.begin(), header.end());
  size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  if (!image.mono) {
    out.insert(out.end(), image.rgb.begin(), image.rgb.begin() + static_cast<std::ptrdiff_t>(pixels * 3));
    return out;
  }
  size_t rowBytes = (static_cast<size_t>(image.width) + 7) / 8;
  for (int32_t y = 0; y < image.height; ++y) {
    std::vector<uint8_t> row(rowBytes, 0);
    for (int32_t x = 0; x < image.width; ++x) {
      size_t i = static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x);
      // Only red is looked at, which is enough for black and white pixels; below 128 counts as
      // black and sets the bit. Unused bits at the end of a row stay 0.
      if (image.rgb[3 * i] < 128) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}
