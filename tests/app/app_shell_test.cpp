// The application shell on the headless display: numbering of graphs, the File menu's states, the screen-
// dependent sizes, the memory check, the password prompt before Save and Open, the out-of-memory alerts (death
// tests with failing allocations and scripted answers) and the start-up order.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_shell.h"
#include "app/graph.h"
#include "app/memory_monitor.h"
#include "app/pref_panels.h"
#include "app/preferences_file.h"
#include "app/preferences_record.h"
#include "platform/files/file_kind.h"
#include "platform/files/file_spec.h"
#include "app/title_window.h"
#include "controls/control_kit.h"
#include "controls/kit_services.h"
#include "host/fonts/fake_font_metrics.h"
#include "host/fonts/font_source.h"
#include "host/kernel/clock.h"
#include "host/kernel/heap.h"
#include "host/kernel/memory_figures.h"
#include "host/raster/device.h"
#include "host/window/headless_backend.h"
#include "host/window/keyboard.h"
#include "host/window/message_queue.h"
#include "host/window/window.h"
#include "platform/events/event_step.h"
#include "platform/events/input_state.h"
#include "platform/events/modal_state.h"
#include "platform/events/object_hooks.h"
#include "platform/text/str.h"
#include "relations/boxes/relation_window.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/graphics/screen_palette.h"
#include "platform/memory/memory.h"
#include "platform/memory/memory_status.h"
#include "platform/memory/temp_pool.h"
#include "platform/menus/menu_model.h"
#include "platform/platform_startup.h"
#include "platform/resources/string_list.h"
#include "platform/windows/control_hooks.h"
#include "platform/windows/main_window.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"

