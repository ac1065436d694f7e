// The operator table of the expression language: for every operator id 0 to 44 its operand count, its flags
// (extra operand word, logical, single-valued) and how it prints. Ids from OperatorCount up are defined
// functions; they have no entry here and print as calls (OperatorPrintInfoFor gives them their print info).
#pragma once
#include <cstdint>

constexpr uint16_t OperatorCount = 45;

enum OperatorId : uint16_t {
  OpNone = 0,
  OpEnd = 1,               // end of code (code only)
  OpEqual = 2,
  OpLess = 3,
  OpLessEqual = 4,
  OpNot = 5,
  OpAdd = 6,
  OpSubtract = 7,
  OpArcTan = 8,            // two-argument arctangent (x, y), angles in [0, 2 pi]
  OpMultiply = 9,
  OpDivide = 10,
  OpNegate = 11,
  OpPlusMinus = 12,
  OpPower = 13,            // base, exponent
  OpFactorial = 14,
  OpInterval = 15,         // interval from two bounds (lower, upper)
  OpAbs = 16,
  OpOr = 17,               // union of alternatives
  OpValueIf = 18,          // value if condition (condition first)
  OpRoot = 19,             // index, radicand
  OpSin = 20,
  OpCos = 21,
  OpLog = 22,              // base, argument
  OpFloor = 23,
  OpCeil = 24,
  OpAnd = 25,              // conjunction, relation chain
  OpArctan = 26,           // one-argument arctangent
  OpMin = 27,
  OpMax = 28,
  OpStageMark = 29,        // code only
  OpStageStore = 30,       // code only
  OpSgn = 31,
  OpEvenf = 32,
  OpSimplifyMark = 33,     // square brackets in custom-tick formulas; evaluates to its operand
  OpInter = 34,
  OpOpenLower = 35,        // open lower end of an interval
  OpOpenUpper = 36,        // open upper end of an interval
  OpMod = 37,
  OpGcd = 38,
  OpLcm = 39,
  OpKthLargest = 40,       // rank first, then any number of values
  OpInt = 41,
  OpEquationWrap = 42,     // equation wrapper of the implicit verifying pass
  OpAlternativeWrap = 43,  // alternative wrapper of the implicit verifying pass
  OpRelationSlot = 44,     // relation slot of the explicit verifying pass
};

enum PrintKind : int16_t {
  PrintNotPrintable = 0,
  PrintCall = 1,          // function name and arguments
  PrintInfix = 2,
  PrintNone = 3,
  PrintBracketPair = 4,
  PrintPrefix = 5,
  PrintPostfix = 6,
  PrintTemplate = 7,
};

struct OperatorPrintInfo {
  int16_t kind;         // a PrintKind
  int16_t precedence;   // larger binds more loosely
  const char* text;     // bytes in the program's character set, or null
};

struct OperatorInfo {
  int16_t operandCount;   // -1: any number (the code carries a count word)
  uint8_t extraOperand;   // the code carries one more word (the node's extra operand)
  uint8_t logical;        // produces a truth set
  uint8_t singleValued;
  OperatorPrintInfo print;
};

