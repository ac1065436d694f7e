// The interval interpreter: runs a compiled relation in its evaluation context over the cell whose intervals
// the caller has bound, and answers the verdict. A certain piece of a truth set means the relation holds at
// every point of the cell (for some value of a many-valued operand); `not` relies on that meaning. Registers
// keep their storage from run to run, so once they have grown a run allocates nothing.
#pragma once
#include <cstdint>

struct CompiledRelation;
struct EvalContext;
struct EvalRegisters;
struct EvalSteps;

enum EvalVerdict : int32_t {
  EvalVerdictOutside = 0,    // the relation is false on the whole cell
  EvalVerdictUndecided = 1,  // every piece of the truth set is uncertain
  EvalVerdictInside = 2,     // the relation holds on the cell
};

// A binary operator works through at most this many pairs of pieces: past it the operand with more pieces
// stands as its hull (which encloses them, uncertain where it covers a gap), then the other one too.
constexpr uint32_t EvalPairLimit = 256;

// The verdict, or opcode - 30 for an opcode the interpreter does not know (never made by the compiler).
// The caller binds the variables and sets the cache keys first. A null cache in the context runs every stage;
// null hooks flag 42, 43 and 44 without a callback, which leaves their results empty.
int32_t EvalContextRun(EvalContext* ctx);

// The program decoded for one context's registers (made by EvalContextNew), so that a run finds each
// instruction's registers without reading the code words: the same verdicts and register values as the code.
// Null for code that the decoder does not take (an unknown opcode, words or items out of range, a stage skip
// that lands inside an instruction); the run then reads the words as they stand.
EvalSteps* EvalStepsNew(const CompiledRelation* program, EvalRegisters* registers);
void EvalStepsFree(EvalSteps* steps);