namespace {

// What the scripted alerts saw and what they answer next.
struct AlertScript {
  std::vector<std::string> shown;
  std::vector<bool> answers;  // true: the first button
  // Index of the next answer to give. Once the answers are used up, further alerts take the first
  // button.
  size_t next = 0;
  // Taken when the first alert comes up, so a test can check afterwards what was on screen at that
  // moment.
  bool splashOpenAtFirst = false;
  bool editMenuAtFirst = false;
};
// Global because the alert hook is a plain function without a data pointer; SetUp clears it for
// each test.
AlertScript gScript;

bool EditMenuPresent() { return MenuBarCurrent() && MenuBarFindMenu(MenuBarCurrent(), "Edit"); }

// Stands in for the blocking alert and returns at once. With answers {false, true} the first alert
// takes its second button, the second alert its first button, and a third falls back to the first
// button. The kind and the button texts are ignored.
bool ScriptedAlert(int16_t, const char* message, const char*, const char*) {
  // The snapshot must come before the message is recorded, since an empty list is what marks the
  // first alert.
  if (gScript.shown.empty()) {
    gScript.splashOpenAtFirst = SplashWindow() != nullptr;
    gScript.editMenuAtFirst = EditMenuPresent();
  }
  gScript.shown.emplace_back(message);
  if (gScript.next >= gScript.answers.size()) return true;
  return gScript.answers[gScript.next++];
}

// In death tests the alerts write what they show to stderr, one line each, and answer from the script.
bool PrintingAlert(int16_t kind, const char* message, const char* ok, const char* second) {
  const bool answer = ScriptedAlert(kind, message, ok, second);
  // The message is cut to 24 bytes, which is why the patterns in the death tests stop in mid-word,
  // as in "Curvix cannot operate wi".
  std::fprintf(stderr, "[alert %.24s|%s]\n", message, answer ? ok : second);
  return answer;
}

// One call of a document operation. For "open" the graph name stays empty and asNew false, so only
// "save" entries carry anything in those fields.
struct DocCall {
  std::string what;
  std::string graph;
  bool asNew;
};
std::vector<DocCall> gDocCalls;

void RecordOpen() { gDocCalls.push_back({"open", "", false}); }
void RecordSave(Graph* graph, bool asNew) { gDocCalls.push_back({"save", graph->name, asNew}); }
// Reports on stderr instead of in gDocCalls: a death test runs in a child process, whose variables
// the parent cannot read.
void PrintSave(Graph* graph, bool asNew) {
  std::fprintf(stderr, "[save %s %s]\n", graph->name, asNew ? "new" : "old");
}
// A save that itself runs out of memory.
void FailingSave(Graph* graph, bool asNew) {
  PrintSave(graph, asNew);
  // Both the request and its retry must fail to reach the out-of-memory path. The save line is
  // printed before this, because the program may end inside the allocation.
  HostHeapFailNext(2);
  MemFree(MemAlloc(64));
}

// A password prompt that was asked for, with the action it would run on the right password. The
// test calls action(data) itself to play that password.
struct PromptCall {
  std::string message;
  void (*action)(void*);
  void* data;
};
std::vector<PromptCall> gPrompts;
void RecordPrompt(const char* message, void (*action)(void*), void* data) {
  gPrompts.push_back({message, action, data});
}

// Runs each test in its own temporary folder. Start brings up the host fakes, the platform and, if
// wanted, the shell; Stop undoes this in turn. A test may go through several Start and Stop pairs,
// for example one for each row of a table.
class AppShellTest : public testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/curvix-shell-XXXXXX";
    dir_ = mkdtemp(pattern);
    // The old folder must be noted before the change, since TearDown returns to it.
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    // Configuration looked up through this variable lands in the temporary folder too, not in the
    // folder of the user who runs the tests.
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    gScript = AlertScript{};
    gDocCalls.clear();
    gPrompts.clear();
  }

  void TearDown() override {
    // Stop runs while the temporary folder is still the current one; the test then leaves the
    // folder before deleting it.
    Stop();
    std::filesystem::current_path(oldDir_);
    std::filesystem::remove_all(dir_);
    unsetenv("XDG_CONFIG_HOME");
  }

  // The platform on a headless screen of the given size, then the shell's start-up with scripted alerts.
  void Start(int32_t width = 800, int32_t height = 600, bool startShell = true, int32_t bitsPerPixel = 24) {
    // The host's clock, windows, fonts and screen are put in place before PlatformStartup, so the
    // platform starts on the fakes. With startShell false the test can still write preferences,
    // queue keys or set timers before it calls AppStartup or AppMainStart.
    PlatformStartupResetForTest();
    HostClockUseFake(100000);
    HostWindowServerReset();
    HostFontUseSource(HostFakeFontSource());
    HostHeadlessStart(width, height);
    // The headless start takes only a width and a height, so another depth needs a second
    // configuration, made before the platform starts.
    if (bitsPerPixel != 24) {
      const HostScreenConfig paletted{width, height, bitsPerPixel, 211, 158};
      HostScreenConfigure(&paletted);
    }
    MainPortResetForTest();
    ControlKitInstall();
    PlatformStartup(nullptr, nullptr, "", 1);
    started_ = true;
    AppSetModalAlertForTest(ScriptedAlert);
    // Static, because the shell is handed a pointer to it and the saves and opens come after Start
    // has returned.
    static const AppDocumentOps docs{RecordOpen, RecordSave, nullptr};
    AppSetDocumentOps(&docs);
    AppSetPasswordPromptForTest(RecordPrompt);
    if (startShell) AppStartup();
    Settle();
  }

  void Stop() {
    // Makes a second call harmless: tests that call Stop in a loop get it once more from TearDown.
    if (!started_) return;
    // The title window gets a normal close request, and the events that follow are handled while
    // the shell is still up.
    if (TitleWindowCurrent()) WindowRequestClose(TitleWindowCurrent()->window);
    Settle();
    AppShellResetForTest();
    MonitorResetForTest();
    TitleSetStartup(false);
    MemSetOutOfMemoryHandler(nullptr, nullptr);
    HostMemAvailableUseReal();
    while (WindowList()->first) WindowDestroy(static_cast<WindowRecord*>(WindowList()->first->data));
    // Comes after the loop that destroys windows from the head of the list until none is left, and
    // before the platform goes down.
    TempPoolFreeToMark();
    PrefsRecordFreeFaces(PrefsRecord());
    PlatformShutdown();
    TempPoolFreeToMark();
    MainPortResetForTest();
    PlatformStartupResetForTest();
    WindowSetControlHooks(nullptr);
    HostWindowServerReset();
    // Puts back one fixed screen, so that a test with a narrow or paletted screen does not change
    // what the next test sees.
    const HostScreenConfig normal{1024, 768, 24, 271, 203};
    HostScreenConfigure(&normal);
    MainPortResetForTest();
    HostFakeFontsSetFaces(nullptr, 0);
    HostFontUseSource(nullptr);
    HostClockUseReal();
    started_ = false;
  }

  // A preferences file in the current folder, read by the start-up: factory values changed by edit.
  template <typename Edit>
  void SavePreferences(Edit edit) {
    // The changes go through the live record and then to disk. The file has to be written after
    // Start(..., false) and before the shell starts, or the start-up does not see it.
    PrefsReadAllInto(PrefsRecord(), nullptr);
    edit(PrefsRecord());
    FileKind* kind = FileKindNew(FileKindPreferences);
    FileSpec* desc = FileSpecNew((dir_ + "/").c_str(), "test", kind);
    // This assertion returns from the function on failure, which Google Test allows only in
    // functions returning void.
    ASSERT_TRUE(PrefsSaveTo(desc));
    FileSpecFree(desc);
    FileKindFree(kind);
  }

  static void Settle() {
    // Pumps until nothing is waiting but stops after 500 rounds, so events that keep causing new
    // ones cannot hang the test.
    for (int i = 0; i < 500 && EventIsWaiting(); ++i) EventPumpOnceAny();
  }

  // Presses the held keys first and releases them last, so the main key goes down and up with them
  // held; Key('X', {HostVkShift}) types a capital X. Events are pumped once, after the last
  // release.
  static void Key(uint8_t vk, const std::vector<uint8_t>& held = {}) {
    for (uint8_t h : held) HostHeadlessKey(h, true);
    HostHeadlessKey(vk, true);
    HostHeadlessKey(vk, false);
    for (uint8_t h : held) HostHeadlessKey(h, false);
    Settle();
  }

  static const AppMenus& Menus() { return *AppMenusGet(); }

  // The File menu's item texts from the top, "-" for separators.
  static std::vector<std::string> FileTexts() {
    // The texts are copied, so a list taken earlier can still be compared after the menu has
    // changed.
    std::vector<std::string> out;
    const PtrArray& items = Menus().file->items;
    for (uint32_t i = 0; i < items.count; ++i) out.emplace_back(static_cast<MenuItem*>(items.items[i])->text);
    return out;
  }

  std::string dir_;
  std::filesystem::path oldDir_;
  // True between Start and Stop.
  bool started_ = false;
};

