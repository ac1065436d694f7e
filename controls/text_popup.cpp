/*
 * Builds text pop-ups on the PopupMenu control and derives the number, size, stepped and font
 * pop-ups from them. A pop-up's state is a TextPopupData attached to the control as a property,
 * and TextPopupSetTextNotify is where its current index and preset flag are chosen. A pick goes
 * from the menu through Chosen to TextPopupItemChosen, which updates that state before it calls
 * onChange. Number and stepped pop-ups put an adapter of their own in onChange and keep the
 * caller's callback in a second property. Dispose listeners free these records along with the
 * control.
 */
#include "controls/text_popup.h"

#include <algorithm>

#include "controls/busy_cursor.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/item_callbacks.h"
#include "controls/popup_menu.h"
#include "controls/stack_box.h"
#include "controls/up_down_arrows.h"
#include "platform/containers/sort_search.h"
#include "platform/fonts/font_face.h"
#include "platform/memory/memory.h"
#include "platform/text/formatter.h"
#include "platform/text/scanner.h"
#include "platform/text/str.h"

// The lengths 11 and 17 are repeated in SizePopup, which also has a buffer of 17 values, so a
// change of length must be made there too.
const int16_t FontSizes[11] = {8, 10, 12, 14, 18, 24, 36, 48, 60, 72, 96};
const int16_t FontSizesLong[17] = {8, 10, 12, 14, 18, 24, 36, 48, 60, 72, 96, 120, 144, 168, 192, 226, 240};

