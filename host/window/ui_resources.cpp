/*
 * Finds cursor, icon and dialog resources and decodes images into one colour and two flags per
 * pixel. The program's own resources come from a compiled table and their images are parsed from
 * text, while a library's images are reached through a group directory and decoded from bitmap
 * bytes. Both ways fill the same UiImage with the top row first. A decoder that returns false may
 * leave the image partly filled, so its contents count only after true.
 */
#include "host/window/ui_resources.h"

#include <cstring>
#include <map>
#include <sstream>

#include "host/resources/resources.h"
#include "res/res_ui.h"

namespace {

constexpr int32_t kMaxSide = 256;

// These readers take the low byte first and work at any alignment, but the caller must have
// checked that the bytes exist.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24; }

// Reads one packed pixel, with the leftmost in the high bits. For x = 3 at 4 bits, bit is 12, so
// byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the result.
uint32_t Bits(const uint8_t* row, int32_t x, int32_t bpp) {
  const int32_t bit = x * bpp;
  const uint8_t byte = row[bit >> 3];
  return (byte >> (8 - bpp - (bit & 7))) & ((1u << bpp) - 1);
}

// An icon or cursor image: a bitmap header, colours, the colour rows, then the one-bit transparency rows.
bool DecodeDib(const uint8_t* p, uint32_t size, bool cursor, UiImage* out) {
  // A cursor's bytes begin with its hot spot, two 16-bit values; after them the layout is the same
  // as an icon's.
  if (cursor) {
    if (size < 4) return false;
    out->hotX = U16(p);
    out->hotY = U16(p + 2);
    p += 4;
    size -= 4;
  }
  if (size < 40) return false;
  const uint32_t headerSize = U32(p);
  if (headerSize < 40 || headerSize > size) return false;
  const int32_t width = static_cast<int32_t>(U32(p + 4)), doubled = static_cast<int32_t>(U32(p + 8));
  const uint16_t bpp = U16(p + 14);
  const uint32_t compression = U32(p + 16), used = U32(p + 32);
  // The header's height counts the colour rows and the mask rows together, so it must be even; 64
  // means an image 32 pixels high.
  if (width <= 0 || width > kMaxSide || doubled <= 0 || doubled > 2 * kMaxSide || (doubled & 1) || compression != 0)
    return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  const int32_t height = doubled / 2;
  // A used count of zero means a full table, such as 16 entries at 4 bits. Above 8 bits the pixels
  // hold their colours and no table is counted.
  const uint64_t colours = bpp <= 8 ? (used ? used : 1u << bpp) : 0;
  if (colours > 256) return false;
  // Rows are padded to whole 4-byte units: 33 pixels at one bit take (33 + 31) / 32 = 2 units, or
  // 8 bytes.
  const uint64_t colourStride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
  const uint64_t maskStride = ((static_cast<uint64_t>(width) + 31) / 32) * 4;
  // The sum is made in 64 bits and checked before any table or row is read, so the loops below
  // stay inside the image.
  const uint64_t need = headerSize + colours * 4 + (colourStride + maskStride) * static_cast<uint64_t>(height);
  if (need > size) return false;
  const uint8_t* table = p + headerSize;
  const uint8_t* colourRows = table + colours * 4;
  const uint8_t* maskRows = colourRows + colourStride * height;
  out->width = width;
  out->height = height;
  out->colors.assign(static_cast<size_t>(width) * height, 0);
  out->clear.assign(static_cast<size_t>(width) * height, 0);
  out->inverted.assign(static_cast<size_t>(width) * height, 0);
  for (int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom first, so row 0 of the output is read from the last stored row.
    const uint8_t* row = colourRows + colourStride * (height - 1 - y);
    const uint8_t* mask = maskRows + maskStride * (height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      HostColor c;
      if (bpp <= 8) {
        const uint32_t index = Bits(row, x, bpp);
        // A table may hold fewer entries than the pixel bits can name, so each index is checked.
        if (index >= colours) return false;
        const uint8_t* e = table + index * 4;
        c = HostRgb(e[2], e[1], e[0]);
      } else {
        const uint8_t* e = row + x * (bpp / 8);
        c = HostRgb(e[2], e[1], e[0]);
      }
      const size_t at = static_cast<size_t>(y) * width + x;
      const bool transparent = Bits(mask, x, 1) != 0;
      out->colors[at] = c;
      // For a cursor, a masked pixel that is not black inverts the screen; masked black, and any
      // masked icon pixel, is clear.
      if (transparent && cursor && c != HostBlack) out->inverted[at] = 1;
      else if (transparent) out->clear[at] = 1;
    }
  }
  return true;
}

// Reads colour lines until the first line of another kind. That line is already taken from the
// stream, so it is handed back in firstRow.
std::map<char, HostColor> ReadPalette(std::istringstream& lines, std::string* firstRow) {
  std::map<char, HostColor> palette{{'#', HostBlack}, {'o', HostWhite}};
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("colour ", 0) != 0) {
      *firstRow = line;
      break;
    }
    char c = 0;
    unsigned rgb = 0;
    // "colour r FF8000" maps 'r' to red 255, green 128, blue 0. A colour line that does not parse
    // is passed over.
    if (std::sscanf(line.c_str(), "colour %c %x", &c, &rgb) == 2)
      palette[c] = HostRgb(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
  }
  return palette;
}

}  // namespace

