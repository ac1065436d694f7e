/*
 * Implements a swatch control and the popup grid it opens on a press. Opening rebuilds the list of
 * colours or patterns, sizes and places the window from it, and hands the held press over to that
 * window. Pointer moves then record the hovered cell and preview it in a ring round the grid, and
 * the release closes the window before the new style is stored and reported. Picker and popup
 * refer to each other through open and owner, and CloseGrid cuts both links. Drawing, hit testing
 * and placement each work out the cell positions, so their arithmetic must agree.
 */
#include "controls/color_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/control.h"
#include "controls/control_ops.h"
#include "controls/draw_palette.h"
#include "controls/window_helpers.h"
#include "platform/events/cursor_state.h"
#include "platform/events/input_state.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

ControlOps* ColorPicker = nullptr;

// The lengths 28 and 36 and the grid shapes 4 by 7 and 6 by 6 are written out again in
// ColorPickerBuildGrid and have to change together with these lists.
const uint32_t PatternChoices[28] = {1,  2,  3,  20, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
                                     61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74};
const uint32_t PatternChoicesLong[36] = {1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                         20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};

namespace {

constexpr uint32_t kGridFlags = WindowFlagPopup | WindowFlagEraseWhite;
// The press flag that asks for the tint cube in colour mode and for the long list in pattern mode.
constexpr uint16_t kCtrl = 8;
const Color16 kBlack{0, 0, 0}, kWhite{0xffff, 0xffff, 0xffff};
const Color16 kMono[2] = {kBlack, kWhite};

ColorPickerData* Data(ControlRecord* c) { return static_cast<ColorPickerData*>(c->classData); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }
ColorGridPopupData* Grid(WindowRecord* w) { return static_cast<ColorGridPopupData*>(w->userData); }

// Only the tint cube is allocated by the picker. The palette and the black and white pair are
// shared and must not be freed, which is what ownsColours records. The list is empty afterwards
// until the next build.
void FreeOwned(ColorPickerData* d) {
  if (d->ownsColours) MemFree(d->colours);
  d->ownsColours = 0;
  d->colours = nullptr;
  d->colourCount = 0;
}

// Fills r in the swatch style of a colour and pattern: colour mode solid in the colour, pattern mode the
// pattern in black on white.
void FillSwatch(const ColorPickerData* d, ColorStyle style, Rect16 r) {
  PortUseStyle(StyleScratchA);
  PortSetBackColor(kWhite);
  if (d->colourMode) {
    PortSetForeColor(style.color);
    PortSetPattern(1);
  } else {
    PortSetForeColor(kBlack);
    // A pattern of 0 is drawn as 1.
    PortSetPattern(style.pattern ? style.pattern : 1);
  }
  DrawRectFill(r);
  // Puts the scratch style back to pattern 1 so that the swatch's pattern does not carry over to
  // its next use.
  PortSetPattern(1);
}

// Starts from the current style, so picking a pattern keeps the colour, while picking a colour
// resets the pattern to 1.
ColorStyle CellStyle(const ColorPickerData* d, int32_t index) {
  ColorStyle s = d->style;
  if (d->colourMode) {
    s.color = d->colours[index];
    s.pattern = 1;
  } else {
    s.pattern = static_cast<uint16_t>(d->patterns[index]);
  }
  return s;
}

void Create(ControlRecord* c) {
  auto* d = static_cast<ColorPickerData*>(MemAlloc(sizeof(ColorPickerData)));
  *d = ColorPickerData{};
  d->colourMode = d->patternsBlack = d->coloursSolid = 1;
  d->patterns = PatternChoicesLong;
  d->patternCount = 36;
  d->style = ColorStyle{kBlack, 1, {0, 0}};
  c->classData = d;
  c->style = StyleStandard;
  // Needs classData and colourMode to be set already, as the build reads both.
  ColorPickerBuildGrid(c, false);
}

void CloseGrid(WindowRecord* w);

void Dispose(ControlRecord* c) {
  ColorPickerData* d = Data(c);
  // Must come before the data is freed: CloseGrid reaches it through the popup's owner, and an
  // open popup would otherwise outlive its picker.
  if (d->open) CloseGrid(d->open);
  FreeOwned(d);
  MemFree(d);
  c->classData = nullptr;
}

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  // 0 by 0 gives 15 by 15, and a height of 0 copies the width, so 20 by 0 gives 20 by 20.
  if (w == 0) w = 15;
  if (h == 0) h = w;
  ControlInvalidate(c);
  c->width = w;
  c->height = h;
  ControlInvalidate(c);
}

