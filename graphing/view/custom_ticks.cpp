/*
 * Keeps the record behind one custom tick set: its settings, its saved key text, the formula
 * parsed from that text and a timer for delayed activation. Key text is split at tabs; the first
 * box must be an equation with a bare variable on the left, and the other boxes are joined into
 * one conjunction. The formula is derived data: it can be dropped at any time and is parsed again
 * before a valid set is activated. A delay arms a timer whose callback either activates the set
 * through the graph's operations or arms itself again to poll.
 */
#include "graphing/view/custom_ticks.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "graphing/view/custom_ticks_window.h"
#include "relations/boxes/eq_list_pane.h"
#include "graphing/view/view_window.h"
#include "platform/events/timer_queue.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "platform/text/str.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"
#include "relations/operator_table.h"

namespace {

constexpr uint16_t kUntitled = 10;  // "Untitled"
constexpr int16_t kDefaultLines = TickLinesSolid;
constexpr int16_t kDefaultLabels = TickLabelsUpper;
constexpr int16_t kDefaultFontSize = 10;
constexpr int16_t kDefaultOutline = 0;
constexpr int16_t kDefaultSymbolic = TickSymbolicComplete;
constexpr int32_t kPollMs = 1000;
constexpr int32_t kTimedDelays[] = {0, 5000, 10000, 15000, 30000};

// Searches the tree depth first. A null node counts as not holding the variable.
bool HasVar(const ExprNode* node, int16_t v) {
  if (!node) return false;
  if (node->kind == ExprKindVariable) return node->variable == v;
  for (int32_t i = 0; i < node->childCount; ++i)
    if (HasVar(node->children[i], v)) return true;
  return false;
}

int16_t InRange(int16_t value, int16_t low, int16_t high, int16_t fallback) {
  return value >= low && value <= high ? value : fallback;
}

// The sizes have gaps, so a range test would not do: 9 lies between 8 and 10 but is refused.
bool IsFontSize(int16_t size) {
  return std::find(std::begin(TickFontSizes), std::end(TickFontSizes), size) != std::end(TickFontSizes);
}

void DelayFired(void* data);

void Arm(CustomTicks* ticks, int32_t ms) { ticks->delay = TimerSchedule(DelayFired, ticks, ms); }

void DelayFired(void* data) {
  auto* ticks = static_cast<CustomTicks*>(data);
  // The handle is forgotten first, so that a cancel during the activation below finds nothing
  // pending and Arm can store a new one.
  ticks->delay = nullptr;
  const ViewGraphOps* ops = ViewGraphOpsGet();
  const int16_t code = ticks->delayCode;
  // Codes below 6 count as reached merely because the timer fired. Higher codes are asked about
  // each time, and without the operation they stay unreached and the polling goes on.
  const bool reached = code < 6 || (ops->tickStateReached && ops->tickStateReached(ticks->graph, code));
  if (!reached) {
    Arm(ticks, kPollMs);
    return;
  }
  ticks->delayCode = TickDelayNone;
  if (ops->activateCustomTicks) ops->activateCustomTicks(ticks, 0);
}

std::vector<std::string> SplitBoxes(const char* text) {
  std::vector<std::string> boxes;
  std::string current;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\t') {
      boxes.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  // The last box has no closing tab. Empty text gives no boxes, while an a followed by one tab
  // gives two, the second empty.
  if (!current.empty() || !boxes.empty()) boxes.push_back(current);
  return boxes;
}

}  // namespace

void CustomTicksCreate(CustomTicks** out, Graph* graph) {
  auto* ticks = static_cast<CustomTicks*>(MemAlloc(sizeof(CustomTicks)));
  *ticks = CustomTicks{};
  ticks->graph = graph;
  // Name and key text are heap copies from the start, because the setters and CustomTicksFree
  // release them unconditionally.
  ticks->name = StrDuplicate(StringListGet(kUntitled));
  ticks->style = ColorStyle{Color16{0, 0, 0}, 1, {0, 0}};
  ticks->lines = kDefaultLines;
  ticks->labels = kDefaultLabels;
  ticks->fontSize = kDefaultFontSize;
  ticks->outline = kDefaultOutline;
  ticks->symbolic = kDefaultSymbolic;
  ticks->keyText = StrDuplicate("");
  ticks->delayCode = TickDelayNone;
  *out = ticks;
}

void CustomTicksFree(CustomTicks* ticks) {
  if (!ticks) return;
  // The timer goes first, as its callback holds this pointer. The window closes before the strings
  // are freed, because closing it stores its boxes in keyText.
  ticks->delay = TimerCancelIfSet(ticks->delay);
  CustomTicksCloseWindow(ticks);
  CustomTicksFreeFormula(ticks);
  StrFree(ticks->name);
  StrFree(ticks->keyText);
  MemFree(ticks);
}

void CustomTicksSetName(CustomTicks* ticks, const char* name) {
  StrFree(ticks->name);
  ticks->name = StrDuplicate(name ? name : "");
  CustomTicksWindowSetTitle(ticks);
}

void CustomTicksSetKeyText(CustomTicks* ticks, const char* keyText) {
  StrFree(ticks->keyText);
  ticks->keyText = StrDuplicate(keyText ? keyText : "");
}

void CustomTicksSetValid(CustomTicks* ticks, bool valid) {
  ticks->valid = valid ? 1 : 0;
  CustomTicksWindowRefresh(ticks);
}

void CustomTicksSetActiveFlag(CustomTicks* ticks, bool active) {
  ticks->active = active ? 1 : 0;
  CustomTicksWindowRefresh(ticks);
}

