// Search ranges of a relation's extra variables, and the search that narrows them: parts of a range on which
// the relation is false everywhere are cut off, coarse powers of ten first, then ever finer cuts from both
// ends, until nothing more can go or the search budget (5000 ms unless set otherwise) is spent.
// Intervals are double[2] {lo, hi}; the whole line is {-inf, +inf}.
#pragma once
#include <cstdint>

struct EvalContext;

struct ParamRange {
  uint16_t variable;
  double range[2];
};

struct ParamRangeTable {
  uint16_t count;
  ParamRange* entries;
};

ParamRangeTable* ParamRangeTableNew();
void ParamRangeTableFree(ParamRangeTable* table);
// The range of the variable's entry (searched from the last), or the whole line when it has none.
void ParamRangeLookup(const ParamRangeTable* table, uint16_t variable, double out[2]);
void ParamRangeStore(ParamRangeTable* table, uint16_t variable, const double range[2]);

// Binds positions count - 1 down to 0 to intervals[position] and runs the code: the verdict.
int32_t ParamRangesRun(EvalContext* context, uint16_t count, const double (*intervals)[2]);
// Tries to cut [d, hi] and [lo, c] off the range of position: 0, 1 or 2 ends cut. An end outside the range's
// interior is not tried, so a range never turns over.
int32_t ParamRangeProbe(EvalContext* context, uint16_t count, double (*intervals)[2], uint16_t position, double c,
                        double d);
// Narrows every position's interval in place, with the context's cache switched off while it runs.
void GraphTaskSearchParamRanges(EvalContext* context, uint16_t count, double (*intervals)[2]);
// The search over the context's variable list: positions 2 and up start from the table's ranges and their
// narrowed ranges are stored back; positions 0 and 1 are searched over the whole line and not kept.
void ParamRangesNarrow(EvalContext* context, ParamRangeTable* table);

// The search budget in milliseconds (5000 unless tools or tests set another).
void ParamSearchSetBudgetMs(int32_t ms);
int32_t ParamSearchBudgetMs();
