// The sign-tracking program of the implicit verifying pass and its corner check. Each branch of the relation
// (each part of a top-level "or") has its first equation wrapped so that a hook can watch the sign of left
// minus right at small boxes in the corners of a sub-piece: a sign change between two corners, with the
// branch's other conditions certain, proves that the equation holds somewhere in the sub-piece.
#pragma once
#include <cstdint>

#include "graphing/axis_partition.h"

struct GraphTask;
struct VariableList;
struct EvalContext;
struct CompiledRelation;

// Branch flag states that the sign hook keeps in each entry.
enum VerifyBranchState : uint8_t {
  VerifyNoSign = 0,
  VerifyNegativeFound = 1,  // a corner with left - right certainly <= 0 and the rest certain
  VerifyPositiveFound = 2,
  VerifyNegativeHere = 3,  // at this corner, before the branch's value is known
  VerifyPositiveHere = 4,
  VerifySignChange = 8,
};

// Builds the program from the task's tree, with x and y (and the extra dimensions) at the task's variable
// positions, and runs it once over the whole view to learn which branches are certainly true there. Without
// a program (a tree the code cannot hold) every corner check ends undecided.
void VerifyProgramBuild(GraphTask* task);
void VerifyProgramFree(GraphTask* task);

// One corner per call over the box pieceX x pieceY of the task's cell work (and the extra dimensions' box in
// its scratch): 0 while the check goes on, else its result, 1 (undecided) or 2 (verified).
uint8_t VerifyCornerStep(GraphTask* task);

// A variable list for program with the same variable at each position as in like (item -1 where the program
// does not use it).
VariableList* VariablesLike(const EvalContext* like, const CompiledRelation* program);
