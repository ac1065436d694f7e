/*
 * Builds the controls of settings panels and ties each to a field in the caller's memory. An adder
 * creates the control from the field's present value, then Bind hangs a Binding on its userData.
 * When the user changes the control, its callback finds that Binding, writes the field and goes
 * through Changed, which runs the optional hook and then applies the panel. The fields are held by
 * pointer and written directly, so they must outlive their controls.
 */
#include "app/pref_bindings.h"

#include <algorithm>

#include "app/pref_values.h"
#include "app/prefs_effects.h"
#include "controls/color_chooser.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "platform/events/object_hooks.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/text/size_text.h"
#include "platform/text/str.h"

namespace {

// Only PopupChanged looks at this, to tell Signed from the rest; the other callbacks serve a
// single field type each.
enum class Width : uint8_t { Byte, Unsigned, Signed, Colour, ColourPair };

// One control's tie to its setting. low and high matter to SizeChanged alone and stay 0 elsewhere.
struct Binding {
  void* field;
  void* second;  // the second colour of a pair
  Width width;
  uint16_t panel;
  PrefHookFn hook;
  int32_t low;
  int32_t high;
};

// Takes over the control's userData, so nothing else may be stored there. The dispose listener
// gets the same pointer, which ties the binding's life to the control's. The second field and the
// bounds start empty; callers that need them fill them in afterwards.
Binding* Bind(ControlRecord* c, void* field, Width width, uint16_t panel, PrefHookFn hook) {
  auto* b = static_cast<Binding*>(MemAlloc(sizeof(Binding)));
  *b = Binding{field, nullptr, width, panel, hook, 0, 0};
  c->userData = b;
  ControlAddDisposeListener(c, DisposeHookFree, b);
  return b;
}

Binding* Of(ControlRecord* c) { return static_cast<Binding*>(c->userData); }

// Call this after the field is written, since the hook and the panel's effects follow the change.
// The panel number is copied out first so that neither c nor b is read once the hook has run, even
// if the hook disposed of the control.
void Changed(ControlRecord* c, Binding* b) {
  const uint16_t panel = b->panel;
  if (b->hook) b->hook(c);
  PrefsApplyPanel(panel);
}

void CheckChanged(ControlRecord* c, uint8_t value) {
  *static_cast<uint8_t*>(Of(c)->field) = value ? 1 : 0;
  Changed(c, Of(c));
}

void PopupChanged(ControlRecord* c, int16_t index) {
  Binding* b = Of(c);
  // Both field types are 16 bits wide, but the write goes through the field's own type; a signed
  // field can thus hold a negative index.
  if (b->width == Width::Signed) *static_cast<int16_t*>(b->field) = index;
  else *static_cast<uint16_t*>(b->field) = static_cast<uint16_t>(index);
  Changed(c, b);
}

void SizeChanged(ControlRecord* c, uint32_t n) {
  Binding* b = Of(c);
  // The cap at 0x7FFF comes before the cast, as a huge n would otherwise turn negative and clamp
  // to low. With bounds 4 and 127, an entry of 70000 becomes 32767 and then 127. low must not
  // exceed high.
  const int32_t size = std::clamp(static_cast<int32_t>(std::min<uint32_t>(n, 0x7FFF)), b->low, b->high);
  // Shows the clamped size when it differs from what was entered, so the control and the field
  // agree.
  if (static_cast<uint32_t>(size) != n) NumberPopupSetValue(c, static_cast<uint32_t>(size));
  *static_cast<uint16_t*>(b->field) = static_cast<uint16_t>(size);
  Changed(c, b);
}

void ColourChanged(ControlRecord* c, ColorStyle style) {
  *static_cast<Color16*>(Of(c)->field) = style.color;
  Changed(c, Of(c));
}

// data is the holder row that PrefAddColourPair passes in, because the binding with both colour
// pointers hangs there and not on the pair itself.
void PairChanged(void* data, bool isSecond, ColorStyle style) {
  auto* row = static_cast<ControlRecord*>(data);
  Binding* b = Of(row);
  *static_cast<Color16*>(isSecond ? b->second : b->field) = style.color;
  Changed(row, b);
}

// The row needs at least one child: with none, the index would wrap to 65535.
ControlRecord* LastChild(ControlRecord* row) {
  return StackBoxChildAt(row, static_cast<uint16_t>(StackBoxChildCount(row) - 1));
}

// Binds and returns the pop-up inside the labelled row, not the row, because PopupChanged looks
// for the binding on the control it is handed.
ControlRecord* Popup(ControlRecord* parent, const char* label, int16_t count, const char* const* names, int16_t current,
                     void* field, Width width, uint16_t panel, PrefHookFn hook) {
  ControlRecord* row = CtlAddLabelledPopup(parent, label, count, names, current, PopupChanged, nullptr);
  ControlRecord* popup = LastChild(row);
  Bind(popup, field, width, panel, hook);
  return popup;
}

// The names of a table with its separator as null.
const char* const* WithSeparator(const char* const* names, int16_t count, int16_t separator) {
  // One array shared by all calls and sized for the longer table; the next call overwrites it, so
  // the result must be used at once. The null takes the separator's own place, which leaves the
  // later names at their table positions.
  static const char* shown[PrefSizeChoiceCount > PrefTickDelayCount ? PrefSizeChoiceCount : PrefTickDelayCount];
  for (int16_t i = 0; i < count; ++i) shown[i] = i == separator ? nullptr : names[i];
  return shown;
}

}  // namespace

