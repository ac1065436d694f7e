/*
 * Pushes the record's values into the setters of other modules through a table with one step per
 * panel number. PrefsReadAndApply and PrefsFactoryDefaultsApply read a panel into the record and
 * then run its step, from the highest number down. Views, Information and Math share one refresh
 * of the view settings, and Equations and Clipboard share one of the box settings, so a change in
 * one of them is handed on together with the current values of the others. File-level state
 * remembers the monitor options last applied and whether a font face was missing.
 */
#include "app/prefs_effects.h"

#include <algorithm>
#include <cstring>

#include "app/memory_monitor.h"
#include "app/pref_panels.h"
#include "app/pref_values.h"
#include "app/app_shell.h"
#include "app/formula_item.h"
#include "app/text_item.h"
#include "graphing/view/create_view_dialog.h"
#include "graphing/view/info_panel.h"
#include "graphing/view/ticks_panel.h"
#include "graphing/view/view_panel_state.h"
#include "graphing/view/view_window.h"
#include "controls/kit_services.h"
#include "graphing/graph_task.h"
#include "graphing/view/view_decorations.h"
#include "graphing/view_geometry.h"
#include "graphing/work_area.h"
#include "platform/fonts/font_face.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory_status.h"
#include "platform/pictures/clipboard.h"
#include "platform/printing/print_job.h"
#include "platform/windows/main_window.h"
#include "relations/boxes/eq_box_settings.h"
#include "relations/expr/expr_parser.h"
#include "relations/typeset/equation_styles.h"
#include "relations/typeset/typeset.h"

