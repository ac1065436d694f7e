/*
 * Builds the contents of the Preferences window's panels and tabs from controls that point
 * straight at fields of the live preferences record. PrefsPanelsInstallWindowSlots copies the
 * builders and closers of kSlots into the shared panel descriptors, which hold null slots until
 * then. Simple controls go through the PrefAdd helpers; fonts, view size, export choice and
 * passwords have handlers here that write the record and then call PrefsApplyPanel. Controls that
 * handlers need again are kept in gParts, which is filled while a tab is built and emptied when it
 * closes. The new password typed sits in a separate buffer that outlives the panel's controls.
 */
#include "app/pref_panel_controls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/memory_monitor.h"
#include "app/pref_bindings.h"
#include "app/pref_panels.h"
#include "app/pref_values.h"
#include "app/prefs_effects.h"
#include "app/prefs_password_prompt.h"
#include "app/app_shell.h"
#include "app/formula_item.h"
#include "app/text_item.h"
#include "graphing/view/create_view_dialog.h"
#include "graphing/view/info_panel.h"
#include "graphing/view/ticks_panel.h"
#include "graphing/view/view_panel_state.h"
#include "graphing/view/view_window.h"
#include "app/prefs_window.h"
#include "controls/alert.h"
#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/password_field.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "graphing/zoom_step.h"
#include "platform/graphics/main_port.h"
#include "platform/resources/string_list.h"
#include "platform/text/str.h"
#include "platform/windows/window_show.h"

