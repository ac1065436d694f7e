/*
 * Puts a view onto a page's canvas, as one scaled picture or as formula items for its graph's
 * relations. For equations, AddLines fills a list of strings and a parallel list of layout lines,
 * PageEquationsPlan calls Measure to settle a size and positions, and one item per line is placed
 * there. Both lists must keep the same order and length, since one index serves both.
 */
#include "app/page_place.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/formula_item.h"
#include "app/graph.h"
#include "app/page_setup.h"
#include "app/view_item.h"
#include "relations/boxes/relation_window.h"
#include "platform/text/str.h"

namespace {

struct EquationLines {
  std::vector<std::string> keys;
};

// A relation's lines: its key text split at the next-box key (9), a trailing leave key (27) dropped.
void AddLines(const char* text, int16_t group, EquationLines* out, std::vector<PageEquationLine>* lines) {
  std::string all = text ? text : "";
  size_t start = 0;
  // Keys "y=x", tab, "x>0" and 27 give two lines, "y=x" and "x>0"; empty pieces give none.
  while (start <= all.size()) {
    size_t end = all.find('\t', start);
    std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == 27) line.pop_back();
    if (!line.empty()) {
      out->keys.push_back(line);
      lines->push_back(PageEquationLine{group, 0, 0, 0, 0});
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void Measure(void* data, uint32_t line, int16_t size, int16_t* width, int16_t* height) {
  auto* lines = static_cast<EquationLines*>(data);
  FormulaItemData d{{0, 0, 0, 0}, static_cast<uint16_t>(std::max<int16_t>(size, 1)), 0,
                    const_cast<char*>(lines->keys[line].c_str()), 0, 1};
  int16_t w, h;
  // Halving before doubling makes each side even: a w of 31 gives 2 x (15 + 10) = 50.
  FormulaItemMeasure(&d, 1, &w, &h);
  *width = static_cast<int16_t>(2 * (w / 2 + 10));  // the item's size: the formula and 10 on every side
  *height = static_cast<int16_t>(2 * (h / 2 + 10));
}

}  // namespace

CanvasItem* PagePlaceViewPicture(ItemCanvas* canvas, ViewWindow* view, Rect16 r) {
  int16_t w, h;
  ViewItemPictureSize(view, &w, &h);
  // The smaller ratio keeps the proportions and fits both sides: a 200 x 100 picture in a 100 x
  // 100 rect gets min(0.5, 1) = 0.5.
  double scale = std::min((r.right - r.left + 1) / static_cast<double>(w), (r.bottom - r.top + 1) / static_cast<double>(h));
  Point16 centre{static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2)};
  return ViewItemPlace(canvas, centre, scale, view);
}

bool PagePlaceViewEquations(ItemCanvas* canvas, ViewWindow* view, Rect16 r, int16_t fontSize) {
  Graph* graph = view ? view->graph : nullptr;
  if (!graph || graph->relations.count == 0) return false;
  EquationLines keys;
  std::vector<PageEquationLine> lines;
  for (uint32_t i = 0; i < graph->relations.count; ++i) {
    auto* relation = static_cast<Relation*>(graph->relations.items[i]);
    RelationWindow* win = GraphRelationWindowOf(graph, relation);
    // A relation's open window takes precedence over its saved keys. Only the window's text is
    // freed here; AddLines has copied what it needs by then.
    char* text = win ? RelationWindowKeyText(win) : nullptr;
    AddLines(win ? text : relation->savedKeys, static_cast<int16_t>(i), &keys, &lines);
    StrFree(text);
  }
  if (lines.empty()) return false;
  // Groups are numbered by relation; relations without lines leave no empty group behind.
  int16_t next = -1, last = -1;
  // Groups 0, 2, 2, 5 become 0, 1, 1, 2.
  for (PageEquationLine& l : lines) {
    if (l.group != last) {
      last = l.group;
      ++next;
    }
    l.group = next;
  }
  int16_t size = PageEquationsPlan(r, fontSize, &lines, Measure, &keys);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Uses the size the plan last measured with, so the items match the extents behind their
    // positions.
    CanvasItem* item = FormulaItemPlace(canvas, Point16{0, 0}, static_cast<uint16_t>(std::max<int16_t>(size, 1)), 0,
                                        keys.keys[i].c_str());
    CanvasMoveItemTo(canvas, item, Point16{lines[i].x, lines[i].y});
  }
  return true;
}
