// Documents opened and saved with no test framework around them (the fuzz target and the benchmarks): the
// headless display, fake font metrics, the control kit, the start-ups, the graph's operations, the item kinds
// and a menu bar with the File menu. Alerts of documents are answered at once; others are closed by DocHeadlessCloseAll.
#pragma once
#include "app/app_shell.h"
#include "app/doc_commands.h"
#include "app/graph.h"
#include "app/item_kinds.h"
#include "controls/control_kit.h"
#include "graphing/graphing_startup.h"
#include "graphing/view/view_startup.h"
#include "host/fonts/fake_font_metrics.h"
#include "host/fonts/font_source.h"
#include "host/kernel/clock.h"
#include "host/window/headless_backend.h"
#include "platform/events/event_step.h"
#include "platform/menus/menu_model.h"
#include "platform/platform_startup.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"
#include "relations/relations_startup.h"

inline void DocHeadlessStart(bool fakeClock) {
  HostFontUseSource(HostFakeFontSource());
  if (fakeClock) HostClockUseFake(100000);
  HostHeadlessStart(800, 600);
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, "", 1);
  RelationsStartup();
  GraphingStartup();
  ViewLayerStartup();
  GraphInstallOps();
  ItemKindInitAll();
  MenuBar* bar = MenuBarNew();
  AppBuildMenus(bar);
  MenuBarInstall(bar);
  DocSetAlertHookForTest([](const char*, void*) {}, nullptr);
}

// Every open graph closed and every window left (the graph's own alerts) destroyed.
inline void DocHeadlessCloseAll() {
  for (int i = 0; i < 500 && EventIsWaiting(); ++i) EventPumpOnceAny();
  AppCloseAllGraphsForTest();
  while (WindowList()->first) WindowDestroy(static_cast<WindowRecord*>(WindowList()->first->data));
  for (int i = 0; i < 500 && EventIsWaiting(); ++i) EventPumpOnceAny();
}