namespace {

// The address of a creation function serves as the property key: it is unique in the program, so
// the text, number and stepped records can sit on one control without clashing.
FnPropKey Key() { return reinterpret_cast<FnPropKey>(&CtlAddTextPopup); }

// Holds the caller's callback, because the onChange of the underlying text pop-up is taken by
// NumberChosen.
struct NumberPopupData {
  NumberPopupChangeFn onChange;
};
FnPropKey NumberKey() { return reinterpret_cast<FnPropKey>(&CtlAddNumberPopup); }
FnPropKey SteppedKey() { return reinterpret_cast<FnPropKey>(&CtlAddSteppedPopup); }

// Allocates at least one pointer even for a count of 0, and turns a null string into an empty one,
// so that no preset is null. In the shown list null is reserved for the separator.
char** CopyStrings(int16_t count, const char* const* strings) {
  auto** out = static_cast<char**>(MemAlloc(std::max<int32_t>(1, count) * static_cast<int32_t>(sizeof(char*))));
  for (int16_t i = 0; i < count; ++i) out[i] = StrDuplicate(strings[i] ? strings[i] : "");
  return out;
}

// Entries from shown[2] on are the same pointers as the presets, so only the array of shown is
// freed here. The custom text in shown[0] is owned separately and must be freed by the caller
// first, since its pointer is lost with the array.
void FreePresets(TextPopupData* d) {
  for (int16_t i = 0; i < d->presetCount; ++i) StrFree(d->presets[i]);
  MemFree(d->presets);
  MemFree(d->shown);
  d->presets = nullptr;
  d->shown = nullptr;
}

// Fills in both lists without freeing the old ones. A negative count becomes 0. With 3 presets
// shownCount is 5, and shown[2] to shown[4] share the strings of presets[0] to presets[2].
void SetPresets(TextPopupData* d, int16_t count, const char* const* strings) {
  count = std::max<int16_t>(count, 0);
  d->presetCount = count;
  d->shownCount = static_cast<int16_t>(count + 2);
  d->presets = CopyStrings(count, strings);
  d->shown = static_cast<char**>(MemAlloc((count + 2) * static_cast<int32_t>(sizeof(char*))));
  d->shown[0] = d->shown[1] = nullptr;
  for (int16_t i = 0; i < count; ++i) d->shown[i + 2] = d->presets[i];
}

// Runs as a dispose listener. Taking the property off the control first hands ownership of the
// record to this function.
intptr_t FreeData(void* object, void*) {
  auto* c = static_cast<ControlRecord*>(object);
  auto* d = reinterpret_cast<TextPopupData*>(ControlRemoveProperty(c, Key()));
  if (!d) return 0;
  StrFree(d->shown ? d->shown[0] : nullptr);
  FreePresets(d);
  MemFree(d);
  return 0;
}

void Chosen(ControlRecord* c, int16_t index) { TextPopupItemChosen(c, index); }

ControlRecord* MakeTextPopup(ControlRecord* parent, int16_t count, const char* const* strings, const char* text,
                             TextPopupChangeFn onChange, void* data, const ItemCallbacks& items) {
  ControlRecord* c = ControlCreateIn(PopupMenu, parent);
  PopupMenuSetItemCallbacks(c, items);
  auto* d = static_cast<TextPopupData*>(MemAlloc(sizeof(TextPopupData)));
  *d = TextPopupData{};
  SetPresets(d, count, strings);
  d->onChange = onChange;
  // The property must be set before TextPopupSetTextNotify runs below, because that function finds
  // the record through it.
  ControlSetProperty(c, Key(), reinterpret_cast<intptr_t>(d));
  ControlAddDisposeListener(c, FreeData, nullptr);
  PopupMenuSetCallback(c, Chosen);
  c->userData = data;
  // The first text is set without notification, so the caller's onChange does not run while the
  // pop-up is still being built.
  TextPopupSetTextNotify(c, text, false);
  ControlSizeToFit(c);
  ControlShow(c);
  return c;
}

// The items of the list in use: the presets, or the shown list with the custom text first.
void ShowItems(ControlRecord* c, TextPopupData* d) {
  const int16_t n = d->isPreset ? d->presetCount : d->shownCount;
  char** list = d->isPreset ? d->presets : d->shown;
  // The temporary array has room for at least one entry, so an empty preset list still gets a real
  // allocation.
  auto* values = static_cast<ItemWord*>(MemAlloc(std::max<int32_t>(1, n) * static_cast<int32_t>(sizeof(ItemWord))));
  for (int16_t i = 0; i < n; ++i) values[i] = ItemText(list[i]);
  PopupMenuSetItems(c, n, values);
  MemFree(values);
}

// Sits in the text pop-up's onChange and passes the chosen text on as a number.
void NumberChosen(ControlRecord* c, const char* text) {
  auto* d = reinterpret_cast<NumberPopupData*>(ControlGetProperty(c, NumberKey()));
  if (d && d->onChange) d->onChange(c, ScanUnsigned(text));
}

// The caller owns the array and its strings, and releases both with FreeTexts.
const char** NumberTexts(int16_t count, const int32_t* values) {
  auto** texts = static_cast<const char**>(MemAlloc(std::max<int32_t>(1, count) * static_cast<int32_t>(sizeof(char*))));
  for (int16_t i = 0; i < count; ++i) texts[i] = FormatNewString("%dl%", values[i]);
  return texts;
}

void FreeTexts(int16_t count, const char** texts) {
  for (int16_t i = 0; i < count; ++i) StrFree(const_cast<char*>(texts[i]));
  MemFree(texts);
}

ControlRecord* SizePopup(ControlRecord* parent, bool isLong, int32_t size, NumberPopupChangeFn onChange, void* data) {
  int32_t values[17];
  const int16_t n = isLong ? 17 : 11;
  // Widens the 16-bit table entries to the 32-bit values that CtlAddNumberPopup takes.
  for (int16_t i = 0; i < n; ++i) values[i] = isLong ? FontSizesLong[i] : FontSizes[i];
  return CtlAddNumberPopup(parent, n, values, size, onChange, data);
}

void SizeArrowsStep(ControlRecord* arrows, int16_t delta) { SizePopupStep(static_cast<ControlRecord*>(arrows->userData), delta); }

struct SteppedData {
  SteppedPopupFn onStep;
};

// A pick from the list is reported with delta 0, which sets it apart from the 1 and -1 of the
// arrows.
void SteppedChosen(ControlRecord* popup, const char* text) {
  auto* d = reinterpret_cast<SteppedData*>(ControlGetProperty(popup, SteppedKey()));
  if (d && d->onStep) d->onStep(popup, text, 0);
}

// The arrows find their pop-up through userData. The pop-up's text is not changed here: the
// callback gets the current text and a direction, and has to set a new text itself if it wants
// one.
void SteppedArrows(ControlRecord* arrows, int16_t delta) {
  auto* popup = static_cast<ControlRecord*>(arrows->userData);
  auto* d = reinterpret_cast<SteppedData*>(ControlGetProperty(popup, SteppedKey()));
  if (d && d->onStep) d->onStep(popup, TextPopupText(popup), delta > 0 ? 1 : -1);
}

// The listener's data is the property key, so one function can free any record that is a single
// plain block.
intptr_t FreeProperty(void* object, void* key) {
  MemFree(reinterpret_cast<void*>(ControlRemoveProperty(static_cast<ControlRecord*>(object), key)));
  return 0;
}

char** gFontNames = nullptr;
int16_t gFontCount = 0;

// The list is built on first use and then shared by every font pop-up, so faces added later do not
// appear in it.
void BuildFontNames() {
  if (gFontNames) return;
  BusyCursorBegin();
  const uint16_t n = FontFaceCount();
  gFontNames = static_cast<char**>(MemAlloc(std::max<int32_t>(1, n) * static_cast<int32_t>(sizeof(char*))));
  for (uint16_t i = 0; i < n; ++i) {
    // Faces are numbered from 1, so i = 0 asks for face 1. A missing face or name still takes an
    // entry, as an empty string.
    FontFace* face = FontFaceAt(static_cast<uint16_t>(i + 1));
    gFontNames[gFontCount++] = StrDuplicate(face && face->name ? face->name : "");
  }
  StrArraySort(static_cast<uint32_t>(gFontCount), gFontNames);
  BusyCursorEnd();
}

}  // namespace

