/*
 * Brings graphing up in dependency order, with a flag guarding the one-time steps. GraphingWire
 * installs hooks without setting that flag, so a later GraphingStartup still runs in full.
 */
#include "graphing/graphing_startup.h"

#include "graphing/engine_queues.h"
#include "graphing/explicit_refine_pass.h"
#include "graphing/variable_popup_items.h"
#include "relations/eval/eval_defaults.h"
#include "relations/relations_startup.h"

namespace {

bool gStarted = false;

}  // namespace

void GraphingStartup() {
  RelationsStartup();
  if (gStarted) return;
  EngineQueuesInit();
  EvalDefaultsInit(ExplicitPassOpHook);
  VariablePopupItemsInstall();
  gStarted = true;
}

void GraphingWire() {
  RelationsWire();
  VariablePopupItemsInstall();
}
