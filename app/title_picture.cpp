/*
 * Computes the title picture's pixels and colours without touching a window. A scheme string
 * parses into three gradients; a render walks them together in integer steps, picks one per pixel
 * from the two masks and adds a checkerboard dither. TitleRender8 also snaps each pixel to a
 * sample, so TitleSampleGrid and the caller's palette indexes must come first. Both renders write
 * a bottom-up buffer and a top-down RGB copy, which the block colour functions average.
 */
#include "app/title_picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/graphics/pixel_buffer.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "platform/text/scanner.h"

namespace {

constexpr int32_t kMaxAmplitude = 512;

int32_t Channel(const Color16& c, int k) { return k == 0 ? c.red : k == 1 ? c.green : c.blue; }

uint16_t Held(int32_t v) { return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, 0xFFFF)); }

// Undoes the times 257 widening exactly: 0x8080 less its high byte 0x80 is 0x8000, and the shift
// leaves 0x80. The clamp comes first because running colours can leave the range.
uint8_t ToByte(int32_t v) {
  const int32_t c = std::clamp<int32_t>(v, 0, 0xFFFF);
  return static_cast<uint8_t>((c - (c >> 8)) >> 8);
}

// The integer steps of one gradient over a W x H picture, per channel: per column and per row.
struct GradientSteps {
  int32_t start[3];  // c2
  int32_t perColumn[3];
  int32_t perRow[3];
};

// Division truncates towards zero, so a gradient may stop short of its far corner: a difference of
// 1000 over 300 columns steps by 3 and reaches 897 at column 299. Width and height must not be 0.
GradientSteps StepsOf(const TitleGradient& g, int32_t width, int32_t height) {
  GradientSteps s{};
  for (int k = 0; k < 3; ++k) {
    s.start[k] = Channel(g.c[2], k);
    s.perColumn[k] = (Channel(g.c[1], k) - Channel(g.c[0], k)) / width;
    s.perRow[k] = (Channel(g.c[0], k) - Channel(g.c[2], k)) / height;
  }
  return s;
}

// Mask pixel of row y (top first) and column x: true for ink (black).
inline bool MaskInk(const uint8_t* row, int32_t x) { return !((row[x >> 3] << (x & 7)) & 0x80); }

// Buffers hold the bottom row first, and a one-bit buffer's stride counts 4-byte units, hence the
// times 4.
const uint8_t* MaskRow(const PixelBuffer* mask, int32_t y) {
  return mask->data + static_cast<size_t>(mask->height - 1 - y) * mask->stride * 4u;
}

// The per-row state of rendering: the running colours of the three gradients and their dither.
struct RowWalk {
  GradientSteps steps[TitleGradientCount];
  int32_t amplitude[TitleGradientCount][3];
  int32_t rowColour[TitleGradientCount][3];
  int32_t colour[TitleGradientCount][3];
};

void WalkInit(RowWalk* w, const TitleRenderInput* in) {
  for (int g = 0; g < TitleGradientCount; ++g) {
    w->steps[g] = StepsOf(in->gradients[g], in->width, in->height);
    TitleDitherAmplitude(&in->gradients[g], w->amplitude[g]);
    for (int k = 0; k < 3; ++k) w->rowColour[g][k] = w->steps[g].start[k];
  }
}

// Each row restarts from rowColour, so column steps do not leak into the next row; WalkRowEnd
// moves rowColour one row down.
void WalkRowStart(RowWalk* w) { std::memcpy(w->colour, w->rowColour, sizeof w->colour); }

void WalkRowEnd(RowWalk* w) {
  for (int g = 0; g < TitleGradientCount; ++g)
    for (int k = 0; k < 3; ++k) w->rowColour[g][k] += w->steps[g].perRow[k];
}

