// The scrolling list: a list box beside a native scroll bar in one packed stack box, behind a proxy control.
// The selection follows a press or the pointer over an item; a pointer held above or below the list moves the
// selection one item at a time and scrolls toward it.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "controls/item_callbacks.h"

struct ScrollingListData {
  ControlRecord* list;
  ControlRecord* bar;
  ControlRecord* box;
  int16_t mode;  // 1: the selection follows the pointer
  int32_t selected;
};

extern ControlOps* ScrollingList;
void ScrollingListInitClass();

void ScrollingListSetItems(ControlRecord* c, uint16_t count, const ItemWord* values);
void ScrollingListSelect(ControlRecord* c, int32_t index);  // negative: none
int32_t ScrollingListSelected(ControlRecord* c);
void ScrollingListScrollTo(ControlRecord* c, int32_t pos);
void ScrollingListSetItemAlign(ControlRecord* c, int16_t align);
void ScrollingListSetItemCallbacks(ControlRecord* c, const ItemCallbacks& callbacks);
void ScrollingListSizeForRows(ControlRecord* c, int16_t rows, ItemWord sampleValue);
ControlRecord* ScrollingListList(ControlRecord* c);
ControlRecord* ScrollingListBar(ControlRecord* c);
