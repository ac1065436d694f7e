/*
 * Creates the shared cache and hook sets on the first EvalDefaultsInit call; until then the
 * getters return null.
 */
#include "relations/eval/eval_defaults.h"

namespace {

EvalCache* gDefaultCache = nullptr;
OperatorHookSet* gDefaultHooks = nullptr;
OperatorHookSet* gExplicitPassHooks = nullptr;
OperatorHookSet* gExplicitVerifyHooks = nullptr;

}  // namespace

void EvalDefaultsInit(OperatorHookFn explicitPassHook) {
  // The cache pointer doubles as the mark that initialization has run, so a later call's hook is
  // ignored.
  if (gDefaultCache) return;
  gDefaultCache = EvalCacheNewKeyless();
  // Being disabled, the cache stores nothing, so contexts sharing it can't see each other's
  // results.
  EvalCacheDisable(gDefaultCache);
  gDefaultHooks = HookSetNew();
  gExplicitPassHooks = HookSetNew();
  gExplicitPassHooks->flags = HookFlagsExplicitPass.data();
  gExplicitPassHooks->callback = explicitPassHook;
  gExplicitVerifyHooks = HookSetNew();
  gExplicitVerifyHooks->flags = HookFlagsExplicitVerify.data();
}

EvalCache* EvalDefaultCache() { return gDefaultCache; }
OperatorHookSet* EvalDefaultHooks() { return gDefaultHooks; }
OperatorHookSet* EvalExplicitPassHooks() { return gExplicitPassHooks; }
OperatorHookSet* EvalExplicitVerifyHooks() { return gExplicitVerifyHooks; }