// Operand counts of min, max, gcd and lcm are minimums: calls may have more arguments.
inline constexpr OperatorInfo OperatorTable[OperatorCount] = {
    {0, 0, 0, 0, {PrintNotPrintable, -1, nullptr}},          // 0 none
    {0, 0, 0, 0, {PrintNotPrintable, -1, nullptr}},          // 1 end of code
    {2, 0, 0, 1, {PrintInfix, 20, "="}},                     // 2 equal
    {2, 0, 0, 1, {PrintInfix, 20, "<"}},                     // 3 less than
    {2, 0, 0, 1, {PrintInfix, 20, "\xBC"}},                  // 4 less or equal (code 188)
    {1, 0, 1, 0, {PrintNone, 0, nullptr}},                // 5 not
    {2, 0, 0, 1, {PrintInfix, 15, "+"}},                     // 6 add
    {2, 0, 0, 1, {PrintInfix, 15, "-"}},                     // 7 subtract
    {2, 0, 0, 1, {PrintCall, 10, nullptr}},                  // 8 ArcTan
    {2, 0, 0, 1, {PrintInfix, 5, "\xAE"}},                   // 9 multiply (code 174)
    {2, 0, 0, 1, {PrintTemplate, 0, "_%s%\n%s%\n"}},         // 10 divide
    {1, 0, 0, 1, {PrintPrefix, 4, "-"}},                     // 11 negate
    {1, 0, 0, 0, {PrintPrefix, 4, "\xAB"}},                  // 12 plus-minus (code 171)
    {2, 0, 0, 1, {PrintTemplate, 0, "%s%\xDE%s%\n"}},        // 13 power (code 222 opens the exponent)
    {1, 0, 0, 1, {PrintPostfix, 2, "!"}},                    // 14 factorial
    {2, 0, 0, 0, {PrintTemplate, 0, "(%s%,%s%)"}},           // 15 interval from two bounds
    {1, 0, 0, 1, {PrintBracketPair, 0, "||"}},               // 16 absolute value (code 124 twice)
    {2, 0, 1, 0, {PrintNone, 0, nullptr}},                // 17 or
    {2, 0, 1, 1, {PrintNone, 0, nullptr}},                // 18 value if condition
    {2, 0, 0, 1, {PrintTemplate, 0, "`%s%\n%s%\n"}},         // 19 root
    {1, 0, 0, 1, {PrintCall, 10, nullptr}},                  // 20 sin
    {1, 0, 0, 1, {PrintCall, 10, nullptr}},                  // 21 cos
    {2, 0, 0, 1, {PrintTemplate, 10, "log\x1F%s%\n%s%"}},    // 22 log (code 31 the subscript key)
    {1, 0, 0, 1, {PrintBracketPair, 0, "\xDB\xDD"}},         // 23 floor (codes 219 221)
    {1, 0, 0, 1, {PrintBracketPair, 0, "\xFB\xFD"}},         // 24 ceil (codes 251 253)
    {2, 0, 1, 1, {PrintNone, 0, nullptr}},                // 25 and
    {1, 0, 0, 1, {PrintCall, 10, nullptr}},                  // 26 Arctan
    {2, 0, 0, 1, {PrintCall, 10, nullptr}},                  // 27 min
    {2, 0, 0, 1, {PrintCall, 10, nullptr}},                  // 28 max
    {0, 0, 0, 0, {PrintNotPrintable, -1, nullptr}},          // 29 stage mark
    {0, 0, 0, 0, {PrintNotPrintable, -1, nullptr}},          // 30 stage store
    {1, 0, 0, 1, {PrintCall, 10, nullptr}},                  // 31 sgn
    {1, 0, 0, 1, {PrintCall, 10, nullptr}},                  // 32 evenf
    {1, 0, 0, 1, {PrintBracketPair, 0, "[]"}},               // 33 simplification mark
    {2, 0, 0, 0, {PrintCall, 10, nullptr}},                  // 34 inter
    {1, 0, 0, 0, {PrintCall, 10, nullptr}},                  // 35 open lower end
    {1, 0, 0, 0, {PrintCall, 10, nullptr}},                  // 36 open upper end
    {2, 0, 0, 0, {PrintCall, 10, nullptr}},                  // 37 mod
    {2, 0, 0, 0, {PrintCall, 10, nullptr}},                  // 38 gcd
    {2, 0, 0, 0, {PrintCall, 10, nullptr}},                  // 39 lcm
    {-1, 0, 0, 0, {PrintCall, 0, nullptr}},                  // 40 k-th largest
    {1, 0, 0, 0, {PrintCall, 10, nullptr}},                  // 41 int
    {1, 1, 1, 0, {PrintCall, 10, nullptr}},                  // 42 equation wrapper
    {1, 1, 1, 0, {PrintCall, 10, nullptr}},                  // 43 alternative wrapper
    {2, 1, 1, 0, {PrintCall, 10, nullptr}},                  // 44 relation slot
};

// The entry of an operator id, or null for ids of defined functions (OperatorCount and up).
const OperatorInfo* OperatorInfoFor(uint16_t id);

// Print info of an operator id: the table's for ids below OperatorCount, {call, 10, no text} for defined functions.
OperatorPrintInfo OperatorPrintInfoFor(uint16_t id);
