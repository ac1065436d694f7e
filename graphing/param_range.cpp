/*
 * Narrows the search ranges of a relation's variables by testing the end parts of a range and
 * cutting off those for which the evaluator returns EvalVerdictOutside. ParamRangesNarrow loads
 * start ranges from the table into an array indexed by position, the search shrinks that array in
 * place, and the results go back into the table. Both phases cut through ParamRangeProbe, which
 * leaves a usable range behind, so the deadline can end the search between probes without losing
 * the cuts made so far.
 */
#include "graphing/param_range.h"

#include <cmath>

#include "platform/memory/memory.h"
#include "platform/events/deadline.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
#include "relations/interval/math_constants.h"
#include "relations/eval/interval_interpreter.h"
#include "relations/eval/variable_list.h"

namespace {

constexpr int32_t kDefaultBudgetMs = 5000;
constexpr double kCoarseStart = 1e10;
// The first fine probe passes the fractions 0.05 and 0.95 (0.5 -/+ 0.45). After a cut the factor
// drops to 0.36, so the next one passes 0.14 and 0.86 of the range as already shortened.
constexpr double kFineStart = 0.45;
constexpr double kFineShrink = 0.8;

int32_t gBudgetMs = kDefaultBudgetMs;

// Swaps the part [lo, hi] into the array for one run and then puts the old range back, so the
// other positions keep their current ranges during the test.
bool PartIsEmpty(EvalContext* context, uint16_t count, double (*intervals)[2], uint16_t position, double lo,
                 double hi) {
  double saved[2] = {intervals[position][0], intervals[position][1]};
  intervals[position][0] = lo;
  intervals[position][1] = hi;
  bool empty = ParamRangesRun(context, count, intervals) == EvalVerdictOutside;
  intervals[position][0] = saved[0];
  intervals[position][1] = saved[1];
  return empty;
}

// Cuts at -x and x for x = 1e10, 1e9 and so on. Another round needs a variable that lost both ends
// in this one; a cut at one end stays but does not prolong the phase. False means the deadline
// passed, and the fine phase is then skipped.
bool CoarsePhase(EvalContext* context, uint16_t count, double (*intervals)[2], const Deadline* deadline) {
  double x = kCoarseStart;
  bool bothCut;
  do {
    bothCut = false;
    for (int32_t v = count - 1; v >= 0; --v)
      if (ParamRangeProbe(context, count, intervals, static_cast<uint16_t>(v), -x, x) == 2) bothCut = true;
    x *= 0.1;
    if (DeadlineExpired(deadline)) return false;
  } while (bothCut && x > 0.0);
  return true;
}

void FinePhase(EvalContext* context, uint16_t count, double (*intervals)[2], const Deadline* deadline) {
  bool anyCut;
  do {
    anyCut = false;
    for (int32_t v = count - 1; v >= 0; --v) {
      double f = kFineStart;
      for (;;) {
        double* range = intervals[v];
        double c, d;
        RealLerp(range[0], range[1], 0.5 - f, &c);
        RealLerp(range[0], range[1], 0.5 + f, &d);
        // A probe that cuts nothing ends this variable's turn. The outer loop comes back to it
        // with the first factor if any variable was cut, since a shorter range elsewhere can make
        // more parts empty.
        if (ParamRangeProbe(context, count, intervals, static_cast<uint16_t>(v), c, d) == 0) break;
        anyCut = true;
        f *= kFineShrink;
        if (DeadlineExpired(deadline)) return;
      }
      if (DeadlineExpired(deadline)) return;
    }
  } while (anyCut);
}

}  // namespace

ParamRangeTable* ParamRangeTableNew() {
  auto* table = static_cast<ParamRangeTable*>(MemAlloc(sizeof(ParamRangeTable)));
  *table = ParamRangeTable{};
  return table;
}

void ParamRangeTableFree(ParamRangeTable* table) {
  if (!table) return;
  MemFree(table->entries);
  MemFree(table);
}

