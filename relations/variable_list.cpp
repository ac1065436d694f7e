#include "relations/variable_list.h"

#include "platform/memory.h"

void VarListFree(VariableList* list) {
  if (!list) return;
  MemFree(list->entries);
  MemFree(list);
}
