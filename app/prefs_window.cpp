/*
 * Runs the single modal window in which the preferences record is edited in place. Opening
 * serializes the record; Cancel reads that copy back and applies it, Ok takes over a new password,
 * and Save also writes the file. gState holds the window, its controls and the current panel and
 * tab, and a change of panel or tab tears the old controls down and builds new ones. The Closing
 * listener does the final cleanup and empties gState, whose null window means that none is open.
 */
#include "app/prefs_window.h"

#include <algorithm>

#include "app/pref_panel_controls.h"
#include "app/pref_panels.h"
#include "app/preferences_file.h"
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
#include "controls/alert.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/stack_box.h"
#include "controls/window_helpers.h"
#include "platform/containers/byte_stream.h"
#include "platform/dialogs/file_dialogs.h"
#include "platform/events/key_events.h"
#include "platform/files/file_spec.h"
#include "platform/resources/string_list.h"
#include "platform/text/scanner.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

namespace {

constexpr uint32_t kWindowFlags = WindowFlagModal | WindowFlagEraseWhite;
constexpr PrefsWindowSize kDefaultSize{460, 270, 3};
constexpr int16_t kLargestSide = 4096;
constexpr int16_t kInset = 8;  // the column's distance from the top left corner

struct WindowState {
  WindowRecord* window;
  ControlRecord* column;  // the panel pop-up, the tab pop-up and the panel
  ControlRecord* panelPopup;
  ControlRecord* tabPopup;   // null for a panel without tabs
  ControlRecord* container;  // the panel's controls
  ControlRecord* buttons;
  uint16_t panel;
  uint16_t tabs[PrefsPanelCount];  // the tab last shown of each panel, in this window
  ByteStream* copy;                // the record at the opening, for Cancel
  PrefsWindowSize size;
};

WindowState gState{};
// Kept outside gState so that it outlives the window: the next opening starts on this panel, while
// the remembered tabs start again at 0.
uint16_t gLastPanel = PrefsPanelGeneral;

int16_t S(int32_t v) { return static_cast<int16_t>(v); }

void TearDownPanel() {
  // Must run before gState.panel or its tab changes, because these select the closing hook. The
  // hook comes before the disposal, while the panel's controls still exist. A second call finds no
  // container and does nothing.
  if (!gState.container) return;
  const PreferencesPanel& d = PrefsPanels[gState.panel];
  if (d.tabCount && d.tabClosing) d.tabClosing(gState.container, gState.tabs[gState.panel]);
  else if (!d.tabCount && d.teardown) d.teardown();
  ControlDispose(gState.container);
  gState.container = nullptr;
  if (gState.tabPopup) ControlDispose(gState.tabPopup);
  gState.tabPopup = nullptr;
}

void TabChosen(ControlRecord*, int16_t index) { PrefsWindowShowPanel(gState.panel, static_cast<uint16_t>(index)); }

void PanelChosen(ControlRecord*, int16_t index) {
  const auto panel = static_cast<uint16_t>(index);
  // Returns to the tab this window last showed for the panel, or to 0 on the first visit.
  PrefsWindowShowPanel(panel, gState.tabs[panel]);
}

void BuildPanel() {
  // Expects TearDownPanel to have run, since it overwrites the container pointer without disposing
  // of the old one. The tab pop-up is made before the container, so that it stands between the
  // panel pop-up and the panel's controls in the column.
  const PreferencesPanel& d = PrefsPanels[gState.panel];
  if (d.tabCount) {
    // Room for eight names, so a panel's tabCount must not exceed 8.
    const char* names[8];
    for (uint16_t t = 0; t < d.tabCount; ++t) names[t] = StringGetById(d.tabNames[t]);
    gState.tabPopup = CtlAddPopupMenu(gState.column, static_cast<int16_t>(d.tabCount), names,
                                      static_cast<int16_t>(gState.tabs[gState.panel]), TabChosen, nullptr);
  }
  gState.container = ControlCreateIn(StackBox, gState.column);
  StackBoxSetFramed(gState.container, false);
  StackBoxSetLayout(gState.container, false, StackAlignStart);
  StackBoxSetPacked(gState.container, true);
  StackBoxSetSpacing(gState.container, 4);
  if (d.tabCount && d.buildTab) d.buildTab(gState.container, gState.tabs[gState.panel]);
  else if (!d.tabCount && d.build) d.build(gState.container);
  ControlShow(gState.container);
  PrefsWindowRelayout();
}

// The window's content: at least the size of its text, and large enough for the panel and the buttons.
void FitWindow() {
  WindowState& s = gState;
  // With the default size, a column of 480 by 230 and buttons of 300 by 24, the width is the
  // largest of 460, 496 and 316, so 496. The height is the larger of 270 and 8 + 230 + 8 + 24 + 3
  // = 273. The buttons then start at 273 - 24 - 3 = 246, 8 below the column.
  const int32_t width = std::max<int32_t>({s.size.width, s.column->width + 2 * kInset, s.buttons->width + 2 * kInset});
  const int32_t height =
      std::max<int32_t>(s.size.height, kInset + s.column->height + kInset + s.buttons->height + s.size.margin);
  Rect16 content{};
  WindowLocalContentRect(s.window, &content);
  if (content.right - content.left != width || content.bottom - content.top != height) {
    WindowSetSize(s.window, S(width), S(height));
  }
  // Done even when the size stays the same: the buttons are created at 0, 0 and the first layout
  // may fit the window as it is.
  ControlMove(s.buttons, S((width - s.buttons->width) / 2), S(height - s.buttons->height - s.size.margin));
}

void OkClicked(ControlRecord*) { PrefsWindowOk(); }
void CancelClicked(ControlRecord*) { PrefsWindowCancel(); }
void FactoryClicked(ControlRecord*) { PrefsWindowFactoryDefaults(); }
void SaveClicked(ControlRecord*) { PrefsSaveCommand(); }

void KeyDown(WindowRecord*, KeyRecord* key, int16_t x, int16_t y) {
  if (key->baseChar == KeyCodeReturn) {
    PrefsWindowOk();
  } else if (key->baseChar == KeyCodeEscape) {
    PrefsWindowCancel();
  } else if (ControlRecord* field = PrefsAccessKeyTarget(x, y)) {  // a modal window takes every key itself
    ControlDispatchKeyDown(field, key, x, y);
  }
}

// A close listener: it runs however the window goes (Ok, Cancel, Close Window), before its controls go.
intptr_t Closing(void* window, void*) {
  if (window != gState.window) return 0;
  // The panel and the copy are reached through gState, so both go before it is emptied.
  TearDownPanel();
  ByteStreamFree(gState.copy);
  PrefsNewPasswordClear();
  gState = WindowState{};
  // Balances the AppWindowOpened call in PrefsWindowOpen.
  AppWindowClosed();
  return 0;
}

// A non-empty new password typed in the Access panel becomes the password; a failure to hash it is said.
void TakeNewPassword() {
  // Empty text counts as success without touching the hash, so leaving the field blank keeps the
  // old password.
  const bool set = !PrefsNewPassword()[0] || PrefsPasswordSet(PrefsNewPassword());
  PrefsNewPasswordClear();
  if (!set) {
    AlertShow(nullptr, AlertStop, StringGetById(PrefsPasswordFailedText), StringGetById(PrefsOkText), nullptr,
              nullptr, nullptr);
  }
}

void OpenWindowAction(void*) { PrefsWindowOpen(); }

void Save(void*) {
  // Behind the password prompt this runs later, from the event loop, so the window is looked up
  // anew; without one nothing is saved.
  if (!gState.window) return;
  const FileSpec* target = PrefsFileSpec();
  FileSpec* chosen = nullptr;
  // No file was kept at start-up, so the user picks one. Only this record belongs to the function
  // and is freed below; the kept one stays with PrefsFileSpec.
  if (!target) {
    chosen = FileDialogSave(PrefsFileKind());
    if (!chosen) return;  // cancelled: nothing is written
    target = chosen;
  }
  // After the dialog, so that cancelling it leaves the typed password in the panel, and before the
  // write, so that the file receives the new hash.
  TakeNewPassword();
  // The result is not used: PrefsSaveTo reports a failure itself, and the window closes either way
  // with the changes still in the record.
  PrefsSaveTo(target);
  FileSpecFree(chosen);
  if (gState.window) WindowClose(gState.window);
}

}  // namespace

