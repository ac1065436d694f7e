/*
 * Builds the Apple and File menus, starts every lower layer in a fixed order, runs the event loop
 * and owns the list of open graphs. Nearly all its state sits in one record, gShell, which menu
 * handlers, broadcast listeners and the out-of-memory handler share. A menu choice goes through a
 * small handler to a public command, and Open and Save pass on from there through the password
 * gate to a replaceable table of document operations. AppInit must run before graphs are made, and
 * the menus must exist before the first AppSetCurrentGraph so that it can grey out their items.
 * Menu items are enabled from counts and pointers in gShell, so changes to those belong in the
 * functions that also update the items.
 */
#include "app/app_shell.h"

#include "app/doc_commands.h"
#include "app/graph.h"
#include "app/item_kinds.h"
#include "app/memory_monitor.h"
#include "app/page_pane.h"
#include "app/pref_values.h"
#include "app/preferences_file.h"
#include "app/preferences_record.h"
#include "app/prefs_effects.h"
#include "app/prefs_password_prompt.h"
#include "app/prefs_window.h"
#include "app/title_window.h"
#include "controls/alert.h"
#include "controls/cursor_region.h"
#include "controls/icon_grid.h"
#include "controls/kit_services.h"
#include "controls/password_field.h"
#include "graphing/engine_queues.h"
#include "graphing/explicit_refine_pass.h"
#include "graphing/graph_task.h"
#include "graphing/view/magnifier_lens.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/ticks_panel.h"
#include "graphing/view/view_startup.h"
#include "graphing/work_area.h"
#include "platform/containers/counted_array.h"
#include "platform/events/event_step.h"
#include "platform/events/modal_state.h"
#include "platform/events/object_hooks.h"
#include "platform/fonts/font_face.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/graphics/screen_palette.h"
#include "platform/memory/memory.h"
#include "platform/memory/memory_status.h"
#include "platform/menus/edit_menu.h"
#include "platform/menus/menu_from_list.h"
#include "platform/menus/menu_model.h"
#include "platform/numbers/random_state.h"
#include "platform/platform_startup.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/scanner.h"
#include "platform/text/str.h"
#include "platform/windows/main_window.h"
#include "platform/windows/window_show.h"
#include "relations/boxes/eq_box_settings.h"
#include "relations/eval/eval_defaults.h"
#include "relations/expr/defined_functions.h"
#include "relations/expr/expr_node.h"
#include "relations/field/eq_node.h"
#include "relations/field/function_names.h"
#include "relations/interval/interval_set.h"
#include "relations/interval/math_constants.h"
#include "relations/typeset/equation_styles.h"
#include "relations/typeset/typeset.h"

