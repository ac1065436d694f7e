// A compiled relation ready to run over cells in the tests: the program, its context with x at variable
// position 0 and y at position 1, and for staged code a stage cache keyed by column and row.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/memory/memory.h"
#include "relations/eval/compiler.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
#include "relations/expr/expr_node.h"
#include "relations/eval/interval_interpreter.h"
#include "relations/eval/variable_list.h"

namespace eval_test {

constexpr int16_t X = 'x';
constexpr int16_t Y = 'y';

struct Cell {
  double x0, x1, y0, y1;
};

// The program's variables with x and y first (item -1 when unused), the others after them.
inline VariableList* AxesFirst(const CompiledRelation* program) {
  VariableList* all = VarListFromProgram(program);
  std::vector<VarListEntry> entries = {{X, -1}, {Y, -1}};
  for (uint16_t i = 0; i < all->count; ++i) {
    VarListEntry e = all->entries[i];
    if (e.id == X) {
      entries[0] = e;
    } else if (e.id == Y) {
      entries[1] = e;
    } else {
      entries.push_back(e);
    }
  }
  VarListFree(all);
  auto* list = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  list->count = static_cast<uint16_t>(entries.size());
  list->entries = static_cast<VarListEntry*>(MemAlloc(static_cast<int32_t>(entries.size() * sizeof(VarListEntry))));
  for (size_t i = 0; i < entries.size(); ++i) list->entries[i] = entries[i];
  return list;
}

enum class Mode { Plain, Staged };

class Runner {
 public:
  // Consumes the tree. Staged code gets a cache with room for the given numbers of columns and rows.
  Runner(ExprNode* tree, Mode mode, uint16_t columns = 1, uint16_t rows = 1) {
    if (mode == Mode::Staged) {
      xRange_ = {X, 0, 0};
      yRange_ = {Y, 0, 0};
      program_ = CompileRelationStaged(tree, &xRange_, &yRange_);
    } else {
      program_ = CompileRelation(tree);
    }
    if (!program_) return;
    if (mode == Mode::Staged) {
      cache_ = EvalCacheNewStaged(&xRange_, &yRange_);
      EvalCacheResize(cache_, columns, rows);
    }
    ctx_ = EvalContextNew(program_, AxesFirst(program_), cache_, nullptr);
  }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;
  ~Runner() {
    EvalContextFree(ctx_);
    EvalCacheFree(cache_);
    CompiledRelationFree(program_);
  }

  bool Ok() const { return program_ != nullptr; }
  const CompiledRelation* Program() const { return program_; }
  EvalContext* Context() { return ctx_; }
  EvalCache* Cache() { return cache_; }
  StageRange XRange() const { return xRange_; }
  StageRange YRange() const { return yRange_; }

  int32_t Run(const Cell& cell, uint16_t column = 0, uint16_t row = 0) {
    double x[2] = {cell.x0, cell.x1}, y[2] = {cell.y0, cell.y1};
    EvalContextBind(ctx_, 0, x);
    EvalContextBind(ctx_, 1, y);
    if (cache_) EvalCacheSetKeys(cache_, column, row);
    return EvalContextRun(ctx_);
  }

 private:
  CompiledRelation* program_ = nullptr;
  EvalCache* cache_ = nullptr;
  EvalContext* ctx_ = nullptr;
  StageRange xRange_{X, 0, 0};
  StageRange yRange_{Y, 0, 0};
};

}  // namespace eval_test
