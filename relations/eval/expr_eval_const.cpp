/*
 * Turns an expression tree into an interval value by compiling a copy, running it once with every
 * variable spanning the whole line, and copying the result set out. The hull and exact-point tests
 * read that same value, each built on the step before. The interval operators wrap their operands
 * as constant leaves, build a small temporary tree and send it down the same path.
 */
#include "relations/eval/expr_eval_const.h"

#include "relations/eval/compiler.h"
#include "relations/eval/eval_context.h"
#include "relations/interval/math_constants.h"
#include "relations/expr/expr_canonical.h"
#include "relations/expr/expr_node.h"
#include "relations/eval/interval_interpreter.h"
#include "relations/eval/variable_list.h"

namespace {

void SetUnknown(IntervalSet* set) {
  const double* line = MathConstants()->wholeLine;
  IntervalSetClear(set);
  IntervalSetPush(set, line[0], line[1], IntervalUncertain);
}

}  // namespace

IntervalSet* ExprEvalConst(const ExprNode* tree) {
  IntervalSet* value = IntervalSetNew();
  if (!tree || ExprDepthExceeds(tree, ExprRewriteDepthLimit)) {
    SetUnknown(value);
    return value;
  }
  CompiledRelation* program = CompileRelation(ExprCopy(tree));
  if (!program) {
    SetUnknown(value);
    return value;
  }
  EvalContext* ctx = EvalContextNew(program, VarListFromProgram(program), nullptr, nullptr);
  const double* line = MathConstants()->wholeLine;
  uint16_t count = ctx->variables ? ctx->variables->count : 0;
  for (uint16_t position = 0; position < count; ++position) EvalContextBind(ctx, position, line);
  EvalContextRun(ctx);
  // The result is copied into the caller's set before the context that produced it is freed, and
  // the context goes before the program it ran.
  IntervalSetCopy(EvalContextResult(ctx), value);
  EvalContextFree(ctx);
  CompiledRelationFree(program);
  return value;
}

bool ExprEvalConstHull(const ExprNode* tree, double out[2]) {
  IntervalSet* value = ExprEvalConst(tree);
  bool uncertain = true;
  if (value->count == 0) {
    out[0] = MathConstants()->wholeLine[0];
    out[1] = MathConstants()->wholeLine[1];
  } else {
    uncertain = IntervalSetHull(value, out);
  }
  IntervalSetDelete(value);
  return uncertain;
}

bool ExprEvalConstExact(const ExprNode* tree, double* v) {
  double hull[2];
  // Certainty alone is not enough: certain pieces at 1 and 3 have the hull 1 to 3 and are refused,
  // while a certain piece from 2 to 2 gives 2. On refusal *v is left untouched.
  if (ExprEvalConstHull(tree, hull) || hull[0] != hull[1]) return false;
  *v = hull[0];
  return true;
}

namespace {

ExprNode* IntervalConst(const double a[2]) { return ExprNewInterval(a[0], a[1]); }

// The hull of the tree's value; the tree is freed.
bool HullOfTree(ExprNode* tree, double out[2]) {
  bool uncertain = ExprEvalConstHull(tree, out);
  ExprFree(tree);
  return uncertain;
}

}  // namespace

bool IntervalBinaryEval(uint16_t op, const double a[2], const double b[2], double out[2]) {
  return HullOfTree(ExprNewBinary(op, IntervalConst(a), IntervalConst(b)), out);
}

bool IntervalUnaryEval(uint16_t op, const double a[2], double out[2]) {
  return HullOfTree(ExprNewUnary(op, IntervalConst(a)), out);
}

bool IntervalRadiusEval(const double a[2], const double b[2], double out[2]) {
  // The root takes its index first and the radicand second: the points 3 and 4 give 9 + 16 = 25,
  // then an enclosure of 5.
  ExprNode* squares = ExprNewBinary(OpAdd, ExprNewBinary(OpPower, IntervalConst(a), ExprNewConst(2.0)),
                                    ExprNewBinary(OpPower, IntervalConst(b), ExprNewConst(2.0)));
  return HullOfTree(ExprNewBinary(OpRoot, ExprNewConst(2.0), squares), out);
}

bool IntervalToDegrees(const double a[2], double out[2]) {
  ExprNode* times = ExprNewBinary(OpMultiply, IntervalConst(a), ExprNewConst(180.0));
  return HullOfTree(ExprNewBinary(OpDivide, times, ExprNewInterval(MathPiLo, MathPiHi)), out);
}