// The body of one face case, run in a death test's child process. The faces are set before the
// platform starts and the preference is saved before AppMainStart reads it. The outcome goes back
// as the exit status and the line "as expected".
void StartWithFaces(AppShellTest* test, std::vector<const char*> faces, bool warn, bool missing, bool titleShown) {
  HostFakeFontsSetFaces(faces.data(), static_cast<int>(faces.size()));
  test->Start(800, 600, false);
  test->SavePreferences([warn](PreferencesRecord* p) { p->warnFonts = warn; });
  AppMainStart();
  AppShellTest::Settle();
  const bool title = TitleWindowCurrent() != nullptr;
  // With no title window, a modal window at this point counts as the fonts warning.
  const bool alert = WindowModalWindow() && !title;  // the title window is modal too
  std::fprintf(stderr, "missing %d title %d alert %d\n", AppFontsMissing(), title, alert);
  // Both face names must be there even when a face was not found. With Symbol absent and the
  // warning off, missing is true, the title window shows and no alert is up, which counts as
  // right.
  const bool ok = AppFontsMissing() == missing && AppTimesFace() && AppSymbolFace() && title == titleShown &&
                  alert == (missing && warn);
  if (ok) std::fprintf(stderr, "as expected\n");
  std::exit(ok ? 0 : 1);
}

TEST_F(AppShellTest, GraphsAreNumberedFromOneAgainOnceTheLastIsClosed) {
  Start();
  Graph* first = AppNewGraph();
  Graph* second = AppNewGraph();
  EXPECT_STREQ(first->name, "Graph #1");
  EXPECT_STREQ(second->name, "Graph #2");
  AppCloseGraph(first);
  Graph* third = AppNewGraph();  // one graph is still open: the counter goes on
  EXPECT_STREQ(third->name, "Graph #3");
  // Closing the first graph moves the others down: Graph #2 is now at index 0 and Graph #3 at
  // index 1, so index 2 gives null.
  EXPECT_EQ(AppOpenGraph(0), second);
  EXPECT_EQ(AppOpenGraph(1), third);
  EXPECT_EQ(AppOpenGraph(2), nullptr);
  AppCloseGraph(second);
  AppCloseGraph(third);
  EXPECT_EQ(AppOpenGraphCount(), 0);
  // With no graph left open the numbering starts over, although three graphs were made before.
  EXPECT_STREQ(AppNewGraph()->name, "Graph #1");
}

TEST_F(AppShellTest, FileMenuHoldsTheGraphItemsBeforeOneSeparatorWhileThereAreAny) {
  Start();
  const std::vector<std::string> bare{"New Graph", "Open...",    "Preferences", "-",          "Close Graph",
                                      "Close Window", "Save",    "Save as...",  "-",          "Page Setup...",
                                      "Print...",  "-",          "Halt Graphing", "Quit"};
  EXPECT_EQ(FileTexts(), bare);
  Graph* a = AppNewGraph();
  Graph* b = AppNewGraph();
  // The first 12 entries run up to and including the separator after "Print...". The graph items
  // go in there with a separator of their own, so two graphs make 14 items into 17.
  std::vector<std::string> two(bare.begin(), bare.begin() + 12);
  two.insert(two.end(), {"Graph #1", "Graph #2", "-", "Halt Graphing", "Quit"});
  EXPECT_EQ(FileTexts(), two);
  EXPECT_EQ(AppGraphItemCount(), 2);
  AppCloseGraph(a);
  AppCloseGraph(b);
  EXPECT_EQ(FileTexts(), bare);
  EXPECT_EQ(AppGraphItemCount(), 0);

  const PtrArray& apple = Menus().apple->items;
  ASSERT_EQ(apple.count, 3u);
  EXPECT_STREQ(static_cast<MenuItem*>(apple.items[0])->text, "About Curvix...");
  EXPECT_STREQ(static_cast<MenuItem*>(apple.items[1])->text, "Contact Info...");
  EXPECT_STREQ(static_cast<MenuItem*>(apple.items[2])->text, "Monitor Memory Usage...");
  EXPECT_EQ(Menus().quit->shortcut, 'Q');
  EXPECT_EQ(Menus().halt->shortcut, '.');
}

