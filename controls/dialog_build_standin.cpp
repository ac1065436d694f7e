/*
 * Builds dialog controls in one call each: create the control in its parent, attach its data and
 * callbacks, then size and show it. Pop-ups, the colour swatch and the slider keep their state in
 * an allocated struct stored as a control property, keyed by the address of a builder function,
 * and a dispose listener releases it. A click on a pop-up runs PopupClicked, which advances the
 * item and calls the owner's callback; number pop-ups put NumberChosen in between to turn the
 * index into a size. The setters find a part by its position in its row or column, so the order in
 * which a builder adds children matters.
 */
#include "controls/dialog_build_standin.h"

#include "controls/caption_box.h"
#include "controls/container_ops.h"
#include "controls/control.h"
#include "controls/panel.h"
#include "controls/push_button.h"
#include "controls/stack_box.h"
#include "controls/toggle_button.h"
#include "platform/events/cursor_state.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/memory/memory.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"

// Number pop-ups use an index into this table as their item index, so its order is also the order
// in which clicks step through the sizes.
const int16_t FontSizes[FontSizeCount] = {8, 10, 12, 14, 18, 24, 36, 48, 60, 72, 96};

namespace {

// Fits a control and the stack boxes around it; a panel keeps its size (its owner sizes it).
void FitUp(ControlRecord* c) {
  // Sizes from the inside out, because a box can only fit its children once they have their new
  // size. The walk stops at the first panel or at the top of the parent chain.
  for (; c && c->cls != Panel; c = c->parent) ControlSizeToFit(c);
}

ControlRecord* Shown(ControlRecord* c) {
  ControlSizeToFit(c);
  ControlShow(c);
  return c;
}

ControlRecord* Box(ControlRecord* parent, bool row, uint16_t crossAlign) {
  ControlRecord* box = ControlCreateIn(StackBox, parent);
  StackBoxSetFramed(box, false);
  StackBoxSetLayout(box, row, crossAlign);
  return Shown(box);
}

// A pop-up: its items (own copies), the current one and the owner's callback.
struct PopupData {
  int16_t count;
  char** items;
  int16_t current;
  PopupChangeFn onChange;
};

PopupData* Popup(ControlRecord* c) {
  // The address of CtlAddLabelledPopup serves purely as a unique key; the function isn't called.
  // Pop-ups made by the other builders use the same key, since they all go through AddPopup.
  return reinterpret_cast<PopupData*>(ControlGetProperty(c, reinterpret_cast<FnPropKey>(&CtlAddLabelledPopup)));
}

// Dispose listener of a pop-up: releases the item copies, then the array, then the struct that
// holds the count and the array pointer.
intptr_t PopupFree(void* object, void*) {
  PopupData* d = Popup(static_cast<ControlRecord*>(object));
  for (int16_t i = 0; i < d->count; ++i) StrFree(d->items[i]);
  MemFree(d->items);
  MemFree(d);
  return 0;
}

// Makes an item current and refits the control and its boxes to the new text. An index outside
// 0..count-1 changes nothing. The owner's callback isn't called, so setters can use this without
// reporting a change.
void PopupShow(ControlRecord* c, int16_t index) {
  PopupData* d = Popup(c);
  if (index < 0 || index >= d->count) return;
  d->current = index;
  PushButtonSetText(c, d->items[index]);
  FitUp(c);
}

void PopupClicked(ControlRecord* c) {
  PopupData* d = Popup(c);
  if (d->count == 0) return;
  // Wraps at the end: with 3 items, current 2 gives (2 + 1) % 3 = 0. A current of -1, meaning no
  // listed item, gives 0, so the first click picks the first item. The count check above keeps the
  // modulo from dividing by zero.
  PopupShow(c, static_cast<int16_t>((d->current + 1) % d->count));
  if (d->onChange) d->onChange(c, d->current);
}

// Shared by the pop-up builders. The strings are copied, so the caller's array and texts need only
// live until this returns; the copies belong to the control and go in PopupFree.
ControlRecord* AddPopup(ControlRecord* parent, int16_t count, const char* const* strings, int16_t current,
                        PopupChangeFn onChange, void* data) {
  ControlRecord* c = ControlCreateIn(PushButton, parent);
  auto* d = static_cast<PopupData*>(MemAlloc(sizeof(PopupData)));
  d->count = count;
  // An empty list still gets room for one pointer, so the allocation size is never zero.
  d->items = static_cast<char**>(MemAlloc(sizeof(char*) * (count > 0 ? count : 1)));
  for (int16_t i = 0; i < count; ++i) d->items[i] = StrDuplicate(strings[i]);
  d->current = current;
  d->onChange = onChange;
  ControlSetProperty(c, reinterpret_cast<FnPropKey>(&CtlAddLabelledPopup), reinterpret_cast<intptr_t>(d));
  ControlAddDisposeListener(c, PopupFree, nullptr);
  c->userData = data;
  PushButtonSetAction(c, PopupClicked);
  // current may be -1 or beyond the list, so it is checked before it is used as an index.
  PushButtonSetText(c, count > 0 && current >= 0 && current < count ? strings[current] : "");
  return Shown(c);
}

struct NumberData {
  NumberPopupChangeFn onChange;
};

// The item callback of number pop-ups: looks up the size callback kept under a second property and
// passes it the number instead of the index, so index 3 reports 14. PopupClicked supplies an index
// already reduced to the list's range.
void NumberChosen(ControlRecord* c, int16_t index) {
  auto fn = reinterpret_cast<NumberPopupChangeFn>(
      ControlGetProperty(c, reinterpret_cast<FnPropKey>(&CtlAddSizePopup)));
  if (fn) fn(c, static_cast<uint32_t>(FontSizes[index]));
}

// The colour picker: a swatch of the style; a click picks the next basic colour.
constexpr Color16 kBasic[8] = {{0, 0, 0},          {0xFFFF, 0, 0},      {0, 0xFFFF, 0}, {0, 0, 0xFFFF},
                               {0xFFFF, 0xFFFF, 0}, {0xFFFF, 0, 0xFFFF}, {0, 0xFFFF, 0xFFFF}, {0x8000, 0x8000, 0x8000}};

// State of one colour swatch. next is the index of the last basic colour picked by a click; it
// isn't derived from style, so setting a style from outside doesn't move it.
struct PickerData {
  ColorStyle style;
  uint8_t colourMode;
  int16_t next;
  ColorChangeFn onChange;
};

PickerData* Picker(ControlRecord* c) {
  return reinterpret_cast<PickerData*>(ControlGetProperty(c, reinterpret_cast<FnPropKey>(&CtlAddColorChooser)));
}

void SwatchDraw(ControlRecord* c, int32_t, Rect16 content, bool) {
  PickerData* d = Picker(c);
  // The caller's style is put back at the end. The swatch colour goes into the scratch style, so
  // the standard style used for the frame keeps its own settings.
  DrawStyle* was = PortCurrentStyle();
  PortUseStyle(StyleScratchA);
  PortSetColorPattern(d->style);
  DrawRectFill(content);
  PortUseStyle(StyleStandard);
  DrawRectFrame(content);
  PortUseStyle(was);
}

void SwatchSize(ControlRecord*, int32_t, int16_t* w, int16_t* h) {
  *w = 24;
  *h = 16;
}

void SwatchClicked(ControlRecord* c, bool) {
  PickerData* d = Picker(c);
  // Switching the toggle off again makes it act as a push button instead of staying down after a
  // click.
  ToggleButtonSetState(c, false);
  // Advances before reading, so the first click on a new swatch picks index 1, red, and the eighth
  // returns to index 0, black.
  d->next = static_cast<int16_t>((d->next + 1) % 8);
  d->style.color = kBasic[d->next];
  d->style.pattern = 1;
  ControlInvalidate(c);
  if (d->onChange) d->onChange(c, d->style);
}

// The slider: a drawn track with the knob at the value.
struct SliderData {
  int16_t min;
  int16_t max;
  int16_t value;
  SliderGroupChangeFn onChange;
  void* owner;
};

// Takes the group, not the track: the data hangs on the column so that the track and the number
// pop-up share one value through their parent.
SliderData* Slider(ControlRecord* group) {
  return reinterpret_cast<SliderData*>(ControlGetProperty(group, reinterpret_cast<FnPropKey>(&CtlAddSliderGroup)));
}

void TrackDraw(ControlRecord* c, int32_t, Rect16 r, bool) {
  SliderData* d = Slider(c->parent);
  PortUseStyle(StyleStandard);
  const int16_t mid = static_cast<int16_t>((r.left + r.right) / 2);
  DrawRectFrameXY(static_cast<int16_t>(mid - 2), static_cast<int16_t>(r.top + 4), static_cast<int16_t>(mid + 3),
                  static_cast<int16_t>(r.bottom - 4));
  // A range with max not above min uses a span of 1, which avoids a division by zero.
  const int32_t span = d->max > d->min ? d->max - d->min : 1;
  // The 14 is the 4-pixel inset at each end plus the 6-pixel knob. For a track 48 high, travel is
  // 34: with a range of 0 to 100, value 50 puts the knob at top + 21, and value 100 at top + 38,
  // where its lower edge meets the track's end at bottom - 4.
  const int32_t travel = r.bottom - r.top - 14 > 0 ? r.bottom - r.top - 14 : 0;
  const int16_t y = static_cast<int16_t>(r.top + 4 + travel * (d->value - d->min) / span);
  DrawRectFillXY(static_cast<int16_t>(r.left + 2), y, static_cast<int16_t>(r.right - 2), static_cast<int16_t>(y + 6));
}

void TrackSize(ControlRecord*, int32_t, int16_t* w, int16_t* h) {
  *w = 16;
  *h = 48;
}

// Number callback of the pop-up inside a slider group: stores the chosen size as the group's
// value, redraws so the knob follows, and reports to the owner pointer rather than to a control.
void SizeChosenInGroup(ControlRecord* popup, uint32_t n) {
  ControlRecord* group = popup->parent;
  SliderData* d = Slider(group);
  d->value = static_cast<int16_t>(n);
  ControlInvalidate(group);
  if (d->onChange) d->onChange(d->owner, d->value);
}

// Index of a size in FontSizes, or -1 when it isn't listed: 14 gives 3, 13 gives -1.
int16_t SizeIndex(uint32_t n) {
  for (int16_t i = 0; i < FontSizeCount; ++i)
    if (static_cast<uint32_t>(FontSizes[i]) == n) return i;
  return -1;
}

// Nesting depth of the busy cursor. gBusySaved holds the cursor to restore and has meaning only
// while the depth is above zero.
int16_t gBusyDepth = 0;
uint16_t gBusySaved = CursorArrow;

}  // namespace