namespace {

// String-list texts of the shell.
enum : uint16_t {
  kAppleMenu = 29,
  kAbout = 30,
  kMonitorItem = 31,
  kFileMenu = 32,
  kNewGraph = 33,
  kOpen = 34,
  kCloseGraph = 35,
  kCloseWindow = 36,
  kSave = 37,
  kSaveAs = 38,
  kPageSetup = 39,
  kPrint = 40,
  kQuit = 41,
  kTimesName = 148,
  kSymbolName = 149,
  kFontsWarning = 151,
  kGraphName = 154,
  kPreferences = 225,
  kHalt = 356,
  kNoDocsText = 397,
  kNoDocsOk = 396,
  kSomeDocsText = 398,
  kTrySaving = 399,
  kJustQuit = 400,
  kCannotSaveText = 401,
  kOkText = 402,
  kNewGraphAction = 418,
  kTrySaveGraph = 509,
  kSaveAnswer = 510,
  kNextAnswer = 511,
  kSavePasswordText = 519,
  kOpenPasswordText = 520,
  kContactText = 603,
  kContactOk = 604,
  kContactTitle = 605,
  kContactItem = 606,
};
// Strings of the 1800 and 1900 tables.
enum : uint16_t {
  kEquationSizes = 3,
  kSmallEquationSizes = 4,
  kMathTextSizes = 5,
  kLabelSizes = 6,
  kQuitText = 25,
  kQuitOk = 26,
  kNoLibraryText = 0,
  kNoLibraryOk = 1,
};
constexpr uint16_t kEditMenuMask = 7;  // Cut, Copy and Paste

// The defaults describe a shell that has not started, and AppShellResetForTest returns to them by
// assigning a fresh record. The sizes hold until AppFontsInit picks others for the screen. The
// counter is the number in the newest graph's name, not the number of open graphs: after closing
// one of three it is still 3. current points at a graph and does not own it; the graphs array is
// what gets freed.
struct ShellState {
  PtrArray graphs{};
  uint16_t counter = 0;
  Graph* current = nullptr;
  int16_t openWindows = 0;
  uint16_t graphItems = 0;
  AppMenus menus{};
  FontFace* times = nullptr;
  FontFace* symbol = nullptr;
  bool fontsMissing = false;
  int16_t equationSize = 36;
  int16_t smallEquationSize = 24;
  int16_t mathTextSize = 36;
  int16_t labelSize = 18;
  bool displayKnown = false;  // AppDisplayChanged ran once
  DrawStyle* panelStyle = nullptr;
  bool prefsRead = false;
  bool started = false;  // the kit answers with the shell's values
  MenuHandlerFn pageSetup = nullptr;
  Graph* pageSetupGraph = nullptr;
  MenuHandlerFn print = nullptr;
  Graph* printGraph = nullptr;
};

ShellState gShell;

}  // namespace

// Both stay 1 until AppInit makes the first display check. Afterwards AppColourDisplay is 1 only
// while AppScreenColour is 1 too, because both places that compute it combine the preference with
// the screen's ability.
uint8_t AppScreenColour = 1;
uint8_t AppColourDisplay = 1;