void Draw(ControlRecord* c) {
  Rect16 r;
  ControlBounds(c, &r);
  PortUseStyle(StyleStandard);
  DrawRectFrame(r);
  FillSwatch(Data(c), Data(c)->style, Rect16{S(r.top + 1), S(r.left + 1), S(r.bottom - 1), S(r.right - 1)});
}

void MouseDown(ControlRecord* c, uint16_t flags, int16_t, int16_t) { ColorPickerOpen(c, flags); }

// --- the grid window ---

Rect16 CellRect(ControlRecord* c, int16_t column, int16_t row) {
  const int16_t left = S((column + 1) * (c->width + 1) + 1), top = S((row + 1) * (c->height + 1) + 1);
  return Rect16{top, left, S(top + c->height), S(left + c->width)};
}

// The block of cells with its outer lines. With 15-pixel cells and 8 columns it runs from 16 to 9
// * 16 + 1 = 145, one pixel beyond the last cell's right edge at 144.
Rect16 GridArea(ControlRecord* c) {
  const ColorPickerData* d = Data(c);
  return Rect16{S(c->height + 1), S(c->width + 1), S((d->rows + 1) * (c->height + 1) + 1),
                S((d->columns + 1) * (c->width + 1) + 1)};
}

// Fills the window between its frame and the grid, as the bands left after cutting the grid out.
// It shows the hovered style, or the picker's current style when the pointer is on no cell, and
// leaves the cells untouched.
void DrawRing(ColorGridPopupData* g) {
  ControlRecord* c = g->owner;
  const ColorPickerData* d = Data(c);
  const WinGeometry& geom = g->window->geometry;
  const Rect16 outer{1, 1, S(geom.contentHeight - 1), S(geom.contentWidth - 1)};
  const Rect16 area = GridArea(c);
  Rect16 bands[4];
  const int32_t n = RectSubtract(outer, area, bands);
  for (int32_t i = 0; i < n; ++i) FillSwatch(d, g->inside ? g->hovered : d->style, bands[i]);
}

void GridDraw(WindowRecord* w) {
  ColorGridPopupData* g = Grid(w);
  if (!g) return;
  ControlRecord* c = g->owner;
  const ColorPickerData* d = Data(c);
  PortUseStyle(StyleStandard);
  DrawRectFrameXY(0, 0, w->geometry.contentWidth, w->geometry.contentHeight);
  DrawRing(g);
  PortUseStyle(StyleStandard);
  const Rect16 area = GridArea(c);
  DrawRectFrame(area);
  // Runs to cells and not to columns * rows, because the last row can be short.
  for (uint16_t i = 0; i < d->cells; ++i) {
    const Rect16 cell = CellRect(c, S(i % d->columns), S(i / d->columns));
    PortUseStyle(StyleStandard);
    // Each frame lies one pixel outside its cell, so neighbours share a single line.
    DrawRectFrameXY(S(cell.left - 1), S(cell.top - 1), S(cell.right + 1), S(cell.bottom + 1));
    FillSwatch(d, CellStyle(d, i), cell);
  }
}

void CloseGrid(WindowRecord* w) {
  ColorGridPopupData* g = Grid(w);
  ColorPickerData* d = Data(g->owner);
  // The links are cut before the window closes: a handler called during WindowClose finds userData
  // null and returns. g is freed last. A tint cube goes too, and the next opening builds a new
  // list.
  d->open = nullptr;
  if (d->ownsColours) FreeOwned(d);
  w->userData = nullptr;
  WindowClose(w);
  MemFree(g);
}

void SetGridHandlers(WindowRecord* w) {
  // The inner cast makes the compiler check the handler's signature before the outer one converts
  // it to the common handler type.
  WindowSetHandler(w, WindowSlotDraw, reinterpret_cast<WindowHandlerFn>(static_cast<WindowNotifyFn>(GridDraw)));
  WindowSetHandler(w, WindowSlotMouseMove,
                   reinterpret_cast<WindowHandlerFn>(static_cast<WindowMoveFn>(ColorGridMouseMove)));
  WindowSetHandler(w, WindowSlotMouseUp,
                   reinterpret_cast<WindowHandlerFn>(static_cast<WindowMouseFn>(ColorGridMouseUp)));
}

// Compares colour and pattern only; the remaining member of the style is ignored.
bool SameStyle(ColorStyle a, ColorStyle b) {
  return a.color.red == b.color.red && a.color.green == b.color.green && a.color.blue == b.color.blue &&
         a.pattern == b.pattern;
}

}  // namespace