ControlRecord* CtlAddRow(ControlRecord* parent, uint16_t crossAlign) { return Box(parent, true, crossAlign); }
ControlRecord* CtlAddColumn(ControlRecord* parent, uint16_t crossAlign) { return Box(parent, false, crossAlign); }

ControlRecord* CtlAddCheckBox(ControlRecord* parent, const char* title, bool checked, ToggleChangeFn onChange,
                              void* data) {
  ControlRecord* c = ControlCreateIn(CheckBox, parent);
  CheckBoxSetText(c, title);
  CheckBoxSetValue(c, checked ? 1 : 0, false);
  CheckBoxSetCallback(c, onChange);
  c->userData = data;
  return Shown(c);
}

ControlRecord* CtlAddEditField(ControlRecord* parent, const char* text, EditFocusFn onFocus, EditDoneFn onDone,
                               EditResizeFn onResize, void* data) {
  ControlRecord* c = ControlCreateIn(EditField, parent);
  EditFieldSetText(c, text);
  EditFieldSetEntryHandlers(c, onFocus, onDone);
  EditFieldSetResizeHandler(c, onResize);
  c->userData = data;
  return Shown(c);
}

ControlRecord* CtlAddLabel(ControlRecord* parent, const char* text) {
  ControlRecord* c = ControlCreateIn(CaptionBox, parent);
  CaptionBoxSetFramed(c, false);
  CaptionBoxSetText(c, text);
  return Shown(c);
}

