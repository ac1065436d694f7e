/*
 * Turns the one-bit layers of a canvas into the blended colour picture in its composite bitmap.
 * For each pixel the set layers form a combination number, bit i for layer i, which indexes the
 * canvas's table of ready-made colours. LayerCanvasBlendRect chooses between two ways:
 * LayerCanvasRecompose packs whole bands in row buffers, and BlendRows fills runs of equal
 * combinations and also serves partial rectangles. Both need an owned composite and a current
 * comboColors table, and the colours in that table come from LayerCanvasAverageColor when the
 * canvas blends.
 */
#include "graphing/layer_blend.h"

#include <algorithm>
#include <array>

#include "controls/progress_window.h"
#include "graphing/layer_canvas.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/port_blit.h"
#include "platform/graphics/screen_palette.h"
#include "platform/resources/string_list.h"

namespace {

constexpr int16_t kBandRows = 8;
// No pixel yields this value, so the first pixel of a row opens a run.
constexpr uint32_t kNoCombination = 0xFFFFFFFF;

// Only the pointer is kept, so the services have to outlive their use here.
const LayerBlendServices* gServices;

bool MemoryEnough(const LayerCanvas* c) {
  if (!gServices || !gServices->memCheck) return true;
  // The width is rounded up to a multiple of 8: 100 pixels give 104 + 80 = 184. Three layers then
  // ask for a block of 32 * 184 = 5888 within a total of 35 * 184 + 80 = 6520.
  const int32_t f = ((c->width + 7) / 8) * 8 + 80;
  return gServices->memCheck(32 * f, (c->count + 32) * f + 80);
}

constexpr uint16_t kTextBlending = 192;  // "Smoothly blending layers"

void BlendProgressBegin(uint32_t total) { ProgressBegin(StringListGet(kTextBlending), total); }

// Byte p of kSpread[v] is bit 7 - p of v: the eight pixels of one buffer byte, leftmost first, one per byte.
constexpr std::array<uint64_t, 256> MakeSpread() {
  std::array<uint64_t, 256> table{};
  for (uint32_t v = 0; v < 256; ++v)
    for (uint32_t p = 0; p < 8; ++p) table[v] |= static_cast<uint64_t>(v >> (7 - p) & 1u) << (8 * p);
  return table;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

// The visible layers with their one-bit rows for one band.
struct BandInputs {
  int n = 0;
  uint8_t bit[LayerCanvasMaxLayers];  // the layer's index: its bit in a combination
  PixelBuffer* rows[LayerCanvasMaxLayers];
  BitmapPort* bitmap[LayerCanvasMaxLayers];
};

// Combination of every pixel of one band row, written through put(x, k).
template <typename Put>
void CombineRow(const BandInputs& in, int row, int width, Put put) {
  const uint8_t* line[LayerCanvasMaxLayers];
  // The stride of these one-bit buffers counts units of four bytes, unlike that of the colour
  // buffers, which is used as it is.
  for (int j = 0; j < in.n; ++j) line[j] = in.rows[j]->data + static_cast<size_t>(row) * in.rows[j]->stride * 4;
  // Whole groups of 32 pixels go through the table; a width of 70 leaves 6 pixels for the loop at
  // the end.
  const int steps = width / 32;
  for (int s = 0; s < steps; ++s)
    for (int b = 4 * s; b < 4 * s + 4; ++b) {
      uint64_t k8 = 0;  // a black (0) bit is a set pixel
      // Each pixel has a byte of its own in k8, and a layer's bit is shifted inside it. Layers 0
      // and 1 both set at the leftmost pixel make byte 0 equal to 3. This works for layer indexes
      // up to 7, beyond which bits would run into the next pixel.
      for (int j = 0; j < in.n; ++j) k8 |= kSpread[static_cast<uint8_t>(~line[j][b])] << in.bit[j];
      for (int p = 0; p < 8; ++p) put(8 * b + p, static_cast<uint32_t>(k8 >> (8 * p) & 0xFF));
    }
  for (int x = 32 * steps; x < width; ++x) {
    uint32_t k = 0;
    for (int j = 0; j < in.n; ++j)
      if (!(line[j][x >> 3] >> (7 - (x & 7)) & 1)) k |= 1u << in.bit[j];
    put(x, k);
  }
}

// On an 8-bit palette screen: the palette index of every combination colour; false when some has none.
bool PaletteIndexes(const LayerCanvas* c, uint8_t* out) {
  if (PortPixelDepth() != 8) return false;
  ScreenPalette* palette = ScreenPaletteNew(nullptr);
  bool ok = ScreenPaletteIsIndexed(palette);
  // One colour without a usable index ends the loop, and the caller falls back to 24-bit rows; the
  // palette is freed either way.
  for (uint32_t k = 0; ok && k < (1u << c->count); ++k) {
    uint16_t index = 0;
    ok = ScreenPaletteNearest(palette, c->comboColors[k], &index) && index < 256;
    out[k] = static_cast<uint8_t>(index);
  }
  ScreenPaletteFree(palette);
  return ok;
}

void FreeInputs(BandInputs* in) {
  for (int j = 0; j < in->n; ++j) PixBuf1Free(in->rows[j]);
  in->n = 0;
}

// Row by row through BmpRead32Pixels, each run of one combination filled in its colour.
void BlendRows(LayerCanvas* c, Rect16 rect) {
  if (!c->composite || !c->ownsComposite || !c->comboColors) return;
  const bool whole = RectEqual(rect, c->bounds);
  PortSetBitmap(c->composite);
  PortUseStyle(StyleScratchA);
  PortSetPattern(1);
  // Remembering the current colour avoids setting it again for neighbouring runs that look the
  // same.
  Color16 current = StyleScratchA->fore;
  auto fillRun = [&](uint32_t k, int16_t from, int16_t to, int16_t y) {
    if (!ColorEqual(&current, &c->comboColors[k])) {
      current = c->comboColors[k];
      PortSetForeColor(current);
    }
    DrawRectFillXY(from, y, to, static_cast<int16_t>(y + 1));
  };
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    uint32_t runK = kNoCombination;
    int16_t runStart = rect.left;
    // The 32-bit counter can step past the right edge without overflowing a 16-bit coordinate.
    for (int32_t x = rect.left; x < rect.right; x += 32) {
      // Hidden layers keep a zero word and so add nothing to a combination.
      uint32_t words[LayerCanvasMaxLayers] = {};
      for (int i = 0; i < c->count; ++i)
        if (static_cast<uint32_t>(c->visibleBits) >> i & 1u)
          words[i] = BmpRead32Pixels(c->layerBitmaps[i], static_cast<int16_t>(x), y);
      // The last word may be used in part: from 10 to 50 the reads start at 10 and 42, and the
      // second one gives 8 pixels.
      const int pixels = std::min<int>(32, rect.right - x);
      for (int p = 0; p < pixels; ++p) {
        uint32_t k = 0;
        // Bit 31 is the leftmost pixel, and here a 1 means set, the reverse of the raw rows in
        // CombineRow.
        for (int i = 0; i < c->count; ++i) k |= (words[i] >> (31 - p) & 1u) << i;
        if (k == runK) continue;
        const int16_t at = static_cast<int16_t>(x + p);
        if (runK != kNoCombination) fillRun(runK, runStart, at, y);
        runK = k;
        runStart = at;
      }
    }
    // A run is drawn when the next one begins, so the last of the row has to be drawn here.
    if (runK != kNoCombination) fillRun(runK, runStart, rect.right, y);
    if (whole) ProgressStep(1);
  }
}

}  // namespace