// The gradient of a pixel, its dithered colour, then every running colour one column on.
inline int WalkPixel(RowWalk* w, const uint8_t* rowA, const uint8_t* rowB, int32_t x, int32_t y, int32_t out[3]) {
  // Mask A wins where both masks have ink.
  const int g = MaskInk(rowA, x) ? 1 : MaskInk(rowB, x) ? 2 : 0;
  const bool even = ((x + y) & 1) == 0;
  // Neighbouring pixels get opposite signs, so over an even area the dither averages out to the
  // plain gradient.
  for (int k = 0; k < 3; ++k) out[k] = w->colour[g][k] + (even ? w->amplitude[g][k] : -w->amplitude[g][k]);
  // All three advance, whichever was used, because the next pixel may belong to another gradient.
  for (int h = 0; h < TitleGradientCount; ++h)
    for (int k = 0; k < 3; ++k) w->colour[h][k] += w->steps[h].perColumn[k];
  return g;
}

int32_t AbsDiff(int32_t a, int32_t b) { return a > b ? a - b : b - a; }

}  // namespace

// The letter at index hour gives the offset: 'c' selects 1402. Hours past the end of the letters
// and characters outside 'a' to 'z' use offset 0, so the result stays within 1400 to 1425.
uint16_t TitleSchemeForHour(uint8_t hour) {
  const char* letters = StringGet1400(0);
  const size_t n = std::strlen(letters);
  const char letter = hour < n ? letters[hour] : 'a';
  const int k = letter >= 'a' && letter <= 'z' ? letter - 'a' : 0;
  return static_cast<uint16_t>(1400 + k);
}

bool TitleSchemeParse(const char* text, TitleGradient out[TitleGradientCount]) {
  // Read into a local set first, so a failure in the third group still leaves out as it was.
  TitleGradient read[TitleGradientCount];
  const char* at = text;
  for (int g = 0; g < TitleGradientCount; ++g) {
    if (g > 0) {
      if (*at != ' ') return false;
      ++at;
    }
    // A group is exactly 18 hexadecimal digits: a short one would shift every colour after it.
    for (int i = 0; i < 18; ++i)
      if (!std::isxdigit(static_cast<unsigned char>(at[i]))) return false;
    // Rejects a nineteenth digit. The third group may also end in a space, and whatever follows
    // that is not looked at.
    if (at[18] != ' ' && at[18] != '\0') return false;
    for (Color16& c : read[g].c) {
      uint16_t r = 0, gr = 0, b = 0;
      if (!ScanAdvance(&at, "%xsl2%%xsl2%%xsl2%", &r, &gr, &b)) return false;
      // Times 257 repeats the byte in both halves, so 0x80 becomes 0x8080 and 0xFF the full
      // 0xFFFF.
      c = Color16{static_cast<uint16_t>(r * 257), static_cast<uint16_t>(gr * 257), static_cast<uint16_t>(b * 257)};
    }
  }
  std::copy(read, read + TitleGradientCount, out);
  return true;
}

Color16 TitleGradientAt(const TitleGradient* g, int32_t x, int32_t y, int32_t width, int32_t height) {
  const GradientSteps s = StepsOf(*g, width, height);
  int32_t v[3];
  for (int k = 0; k < 3; ++k) v[k] = s.start[k] + x * s.perColumn[k] + y * s.perRow[k];
  return Color16{Held(v[0]), Held(v[1]), Held(v[2])};
}

void TitleDitherAmplitude(const TitleGradient* g, int32_t out[3]) {
  for (int k = 0; k < 3; ++k) {
    const int32_t e0 = Channel(g->c[0], k), e1 = Channel(g->c[1], k), e2 = Channel(g->c[2], k);
    // The corner no scheme states, the top-right one, follows from the other three.
    const int32_t e3 = e1 + e2 - e0;
    const int32_t lo = std::min({e0, e1, e2, e3}), hi = std::max({e0, e1, e2, e3});
    // A fourth corner outside 0..0xFFFF leaves no room: no dither rather than a negative one.
    out[k] = std::clamp<int32_t>(std::min(lo, 0xFFFF - hi), 0, kMaxAmplitude);
  }
}

