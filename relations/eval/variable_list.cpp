/*
 * Builds and searches an array of id/value pairs that grows to exactly the number of entries it
 * holds. One use fills it in a single go from a compiled program's variable items, the other grows
 * it one id at a time as occurrences are tallied, and both keep the entries pointer null while the
 * count is zero.
 */
#include "relations/eval/variable_list.h"

#include "platform/memory/memory.h"
#include "relations/eval/compiled_relation.h"

void VarListFree(VariableList* list) {
  if (!list) return;
  MemFree(list->entries);
  MemFree(list);
}

int32_t VarListIndexOf(const VariableList* list, int16_t id) {
  // An empty list starts at -1, so the null entries pointer is not read.
  for (int32_t i = static_cast<int32_t>(list->count) - 1; i >= 0; --i)
    if (list->entries[i].id == id) return i;
  return -1;
}

bool VarListTally(VariableList* list, int16_t id) {
  int32_t i = VarListIndexOf(list, id);
  if (i >= 0) {
    if (list->entries[i].value == INT16_MAX) return false;
    ++list->entries[i].value;
    return true;
  }
  if (list->count == UINT16_MAX) return false;
  int32_t n = list->count + 1;
  int32_t bytes = n * static_cast<int32_t>(sizeof(VarListEntry));
  list->entries = static_cast<VarListEntry*>(MemRealloc(list->entries, bytes));
  list->entries[list->count] = {id, 1};
  list->count = static_cast<uint16_t>(n);
  return true;
}

VariableList* VarListFromProgram(const CompiledRelation* program) {
  auto* list = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  list->count = 0;
  list->entries = nullptr;
  // A first pass counts the variable items so that the array is allocated once at its final size;
  // the second pass must use the same test, or it would fill too few or too many entries.
  for (uint16_t i = 0; i < program->itemCount; ++i)
    if (program->items[i].kind == CodeItemVariable) ++list->count;
  if (list->count == 0) return list;
  list->entries = static_cast<VarListEntry*>(MemAlloc(static_cast<int32_t>(list->count * sizeof(VarListEntry))));
  uint16_t n = 0;
  for (uint16_t i = 0; i < program->itemCount; ++i) {
    if (program->items[i].kind != CodeItemVariable) continue;
    list->entries[n].id = program->items[i].variable;
    list->entries[n].value = static_cast<int16_t>(i);
    ++n;
  }
  return list;
}
