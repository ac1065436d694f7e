// Graph documents on the headless display: the equation boxes' fixture (fake fonts, fake clock), the view
// layer, a menu bar with the shell's File menu, and the graph's operations installed. Helpers type into
// relation windows, read menus and alerts, and make views of a default region.
#pragma once
#include <string>
#include <vector>

#include "app/app_shell.h"
#include "graphing/view/create_view_dialog.h"
#include "platform/resources/string_list.h"
#include "platform/events/modal_state.h"
#include "platform/windows/window_show.h"
#include "app/graph.h"
#include "graphing/view/view_window.h"
#include "controls/caption_box.h"
#include "controls/container_ops.h"
#include "controls/panel.h"
#include "controls/stack_box.h"
#include "graphing/view/view_startup.h"
#include "graphing/view/view_window.h"
#include "platform/events/key_events.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/menus/menu_model.h"
#include "relations/boxes/relation_window.h"
#include "relations/eval/variable_list.h"
#include "relations/boxes/box_fixture.h"

class GraphTest : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    ViewLayerStartup();
    GraphInstallOps();
    bar_ = MenuBarNew();
    AppBuildMenus(bar_);
    MenuBarInstall(bar_);
    Settle();
  }

  void TearDown() override {
    if (CreateViewState* dialog = OpenCreateView()) CreateViewCancel(dialog);
    AppCloseAllGraphsForTest();
    ViewSetGraphOps(nullptr);
    RelationWindowSetGraphOps(nullptr);
    MenuBarFree(bar_);
    AppShellResetForTest();
    BoxTest::TearDown();
  }

  // A key as a relation window's KeyDown handler gets it.
  static void Key(RelationWindow* win, uint8_t ch, uint16_t modifiers = 0) {
    KeyRecord k{ch, ch, modifiers};
    PortSetWindow(win->window);
    WindowCallKey(win->window, WindowSlotKeyDown, &k, 0, 0);
  }
  static void Type(RelationWindow* win, const std::string& text) {
    for (char c : text) Key(win, static_cast<uint8_t>(c));
  }

  static std::vector<std::string> MenuTexts(const Menu* menu) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < menu->items.count; ++i) out.push_back(static_cast<MenuItem*>(menu->items.items[i])->text);
    return out;
  }

  static Menu* FileMenu() { return MenuBarFindMenu(MenuBarCurrent(), "File"); }

  static int CountItems(const Menu* menu, const std::string& text) {
    int n = 0;
    for (const std::string& t : MenuTexts(menu)) n += t == text;
    return n;
  }

  static MenuItem* FindItem(const Menu* menu, const std::string& text) {
    for (uint32_t i = 0; i < menu->items.count; ++i) {
      auto* item = static_cast<MenuItem*>(menu->items.items[i]);
      if (text == item->text) return item;
    }
    return nullptr;
  }

  // The texts of the alerts that are up.
  static std::vector<std::string> AlertTexts() {
    std::vector<std::string> texts;
    for (CursorListNode* n = WindowList()->first; n; n = n->next) {
      auto* w = static_cast<WindowRecord*>(n->data);
      if (!(w->flags & WindowFlagModal) || (w->flags & WindowFlagClosing)) continue;
      for (uint32_t i = 0; i < w->controls.count; ++i) Collect(static_cast<ControlRecord*>(w->controls.items[i]), &texts);
    }
    return texts;
  }

  static void CloseAlerts() {
    std::vector<WindowRecord*> alerts;
    for (CursorListNode* n = WindowList()->first; n; n = n->next) {
      auto* w = static_cast<WindowRecord*>(n->data);
      if ((w->flags & WindowFlagModal) && !(w->flags & WindowFlagClosing)) alerts.push_back(w);
    }
    for (WindowRecord* w : alerts) WindowDestroy(w);
    Settle();
  }

  // A Cartesian view of x and y from -2 to 2 at 64 x 64 pixels.
  static ViewWindow* NewView(Graph* graph) {
    ViewGeometry geometry = Region();
    return GraphNewView(graph, &geometry);
  }

  static ViewGeometry Region() {
    auto* none = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
    *none = VariableList{};
    ViewGeometry geometry{};
    ViewChooseCoordinates(none, &geometry);
    VarListFree(none);
    geometry.axis1Low = geometry.axis2Low = -2;
    geometry.axis1High = geometry.axis2High = 2;
    ViewGeomFit(&geometry, 64, 64);
    return geometry;
  }

  static ViewWindow* NewPictureView(Graph* graph) { return GraphNewPictureView(graph, BmpNewMono(40, 30)); }

  static std::string Title(WindowRecord* w) { return w->title ? w->title : ""; }
  // The Create View dialog when it is the modal window, or null.
  static CreateViewState* OpenCreateView() {
    WindowRecord* w = WindowModalWindow();
    if (!w || !w->userData || Title(w) != StringListGet(28)) return nullptr;  // "Create View"
    return static_cast<CreateViewState*>(w->userData);
  }
  // Create pressed in the open dialog (its default bounds, checked and fitted): the view made, or null.
  static ViewWindow* CreateViewFromDialog() {
    CreateViewState* dialog = OpenCreateView();
    if (!dialog) return nullptr;
    Graph* graph = dialog->graph;
    const uint32_t before = graph->views.count;
    if (!CreateViewPressCreate(dialog) || graph->views.count == before) return nullptr;
    return static_cast<ViewWindow*>(graph->views.items[graph->views.count - 1]);
  }

 private:
  static void Collect(ControlRecord* c, std::vector<std::string>* out) {
    if (c->cls == CaptionBox) {
      const char* t = static_cast<CaptionBoxData*>(c->classData)->text;
      out->push_back(t ? t : "");
    }
    if (c->cls == StackBox || c->cls == Panel)
      for (uint32_t i = 0; i < ContainerChildCount(c); ++i) Collect(ContainerChild(c, i), out);
  }

  MenuBar* bar_ = nullptr;
};