int16_t TitlePaletteGrid(int32_t freeEntries) {
  if (freeEntries <= 0) return 0;
  // 27 free entries give 9 per gradient and a side of 3, the smallest the palette path accepts;
  // 192 or more give 8.
  const int32_t a = static_cast<int32_t>(std::sqrt(static_cast<double>(freeEntries / 3)));
  return static_cast<int16_t>(std::min<int32_t>(a, TitlePaletteGridMax));
}

void TitleGradientRotate(const TitleGradient* original, double angle, TitleGradient* out) {
  const double s = std::sin(angle), c = std::cos(angle);
  const double h = std::max(std::fabs(s), std::fabs(c));
  const double r = h * 0.5 * s, q = h * 0.5 * c;
  // Positions of the turned corners in the original: the first number runs from c0 to c1, the
  // second from c0 to c2. Angle 0 gives (0, 0), (1, 0), (0, 1), the gradient unchanged; a quarter
  // turn gives (1, 0), (1, 1), (0, 0), so c0 takes the old c1.
  const double uv[3][2] = {{r + 0.5 - q, 0.5 - r - q}, {0.5 + q + r, r + 0.5 - q}, {0.5 - q - r, q + 0.5 - r}};
  TitleGradient rotated;
  for (int i = 0; i < 3; ++i) {
    int32_t v[3];
    for (int k = 0; k < 3; ++k) {
      const double e0 = Channel(original->c[0], k), e1 = Channel(original->c[1], k), e2 = Channel(original->c[2], k);
      v[k] = static_cast<int32_t>(e0 + (e1 - e0) * uv[i][0] + (e2 - e0) * uv[i][1]);
    }
    // At angles such as 30 degrees a position falls slightly outside the original, to about -0.09,
    // so a channel can leave the range and has to be held.
    rotated.c[i] = Color16{Held(v[0]), Held(v[1]), Held(v[2])};
  }
  *out = rotated;
}

void TitleSampleGrid(TitleRenderInput* in) {
  const int16_t a = in->grid;
  for (int g = 0; g < TitleGradientCount; ++g)
    for (int16_t j = 0; j < a; ++j)
      for (int16_t i = 0; i < a; ++i) in->samples[g][j * a + i] = TitleGradientAt(&in->gradients[g], i, j, a, a);
}

void TitleRender24(const TitleRenderInput* in, PixelBuffer* out, uint8_t* rgb) {
  RowWalk walk;
  WalkInit(&walk, in);
  const int32_t w = in->width, h = in->height;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* rowA = MaskRow(in->maskA, y);
    const uint8_t* rowB = MaskRow(in->maskB, y);
    uint8_t* row = out->data + static_cast<size_t>(h - 1 - y) * out->stride;
    uint8_t* copy = rgb + static_cast<size_t>(y) * w * 3;
    WalkRowStart(&walk);
    for (int32_t x = 0; x < w; ++x) {
      int32_t c[3];
      WalkPixel(&walk, rowA, rowB, x, y, c);
      // The buffer takes blue, green, red; the copy takes red, green, blue.
      copy[3 * x] = row[3 * x + 2] = ToByte(c[0]);
      copy[3 * x + 1] = row[3 * x + 1] = ToByte(c[1]);
      copy[3 * x + 2] = row[3 * x] = ToByte(c[2]);
    }
    WalkRowEnd(&walk);
  }
}

