// View panel and dialog tests: the view fixture with the graph operations the panels and dialogs call filled
// in as the graph document does them (relations on and off in every view, styles, names, new views), and the
// calls recorded for the tests to check.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "controls/alert.h"
#include "controls/caption_box.h"
#include "controls/item_label.h"
#include "controls/push_button.h"
#include "platform/events/timer_queue.h"
#include "graphing/view/view_fixture.h"
#include "platform/events/modal_state.h"
#include "platform/windows/window_show.h"

class PanelTest : public ViewTest {
 protected:
  struct RelationInfo {
    std::string name;
    bool on = false;
    bool graphable = true;
    ColorStyle style{{0xFFFF, 0, 0}, 1, {0, 0}};
  };

  void SetUp() override {
    ViewTest::SetUp();
    Self() = this;
    ViewGraphOps ops = *ViewGraphOpsGet();
    ops.newView = [](Graph* graph, const ViewGeometry* g) -> ViewWindow* {
      Self()->made_.push_back(*g);
      if (Self()->refuseViews_) return nullptr;
      ViewWindow* view = ViewNew(graph, g);
      graph->views.push_back(view);
      return view;
    };
    ops.renameView = [](Graph*, ViewWindow* view, const char* name) {
      Self()->renamed_.push_back(name);
      ViewSetName(view, view->graphName, name);
    };
    ops.openRelationWindow = [](Graph*, Relation* r) { Self()->opened_.push_back(r); };
    ops.relationGraphable = [](Graph*, Relation* r) { return Self()->info_[r].graphable; };
    ops.relationOn = [](Graph* graph, Relation* r, int16_t) {
      Self()->info_[r].on = true;
      for (ViewWindow* v : graph->views) ViewActivateRelation(v, r);
    };
    ops.relationOff = [](Graph* graph, Relation* r) {
      Self()->info_[r].on = false;
      for (ViewWindow* v : graph->views) ViewRelationOff(v, r);
    };
    ops.setRelationStyle = [](Graph* graph, Relation* r, ColorStyle style) {
      Self()->info_[r].style = style;
      for (ViewWindow* v : graph->views) ViewSetRelationStyle(v, r, style);
    };
    ops.relationCount = [](Graph* graph) { return static_cast<uint16_t>(graph->relations.size()); };
    ops.relationAt = [](Graph* graph, uint16_t i) { return i < graph->relations.size() ? graph->relations[i] : nullptr; };
    ops.relationName = [](Graph*, Relation* r) { return Self()->info_[r].name.c_str(); };
    ops.relationStyle = [](Graph*, Relation* r) { return Self()->info_[r].style; };
    ops.relationIsOn = [](Graph*, Relation* r) { return Self()->info_[r].on; };
    ops_ = ops;
    ViewSetGraphOps(&ops_);
  }

  void TearDown() override {
    ViewTest::TearDown();
    Self() = nullptr;
  }

  static PanelTest*& Self() {
    static PanelTest* self = nullptr;
    return self;
  }

  // A relation of the graph, named "Relation #n", added to the view (and on when asked).
  Relation* AddRelation(ViewWindow* view, const std::string& keys, bool on = true) {
    Relation* r = TestGraphAddRelation(&graph_, keys);
    info_[r].name = "Relation #" + std::to_string(graph_.relations.size());
    ViewAddRelation(view, r);
    if (on) ops_.relationOn(&graph_, r, 1);
    return r;
  }

  ViewWindow* NewView(int32_t width = 200, int32_t height = 150) {
    ViewWindow* view = TestGraphNewView(&graph_, -3, 3, -2, 2, width, height);
    if (view) WindowMoveTo(view->window, 10, 200);
    return view;
  }

  // Key events as the pane's key tool receives them.
  static void PaneKey(ViewWindow* view, uint8_t ch, uint16_t modifiers) {
    KeyRecord key{ch, ch, modifiers};
    auto* data = static_cast<PicturePaneData*>(view->pane->classData);
    ASSERT_NE(data->tool.onKey, nullptr);
    data->tool.onKey(view->pane, &key);
  }

  static std::string LabelText(ControlRecord* label) {
    const char* text = label ? reinterpret_cast<const char*>(ItemLabelValue(label)) : nullptr;
    return text ? text : "(none)";
  }

  // The modal window (a dialog or an alert), or null.
  static WindowRecord* TopWindow() { return WindowModalWindow(); }
  // The message of the topmost window when it is an alert, else "".
  static std::string AlertMessage() {
    WindowRecord* w = TopWindow();
    if (!w) return "";
    for (uint32_t i = 0; i < w->controls.count; ++i) {
      auto* c = static_cast<ControlRecord*>(w->controls.items[i]);
      if (c->cls == CaptionBox) return static_cast<CaptionBoxData*>(c->classData)->text;
    }
    return "";
  }
  // Answers the frontmost alert.
  static void CloseAlert() {
    WindowRecord* w = TopWindow();
    if (w && w->userData) PushButtonPress(static_cast<AlertBox*>(w->userData)->okButton);
  }

  // With CURVIX_SCREENSHOTS set to a folder, the headless screen is written there as NAME.ppm for a look.
  static void Screenshot(const char* name) {
    const char* folder = std::getenv("CURVIX_SCREENSHOTS");
    if (!folder) return;
    const HostSurface* s = HostScreen()->surface;
    const std::string path = std::string(folder) + "/" + name + ".ppm";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", s->width, s->height);
    for (int32_t y = 0; y < s->height; ++y)
      for (int32_t x = 0; x < s->width; ++x) {
        const HostColor c = HostSurfaceGetPixel(s, x, y);
        const unsigned char rgb[3] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                      static_cast<unsigned char>(c)};
        std::fwrite(rgb, 1, 3, f);
      }
    std::fclose(f);
  }

  void RunTimersFor(uint32_t ms) {
    HostClockAdvance(ms);
    TimerRunDue();
  }

  ViewGraphOps ops_{};
  std::map<Relation*, RelationInfo> info_;
  std::vector<ViewGeometry> made_;
  std::vector<std::string> renamed_;
  std::vector<Relation*> opened_;
  bool refuseViews_ = false;
};
