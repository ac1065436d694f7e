// The interval rules against the IEEE 1788 test vectors (the .itl files of the shared test data, found in
// testdata/itf1788 under a "shared" folder beside the repository or one of its parents). Each case
// of an operator the program has is turned into calls of the rules; the hull of the returned pieces must hold
// the expected interval. How many ulps the hull lies outside the tightest result is printed, not asserted.
//
// Where the program's meaning differs, cases are mapped or skipped:
// - atan2 gives angles in (-pi, pi]; the program's ArcTan gives [0, 2 pi]: its pieces above pi are shifted
//   down by 2 pi (rounded outward) before the check.
// - Division by a piece that holds 0 returns two pieces; mulRevToPair's two expected pieces must each lie in
//   one returned piece. Where both operands hold 0, mulRevToPair counts every x (0 x = 0); the program leaves
//   0 / 0 without a value, so those cases are skipped.
// - pown of [0, 0] to the power 0 is 1 there; the program leaves 0^0 without a value: skipped.
// - exp, exp2, exp10, log, log2, log10 are powers and logarithms with the constant bases e, 2 and 10; tan,
//   sinh, cosh, tanh, asinh, acosh and atanh are built from the program's operators.
// - Decorated test cases (names with "_dec") are skipped: the program has no decorations.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "relations/interval/math_constants.h"
#include "relations/interval/interval_rules.h"
#include "relations/interval/outward_rounding.h"
#include "tests/relations/interval_testing.h"

namespace {

constexpr double Inf = HUGE_VAL;

struct Interval {
  bool empty;
  double lo, hi;
};

struct ItfCase {
  std::string file;
  int line;
  std::string op;
  std::vector<Interval> args;
  std::vector<double> numbers;  // bare numeric arguments (the exponent of pown)
  std::vector<Interval> results;
};

std::string StripComments(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "/*") == 0) {
      size_t end = text.find("*/", i + 2);
      for (size_t k = i; k < std::min(end, text.size()); ++k)
        if (text[k] == '\n') out += '\n';
      i = end == std::string::npos ? text.size() : end + 1;
    } else if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
      out += '\n';
    } else {
      out += text[i];
    }
  }
  return out;
}

double ParseNumber(const std::string& text) {
  std::string t;
  for (char c : text)
    if (c != ' ' && c != '\t') t += c;
  if (t == "infinity" || t == "+infinity") return Inf;
  if (t == "-infinity") return -Inf;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  EXPECT_EQ(*end, '\0') << "bad number " << text;
  return v;
}

// Reads "[a, b]", "[empty]", "[entire]" (and a decoration suffix) or a bare number from text at pos.
bool ParseToken(const std::string& s, size_t* pos, ItfCase* c, std::vector<Interval>* into) {
  while (*pos < s.size() && std::isspace(static_cast<unsigned char>(s[*pos]))) ++*pos;
  if (*pos >= s.size()) return false;
  if (s[*pos] == '[') {
    size_t close = s.find(']', *pos);
    std::string inner = s.substr(*pos + 1, close - *pos - 1);
    *pos = close + 1;
    while (*pos < s.size() && (std::isalnum(static_cast<unsigned char>(s[*pos])) || s[*pos] == '_')) ++*pos;
    std::string word;
    for (char ch : inner)
      if (ch != ' ') word += ch;
    if (word == "empty") {
      into->push_back({true, 0, 0});
    } else if (word == "entire") {
      into->push_back({false, -Inf, Inf});
    } else {
      size_t comma = inner.find(',');
      double lo = ParseNumber(inner.substr(0, comma));
      double hi = comma == std::string::npos ? lo : ParseNumber(inner.substr(comma + 1));
      into->push_back({false, lo, hi});
    }
    return true;
  }
  size_t start = *pos;
  while (*pos < s.size() && !std::isspace(static_cast<unsigned char>(s[*pos]))) ++*pos;
  c->numbers.push_back(ParseNumber(s.substr(start, *pos - start)));
  return true;
}

// The folder of the vectors: the configured shared folder, else the first "shared" folder found beside the
// source tree or one of its parents; empty when there is none.
std::filesystem::path VectorFolder() {
  namespace fs = std::filesystem;
  const fs::path tail = fs::path("testdata") / "itf1788";
  std::error_code ec;
  if (fs::is_directory(fs::path(CURVIX_SHARED_DIR) / tail, ec)) return fs::path(CURVIX_SHARED_DIR) / tail;
  for (fs::path dir = fs::absolute(CURVIX_TEST_DATA_DIR, ec); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "shared" / tail, ec)) return dir / "shared" / tail;
    if (dir == dir.parent_path()) break;
  }
  return {};
}