// Fits the label alone; a caller that needs the surrounding row to follow must fit that too, as
// LabelledSetText does.
void ItemLabelSetTextFit(ControlRecord* label, const char* text) {
  CaptionBoxSetText(label, text);
  ControlSizeToFit(label);
}

const char* ItemLabelText(ControlRecord* label) { return static_cast<CaptionBoxData*>(label->classData)->text; }

ControlRecord* CtlAddLabelledPopup(ControlRecord* parent, const char* label, int16_t count, const char* const* strings,
                                   int16_t current, PopupChangeFn onChange, void* data) {
  ControlRecord* row = CtlAddRow(parent, 2);
  if (label) CtlAddLabel(row, label);
  AddPopup(row, count, strings, current, onChange, data);
  // The row was already fitted while empty, so it is fitted again now that its children are in.
  return Shown(row);
}

void LabelledPopupSetCurrent(ControlRecord* row, int16_t index) {
  // The pop-up is the last child whether or not a label was added, so counting from the end finds
  // it in both cases.
  PopupShow(StackBoxChildAt(row, static_cast<uint16_t>(StackBoxChildCount(row) - 1)), index);
}

// Returns the pop-up itself, not the row, because the NumberPopup functions read the pop-up's own
// data. A size missing from the table starts with no current item.
ControlRecord* CtlAddSizePopup(ControlRecord* parent, bool, int16_t size, bool labelFirst, const char* label,
                               NumberPopupChangeFn onChange, void* data) {
  ControlRecord* row = CtlAddRow(parent, 2);
  if (labelFirst && label) CtlAddLabel(row, label);
  const char* texts[FontSizeCount];
  for (int16_t i = 0; i < FontSizeCount; ++i) texts[i] = FormatTempString("%d%", FontSizes[i]);
  ControlRecord* popup = AddPopup(row, FontSizeCount, texts, SizeIndex(static_cast<uint32_t>(size)), NumberChosen, data);
  // Attached after AddPopup because the property belongs to the control that call creates.
  // NumberChosen reads it at click time, so a null callback is simply skipped.
  ControlSetProperty(popup, reinterpret_cast<FnPropKey>(&CtlAddSizePopup), reinterpret_cast<intptr_t>(onChange));
  if (!labelFirst && label) CtlAddLabel(row, label);
  Shown(row);
  return popup;
}

