/*
 * Turns the printer's pixel rectangles into page geometry and does the page's arithmetic without
 * drawing. PageSetupNew fixes the order: PageSetupToPoints sets the paper and printable
 * rectangles, then PageSetupNormalize derives the page rectangle and margins from them. For
 * equations, PageEquationsPlan measures the lines, sums them up through Groups and shrinks the
 * size until Layout can give the positions.
 */
#include "app/page_setup.h"

#include <algorithm>
#include <cmath>

#include "app/item_canvas.h"
#include "platform/memory/memory.h"
#include "platform/printing/printer_record.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"

namespace {

constexpr int32_t kMagnifications[] = {13, 25, 50, 66, 100, 200, 400};
// Entries of the printer error list (string 1800 + entry), by error code; -1: the unknown error's text.
constexpr int16_t kPrinterErrorTable[14] = {17, 8, 9, 10, 11, 12, 13, 14, 15, 18, 16, -1, 23, 24};
constexpr int32_t kPrinterErrorBase = 1800;
constexpr int32_t kUnknownError = 1807;
constexpr int32_t kTryAnother = 1819;

// Out-of-range values stop at the 16-bit limits instead of wrapping: 40000 becomes 32767.
int16_t Hold16(double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); }

// Halves go up for negative values too: -2.5 becomes -2. Paper edges can be negative, as they are
// measured from the printable origin.
int16_t ScaleHalfUp(int16_t v, double s) { return Hold16(std::floor(v * s + 0.5)); }

}  // namespace

Rect16 PageUnitsFromPrinter(Rect16 p, int16_t rx, int16_t ry) {
  // A resolution of zero or less leaves its axis unscaled and avoids a division by zero.
  double sx = rx > 0 ? 72.0 / rx : 1.0;
  double sy = ry > 0 ? 72.0 / ry : 1.0;
  return Rect16{ScaleHalfUp(p.top, sy), ScaleHalfUp(p.left, sx), ScaleHalfUp(p.bottom, sy), ScaleHalfUp(p.right, sx)};
}

PageSetup* PageSetupNew(PrinterRecord* printer) {
  auto* s = static_cast<PageSetup*>(MemAlloc(sizeof(PageSetup)));
  *s = PageSetup{};
  s->printer = printer;
  // Without a printer this step and the next change nothing, and normalising the zeroed rectangles
  // gives an empty page.
  PageSetupResolution(s);
  PageSetupToPoints(s);
  PageSetupNormalize(nullptr, s);
  return s;
}

void PageSetupFree(PageSetup* setup) { MemFree(setup); }

bool PageSetupResolution(PageSetup* s) {
  if (!s->printer) return false;
  s->resolutionX = s->printer->resolutionX;
  s->resolutionY = s->printer->resolutionY;
  return true;
}

void PageSetupToPoints(PageSetup* s) {
  if (!s->printer) return;
  Rect16 paper = PageUnitsFromPrinter(s->printer->paper, s->printer->resolutionX, s->printer->resolutionY);
  Rect16 printable = PageUnitsFromPrinter(s->printer->printable, s->printer->resolutionX, s->printer->resolutionY);
  // Both rectangles move by the step that puts the paper's corner on pageOrigin. With paper left
  // -75 at 300 pixels per inch, the paper starts at -18; for origin 0 both shift by 18, so a
  // printable left of 0 becomes 18.
  auto dh = static_cast<int16_t>(s->pageOrigin.h - paper.left);
  auto dv = static_cast<int16_t>(s->pageOrigin.v - paper.top);
  RectOffset(paper, dh, dv, &s->paper);
  RectOffset(printable, dh, dv, &s->printable);
}

void PageSetupNormalize(ItemCanvas* canvas, PageSetup* s) {
  auto dh = static_cast<int16_t>(-s->pageOrigin.h);
  auto dv = static_cast<int16_t>(-s->pageOrigin.v);
  RectOffset(s->paper, dh, dv, &s->paper);
  RectOffset(s->printable, dh, dv, &s->printable);
  // Items move with the paper and so keep their place on it.
  if (canvas && (dh || dv)) CanvasOffsetAll(canvas, Point16{dh, dv});
  s->pageOrigin = Point16{0, 0};
  s->pageRect = Rect16{0, 0, static_cast<int16_t>(s->paper.bottom - s->paper.top),
                       static_cast<int16_t>(s->paper.right - s->paper.left)};
  // Margins are reset to the printable area here, replacing any set before. They are distances,
  // not edges: paper 0 to 612 with printable 18 to 594 gives 18 left and 18 right.
  s->margins = Rect16{static_cast<int16_t>(s->printable.top - s->paper.top),
                      static_cast<int16_t>(s->printable.left - s->paper.left),
                      static_cast<int16_t>(s->paper.bottom - s->printable.bottom),
                      static_cast<int16_t>(s->paper.right - s->printable.right)};
}