std::vector<ItfCase> LoadCases(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::istringstream lines(StripComments(buffer.str()));
  std::vector<ItfCase> cases;
  std::string line, testcase;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    if (line.compare(first, 8, "testcase") == 0) {
      testcase = line.substr(first + 9);
      continue;
    }
    size_t eq = line.find(" = ");
    size_t semi = line.rfind(';');
    if (eq == std::string::npos || semi == std::string::npos || testcase.find("_dec") != std::string::npos) continue;
    ItfCase c;
    c.file = name;
    c.line = number;
    size_t pos = first;
    while (pos < eq && !std::isspace(static_cast<unsigned char>(line[pos]))) c.op += line[pos++];
    std::string lhs = line.substr(pos, eq - pos), rhs = line.substr(eq + 3, semi - eq - 3);
    size_t p = 0;
    while (ParseToken(lhs, &p, &c, &c.args)) {
    }
    p = 0;
    ItfCase ignored;
    while (ParseToken(rhs, &p, &ignored, &c.results)) {
    }
    cases.push_back(c);
  }
  return cases;
}

// ---- Evaluating over piece lists -----------------------------------------------------------------------------

using Pieces = std::vector<IntervalPiece>;

Pieces Of(const Interval& i) { return i.empty ? Pieces{} : Pieces{{i.lo, i.hi, 0}}; }
Pieces Point(double v) { return {{v, v, 0}}; }
const Pieces& EulerE() {
  static const Pieces e = {{MathELo, MathEHi, 0}};
  return e;
}

Pieces Unary(uint16_t op, const Pieces& a) {
  OwnedSet out;
  for (const IntervalPiece& p : a) IntervalApplyUnary(op, &p, out);
  return PiecesOf(out);
}

Pieces Pair(uint16_t op, const Pieces& a, const Pieces& b) {
  OwnedSet out;
  for (const IntervalPiece& p : a)
    for (const IntervalPiece& q : b) IntervalApplyPair(op, &p, &q, out);
  return PiecesOf(out);
}

// With the base the constant e, as the evaluator runs e^x and log x.
Pieces EulerPair(uint16_t op, const Pieces& x) {
  OwnedSet out;
  for (const IntervalPiece& q : x) IntervalEulerRule(op)(&EulerE()[0], &q, out);
  return PiecesOf(out);
}
Pieces Exp(const Pieces& x) { return EulerPair(OpPower, x); }
Pieces Ln(const Pieces& x) { return EulerPair(OpLog, x); }
Pieces Square(const Pieces& x) { return Pair(OpPower, x, Point(2)); }
Pieces Sqrt(const Pieces& x) { return Pair(OpRoot, Point(2), x); }

struct Mapping {
  int arity;  // interval arguments
  std::function<Pieces(const ItfCase&, const std::vector<Pieces>&)> eval;
};

