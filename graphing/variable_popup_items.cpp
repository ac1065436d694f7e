/*
 * Implements pop-up items as heap records holding a copied name and its cached size. Creation
 * leaves the width at a marker value, the first measurement replaces it, and destruction releases
 * the name and then the record. Measuring an unmeasured item and drawing both set the math text
 * size from the control first, as the text calls depend on it.
 */
#include "graphing/variable_popup_items.h"

#include <algorithm>

#include "controls/kit_services.h"
#include "controls/range_label.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"
#include "relations/typeset/math_text.h"

namespace {

constexpr int16_t kUnmeasured = 10000;

struct VariableItem {
  char* name;
  int16_t width;  // kUnmeasured until measured
  int16_t height;
};

VariableItem* Item(ItemWord w) { return reinterpret_cast<VariableItem*>(w); }

void UseSize(ControlRecord* c, Color16 colour) {
  const int16_t size = DrawnLabelSize(c);
  MathTextSetSize(size ? size : 12, colour);
}

void Measure(ControlRecord* c, ItemWord item, int16_t* w, int16_t* h) {
  VariableItem* v = Item(item);
  if (v->width == kUnmeasured) {
    UseSize(c, Color16{0, 0, 0});
    TextExtent e{};
    MathTextMeasure(v->name, &e);
    v->width = static_cast<int16_t>(e.advance + 4);
    v->height = static_cast<int16_t>(MathTextLineHeight() + 4);
  }
  *w = v->width;
  *h = v->height;
}

void Draw(ControlRecord* c, ItemWord item, Rect16 r, Rect16, bool highlighted) {
  VariableItem* v = Item(item);
  UseSize(c, highlighted ? c->style->back : c->style->fore);
  TextExtent e{};
  MathTextMeasure(v->name, &e);
  // Centres ascent plus descent between top and bottom, then steps down by the ascent to the
  // baseline: 0 to 20 with ascent 9 and descent 3 gives 4 + 9 = 13.
  const int16_t y = static_cast<int16_t>((r.top + r.bottom - (e.ascent + e.descent)) / 2 + e.ascent);
  MathTextDraw(v->name, static_cast<int16_t>(r.left + 2), y);
}

ItemWord Create(ControlRecord*, ItemWord value) {
  auto* v = static_cast<VariableItem*>(MemAlloc(sizeof(VariableItem)));
  const char* name = reinterpret_cast<const char*>(value);
  *v = VariableItem{StrDuplicate(name ? name : ""), kUnmeasured, 0};
  return reinterpret_cast<ItemWord>(v);
}

// Hands out the item's own copy, so the pointer is good only until Destroy runs on that item.
ItemWord Value(ControlRecord*, ItemWord item) { return reinterpret_cast<ItemWord>(Item(item)->name); }

void Destroy(ControlRecord*, ItemWord item) {
  StrFree(Item(item)->name);
  MemFree(Item(item));
}

bool Selectable(ControlRecord*, ItemWord) { return true; }

}  // namespace

const ItemCallbacks VariablePopupItems{Measure, Draw, Create, Value, Destroy, Selectable};

void VariablePopupItemsInstall() {
  KitServices s{};
  s.drawnItems = &VariablePopupItems;
  KitServicesSet(&s);
}