PrefsWindowSize PrefsWindowSizeFromText(const char* text) {
  int16_t values[3] = {0, 0, 0};
  if (!text || !ScanText(text, "%ds% %ds% %ds%", &values[0], &values[1], &values[2])) return kDefaultSize;
  for (int16_t v : values) {
    // One bad value rejects all three: 500, 0 and 3 give the default 460, 270 and 3, not a
    // mixture. A side of 4096 passes, 4097 does not.
    if (v <= 0 || v > kLargestSide) return kDefaultSize;
  }
  return PrefsWindowSize{values[0], values[1], values[2]};
}

void PrefsOpenCommand() {
  if (gState.window) {
    WindowSelect(gState.window);
    return;
  }
  // With this setting on but no password set, the prompt runs OpenWindowAction at once, so the
  // window still opens.
  if (PrefsRecord()->prefsAccessPassword) {
    PrefsPasswordPrompt(StringGetById(PrefsAccessPromptText), OpenWindowAction, nullptr);
    return;
  }
  PrefsWindowOpen();
}

WindowRecord* PrefsWindowOpen() {
  if (gState.window) {
    WindowSelect(gState.window);
    return gState.window;
  }
  PrefsPanelsInstallWindowSlots();
  WindowState& s = gState;
  s = WindowState{};
  s.size = PrefsWindowSizeFromText(StringGetById(PrefsWindowSizeText));
  s.window = WindowCreate(nullptr, StringGetById(PrefsWindowTitleText), kWindowFlags);
  WindowSetHandler(s.window, WindowSlotKeyDown, reinterpret_cast<WindowHandlerFn>(static_cast<WindowKeyFn>(KeyDown)));
  WindowAddCloseListener(s.window, Closing, nullptr);
  WindowSetSize(s.window, s.size.width, s.size.height);

  s.column = ControlCreate(StackBox, s.window, kInset, kInset);
  StackBoxSetFramed(s.column, false);
  StackBoxSetLayout(s.column, false, StackAlignStart);
  StackBoxSetPacked(s.column, true);
  StackBoxSetSpacing(s.column, 6);
  ControlShow(s.column);
  const char* names[PrefsPanelCount];
  for (uint16_t p = 0; p < PrefsPanelCount; ++p) names[p] = PrefsPanels[p].name;
  s.panel = gLastPanel;
  s.panelPopup = CtlAddPopupMenu(s.column, PrefsPanelCount, names, static_cast<int16_t>(s.panel), PanelChosen, nullptr);

  s.buttons = ControlCreate(StackBox, s.window, 0, 0);
  StackBoxSetFramed(s.buttons, false);
  StackBoxSetLayout(s.buttons, true, StackAlignCentre);
  StackBoxSetPacked(s.buttons, true);
  StackBoxSetSpacing(s.buttons, 8);
  CtlAddPushButton(s.buttons, StringGetById(PrefsOkButtonText), true, OkClicked, nullptr);
  CtlAddPushButton(s.buttons, StringGetById(PrefsCancelText), false, CancelClicked, nullptr);
  CtlAddPushButton(s.buttons, StringGetById(PrefsFactoryButtonText), false, FactoryClicked, nullptr);
  CtlAddPushButton(s.buttons, StringGetById(PrefsSaveButtonText), false, SaveClicked, nullptr);
  ControlSizeToFit(s.buttons);
  ControlShow(s.buttons);

  // Taken before a panel is built, so that it holds the record as it was before any edit. The
  // header is left out because PrefsReadAndApply starts directly with panel 12.
  s.copy = PrefsSerialize(false);
  // The column and the buttons must exist by now: BuildPanel ends in FitWindow, which reads the
  // sizes of both.
  BuildPanel();
  AppWindowOpened();
  WindowCenter(s.window);
  WindowShow(s.window);
  return s.window;
}