void LayerBlendSetServices(const LayerBlendServices* services) { gServices = services; }

bool LayerCanvasAverageColor(const LayerCanvas* c, uint32_t k, Color16* out) {
  uint32_t red = 0, green = 0, blue = 0, n = 0;
  for (int i = 0; i < c->count; ++i) {
    if (!(k >> i & 1u) || !(static_cast<uint32_t>(c->visibleBits) >> i & 1u)) continue;
    // The style colour stands in while no colour table exists.
    const Color16 color = c->layerColors ? c->layerColors[i] : c->layers[i]->style.color;
    red += color.red;
    green += color.green;
    blue += color.blue;
    n++;
  }
  // *out stays untouched here, which lets callers preset it with the background.
  if (n == 0) return false;
  *out = Color16{static_cast<uint16_t>(red / n), static_cast<uint16_t>(green / n), static_cast<uint16_t>(blue / n)};
  return true;
}

void LayerCanvasBlendRect(LayerCanvas* c, Rect16 rect) {
  const bool whole = RectEqual(rect, c->bounds);
  // A failed recompose returns before it opens the progress window, so the fallback below can open
  // its own.
  if (whole && PortPixelDepth() >= 8 && MemoryEnough(c) && LayerCanvasRecompose(c)) return;
  if (!whole) {
    BlendRows(c, rect);
    return;
  }
  BlendProgressBegin(static_cast<uint32_t>(c->height));
  BlendRows(c, rect);
  ProgressEnd();
}