namespace {

// A graph made current becomes the save target, as its own kind of document.
void CurrentGraphIsSaveTarget(Graph* graph) {
  // The graph's own kind is passed along so that saving follows the document it came from. With no
  // current graph the target is cleared, which keeps it from pointing at the previous one.
  if (graph) SaveTargetSet(static_cast<uint16_t>(graph->documentKind), graph, graph->file);
  else SaveTargetSet(SaveKindFull, nullptr, nullptr);
}

const AppDocumentOps kDocumentOps{DocOpenCommand, DocSave, CurrentGraphIsSaveTarget};
AppDocumentOps gDocs = kDocumentOps;

// ----- values the kit reads

int16_t ShellLabelSize() { return gShell.labelSize; }
// panelStyle is null until the first display check, so the fallback gives callers a style before
// then.
DrawStyle* ShellPanelStyle() { return gShell.panelStyle ? gShell.panelStyle : StyleStandard; }

int16_t MainContentWidth() {
  Rect16 r{};
  MainWinContentRect(&r);
  return static_cast<int16_t>(r.right - r.left);
}

// ----- menus

void EnableItem(MenuItem* item, bool on) {
  // Items are null before AppBuildMenus and after the test resets, while graphs and windows may
  // still be counted then; the check lets those paths run without menus.
  if (item) MenuItemEnable(item, on);
}

MenuItem* AddItem(Menu* menu, uint16_t text, MenuHandlerFn handler) {
  MenuItem* item = MenuItemFromList(text);
  MenuItemSetHandler(item, handler, nullptr);
  MenuAppendItem(menu, item);
  return item;
}

void AddSeparator(Menu* menu) { MenuAppendItem(menu, MenuItemNewSeparator()); }

void AboutChosen(void*) { TitleWindowShow(nullptr); }
void ContactChosen(void*) { AppContactInfo(); }
void MonitorChosen(void*) { MonitorOpenCommand(); }
void NewGraphChosen(void*) { AppNewGraphCommand(); }
void OpenChosen(void*) { AppOpenCommand(); }
void PreferencesChosen(void*) { PrefsOpenCommand(); }
void CloseGraphChosen(void*) { AppCloseGraphCommand(); }
void CloseWindowChosen(void*) { AppCloseWindowCommand(); }
void SaveChosen(void*) { AppSaveCommand(false); }
void SaveAsChosen(void*) { AppSaveCommand(true); }
void HaltChosen(void*) { AppHaltAll(); }
void QuitChosen(void*) { AppQuitCommand(); }

// The menu item keeps this one handler for good; AppBindPageSetup swaps what it forwards to. The
// handler receives the bound graph, not the item's own data, which is null.
void PageSetupChosen(void*) {
  if (gShell.pageSetup) gShell.pageSetup(gShell.pageSetupGraph);
}
void PrintChosen(void*) {
  if (gShell.print) gShell.print(gShell.printGraph);
}

// ----- documents behind the password prompt

void OpenNow(void*) {
  if (gDocs.open) gDocs.open();
}

struct SaveRequest {
  bool asNew;
};
// Static because its address goes to the password prompt, so it stays valid if SaveNow runs after
// AppSaveCommand has returned. There is just one, so a second Save command overwrites the choice
// of the first.
SaveRequest gSaveRequest{};

void SaveNow(void* request) {
  const bool asNew = static_cast<SaveRequest*>(request)->asNew;
  // The graph is read when the action runs, not when the command was chosen: if the current graph
  // changed in between, the new one is saved, and if none is left nothing happens.
  if (gDocs.save && gShell.current) gDocs.save(gShell.current, asNew);
}

void RealPrompt(const char* message, void (*action)(void*), void* data) { PrefsPasswordPrompt(message, action, data); }
AppPasswordPromptFn gPrompt = RealPrompt;

bool RealModalAlert(int16_t kind, const char* message, const char* okText, const char* secondText) {
  return AlertShowModal(nullptr, kind, message, okText, secondText);
}
AppModalAlertFn gModalAlert = RealModalAlert;

bool Ask(const char* message, const char* okText, const char* secondText = nullptr, int16_t kind = AlertStop) {
  return gModalAlert(kind, message, okText, secondText);
}

// The action runs at once when no password is wanted; otherwise it is handed to the prompt
// together with its data, and running it is left to the prompt. Data must therefore outlive this
// call.
void Guarded(bool askFirst, uint16_t message, PrefsPromptAction action, void* data) {
  if (askFirst) gPrompt(StringListGet(message), action, data);
  else action(data);
}

// ----- start-up

// A size of an 1800-table pair list for the main window's width.
int16_t ScreenSize(uint16_t k) { return AppSizeForWidth(StringGet1800(k), MainContentWidth()); }

// A missing face does not stop start-up: the flag is set for the later warning and the lookup with
// no name supplies a substitute.
FontFace* FindFace(uint16_t nameText) {
  if (FontFace* face = FontFaceFind(StringListGet(nameText))) return face;
  gShell.fontsMissing = true;
  return FontFaceFind(nullptr);
}

void AddGreys() {
  ScreenPalette* palette = ScreenPaletteNew(nullptr);
  if (!palette) return;
  // The two greys are added just for an indexed screen of exactly 8 bits per pixel. In the other
  // cases the palette is freed without having been applied.
  if (ScreenPaletteIsIndexed(palette) && PortPixelDepth() == 8) {
    ScreenPaletteAddColor(palette, Color16{0xD800, 0xD800, 0xD800});
    ScreenPaletteAddColor(palette, Color16{0xE800, 0xE800, 0xE800});
    ScreenPaletteApply(palette);
  }
  ScreenPaletteFree(palette);
}

void WarnFontsMissing() {
  // The warning needs both a missing font and the preference that allows it, so it has to come
  // after the preferences are read.
  if (!gShell.fontsMissing || !PrefsRecord()->warnFonts) return;
  AlertShow(nullptr, AlertStop, StringListGet(kFontsWarning), StringListGet(kOkText), nullptr, nullptr,
            nullptr);
}

// Save and Save as... follow the current graph's picture-only views.
void GraphHeard(Graph* graph, int32_t event, ViewWindow*, WindowRecord*, void*) {
  // Views of graphs in the background do not matter here, since the Save items describe the
  // current graph; AppSetCurrentGraph works them out again when another takes its place.
  if ((event == GraphEventNoPictureOnlyView || event == GraphEventFirstPictureOnlyView) && graph == gShell.current)
    AppUpdateSaveItems();
}

// Closes from the end, reading the count afresh on each pass. The loop ends because AppCloseGraph
// takes the graph out of the array before freeing it.
void FreeOpenGraphs() {
  while (gShell.graphs.count) AppCloseGraph(static_cast<Graph*>(gShell.graphs.items[gShell.graphs.count - 1]));
}

// Through these hooks the monitor's window enters the same count as the graphs, so Close Window
// stays enabled while the monitor alone is open.
const MonitorShellHooks kMonitorHooks{AppWindowOpened, AppWindowClosed};

}  // namespace