// The other functions use the result without a null check, so they may only be given controls
// created by the functions here.
TextPopupData* TextPopupDataOf(ControlRecord* c) {
  return reinterpret_cast<TextPopupData*>(ControlGetProperty(c, Key()));
}

ControlRecord* CtlAddTextPopup(ControlRecord* parent, int16_t count, const char* const* strings, const char* text,
                               TextPopupChangeFn onChange, void* data) {
  return MakeTextPopup(parent, count, strings, text, onChange, data, TextListItems);
}

ControlRecord* CtlAddTextPopupPlain(ControlRecord* parent, int16_t count, const char* const* strings,
                                    const char* text, TextPopupChangeFn onChange, void* data) {
  return MakeTextPopup(parent, count, strings, text, onChange, data, TextListItemsPlain);
}

// With presets 8, 10 and 12, the text "10" selects preset 1 and the menu lists the three presets.
// The text "11" is not found, so the menu lists 11, a separator, 8, 10, 12 with item 0 current. A
// null text counts as empty.
void TextPopupSetTextNotify(ControlRecord* c, const char* text, bool notify) {
  TextPopupData* d = TextPopupDataOf(c);
  if (!text) text = "";
  int16_t found = -1;
  // The search runs backwards, so among equal presets the last one is selected.
  for (int16_t i = static_cast<int16_t>(d->presetCount - 1); i >= 0; --i)
    if (StrEqual(d->presets[i], text)) {
      found = i;
      break;
    }
  if (found >= 0) {
    d->index = found;
    d->isPreset = 1;
  } else {
    char* copy = StrDuplicate(text);  // the text may be the old custom entry itself
    StrFree(d->shown[0]);
    d->shown[0] = copy;
    d->index = 0;
    d->isPreset = 0;
  }
  // The list must be installed before the current item is set, because index counts within the
  // list now in use.
  ShowItems(c, d);
  PopupMenuSetCurrent(c, d->index);
  // Passes on the stored text and not the argument, which may have been the old custom entry freed
  // above.
  if (notify && d->onChange) d->onChange(c, TextPopupText(c));
}

void TextPopupSetText(ControlRecord* c, const char* text) { TextPopupSetTextNotify(c, text, false); }

