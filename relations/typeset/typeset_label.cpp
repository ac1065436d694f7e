/*
 * Wraps an equation field as a label that is set from key text, measured once and drawn in its own
 * colour. TypesetLabelSet must come before drawing or freeing, since it initialises the field. The
 * kit gets heap-allocated labels through KitNew and KitFree, while other callers own the record
 * themselves.
 */
#include "relations/typeset/typeset_label.h"

#include "controls/kit_services.h"
#include "platform/memory/memory.h"
#include "relations/typeset/equation_styles.h"
#include "relations/typeset/math_text.h"

namespace {

constexpr Color16 kBlack{0, 0, 0};

TypesetLabel* KitNew(int16_t size, uint16_t mode, const char* text, int16_t* w, int16_t* h) {
  auto* label = static_cast<TypesetLabel*>(MemAlloc(sizeof(TypesetLabel)));
  const LayoutBox box = TypesetLabelSet(label, size, mode, text);
  *w = box.width;
  *h = box.height;
  return label;
}

void KitFree(TypesetLabel* label) {
  TypesetLabelFree(label);
  MemFree(label);
}

}  // namespace

LayoutBox TypesetLabelSet(TypesetLabel* label, int16_t size, uint16_t mode, const char* text) {
  EqFieldInit(&label->field, mode);
  EqFieldApplyKeys(&label->field, text ? text : "", true);
  EqFieldSetSize(&label->field, static_cast<uint16_t>(size));
  const LayoutBox box = EqFieldMeasure(&label->field);
  // Setting a label makes it black again, so another colour has to be assigned afterwards.
  label->colour = kBlack;
  label->width = box.width;
  label->height = box.height;
  return box;
}

void TypesetLabelDraw(TypesetLabel* label, int16_t x, int16_t y) {
  // The colour lies in the shared equation styles; it is set for this drawing and then returns to
  // black, not to the colour in use before.
  EquationStylesSetColor(label->colour);
  EqFieldDraw(&label->field, x, y);
  EquationStylesSetColor(kBlack);
}

void TypesetLabelFree(TypesetLabel* label) { EqFieldFree(&label->field); }

void TypesetLabelDrawFree(TypesetLabel* label, int16_t x, int16_t y) {
  TypesetLabelDraw(label, x, y);
  TypesetLabelFree(label);
}

void TypesetLabelInstallKitServices() {
  // Services not assigned below stay null.
  KitServices s{};
  s.mathTextSetSize = MathTextSetSize;
  s.mathTextMeasure = MathTextMeasure;
  s.mathTextDraw = MathTextDraw;
  s.typesetLabelNew = KitNew;
  s.typesetLabelDraw = TypesetLabelDraw;
  s.typesetLabelFree = KitFree;
  KitServicesSet(&s);
}