// ----- entry and start-up

int AppProgramEntry(void* instance, void* previousInstance, const char* commandLine, int32_t showCommand) {
  PlatformStartup(instance, previousInstance, commandLine, showCommand);
  AppMain();
  PlatformShutdown();
  return 0;
}

void AppMain() {
  AppMainStart();
  EventRunMainLoop();
  AppMainEnd();
}

void AppMainStart() {
  AppStartup();
  // AppBuildMenus leaves Close Graph, Save and Save as enabled; this call with no graph is what
  // greys them out before the loop starts.
  AppSetCurrentGraph(nullptr);
  MonitorSetOptions();
  WarnFontsMissing();
  // While a modal window is up, neither the monitor nor the title window is opened, so they do not
  // appear behind or over it.
  if (!WindowModalWindow()) {
    if (PrefsRecord()->showMonitor) MonitorOpenCommand();
    TitleSetStartup(true);
    TitleWindowShow(nullptr);
  }
}

void AppMainEnd() {
  FreeOpenGraphs();
  MonitorStop();
}

// The menus are built and installed first, because steps inside AppInit and after it enable and
// disable items in them.
void AppStartup() {
  MenuBar* bar = MenuBarNew();
  AppBuildMenus(bar);
  MenuBarInstall(bar);
  AppInit();
  EditMenuInstall(kEditMenuMask);
}

// The order matters. The memory handler goes in first so that it covers the allocations that
// follow. Steps that read the preferences, such as AppMemoryInit, come after PrefsInit, and
// started is set just before the preferences are first applied to the layers below.
void AppInit() {
  MemSetOutOfMemoryHandler(AppOutOfMemory, nullptr);
  BroadcastListen(0, AppDisplayChanged, nullptr);
  // Called directly because listening only reports later changes. The preferences are not read
  // yet, so this run settles the colour state from the screen alone, and AppApplyPreferences
  // corrects it later.
  AppDisplayChanged(BroadcastDisplayChanged, nullptr);
  RandomSeedFromTime();
  EqNodePoolsInit();
  ExprPoolInit();
  // The application's control classes.
  PagePaneInitClass();
  PicturePaneInitClass();
  PasswordFieldInitClass();
  MagnifierLensInitClass();
  CursorRegionInitClass();
  EquationStylesInit();
  MathConstantsInit();
  Rect16 content{};
  MainWinContentRect(&content);
  TickSizesInit(static_cast<int16_t>(content.bottom - content.top + 1));
  PrefsInit();
  // From here on AppDisplayChanged may consult the preferences record.
  gShell.prefsRead = true;
  AppFontsInit();
  ItemKindInitAll();
  AppMemoryInit();
  IntervalPoolInit();
  EngineQueuesInit();
  EvalDefaultsInit(ExplicitPassOpHook);
  InitIconCaches();
  // The document reader's file kinds take their place here when the reader is built.
  FunctionNamesInit();
  DefinitionsLoad();
  // The layers' own wiring (typesetting hooks, the kit's services, the scheduler's view operations).
  ViewLayerStartup();
  GraphInstallOps();
  MonitorSetShellHooks(&kMonitorHooks);
  // Until this is set, a display change updates the shell's own state but leaves the lower layers
  // alone, as they may not be initialised yet.
  gShell.started = true;
  AppApplyPreferences();
  SplashClose();
  AppWarnNoLibrary();
}