// Shows a number without calling the callback. A listed size becomes the current item. Another
// number, such as 13, is shown as text with current set to -1, after which NumberPopupValue gives
// 0 and the next click goes to the first size, 8.
void NumberPopupSetValue(ControlRecord* ctl, uint32_t n) {
  const int16_t i = SizeIndex(n);
  if (i >= 0) {
    PopupShow(ctl, i);
    return;
  }
  PushButtonSetText(ctl, FormatTempString("%d%", static_cast<int32_t>(n)));
  Popup(ctl)->current = -1;
  FitUp(ctl);
}

uint32_t NumberPopupValue(ControlRecord* ctl) {
  const int16_t i = Popup(ctl)->current;
  return i >= 0 ? static_cast<uint32_t>(FontSizes[i]) : 0;
}

ControlRecord* CtlAddColorChooser(ControlRecord* parent, bool colourMode, const char* label, ColorChangeFn onChange,
                                  void* data) {
  ControlRecord* row = CtlAddRow(parent, 2);
  // The swatch has to be created before the label: the style functions take the row and reach the
  // swatch as child 0.
  ControlRecord* swatch = ControlCreateIn(ToggleButton, row);
  auto* d = static_cast<PickerData*>(MemAlloc(sizeof(PickerData)));
  *d = PickerData{};
  d->style.pattern = 1;
  d->colourMode = colourMode ? 1 : 0;
  d->onChange = onChange;
  ControlSetProperty(swatch, reinterpret_cast<FnPropKey>(&CtlAddColorChooser), reinterpret_cast<intptr_t>(d));
  // The style struct holds no allocations of its own, so a listener for the one block is enough,
  // unlike the pop-up's PopupFree.
  ControlAddDisposeListener(swatch, DisposeHookFree, d);
  swatch->userData = data;
  ToggleButtonSetContent(swatch, SwatchDraw, SwatchSize, 0);
  ToggleButtonSetAction(swatch, SwatchClicked);
  Shown(swatch);
  if (label) CtlAddLabel(row, label);
  return Shown(row);
}

// Takes the row returned by CtlAddColorChooser and only redraws; the change callback isn't called.
void ColorChooserSetStyle(ControlRecord* row, ColorStyle style) {
  ControlRecord* swatch = LabelledFirstChild(row);
  Picker(swatch)->style = style;
  ControlInvalidate(swatch);
}