TEST_F(AppShellTest, CloseWindowIsEnabledExactlyWhileSomethingCountedIsOpen) {
  Start();
  MenuItem* close = Menus().closeWindow;
  EXPECT_FALSE(MenuItemIsEnabled(close));
  struct Step {
    const char* what;
    int delta;
    bool enabled;
  };
  // The count runs 1, 2, 1, 0, 1, 0, and the item is disabled just where it reaches 0. Closing the
  // graph while the monitor is open therefore leaves it enabled.
  const Step steps[] = {{"graph opened", +1, true},    {"monitor opened", +1, true}, {"graph closed", -1, true},
                        {"monitor closed", -1, false}, {"preferences", +1, true},    {"preferences closed", -1, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.delta > 0) AppWindowOpened();
    else AppWindowClosed();
    EXPECT_EQ(MenuItemIsEnabled(close), s.enabled);
  }
  // Graphs and the memory monitor count through the same steps.
  Graph* g = AppNewGraph();
  EXPECT_TRUE(MenuItemIsEnabled(close));
  MonitorOpenCommand();
  Settle();
  // One for the graph and one for the monitor.
  EXPECT_EQ(AppOpenWindowCount(), 2);
  AppCloseGraph(g);
  EXPECT_TRUE(MenuItemIsEnabled(close));
  MonitorClose();
  Settle();
  EXPECT_EQ(AppOpenWindowCount(), 0);
  EXPECT_FALSE(MenuItemIsEnabled(close));
}

TEST_F(AppShellTest, SaveFollowsTheCurrentGraphsPictureOnlyViews) {
  Start();
  const AppMenus& m = Menus();
  Graph* g = AppNewGraph();
  struct Case {
    Graph* current;
    uint16_t pictureOnly;
    bool save;
  };
  // Save needs a current graph without picture-only views, while Close Graph needs only the graph.
  // Rows two to five set the same graph again, so the items must be brought up to date even when
  // the current graph does not change.
  const Case cases[] = {{nullptr, 0, false}, {g, 0, true}, {g, 1, false}, {g, 2, false}, {g, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictureOnly);
    // Set before AppSetCurrentGraph, because that call is what brings the items up to date in this
    // loop.
    g->pictureOnlyViews = c.pictureOnly;
    AppSetCurrentGraph(c.current);
    EXPECT_EQ(MenuItemIsEnabled(m.save), c.save);
    EXPECT_EQ(MenuItemIsEnabled(m.saveAs), c.save);
    EXPECT_EQ(MenuItemIsEnabled(m.closeGraph), c.current != nullptr);
  }
  g->pictureOnlyViews = 1;
  // A count changed behind the shell's back has to be followed by this call while the current
  // graph stays the same.
  AppUpdateSaveItems();
  EXPECT_FALSE(MenuItemIsEnabled(m.save));
  // Freeing the current graph leaves no current graph and nothing to save.
  AppCloseGraph(g);
  EXPECT_EQ(AppCurrentGraph(), nullptr);
  EXPECT_FALSE(MenuItemIsEnabled(m.save));
  EXPECT_FALSE(MenuItemIsEnabled(m.closeGraph));
}

TEST_F(AppShellTest, PageSetupAndPrintAreBoundWithTheGraph) {
  Start();
  // Static, so that the lambdas can write to it without a capture and still convert to plain
  // function pointers.
  static Graph* seen = nullptr;
  Graph* g = AppNewGraph();
  EXPECT_FALSE(MenuItemIsEnabled(Menus().print));
  AppBindPrint([](void* graph) { seen = static_cast<Graph*>(graph); }, g);
  EXPECT_TRUE(MenuItemIsEnabled(Menus().print));
  MenuItemRun(Menus().print);
  EXPECT_EQ(seen, g);
  // Without a function the item is disabled, even though a graph is given.
  AppBindPrint(nullptr, g);
  EXPECT_FALSE(MenuItemIsEnabled(Menus().print));
  // The reverse case: a function with a null graph leaves the item enabled. As seen still holds g
  // from the print command, its change to null shows that the function ran.
  AppBindPageSetup([](void* graph) { seen = static_cast<Graph*>(graph); }, nullptr);
  EXPECT_TRUE(MenuItemIsEnabled(Menus().pageSetup));
  MenuItemRun(Menus().pageSetup);
  EXPECT_EQ(seen, nullptr);
}