void AppBuildMenus(MenuBar* bar) {
  AppMenus& m = gShell.menus;
  m.apple = MenuFromList(kAppleMenu);
  AddItem(m.apple, kAbout, AboutChosen);
  AddItem(m.apple, kContactItem, ContactChosen);
  AddItem(m.apple, kMonitorItem, MonitorChosen);
  MenuBarAppendMenu(bar, m.apple);

  m.file = MenuFromList(kFileMenu);
  m.newGraph = AddItem(m.file, kNewGraph, NewGraphChosen);
  m.open = AddItem(m.file, kOpen, OpenChosen);
  AddItem(m.file, kPreferences, PreferencesChosen);
  AddSeparator(m.file);
  m.closeGraph = AddItem(m.file, kCloseGraph, CloseGraphChosen);
  m.closeWindow = AddItem(m.file, kCloseWindow, CloseWindowChosen);
  m.save = AddItem(m.file, kSave, SaveChosen);
  m.saveAs = AddItem(m.file, kSaveAs, SaveAsChosen);
  AddSeparator(m.file);
  m.pageSetup = AddItem(m.file, kPageSetup, PageSetupChosen);
  m.print = AddItem(m.file, kPrint, PrintChosen);
  AddSeparator(m.file);
  // Created here but not put in the menu. AppAddGraphItem inserts it with the first graph item,
  // and it is kept for reuse when the last one goes.
  m.graphSeparator = MenuItemNewSeparator();
  m.halt = AddItem(m.file, kHalt, HaltChosen);
  m.quit = AddItem(m.file, kQuit, QuitChosen);
  // Uses the count instead of plain false, since windows may have been counted before the menus
  // existed.
  EnableItem(m.closeWindow, gShell.openWindows > 0);
  EnableItem(m.pageSetup, false);
  EnableItem(m.print, false);
  MenuBarAppendMenu(bar, m.file);
}

void AppFontsInit() {
  gShell.times = FindFace(kTimesName);
  gShell.symbol = FindFace(kSymbolName);
  // These sizes come from the main window's width at start-up; AppDisplayChanged does not choose
  // them again.
  gShell.equationSize = ScreenSize(kEquationSizes);
  gShell.smallEquationSize = ScreenSize(kSmallEquationSizes);
  gShell.mathTextSize = ScreenSize(kMathTextSizes);
  gShell.labelSize = ScreenSize(kLabelSizes);
}

void AppMemoryInit() { MemSetPadding(PrefMemorySize(PrefsRecord()->reserveMemory)); }

void AppWarnNoLibrary() {
  if (MemThunkRegister()) return;
  Ask(StringGet1900(kNoLibraryText), StringGet1900(kNoLibraryOk), nullptr, AlertCaution);
}

void AppDisplayChanged(int32_t event, void*) {
  if (event != BroadcastDisplayChanged) return;
  const bool colour = PortPixelDepth() > 2;
  // Only a change between colour and not colour matters. Going from 16 to 32 bits returns here,
  // while going from 8 to 2 carries on, as 2 is not above 2. The displayKnown test lets the first
  // call through even when the screen matches the initial value of 1.
  if (gShell.displayKnown && colour == AppScreenColour) return;
  gShell.displayKnown = true;
  AppScreenColour = colour;
  // Before the preferences are read, the viewing preference counts as on, which avoids touching a
  // record that is not filled yet.
  AppColourDisplay = colour && (!gShell.prefsRead || PrefsRecord()->viewColour);
  gShell.panelStyle = colour ? StyleStandard : StyleDialogText;
  // Open graphs are visited only when colour is lost; on its return they are not touched here.
  // AppOpenGraph cannot give null, because the index stays below the count.
  if (!colour)
    for (uint32_t i = 0; i < gShell.graphs.count; ++i) GraphSetColorModeAll(AppOpenGraph(static_cast<uint16_t>(i)));
  AddGreys();
  if (gShell.started) AppApplyPreferences();
}