Rect16 PageContentRect(const PageSetup* s) {
  Rect16 r = s->pageRect;
  return Rect16{static_cast<int16_t>(r.top + s->margins.top), static_cast<int16_t>(r.left + s->margins.left),
                static_cast<int16_t>(r.bottom - s->margins.bottom), static_cast<int16_t>(r.right - s->margins.right)};
}

std::vector<int32_t> PageMagnifications(double current) {
  std::vector<int32_t> list(std::begin(kMagnifications), std::end(kMagnifications));
  double percent = current * 100;
  // Checked before the cast, since converting a NaN or an out-of-range double to an integer is
  // undefined.
  if (std::isfinite(percent) && percent > -2e9 && percent < 2e9) {
    auto m = static_cast<int32_t>(percent);
    if (std::find(list.begin(), list.end(), m) == list.end()) list.push_back(m);
  }
  std::sort(list.begin(), list.end());
  return list;
}

char* PageMagnificationText(int32_t percent) { return FormatNewString("%d%%%%", percent); }

double PageFitMagnification(Rect16 paper, int16_t paneWidth, int16_t paneHeight) {
  double w = paper.right - paper.left + 1, h = paper.bottom - paper.top + 1;
  if (w <= 0 || h <= 0) return 1;
  // Paper of 612 x 792 in a pane 400 wide and 300 high gives min(0.378, 0.653), so 37 percent.
  // Rounding down keeps the paper inside the pane.
  double m = std::floor(100 * std::min(paneHeight / h, paneWidth / w)) * 0.01;
  // A pane too small for one percent still gets 0.01, so the zoom is never zero.
  return m > 0 ? m : 0.01;
}

double PageCheckedMagnification(double m) { return std::isfinite(m) && m > 0 ? m : 1.0; }

PageScrollRange PageScrollSetup(int32_t start, int32_t end, int32_t visible, int32_t offset, int32_t margin) {
  // The margin counts at both ends: extent 0 to 792, visible 400 and margin 36 give a range of
  // 464, and offset -36 is position 0.
  int32_t range = (end - start) + 2 * margin - visible;
  if (range <= 0) return PageScrollRange{false, 0, 0};
  return PageScrollRange{true, range, offset + margin};
}

int32_t PageScrollMargin(int16_t paneSide, double unitsPerPixel) {
  return static_cast<int32_t>(std::max<int32_t>(paneSide / 2, 36) * unitsPerPixel);
}

namespace {

struct Group {
  int32_t width = 0;
  int32_t height = 0;
};

// Lines of a group are stacked, so it takes the widest width and the sum of heights: 40 x 20 and
// 60 x 30 make 60 x 50. Group numbers must not be negative, as they index the vector.
std::vector<Group> Groups(const std::vector<PageEquationLine>& lines) {
  std::vector<Group> groups;
  for (const PageEquationLine& l : lines) {
    if (l.group >= static_cast<int16_t>(groups.size())) groups.resize(l.group + 1);
    Group& g = groups[l.group];
    g.width = std::max<int32_t>(g.width, l.width);
    g.height += l.height;
  }
  return groups;
}

void Layout(Rect16 r, const std::vector<Group>& groups, std::vector<PageEquationLine>* lines) {
  int32_t width = r.right - r.left;
  struct Row {
    size_t first;
    size_t count;
    int32_t height;
    int32_t used;
  };
  std::vector<Row> rows;
  for (size_t g = 0; g < groups.size(); ++g) {
    // A group that would exactly fill the rest also starts a new row: in width 200, groups of 80,
    // 80 and 40 give two rows. One wider than the area gets a row to itself.
    if (rows.empty() || groups[g].width >= width - rows.back().used) {
      rows.push_back(Row{g, 0, 0, 0});
    }
    Row& row = rows.back();
    row.count++;
    row.used += groups[g].width;
    row.height = std::max(row.height, groups[g].height);
  }
  std::vector<int32_t> groupX(groups.size()), groupY(groups.size()), groupRow(groups.size());
  int32_t y = 0, total = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    const Row& row = rows[k];
    // The spare width goes in equal parts to both sides of each group: two groups of 80 in 200
    // give d = 40 / 4 = 10 and x of 10 and 110.
    int32_t d = (width - row.used) / (2 * static_cast<int32_t>(row.count));
    int32_t x = d;
    for (size_t g = row.first; g < row.first + row.count; ++g) {
      groupX[g] = x;
      groupY[g] = y + (row.height - groups[g].height) / 2;
      groupRow[g] = static_cast<int32_t>(k);
      x += groups[g].width + 2 * d;
    }
    y += row.height;
    total += row.height;
  }
  // Two rows have three gaps, above, between and below: height 300 with rows of 100 each gives 33.
  int32_t gap = ((r.bottom - r.top) - total) / (static_cast<int32_t>(rows.size()) + 1);
  std::vector<int32_t> stack(groups.size(), 0);
  for (PageEquationLine& l : *lines) {
    const size_t g = static_cast<size_t>(l.group);
    int32_t lx = groupX[g] + (groups[g].width - l.width) / 2;
    int32_t ly = groupY[g] + stack[g];
    // The running height puts a group's next line below this one, so the order of lines is the
    // order on the page.
    stack[g] += l.height;
    l.x = Hold16(lx + r.left);
    l.y = Hold16(ly + r.top + (groupRow[g] + 1) * gap);
  }
}

}  // namespace

