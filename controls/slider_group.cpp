/*
 * Keeps a slider and a number pop-up in one column on the same value. The slider counts in steps
 * from 0 and the pop-up in real values, so each crossing between them adds or subtracts min. Both
 * controls and the column hold the same record as user data, and the callbacks read it to reach
 * the other control and the owner.
 */
#include "controls/slider_group.h"

#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/slider.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "platform/memory/memory.h"

namespace {

// Climbs from the given control to the nearest stack box with user data. Null if there is none;
// callers use the result unchecked.
SliderGroupData* Group(ControlRecord* c) {
  while (c && !(c->cls == StackBox && c->userData)) c = c->parent;
  return c ? static_cast<SliderGroupData*>(c->userData) : nullptr;
}

void Drag(ControlRecord* slider, int16_t step) {
  SliderGroupData* g = static_cast<SliderGroupData*>(slider->userData);
  NumberPopupSetValue(g->numbers, static_cast<uint32_t>(g->min + step));
}

void Release(ControlRecord* slider, int16_t step) {
  SliderGroupData* g = static_cast<SliderGroupData*>(slider->userData);
  NumberPopupSetValue(g->numbers, static_cast<uint32_t>(g->min + step));
  if (g->onChange) g->onChange(g->owner, static_cast<int16_t>(g->min + step));
}

void Number(ControlRecord* popup, uint32_t n) {
  SliderGroupData* g = static_cast<SliderGroupData*>(popup->userData);
  // n goes back to signed before min is taken off, so negative values survive the unsigned trip:
  // with min -10, -5 arrives as 0xFFFFFFFB and gives step 5.
  SliderSetValue(g->slider, static_cast<int16_t>(static_cast<int32_t>(n) - g->min));
  if (g->onChange) g->onChange(g->owner, static_cast<int16_t>(n));
}

}  // namespace

ControlRecord* CtlAddSliderGroup(ControlRecord* parent, int16_t min, int16_t value, int16_t max, int16_t presetCount,
                                 const int32_t* presets, SliderGroupChangeFn onChange, void* owner) {
  auto* g = static_cast<SliderGroupData*>(MemAlloc(sizeof(SliderGroupData)));
  *g = SliderGroupData{nullptr, nullptr, nullptr, onChange, owner, min};
  ControlRecord* column = CtlAddColumn(parent, StackAlignCentre);
  g->column = column;
  column->userData = g;
  // The record is tied to the column's life; the slider and pop-up only borrow it.
  ControlAddDisposeListener(column, DisposeHookFree, g);
  g->slider = ControlCreateIn(Slider, column);
  SliderSetMax(g->slider, static_cast<int16_t>(max - min));
  SliderSetValue(g->slider, static_cast<int16_t>(value - min));
  SliderSetOnDrag(g->slider, Drag);
  SliderSetOnRelease(g->slider, Release);
  g->slider->userData = g;
  ControlSizeToFit(g->slider);
  ControlShow(g->slider);
  g->numbers = CtlAddNumberPopup(column, presetCount, presets, value, Number, g);
  ControlSizeToFit(column);
  return column;
}

void SliderGroupSetValue(ControlRecord* group, int16_t value) {
  SliderGroupData* g = Group(group);
  SliderSetValue(g->slider, static_cast<int16_t>(value - g->min));
  NumberPopupSetValue(g->numbers, static_cast<uint32_t>(value));
}

void SliderGroupResize(ControlRecord* group, int16_t w, int16_t h) {
  SliderGroupData* g = Group(group);
  // Taken before any resizing, since it needs the column's old height. The slider absorbs the
  // whole change: 100 to 130 turns a slider of 60 into 90.
  const int16_t dh = static_cast<int16_t>(h - group->height);
  ControlResize(g->slider, 0, static_cast<int16_t>(g->slider->height + dh));
  ControlResize(group, w, h);
}
