/*
 * Supplies two callback tables for text rows in a list. A row's value is a string pointer;
 * creation wraps it in a TextListItem, which travels as an ItemWord until the matching destroy.
 * Measuring stores the text's offset and ascent in the item and drawing uses them, so an item must
 * be measured before it is drawn. A null text makes a separator line that cannot be selected.
 */
#include "controls/item_callbacks.h"

#include "platform/fonts/font_spec.h"
#include "platform/fonts/text_draw.h"
#include "platform/fonts/text_measure.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"

namespace {

TextListItem* Item(ItemWord w) { return reinterpret_cast<TextListItem*>(w); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }

ItemWord MakeItem(const char* text, bool copy) {
  auto* item = static_cast<TextListItem*>(MemAlloc(sizeof(TextListItem)));
  *item = TextListItem{nullptr, 0, 0};
  // Null stays null in both modes, which keeps separators. Without a copy the item holds the
  // caller's pointer, so that string must outlive the item.
  item->text = (copy && text) ? StrDuplicate(text) : const_cast<char*>(text);
  return reinterpret_cast<ItemWord>(item);
}

ItemWord CreateCopy(ControlRecord*, ItemWord value) { return MakeItem(reinterpret_cast<const char*>(value), true); }
ItemWord CreatePlain(ControlRecord*, ItemWord value) { return MakeItem(reinterpret_cast<const char*>(value), false); }
ItemWord Value(ControlRecord*, ItemWord item) { return reinterpret_cast<ItemWord>(Item(item)->text); }

// Pairs with CreateCopy, whose duplicate the item owns; DestroyPlain leaves the string to the
// caller.
void DestroyCopy(ControlRecord*, ItemWord item) {
  StrFree(Item(item)->text);
  MemFree(Item(item));
}
void DestroyPlain(ControlRecord*, ItemWord item) { MemFree(Item(item)); }
bool Selectable(ControlRecord*, ItemWord item) { return Item(item)->text != nullptr; }

}  // namespace

void TextListItemMeasure(ControlRecord* c, ItemWord item, int16_t* w, int16_t* h) {
  TextListItem* t = Item(item);
  // A separator asks for no width, so it never widens the list.
  if (!t->text) {
    *w = 0;
    *h = 3;
    return;
  }
  // Set before measuring, because the font metrics are those of the current style.
  PortUseStyle(c->style);
  TextExtent e{};
  TextMeasure(t->text, &e);
  FontHeights f{};
  FontCurrentMetrics(&f);
  // With left 2 and right 40 the item is 42 wide, and its text origin lies 2 inside the left edge.
  t->xOffset = e.left;
  t->ascent = f.ascent;
  *w = S(e.left + e.right);
  *h = S(f.ascent + f.descent);
}

void TextListItemDraw(ControlRecord* c, ItemWord item, Rect16 itemRect, Rect16 highlightRect, bool highlighted) {
  TextListItem* t = Item(item);
  PortUseStyle(c->style);
  // Highlighted rows are drawn in the style's background colour, so that they stand out from the
  // highlight.
  if (highlighted) PortSetForeColor(c->style->back);
  if (!t->text) {
    // The line spans the highlight rectangle, as the item itself has no width; a row from 10 to 13
    // gets it at 23 / 2 = 11.
    const int16_t mid = S((highlightRect.top + highlightRect.bottom) / 2);
    DrawHLine(highlightRect.left, mid, S(highlightRect.right - 1));
  } else if (c->flags & ControlEnabled) {
    DrawStringAt(S(itemRect.left + t->xOffset), S(itemRect.top + t->ascent), t->text);
  } else {
    DrawGrayStringAt(S(itemRect.left + t->xOffset), S(itemRect.top + t->ascent), t->text);
  }
  // Goes back to plain black, not to the colour in use before.
  if (highlighted) PortSetForeColor(Color16{0, 0, 0});
}

// A table without a selectable callback lets every item be selected.
bool ItemIsSelectable(const ItemCallbacks& cb, ControlRecord* c, ItemWord item) {
  return !cb.selectable || cb.selectable(c, item);
}

// In a row from 0 to 100 with w 40, align 1 gives 30 to 70, align 2 gives 60 to 100 and other
// values give 0 to 40. The width is not cut to the row.
Rect16 ItemAlignInRow(Rect16 row, int16_t w, int16_t align) {
  Rect16 r = row;
  if (align == 1) r.left = S(row.left + (row.right - row.left - w) / 2);
  else if (align == 2) r.left = S(row.right - w);
  r.right = S(r.left + w);
  return r;
}

// Create and destroy must come from the same table: DestroyCopy on a plain item would free the
// caller's string.
const ItemCallbacks TextListItems{TextListItemMeasure, TextListItemDraw, CreateCopy, Value, DestroyCopy, Selectable};
const ItemCallbacks TextListItemsPlain{TextListItemMeasure, TextListItemDraw, CreatePlain, Value, DestroyPlain,
                                       Selectable};
