// A compact text of an equation field's structure tree for tests, e.g. "rel(frac(x,2),=,y)". Single-operand
// sums, products and bare wrappers print as their child; '@' is the caret; an open construct has no closer.
#pragma once
#include <string>

#include "relations/field/eq_field.h"
#include "relations/field/eq_node.h"

std::string EqTreeText(const EqNode* node);
std::string EqFieldTreeText(const EquationField* field);  // "" when the field has no structure
std::string EqFieldPromptsText(const EquationField* field);  // prompt ids bottom to top, e.g. "1062 1066"