int16_t PageEquationsPlan(Rect16 r, int16_t size, std::vector<PageEquationLine>* lines, PageMeasureLineFn measure,
                          void* data) {
  if (lines->empty()) return size;
  // The width is held to at least 1 because it is a divisor below.
  int32_t width = std::max(1, r.right - r.left), height = r.bottom - r.top;
  for (;;) {
    for (uint32_t i = 0; i < lines->size(); ++i) measure(data, i, size, &(*lines)[i].width, &(*lines)[i].height);
    std::vector<Group> groups = Groups(*lines);
    int64_t widths = 0;
    int32_t tallest = 0;
    for (const Group& g : groups) {
      widths += g.width;
      tallest = std::max(tallest, g.height);
    }
    // Rounded-up estimate from the total width: 450 in 200 needs 3 rows, each then taken as high
    // as the tallest group.
    int64_t rowsNeeded = std::max<int64_t>(1, (widths + width - 1) / width);
    int64_t needed = tallest * rowsNeeded;
    if (needed < height || size < 5) {
      Layout(r, groups, lines);
      return size;
    }
    int32_t byRatio = static_cast<int32_t>(static_cast<int64_t>(size) * std::max(height, 0) / needed);
    // Size 12 with 300 needed in 200 gives 8 by ratio and 9 by 3/4, so 8 is next. Each pass lowers
    // a size of 5 or more, down to 4 at the least, which ends the loop.
    size = static_cast<int16_t>(std::max(4, std::min(size * 3 / 4, byRatio)));
  }
}

std::vector<BarberPoleTile> BarberPoleTiles(int16_t offset, int16_t firstStripe) {
  // Tile j (from the bottom) starts 32 j above row 68 - offset and shows the stripe image j places before the
  // first: when the offset wraps, the first image advances and every row keeps moving up.
  std::vector<BarberPoleTile> tiles;
  for (int32_t j = 0;; ++j) {
    // Offset 5 gives tops 63, 31 and -1; the next, -33, lies wholly above row 0 and ends the loop.
    // At offset 0 the first top is 68 and is left out.
    int32_t top = BarberPoleEndRow - offset - 32 * j;
    if (top + 32 <= 0) break;
    // The second remainder keeps the index from going negative: stripe 11 with j 1 gives 13.
    int32_t image = 11 + (((firstStripe - 11 - j) % 3) + 3) % 3;
    if (top < BarberPoleEndRow) tiles.push_back(BarberPoleTile{static_cast<int16_t>(top), static_cast<int16_t>(image)});
  }
  return tiles;
}

// At the wrap the picture stays continuous: the stripe at row 37 with offset 31 is tile 1 at row
// 36 with offset 0.
void BarberPoleTick(int16_t* offset, int16_t* firstStripe) {
  if (++*offset < 32) return;
  *offset = static_cast<int16_t>(*offset - 32);
  *firstStripe = static_cast<int16_t>(*firstStripe == 13 ? 11 : *firstStripe + 1);
}

char* PagePrintErrorText(int16_t code, int32_t contextId, int16_t systemError) {
  char* templ;
  // Code 2 takes entry 9, string 1809; code 11 and codes outside the table take the unknown
  // error's text with the system number.
  if (code >= 0 && code <= 13 && kPrinterErrorTable[code] >= 0)
    templ = StrDuplicate(StringGetById(kPrinterErrorBase + kPrinterErrorTable[code]));
  else
    templ = FormatNewString(StringGetById(kUnknownError), static_cast<int32_t>(systemError));
  // The result of this pass is the format of the next, so the context must go in first. The caller
  // frees the returned message.
  char* withContext = FormatNewString(templ, StringGetById(contextId));
  char* message = FormatNewString(withContext, StringGetById(kTryAnother));
  StrFree(templ);
  StrFree(withContext);
  return message;
}