// Safe to repeat: it runs at the end of start-up and again after each change between colour and
// monochrome. It sets values and does not add to earlier ones.
void AppApplyPreferences() {
  const PreferencesRecord& p = *PrefsRecord();
  AppColourDisplay = AppScreenColour && p.viewColour;
  KitServices kit{};
  kit.labelSize = ShellLabelSize;
  kit.panelStyle = ShellPanelStyle;
  KitServicesSet(&kit);

  // The shell's own box sizes; the preferences' effects feed the rest of every lower layer's settings.
  EqBoxSettings boxes = EqBoxSettingsGet();
  // The current settings are read, two sizes replaced and the whole written back, so the other box
  // settings keep their values. PrefsApplyAll comes afterwards and may build on these.
  boxes.equationSize = static_cast<uint16_t>(gShell.equationSize);
  boxes.keyLineSize = static_cast<uint16_t>(gShell.smallEquationSize);
  EqBoxSetSettings(boxes);
  PrefsApplyAll();
  // The flag is only raised here, never lowered, so a face found missing at start-up stays
  // recorded even when the preferences' own fonts are present.
  if (PrefsFontsMissing()) gShell.fontsMissing = true;
  MemSetCheckAlertHook(AlertMemoryCheck, nullptr);
}

// ----- open graphs

Graph* AppNewGraph() {
  // The number is one above the counter, so the first graph is number 1. Closing one of two leaves
  // the counter at 2 and the next graph is number 3; closing both resets it and the next is number
  // 1 again.
  char* name = FormatNewString(StringListGet(kGraphName), static_cast<int32_t>(gShell.counter + 1));
  Graph* graph = GraphCreate(name);
  StrFree(name);
  GraphAddListener(graph, GraphHeard, nullptr);
  ++gShell.counter;
  PtrArrayAppend(&gShell.graphs, graph);
  AppWindowOpened();
  return graph;
}

void AppCloseGraph(Graph* graph) {
  // The membership test makes a null, unknown or already closed graph a no-op, which prevents a
  // second free and a wrong window count.
  if (!graph || PtrArrayIndexOf(&gShell.graphs, graph) < 0) return;
  // Taken out before it is freed, so code that walks the open graphs while GraphFree runs does not
  // meet a half-destroyed one.
  PtrArrayRemove(&gShell.graphs, graph);
  GraphFree(graph);
  if (gShell.graphs.count == 0) gShell.counter = 0;
  AppWindowClosed();
}

void AppSetCurrentGraph(Graph* graph) {
  // The old graph's menu has to go while current still names it; then the new one is installed.
  // Listeners in the document table hear last, when menus and items already agree with the new
  // graph, and they hear null as well.
  if (gShell.current) GraphRemoveMenu(gShell.current);
  gShell.current = graph;
  if (graph) GraphInstallMenu(graph);
  EnableItem(gShell.menus.closeGraph, graph != nullptr);
  AppUpdateSaveItems();
  if (gDocs.currentChanged) gDocs.currentChanged(graph);
}

void AppUpdateSaveItems() {
  // A single picture-only view is enough to disable both Save items.
  const bool canSave = gShell.current && gShell.current->pictureOnlyViews == 0;
  EnableItem(gShell.menus.save, canSave);
  EnableItem(gShell.menus.saveAs, canSave);
}

