/*
 * Checks that one call to GraphingStartup makes the screen context, function names, explicit pass
 * hook and defined functions available, and that a second call leaves the definitions in place.
 */
#include "graphing/graphing_startup.h"

#include <gtest/gtest.h>

#include "graphing/explicit_refine_pass.h"
#include "platform/graphics/draw_context.h"
#include "relations/eval/eval_defaults.h"
#include "relations/eval/operator_hook_set.h"
#include "relations/expr/defined_functions.h"
#include "relations/field/function_names.h"
#include "relations/field/keyword_table.h"

namespace {

TEST(GraphingStartup, BringsUpTheLibrariesBelowOnceAndInstallsTheExplicitPassHook) {
  GraphingStartup();
  EXPECT_NE(PortScreenDc(), nullptr);
  ASSERT_NE(FunctionNameTable(), nullptr);
  EXPECT_NE(KeywordTableFind(FunctionNameTable(), "tan"), nullptr);  // a built-in definition
  ASSERT_NE(EvalExplicitPassHooks(), nullptr);
  EXPECT_EQ(EvalExplicitPassHooks()->callback, ExplicitPassOpHook);
  const DefinedFunctionTable* definitions = DefinedFunctions();
  ASSERT_NE(definitions, nullptr);
  GraphingStartup();  // a second call loads nothing again
  // An unchanged table pointer is the sign that the second call did not put another table in its
  // place.
  EXPECT_EQ(DefinedFunctions(), definitions);
}

}  // namespace
