// A test fixture that checks every test gives back every expression node it takes.
// Derive a suite's fixture from NodePoolTest; a suite that needs more set-up overrides SetUp and calls the base.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "relations/expr/expr_node.h"

namespace expr_test {

class NodePoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExprPoolInit();
    before_ = ExprNodesInUse();
  }
  void TearDown() override { EXPECT_EQ(ExprNodesInUse(), before_); }

 private:
  uint32_t before_ = 0;
};

}  // namespace expr_test