void ParamRangeLookup(const ParamRangeTable* table, uint16_t variable, double out[2]) {
  for (int32_t i = static_cast<int32_t>(table->count) - 1; i >= 0; --i) {
    if (table->entries[i].variable != variable) continue;
    out[0] = table->entries[i].range[0];
    out[1] = table->entries[i].range[1];
    return;
  }
  out[0] = -INFINITY;
  out[1] = INFINITY;
}

void ParamRangeStore(ParamRangeTable* table, uint16_t variable, const double range[2]) {
  for (int32_t i = static_cast<int32_t>(table->count) - 1; i >= 0; --i) {
    if (table->entries[i].variable != variable) continue;
    table->entries[i].range[0] = range[0];
    table->entries[i].range[1] = range[1];
    return;
  }
  int32_t bytes = static_cast<int32_t>((table->count + 1u) * sizeof(ParamRange));
  table->entries = static_cast<ParamRange*>(MemRealloc(table->entries, bytes));
  table->entries[table->count++] = ParamRange{variable, {range[0], range[1]}};
}

int32_t ParamRangesRun(EvalContext* context, uint16_t count, const double (*intervals)[2]) {
  for (int32_t p = count - 1; p >= 0; --p) EvalContextBind(context, static_cast<uint16_t>(p), intervals[p]);
  return EvalContextRun(context);
}

int32_t ParamRangeProbe(EvalContext* context, uint16_t count, double (*intervals)[2], uint16_t position, double c,
                        double d) {
  double lo = intervals[position][0];
  double hi = intervals[position][1];
  // Both ends are tested against the uncut range, and the cuts are applied afterwards. The strict
  // comparisons skip a cut point on or beyond an end: with the range [0, 10], c = -5 and d = 5,
  // just [5, 10] is tried.
  bool cutHigh = lo < d && d < hi && PartIsEmpty(context, count, intervals, position, d, hi);
  bool cutLow = lo < c && c < hi && PartIsEmpty(context, count, intervals, position, lo, c);
  if (cutLow && cutHigh && c > d) cutHigh = false;  // both cuts would leave nothing: keep the lower part
  if (cutLow) intervals[position][0] = c;
  if (cutHigh) intervals[position][1] = d;
  return (cutLow ? 1 : 0) + (cutHigh ? 1 : 0);
}

void GraphTaskSearchParamRanges(EvalContext* context, uint16_t count, double (*intervals)[2]) {
  if (context->cache) EvalCacheDisable(context->cache);
  Deadline* deadline = DeadlineNew(gBudgetMs);
  if (CoarsePhase(context, count, intervals, deadline)) FinePhase(context, count, intervals, deadline);
  DeadlineFree(deadline);
  if (context->cache) EvalCacheEnable(context->cache);
}

void ParamRangesNarrow(EvalContext* context, ParamRangeTable* table) {
  uint16_t count = context->variables ? context->variables->count : 0;
  if (count == 0) return;
  auto* intervals = static_cast<double(*)[2]>(MemAlloc(static_cast<int32_t>(count * sizeof(double[2]))));
  for (uint16_t p = 0; p < count; ++p) {
    if (p < 2) {
      intervals[p][0] = -INFINITY;
      intervals[p][1] = INFINITY;
    } else {
      ParamRangeLookup(table, static_cast<uint16_t>(context->variables->entries[p].id), intervals[p]);
    }
  }
  GraphTaskSearchParamRanges(context, count, intervals);
  // Stored also when the deadline ended the search early; a variable without an entry gets one
  // here.
  for (uint16_t p = 2; p < count; ++p)
    ParamRangeStore(table, static_cast<uint16_t>(context->variables->entries[p].id), intervals[p]);
  MemFree(intervals);
}

void ParamSearchSetBudgetMs(int32_t ms) { gBudgetMs = ms; }

int32_t ParamSearchBudgetMs() { return gBudgetMs; }