Graph* AppCurrentGraph() { return gShell.current; }
uint16_t AppOpenGraphCount() { return static_cast<uint16_t>(gShell.graphs.count); }

Graph* AppOpenGraph(uint16_t index) {
  return index < gShell.graphs.count ? static_cast<Graph*>(gShell.graphs.items[index]) : nullptr;
}

void AppAddGraphItem(Graph* graph) {
  AppMenus& m = gShell.menus;
  if (!m.file || !graph || !graph->fileItem) return;
  // The separator goes in front of Halt and each graph item in front of the separator. Adding A
  // and then B therefore gives A, B, separator, Halt, in order of adding.
  if (gShell.graphItems == 0) MenuInsertItemBefore(m.file, m.halt, m.graphSeparator);
  MenuInsertItemBefore(m.file, m.graphSeparator, graph->fileItem);
  ++gShell.graphItems;
}

void AppRemoveGraphItem(Graph* graph) {
  // An item that is in no menu is skipped, so a repeated call does not lower the count twice.
  if (!graph || !graph->fileItem || !graph->fileItem->menu) return;
  MenuRemoveItem(graph->fileItem);
  if (gShell.graphItems > 0 && --gShell.graphItems == 0) MenuRemoveItem(gShell.menus.graphSeparator);
}

uint16_t AppGraphItemCount() { return gShell.graphItems; }

void AppBindPageSetup(MenuHandlerFn handler, Graph* graph) {
  gShell.pageSetup = handler;
  // Unbinding drops the graph as well, so no pointer to it lingers after its window lets go.
  gShell.pageSetupGraph = handler ? graph : nullptr;
  EnableItem(gShell.menus.pageSetup, handler != nullptr);
}

void AppBindPrint(MenuHandlerFn handler, Graph* graph) {
  gShell.print = handler;
  gShell.printGraph = handler ? graph : nullptr;
  EnableItem(gShell.menus.print, handler != nullptr);
}

void AppWindowOpened() {
  // The item is touched only on the step from 0 to 1, and in AppWindowClosed on the step back to
  // 0. Each opening needs exactly one closing, or the item gets out of step with the windows.
  if (++gShell.openWindows == 1) EnableItem(gShell.menus.closeWindow, true);
}

void AppWindowClosed() {
  if (--gShell.openWindows == 0) EnableItem(gShell.menus.closeWindow, false);
}

int16_t AppOpenWindowCount() { return gShell.openWindows; }

void AppHaltAll() {
  // The decrement sits in the test because the index is unsigned: with three graphs it visits 2,
  // 1, 0, and with none it does not enter the loop.
  for (uint32_t i = gShell.graphs.count; i-- > 0;) GraphHaltAllViews(static_cast<Graph*>(gShell.graphs.items[i]));
  PlayBeep();
}

// ----- commands

void AppNewGraphCommand() {
  // The graph is created only if the memory check passes, so a refusal leaves no empty graph
  // behind and uses no number.
  if (MemCheckForAction(kNewGraphAction)) GraphNewRelation(AppNewGraph());
}

void AppOpenCommand() { Guarded(PrefsRecord()->openDocPassword, kOpenPasswordText, OpenNow, nullptr); }

void AppSaveCommand(bool asNew) {
  if (!gShell.current) return;
  gSaveRequest.asNew = asNew;
  Guarded(PrefsRecord()->saveDocPassword, kSavePasswordText, SaveNow, &gSaveRequest);
}

void AppCloseGraphCommand() { AppCloseGraph(gShell.current); }

void AppCloseWindowCommand() {
  if (WindowRecord* front = WindowFrontmost(nullptr)) WindowRequestClose(front);
}

void AppQuitCommand() { EventQuitMainLoop(); }

void AppContactInfo() {
  AlertShowTitled(nullptr, StringListGet(kContactTitle), AlertInformation, StringListGet(kContactText),
                  StringListGet(kContactOk), nullptr, nullptr, nullptr);
}