TEST(AppShellSizes, PairsGiveTheSizeOfTheFirstWidthReached) {
  struct Case {
    const char* pairs;
    int16_t width;
    int16_t size;
  };
  // Each pair is a largest width and a size, and the first pair whose width is not exceeded wins:
  // 640 gives 24, but 641 goes on to the second pair and gives 36. When no pair fits or the text
  // cannot be read, the size is 18.
  const Case cases[] = {{"640,24 32767,36", 639, 24}, {"640,24 32767,36", 640, 24}, {"640,24 32767,36", 641, 36},
                        {"640,14 32767,18", 1024, 18}, {"640,14", 1000, 18},        {"", 640, 18},
                        {"800,30 1024,40", 900, 40},   {"junk", 10, 18},             {"640,24 x", 700, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pairs) + " at " + std::to_string(c.width));
    EXPECT_EQ(AppSizeForWidth(c.pairs, c.width), c.size);
  }
}

TEST_F(AppShellTest, ScreenSizesAt640And1024PixelsWide) {
  struct Case {
    int32_t width, height;
    int16_t equation, small, mathText, label;
  };
  const Case cases[] = {{640, 480, 24, 18, 24, 14}, {1024, 768, 36, 24, 36, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Start(c.width, c.height);
    EXPECT_EQ(AppEquationSize(), c.equation);
    EXPECT_EQ(AppSmallEquationSize(), c.small);
    EXPECT_EQ(AppMathTextSize(), c.mathText);
    EXPECT_EQ(AppShellLabelSize(), c.label);
    EXPECT_EQ(AppLabelSize(), c.label);  // what the dialog builders read
    // Each row needs a platform started on its own screen width, so this one is taken down before
    // the next Start.
    Stop();
  }
}

TEST_F(AppShellTest, MemoryCheckPassesOnlyStrictlyInsideBothMargins) {
  Start();
  MemSetReserveBytes(8000);  // R / 8 = 1000
  HostMemAvailableSetFake(10000);
  struct Case {
    uint32_t bytes, extra;
    bool passes;
  };
  // With 10000 available, bytes must stay below 10000 - 1000 = 9000 and extra below 10000 - 8000 =
  // 2000. The margins are checked apart, so 8999 and 1999 pass together although their sum is
  // above 10000. The 0xFFFFFFFF rows fail if a sum wraps in 32 bits: adding 1000 would give 999.
  const Case cases[] = {{8999, 0, true},    {9000, 0, false},    {0, 1999, true},         {0, 2000, false},
                        {8999, 1999, true}, {0xFFFFFFFF, 0, false}, {0, 0xFFFFFFFF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " " + std::to_string(c.extra));
    EXPECT_EQ(MemCheckFor(c.bytes, c.extra, MemCheckNoAlert), c.passes);
  }
  EXPECT_EQ(WindowModalWindow(), nullptr);  // -1 shows nothing
  EXPECT_TRUE(MemCheckForAction(418));
  HostMemAvailableSetFake(8000);  // the reserve itself no longer fits
  EXPECT_FALSE(MemCheckForAction(418));
  Settle();
  EXPECT_NE(WindowModalWindow(), nullptr);  // the non-blocking Stop alert
}

TEST_F(AppShellTest, NewGraphIsRefusedWithTheMemoryAlertWhenMemoryIsShort) {
  Start();
  MemSetReserveBytes(1 << 20);
  // Available memory equals the reserve, so nothing is left over for a graph.
  HostMemAvailableSetFake(1 << 20);
  MenuItemRun(Menus().newGraph);
  Settle();
  EXPECT_EQ(AppOpenGraphCount(), 0);
  EXPECT_NE(WindowModalWindow(), nullptr);
  HostMemAvailableSetFake(64u << 20);
  // The alert is modal, so it is closed before the command is tried again with enough memory.
  WindowRequestClose(WindowModalWindow());
  Settle();
  MenuItemRun(Menus().newGraph);
  EXPECT_EQ(AppOpenGraphCount(), 1);
}

TEST_F(AppShellTest, PasswordPromptComesBeforeSaveAndOpenWhenThePreferencesAsk) {
  Start();
  Graph* g = AppNewGraph();
  AppSetCurrentGraph(g);
  struct Case {
    MenuItem* item;
    bool ask;
    const char* call;
    bool asNew;
    uint16_t promptText;
  };
  // Each command runs with and without the preference. Both preferences are switched together, so
  // the text, 519 for saving and 520 for opening, shows which prompt the command chose.
  const Case cases[] = {{Menus().save, false, "save", false, 0},  {Menus().save, true, "save", false, 519},
                        {Menus().saveAs, true, "save", true, 519}, {Menus().saveAs, false, "save", true, 0},
                        {Menus().open, false, "open", false, 0},  {Menus().open, true, "open", false, 520}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item->text) + (c.ask ? " asking" : ""));
    gDocCalls.clear();
    gPrompts.clear();
    PrefsRecord()->saveDocPassword = c.ask;
    PrefsRecord()->openDocPassword = c.ask;
    MenuItemRun(c.item);
    if (c.ask) {
      ASSERT_EQ(gPrompts.size(), 1u);
      EXPECT_EQ(gPrompts[0].message, StringListGet(c.promptText));
      EXPECT_TRUE(gDocCalls.empty());  // nothing happens before the right password
      // Plays the right password; the save or open must follow from this call alone.
      gPrompts[0].action(gPrompts[0].data);
    } else {
      EXPECT_TRUE(gPrompts.empty());
    }
    ASSERT_EQ(gDocCalls.size(), 1u);
    EXPECT_EQ(gDocCalls[0].what, c.call);
    // An open is recorded without a graph, so the name and asNew are compared for saves only.
    if (gDocCalls[0].what == "save") {
      EXPECT_EQ(gDocCalls[0].graph, "Graph #1");
      EXPECT_EQ(gDocCalls[0].asNew, c.asNew);
    }
  }
}

