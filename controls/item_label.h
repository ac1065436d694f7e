// The item label: one owner item shown in a box, the ordinary text label of every dialog. Setting its item
// never changes its size; callers fit it afterwards when they want the new natural size.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "controls/item_callbacks.h"

struct ItemLabelData {
  ItemWord item;
  uint8_t framed;
  ItemCallbacks callbacks;  // selectable unused
  int16_t itemWidth;
  int16_t itemHeight;
};

extern ControlOps* ItemLabel;
void ItemLabelInitClass();

void ItemLabelSetText(ControlRecord* c, ItemWord value);
ItemWord ItemLabelValue(ControlRecord* c);
void ItemLabelSetFramed(ControlRecord* c, bool framed);
void ItemLabelSetItemCallbacks(ControlRecord* c, const ItemCallbacks& callbacks);
void ItemLabelItemSize(ControlRecord* c, int16_t* w, int16_t* h);
