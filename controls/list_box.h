// The list box: a column of owner items with selection flags. Presses and releases reach onClick (its last
// argument 0 for a press, 1 for a release), the item under a moving pointer reaches onHover, and a pointer
// held above or below the list (index -2 or -3) repeats onHover every 500 ms so that the owner can scroll.
// After an owner callback the list does nothing more once the callback disposed it.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "controls/item_callbacks.h"
#include "platform/graphics/rect16.h"

struct TimerEntry;

using ListClickFn = void (*)(ControlRecord* c, int32_t index, uint16_t flags, int32_t released);
using ListHoverFn = void (*)(ControlRecord* c, int32_t index);
using ListKeyFn = void (*)(ControlRecord* c, int32_t index, KeyRecord* key, int32_t unused);

constexpr int32_t ListHitNone = -1;
constexpr int32_t ListHitAbove = -2;
constexpr int32_t ListHitBelow = -3;

struct ListItem {
  int16_t width;
  int16_t height;
  uint8_t selected;
  ItemWord item;
};

struct ListBoxData {
  uint16_t count;
  ListItem* items;
  int16_t naturalWidth;
  int16_t tallest;
  int16_t naturalHeight;
  int16_t padTop;
  int16_t padLeft;
  int16_t padBottom;
  int16_t padRight;
  int16_t itemAlign;
  uint8_t framed;
  uint8_t showPartialLast;
  TimerEntry* scrollTimer;
  int32_t firstVisible;
  int32_t lastVisible;
  ItemCallbacks callbacks;
  int32_t hot;
  ListClickFn onClick;
  ListHoverFn onHover;
  ListKeyFn onKey;
};

extern ControlOps* ListBox;
void ListBoxInitClass();

void ListBoxSetHandlers(ControlRecord* c, ListClickFn onClick, ListHoverFn onHover, ListKeyFn onKey);
void ListBoxSetItems(ControlRecord* c, uint16_t count, const ItemWord* values);
void ListBoxSetItemAlign(ControlRecord* c, int16_t align);
void ListBoxSetItemCallbacks(ControlRecord* c, const ItemCallbacks& callbacks);
void ListBoxSetShowPartialLast(ControlRecord* c, bool show);
uint16_t ListBoxItemCount(ControlRecord* c);
int32_t ListBoxFirstVisible(ControlRecord* c);
int32_t ListBoxLastVisible(ControlRecord* c);
void ListBoxSetFirstVisible(ControlRecord* c, int32_t index);  // clamped to 0 .. count
bool ListBoxItemRect(ControlRecord* c, int32_t index, Rect16* out);  // false unless visible
void ListBoxInvalidateItem(ControlRecord* c, int32_t index);
void ListBoxSelectItem(ControlRecord* c, int32_t index);
void ListBoxDeselectItem(ControlRecord* c, int32_t index);
bool ListBoxIsSelected(ControlRecord* c, int32_t index);
bool ListBoxItemFullyVisible(ControlRecord* c, int32_t index);
void ListBoxSizeForRows(ControlRecord* c, int16_t rows, ItemWord sampleValue);
int32_t ListBoxHitTest(ControlRecord* c, int16_t x, int16_t y);
void ListBoxMeasure(ControlRecord* c, int16_t* w, int16_t* h);
void ListBoxUpdateLastVisible(ControlRecord* c);
bool ListBoxAutoScrolling(ControlRecord* c);