namespace {

// Same value as the default of viewSize in the panel tables, so ticking the box gives the size a
// fresh record has.
constexpr int16_t kViewSizeMonitorDefault = -2;
// In 32-pixel units, so 12 stands for 384x384 pixels.
constexpr int16_t kViewSizeFixedDefault = 12;
// Bounds both the unit list and the text buffers of SizeTexts; PrefsViewSizeSteps stops at this
// count even if larger sizes remain.
constexpr uint16_t kMostViewSizes = 16;
constexpr int16_t kTicksFirstCategory = 1;  // the preferences' Ticks panel starts at General
// These two limits match the range the stream reader accepts for equationFontSize. Widen one
// without the other and a size picked here would be refused at the next load and replaced by the
// default.
constexpr int32_t kFontSizeLow = 6;
constexpr int32_t kFontSizeHigh = 999;

// Indexed by font slot, in the same order as the record's fonts and the default fonts of the panel
// tables.
constexpr const char* kStyleNames[PrefFontCount] = {"Function", "Variable",      "Greek",  "Number",
                                                    "Operator", "Bold Operator", "Symbol", "Mystery"};
constexpr const char* kSplashNames[] = {"Sixteen", "Hundreds", "Thousands"};
// The item index plus 1 is a bit pair, text in bit 0 and picture in bit 1, so the order of these
// names matters to ExportChosen and ClipboardTab.
constexpr const char* kExportNames[] = {"some text", "a picture", "some text and a picture"};
constexpr const char* kNearestNeighbourAlert =
    "Sorry, Curvix version 2.00 only supports nearest-neighbour arithmetic - it does not support best-neighbour "
    "arithmetic.";

// Controls are handed addresses of fields inside this record, so it has to stay where it is for as
// long as a panel is shown.
PreferencesRecord& P() { return *PrefsRecord(); }

// A null member means its tab is not on screen; handlers test for that before touching a control.
PrefsPanelParts gParts{};
char gNewPassword[PrefsPasswordMaxLength + 1] = {};

// Writing through a volatile pointer keeps the compiler from dropping the zeroing as a store
// nobody reads.
void Wipe(char* text, size_t size) {
  volatile char* p = text;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

ControlRecord* Label(ControlRecord* parent, const char* text) { return CtlAddLabel(parent, text); }

// --- General ---

bool GeneralTab(ControlRecord* c, uint16_t tab) {
  constexpr uint16_t panel = PrefsPanelGeneral;
  if (tab == 0) {
    PrefAddCheck(c, "Show Memory Monitor", &P().showMonitor, panel);
    PrefAddPopup(c, "Minimum # of colours to justify a colour splash:", PrefSplashCount, kSplashNames,
                 &P().splashColours, panel);
  } else {
    PrefAddCheck(c, "Warn user if proper fonts are not available", &P().warnFonts, panel);
    PrefAddCheck(c, "Warn user about potential video driver problems", &P().warnVideo, panel);
    PrefAddCheck(c, "Warn user about potential printer driver problems", &P().warnPrinter, panel);
  }
  return false;
}

// --- Equations ---

void FontChosen(ControlRecord* popup, const char* name) {
  // The user data is not a pointer to anything: it carries the font slot number, cast to a pointer
  // by FontRows.
  PrefFont& font = P().fonts[reinterpret_cast<intptr_t>(popup->userData)];
  // The copy is made before the old face is freed, so a name that happens to point at the stored
  // face is still readable.
  char* face = StrDuplicate(name);
  StrFree(font.face);
  font.face = face;
  PrefsApplyPanel(PrefsPanelEquations);
}

// Sets or clears one style bit and leaves the others alone, so an outline style survives a change
// of italic or bold. The check box carries its font slot as user data, as the font pop-up does.
void StyleBit(ControlRecord* check, uint8_t value, uint16_t bit) {
  PrefFont& font = P().fonts[reinterpret_cast<intptr_t>(check->userData)];
  font.style = static_cast<uint16_t>(value ? font.style | bit : font.style & ~bit);
  PrefsApplyPanel(PrefsPanelEquations);
}
void ItalicChanged(ControlRecord* c, uint8_t value) { StyleBit(c, value, PrefStyleItalic); }
void BoldChanged(ControlRecord* c, uint8_t value) { StyleBit(c, value, PrefStyleBold); }

// The header and one row per style; every column as wide as its widest cell.
void FontRows(ControlRecord* c) {
  // Each row, header included, must have exactly this many children in the same order, because the
  // width passes below address cells by position.
  constexpr int kColumns = 4;
  ControlRecord* rows[PrefFontCount + 1];
  rows[0] = CtlAddRow(c, StackAlignCentre);
  Label(rows[0], "Font");
  Label(rows[0], "Italic");
  Label(rows[0], "Bold");
  // An empty heading over the style names keeps the header at four cells.
  Label(rows[0], "");
  for (uint16_t i = 0; i < PrefFontCount; ++i) {
    void* index = reinterpret_cast<void*>(static_cast<intptr_t>(i));
    const PrefFont& font = P().fonts[i];
    ControlRecord* row = rows[i + 1] = CtlAddRow(c, StackAlignCentre);
    // A slot without a face shows an empty name instead of passing null on.
    FontPopupSetName(CtlAddFontPopup(row, FontChosen, index), font.face ? font.face : "");
    CtlAddCheckBox(row, "", (font.style & PrefStyleItalic) != 0, ItalicChanged, index);
    CtlAddCheckBox(row, "", (font.style & PrefStyleBold) != 0, BoldChanged, index);
    Label(row, kStyleNames[i]);
  }
  // The widths are gathered over all rows before a cell is resized, since the widest cell of a
  // column may be in the last row.
  int16_t widths[kColumns] = {};
  for (ControlRecord* row : rows) {
    for (uint16_t k = 0; k < kColumns; ++k) widths[k] = std::max(widths[k], StackBoxChildAt(row, k)->width);
  }
  for (ControlRecord* row : rows) {
    StackBoxSetPacked(row, true);
    StackBoxSetSpacing(row, 6);
    for (uint16_t k = 0; k < kColumns; ++k) {
      ControlRecord* cell = StackBoxChildAt(row, k);
      // Only the width is evened out; each cell keeps its own height. The row is fitted
      // afterwards, once its cells have their final sizes.
      ControlResize(cell, widths[k], cell->height);
    }
    ControlSizeToFit(row);
  }
}

bool EquationsTab(ControlRecord* c, uint16_t tab) {
  constexpr uint16_t panel = PrefsPanelEquations;
  if (tab == 0) {
    PrefAddCheck(c, "Show Easy Buttons", &P().easyButtons, panel);
    PrefAddCheck(c, "Show Font Size Slider", &P().sizeSlider, panel);
    PrefAddCheck(c, "Teleprompter", &P().teleprompter, panel);
  } else if (tab == 1) {
    FontRows(c);
  } else {
    PrefAddCheck(c, "Precise character layout", &P().preciseLayout, panel);
  }
  return false;
}

// --- Views ---

bool MonitorDependent() { return P().viewSize < 0; }

// The texts of the size pop-up for the current kind of size, and the current one.
struct SizeTexts {
  // For fixed sizes the names point into this array of the same object, so a SizeTexts must be
  // filled where it is used and not copied.
  char fixed[kMostViewSizes][32];
  const char* names[kMostViewSizes];
  uint16_t count;
  char current[32];
};

// Fills the list and the current text from viewSize, whose sign tells the kind. Negative sizes -7
// to -1 map to names 0 to 6, so -2 shows name 5. Positive ones are multiples of 32 pixels, so 12
// shows "384x384 pixels".
void FillSizeTexts(SizeTexts* t) {
  const int16_t size = P().viewSize;
  if (MonitorDependent()) {
    t->count = PrefMonitorSizeCount;
    for (uint16_t i = 0; i < t->count; ++i) t->names[i] = PrefSizeChoiceNames[i];
    std::snprintf(t->current, sizeof t->current, "%s", PrefSizeChoiceNames[size - PrefViewSizeMonitorLow]);
    return;
  }
  int16_t units[kMostViewSizes];
  t->count = PrefsViewSizeSteps(units, kMostViewSizes);
  for (uint16_t i = 0; i < t->count; ++i) {
    const int32_t side = PrefViewSizeUnit * units[i];
    std::snprintf(t->fixed[i], sizeof t->fixed[i], "%dx%d pixels", side, side);
    t->names[i] = t->fixed[i];
  }
  // The current text comes from the size itself, not from the list: the arrows move by one zoom
  // step while the list holds every second one, so the current size may be missing from it.
  const int32_t side = PrefViewSizeUnit * size;
  std::snprintf(t->current, sizeof t->current, "%dx%d pixels", side, side);
}

// Brings the pop-up and the check box in line with the record, then lays the window out again
// because the pop-up's width may have changed.
void ViewSizeShow() {
  // ViewSizeTab stores the pop-up last, so when it is present the check box is too.
  if (!gParts.sizePopup) return;
  SizeTexts t;
  FillSizeTexts(&t);
  TextPopupSetChoices(gParts.sizePopup, static_cast<int16_t>(t.count), t.names, t.current);
  ControlSizeToFit(gParts.sizePopup);
  CheckBoxSetValue(gParts.monitorDependent, MonitorDependent() ? 1 : 0, false);
  PrefsWindowRelayout();
}

// The one path by which the check box, the arrows and the pop-up change the size. The record is
// written first because both the redisplay and the effects step work from it.
void ViewSizeSet(int16_t size) {
  P().viewSize = size;
  ViewSizeShow();
  PrefsApplyPanel(PrefsPanelViews);
}

// Changing the kind replaces the size with that kind's default; the earlier size is not
// remembered, so unticking and ticking again ends at -2.
void MonitorDependentChanged(ControlRecord*, uint8_t value) {
  ViewSizeSet(value ? kViewSizeMonitorDefault : kViewSizeFixedDefault);
}

void ViewSizeArrow(ControlRecord*, int16_t delta) { ViewSizeSet(PrefsViewSizeStep(P().viewSize, delta)); }

// Monitor dependent choices are taken by their position, fixed ones by the number the text begins
// with.
void ViewSizeChosen(ControlRecord* popup, const char* text) {
  if (MonitorDependent()) {
    const int16_t index = TextPopupPresetIndex(popup);
    // A negative index means the text matches no preset, and the size stays as it was.
    if (index >= 0) ViewSizeSet(static_cast<int16_t>(index + PrefViewSizeMonitorLow));
    return;
  }
  // Parsing stops at the first character that is not a digit, so "384x384 pixels" gives 384 and
  // then 12 units. Division rounds down: 100 gives 3 units, or 96 pixels. Text without a leading
  // number gives 0, which the clamp raises to 2.
  const long side = std::strtol(text, nullptr, 10);
  const auto units = static_cast<int16_t>(std::clamp<long>(side / PrefViewSizeUnit, PrefViewSizeLow, PrefViewSizeHigh));
  ViewSizeSet(units);
}

void ViewSizeTab(ControlRecord* c) {
  gParts.monitorDependent =
      CtlAddCheckBox(c, "Monitor Dependent", MonitorDependent(), MonitorDependentChanged, nullptr);
  gParts.sizeArrows = CtlAddLabelledArrows(c, "Maximum View Size:", ViewSizeArrow, nullptr);
  SizeTexts t;
  FillSizeTexts(&t);
  gParts.sizePopup = CtlAddTextPopup(c, static_cast<int16_t>(t.count), t.names, t.current, ViewSizeChosen, nullptr);
}

void LayerColours(ControlRecord* c) {
  // On a screen without colour the whole row is left out, label included.
  if (!ScreenIsColour()) return;
  ControlRecord* row = CtlAddRow(c, StackAlignCentre);
  Label(row, "Layer colours:");
  // The loop variable must be a reference: each picker is bound to the address of the record's own
  // array element, and a copy would be gone after the iteration.
  for (Color16& colour : P().layerColours) PrefAddColour(row, nullptr, &colour, PrefsPanelViews);
  ControlSizeToFit(row);
}

bool ViewsTab(ControlRecord* c, uint16_t tab) {
  constexpr uint16_t panel = PrefsPanelViews;
  switch (tab) {
    case 0:
      PrefAddTickDelayPopup(c, "After creating a new view, display ticks", &P().tickDelay, panel);
      PrefAddCheck(c, "Display view in colour, if possible", &P().viewColour, panel);
      PrefAddCheck(c, "Blend layers", &P().blend, panel);
      LayerColours(c);
      break;
    case 1: ViewSizeTab(c); break;
    // The last argument limits the list to the monitor dependent sizes, matching the narrower
    // range the stream accepts for windowSize; the Drawing panel's pop-ups offer the full list.
    case 2: PrefAddSizeChoicePopup(c, "Maximum Window Size:", &P().windowSize, panel, true); break;
    case 3: PrefAddIntervalPopup(c, "Inform dependents about view change every", &P().informEvery, panel); break;
    default: PrefAddCheck(c, "Perturb bounds", &P().perturbBounds, panel); break;
  }
  return false;
}

// --- Zoom, Ticks ---

void ZoomBuild(ControlRecord* c) {
  PrefAddCheck(c, "Keep the old view after zooming", &P().keepOldView, PrefsPanelZoom);
  PrefAddCheck(c, "Start new view in  zoom mode", &P().zoomModeNewView, PrefsPanelZoom);
}

bool TicksTab(ControlRecord* c, uint16_t tab) {
  if (tab == 0) {
    PrefAddCheck(c, "Toggle Buttons", &P().toggleButtons, PrefsPanelTicks);
    PrefAddCheck(c, "Set-to Buttons", &P().setToButtons, PrefsPanelTicks);
    return false;
  }
  // While this tab is open, a change in the size of the ticks controls lays the Preferences window
  // out again. TicksTabClosing removes the hook.
  TicksPanelSetDefaultsRefit([](ControlRecord*) { PrefsWindowRelayout(); });
  // The ticks controls get the address of the record's own settings, so no copying back is needed
  // when the tab closes.
  TicksPanelBuildDefaults(c, &P().defaultTicks, kTicksFirstCategory);
  return false;
}

// Only the second tab has the shared ticks controls to release. The effects step for the default
// ticks runs here, once, after those controls are gone.
void TicksTabClosing(ControlRecord*, uint16_t tab) {
  if (tab != 1) return;
  TicksPanelFreeDefaults();
  TicksPanelSetDefaultsRefit(nullptr);
  PrefsApplyPanel(PrefsPanelTicks);
}

// --- Information ---

constexpr const char* kInfoNames[8] = {"Region count",      "Memory usage",
                                       "Scheduling pedigree", "Equation evaluation rate",
                                       "Total equation evaluations", "CPU time",
                                       "Real time",         "Dimensionality"};

bool InformationTab(ControlRecord* c, uint16_t tab) {
  constexpr uint16_t panel = PrefsPanelInformation;
  switch (tab) {
    case 0: PrefAddIntervalPopup(c, "Update info every ", &P().infoEvery, panel); break;
    case 1:
      // Name i belongs to infoShow[i], so the names, the array and the stream order of the
      // Information fields have to be changed together.
      for (uint16_t i = 0; i < 8; ++i) PrefAddCheck(c, kInfoNames[i], &P().infoShow[i], panel);
      break;
    case 2:
      PrefAddCheck(c, "Show work areas", &P().showWorkAreas, panel);
      PrefAddColourPair(c, "Work area colours", &P().workColours[0], &P().workColours[1], panel);
      break;
    case 3: PrefAddCheck(c, "Pixel size", &P().layerPixelSize, panel); break;
    default: PrefAddCheck(c, "Pixel size", &P().picturePixelSize, panel); break;
  }
  return false;
}

// --- Drawing, Page ---

bool DrawingTab(ControlRecord* c, uint16_t tab) {
  constexpr uint16_t panel = PrefsPanelDrawing;
  if (tab == 0) {
    PrefAddSizeChoicePopup(c, "Formula window size:", &P().formulaWindow, panel, false);
  } else {
    PrefAddSizeChoicePopup(c, "Text window size:", &P().textWindow, panel, false);
    PrefAddCheck(c, "Use specified display font", &P().displayFont, panel);
  }
  return false;
}

void PageBuild(ControlRecord* c) {
  PrefAddSizeArrows(c, "Default Equation Font Size", &P().equationFontSize, PrefsPanelPage, kFontSizeLow,
                    kFontSizeHigh);
}

// --- Clipboard ---

void ExportChosen(ControlRecord*, int16_t index) {
  // Item 0 becomes 1 (text), item 1 becomes 2 (picture) and item 2 becomes 3 (both), so no item
  // turns both flags off.
  const int16_t value = static_cast<int16_t>(index + 1);  // text + 2 x picture
  P().exportText = static_cast<uint8_t>(value & 1);
  P().exportPicture = static_cast<uint8_t>((value >> 1) & 1);
  PrefsApplyPanel(PrefsPanelClipboard);
}

// The three parts read as one sentence across the row: the check box "Use", the resolution pop-up,
// then the closing label. The pop-up therefore gets no label of its own.
void BitmapRow(ControlRecord* c, uint8_t* use, uint16_t* resolution) {
  ControlRecord* row = CtlAddRow(c, StackAlignCentre);
  PrefAddCheck(row, "Use", use, PrefsPanelClipboard);
  PrefAddPopup(row, nullptr, PrefResolutionCount, PrefResolutionNames, resolution, PrefsPanelClipboard);
  Label(row, "bitmap in place of a picture");
  ControlSizeToFit(row);
}

bool ClipboardTab(ControlRecord* c, uint16_t tab) {
  constexpr uint16_t panel = PrefsPanelClipboard;
  if (tab == 0) {
    PrefAddCheck(c, "Add padding space around equation", &P().equationPadding, panel);
    // The inverse of ExportChosen: text and picture both set give 1 + 2 - 1 = 2, the third item.
    // Neither set would give -1, which the record check after loading prevents.
    const int16_t current = static_cast<int16_t>(P().exportText + 2 * P().exportPicture - 1);
    CtlAddLabelledPopup(c, "Export to clipboard as", 3, kExportNames, current, ExportChosen, nullptr);
    BitmapRow(c, &P().equationBitmap, &P().equationBitmapRes);
  } else if (tab == 1) {
    BitmapRow(c, &P().viewBitmap, &P().viewBitmapRes);
  } else {
    PrefAddCheck(c, "Preserve aspect ratio (less compatible)", &P().preserveAspect, panel);
  }
  return false;
}

// The third tab runs the effects step once more as it closes, whether or not its box was changed.
void ClipboardTabClosing(ControlRecord*, uint16_t tab) {
  if (tab == 2) PrefsApplyPanel(PrefsPanelClipboard);
}

// --- Files, Math ---

bool FilesTab(ControlRecord* c, uint16_t tab) {
  constexpr uint16_t panel = PrefsPanelFiles;
  if (tab == 0) {
    PrefAddTickDelayPopup(c, "After loading, decorate views", &P().decorateAfterLoad, panel);
    PrefAddCheck(c, "Password required", &P().openDocPassword, panel);
  } else {
    PrefAddCheck(c, "Password required", &P().saveDocPassword, panel);
  }
  return false;
}

// The box is bound to no field of the record. Unticking it is undone at once and explained by an
// alert, so it stays ticked.
void NearestNeighbourChanged(ControlRecord* c, uint8_t value) {
  if (value) return;
  CheckBoxSetValue(c, 1, false);
  AlertShow(nullptr, AlertInformation, kNearestNeighbourAlert, StringGetById(PrefsOkText), nullptr, nullptr, nullptr);
}

bool MathTab(ControlRecord* c, uint16_t tab) {
  constexpr uint16_t panel = PrefsPanelMath;
  if (tab == 0) {
    gParts.nearestNeighbour =
        CtlAddCheckBox(c, "Use nearest-neighbour arithmetic", true, NearestNeighbourChanged, nullptr);
    PrefAddCheck(c, "Use extra wide relations and intervals", &P().extraWide, panel);
  } else {
    PrefAddCheck(c, "Subdivide pixels if necessary", &P().subdividePixels, panel);
    PrefAddCheck(c, "Provide an abort control", &P().abortControl, panel);
    PrefAddCheck(c, "Provide a stop after current pass control", &P().stopAfterPassControl, panel);
  }
  return false;
}

// --- Access ---

// The check boxes and the new password are usable when no password is set or the one typed matches it.
bool AccessUnlocked(const char* typed) {
  if (!PrefsPasswordIsSet()) return true;
  // Empty text is refused before any comparison, so a panel that has just been built starts locked
  // whenever a password is set.
  return typed[0] != 0 && PrefsPasswordMatches(typed);
}

// Cutting the maximum length to 0 drops the text in the field; the second call restores the limit
// for further typing.
void NewPasswordFieldClear() {
  if (!gParts.newPasswordField) return;
  PasswordFieldSetMaxLength(gParts.newPasswordField, 0);
  PasswordFieldSetMaxLength(gParts.newPasswordField, PrefsPasswordMaxLength);
  ControlInvalidate(gParts.newPasswordField);
}

// Needs the check boxes and the new password field already stored in gParts. Locking also drops
// the new password, from the buffer and the field together, so a hidden leftover cannot be taken
// later.
void AccessSetUnlocked(bool unlocked) {
  for (ControlRecord* check : gParts.accessChecks) ControlSetEnabled(check, unlocked);
  ControlSetEnabled(gParts.newPasswordField, unlocked);
  if (unlocked) return;
  PrefsNewPasswordClear();
  NewPasswordFieldClear();
}

// Runs at each change of the typed text, so one character too many after a match locks the panel
// again and discards a new password already entered.
void AccessTyped(ControlRecord*, const char* text) { AccessSetUnlocked(AccessUnlocked(text)); }

void NewPasswordTyped(ControlRecord*, const char* text) {
  // Longer text is cut to PrefsPasswordMaxLength bytes, and the buffer stays terminated.
  std::snprintf(gNewPassword, sizeof gNewPassword, "%s", text);
}

// Returns the field and not its row, since the field is what gets enabled, cleared and sent keys.
ControlRecord* PasswordRow(ControlRecord* c, const char* label, void (*onChange)(ControlRecord*, const char*)) {
  ControlRecord* row = CtlAddRow(c, StackAlignCentre);
  Label(row, label);
  ControlRecord* field = PrefsAddPasswordField(row, onChange, nullptr);
  ControlSizeToFit(row);
  return field;
}

void AccessBuild(ControlRecord* c) {
  constexpr uint16_t panel = PrefsPanelAccess;
  PrefsNewPasswordClear();  // the field shown empty holds nothing
  gParts.accessField = PasswordRow(c, StringGetById(PrefsPasswordLabelText), AccessTyped);
  gParts.accessChecks[0] = PrefAddCheck(c, "Need password to access preferences", &P().prefsAccessPassword, panel);
  gParts.accessChecks[1] = PrefAddCheck(c, "Need password to save preferences", &P().prefsSavePassword, panel);
  gParts.newPasswordField = PasswordRow(c, StringGetById(PrefsNewPasswordText), NewPasswordTyped);
  // Comes last because it enables or disables controls stored by the lines above. Testing empty
  // text leaves the panel open when no password is set and locked otherwise.
  AccessSetUnlocked(AccessUnlocked(""));
}

// Forgets the controls but leaves the typed new password in its buffer, so the window can still
// take it after the panel has been left.
void AccessTeardown() {
  gParts.accessField = nullptr;
  gParts.accessChecks[0] = gParts.accessChecks[1] = nullptr;
  gParts.newPasswordField = nullptr;
}

// --- Memory ---

void DisplayMonitor(ControlRecord*) {
  MonitorOpenCommand();
  // Opening the monitor may put its window in front, so the Preferences window, if there is one,
  // is selected again.
  if (WindowRecord* w = PrefsWindowCurrent()) WindowSelect(w);
}

bool MemoryTab(ControlRecord* c, uint16_t tab) {
  constexpr uint16_t panel = PrefsPanelMemory;
  if (tab == 0) {
    // The stack and resource boxes appear only where the memory source can supply those figures.
    if (MemHasStackFigures()) PrefAddCheck(c, "Stack", &P().monitorStack, panel);
    if (MemHasResourceFigures()) PrefAddCheck(c, "Resources", &P().monitorResources, panel);
    PrefAddCheck(c, "Labels", &P().monitorLabels, panel);
    PrefAddCheck(c, "Numbers", &P().monitorNumbers, panel);
    PrefAddCheck(c, "Show Largest Available Block", &P().monitorLargest, panel);
    PrefAddCheck(c, "Amalgamate used memory", &P().monitorAmalgamate, panel);
  } else if (tab == 1) {
    PrefAddCheck(c, "Resizable", &P().monitorResizable, panel);
    PrefAddCheck(c, "Horizontal", &P().monitorHorizontal, panel);
    PrefAddCheck(c, "Show bars", &P().monitorBars, panel);
    PrefAddIntervalPopup(c, "Update window every ", &P().monitorEvery, panel);
    gParts.displayMonitor = CtlAddPushButton(c, "Display memory monitor", false, DisplayMonitor, nullptr);
  } else {
    PrefAddMemoryPopup(c, "Emergency reserve memory:", &P().reserveMemory, panel, PrefMemorySizeCount);
    PrefAddMemoryPopup(c, "Minimum largest block:", &P().minLargestBlock, panel, PrefMemorySizeCount);
    PrefAddMemoryPopup(c, "Memory padding:", &P().memoryPadding, panel, PrefMemorySizeCount);
  }
  return false;
}

// Every panel's parts are forgotten when any panel goes: only one is shown at a time.
void ForgetParts(ControlRecord*, uint16_t) {
  AccessTeardown();
  gParts = PrefsPanelParts{};
}
// A descriptor's teardown takes no arguments, unlike a tab closer, hence this adapter.
void ForgetPartsNoTab() { ForgetParts(nullptr, 0); }

// A descriptor has a single closing slot, so the tab's own closing step and the forgetting of
// parts are joined here; the Clipboard panel does the same.
void TicksClosing(ControlRecord* c, uint16_t tab) {
  TicksTabClosing(c, tab);
  ForgetParts(c, tab);
}
void ClipboardClosing(ControlRecord* c, uint16_t tab) {
  ClipboardTabClosing(c, tab);
  ForgetParts(c, tab);
}

// A panel without tabs fills build alone; a panel with tabs fills buildTab and tabClosing.
struct WindowSlots {
  void (*build)(ControlRecord*);
  bool (*buildTab)(ControlRecord*, uint16_t);
  void (*tabClosing)(ControlRecord*, uint16_t);
};

// Indexed by panel number, so the rows must keep the order of the PrefsPanels descriptors.
const WindowSlots kSlots[PrefsPanelCount] = {
    {nullptr, GeneralTab, ForgetParts},      {nullptr, EquationsTab, ForgetParts},
    {nullptr, ViewsTab, ForgetParts},        {ZoomBuild, nullptr, nullptr},
    {nullptr, TicksTab, TicksClosing},       {nullptr, InformationTab, ForgetParts},
    {nullptr, DrawingTab, ForgetParts},      {PageBuild, nullptr, nullptr},
    {nullptr, ClipboardTab, ClipboardClosing}, {nullptr, FilesTab, ForgetParts},
    {nullptr, MathTab, ForgetParts},         {AccessBuild, nullptr, nullptr},
    {nullptr, MemoryTab, ForgetParts},
};

// Static storage, because the descriptors keep pointers to these rows. Five entries fit the
// largest tab count, that of Views and Information; a sixth tab needs a wider row.
uint16_t gTabNames[PrefsPanelCount][5];

}  // namespace

// Numbers the tab names consecutively across all panels: General's two tabs get 3020 and 3021,
// Equations' three 3022 to 3024, Views' five 3025 to 3029. Adding a tab shifts the ids of all
// later ones, so the strings must shift with them.
void PrefsPanelsInstallWindowSlots() {
  uint16_t next = PrefsTabNamesFirst;
  for (uint16_t panel = 0; panel < PrefsPanelCount; ++panel) {
    PreferencesPanel& d = PrefsPanels[panel];
    d.build = kSlots[panel].build;
    d.buildTab = kSlots[panel].buildTab;
    d.tabClosing = kSlots[panel].tabClosing;
    // Panels with tabs forget their parts through tabClosing; those without have no tab to close
    // and do it here.
    d.teardown = d.tabCount ? nullptr : ForgetPartsNoTab;
    for (uint16_t tab = 0; tab < d.tabCount; ++tab) gTabNames[panel][tab] = next++;
    d.tabNames = d.tabCount ? gTabNames[panel] : nullptr;
  }
}

ControlRecord* PrefsAccessKeyTarget(int16_t x, int16_t y) {
  ControlRecord* other = gParts.newPasswordField;
  // While the panel is locked the new password field is disabled, so keys go to the "Password:"
  // field even with the pointer over the other one.
  if (other && (other->flags & ControlEnabled) && ControlHitBounds(other, x, y)) return other;
  return gParts.accessField;
}

// Points at the live buffer: a caller that needs the text after the next edit or clear must copy
// it first.
const char* PrefsNewPassword() { return gNewPassword; }

void PrefsNewPasswordClear() { Wipe(gNewPassword, sizeof gNewPassword); }

// Each entry lies two zoom steps above the previous one. The list ends when two steps up change
// nothing, which marks the top size, or when max entries are written; without the first test the
// top size would repeat until max.
uint16_t PrefsViewSizeSteps(int16_t* units, uint16_t max) {
  uint16_t count = 0;
  int32_t c = PrefViewSizeLow;
  while (count < max) {
    units[count++] = static_cast<int16_t>(c);
    const int32_t next = ZoomStepSide(ZoomStepSide(c, true, PrefViewSizeLow, PrefViewSizeHigh), true, PrefViewSizeLow,
                                      PrefViewSizeHigh);
    if (next == c) break;
    c = next;
  }
  return count;
}

// Only the sign of delta counts, so a delta of 5 still moves one step. In the monitor dependent
// range -7 stays at -7 going down and -1 stays at -1 going up, so the arrows cannot reach 0 or
// cross into fixed sizes.
int16_t PrefsViewSizeStep(int16_t viewSize, int16_t delta) {
  if (delta == 0) return viewSize;
  if (viewSize < 0) return std::clamp<int16_t>(static_cast<int16_t>(viewSize + (delta > 0 ? 1 : -1)),
                                               PrefViewSizeMonitorLow, PrefViewSizeMonitorHigh);
  return static_cast<int16_t>(ZoomStepSide(viewSize, delta > 0, PrefViewSizeLow, PrefViewSizeHigh));
}

// The live structure, not a snapshot: its members turn null when the tab closes.
const PrefsPanelParts* PrefsPanelPartsGet() { return &gParts; }