bool LayerCanvasRecompose(LayerCanvas* c) {
  if (!c->composite || !c->ownsComposite || !c->comboColors) return false;
  const uint16_t width = static_cast<uint16_t>(c->width);
  BandInputs in;
  for (int i = 0; i < c->count; ++i) {
    if (!(static_cast<uint32_t>(c->visibleBits) >> i & 1u)) continue;
    PixelBuffer* rows = PixBuf1New(width, kBandRows);
    if (!rows) {
      FreeInputs(&in);
      return false;
    }
    in.bit[in.n] = static_cast<uint8_t>(i);
    in.bitmap[in.n] = c->layerBitmaps[i];
    in.rows[in.n++] = rows;
  }
  // Filled and used only when every combination has a palette index; otherwise the output rows are
  // 24-bit.
  uint8_t indexes[1u << LayerCanvasMaxLayers];
  const bool paletted = PaletteIndexes(c, indexes);
  PixelBuffer* out = paletted ? PixBuf8New(width, kBandRows) : PixBuf24New(width, kBandRows);
  if (!out) {
    FreeInputs(&in);
    return false;
  }
  uint8_t bgr[1u << LayerCanvasMaxLayers][3];
  // Colours are converted once per combination, in the blue, green, red byte order of the output
  // rows.
  for (uint32_t k = 0; k < (1u << c->count); ++k) {
    bgr[k][0] = ColorChannelToByte(c->comboColors[k].blue);
    bgr[k][1] = ColorChannelToByte(c->comboColors[k].green);
    bgr[k][2] = ColorChannelToByte(c->comboColors[k].red);
  }
  BlendProgressBegin(static_cast<uint32_t>(c->height));
  for (int32_t y = 0; y < c->height; y += kBandRows) {
    // The last band may be shorter: a height of 20 gives bands of 8, 8 and 4 rows.
    const uint16_t n = static_cast<uint16_t>(std::min<int32_t>(kBandRows, c->height - y));
    for (int j = 0; j < in.n; ++j) PixBuf1ReadRows(in.rows[j], 0, in.bitmap[j], static_cast<uint16_t>(y), n);
    for (int r = 0; r < n; ++r) {
      uint8_t* line = out->data + static_cast<size_t>(r) * out->stride;
      if (paletted) {
        CombineRow(in, r, width, [&](int x, uint32_t k) { line[x] = indexes[k]; });
      } else {
        CombineRow(in, r, width, [&](int x, uint32_t k) {
          uint8_t* p = line + 3 * x;
          p[0] = bgr[k][0];
          p[1] = bgr[k][1];
          p[2] = bgr[k][2];
        });
      }
    }
    // Buffer row 0 is the band's bottom row, for the layers' rows and the picture's alike.
    if (paletted) PixBuf8WriteRows(out, 0, n, c->composite, static_cast<uint16_t>(y));
    else PixBuf24WriteRows(out, 0, n, c->composite, static_cast<uint16_t>(y));
    ProgressStep(n);
  }
  ProgressEnd();
  FreeInputs(&in);
  if (paletted) PixBuf8Free(out);
  else PixBuf24Free(out);
  return true;
}
