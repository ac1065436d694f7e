// A small map from variable ids to 16-bit values: a program's variable map (value = item index of the variable,
// -1 when the program does not use it; positions 0 and 1 the view's two axes) or a counted set of variables.
#pragma once
#include <cstdint>

struct VarListEntry {
  int16_t id;
  int16_t value;
};

struct VariableList {
  uint16_t count;
  VarListEntry* entries;  // exactly count entries; null when empty
};

void VarListFree(VariableList* list);

// Position of the id, searching from the last entry; -1 when absent.
int32_t VarListIndexOf(const VariableList* list, int16_t id);
// Counted-set use: one more occurrence of the id (a new entry starts at 1). False, with nothing changed, when
// the list is full (65535 entries) or the count would pass 32767.
bool VarListTally(VariableList* list, int16_t id);

struct CompiledRelation;

// One entry {variable id, item index} per variable item of the program, in item order.
VariableList* VarListFromProgram(const CompiledRelation* program);
