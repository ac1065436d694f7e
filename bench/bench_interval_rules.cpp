// Cost of the interval rules for a typical mix of operators (add, multiply, square, sin, e^x and division by a
// piece holding 0), with outward rounding against the same rules in plain round-to-nearest, and against bare
// double arithmetic on the ends as a floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "relations/interval/math_constants.h"
#include "relations/interval/interval_rules.h"
#include "relations/interval/interval_set.h"

namespace {

enum Kind : int { Add, Multiply, Square, Sin, Exp, DivideByZeroPiece, Mix };

constexpr int OperandCount = 1024;

struct Operands {
  std::vector<IntervalPiece> a, b, zeroPieces;
};

// Pieces as the graphing passes see them: cells of a view a few units wide, pieces of modest width.
const Operands& Data() {
  static const Operands data = [] {
    Operands d;
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> centre(-10, 10), width(0, 0.5), side(0.01, 3);
    for (int i = 0; i < OperandCount; ++i) {
      double c = centre(rng), w = width(rng);
      d.a.push_back({c, c + w, 0});
      c = centre(rng), w = width(rng);
      d.b.push_back({c, c + w, 0});
      d.zeroPieces.push_back({-side(rng), side(rng), 0});
    }
    return d;
  }();
  return data;
}

const IntervalPiece Two{2, 2, 0};
const IntervalPiece E{MathELo, MathEHi, 0};

template <bool Outward>
void Apply(Kind kind, int i, IntervalSet* out) {
  const auto& unary = Outward ? IntervalUnaryRules : IntervalUnaryRulesNearest;
  const auto& pair = Outward ? IntervalPairRules : IntervalPairRulesNearest;
  const Operands& d = Data();
  switch (kind) {
    case Add: pair[OpAdd](&d.a[i], &d.b[i], out); break;
    case Multiply: pair[OpMultiply](&d.a[i], &d.b[i], out); break;
    case Square: pair[OpPower](&d.a[i], &Two, out); break;
    case Sin: unary[OpSin](&d.a[i], out); break;
    case Exp: pair[OpPower](&E, &d.a[i], out); break;
    case DivideByZeroPiece: pair[OpDivide](&d.a[i], &d.zeroPieces[i], out); break;
    case Mix: Apply<Outward>(static_cast<Kind>(i % Mix), i, out); break;
  }
}

template <bool Outward>
void BM_Rules(benchmark::State& state) {
  Kind kind = static_cast<Kind>(state.range(0));
  IntervalSet* out = IntervalSetNew();
  IntervalSetReserve(out, 4);
  for (auto _ : state) {
    for (int i = 0; i < OperandCount; ++i) {
      IntervalSetClear(out);
      Apply<Outward>(kind, i, out);
      benchmark::DoNotOptimize(out->pieces[0]);
    }
  }
  state.SetItemsProcessed(state.iterations() * OperandCount);
  IntervalSetDelete(out);
}

// The ends computed directly in doubles: no pieces, no flags, no cases.
void BM_BareDoubles(benchmark::State& state) {
  Kind kind = static_cast<Kind>(state.range(0));
  const Operands& d = Data();
  for (auto _ : state) {
    for (int i = 0; i < OperandCount; ++i) {
      const IntervalPiece& a = d.a[i];
      const IntervalPiece& b = d.b[i];
      Kind k = kind == Mix ? static_cast<Kind>(i % Mix) : kind;
      double lo = 0, hi = 0;
      switch (k) {
        case Add: lo = a.lo + b.lo, hi = a.hi + b.hi; break;
        case Multiply:
          lo = std::min(std::min(a.lo * b.lo, a.lo * b.hi), std::min(a.hi * b.lo, a.hi * b.hi));
          hi = std::max(std::max(a.lo * b.lo, a.lo * b.hi), std::max(a.hi * b.lo, a.hi * b.hi));
          break;
        case Square: lo = a.lo * a.lo, hi = a.hi * a.hi; break;
        case Sin: lo = std::sin(a.lo), hi = std::sin(a.hi); break;
        case Exp: lo = std::exp(a.lo), hi = std::exp(a.hi); break;
        case DivideByZeroPiece: lo = a.lo / d.zeroPieces[i].lo, hi = a.lo / d.zeroPieces[i].hi; break;
        case Mix: break;
      }
      benchmark::DoNotOptimize(lo);
      benchmark::DoNotOptimize(hi);
    }
  }
  state.SetItemsProcessed(state.iterations() * OperandCount);
}

void Kinds(benchmark::internal::Benchmark* b) {
  b->ArgNames({"kind"});
  for (int k = Add; k <= Mix; ++k) b->Arg(k);
}

BENCHMARK_TEMPLATE(BM_Rules, true)->Name("Outward")->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_Rules, false)->Name("Nearest")->Apply(Kinds);
BENCHMARK(BM_BareDoubles)->Name("BareDoubles")->Apply(Kinds);

}  // namespace