void PrefsSaveCommand() {
  if (PrefsRecord()->prefsSavePassword) {
    PrefsPasswordPrompt(StringGetById(PrefsSavePromptText), Save, nullptr);
    return;
  }
  Save(nullptr);
}

WindowRecord* PrefsWindowCurrent() { return gState.window; }

void PrefsWindowOk() {
  if (!gState.window) return;
  // Before the close, because the close listener clears the typed password. The other changes are
  // already in the record, and nothing is written to the file here.
  TakeNewPassword();
  WindowClose(gState.window);  // the panel goes from the close listener
}

void PrefsWindowCancel() {
  if (!gState.window) return;
  PrefsNewPasswordClear();
  // Reading must start at the first byte, the record of panel 12. The password record at the end
  // is restored as well. All this precedes the close, which frees the copy.
  ByteStreamSetReadPos(gState.copy, 0);
  PrefsReadAndApply(gState.copy);
  WindowClose(gState.window);
}

void PrefsWindowFactoryDefaults() {
  if (!gState.window) return;
  PrefsNewPasswordClear();
  // The controls are removed before the defaults go in and built anew afterwards, so that they
  // show the new values. The copy is untouched, so Cancel can still undo the defaults.
  TearDownPanel();
  PrefsFactoryDefaultsApply();
  BuildPanel();
}

void PrefsWindowShowPanel(uint16_t panel, uint16_t tab) {
  if (!gState.window || panel >= PrefsPanelCount) return;
  const uint16_t tabCount = PrefsPanels[panel].tabCount;
  // A tab number past the end shows the first tab; a panel without tabs stores 0 below.
  if (tabCount && tab >= tabCount) tab = 0;
  TearDownPanel();
  gState.panel = panel;
  gState.tabs[panel] = tabCount ? tab : 0;
  gLastPanel = panel;
  // Keeps the pop-up in step when the panel was chosen by a call and not through the pop-up
  // itself.
  PopupMenuSetCurrent(gState.panelPopup, static_cast<int16_t>(panel));
  BuildPanel();
}

uint16_t PrefsWindowPanel() { return gState.panel; }
uint16_t PrefsWindowTab() { return gState.tabs[gState.panel]; }
ControlRecord* PrefsWindowPanelContainer() { return gState.container; }

void PrefsWindowRelayout() {
  // Between a teardown and the next build there is no container, and then nothing is laid out.
  if (!gState.window || !gState.container) return;
  // From the inside out: the column's size depends on the container, and the window's on the
  // column.
  ControlSizeToFit(gState.container);
  ControlSizeToFit(gState.column);
  FitWindow();
}

void PrefsWindowResetForTest() {
  if (gState.window) WindowClose(gState.window);
  gState = WindowState{};
  gLastPanel = PrefsPanelGeneral;
}