void ColorChooserGetStyle(ControlRecord* row, ColorStyle* out) { *out = Picker(LabelledFirstChild(row))->style; }

void ColorChooserSetColorMode(ControlRecord* row, bool colourMode) {
  Picker(LabelledFirstChild(row))->colourMode = colourMode ? 1 : 0;
}

ControlRecord* LabelledFirstChild(ControlRecord* row) { return StackBoxChildAt(row, 0); }

// Meant for rows whose label is the second child, such as the colour chooser's. A row built as
// label then pop-up has the pop-up in that place. The label is fitted before the row so that the
// row measures its new width.
void LabelledSetText(ControlRecord* row, const char* text) {
  ControlRecord* label = StackBoxChildAt(row, 1);
  if (!label) return;
  ItemLabelSetTextFit(label, text);
  ControlSizeToFit(row);
}

ControlRecord* CtlAddSliderGroup(ControlRecord* parent, int16_t min, int16_t value, int16_t max, int16_t,
                                 const int16_t*, SliderGroupChangeFn onChange, void* owner) {
  ControlRecord* group = CtlAddColumn(parent, 2);
  auto* d = static_cast<SliderData*>(MemAlloc(sizeof(SliderData)));
  *d = SliderData{min, max, value, onChange, owner};
  // Attached to the group before the track exists, because TrackDraw reads it through the track's
  // parent.
  ControlSetProperty(group, reinterpret_cast<FnPropKey>(&CtlAddSliderGroup), reinterpret_cast<intptr_t>(d));
  ControlAddDisposeListener(group, DisposeHookFree, d);
  ControlRecord* track = ControlCreateIn(ToggleButton, group);
  ToggleButtonSetContent(track, TrackDraw, TrackSize, 0);
  ToggleButtonSetClickable(track, false);
  ToggleButtonSetFramed(track, false);
  Shown(track);
  const char* texts[FontSizeCount];
  for (int16_t i = 0; i < FontSizeCount; ++i) texts[i] = FormatTempString("%d%", FontSizes[i]);
  ControlRecord* popup = AddPopup(group, FontSizeCount, texts, SizeIndex(static_cast<uint32_t>(value)), NumberChosen,
                                  nullptr);
  // Routes the pop-up's number to the group instead of to an outside callback; the owner is then
  // told through onChange in the group's data. The track must stay child 0 and the pop-up child 1,
  // as the functions below address them by index.
  ControlSetProperty(popup, reinterpret_cast<FnPropKey>(&CtlAddSizePopup),
                     reinterpret_cast<intptr_t>(&SizeChosenInGroup));
  return Shown(group);
}

// Keeps knob and pop-up text in step without calling onChange.
void SliderGroupSetValue(ControlRecord* group, int16_t value) {
  Slider(group)->value = value;
  NumberPopupSetValue(StackBoxChildAt(group, 1), static_cast<uint32_t>(value));
  ControlInvalidate(group);
}

void SliderGroupResize(ControlRecord* group, int16_t w, int16_t h) {
  ControlRecord* track = StackBoxChildAt(group, 0);
  // The track takes the whole change in height while the pop-up keeps its size: a group of 70 set
  // to 100 grows a 48-pixel track to 78. Shrinking stops at 16. The difference is taken before
  // anything is resized, as the old group height is needed.
  const int16_t grow = static_cast<int16_t>(h - group->height);
  const int16_t trackH = static_cast<int16_t>(track->height + grow > 16 ? track->height + grow : 16);
  ControlResize(track, track->width, trackH);
  ControlResize(group, w, h);
}

// Calls may nest: the outermost one saves the cursor, so inner calls can't save the wait cursor as
// the one to restore. Each call needs a matching BusyCursorEnd.
void BusyCursorBegin() {
  if (gBusyDepth++ == 0) {
    gBusySaved = CursorGetKind();
    CursorSetKind(CursorWait);
  }
}

void BusyCursorEnd() {
  // An extra end is ignored, which keeps the depth from going negative.
  if (gBusyDepth == 0) return;
  if (--gBusyDepth == 0) CursorSetKind(gBusySaved);
}
