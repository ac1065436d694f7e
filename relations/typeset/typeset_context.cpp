/*
 * Sets up the context a pass runs with and lets it move between sizes. TypesetContextPrepare
 * clears the record, points it at the style set, then goes through TypesetContextSetSize, which
 * keeps the exact size beside its clamped whole points. The styles are pointed at, not copied, so
 * the set has to outlive the context.
 */
#include "relations/typeset/typeset_context.h"

#include <cmath>

namespace {

int16_t Scaled(double factor, int16_t s) { return static_cast<int16_t>(std::trunc(factor * s)); }
// Thin gaps would vanish at small sizes: 0.08 of 12 is 0.96, which truncates to 0 and becomes 1.
int16_t AtLeastOne(double factor, int16_t s) {
  int16_t v = Scaled(factor, s);
  return v < 1 ? int16_t{1} : v;
}

int16_t WholePoints(double size) {
  if (!(size >= TypesetMinSize)) return TypesetMinSize;  // NaN too
  if (size >= TypesetMaxSize) return TypesetMaxSize;
  return static_cast<int16_t>(std::trunc(size));
}

}  // namespace

void TypesetDeriveSpacing(int16_t s, TypesetSpacing* out) {
  int16_t small = AtLeastOne(0.08, s);
  out->relationGap = small;
  out->sumGap = small;
  out->signGap = small;
  out->productGap = small;
  out->postfixGap = small;
  out->fractionGap = small;
  out->fractionExtra = AtLeastOne(0.13, s);
  // Grows with the square root of the size: 16 gives 4 * 0.5 + 6 = 8. It stays above zero, so the
  // layout can divide by it.
  out->fractionDivisor = static_cast<int16_t>(std::trunc(std::sqrt(static_cast<double>(s)) * 0.5 + 6.0));
  out->barThickness = small;
  out->bracketGap = small;
  out->functionGap = small;
  out->braceColumnGap = AtLeastOne(0.33, s);
  out->braceGap = AtLeastOne(0.166, s);
  out->braceRowGap = AtLeastOne(0.33, s);
  out->rowCaretGap = AtLeastOne(0.06, s);
  out->listGap = small;
  out->atomCaretGap = small;
  out->rootExtra = AtLeastOne(0.13, s);
  out->rootOffset = small;
  out->rootStroke = small;
  out->bracketLimit = Scaled(1.5, s);
}

void TypesetContextPrepare(TypesetContext* ctx, const EquationStyleSet* set, double size, bool precise) {
  *ctx = TypesetContext{};
  for (int i = 0; i < EquationStyleCount; ++i) ctx->styles[i] = &set->styles[i];
  ctx->color = set->color;
  ctx->precise = precise ? 1 : 0;
  ctx->scales = TypesetScales{0.9, 0.8, 0.8, 0.8, 1.0};
  // Zero lies below TypesetMinSize, so the first TypesetContextSetSize cannot match it and derives
  // the spacing.
  ctx->derivedFor = 0;
  TypesetContextSetSize(ctx, size);
}

void TypesetContextSetSize(TypesetContext* ctx, double size) {
  ctx->size = size;
  ctx->size16 = WholePoints(size);
  if (ctx->size16 == ctx->derivedFor) return;
  ctx->derivedFor = ctx->size16;
  TypesetDeriveSpacing(ctx->size16, &ctx->spacing);
}

const EquationStyle* TypesetStyle(const TypesetContext* ctx, EquationStyleIndex index) {
  return ctx->styles[index];
}
