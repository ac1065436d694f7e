// Typeset labels: an equation's key text laid out at a point size in an equation field of its own, drawn in
// the label's colour. The kit reaches them (and math text) through its services record, which
// TypesetLabelInstallKitServices fills at the relations start-up.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"
#include "relations/field/eq_field.h"
#include "relations/typeset/layout_box.h"

struct TypesetLabel {
  int16_t width;
  int16_t height;
  Color16 colour;
  EquationField field;
};

LayoutBox TypesetLabelSet(TypesetLabel* label, int16_t size, uint16_t mode, const char* text);
void TypesetLabelDraw(TypesetLabel* label, int16_t x, int16_t y);
void TypesetLabelFree(TypesetLabel* label);  // the field's structure; the record stays the caller's
void TypesetLabelDrawFree(TypesetLabel* label, int16_t x, int16_t y);
void TypesetLabelInstallKitServices();