const std::map<std::string, Mapping>& Mappings() {
  using Args = std::vector<Pieces>;
  static const std::map<std::string, Mapping> m = {
      {"neg", {1, [](const ItfCase&, const Args& a) { return Unary(OpNegate, a[0]); }}},
      {"add", {2, [](const ItfCase&, const Args& a) { return Pair(OpAdd, a[0], a[1]); }}},
      {"sub", {2, [](const ItfCase&, const Args& a) { return Pair(OpSubtract, a[0], a[1]); }}},
      {"mul", {2, [](const ItfCase&, const Args& a) { return Pair(OpMultiply, a[0], a[1]); }}},
      {"div", {2, [](const ItfCase&, const Args& a) { return Pair(OpDivide, a[0], a[1]); }}},
      {"recip", {1, [](const ItfCase&, const Args& a) { return Pair(OpDivide, Point(1), a[0]); }}},
      {"sqr", {1, [](const ItfCase&, const Args& a) { return Square(a[0]); }}},
      {"sqrt", {1, [](const ItfCase&, const Args& a) { return Sqrt(a[0]); }}},
      {"pown", {1, [](const ItfCase& c, const Args& a) { return Pair(OpPower, a[0], Point(c.numbers[0])); }}},
      {"pow", {2, [](const ItfCase&, const Args& a) { return Pair(OpPower, a[0], a[1]); }}},
      {"exp", {1, [](const ItfCase&, const Args& a) { return Exp(a[0]); }}},
      {"exp2", {1, [](const ItfCase&, const Args& a) { return Pair(OpPower, Point(2), a[0]); }}},
      {"exp10", {1, [](const ItfCase&, const Args& a) { return Pair(OpPower, Point(10), a[0]); }}},
      {"log", {1, [](const ItfCase&, const Args& a) { return Ln(a[0]); }}},
      {"log2", {1, [](const ItfCase&, const Args& a) { return Pair(OpLog, Point(2), a[0]); }}},
      {"log10", {1, [](const ItfCase&, const Args& a) { return Pair(OpLog, Point(10), a[0]); }}},
      {"sin", {1, [](const ItfCase&, const Args& a) { return Unary(OpSin, a[0]); }}},
      {"cos", {1, [](const ItfCase&, const Args& a) { return Unary(OpCos, a[0]); }}},
      {"tan", {1, [](const ItfCase&, const Args& a) { return Pair(OpDivide, Unary(OpSin, a[0]), Unary(OpCos, a[0])); }}},
      {"atan", {1, [](const ItfCase&, const Args& a) { return Unary(OpArctan, a[0]); }}},
      {"atan2", {2, [](const ItfCase&, const Args& a) { return Pair(OpArcTan, a[1], a[0]); }}},
      {"sinh",
       {1, [](const ItfCase&, const Args& a) {
          return Pair(OpMultiply, Pair(OpSubtract, Exp(a[0]), Exp(Unary(OpNegate, a[0]))), Point(0.5));
        }}},
      {"cosh",
       {1, [](const ItfCase&, const Args& a) {
          return Pair(OpMultiply, Pair(OpAdd, Exp(a[0]), Exp(Unary(OpNegate, a[0]))), Point(0.5));
        }}},
      {"tanh",
       {1, [](const ItfCase&, const Args& a) {
          Pieces up = Exp(a[0]), down = Exp(Unary(OpNegate, a[0]));
          return Pair(OpDivide, Pair(OpSubtract, up, down), Pair(OpAdd, up, down));
        }}},
      {"asinh",
       {1, [](const ItfCase&, const Args& a) {
          return Ln(Pair(OpAdd, a[0], Sqrt(Pair(OpAdd, Square(a[0]), Point(1)))));
        }}},
      {"acosh",
       {1, [](const ItfCase&, const Args& a) {
          return Ln(Pair(OpAdd, a[0], Sqrt(Pair(OpSubtract, Square(a[0]), Point(1)))));
        }}},
      {"atanh",
       {1, [](const ItfCase&, const Args& a) {
          Pieces ratio = Pair(OpDivide, Pair(OpAdd, Point(1), a[0]), Pair(OpSubtract, Point(1), a[0]));
          return Pair(OpMultiply, Ln(ratio), Point(0.5));
        }}},
      {"abs", {1, [](const ItfCase&, const Args& a) { return Unary(OpAbs, a[0]); }}},
      {"min", {2, [](const ItfCase&, const Args& a) { return Pair(OpMin, a[0], a[1]); }}},
      {"max", {2, [](const ItfCase&, const Args& a) { return Pair(OpMax, a[0], a[1]); }}},
      {"floor", {1, [](const ItfCase&, const Args& a) { return Unary(OpFloor, a[0]); }}},
      {"ceil", {1, [](const ItfCase&, const Args& a) { return Unary(OpCeil, a[0]); }}},
      {"sign", {1, [](const ItfCase&, const Args& a) { return Unary(OpSgn, a[0]); }}},
      {"mulRevToPair", {2, [](const ItfCase&, const Args& a) { return Pair(OpDivide, a[1], a[0]); }}},
  };
  return m;
}

bool HoldsZero(const Interval& i) { return !i.empty && i.lo <= 0 && 0 <= i.hi; }

// Cases whose meaning differs in the program (see the file's header).
bool Skipped(const ItfCase& c) {
  if (c.op == "mulRevToPair") return HoldsZero(c.args[0]) && HoldsZero(c.args[1]);
  if (c.op == "pown") return !c.args[0].empty && c.args[0].lo == 0 && c.args[0].hi == 0 && c.numbers[0] == 0;
  return false;
}

// Distance in ulps between two doubles (0 for equal values, +-0 alike).
double UlpDistance(double a, double b) {
  auto key = [](double d) {
    uint64_t u = std::bit_cast<uint64_t>(d);
    constexpr uint64_t Sign = uint64_t{1} << 63;
    return (u & Sign) ? Sign - (u & ~Sign) : Sign + u;
  };
  uint64_t ka = key(a), kb = key(b);
  return static_cast<double>(ka > kb ? ka - kb : kb - ka);
}