namespace {

// The monitor's options as last applied; the monitor is rebuilt only when they change.
struct MonitorOptions {
  uint8_t flags[9];
  uint16_t every;
};
MonitorOptions gMonitorApplied{};
// False until the first Memory step. Without it, a record whose monitor options are all zero would
// equal the zeroed gMonitorApplied and the monitor would not be set up.
bool gMonitorKnown = false;
bool gFontsMissing = false;

const PreferencesRecord& Prefs() { return *PrefsRecord(); }

// The views' record gathers fields of the Views, Information and Math panels; each of them refreshes all of it.
void ApplyViewPreferences() {
  const PreferencesRecord& p = Prefs();
  // Zeroed, because the loop below ORs its bits into infoReadouts.
  ViewPreferences v{};
  v.defaultTicks = p.defaultTicks;
  v.workAreaColours[0] = p.workColours[0];
  v.workAreaColours[1] = p.workColours[1];
  v.verifyAllowed = p.subdividePixels;
  v.defaultBlend = p.blend;
  v.tickDelayCode = static_cast<int16_t>(p.tickDelay);
  int32_t w = 0, h = 0;
  PrefsSizeChoicePixels(p.windowSize, &w, &h);
  // The pane fields are 16 bits wide, so the size is limited before the cast: a width of 40000
  // becomes 32767 instead of turning negative, and 0 becomes 1.
  v.maxPaneWidth = static_cast<int16_t>(std::clamp<int32_t>(w, 1, 0x7FFF));
  v.maxPaneHeight = static_cast<int16_t>(std::clamp<int32_t>(h, 1, 0x7FFF));
  v.offerStopAfterPass = p.stopAfterPassControl;
  v.offerAbort = p.abortControl;
  v.screenHasColours = ScreenIsColour() ? 1 : 0;
  // infoShow: regions, memory, pedigree, rate, evaluations, CPU time, real time, dimensions.
  constexpr uint32_t kReadouts[8] = {InfoRegions, InfoMemory, InfoMethod, InfoRate,
                                     InfoEvaluations, InfoTime, InfoTime, InfoDimensions};
  // CPU time and real time share the InfoTime bit, so either switch turns that readout on, and
  // infoCpuTime tells them apart. With infoShow[5] = 0 and infoShow[6] = 1, InfoTime is set and
  // infoCpuTime is 0.
  for (int i = 0; i < 8; ++i) {
    if (p.infoShow[i]) v.infoReadouts |= kReadouts[i];
  }
  v.infoWorkAreas = p.showWorkAreas;
  v.infoPictureSize = p.picturePixelSize;
  v.infoCpuTime = p.infoShow[5];
  v.infoRefreshMs = static_cast<int32_t>(PrefIntervalMs(p.infoEvery));
  v.tickDelayMs = PrefTickDelayMs;
  v.tickStateReached = PrefTickStateReached;
  ViewSetPreferences(&v);
}

// The equation boxes' settings of the Equations and Clipboard panels; the sizes the shell set are kept.
void ApplyBoxSettings() {
  const PreferencesRecord& p = Prefs();
  EqBoxSettings s = EqBoxSettingsGet();
  s.sizeSlider = p.sizeSlider;
  s.easyButtons = p.easyButtons;
  s.teleprompter = p.teleprompter;
  s.exportText = p.exportText;
  s.exportPicture = p.exportPicture;
  s.equationBitmap = p.equationBitmap;
  s.equationPadding = p.equationPadding;
  s.bitmapFactor = PrefResolutionFactor(p.equationBitmapRes);
  EqBoxSetSettings(s);
  FormulaItemSetBitmapDefaults(p.equationBitmap != 0, p.equationBitmapRes);
}

void ApplyGeneral() {
  // The splash threshold is read by the title window when it opens.
  ScreenSetDriverCheck(Prefs().warnVideo);
  PrintSetDriverCheck(Prefs().warnPrinter != 0);
}

void ApplyEquations() {
  EqFontSetting fonts[EquationStyleCount];
  // Cleared at the start of the step, so that PrefsFontsMissing answers for the latest fonts and
  // not for an earlier set.
  gFontsMissing = false;
  for (uint16_t i = 0; i < PrefFontCount && i < EquationStyleCount; ++i) {
    const PrefFont& font = Prefs().fonts[i];
    // The null test comes first: a zeroed record has no faces, and such an entry counts as missing
    // without a lookup.
    const bool installed = font.face && FontFaceFind(font.face);
    if (!installed) gFontsMissing = true;
    // Only the copy handed on gets the default face. The record keeps the missing name and the
    // style, so a later save does not lose the user's choice.
    fonts[i] = EqFontSetting{installed ? font.face : FontFaceDefaultName, font.style};
  }
  EquationStylesApplyFonts(fonts);
  TypesetSetPreciseLayout(Prefs().preciseLayout != 0);
  ApplyBoxSettings();
}

void ApplyViews() {
  const PreferencesRecord& p = Prefs();
  int32_t w = 0, h = 0;
  PrefsViewSizePixels(p.viewSize, &w, &h);
  ViewSetDefaultSize(w, h);
  // A screen without colour masks viewColour here and leaves the record's value alone, so the
  // setting takes effect again on a colour screen.
  CreateViewSetPreferences(p.perturbBounds != 0, p.viewColour && ScreenIsColour(), AppLabelSize());
  ApplyViewPreferences();  // the maximum pane size of windowSize goes with it
}

void ApplyZoom() {
  const ViewPanelPreferences panels{Prefs().keepOldView, Prefs().zoomModeNewView};
  ViewPanelsSetPreferences(&panels);
}

void ApplyTicks() {
  ViewSetDefaultTickSettings(&Prefs().defaultTicks);
  TicksPanelSetButtonStyle(Prefs().setToButtons != 0, Prefs().toggleButtons != 0);
}

void ApplyInformation() {
  const PreferencesRecord& p = Prefs();
  InfoPanelSetRefresh(static_cast<int32_t>(PrefIntervalMs(p.infoEvery)));
  InfoPanelPrefs info{};
  std::memcpy(info.show, p.infoShow, sizeof info.show);
  info.workAreas = p.showWorkAreas;
  info.layerPixelSize = p.layerPixelSize;
  info.picturePixelSize = p.picturePixelSize;
  InfoPanelSetPreferences(&info);
  WorkAreaSetDefaults(p.workColours[0], p.workColours[1], ScreenIsColour());
  ApplyViewPreferences();
}

void ApplyDrawing() {
  int32_t w = 0, h = 0;
  PrefsSizeChoicePixels(Prefs().formulaWindow, &w, &h);
  FormulaWindowSetSize(static_cast<int16_t>(w), static_cast<int16_t>(h));
  PrefsSizeChoicePixels(Prefs().textWindow, &w, &h);
  TextWindowSetSize(static_cast<int16_t>(w), static_cast<int16_t>(h));
}

void ApplyClipboard() {
  ClipSetIsotropic(Prefs().preserveAspect != 0);
  ApplyBoxSettings();
}

void ApplyMath() {
  GraphTaskSetVerifyAllowed(Prefs().subdividePixels != 0);
  ParseSetExtraWide(Prefs().extraWide != 0);
  ApplyViewPreferences();
}

void ApplyMemory() {
  const PreferencesRecord& p = Prefs();
  // reserveMemory is taken once at start-up; the padding acts at once.
  MemSetReserveBytes(PrefMemorySize(p.memoryPadding));
  const MonitorOptions now{{p.monitorResizable, p.monitorStack, p.monitorResources, p.monitorLabels, p.monitorNumbers,
                            p.monitorHorizontal, p.monitorLargest, p.monitorBars, p.monitorAmalgamate},
                           p.monitorEvery};
  // Flags and interval are compared one by one: nine bytes followed by a 16-bit value normally
  // leave a padding byte, which a comparison of the whole struct would include.
  const bool same =
      std::memcmp(now.flags, gMonitorApplied.flags, sizeof now.flags) == 0 && now.every == gMonitorApplied.every;
  if (gMonitorKnown && same) return;
  gMonitorApplied = now;
  gMonitorKnown = true;
  MonitorSetOptions();
}

void ApplyNothing() {}  // Page, Files and Access are read where they act

using ApplyFn = void (*)();
// The index is the panel number, so the order must follow the panel constants: Views is 2, Memory
// is 12. A panel without effects needs ApplyNothing, since an entry left out would be a null
// pointer that PrefsApplyPanel calls.
constexpr ApplyFn kSteps[PrefsPanelCount] = {
    ApplyGeneral, ApplyEquations, ApplyViews,   ApplyZoom, ApplyTicks,   ApplyInformation, ApplyDrawing,
    ApplyNothing, ApplyClipboard, ApplyNothing, ApplyMath, ApplyNothing, ApplyMemory,
};

}  // namespace

