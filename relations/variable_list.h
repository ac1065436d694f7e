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

struct CompiledRelation;

// One entry {variable id, item index} per variable item of the program, in item order.
VariableList* VarListFromProgram(const CompiledRelation* program);
