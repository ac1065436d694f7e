/*
 * Computes and draws user-defined tick lines and their labels over a view's picture. A
 * TickInstance joins one set of ticks to one view. PlanBuild compiles the set's formula into a
 * condition, a value and a list of stepped parameters; Collect walks the parameter combinations
 * and gathers the ticks; Finish places them, and DrawCartesian or DrawPolar draws them. For the
 * screen, Render keeps the result in one-bit pictures that DrawScreen copies in colour, while
 * exports draw the ticks afresh at their own scale. The instances of a view share one overlay,
 * which is added with the first and removed with the last.
 */
#include "graphing/view/tick_instance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/busy_cursor.h"
#include "graphing/axes_plan.h"
#include "graphing/param_range.h"
#include "graphing/task_prepare.h"
#include "graphing/view/custom_ticks.h"
#include "graphing/view/view_window.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/dashed_drawing.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"
#include "relations/eval/compiler.h"
#include "relations/eval/eval_context.h"
#include "relations/eval/interval_interpreter.h"
#include "relations/eval/simplifier.h"
#include "relations/eval/variable_list.h"
#include "relations/expr/expr_canonical.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_text.h"
#include "relations/interval/interval_set.h"
#include "relations/operator_table.h"
#include "relations/typeset/typeset_label.h"

