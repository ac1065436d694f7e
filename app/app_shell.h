// The application shell: the program's entry and top level. It builds the Apple and File menus, runs the
// initialisation list, shows the title window, runs the main loop, keeps the open graphs (in order of creation)
// and the current one, performs the Apple and File menus' commands and handles running out of memory.
// Quit asks nothing and writes nothing: graphs have no modified flag; after the loop the open graphs are freed.
// Decisions: the document commands (Open, Save, Save as) go through one table (AppDocumentOps) that the
// documents fill; the lower layers' preference setters are fed by one function, AppApplyPreferences, which
// also takes AppColourDisplay from the view-colour preference (the first display check runs before the
// preferences are read).
#pragma once
#include <cstdint>

#include "platform/menus/menu_model.h"

struct DrawStyle;
struct FontFace;
struct Graph;

// The program entry: PlatformStartup, AppMain, PlatformShutdown; 0.
int AppProgramEntry(void* instance, void* previousInstance, const char* commandLine, int32_t showCommand);
void AppMain();     // AppMainStart, the main loop, AppMainEnd
void AppMainStart();  // start-up, the fonts warning, the memory monitor and the title window
void AppMainEnd();    // the open graphs freed, the monitor stopped
void AppStartup();  // the menu bar, AppInit, the Edit menu
void AppInit();     // the initialisation list, in its fixed order
void AppBuildMenus(MenuBar* bar);

// Open graphs.
Graph* AppNewGraph();              // "Graph #n", appended; open windows + 1
void AppCloseGraph(Graph* graph);  // removed and freed; the counter back to 0 when none is left
void AppSetCurrentGraph(Graph* graph);
Graph* AppCurrentGraph();
uint16_t AppOpenGraphCount();
Graph* AppOpenGraph(uint16_t index);  // in order of creation; null past the end
void AppAddGraphItem(Graph* graph);     // graph->fileItem into the File menu, a separator before the first
void AppRemoveGraphItem(Graph* graph);  // takes it out (the graph frees it); the separator goes with the last
// Save and Save as... again for the current graph (after its picture-only views changed).
void AppUpdateSaveItems();

// Page Setup... and Print...: enabled and bound with the graph as data when a handler is given, else disabled.
void AppBindPageSetup(MenuHandlerFn handler, Graph* graph);
void AppBindPrint(MenuHandlerFn handler, Graph* graph);

// Open windows (graphs, memory monitor, preferences window): Close Window is enabled while above 0.
void AppWindowOpened();
void AppWindowClosed();
int16_t AppOpenWindowCount();

void AppHaltAll();  // every open graph, last first, stops graphing in all its views; then a beep

// The out-of-memory handler (MemSetOutOfMemoryHandler): the save-or-quit alerts for failure counts 1 and 2.
void AppOutOfMemory(void* data, uint16_t failureCount);
// Broadcast listener for display changes (event 2), called once at start-up too.
void AppDisplayChanged(int32_t event, void* data);
void AppFontsInit();
void AppMemoryInit();     // the memory padding of the Memory preferences
void AppWarnNoLibrary();  // blocking Caution alert when the 16-bit library is not registered (every start here)
// Feeds the preferences record's values to the setters and hooks of the lower layers (kit services, equation
// boxes, views, graph tasks, work areas, memory reserve and check alert).
void AppApplyPreferences();

// The File menu's commands.
void AppNewGraphCommand();         // after the memory check: a new graph with its first relation window
void AppOpenCommand();             // after the password prompt when the preferences ask for one
void AppSaveCommand(bool asNew);   // the current graph; after the password prompt when asked
void AppCloseGraphCommand();
void AppCloseWindowCommand();
void AppQuitCommand();
void AppContactInfo();             // the non-blocking contact alert

// Opening and saving documents, filled by the documents (DocOpenCommand, DocSave); null members do nothing.
// currentChanged hears every AppSetCurrentGraph (the save target follows the current graph).
struct AppDocumentOps {
  void (*open)();
  void (*save)(Graph* graph, bool asNew);
  void (*currentChanged)(Graph* graph);
};
void AppSetDocumentOps(const AppDocumentOps* ops);  // null restores the documents' own

// Values of the start-up.
FontFace* AppTimesFace();
FontFace* AppSymbolFace();
bool AppFontsMissing();
int16_t AppEquationSize();
int16_t AppSmallEquationSize();
int16_t AppMathTextSize();
int16_t AppShellLabelSize();  // what the kit's AppLabelSize answers once the shell started
extern uint8_t AppScreenColour;   // the screen has more than 4 bits per pixel
extern uint8_t AppColourDisplay;  // new views are drawn in colour
DrawStyle* AppShellPanelStyle();  // what the kit's AppPanelStyle answers once the shell started
// A screen-dependent size: pairs "width,size" separated by spaces; the size of the first pair whose width is at
// least the given width, 18 when none is.
int16_t AppSizeForWidth(const char* pairs, int16_t width);

// The menus and items the shell enables and binds (null before AppBuildMenus).
struct AppMenus {
  Menu* apple;
  Menu* file;
  MenuItem* newGraph;
  MenuItem* open;
  MenuItem* closeGraph;
  MenuItem* closeWindow;
  MenuItem* save;
  MenuItem* saveAs;
  MenuItem* pageSetup;
  MenuItem* print;
  MenuItem* graphSeparator;  // before Halt Graphing while there are graph items
  MenuItem* halt;
  MenuItem* quit;
};
const AppMenus* AppMenusGet();
uint16_t AppGraphItemCount();

// Tests: the password prompt of Open and Save in place of PrefsPasswordPrompt (null restores it).
using AppPasswordPromptFn = void (*)(const char* message, void (*action)(void* data), void* data);
void AppSetPasswordPromptForTest(AppPasswordPromptFn prompt);
void AppCloseAllGraphsForTest();  // every open graph closed, last first
// Tests: the blocking alerts of the shell (the library warning, the out-of-memory alerts) answered by fn in
// place of AlertShowModal (null restores it).
using AppModalAlertFn = bool (*)(int16_t kind, const char* message, const char* okText, const char* secondText);
void AppSetModalAlertForTest(AppModalAlertFn fn);
// Tests: the shell's state back to before start-up (graphs freed, menus dropped).
void AppShellResetForTest();