TEST_F(AppShellTest, HaltGraphingBeepsAndQuitEndsTheLoopWithTheGraphsOpen) {
  Start();
  AppNewGraph();
  AppNewGraph();
  // The beeps are compared with the count before the command, so earlier ones do not matter.
  const int32_t beeps = HostHeadlessRecord().beeps;
  MenuItemRun(Menus().halt);
  EXPECT_EQ(HostHeadlessRecord().beeps, beeps + 1);
  EXPECT_EQ(AppOpenGraphCount(), 2);
  MenuItemRun(Menus().quit);
  EventRunMainLoop();  // returns at once: the quit is pending
  EXPECT_EQ(AppOpenGraphCount(), 2);
  EXPECT_TRUE(gDocCalls.empty());  // nothing written
  // Quit leaves the graphs open; ending the program is what closes them.
  AppMainEnd();
  EXPECT_EQ(AppOpenGraphCount(), 0);
}

// ----- out of memory

using AppShellDeathTest = AppShellTest;

// Runs the out-of-memory path from a failing allocation with the alerts answered from the script.
void RunOutOfMemory(std::vector<bool> answers, int graphs, void (*save)(Graph*, bool)) {
  AppSetModalAlertForTest(PrintingAlert);
  gScript = AlertScript{};
  gScript.answers = std::move(answers);
  static AppDocumentOps docs{};
  docs.save = save;
  AppSetDocumentOps(&docs);
  for (int i = 0; i < graphs; ++i) AppNewGraph();
  HostHeapFailNext(2);  // the request and its retry
  MemFree(MemAlloc(128));
  // Reached only if the failed allocation returned. The death test then fails, since its statement
  // ended without an exit.
  std::fprintf(stderr, "[survived]\n");
}

