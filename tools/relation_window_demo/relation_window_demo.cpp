// A developer program: a relation window on the desktop's display over a graph that only prints what it is
// told, for trying the equation boxes by hand and for screenshots. Usage: relation_window_demo [KEYTEXT]
// (KEYTEXT is a stored list text fed to the window; "\t" and "\r" in it stand for Tab and Return).
#include <cstdio>
#include <string>

#include "controls/control_kit.h"
#include "platform/events/event_step.h"
#include "platform/platform_startup.h"
#include "relations/boxes/eq_box_settings.h"
#include "relations/boxes/relation_window.h"
#include "relations/relations_startup.h"

namespace {

// Filled by RelationWindowCreate and cleared by closeRelationWindow, so null tells main that the
// window is already freed.
RelationWindow* gWindow = nullptr;
// The relation's state as the window sees it: relationOn and relationOff set it, and relationIsOn
// gives it back.
bool gOn = false;

void Say(const char* what) { std::printf("graph: %s\n", what), std::fflush(stdout); }

// The lambdas capture nothing, so they convert to plain function pointers, and what they remember
// lives in the globals. None of them looks at its Graph or Relation argument.
RelationGraphOps Ops() {
  RelationGraphOps ops{};
  ops.relationOn = [](Graph*, Relation*, int16_t) { gOn = true, Say("relation on"); };
  ops.relationOff = [](Graph*, Relation*) { gOn = false, Say("relation off"); };
  ops.dropCompiled = [](Graph*, Relation*) { Say("drop compiled"); };
  // The result is where reading goes on: one character is used up, so for Return followed by x it
  // points at the x.
  ops.returnKey = [](Graph*, WindowRecord*, const char* keys) -> const char* {
    Say("return");
    return keys + 1;
  };
  ops.relationValidity = [](Graph*, Relation*, bool all) { Say(all ? "all lines complete" : "a line is incomplete"); };
  ops.renameRelation = [](Graph*, Relation*, const char* name) {
    // A copy that lasts after the call, whatever becomes of name; the next rename overwrites it.
    static std::string kept;
    kept = name;
    RelationWindowSetTitle(gWindow, "Graph 1", kept.c_str());
  };
  ops.setRelationStyle = [](Graph*, Relation*, ColorStyle) { Say("style"); };
  ops.closeRelationWindow = [](Graph*, Relation*) {
    RelationWindowFree(gWindow);
    gWindow = nullptr;
  };
  ops.closeIfUnused = [](Graph*) { Say("closed"); };
  // These do nothing but are still set, so that a call through them finds a function.
  ops.setCurrentGraph = [](Graph*) {};
  ops.bindPrintMenu = [](Graph*) {};
  ops.addListener = [](Graph*, GraphListenerFn, void*) {};
  ops.removeListener = [](Graph*, GraphListenerFn, void*) {};
  ops.relationCompiled = [](Graph*, Relation*) { return false; };
  ops.relationIsOn = [](Graph*, Relation*) { return gOn; };
  ops.relationStyle = [](Graph*, Relation*) { return ColorStyle{{0xFFFF, 0, 0}, 1, {0, 0}}; };
  ops.pictureOnlyViews = [](Graph*) -> int32_t { return 0; };
  ops.colourViews = [](Graph*) -> int32_t { return 0; };
  ops.monoViews = [](Graph*) -> int32_t { return 0; };
  ops.colourDisplay = []() { return true; };
  return ops;
}

// Only the pairs \t and \r are replaced; a backslash before anything else is copied as it is. The
// extra ++p skips the letter, so the four characters a\tb become three. At the last character p[1]
// is the closing zero, so the look ahead stays inside the text.
std::string Unescape(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '\\' && p[1] == 't') out += '\t', ++p;
    else if (p[0] == '\\' && p[1] == 'r') out += '\r', ++p;
    else out += *p;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "relation_window_demo: %s\n", error);
    return 1;
  }
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);
  RelationsStartup();
  EqBoxSettings settings = EqBoxSettingsDefaults();
  settings.sizeSlider = 1;
  EqBoxSetSettings(settings);
  const RelationGraphOps ops = Ops();
  // Set before the window exists, and ops lives until main returns, so the callbacks stay valid as
  // long as the window.
  RelationWindowSetGraphOps(&ops);
  RelationWindowCreate(&gWindow, nullptr, nullptr);
  RelationWindowSetTitle(gWindow, "Graph 1", "Untitled");
  // The unescaped string is a temporary that lasts only to the end of this statement.
  if (argc > 1) RelationWindowFeedStoredKeys(gWindow, Unescape(argv[1]).c_str());
  RelationWindowMoveShow(gWindow, 40, 40);
  EventRunMainLoop();
  // Skipped when closing the window has already freed it, which would otherwise be done twice.
  if (gWindow) RelationWindowFree(gWindow);
  PlatformShutdown();
  PlatformCloseDisplay();
  return 0;
}