// The index counts presets even while a custom text is shown, and one out of range is ignored. The
// choice is made by text, so with presets a, b, a choosing 0 ends up on index 2. onChange is not
// called.
void TextPopupChoose(ControlRecord* c, int16_t index) {
  TextPopupData* d = TextPopupDataOf(c);
  if (index < 0 || index >= d->presetCount) return;
  TextPopupSetTextNotify(c, d->presets[index], false);
}

void TextPopupSetChoices(ControlRecord* c, int16_t count, const char* const* strings, const char* text) {
  TextPopupData* d = TextPopupDataOf(c);
  // The text may point into the strings freed below, for instance when it came from TextPopupText,
  // so it is copied first. The new strings are read only after the old presets are gone and must
  // not point into them.
  char* keep = StrDuplicate(text ? text : "");
  StrFree(d->shown[0]);
  FreePresets(d);
  SetPresets(d, count, strings);
  TextPopupSetTextNotify(c, keep, false);
  StrFree(keep);
}

// The string belongs to the pop-up. A preset lasts until the choices are replaced, a custom text
// until the next custom text or new choices.
const char* TextPopupText(ControlRecord* c) {
  TextPopupData* d = TextPopupDataOf(c);
  return d->isPreset ? d->presets[d->index] : d->shown[0];
}

// Returns -1 while a custom text is shown.
int16_t TextPopupPresetIndex(ControlRecord* c) {
  TextPopupData* d = TextPopupDataOf(c);
  return d->isPreset ? d->index : -1;
}

// The index counts in the list on display. With 11 shown above presets 8, 10 and 12, item 3 is
// "10", which then becomes preset 1 of the shorter list. The separator is null and is ignored.
// Picking the current item again still calls onChange.
void TextPopupItemChosen(ControlRecord* c, int16_t index) {
  TextPopupData* d = TextPopupDataOf(c);
  char** list = d->isPreset ? d->presets : d->shown;
  const int16_t n = d->isPreset ? d->presetCount : d->shownCount;
  if (index < 0 || index >= n || !list[index]) return;
  // The copy keeps the text alive while the state changes and while onChange runs, since either
  // may free the string in the list.
  char* text = StrDuplicate(list[index]);
  TextPopupSetTextNotify(c, text, false);
  if (d->onChange) d->onChange(c, text);
  StrFree(text);
}

ControlRecord* CtlAddNumberPopup(ControlRecord* parent, int16_t count, const int32_t* values, int32_t current,
                                 NumberPopupChangeFn onChange, void* data) {
  const char** texts = NumberTexts(count, values);
  char* text = FormatNewString("%dl%", current);
  ControlRecord* c = CtlAddTextPopup(parent, count, texts, text, NumberChosen, data);
  // The text pop-up has made its own copies, so the temporary strings can go.
  StrFree(text);
  FreeTexts(count, texts);
  auto* d = static_cast<NumberPopupData*>(MemAlloc(sizeof(NumberPopupData)));
  d->onChange = onChange;
  ControlSetProperty(c, NumberKey(), reinterpret_cast<intptr_t>(d));
  // A second listener is needed because FreeData releases only the text pop-up's record.
  ControlAddDisposeListener(c, FreeProperty, const_cast<void*>(NumberKey()));
  return c;
}

// A notification passes through NumberChosen, so the caller gets the number scanned back from the
// formatted text.
void NumberPopupSetValueNotify(ControlRecord* c, uint32_t n, bool notify) {
  char* text = FormatNewString("%dl%", static_cast<int32_t>(n));
  TextPopupSetTextNotify(c, text, notify);
  StrFree(text);
}

void NumberPopupSetValue(ControlRecord* c, uint32_t n) { NumberPopupSetValueNotify(c, n, false); }
uint32_t NumberPopupValue(ControlRecord* c) { return ScanUnsigned(TextPopupText(c)); }

ControlRecord* CtlAddNumberSizePopup(ControlRecord* parent, bool isLong, int32_t size, NumberPopupChangeFn onChange,
                                     void* data) {
  return SizePopup(parent, isLong, size, onChange, data);
}