TEST_F(AppShellDeathTest, OutOfMemoryPaths) {
  // The threadsafe style runs the test program anew up to the statement under test, so the child
  // goes through Start itself and shares no state with the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::vector<bool> answers;
    int graphs;
    void (*save)(Graph*, bool);
    const char* expected;  // the alerts and saves in order
  };
  // The first alert offers Ok when no graph is open, and Just Quit or Try Saving when there is
  // one; so an answer of true means Ok in the first row and Just Quit in the second. The expected
  // texts are regular expressions, hence the escaped brackets and question marks.
  const Case cases[] = {
      {"no open graph", {true, true}, 0, PrintSave,
       R"(\[alert Memory has unexpectedly \|Ok\]
\[alert Curvix cannot operate wi\|Ok\])"},
      {"just quit", {true, true}, 2, PrintSave,
       R"(\[alert Memory has unexpectedly \|Just Quit\]
\[alert Curvix cannot operate wi\|Ok\])"},
      // Try Saving; graph 2: Save, Save, Next; graph 1: Next; the last alert.
      {"try saving, last first", {false, true, true, false, false, true}, 2, PrintSave,
       R"(\[alert Memory has unexpectedly \|Try Saving\]
\[alert Try saving "Graph #2"\? Y\|Save\]
\[save Graph #2 new\]
\[alert Try saving "Graph #2"\? Y\|Save\]
\[save Graph #2 new\]
\[alert Try saving "Graph #2"\? Y\|Next\]
\[alert Try saving "Graph #1"\? Y\|Next\]
\[alert Curvix cannot operate wi\|Ok\])"},
      // The save itself runs out: count 2 says so and the program ends from inside the save.
      {"a save that runs out", {false, true, true, true}, 1, FailingSave,
       R"(\[alert Memory has unexpectedly \|Try Saving\]
\[alert Try saving "Graph #1"\? Y\|Save\]
\[save Graph #1 new\]
\[alert There is insufficient me\|Ok\]
\[alert Curvix cannot operate wi\|Ok\])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    EXPECT_EXIT(RunOutOfMemory(c.answers, c.graphs, c.save), testing::ExitedWithCode(MemOutOfMemoryExitStatus),
                c.expected);
    Stop();
  }
}

TEST_F(AppShellDeathTest, OutOfMemoryAlertsAreRealBlockingAlertsAnsweredByKeys) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Start();
  AppSetModalAlertForTest(nullptr);  // the real alerts
  // The empty pattern matches whatever is printed, so the exit status alone decides.
  EXPECT_EXIT(
      {
        // Return answers each blocking alert (no graph open: two alerts).
        for (int i = 0; i < 2; ++i) {
          // The keys are queued before the allocation fails: once an alert blocks, the test has no
          // chance to press anything.
          HostHeadlessKey(HostVkReturn, true);
          HostHeadlessKey(HostVkReturn, false);
        }
        HostHeapFailNext(2);
        MemFree(MemAlloc(128));
      },
      testing::ExitedWithCode(MemOutOfMemoryExitStatus), "");
}

// ----- start-up

TEST_F(AppShellTest, LibraryWarningComesAfterTheSplashAndBeforeTheEditMenu) {
  // Without the shell the platform's splash is still up, which gives AppStartup something to take
  // down before the warning.
  Start(800, 600, false);
  ASSERT_NE(SplashWindow(), nullptr);
  AppStartup();
  ASSERT_EQ(gScript.shown.size(), 1u);
  EXPECT_EQ(gScript.shown[0], StringGet1900(0));
  EXPECT_FALSE(gScript.splashOpenAtFirst);
  EXPECT_FALSE(gScript.editMenuAtFirst);
  EXPECT_TRUE(EditMenuPresent());
}

TEST_F(AppShellTest, NoTimerRunsWhileTheLibraryWarningIsUp) {
  Start(800, 600, false);
  AppSetModalAlertForTest(nullptr);  // the real blocking alert, answered by a key already waiting
  static bool fired = false;
  // Reset here as well, since a static keeps its value when the test is repeated in one process.
  fired = false;
  TimerSchedule([](void*) { fired = true; }, nullptr, 0);
  // The timer is due before the alert opens, so the only thing that can hold it back during
  // AppStartup is the alert.
  HostClockAdvance(1000);
  HostHeadlessKey(HostVkReturn, true);
  HostHeadlessKey(HostVkReturn, false);
  AppStartup();
  EXPECT_FALSE(fired);
  EXPECT_EQ(WindowModalWindow(), nullptr);  // answered
  // One pump without a condition: Settle alone pumps only while EventIsWaiting says so.
  EventPumpOnceAny();
  Settle();
  EXPECT_TRUE(fired);
}

// Faces once found stay listed for the process: each case runs in a fresh one.
void StartWithFaces(AppShellTest* test, std::vector<const char*> faces, bool warn, bool missing, bool titleShown);

TEST_F(AppShellDeathTest, MissingFaceShowsTheFontsWarningInPlaceOfTheTitleWindow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    std::vector<const char*> faces;
    bool warnPreference;
    bool missing;
    bool titleShown;
  };
  // The preferences' equation fonts name Helvetica as well: a face they name that is missing warns too.
  const Case cases[] = {{{"Times", "Symbol", "MS Sans Serif", "Helvetica"}, true, false, true},
                        {{"Times", "Symbol", "MS Sans Serif"}, true, true, false},
                        {{"Symbol", "MS Sans Serif"}, true, true, false},
                        {{"Times", "MS Sans Serif"}, true, true, false},
                        {{"Times", "MS Sans Serif"}, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.faces.size()) + (c.warnPreference ? " warn" : ""));
    EXPECT_EXIT(StartWithFaces(this, c.faces, c.warnPreference, c.missing, c.titleShown),
                testing::ExitedWithCode(0), "as expected");
  }
}

TEST_F(AppShellTest, NewGraphShortcutAtStartUpGivesOneGraph) {
  struct Case {
    const char* how;
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> keys;
  };
  // Alt+Ctrl+N goes on as it is (one key, one command); a second plain key closes and routes the shortcut.
  const Case cases[] = {{"Alt+Ctrl+N", {{'N', {HostVkControl, HostVkMenu}}}},
                        {"two plain keys", {{'A', {}}, {'B', {}}}},
                        {"a click", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Start(800, 600, false);
    AppMainStart();
    Settle();
    ASSERT_NE(TitleWindowCurrent(), nullptr);
    // The pair is the key and the keys held with it. An empty list of keys means that the window
    // is closed by a click instead.
    for (const auto& [vk, held] : c.keys) Key(vk, held);
    if (c.keys.empty()) {
      // A reference into the title window, so it is last used before Settle handles the click and
      // the window goes away.
      const WinGeometry& g = TitleWindowCurrent()->window->geometry;
      HostHeadlessMouseMove(g.contentX + 10, g.contentY + 10);
      HostHeadlessMouseButton(0, true, g.contentX + 10, g.contentY + 10);
      HostHeadlessMouseButton(0, false, g.contentX + 10, g.contentY + 10);
      Settle();
    }
    EXPECT_EQ(TitleWindowCurrent(), nullptr);
    EXPECT_EQ(AppOpenGraphCount(), 1);
    AppMainEnd();
    Stop();
  }
}

}  // namespace

