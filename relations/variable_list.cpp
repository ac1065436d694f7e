/*
 * Builds and frees the list of a program's variables: one pass over the items counts the variable
 * items, a second fills an array of exactly that size.
 */
#include "relations/variable_list.h"

#include "platform/memory.h"
#include "relations/compiled_relation.h"

void VarListFree(VariableList* list) {
  if (!list) return;
  MemFree(list->entries);
  MemFree(list);
}

VariableList* VarListFromProgram(const CompiledRelation* program) {
  auto* list = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  list->count = 0;
  list->entries = nullptr;
  for (uint16_t i = 0; i < program->itemCount; ++i)
    if (program->items[i].kind == CodeItemVariable) ++list->count;
  if (list->count == 0) return list;
  list->entries = static_cast<VarListEntry*>(MemAlloc(static_cast<int32_t>(list->count * sizeof(VarListEntry))));
  uint16_t n = 0;
  for (uint16_t i = 0; i < program->itemCount; ++i) {
    if (program->items[i].kind != CodeItemVariable) continue;
    list->entries[n].id = program->items[i].variable;
    // The value is the place among all items: a second variable standing at item 3 gets 3, not 1.
    list->entries[n].value = static_cast<int16_t>(i);
    ++n;
  }
  return list;
}