void CustomTicksApplySettings(CustomTicks* ticks, const TickSettingsChange* change) {
  // Fields without their flag are left alone. A flagged value out of range becomes the default and
  // is not clamped: labels 9 becomes 1, not 5.
  const uint16_t f = change->flags;
  if (f & TickChangeStyle) ticks->style = change->style;
  if (f & TickChangeLines) ticks->lines = InRange(change->lines, 0, 3, kDefaultLines);
  if (f & TickChangeLabels) ticks->labels = InRange(change->labels, 0, 5, kDefaultLabels);
  if (f & TickChangeFontSize) ticks->fontSize = IsFontSize(change->fontSize) ? change->fontSize : kDefaultFontSize;
  if (f & TickChangeOutline) ticks->outline = InRange(change->outline, 0, 3, kDefaultOutline);
  if (f & TickChangeVariable) ticks->variable = change->variable ? 1 : 0;
  if (f & TickChangeSymbolic) ticks->symbolic = InRange(change->symbolic, 0, 2, kDefaultSymbolic);
  CustomTicksWindowRefresh(ticks);
}

// The formula owns both trees. The pointer is nulled afterwards, so a second call does nothing.
void CustomTicksFreeFormula(CustomTicks* ticks) {
  if (!ticks->formula) return;
  ExprFree(ticks->formula->value);
  ExprFree(ticks->formula->constraints);
  MemFree(ticks->formula);
  ticks->formula = nullptr;
}

bool CustomTicksParseBoxes(CustomTicks* ticks, int32_t count, const char* const* boxes) {
  // The old formula goes before anything is checked, so a false result always leaves the set
  // without one.
  CustomTicksFreeFormula(ticks);
  if (count < 1) return false;
  ExprNode* first = ParseKeyTextMarked(boxes[0]);
  // x = 2n has the right shape; 2n = x has not, because the left child must be the variable
  // itself.
  const bool shaped = first && ExprIsOpFixed(first, OpEqual) && first->childCount == 2 &&
                      first->children[0]->kind == ExprKindVariable;
  if (!shaped) {
    if (first) ExprFree(first);
    return false;
  }
  const int16_t variable = first->children[0]->variable;
  if (HasVar(first->children[1], variable)) {
    ExprFree(first);
    return false;
  }
  // A lone formula box gets a constant equation, so constraints is never null in a finished
  // formula. With more boxes it starts null and grows from the left: three constraints become (a
  // and b) and c.
  ExprNode* constraints = count == 1 ? ExprNewConstEquation() : nullptr;
  for (int32_t i = 1; i < count; ++i) {
    ExprNode* box = ParseKeyTextMarked(boxes[i]);
    if (!box) {
      if (constraints) ExprFree(constraints);
      ExprFree(first);
      return false;
    }
    constraints = constraints ? ExprNewBinary(OpAnd, constraints, box) : box;
  }
  if (HasVar(constraints, variable)) {
    ExprFree(constraints);
    ExprFree(first);
    return false;
  }
  auto* formula = static_cast<TickFormula*>(MemAlloc(sizeof(TickFormula)));
  formula->variable = variable;
  // The right side is detached so that freeing first releases only what is left of the equation.
  formula->value = ExprDetachChild(first, 1);
  formula->constraints = constraints;
  ExprFree(first);
  ticks->formula = formula;
  return true;
}

bool CustomTicksParseFormula(CustomTicks* ticks) {
  const std::vector<std::string> boxes = SplitBoxes(ticks->keyText);
  // texts borrows the characters held by boxes, which must stay unchanged until the parse returns.
  std::vector<const char*> texts;
  for (const std::string& b : boxes) texts.push_back(b.c_str());
  return CustomTicksParseBoxes(ticks, static_cast<int32_t>(texts.size()), texts.data());
}

void CustomTicksBeforeActivate(CustomTicks* ticks, uint8_t flag) {
  if (flag) {
    if (CustomTicksWindow* win = CustomTicksWindowOf(ticks)) EqListLeaveBox(win->pane);
  }
  if (ticks->valid && !ticks->formula) {
    // An open window may hold newer text than keyText, so its boxes are read again; with the
    // window closed keyText is all there is.
    if (CustomTicksWindowOf(ticks)) {
      CustomTicksParseWindow(ticks);
    } else {
      CustomTicksParseFormula(ticks);
    }
  }
}

int32_t ViewTickPictureBytes(const ViewWindow* view) {
  const int32_t w = view->pictureRect.right - view->pictureRect.left;
  const int32_t h = view->pictureRect.bottom - view->pictureRect.top;
  // One bit a pixel, each row rounded up to whole bytes: 17 wide and 10 high gives 3 bytes a row,
  // 30 in all.
  return (w + 7) / 8 * h;
}

int32_t CustomTicksDelayMs(int16_t code) {
  // Code 2 gives 10000 ms. A code outside the table gets the poll period, which is then the wait
  // before its first check.
  if (code >= 0 && code < static_cast<int16_t>(std::size(kTimedDelays))) return kTimedDelays[code];
  return kPollMs;
}

void CustomTicksSetDelay(CustomTicks* ticks, int16_t code) {
  // Cancelling first keeps the set to one pending timer, and makes TickDelayNone a plain cancel.
  ticks->delay = TimerCancelIfSet(ticks->delay);
  ticks->delayCode = code;
  if (code == TickDelayNone) return;
  Arm(ticks, CustomTicksDelayMs(code));
}