ControlRecord* PrefAddCheck(ControlRecord* parent, const char* label, uint8_t* field, uint16_t panel, PrefHookFn hook) {
  ControlRecord* c = CtlAddCheckBox(parent, label, *field != 0, CheckChanged, nullptr);
  Bind(c, field, Width::Byte, panel, hook);
  return c;
}

ControlRecord* PrefAddPopup(ControlRecord* parent, const char* label, int16_t count, const char* const* names,
                            uint16_t* field, uint16_t panel, PrefHookFn hook) {
  return Popup(parent, label, count, names, static_cast<int16_t>(*field), field, Width::Unsigned, panel, hook);
}

ControlRecord* PrefAddSignedPopup(ControlRecord* parent, const char* label, int16_t count, const char* const* names,
                                  int16_t* field, uint16_t panel, PrefHookFn hook) {
  return Popup(parent, label, count, names, *field, field, Width::Signed, panel, hook);
}

ControlRecord* PrefAddIntervalPopup(ControlRecord* parent, const char* label, uint16_t* field, uint16_t panel) {
  return PrefAddPopup(parent, label, PrefIntervalCount, PrefIntervalNames, field, panel);
}

ControlRecord* PrefAddTickDelayPopup(ControlRecord* parent, const char* label, uint16_t* field, uint16_t panel) {
  return PrefAddPopup(parent, label, PrefTickDelayCount,
                      WithSeparator(PrefTickDelayNames, PrefTickDelayCount, PrefTickDelaySeparator), field, panel);
}

ControlRecord* PrefAddMemoryPopup(ControlRecord* parent, const char* label, uint16_t* field, uint16_t panel,
                                  int16_t count) {
  char texts[PrefMemorySizeCount][32];
  const char* names[PrefMemorySizeCount];
  // Keeps the loop inside both arrays and the list non-empty: a count of 0 becomes 1.
  count = std::clamp<int16_t>(count, 1, PrefMemorySizeCount);
  for (int16_t i = 0; i < count; ++i) {
    names[i] = FmtByteSize(PrefMemorySize(static_cast<uint16_t>(i)), texts[i], sizeof texts[i]);
  }
  return PrefAddPopup(parent, label, count, names, field, panel);  // the pop-up keeps copies
}

ControlRecord* PrefAddSizeChoicePopup(ControlRecord* parent, const char* label, int16_t* field, uint16_t panel,
                                      bool monitorOnly) {
  // Both lists start at the top of the same table, so a stored index names the same choice in
  // either.
  if (monitorOnly) return PrefAddSignedPopup(parent, label, PrefMonitorSizeCount, PrefSizeChoiceNames, field, panel);
  return PrefAddSignedPopup(parent, label, PrefSizeChoiceCount,
                            WithSeparator(PrefSizeChoiceNames, PrefSizeChoiceCount, PrefSizeChoiceSeparator), field,
                            panel);
}

ControlRecord* PrefAddSizeArrows(ControlRecord* parent, const char* label, uint16_t* field, uint16_t panel,
                                 int32_t low, int32_t high) {
  ControlRecord* popup = CtlAddSizePopupArrows(parent, true, *field, false, label, SizeChanged, nullptr);
  Binding* b = Bind(popup, field, Width::Unsigned, panel, nullptr);
  // Set after Bind, which leaves both bounds at 0; without them every entry would clamp to 0. The
  // starting value of the field is shown as it is, unclamped.
  b->low = low;
  b->high = high;
  return popup;
}

ControlRecord* PrefAddColour(ControlRecord* parent, const char* label, Color16* field, uint16_t panel) {
  ControlRecord* row = CtlAddColorChooser(parent, ScreenIsColour(), label, ColourChanged, nullptr);
  // The binding belongs on the inner picker, while the colour is set through the row, which is
  // also what the caller gets.
  ControlRecord* picker = LabelledFirstChild(row);
  Bind(picker, field, Width::Colour, panel, nullptr);
  ColorChooserSetColor(row, *field);
  return row;
}

ControlRecord* PrefAddColourPair(ControlRecord* parent, const char* label, Color16* first, Color16* second,
                                 uint16_t panel) {
  // An extra row around the pair carries the binding and is handed to PairChanged as its data. The
  // caller receives the inner row, so the holder is that row's parent.
  ControlRecord* holder = CtlAddRow(parent, StackAlignCentre);
  ControlRecord* row = CtlAddColorPair(holder, label, PairChanged, holder);
  Binding* b = Bind(holder, first, Width::ColourPair, panel, nullptr);
  b->second = second;
  ColorPairSetColors(row, *first, *second);
  ControlSizeToFit(holder);
  return row;
}