void TintCube(Color16 color, Color16 out[64]) {
  int n = 0;
  auto level = [](uint16_t channel, uint32_t l) {
    // For a channel of 0x8000, level 0 gives 24576 and level 3 gives 24576 + 16383 = 40959. A full
    // channel at level 3 reaches 49151 + 16383 = 65534, so the sum fits in 16 bits.
    return static_cast<uint16_t>(static_cast<uint32_t>(channel) * 3 / 4 + l * 0xffff / 12);
  };
  for (uint32_t r = 0; r < 4; ++r)
    for (uint32_t g = 0; g < 4; ++g)
      for (uint32_t b = 0; b < 4; ++b) out[n++] = Color16{level(color.red, r), level(color.green, g), level(color.blue, b)};
}

void ColorPickerInitClass() {
  ControlOps* ops = ControlOpsOnce(&ColorPicker);
  ops->create = Create;
  ops->dispose = Dispose;
  ops->draw = Draw;
  ops->mouseDown = MouseDown;
  ops->resize = Resize;
  ops->move = ControlOpMove;
  DrawPaletteRebuild();
  DrawPaletteListen();
}

void ColorPickerBuildGrid(ControlRecord* c, bool tint) {
  ColorPickerData* d = Data(c);
  FreeOwned(d);
  if (d->colourMode) {
    // Black and white only takes precedence over a tint request.
    if (d->monoOnly) {
      d->colours = const_cast<Color16*>(kMono);
      // At a depth of 8 or less the tint request falls through to the ordinary palette.
      d->colourCount = 2;
    } else if (tint && PortPixelDepth() >= 9) {
      d->colours = static_cast<Color16*>(MemAlloc(64 * sizeof(Color16)));
      TintCube(d->style.color, d->colours);
      d->colourCount = 64;
      d->ownsColours = 1;
    } else {
      // Borrowed, with the count copied at build time; opening the grid builds again and so picks
      // up the current palette.
      d->colours = DrawPalette.colors;
      d->colourCount = static_cast<uint16_t>(DrawPalette.count);
    }
    // Counting at least one colour keeps columns above 0 for the divisions here and in the popup.
    // The grid is close to square: 64 colours give 8 by 8, 20 give 4 columns and 5 rows, and 2
    // give 1 column and 2 rows. An empty list still has 0 cells, which ColorPickerOpen refuses.
    const uint16_t n = std::max<uint16_t>(d->colourCount, 1);
    d->columns = static_cast<uint16_t>(std::max(1.0, std::floor(std::sqrt(static_cast<double>(n)))));
    d->rows = static_cast<uint16_t>((n + d->columns - 1) / d->columns);
    d->cells = d->colourCount;
  } else if (tint) {
    d->patterns = PatternChoicesLong;
    d->patternCount = 36;
    d->columns = d->rows = 6;
    d->cells = 36;
  } else {
    d->patterns = PatternChoices;
    d->patternCount = 28;
    d->columns = 4;
    d->rows = 7;
    d->cells = 28;
  }
  ControlInvalidate(c);
}

void ColorPickerSetCallback(ControlRecord* c, ColorPickerChangeFn onChange) { Data(c)->onChange = onChange; }

void ColorPickerSetStyle(ControlRecord* c, ColorStyle style) {
  Data(c)->style = style;
  ControlInvalidate(c);
}

void ColorPickerSetColor(ControlRecord* c, Color16 color) {
  Data(c)->style.color = color;
  ControlInvalidate(c);
}

void ColorPickerGetStyle(ControlRecord* c, ColorStyle* out) { *out = Data(c)->style; }

void ColorPickerSetColorMode(ControlRecord* c, bool colourMode) {
  Data(c)->colourMode = colourMode ? 1 : 0;
  ColorPickerBuildGrid(c, false);
}

void ColorPickerSetMonoOnly(ControlRecord* c, bool monoOnly) {
  Data(c)->monoOnly = monoOnly ? 1 : 0;
  ColorPickerBuildGrid(c, false);
}

WindowRecord* ColorPickerOpenGrid(ControlRecord* c) { return Data(c)->open; }