namespace {

TEST_F(AppShellTest, TwoKeysAtStartUpOpenGraphOneWithItsFirstRelationWindowTakingTheKeys) {
  Start(1024, 768, false);
  AppMainStart();
  Settle();
  ASSERT_NE(TitleWindowCurrent(), nullptr);
  Key('A');
  Key('B');
  ASSERT_EQ(TitleWindowCurrent(), nullptr);
  ASSERT_EQ(AppOpenGraphCount(), 1);
  Graph* graph = AppOpenGraph(0);
  EXPECT_STREQ(graph->name, "Graph #1");
  ASSERT_EQ(graph->relationWindows.count, 1u);
  auto* win = static_cast<RelationWindow*>(graph->relationWindows.items[0]);
  EXPECT_STREQ(win->window->title, "Graph #1:Relation #1");
  EXPECT_EQ(InputActiveWindow(), win->window);
  EXPECT_EQ(AppCurrentGraph(), graph);
  EXPECT_TRUE(MenuItemIsEnabled(Menus().closeGraph));
  EXPECT_TRUE(MenuItemIsEnabled(Menus().closeWindow));
  Key('Y');
  Key('X', {HostVkShift});
  char* keys = RelationWindowKeyText(win);
  EXPECT_TRUE(std::string(keys).ends_with("yX")) << keys;  // behind the box's size escape
  // The key text belongs to the caller.
  StrFree(keys);
  // Close Window on the relation window, its graph's last window, closes the graph.
  MenuItemRun(Menus().closeWindow);
  Settle();
  EXPECT_EQ(AppOpenGraphCount(), 0);
  EXPECT_EQ(MenuItemIsEnabled(Menus().closeWindow), MonitorIsOpen());  // the monitor counts too
  AppMainEnd();
}

}  // namespace

namespace {

// The free slots of an indexed screen, or -1 where there is no palette. Each call asks a new
// palette object and frees it again, so two calls can be subtracted to count the slots taken in
// between.
int16_t FreePaletteSlots() {
  ScreenPalette* palette = ScreenPaletteNew(nullptr);
  const int16_t slots = ScreenPaletteIsIndexed(palette) ? ScreenPaletteFreeSlots(palette) : -1;
  ScreenPaletteFree(palette);
  return slots;
}

TEST_F(AppShellTest, DisplayColoursDecideThePanelStyleAndTheTwoGreysOfAPalette) {
  struct Case {
    int32_t bits;
    bool viewColour;  // the preference
    uint8_t colourDisplay;
    int16_t greysTaken;  // -1: no palette
  };
  // The preference changes AppColourDisplay but not AppScreenColour, which is 1 in each row. Only
  // the 8-bit row has a palette to count in.
  const Case cases[] = {{24, true, 1, -1}, {24, false, 0, -1}, {8, true, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + (c.viewColour ? " colour views" : " black-and-white views"));
    Start(800, 600, false, c.bits);
    SavePreferences([&](PreferencesRecord* p) { p->viewColour = c.viewColour; });
    // Has to be read before AppStartup, which takes the greys: on the 8-bit screen the difference
    // afterwards is 2.
    const int16_t before = FreePaletteSlots();
    AppStartup();
    EXPECT_EQ(AppScreenColour, 1);
    EXPECT_EQ(AppColourDisplay, c.colourDisplay);
    EXPECT_EQ(AppPanelStyle(), StyleStandard);
    EXPECT_EQ(c.greysTaken < 0 ? -1 : before - FreePaletteSlots(), c.greysTaken);
    // A display change that changes nothing takes no more greys.
    BroadcastSend(0, BroadcastDisplayChanged);
    EXPECT_EQ(c.greysTaken < 0 ? -1 : before - FreePaletteSlots(), c.greysTaken);
    Stop();
  }
}

TEST_F(AppShellTest, AppleMenuCommands) {
  Start();
  const PtrArray& apple = Menus().apple->items;
  // About: the title window, not at start-up, so closing it opens no graph.
  MenuItemRun(static_cast<MenuItem*>(apple.items[0]));
  Settle();
  ASSERT_NE(TitleWindowCurrent(), nullptr);
  EXPECT_FALSE(TitleIsStartup());
  // Two plain keys close this window just as they do at start-up, so the missing graph comes from
  // the start-up flag alone.
  Key('A');
  Key('B');
  EXPECT_EQ(TitleWindowCurrent(), nullptr);
  EXPECT_EQ(AppOpenGraphCount(), 0);
  // Contact Info: a non-blocking alert with its title.
  MenuItemRun(static_cast<MenuItem*>(apple.items[1]));
  Settle();
  WindowRecord* contact = WindowModalWindow();
  ASSERT_NE(contact, nullptr);
  EXPECT_STREQ(contact->title, "Contact Info");
  Key(HostVkReturn);
  EXPECT_EQ(WindowModalWindow(), nullptr);
  // Monitor Memory Usage...: opens the monitor once, raises it the second time.
  MenuItemRun(static_cast<MenuItem*>(apple.items[2]));
  MenuItemRun(static_cast<MenuItem*>(apple.items[2]));
  Settle();
  EXPECT_TRUE(MonitorIsOpen());
  EXPECT_EQ(AppOpenWindowCount(), 1);
}

}  // namespace
