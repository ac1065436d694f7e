// The evaluator's shared defaults, made once at start-up: a disabled keyless cache and the hook sets the graph
// tasks copy. They live for the whole run and are never changed after start-up. The explicit pass's hook lives
// in the graphing layer, so start-up hands it in.
#pragma once
#include "relations/eval/eval_cache.h"
#include "relations/eval/operator_hook_set.h"

// Safe to call again: later calls change nothing.
void EvalDefaultsInit(OperatorHookFn explicitPassHook);

EvalCache* EvalDefaultCache();                   // keyless, disabled
OperatorHookSet* EvalDefaultHooks();             // 42, 43, 44; no callback
OperatorHookSet* EvalExplicitPassHooks();        // 2, 3, 4, 17, 25, 42, 43, 44; the explicit pass's hook
OperatorHookSet* EvalExplicitVerifyHooks();      // 17, 25, 42, 43, 44; users install their own callback