// Distance is the sum of the three channel differences. The search runs downwards and replaces
// only on a smaller distance, so equal matches go to the highest index; an empty list gives 0.
int32_t ColorPickerNearestCell(ControlRecord* c, Color16 color) {
  const ColorPickerData* d = Data(c);
  int32_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (int32_t i = static_cast<int32_t>(d->colourCount) - 1; i >= 0; --i) {
    const Color16& k = d->colours[i];
    const int64_t distance = std::abs(color.red - k.red) + std::abs(color.green - k.green) +
                             std::abs(color.blue - k.blue);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

int32_t ColorPickerPatternCell(ControlRecord* c, uint32_t pattern) {
  const ColorPickerData* d = Data(c);
  for (int32_t i = static_cast<int32_t>(d->patternCount) - 1; i >= 0; --i)
    if (d->patterns[i] == pattern) return i;
  // A pattern that is not in the list places the popup as if the first cell were current.
  return 0;
}

void ColorPickerOpen(ControlRecord* c, uint16_t flags) {
  ColorPickerData* d = Data(c);
  if (!(c->flags & ControlEnabled) || d->open) return;
  // Rebuilt on every opening because the list depends on the Ctrl state and, for a tint cube, on
  // the current colour.
  ColorPickerBuildGrid(c, (flags & kCtrl) != 0);
  if (d->cells == 0) return;
  auto* g = static_cast<ColorGridPopupData*>(MemAlloc(sizeof(ColorGridPopupData)));
  *g = ColorGridPopupData{};
  g->owner = c;
  g->column = g->row = -1;
  g->hovered = d->style;
  WindowRecord* w = WindowCreate(nullptr, "", kGridFlags);
  g->window = w;
  w->userData = g;
  d->open = w;
  // The two extra columns and rows are the ring: 8 columns of 15-pixel cells need 16 * 10 + 1 =
  // 161 pixels.
  WindowSetSize(w, S((c->width + 1) * (d->columns + 2) + 1), S((c->height + 1) * (d->rows + 2) + 1));
  const int32_t cell = d->colourMode ? ColorPickerNearestCell(c, d->style.color) : ColorPickerPatternCell(c, d->style.pattern);
  const int32_t column = cell % d->columns, row = cell / d->columns;
  const WinGeometry& own = c->window->geometry;
  // Subtracts the cell's offset within the popup. For a 15-pixel swatch at 200 and column 2, x is
  // 200 - 48 - 1 = 151, and the cell at 49 inside the window lands on 200.
  const int32_t x = own.contentX + c->x - (column + 1) * (c->width + 1) - 1;
  const int32_t y = own.contentY + c->y - (row + 1) * (c->height + 1) - 1;
  WindowMoveInside(w, S(x), S(y));
  // If the window could not go where it was asked to, the cursor is moved by the same amount
  // below, so it stays over the current cell.
  const int16_t shiftX = S(w->geometry.contentX - x), shiftY = S(w->geometry.contentY - y);
  // Set before the window is shown, so that its first draw already has a handler.
  SetGridHandlers(w);
  WindowShowFront(w);
  if (shiftX || shiftY) {
    int16_t px = 0, py = 0;
    CursorGetPos(&px, &py);
    CursorSetPos(S(px + shiftX), S(py + shiftY));
  }
  int16_t lx = 0, ly = 0;
  // Read after the cursor shift, so that the transferred press carries the final position.
  WinCursorLocal(w, &lx, &ly);
  WindowTransferPress(w, 16, lx, ly);
}

bool ColorGridCellAt(ControlRecord* c, int16_t x, int16_t y, int16_t* column, int16_t* row) {
  const ColorPickerData* d = Data(c);
  // Measured from the first cell's corner, 17 for a 15-pixel swatch. Dividing by 16 counts the
  // line after a cell as part of it. The last test below rejects the blank places of a short final
  // row.
  const int32_t ox = x - c->width - 2, oy = y - c->height - 2;
  if (ox < 0 || oy < 0) return false;
  const int32_t col = ox / (c->width + 1), r = oy / (c->height + 1);
  if (col >= d->columns || r >= d->rows || r * d->columns + col >= d->cells) return false;
  *column = S(col);
  *row = S(r);
  return true;
}

void ColorGridMouseMove(WindowRecord* w, int16_t x, int16_t y) {
  ColorGridPopupData* g = Grid(w);
  if (!g) return;
  ControlRecord* c = g->owner;
  int16_t column = -1, row = -1;
  const uint8_t inside = ColorGridCellAt(c, x, y, &column, &row) ? 1 : 0;
  // Nothing is redrawn while the pointer stays on one cell or stays outside all cells.
  if (inside == g->inside && (!inside || (column == g->column && row == g->row))) return;
  g->inside = inside;
  g->column = column;
  g->row = row;
  g->hovered = inside ? CellStyle(Data(c), row * Data(c)->columns + column) : Data(c)->style;
  PortSetWindow(w);
  DrawRing(g);
}

void ColorGridMouseUp(WindowRecord* w, uint16_t, int16_t, int16_t) {
  ColorGridPopupData* g = Grid(w);
  if (!g) return;
  ControlRecord* c = g->owner;
  // Copied out first because CloseGrid frees g.
  const bool inside = g->inside;
  const ColorStyle hovered = g->hovered;
  CloseGrid(w);
  ColorPickerData* d = Data(c);
  if (!inside || SameStyle(hovered, d->style)) return;
  d->style = hovered;
  ControlInvalidate(c);
  // Comes last, as the callback may dispose of the picker.
  if (d->onChange) d->onChange(c, hovered);
}
