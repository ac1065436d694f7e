// Item callbacks: how the kit's lists, pop-ups and item labels measure, draw, make and free the items their
// owners supply. Items and values are pointer-sized opaque words (a text item's value is its text); a null text
// is a separator. The default table keeps its own copy of each text; the plain table keeps the caller's.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "platform/graphics/rect16.h"

using ItemWord = intptr_t;

struct ItemCallbacks {
  void (*measure)(ControlRecord* c, ItemWord item, int16_t* w, int16_t* h);
  void (*draw)(ControlRecord* c, ItemWord item, Rect16 itemRect, Rect16 highlightRect, bool highlighted);
  ItemWord (*create)(ControlRecord* c, ItemWord value);
  ItemWord (*value)(ControlRecord* c, ItemWord item);
  void (*destroy)(ControlRecord* c, ItemWord item);
  bool (*selectable)(ControlRecord* c, ItemWord item);  // null: every item
};

struct TextListItem {
  char* text;  // null for a separator
  int16_t xOffset;
  int16_t ascent;
};

extern const ItemCallbacks TextListItems;
extern const ItemCallbacks TextListItemsPlain;

void TextListItemMeasure(ControlRecord* c, ItemWord item, int16_t* w, int16_t* h);
void TextListItemDraw(ControlRecord* c, ItemWord item, Rect16 itemRect, Rect16 highlightRect, bool highlighted);
bool ItemIsSelectable(const ItemCallbacks& cb, ControlRecord* c, ItemWord item);

// Where an item of width w lies in a row (align 0 left, 1 centred, 2 right), the row's height kept.
Rect16 ItemAlignInRow(Rect16 row, int16_t w, int16_t align);
// The text value of a string, for the callers' value arrays.
inline ItemWord ItemText(const char* s) { return reinterpret_cast<ItemWord>(s); }
