// Shared helpers of the equation field tests: key names, one-call runs of a key string, the pool check.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "eq_tree_text.h"
#include "relations/field/eq_field.h"
#include "relations/field/eq_node.h"
#include "relations/field/function_names.h"

namespace eqkeys {
inline const std::string Left = "\x1c";
inline const std::string Right = "\x1d";
inline const std::string Up = "\x1e";
inline const std::string Down = "\x1f";
inline const std::string Ret = "\r";
inline const std::string Bs = "\b";
inline const std::string Del = "\x7f";
inline const std::string Left4 = "\x05";
inline const std::string Right4 = "\x06";
inline const std::string Home = "\x9c";
inline const std::string End = "\x9d";
inline const std::string Clear = "\x88";
inline const std::string FullExp = "\x9e";
inline const std::string Floor = "\xdb";
inline const std::string FloorEnd = "\xdd";
inline const std::string Ceil = "\xfb";
inline const std::string CeilEnd = "\xfd";
inline const std::string LessEq = "\xbc";
inline const std::string ElementOf = "\xbd";
inline const std::string Pi = "\xf0";  // Ctrl+p
inline const std::string Degree = "\xa7";
inline const std::string PlusMinus = "\xab";
inline const std::string Infinity = "\xb8";
}  // namespace eqkeys

inline bool EqAllPoolsEmpty() {
  for (uint8_t kind = 1; kind <= EqNodeKindCount; ++kind)
    if (EqNodePool(kind)->inUse != 0) return false;
  return true;
}

// The rest of an edit as a string ("" when everything was used).
inline std::string EqApply(EquationField* f, const std::string& keys, bool skipEscapes = false) {
  const char* rest = EqFieldApplyKeys(f, keys.c_str(), skipEscapes);
  return rest ? std::string(rest) : std::string();
}

// The keys before the caret without a mark at their end.
inline std::string EqBeforeKeys(const EquationField* f) {
  std::string b(f->before, f->beforeLength);
  if (!b.empty() && (b.back() == '\x01' || b.back() == '\x03')) b.pop_back();
  return b;
}

struct EqRun {
  std::string tree;
  std::string prompts;
  std::string before;
  std::string after;
  std::string rest;
  bool complete;
};

inline EqRun EqRunKeys(uint16_t mode, bool caret, const std::string& keys) {
  EquationField f;
  EqFieldInit(&f, mode);
  f.showCaret = caret ? 1 : 0;
  EqRun run;
  run.rest = EqApply(&f, keys);
  run.tree = EqFieldTreeText(&f);
  run.prompts = EqFieldPromptsText(&f);
  run.before = EqBeforeKeys(&f);
  run.after = std::string(f.after, f.afterLength);
  run.complete = f.complete != 0;
  EqFieldFree(&f);
  return run;
}

// Every test leaves the node pools empty: a node a test forgot would stay in its pool.
class EqFieldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EqNodePoolsInit();
    FunctionNamesInit();
  }
  void TearDown() override { EXPECT_TRUE(EqAllPoolsEmpty()); }
};

// Shows control keys readably in traces.
inline std::string EqShowKeys(const std::string& keys) {
  std::string out;
  for (unsigned char c : keys) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      out += "<" + std::to_string(c) + ">";
    }
  }
  return out;
}
