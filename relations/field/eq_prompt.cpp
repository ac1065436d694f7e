/*
 * Maps prompt ids to string-list texts and pushes, pops or swaps those text pointers on the
 * caller's stack.
 */
#include "relations/field/eq_prompt.h"

#include "platform/resources/string_list.h"

// Id 1061 gives index 61, and id 1725 gives 525.
const char* EqPromptText(uint16_t id) {
  // The main getter's index: lists 1000-1399 at id - 1000, list 1700-1799 at id - 1200.
  uint16_t k = id >= 1700 ? static_cast<uint16_t>(id - 1200) : static_cast<uint16_t>(id - 1000);
  return StringListGet(k);
}

void EqPromptPush(PtrStack* prompts, uint16_t id) {
  PtrStackPush(prompts, const_cast<char*>(EqPromptText(id)));
}

void EqPromptPop(PtrStack* prompts, uint32_t n) { PtrStackPopN(prompts, n); }

void EqPromptReplaceTop(PtrStack* prompts, uint16_t id) {
  PtrStackPop(prompts);
  EqPromptPush(prompts, id);
}