// Children are added in the order they appear in the row, so labelFirst decides when the label is
// created. The result is the pop-up; its row is reached through parent.
ControlRecord* CtlAddSizePopup(ControlRecord* parent, bool isLong, int32_t size, bool labelFirst, const char* label,
                               NumberPopupChangeFn onChange, void* data) {
  ControlRecord* row = CtlAddRow(parent, StackAlignCentre);
  if (labelFirst) CtlAddLabel(row, label);
  ControlRecord* popup = SizePopup(row, isLong, size, onChange, data);
  if (!labelFirst) CtlAddLabel(row, label);
  ControlSizeToFit(row);
  return popup;
}

ControlRecord* CtlAddSizePopupArrows(ControlRecord* parent, bool isLong, int32_t size, bool labelFirst,
                                     const char* label, NumberPopupChangeFn onChange, void* data) {
  ControlRecord* popup = CtlAddSizePopup(parent, isLong, size, labelFirst, label, onChange, data);
  ControlRecord* row = popup->parent;
  ControlRecord* arrows = ControlCreateIn(UpDownArrows, row);
  UpDownArrowsSetAction(arrows, SizeArrowsStep);
  arrows->userData = popup;
  ControlSizeToFit(arrows);
  ControlShow(arrows);
  // The row was already fitted to the label and pop-up, and must be fitted again to take in the
  // arrows.
  ControlSizeToFit(row);
  return popup;
}

// Steps by value, not to the next preset: 12 with delta 1 gives 13, shown as a custom text. From 6
// a step down stays at 6 and still notifies. There is no upper limit.
void SizePopupStep(ControlRecord* popup, int16_t delta) {
  const int32_t next = std::max<int32_t>(6, static_cast<int32_t>(NumberPopupValue(popup)) + delta);
  NumberPopupSetValueNotify(popup, static_cast<uint32_t>(next), true);
}

// The caller's data goes into the pop-up's userData, while the userData of the arrows is needed
// for the link back to the pop-up.
ControlRecord* CtlAddSteppedPopup(ControlRecord* parent, const char* label, int16_t count, const char* const* strings,
                                  const char* text, SteppedPopupFn onStep, void* data) {
  ControlRecord* row = CtlAddRow(parent, StackAlignCentre);
  CtlAddLabel(row, label);
  ControlRecord* popup = CtlAddTextPopup(row, count, strings, text, SteppedChosen, data);
  PopupMenuSetAlign(popup, 2);
  auto* d = static_cast<SteppedData*>(MemAlloc(sizeof(SteppedData)));
  d->onStep = onStep;
  ControlSetProperty(popup, SteppedKey(), reinterpret_cast<intptr_t>(d));
  ControlAddDisposeListener(popup, FreeProperty, const_cast<void*>(SteppedKey()));
  ControlRecord* arrows = ControlCreateIn(UpDownArrows, row);
  UpDownArrowsSetAction(arrows, SteppedArrows);
  arrows->userData = popup;
  ControlSizeToFit(arrows);
  ControlShow(arrows);
  ControlSizeToFit(row);
  return popup;
}

// Starts on the first name in sorted order, or on an empty custom text when there are no faces.
ControlRecord* CtlAddFontPopup(ControlRecord* parent, TextPopupChangeFn onChange, void* data) {
  BuildFontNames();
  return CtlAddTextPopupPlain(parent, gFontCount, gFontNames, gFontCount ? gFontNames[0] : "", onChange, data);
}

// A name that is not in the list is shown as a custom text, so a font that is not installed keeps
// its name.
void FontPopupSetName(ControlRecord* c, const char* name) { TextPopupSetText(c, name); }

ControlRecord* CtlAddLabelledFontPopup(ControlRecord* parent, const char* label, TextPopupChangeFn onChange, void* data) {
  ControlRecord* row = CtlAddRow(parent, StackAlignCentre);
  CtlAddLabel(row, label);
  ControlRecord* popup = CtlAddFontPopup(row, onChange, data);
  ControlSizeToFit(row);
  return popup;
}
