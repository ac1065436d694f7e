/*
 * Runs the relations' start-up steps behind a flag that is set after the last of them; the
 * platform call stands before that check, so every call reaches it.
 */
#include "relations/relations_startup.h"

#include "platform/platform_startup.h"
#include "relations/expr/defined_functions.h"
#include "relations/expr/expr_node.h"
#include "relations/field/eq_node.h"
#include "relations/field/function_names.h"
#include "relations/interval/interval_set.h"
#include "relations/interval/math_constants.h"
#include "relations/typeset/equation_styles.h"
#include "relations/typeset/typeset_label.h"
#include "relations/typeset/typeset.h"

namespace {

bool gStarted = false;

}  // namespace

void RelationsStartup() {
  PlatformStartup();
  if (gStarted) return;
  EqNodePoolsInit();
  ExprPoolInit();
  EquationStylesInit();
  MathConstantsInit();
  IntervalPoolInit();
  FunctionNamesInit();
  DefinitionsLoad();
  RelationsWire();
  gStarted = true;
}

// Leaves gStarted alone, so a RelationsStartup after it still runs every step.
void RelationsWire() {
  TypesetInstall();
  TypesetLabelInstallKitServices();
}