// Per operator: how far the hull's ends lie outside the tightest result, in ulps (the larger of the two ends).
struct Tally {
  int checked = 0, skipped = 0;
  std::vector<double> ulps;
};

void Record(Tally* t, double ulps) { t->ulps.push_back(ulps); }

// The program's angles in [0, 2 pi] as angles in (-pi, pi]: pieces above pi are shifted down by 2 pi, with
// outward rounding, so that the shifted pieces still enclose.
Pieces AnglesAroundZero(const Pieces& pieces) {
  Pieces out;
  for (const IntervalPiece& p : pieces) {
    if (p.lo <= MathPiHi) out.push_back({p.lo, std::min(p.hi, MathPiHi), p.flags});
    if (p.hi > MathPiLo)
      out.push_back({SubLo(std::max(p.lo, MathPiLo), MathTwoPiHi), SubHi(p.hi, MathTwoPiLo), p.flags});
  }
  return out;
}

bool Contains(const Pieces& pieces, double lo, double hi, double* hullOut) {
  if (pieces.empty()) return false;
  double h0 = pieces[0].lo, h1 = pieces[0].hi;
  for (const IntervalPiece& p : pieces) h0 = std::min(h0, p.lo), h1 = std::max(h1, p.hi);
  hullOut[0] = h0;
  hullOut[1] = h1;
  return h0 <= lo && hi <= h1;
}

void RunFile(const std::filesystem::path& path, std::map<std::string, Tally>* tallies, int* total) {
  for (const ItfCase& c : LoadCases(path)) {
    auto it = Mappings().find(c.op);
    if (it == Mappings().end()) continue;
    Tally& tally = (*tallies)[c.op];
    SCOPED_TRACE(testing::Message() << c.file << ":" << c.line << " " << c.op);
    if (Skipped(c)) {
      ++tally.skipped;
      continue;
    }
    ASSERT_EQ(static_cast<int>(c.args.size()), it->second.arity);
    std::vector<Pieces> args;
    bool anyEmpty = false;
    for (const Interval& a : c.args) {
      args.push_back(Of(a));
      anyEmpty |= a.empty;
    }
    Pieces got = anyEmpty ? Pieces{} : it->second.eval(c, args);
    ++tally.checked;
    ++*total;
    if (c.op == "mulRevToPair") {
      for (const Interval& e : c.results) {
        if (e.empty) continue;
        bool inOne = false;
        for (const IntervalPiece& p : got) inOne |= p.lo <= e.lo && e.hi <= p.hi;
        EXPECT_TRUE(inOne) << "[" << e.lo << ", " << e.hi << "] " << PiecesText(got);
      }
      continue;
    }
    const Interval& e = c.results[0];
    if (e.empty) continue;
    double hull[2];
    if (c.op == "atan2") got = AnglesAroundZero(got);
    bool ok = Contains(got, e.lo, e.hi, hull);
    EXPECT_TRUE(ok) << std::hexfloat << "[" << e.lo << ", " << e.hi << "] " << PiecesText(got);
    if (ok) Record(&tally, std::max(UlpDistance(hull[0], e.lo), UlpDistance(hull[1], e.hi)));
  }
}

TEST(Ieee1788Vectors, RuleHullsHoldTheExpectedResults) {
  std::filesystem::path folder = VectorFolder();
  if (folder.empty()) GTEST_SKIP() << "no shared testdata/itf1788 folder";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".itl") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::map<std::string, Tally> tallies;
  int total = 0;
  for (const auto& file : files) RunFile(file, &tallies, &total);
  EXPECT_GT(total, 2000);
  // Cases "wider" than 16 ulps are mostly where the program's meaning is wider (negative bases with integer
  // exponents, two-piece quotients) or where a function is built from several operators.
  std::printf("%-13s %7s %7s %7s %7s %7s %7s %9s\n", "operator", "checked", "skipped", "exact", "<=4", "<=16", "wider",
              "median");
  for (auto& [op, t] : tallies) {
    int exact = 0, four = 0, sixteen = 0;
    for (double u : t.ulps) {
      exact += u == 0;
      four += u <= 4;
      sixteen += u <= 16;
    }
    std::sort(t.ulps.begin(), t.ulps.end());
    double median = t.ulps.empty() ? 0 : t.ulps[t.ulps.size() / 2];
    std::printf("%-13s %7d %7d %7d %7d %7d %7d %9.3g\n", op.c_str(), t.checked, t.skipped, exact, four, sixteen,
                static_cast<int>(t.ulps.size()) - sixteen, median);
  }
}

}  // namespace