const char* UiResourceText(const char* kind, int id) {
  for (int i = 0; i < kResUiCount; ++i)
    if (kResUi[i].id == id && std::strcmp(kResUi[i].kind, kind) == 0) return kResUi[i].text;
  return nullptr;
}

const uint8_t* UiResourceBytes(const char* kind, int id, uint32_t* size) {
  *size = 0;
  // An entry without bytes is skipped. The pointer returned is the table's own, so the caller must
  // not free it, and size stays 0 when nothing matches.
  for (int i = 0; i < kResUiCount; ++i)
    if (kResUi[i].id == id && std::strcmp(kResUi[i].kind, kind) == 0 && kResUi[i].bytes) {
      *size = kResUi[i].size;
      return kResUi[i].bytes;
    }
  return nullptr;
}

bool UiImageFromText(const char* text, UiImage* out) {
  if (!text) return false;
  std::istringstream lines(text);
  std::string line, kind;
  while (std::getline(lines, line))
    if (!line.empty() && line[0] != '#') break;
  std::istringstream head(line);
  int id = 0;
  head >> kind >> id;
  *out = UiImage{};
  if (kind == "cursor") head >> out->hotX >> out->hotY;
  std::string row;
  std::map<char, HostColor> palette = ReadPalette(lines, &row);
  std::vector<std::string> rows;
  // The first row came from ReadPalette, so it is handled before another line is read.
  do {
    if (!row.empty() && row[0] != '#') rows.push_back(row);
  } while (std::getline(lines, row));
  if (rows.empty() || rows.size() > static_cast<size_t>(kMaxSide)) return false;
  out->width = static_cast<int32_t>(rows[0].size());
  out->height = static_cast<int32_t>(rows.size());
  if (out->width <= 0 || out->width > kMaxSide) return false;
  const size_t n = static_cast<size_t>(out->width) * out->height;
  out->colors.assign(n, HostBlack);
  out->clear.assign(n, 0);
  out->inverted.assign(n, 0);
  for (int32_t y = 0; y < out->height; ++y) {
    // The first row sets the width, and a row of any other length fails the whole image.
    if (static_cast<int32_t>(rows[y].size()) != out->width) return false;
    for (int32_t x = 0; x < out->width; ++x) {
      const char c = rows[y][x];
      const size_t at = static_cast<size_t>(y) * out->width + x;
      auto it = palette.find(c);
      // A '.' is clear even if a colour line names it, and so is a character without a colour.
      if (c == '.' || it == palette.end()) out->clear[at] = 1;
      else out->colors[at] = it->second;
    }
  }
  return true;
}

bool UiImageFromLibrary(const HostModule* module, bool cursor, uint16_t id, UiImage* out) {
  HostResourceBytes group{};
  if (!module || !HostFindResource(module, cursor ? HostResGroupCursor : HostResGroupIcon, id, &group)) return false;
  if (group.size < 6) return false;
  const uint16_t count = U16(group.data + 4);
  // The group is a 6-byte header, with the count at byte 4, and then 14 bytes per entry: two
  // entries need 6 + 28 = 34 bytes.
  if (count == 0 || 6u + 14u * count > group.size) return false;
  // The image's id is at byte 12 of the first entry. The pixels are a separate resource found by
  // that id.
  const uint16_t imageId = U16(group.data + 6 + 12);
  HostResourceBytes image{};
  if (!HostFindResource(module, cursor ? HostResCursor : HostResIcon, imageId, &image)) return false;
  *out = UiImage{};
  return DecodeDib(image.data, image.size, cursor, out);
}
