/*
 * Builds the shared flag arrays and manages the small records that pair one of them with a
 * callback.
 */
#include "relations/eval/operator_hook_set.h"

#include <initializer_list>

#include "platform/memory/memory.h"

namespace {

// The array starts zeroed, so an id left out stays unflagged; each id is used as an index and must
// be below OperatorCount.
constexpr HookFlagTable FlagTable(std::initializer_list<uint16_t> ids) {
  HookFlagTable flags{};
  for (uint16_t id : ids) flags[id] = 1;
  return flags;
}

}  // namespace

const HookFlagTable HookFlagsDefault = FlagTable({OpEquationWrap, OpAlternativeWrap, OpRelationSlot});
const HookFlagTable HookFlagsExplicitPass = FlagTable(
    {OpEqual, OpLess, OpLessEqual, OpOr, OpAnd, OpEquationWrap, OpAlternativeWrap, OpRelationSlot});
const HookFlagTable HookFlagsExplicitVerify =
    FlagTable({OpOr, OpAnd, OpEquationWrap, OpAlternativeWrap, OpRelationSlot});

OperatorHookSet* HookSetNew() {
  auto* hooks = static_cast<OperatorHookSet*>(MemAlloc(sizeof(OperatorHookSet)));
  hooks->flags = HookFlagsDefault.data();
  hooks->callback = nullptr;
  hooks->user = nullptr;
  return hooks;
}

OperatorHookSet* HookSetCopy(const OperatorHookSet* hooks) {
  // A shallow copy: both records point to the same user data, which neither of them frees.
  auto* copy = static_cast<OperatorHookSet*>(MemAlloc(sizeof(OperatorHookSet)));
  *copy = *hooks;
  return copy;
}

void HookSetFree(OperatorHookSet* hooks) { MemFree(hooks); }
