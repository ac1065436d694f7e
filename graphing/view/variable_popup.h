// The variable pop-up: one item per variable of a list, each its one-character name drawn in math text at the
// pop-up's font size (12 when 0). Its current item is a position in the list.
#pragma once
#include <cstdint>

struct ControlRecord;
struct VariableList;

ControlRecord* VariablePopup(ControlRecord* parent, const VariableList* variables, int16_t fontSize);