// The table is copied, so the caller's may go out of scope.
void AppSetDocumentOps(const AppDocumentOps* ops) { gDocs = ops ? *ops : kDocumentOps; }

// ----- out of memory

void AppOutOfMemory(void*, uint16_t failureCount) {
  PlayBeep();
  if (failureCount > 2) return;
  if (failureCount == 2) {
    Ask(StringListGet(kCannotSaveText), StringListGet(kOkText));
  } else if (gShell.graphs.count > 0) {
    // The alert answers true for its first button, here the one to just quit, and that skips the
    // loop altogether.
    const bool justQuit = Ask(StringListGet(kSomeDocsText), StringListGet(kJustQuit), StringListGet(kTrySaving));
    for (uint32_t i = gShell.graphs.count; !justQuit && i-- > 0;) {
      auto* graph = static_cast<Graph*>(gShell.graphs.items[i]);
      const char* question = FormatTempString(StringListGet(kTrySaveGraph), static_cast<const char*>(graph->name));
      // The question returns after each save, so the user can try again, for instance in another
      // place; the other button moves on to the next graph. Passing true saves as new, and graphs
      // go from last to first.
      while (Ask(question, StringListGet(kSaveAnswer), StringListGet(kNextAnswer)))
        if (gDocs.save) gDocs.save(graph, true);
    }
  } else {
    Ask(StringListGet(kNoDocsText), StringListGet(kNoDocsOk));
  }
  Ask(StringGet1800(kQuitText), StringGet1800(kQuitOk));
}

// ----- values

FontFace* AppTimesFace() { return gShell.times; }
FontFace* AppSymbolFace() { return gShell.symbol; }
bool AppFontsMissing() { return gShell.fontsMissing; }
int16_t AppEquationSize() { return gShell.equationSize; }
int16_t AppSmallEquationSize() { return gShell.smallEquationSize; }
int16_t AppMathTextSize() { return gShell.mathTextSize; }
int16_t AppShellLabelSize() { return gShell.labelSize; }
DrawStyle* AppShellPanelStyle() { return ShellPanelStyle(); }

// Takes the first pair that is wide enough, so the list must run from narrow to wide. With "640,18
// 1024,24" a width of 800 passes over 640 and gives 24, and 640 itself gives 18. A width above the
// last pair, an empty list or null gives 18.
int16_t AppSizeForWidth(const char* pairs, int16_t width) {
  const char* p = pairs ? pairs : "";
  int16_t pairWidth = 0, size = 0;
  while (ScanAdvance(&p, "%ds%,%ds%", &pairWidth, &size))
    if (pairWidth >= width) return size;
  return 18;
}

const AppMenus* AppMenusGet() { return &gShell.menus; }

void AppCloseAllGraphsForTest() {
  FreeOpenGraphs();
  gShell.current = nullptr;
  gShell.counter = 0;
  gShell.graphItems = 0;
  // Only the pointers are dropped, and after the graphs are closed, since closing still updates
  // the Close Window item.
  gShell.menus = AppMenus{};  // the caller frees its bar
}

void AppShellResetForTest() {
  // Graphs and array are freed before gShell is overwritten; the other way round the only pointers
  // to them would be lost. Unlistening uses the same three arguments as AppInit, so a later start
  // does not end up listening twice.
  FreeOpenGraphs();
  PtrArrayFree(&gShell.graphs);
  BroadcastUnlisten(0, AppDisplayChanged, nullptr);
  gShell = ShellState{};
  AppScreenColour = 1;
  AppColourDisplay = 1;
  gDocs = kDocumentOps;
  gPrompt = RealPrompt;
  gModalAlert = RealModalAlert;
  KitServicesResetForTest();
}

void AppSetModalAlertForTest(AppModalAlertFn fn) { gModalAlert = fn ? fn : RealModalAlert; }

void AppSetPasswordPromptForTest(AppPasswordPromptFn prompt) { gPrompt = prompt ? prompt : RealPrompt; }