void TitleRender8(const TitleRenderInput* in, PixelBuffer* out, uint8_t* rgb) {
  RowWalk walk;
  WalkInit(&walk, in);
  const int32_t w = in->width, h = in->height, a = in->grid;
  // The grid lines around a position: two on each side of x (a - 1) / W, fewer at the edges.
  auto around = [a](int32_t pos, int32_t size, int32_t* first, int32_t* last) {
    const int32_t below = pos * (a - 1) / size;
    *first = std::max<int32_t>(below - 1, 0);
    *last = std::min<int32_t>(below + 2, a - 1);
  };
  int32_t* columnFirst = static_cast<int32_t*>(MemAlloc(static_cast<int32_t>(sizeof(int32_t) * 2 * w)));
  for (int32_t x = 0; x < w; ++x) around(x, w, &columnFirst[2 * x], &columnFirst[2 * x + 1]);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* rowA = MaskRow(in->maskA, y);
    const uint8_t* rowB = MaskRow(in->maskB, y);
    uint8_t* row = out->data + static_cast<size_t>(h - 1 - y) * out->stride;
    uint8_t* copy = rgb + static_cast<size_t>(y) * w * 3;
    int32_t j0, j1;
    around(y, h, &j0, &j1);
    WalkRowStart(&walk);
    for (int32_t x = 0; x < w; ++x) {
      int32_t c[3];
      const int g = WalkPixel(&walk, rowA, rowB, x, y, c);
      int32_t best = INT32_MAX, chosen = 0;
      for (int32_t j = j0; j <= j1; ++j) {
        for (int32_t i = columnFirst[2 * x]; i <= columnFirst[2 * x + 1]; ++i) {
          const Color16& s = in->samples[g][j * a + i];
          const int32_t d = AbsDiff(c[0], s.red) + AbsDiff(c[1], s.green) + AbsDiff(c[2], s.blue);
          if (d < best) {
            best = d;
            chosen = j * a + i;
          }
        }
      }
      row[x] = in->sampleIndex[g][chosen];
      // The copy takes the sample, not the wanted colour, since the block colours must match what
      // is shown.
      const Color16& s = in->samples[g][chosen];
      copy[3 * x] = ToByte(s.red);
      copy[3 * x + 1] = ToByte(s.green);
      copy[3 * x + 2] = ToByte(s.blue);
    }
    WalkRowEnd(&walk);
  }
  MemFree(columnFirst);
}

void TitleBlockColoursMake(TitleBlockColours* cache, const uint8_t* rgb, int32_t width, int32_t height, int32_t block) {
  // Releases the previous table, so cache must be zeroed or hold an earlier result, not raw
  // memory.
  TitleBlockColoursFree(cache);
  cache->block = block;
  if (block <= 1) return;
  // Rounded up so that a partial block gets a cell: width 500 with blocks of 64 gives 8 columns,
  // the last 52 wide. Every cell thus holds at least one pixel, and the division by its count
  // below cannot be by zero.
  cache->columns = (width + block - 1) / block;
  cache->rows = (height + block - 1) / block;
  const int32_t cells = cache->columns * cache->rows;
  auto* sums = static_cast<uint32_t*>(MemAlloc(static_cast<int32_t>(sizeof(uint32_t) * 4 * cells)));
  std::memset(sums, 0, sizeof(uint32_t) * 4 * cells);
  for (int32_t y = 0; y < height; ++y) {
    uint32_t* line = sums + static_cast<size_t>(y / block) * cache->columns * 4;
    const uint8_t* p = rgb + static_cast<size_t>(y) * width * 3;
    for (int32_t x = 0; x < width; ++x, p += 3) {
      uint32_t* cell = line + (x / block) * 4;
      cell[0] += p[0];
      cell[1] += p[1];
      cell[2] += p[2];
      ++cell[3];
    }
  }
  cache->rgb = static_cast<uint8_t*>(MemAlloc(3 * cells));
  for (int32_t i = 0; i < cells; ++i)
    for (int k = 0; k < 3; ++k) cache->rgb[3 * i + k] = static_cast<uint8_t>(sums[4 * i + k] / sums[4 * i + 3]);
  MemFree(sums);
}

void TitleBlockColoursFree(TitleBlockColours* cache) {
  MemFree(cache->rgb);
  *cache = TitleBlockColours{0, 0, 0, nullptr};
}

Color16 TitleBlockColour(const TitleBlockColours* cache, const uint8_t* rgb, int32_t width, int32_t x, int32_t y) {
  const uint8_t* p = cache->block > 1
                         ? cache->rgb + 3 * (static_cast<size_t>(y / cache->block) * cache->columns + x / cache->block)
                         : rgb + 3 * (static_cast<size_t>(y) * width + x);
  return Color16{static_cast<uint16_t>(p[0] * 257), static_cast<uint16_t>(p[1] * 257), static_cast<uint16_t>(p[2] * 257)};
}