namespace {

constexpr Color16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr Color16 kBlack{0, 0, 0};
// Relative width, about 9.1e-13, up to which an interval result still counts as a single number.
constexpr double kPointWidth = 0x1p-40;
// Each pair is dash length, then gap, and the row is the line style. Callers clamp the style to 0
// to 3 before indexing.
constexpr int16_t kDash[4][2] = {{0, 1}, {1, 4}, {6, 4}, {1, 0}};  // None, Dotted, Dashed, Solid
constexpr uint16_t kParseEquation = 1, kParseExpression = 2;

// Clamps instead of wrapping: 40000 becomes 32767, so a far-off coordinate stays on its own side.
int16_t S(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

void PictureSize(const ViewWindow* view, int16_t* w, int16_t* h) {
  *w = S(view->pictureRect.right - view->pictureRect.left);
  *h = S(view->pictureRect.bottom - view->pictureRect.top);
}

// --- Contexts ---

// The code's variables with the view's two at positions 0 and 1 (item -1 when unused), the rest after them.
VariableList* ViewFirstVariables(const CompiledRelation* program, const int16_t view[2]) {
  VariableList* all = VarListFromProgram(program);
  auto* list = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  // Room for the worst case, in which the program uses neither view variable and both placeholders
  // remain.
  list->count = static_cast<uint16_t>(2 + all->count);
  list->entries = static_cast<VarListEntry*>(MemAlloc(static_cast<int32_t>(list->count * sizeof(VarListEntry))));
  list->entries[0] = {view[0], -1};
  list->entries[1] = {view[1], -1};
  uint16_t n = 2;
  for (uint16_t i = 0; i < all->count; ++i) {
    const VarListEntry e = all->entries[i];
    // A view variable the program does use replaces its placeholder, so it does not take a later
    // slot as well.
    if (e.id == view[0]) {
      list->entries[0] = e;
    } else if (e.id == view[1]) {
      list->entries[1] = e;
    } else {
      list->entries[n++] = e;
    }
  }
  // Cut back to the slots in use: a program with the first view variable and one parameter was
  // given 4 and keeps 3.
  list->count = n;
  VarListFree(all);
  return list;
}

EvalContext* ContextOf(ExprNode* tree, const int16_t view[2]) {
  CompiledRelation* program = tree ? CompileRelation(tree) : nullptr;
  // A missing tree and a failed compilation look the same to the caller: a null context.
  if (!program) return nullptr;
  return EvalContextNew(program, ViewFirstVariables(program, view), nullptr, nullptr);
}

void ContextFree(EvalContext* ctx) {
  if (!ctx) return;
  // The program is reached through the context, so it must be freed first. EvalContextNew received
  // it from ContextOf, which keeps no other pointer to it.
  CompiledRelationFree(const_cast<CompiledRelation*>(ctx->program));
  EvalContextFree(ctx);
}

int16_t SlotOf(const EvalContext* ctx, int16_t variable) {
  if (!ctx) return -1;
  // Slots 0 and 1 belong to the view's variables, so the search for a parameter starts at 2. The
  // result is -1 when the program does not use it.
  for (uint16_t p = 2; p < ctx->variables->count; ++p)
    if (ctx->variables->entries[p].id == variable) return static_cast<int16_t>(p);
  return -1;
}

void PlanFree(TickPlan* plan) {
  if (!plan) return;
  ContextFree(plan->condition);
  ContextFree(plan->value);
  MemFree(plan->parameters);
  MemFree(plan);
}

// The range of the view along the instance's axis.
ViewRange AxisRange(const ViewWindow* view, int16_t axis) {
  const ViewGeometry& g = view->geometry;
  // Straight ticks take the picture's x or y range, also when the view itself is polar.
  if (axis == TickAxisHorizontal) return ViewRange{g.pictureXLow, g.pictureXHigh};
  if (axis == TickAxisVertical) return ViewRange{g.pictureYLow, g.pictureYHigh};
  ViewRange r{}, theta{};
  ViewPolarRanges(&g, &r, &theta);
  return axis == TickAxisRadius ? r : theta;
}

TickPlan* PlanBuild(const TickInstance* instance) {
  const ViewWindow* view = instance->owner->view;
  const TickFormula* f = instance->ticks->formula;
  auto* plan = static_cast<TickPlan*>(MemAlloc(sizeof(TickPlan)));
  *plan = TickPlan{};
  // In this order the view's variables occupy slots 0 and 1 of both contexts.
  const int16_t viewVars[2] = {view->geometry.axis1Var, view->geometry.axis2Var};
  const ViewRange range = AxisRange(view, instance->axis);
  // low <= value, value <= high and the constraints.
  ExprNode* condition = ExprNewBinary(
      OpAnd,
      ExprNewBinary(OpAnd, ExprNewBinary(OpLessEqual, ExprNewConst(range.low), ExprCopy(f->value)),
                    ExprNewBinary(OpLessEqual, ExprCopy(f->value), ExprNewConst(range.high))),
      ExprCopy(f->constraints));
  ParamRangeTable* table = ParamRangeTableNew();
  condition = ExprExpandAndSubst(condition);
  // Collects bounds on the parameters into the table while returning the condition that is left to
  // compile.
  if (condition) condition = ParamBoundsCollect(condition, viewVars, table);
  plan->condition = ContextOf(condition, viewVars);
  // Narrowing has something to work on when there is a variable beyond the two reserved slots.
  if (plan->condition && plan->condition->variables->count > 2) ParamRangesNarrow(plan->condition, table);
  ExprNode* value = ExprExpandAndSubst(ExprCopy(f->value));
  // Parameters come from the value alone. A variable that occurs just in the constraints is not
  // stepped.
  VariableList* parameters = value ? ExprVariables(value) : nullptr;
  plan->value = ContextOf(value, viewVars);
  if (!plan->condition || !plan->value || !parameters) {
    if (parameters) VarListFree(parameters);
    ParamRangeTableFree(table);
    // The unusable plan is returned instead of null; Collect sees zero combinations and yields no
    // ticks.
    plan->combinations = 0;
    return plan;
  }
  plan->parameterCount = parameters->count;
  // At least one element, so a formula without parameters still gets a real allocation.
  plan->parameters = static_cast<TickParameter*>(MemAlloc(static_cast<int32_t>(
      std::max<uint16_t>(1, parameters->count) * sizeof(TickParameter))));
  std::vector<double> bounds(2 * std::max<uint16_t>(1, parameters->count));
  for (uint16_t i = 0; i < parameters->count; ++i) {
    TickParameter& p = plan->parameters[i];
    p = TickParameter{};
    p.variable = parameters->entries[i].id;
    // Either slot may be -1, since a parameter need not occur in both programs; Collect skips the
    // binding then.
    p.conditionSlot = SlotOf(plan->condition, p.variable);
    p.valueSlot = SlotOf(plan->value, p.variable);
    // Each parameter's low and high sit side by side in the flat vector, at 2i and 2i + 1.
    ParamRangeLookup(table, static_cast<uint16_t>(p.variable), &bounds[2 * i]);
  }
  // Turns the bounds into the start, step and count that Rewind and Advance use, and returns how
  // many combinations they make. The cast views the flat vector as rows of two.
  plan->combinations = TickParametersFromBounds(plan->parameters, plan->parameterCount,
                                                reinterpret_cast<const double(*)[2]>(bounds.data()));
  VarListFree(parameters);
  ParamRangeTableFree(table);
  return plan;
}

// --- One pass ---

struct Tick {
  double value;
  // Owned by the tick until FreeTicks releases it or TickInstanceCollect hands it to its caller.
  char* label;
  int16_t pixel;
  // The place in which the tick was generated; it settles the sort when two ticks share a pixel.
  int32_t order;
  TypesetLabel typeset[2];  // upper (left), lower (right)
  uint8_t has[2];
  Rect16 rect[2];
};

// Steps the parameters like an odometer, the last one fastest. With counts 2 and 3 the positions
// run 0-0, 0-1, 0-2, 1-0, 1-1, 1-2, and then the result is false. Without parameters it is false
// at once, so Collect's loop body runs a single time.
bool Advance(TickPlan* plan) {
  for (int32_t i = plan->parameterCount - 1; i >= 0; --i) {
    TickParameter& p = plan->parameters[i];
    if (p.remaining > 0) {
      --p.remaining;
      p.current += p.step;
      // The parameters after the one that stepped start over, as lower digits do after a carry.
      for (uint16_t j = static_cast<uint16_t>(i + 1); j < plan->parameterCount; ++j) {
        TickParameter& q = plan->parameters[j];
        q.current = q.first;
        q.remaining = static_cast<int16_t>(q.count - 1);
      }
      return true;
    }
  }
  return false;
}

// A pass leaves the parameters at their last combination and the plan serves many passes, so each
// pass must start here.
void Rewind(TickPlan* plan) {
  for (uint16_t i = 0; i < plan->parameterCount; ++i) {
    TickParameter& p = plan->parameters[i];
    p.current = p.first;
    p.remaining = static_cast<int16_t>(p.count - 1);
  }
}

bool PointValue(EvalContext* ctx, double* v) {
  EvalContextRun(ctx);
  const IntervalSet* set = EvalContextResult(ctx);
  double hull[2];
  if (!set || set->count == 0) return false;
  IntervalSetHull(set, hull);
  // Infinite or undefined values have no place on an axis.
  if (!std::isfinite(hull[0]) || !std::isfinite(hull[1]) || hull[0] > hull[1]) return false;
  // The tolerance grows with the value but not below that for 1: around 1000 an interval may be
  // about 9.1e-10 wide. This accepts the rounding spread of interval arithmetic and refuses
  // results that are really ranges.
  const double scale = std::max({1.0, std::fabs(hull[0]), std::fabs(hull[1])});
  if (hull[1] - hull[0] > kPointWidth * scale) return false;
  *v = hull[0] == hull[1] ? hull[0] : hull[0] + (hull[1] - hull[0]) / 2.0;
  return true;
}

char* LabelText(const CustomTicks* ticks, const TickPlan* plan) {
  const TickFormula* f = ticks->formula;
  // The label is made from the formula, not from the computed number: with a parameter k at 3, the
  // value k/2 is written with 3 in place of k.
  ExprNode* label = ExprCopy(f->value);
  for (uint16_t i = 0; i < plan->parameterCount; ++i) {
    ExprNode* c = ExprNewConst(plan->parameters[i].current);
    label = ExprSubstVar(label, plan->parameters[i].variable, c);
    // The substitution does not take over the constant, so it is freed in each round.
    ExprFree(c);
  }
  if (ticks->symbolic != TickSymbolicNone) {
    const SimplifyOptions options{1, 1, 1, static_cast<uint8_t>(ticks->symbolic == TickSymbolicBracketed ? 1 : 0)};
    label = Simplifier(label, options);
  }
  ExprSortNaryOperands(label);
  // Makes the label an equation, which is why Finish picks the equation parse mode under the same
  // setting.
  if (ticks->variable) label = ExprNewBinary(OpEqual, ExprNewVar(f->variable), label);
  char* text = ExprToText(label);
  ExprFree(label);
  return text;
}

std::vector<Tick> Collect(TickInstance* instance) {
  std::vector<Tick> ticks;
  TickPlan* plan = instance->plan;
  // Too many combinations give no ticks at all, not a cut-off selection.
  if (!plan || plan->combinations < 1 || plan->combinations > TickMostCombinations) return ticks;
  Rewind(plan);
  do {
    for (uint16_t i = 0; i < plan->parameterCount; ++i) {
      const TickParameter& p = plan->parameters[i];
      // A parameter's value is bound as an interval with equal ends.
      const double point[2] = {p.current, p.current};
      if (p.conditionSlot >= 0) EvalContextBind(plan->condition, static_cast<uint16_t>(p.conditionSlot), point);
      if (p.valueSlot >= 0) EvalContextBind(plan->value, static_cast<uint16_t>(p.valueSlot), point);
    }
    // Combinations that are definitely outside are dropped; any other verdict keeps the tick. In
    // this do-while loop, continue still evaluates Advance, so the walk goes on.
    if (EvalContextRun(plan->condition) == EvalVerdictOutside) continue;
    double v = 0.0;
    if (!PointValue(plan->value, &v)) continue;
    Tick t{};
    t.value = v;
    // Built after both tests, so a rejected combination leaves no text to free.
    t.label = LabelText(instance->ticks, plan);
    t.order = static_cast<int32_t>(ticks.size());
    ticks.push_back(t);
  } while (Advance(plan));
  return ticks;
}

// The measurements of one pass in destination pixels, already scaled.
struct PassShape {
  int16_t w, h, left, top;
  int16_t thickness;
  int16_t outline;
  int16_t labelSize;
};

bool Cartesian(int16_t axis) { return axis == TickAxisVertical || axis == TickAxisHorizontal; }

// Pixels, label rectangles, sorting, alternation and the move toward the line (Cartesian axes).
void Finish(const TickInstance* instance, const PassShape& s, std::vector<Tick>& ticks, bool typeset) {
  const CustomTicks* set = instance->ticks;
  const ViewRange range = AxisRange(instance->owner->view, instance->axis);
  const bool vertical = instance->axis == TickAxisHorizontal;  // vertical lines at x
  // Setting 1 allows the upper or left label, 2 the lower or right one, and from 3 up both are
  // allowed, with the alternating styles removing one of them below.
  const bool upperAllowed = set->labels == 1 || set->labels >= 3;
  const bool lowerAllowed = set->labels >= 2;
  for (Tick& t : ticks) {
    const double span = range.high - range.low;
    // With a range of 0 to 10 over 100 pixels and thickness 1, value 5 lands on 50 and value 10 on
    // 100, which the limit below turns into 99. Horizontal lines measure from the high end,
    // because pixels count downward.
    const double pos = vertical ? (t.value - range.low) / span * (s.w - s.thickness + 1) + s.left
                                : (range.high - t.value) / span * (s.h - s.thickness + 1) + s.top;
    // A tick at the far bound maps one past the picture: it is drawn on the last column (row) instead.
    const int32_t last = vertical ? s.left + s.w - s.thickness : s.top + s.h - s.thickness;
    t.pixel = S(std::min(static_cast<int32_t>(std::floor(pos)), last));
    t.has[0] = upperAllowed ? 1 : 0;
    t.has[1] = lowerAllowed ? 1 : 0;
  }
  // Ordered along the axis by pixel. Of ticks on the same pixel, the one generated last comes
  // first.
  std::stable_sort(ticks.begin(), ticks.end(), [](const Tick& a, const Tick& b) {
    return a.pixel != b.pixel ? a.pixel < b.pixel : a.order > b.order;
  });
  if (set->labels == TickLabelsAlt1 || set->labels == TickLabelsAlt2) {
    const int32_t n = static_cast<int32_t>(ticks.size());
    for (int32_t k = 0; k < n; ++k) {
      const int32_t i = n - 1 - k;  // counted from the last
      const bool even = i % 2 == 0;
      // With three ticks under Alt1, the last and the first lose their upper label and the middle
      // one loses its lower.
      const bool dropUpper = set->labels == TickLabelsAlt1 ? even : !even;
      ticks[k].has[dropUpper ? 0 : 1] = 0;
    }
  }
  // Callers that need just pixels and label flags stop here, and the label rectangles stay empty.
  if (!typeset) return;
  int16_t tallest = 0;
  const uint16_t mode = set->variable ? kParseEquation : kParseExpression;
  for (Tick& t : ticks) {
    for (int side = 0; side < 2; ++side) {
      if (!t.has[side]) continue;
      const LayoutBox box = TypesetLabelSet(&t.typeset[side], s.labelSize, mode, t.label);
      // A margin of a quarter in all: a text of 40 by 12 gets a rectangle of 50 by 15.
      const int16_t rw = S(box.width + box.width / 4), rh = S(box.height + box.height / 4);
      if (vertical) {
        // Centred on the line: at pixel 50 with thickness 1, a rectangle 50 wide runs from 25 to
        // 75. Side 0 sits against the top edge and side 1 against the bottom.
        const int16_t l = S(t.pixel + s.thickness / 2 - rw / 2);
        t.rect[side] = side == 0 ? Rect16{s.top, l, S(s.top + rh), S(l + rw)}
                                 : Rect16{S(s.top + s.h - rh), l, S(s.top + s.h), S(l + rw)};
        tallest = std::max(tallest, rh);
      } else {
        // The same for horizontal lines, with side 0 at the left edge and side 1 at the right.
        const int16_t tp = S(t.pixel + s.thickness / 2 - rh / 2);
        t.rect[side] = side == 0 ? Rect16{tp, s.left, S(tp + rh), S(s.left + rw)}
                                 : Rect16{tp, S(s.left + s.w - rw), S(tp + rh), S(s.left + s.w)};
        tallest = std::max(tallest, rw);
      }
    }
  }
  for (Tick& t : ticks) {
    for (int side = 0; side < 2; ++side) {
      if (!t.has[side]) continue;
      Rect16& r = t.rect[side];
      const int16_t own = vertical ? S(r.bottom - r.top) : S(r.right - r.left);
      // Lines up the labels' centres by moving smaller ones inward from their edge. If the tallest
      // is 21 and this one 15, it moves 3 pixels, down on the upper side and up on the lower.
      const int16_t move = S((tallest - own) / 2 * (side == 0 ? 1 : -1));
      RectOffset(r, vertical ? int16_t{0} : move, vertical ? move : int16_t{0}, &r);
    }
  }
}

void DrawCartesian(const TickInstance* instance, const PassShape& s, std::vector<Tick>& ticks, bool outlinePass) {
  const CustomTicks* set = instance->ticks;
  const bool vertical = instance->axis == TickAxisHorizontal;
  // Keeps the style inside the rows of kDash.
  const int16_t lines = std::clamp<int16_t>(set->lines, 0, 3);
  const int16_t grow = outlinePass ? s.outline : int16_t{0};
  for (Tick& t : ticks) {
    // Inclusive ends of the line's thickness. Pixel 50 with thickness 1 and outline 2 gives 48 to
    // 52 in the outline pass.
    const int16_t a = S(t.pixel - grow), b = S(t.pixel + s.thickness - 1 + grow);
    // The stretches covered by this tick's labels, at most one on each side, which the dashed line
    // leaves open.
    DashHole holes[2];
    int32_t holeCount = 0;
    for (int side = 0; side < 2; ++side) {
      if (!t.has[side]) continue;
      const Rect16 r = t.rect[side];
      if (outlinePass) {
        Rect16 g{};
        RectGrow(r, grow, grow, &g);
        DrawRoundRectFill(g, S(2 * grow), S(2 * grow));
      } else {
        // The text is centred in its padded rectangle.
        TypesetLabelDraw(&t.typeset[side], S(r.left + (r.right - r.left - t.typeset[side].width) / 2),
                         S(r.top + (r.bottom - r.top - t.typeset[side].height) / 2));
      }
      // Hole ends are inclusive while rectangles end one past, hence the 1 subtracted.
      holes[holeCount++] = vertical ? DashHole{r.top, S(r.bottom - 1)} : DashHole{r.left, S(r.right - 1)};
    }
    // Tested after the labels, so a set without lines still shows its texts.
    if (lines == TickLinesNone) continue;
    if (outlinePass) {
      // The outline is one solid bar whatever the dash style, and it runs on under the labels. The
      // rectangle's far edge is exclusive, hence b + 1.
      if (vertical) {
        DrawRectFillXY(a, s.top, S(b + 1), S(s.top + s.h));
      } else {
        DrawRectFillXY(s.left, a, S(s.left + s.w), S(b + 1));
      }
      continue;
    }
    if (vertical) {
      DrawDashedBarAround(true, a, s.top, b, S(s.top + s.h - 1), holeCount, holes, kDash[lines][0], kDash[lines][1]);
    } else {
      DrawDashedBarAround(false, s.left, a, S(s.left + s.w - 1), b, holeCount, holes, kDash[lines][0],
                          kDash[lines][1]);
    }
  }
}

void DrawPolar(const TickInstance* instance, const PassShape& s, const std::vector<Tick>& ticks, double scale,
               bool outlinePass) {
  const ViewWindow* view = instance->owner->view;
  const ViewGeometry& g = view->geometry;
  const int16_t lines = std::clamp<int16_t>(instance->ticks->lines, 0, 3);
  if (lines == TickLinesNone) return;
  // Pixels per world unit, separately for each axis, so a circle becomes an ellipse when the
  // scales differ.
  const double sx = s.w / (g.pictureXHigh - g.pictureXLow), sy = s.h / (g.pictureYHigh - g.pictureYLow);
  auto px = [&](double x) { return s.left + (x - g.pictureXLow) * sx; };
  auto py = [&](double y) { return s.top + (g.pictureYHigh - y) * sy; };
  // Dashes and gaps grow with the export's scale, so the pattern keeps its proportions.
  const uint16_t dash = static_cast<uint16_t>(std::lround(kDash[lines][0] * scale));
  const int16_t gap = S(std::lround(kDash[lines][1] * scale));
  // The outline adds its width on both sides of the line.
  const double thick = 0.5 * scale + (outlinePass ? 2.0 * s.outline : 0.0);
  for (const Tick& t : ticks) {
    // Starts anew for each tick but carries over between the segments of one circle, so the dashes
    // run on across the joints.
    double phase = 0.0;
    if (instance->axis == TickAxisAngle) {
      // The ray starts at the pole and is five times as long as the larger radius bound in
      // absolute value.
      const double length = 5.0 * std::max(std::fabs(g.axis1Low), std::fabs(g.axis1High));
      DrawDashedThickLine(px(0), py(0), px(length * std::cos(t.value)), py(length * std::sin(t.value)), dash, gap,
                          &phase, thick);
      continue;
    }
    const double from = g.axis2Low, span = g.axis2High - g.axis2Low;
    double step = span * 0.05;
    int32_t segments = 20;
    // Halves the step until a segment spans at most 0.1. A full turn starts at about 0.314 and
    // ends at about 0.079 with 80 segments.
    while (step > 0.1) {
      step /= 2.0;
      segments *= 2;
    }
    for (int32_t i = 0; i < segments; ++i) {
      const double a0 = from + i * step, a1 = from + (i + 1) * step;
      DrawDashedThickLine(px(t.value * std::cos(a0)), py(t.value * std::sin(a0)), px(t.value * std::cos(a1)),
                          py(t.value * std::sin(a1)), dash, gap, &phase, thick);
    }
  }
}

// The typeset argument must match what Finish was given, because the flags alone do not tell
// whether a label was laid out.
void FreeTicks(std::vector<Tick>& ticks, bool typeset) {
  for (Tick& t : ticks) {
    for (int side = 0; side < 2; ++side)
      if (typeset && t.has[side]) TypesetLabelFree(&t.typeset[side]);
    StrFree(t.label);
  }
  ticks.clear();
}

PassShape ShapeOf(const TickInstance* instance, Rect16 dst, double scale) {
  PassShape s{};
  s.w = S(dst.right - dst.left);
  s.h = S(dst.bottom - dst.top);
  s.left = dst.left;
  s.top = dst.top;
  s.thickness = S(std::max(1, static_cast<int32_t>(std::trunc(scale))));
  // There is no such minimum here, so a small scale can bring the outline down to 0.
  s.outline = S(static_cast<int32_t>(std::trunc(scale * instance->ticks->outline)));
  s.labelSize = AxesLabelSize(dst, instance->ticks->fontSize);
  return s;
}

// One pass into the current port over dst.
void DrawPass(TickInstance* instance, Rect16 dst, double scale, bool outlinePass) {
  std::vector<Tick> ticks = Collect(instance);
  if (ticks.empty()) return;
  const PassShape s = ShapeOf(instance, dst, scale);
  const bool cartesian = Cartesian(instance->axis);
  if (cartesian) {
    Finish(instance, s, ticks, true);
    DrawCartesian(instance, s, ticks, outlinePass);
  } else if (!outlinePass || s.outline > 0) {
    // Reached in the outline pass when at least one pixel of outline is left after scaling.
    DrawPolar(instance, s, ticks, scale, outlinePass);
  }
  FreeTicks(ticks, cartesian);
}

BitmapPort* Render(TickInstance* instance, int16_t w, int16_t h, bool outlinePass) {
  BitmapPort* b = BmpNewMono(w, h);
  if (!b) return nullptr;
  PortState state;
  PortSaveState(&state);
  PortSetBitmap(b);
  PortUseStyle(StyleScratchA);
  PortSetPattern(1);
  PortSetForeColor(kWhite);
  // White means empty and black means ink. The colours of the view are applied when DrawScreen
  // copies the bitmap.
  DrawRectFill(Rect16{0, 0, h, w});
  PortSetForeColor(kBlack);
  PortSetBackColor(kWhite);
  DrawPass(instance, Rect16{0, 0, h, w}, 1.0, outlinePass);
  PortRestoreState(&state);
  return b;
}

void FreePictures(TickInstance* instance) {
  if (instance->picture) BmpFree(instance->picture);
  if (instance->outline) BmpFree(instance->outline);
  // Cleared so that a later draw or free does not meet the old bitmaps.
  instance->picture = instance->outline = nullptr;
}

Color16 SetColour(const ViewWindow* view, const CustomTicks* ticks) {
  // Views that are not in colour mode draw the ticks in black whatever the set's style says.
  return ViewColorMode(view) ? ticks->style.color : kBlack;
}

void DrawScreen(ViewWindow* view, OverlayDrawRecord* record) {
  // The ticks go over the picture, so the call made before it is passed over.
  if (record->before || !view->customTicks) return;
  const Rect16 dst = record->record.picture;
  SavedClip* clip = PortClipIntersect(record->record.update);
  for (uint32_t i = 0; i < view->customTicks->count; ++i) {
    TickInstance* t = view->customTicks->instances[i];
    // An instance whose formula does not fit the view's axes has no picture.
    if (!t->picture) continue;
    // The mask decides which pixels are copied. The wider outline lets white pixels around the
    // ticks through in the view's current colour, which forms the halo; with the picture as its
    // own mask, just the ticks themselves appear.
    BitmapPort* mask = t->outline ? t->outline : t->picture;
    Rect16 src{};
    BmpBounds(t->picture, &src);
    PortUseStyle(StyleScratchB);
    PortSetForeColor(SetColour(view, t->ticks));
    PortSetBackColor(ViewCurrentColor(view));
    PortBlitMasked(&t->picture->port, &mask->port, src, src, dst);
  }
  PortClipRestore(clip);
}

// Exports: each instance drawn again at the export's scale, the halo first in the background colour.
void DrawPicture(ViewWindow* view, OverlayDrawRecord* record) {
  if (record->before || !view->customTicks) return;
  const Rect16 dst = record->record.clip;  // the picture mapped into the destination
  for (uint32_t i = 0; i < view->customTicks->count; ++i) {
    TickInstance* t = view->customTicks->instances[i];
    // An instance is drawn when its variable belongs to this view and its plan exists.
    if (!t->applies || !t->plan) continue;
    PortUseStyle(StyleScratchA);
    PortSetPattern(1);
    if (t->ticks->outline > 0) {
      PortSetForeColor(ViewCurrentColor(view));
      DrawPass(t, dst, record->scale, true);
    }
    PortSetForeColor(SetColour(view, t->ticks));
    DrawPass(t, dst, record->scale, false);
  }
}

}  // namespace

bool TickAxisForVariable(const ViewWindow* view, int16_t variable, int16_t* axis) {
  const ViewGeometry& g = view->geometry;
  if (g.kind == ViewKindPolar) {
    if (variable == g.axis1Var) return *axis = TickAxisRadius, true;
    if (variable == g.axis2Var) return *axis = TickAxisAngle, true;
    // A polar view can also carry straight ticks, when its other pair of variables is Cartesian.
    // The axis is left unset on a false result.
    if (g.otherKind != ViewKindCartesian) return false;
    if (variable == g.otherVar1) return *axis = TickAxisHorizontal, true;
    if (variable == g.otherVar2) return *axis = TickAxisVertical, true;
    return false;
  }
  if (variable == g.axis1Var) return *axis = TickAxisHorizontal, true;
  if (variable == g.axis2Var) return *axis = TickAxisVertical, true;
  return false;
}

// Starts empty and registers nothing with the view; the overlay comes with the first instance.
ViewTicks* ViewTicksNew(ViewWindow* view) {
  auto* vt = static_cast<ViewTicks*>(MemAlloc(sizeof(ViewTicks)));
  *vt = ViewTicks{view, 0, nullptr};
  return vt;
}

// TickInstanceFree shortens the list itself, so the loop takes the last entry until none is left,
// and the final one also removes the overlay.
void ViewTicksFree(ViewTicks* viewTicks) {
  while (viewTicks->count > 0) TickInstanceFree(viewTicks->instances[viewTicks->count - 1]);
  MemFree(viewTicks->instances);
  MemFree(viewTicks);
}

void ViewTicksPictureMoved(ViewTicks* viewTicks) {
  for (uint32_t i = 0; i < viewTicks->count; ++i) TickInstanceRebuild(viewTicks->instances[i]);
}

TickInstance* TickInstanceNew(ViewTicks* viewTicks, CustomTicks* ticks) {
  auto* instance = static_cast<TickInstance*>(MemAlloc(sizeof(TickInstance)));
  *instance = TickInstance{};
  instance->owner = viewTicks;
  instance->ticks = ticks;
  // Decided once, here. An instance that does not apply stays in the list without pictures, so
  // that it can still be found and removed.
  instance->applies = ticks->formula && TickAxisForVariable(viewTicks->view, ticks->formula->variable,
                                                             &instance->axis) ? 1 : 0;
  viewTicks->instances = static_cast<TickInstance**>(
      MemRealloc(viewTicks->instances, static_cast<int32_t>((viewTicks->count + 1) * sizeof(TickInstance*))));
  viewTicks->instances[viewTicks->count++] = instance;
  ViewWindow* view = viewTicks->view;
  // Just the first instance registers the overlay, whose drawing procedures walk the whole list.
  if (viewTicks->count == 1) ViewAddOverlay(view, DrawScreen, DrawPicture, ViewOverlayCustomTicks, viewTicks);
  TickInstanceRebuild(instance);
  return instance;
}

void TickInstanceFree(TickInstance* instance) {
  ViewTicks* vt = instance->owner;
  for (uint32_t i = 0; i < vt->count; ++i) {
    if (vt->instances[i] != instance) continue;
    // Closes the gap while keeping the order, which is also the drawing order.
    for (uint32_t j = i + 1; j < vt->count; ++j) vt->instances[j - 1] = vt->instances[j];
    --vt->count;
    break;
  }
  // The counterpart of the registration in TickInstanceNew.
  if (vt->count == 0) ViewRemoveOverlay(vt->view, ViewOverlayCustomTicks, vt);
  FreePictures(instance);
  PlanFree(instance->plan);
  MemFree(instance);
}

void TickInstanceRebuild(TickInstance* instance) {
  if (!instance->applies) return;
  BusyCursorBegin();
  // The old bitmaps go before the new ones are made, so the two generations do not occupy memory
  // together.
  FreePictures(instance);
  if (!instance->plan) instance->plan = PlanBuild(instance);
  int16_t w = 0, h = 0;
  PictureSize(instance->owner->view, &w, &h);
  instance->picture = Render(instance, w, h, false);
  // Without an outline the pointer stays null, which DrawScreen takes as the sign to use the
  // picture as its own mask.
  if (instance->ticks->outline > 0) instance->outline = Render(instance, w, h, true);
  BusyCursorEnd();
}

TickInstance* TickInstanceOf(ViewTicks* viewTicks, CustomTicks* ticks) {
  // Accepts a view without ticks, so ViewRemoveCustomTicks and ViewApplyTicksChange need no test
  // of their own.
  if (!viewTicks) return nullptr;
  for (uint32_t i = 0; i < viewTicks->count; ++i)
    if (viewTicks->instances[i]->ticks == ticks) return viewTicks->instances[i];
  return nullptr;
}

void ViewAddCustomTicks(ViewWindow* view, CustomTicks* ticks) {
  // Adding a set that the view already has does nothing, so a view holds at most one instance for
  // it through this path.
  if (!view->customTicks || TickInstanceOf(view->customTicks, ticks)) return;
  TickInstanceNew(view->customTicks, ticks);
  ViewPictureChanged(view);
}

void ViewRemoveCustomTicks(ViewWindow* view, CustomTicks* ticks) {
  TickInstance* instance = TickInstanceOf(view->customTicks, ticks);
  if (!instance) return;
  TickInstanceFree(instance);
  ViewPictureChanged(view);
}

void ViewApplyTicksChange(ViewWindow* view, CustomTicks* ticks, const TickSettingsChange* change) {
  TickInstance* instance = TickInstanceOf(view->customTicks, ticks);
  if (!instance) return;
  // Only the colour is read at copy time; every other setting changes the pictures.
  if (change->flags & ~TickChangeStyle) TickInstanceRebuild(instance);
  // Needed for a change of colour too: the pictures are kept, but they must be copied to the
  // screen again.
  ViewPictureChanged(view);
}

void TickInstanceCollect(TickInstance* instance, int16_t width, int16_t height, double scale, TickList* out) {
  *out = TickList{};
  if (!instance->applies) return;
  if (!instance->plan) instance->plan = PlanBuild(instance);
  std::vector<Tick> ticks = Collect(instance);
  // Polar ticks skip the placement, so their pixel and label flags stay 0.
  if (Cartesian(instance->axis)) Finish(instance, ShapeOf(instance, Rect16{0, 0, height, width}, scale), ticks, false);
  out->count = static_cast<int32_t>(ticks.size());
  // Allocates one element even when there are no ticks.
  out->entries = static_cast<TickEntry*>(MemAlloc(static_cast<int32_t>(std::max<size_t>(1, ticks.size()) *
                                                                        sizeof(TickEntry))));
  for (size_t i = 0; i < ticks.size(); ++i) {
    out->entries[i] = TickEntry{ticks[i].value, ticks[i].label, ticks[i].pixel, ticks[i].has[0], ticks[i].has[1]};
    // The text now belongs to the list, and TickListFree releases it.
    ticks[i].label = nullptr;
  }
}

void TickListFree(TickList* list) {
  for (int32_t i = 0; i < list->count; ++i) StrFree(list->entries[i].label);
  MemFree(list->entries);
  *list = TickList{};
}

int64_t CustomTicksActivationBytes(ViewWindow* const* views, uint32_t count) {
  int64_t bytes = 0;
  // Counts two pictures per view, ticks and outline, even for a set that has no outline. The sum
  // is kept in 64 bits, so many large views do not overflow it.
  for (uint32_t i = 0; i < count; ++i) bytes += 2 * static_cast<int64_t>(ViewTickPictureBytes(views[i]));
  return bytes;
}

void CustomTicksActivateIn(CustomTicks* ticks, uint8_t flag, ViewWindow* const* views, uint32_t count) {
  BusyCursorBegin();
  CustomTicksBeforeActivate(ticks, flag);
  // The set is marked active before any view builds its instance.
  CustomTicksSetActiveFlag(ticks, true);
  for (uint32_t i = 0; i < count; ++i) ViewAddCustomTicks(views[i], ticks);
  BusyCursorEnd();
}

void CustomTicksDeactivateIn(CustomTicks* ticks, ViewWindow* const* views, uint32_t count) {
  CustomTicksSetActiveFlag(ticks, false);
  for (uint32_t i = 0; i < count; ++i) ViewRemoveCustomTicks(views[i], ticks);
}

void CustomTicksApplyChangeIn(CustomTicks* ticks, const TickSettingsChange* change, ViewWindow* const* views,
                              uint32_t count) {
  // The settings are stored first, because the rebuilds below read them from the set.
  CustomTicksApplySettings(ticks, change);
  // Goes from the last view to the first. Testing i before the subtraction keeps the unsigned
  // index from wrapping when count is 0.
  for (uint32_t i = count; i > 0; --i) ViewApplyTicksChange(views[i - 1], ticks, change);
}