void PrefsApplyPanel(uint16_t panel) {
  if (panel < PrefsPanelCount) kSteps[panel]();
}

void PrefsApplyAll() {
  // The counter is signed because the loop ends at -1, which an unsigned one would never reach.
  for (int panel = PrefsPanelCount - 1; panel >= 0; --panel) PrefsApplyPanel(static_cast<uint16_t>(panel));
}

void PrefsReadAndApply(ByteStream* stream) {
  PreferencesRecord* record = PrefsRecord();
  // Steps run while lower panels still hold their earlier values. Math (10) and Information (5)
  // refresh the view settings before Views (2) is read; the Views step then refreshes them again
  // with Ticks (4) in place too. Equations (1) does the same for the box settings after Clipboard
  // (8).
  for (int panel = PrefsPanelCount - 1; panel >= 0; --panel) {
    PrefsPanelReadInto(static_cast<uint16_t>(panel), record, stream);
    PrefsApplyPanel(static_cast<uint16_t>(panel));
  }
  PrefsPasswordReadInto(record, stream);
}

void PrefsFactoryDefaultsApply() {
  PreferencesRecord* record = PrefsRecord();
  // Copied before the loop, because reading the panels' defaults overwrites these three. No step
  // uses them, so putting them back afterwards needs no further step. The password stays because
  // its record is not read here.
  const uint8_t access = record->prefsAccessPassword, save = record->prefsSavePassword, redirect = record->redirect;
  for (int panel = PrefsPanelCount - 1; panel >= 0; --panel) {
    PrefsPanelReadInto(static_cast<uint16_t>(panel), record, nullptr);
    PrefsApplyPanel(static_cast<uint16_t>(panel));
  }
  record->prefsAccessPassword = access;
  record->prefsSavePassword = save;
  record->redirect = redirect;
}

bool PrefsFontsMissing() { return gFontsMissing; }

void PrefsSizeChoicePixels(int16_t choice, int32_t* width, int32_t* height) {
  Rect16 screen{};
  MainWinFrameRect(&screen);
  const int32_t w = screen.right - screen.left, h = screen.bottom - screen.top;
  // A choice that is negative or past the end of the table falls back to choice 0.
  const uint16_t index = choice >= 0 && choice < PrefSizeChoiceCount ? static_cast<uint16_t>(choice) : 0;
  PrefSizeChoice(index, w, h, width, height);
}

void PrefsViewSizePixels(int16_t viewSize, int32_t* width, int32_t* height) {
  // A viewSize of 10 gives 320 by 320 pixels, and -3 becomes size choice 4. A value below -7, such
  // as -8, becomes choice -1, which PrefsSizeChoicePixels turns into 0.
  if (viewSize >= 0) {
    *width = *height = PrefViewSizeUnit * viewSize;
    return;
  }
  PrefsSizeChoicePixels(static_cast<int16_t>(viewSize + PrefMonitorSizeCount), width, height);
}

void PrefsEffectsResetForTest() {
  gMonitorKnown = false;
  gMonitorApplied = MonitorOptions{};
}
