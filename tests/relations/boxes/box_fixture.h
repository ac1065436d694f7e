// The equation boxes on the headless display: the platform with the control kit and the fake clock (the kit
// fixture), the equation field and the typesetter with the fake metric source unless a test asks for the real
// faces, the box settings at their defaults. With the fake source a face at size s has ascent s - s / 4,
// descent s / 4 and advances s / 2 a byte, so a key line at 24 points is 24 high and "1" 12 wide.
#pragma once
#include "platform/pictures/clipboard.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/kit_fixture.h"
#include "controls/kit_services.h"
#include "controls/popup_menu.h"
#include "platform/events/timer_queue.h"
#include "relations/boxes/eq_box_settings.h"
#include "relations/boxes/eq_list_pane.h"
#include "relations/boxes/equation_box.h"
#include "relations/expr/expr_node.h"
#include "relations/field/eq_layout_hooks.h"
#include "relations/field/eq_node.h"
#include "relations/field/function_names.h"
#include "relations/interval/math_constants.h"
#include "relations/typeset/equation_styles.h"
#include "relations/typeset/typeset.h"
#include "relations/typeset/typeset_label.h"
#include "relations/typeset/typeset_text.h"
#include "platform/fonts/text_draw.h"
#include "platform/text/str.h"
#include "tests/popup_driver.h"

class BoxTest : public KitTest {
 protected:
  explicit BoxTest(bool realFonts = false) : KitTest(realFonts) {}
  void SetUp() override {
    KitTest::SetUp();
    EqNodePoolsInit();
    ExprPoolInit();
    MathConstantsInit();
    FunctionNamesInit();
    EquationStylesInit();
    EquationStylesSetColor(Color16{0, 0, 0});
    TypesetInstall();
    TypesetLabelInstallKitServices();  // as the relations start-up does: the equation buttons typeset their faces
    TypesetSetPreciseLayout(false);
    TypesetForgetMeasuresForTest();
    TypesetTextForgetForTest();
    EqBoxSetSettings(EqBoxSettingsDefaults());
    EqListSetQuiet(false);
  }
  void TearDown() override {
    EqBoxSetSettings(EqBoxSettingsDefaults());
    EqListSetQuiet(false);
    KitTest::TearDown();
    TextFreeAll();  // fonts measured with one metric source are not kept for the next test's
    TypesetSetPreciseLayout(true);
    EquationStylesInit();
    EqLayoutHooksInstall(nullptr);
    KitServicesResetForTest();
  }

  // Chooses the item of a pop-up whose text is text as the user does (tests/popup_driver.h).
  bool PopupChooseText(ControlRecord* popup, const std::string& text) {
    return ::PopupChooseText(popup, text, [this] { Settle(); });
  }
};

// An owner that records what the pane tells it. onReturn hands the keys to returnFn when set, else uses the
// Return and gives back what follows it.
struct RecordingOwner {
  int edited = 0;
  int headerLayouts = 0;
  int validity = 0;
  int fontSize = 0;
  std::vector<std::string> returns;
  const char* (*returnFn)(EquationListPane* pane, const char* keys) = nullptr;
  bool refuse = false;

  static RecordingOwner* Of(EquationListPane* pane) { return static_cast<RecordingOwner*>(pane->owner); }
  static EqListOwnerOps Ops() {
    EqListOwnerOps ops{};
    ops.onEdited = [](EquationListPane* p) { ++Of(p)->edited; };
    ops.onHeaderLayout = [](EquationListPane* p) { ++Of(p)->headerLayouts; };
    ops.onReturn = [](EquationListPane* p, const char* keys) -> const char* {
      Of(p)->returns.push_back(keys);
      if (Of(p)->returnFn) return Of(p)->returnFn(p, keys);
      return keys + 1;
    };
    ops.onValidity = [](EquationListPane* p) { ++Of(p)->validity; };
    ops.onFontSize = [](EquationListPane* p) { ++Of(p)->fontSize; };
    ops.mayEdit = [](EquationListPane* p) { return !Of(p)->refuse; };
    return ops;
  }
};

// A pane in the fixture's window (or a window of its own), freed with the test.
class PaneTest : public BoxTest {
 protected:
  explicit PaneTest(bool realFonts = false) : BoxTest(realFonts) {}
  void SetUp() override {
    BoxTest::SetUp();
    pane_ = NewPane(window_, &owner_);
  }
  void TearDown() override {
    for (EquationListPane* p : panes_) EqListFree(p);
    panes_.clear();
    if (ClipOpenForPut()) ClipClose();  // empties it: a copied picture is not left for the next test
    BoxTest::TearDown();
  }

  EquationListPane* NewPane(WindowRecord* w, RecordingOwner* owner, int16_t header = 20) {
    EqListOwnerOps ops = RecordingOwner::Ops();
    EquationListPane* p = nullptr;
    EqListCreate(&p, w, header, &ops, owner);
    panes_.push_back(p);
    return p;
  }
  void FreePane(EquationListPane* p) {
    for (size_t i = 0; i < panes_.size(); ++i)
      if (panes_[i] == p) panes_.erase(panes_.begin() + static_cast<long>(i));
    EqListFree(p);
  }

  static std::string Feed(EquationListPane* p, const std::string& keys) {
    const char* rest = EqListFeedKeys(p, keys.c_str());
    return rest ? rest : "";
  }
  static std::string FeedStored(EquationListPane* p, const std::string& keys) {
    const char* rest = EqListFeedStoredKeys(p, keys.c_str());
    return rest ? rest : "";
  }
  static std::string ListText(EquationListPane* p) {
    char* t = EqListKeyText(p);
    std::string s(t);
    StrFree(t);
    return s;
  }
  static std::string BoxText(EquationBox* b) {
    char* t = EquationBoxKeyText(b);
    std::string s(t);
    StrFree(t);
    return s;
  }
  static std::vector<std::string> BoxTexts(EquationListPane* p) {
    std::vector<std::string> out;
    for (uint16_t i = 0; i < p->count; ++i) out.push_back(BoxText(p->boxes[i]));
    return out;
  }

  RecordingOwner owner_;
  EquationListPane* pane_ = nullptr;
  std::vector<EquationListPane*> panes_;
};

// Readable key strings.
namespace boxkeys {
inline const std::string Tab = "\t";
inline const std::string ShiftTab = "\x02";
inline const std::string Esc = "\x1b";
inline const std::string Ret = "\r";
inline const std::string CtrlRet = "\x8d";
inline const std::string Left = "\x1c";
inline const std::string Right = "\x1d";
inline const std::string Bs = "\b";
inline const std::string Home = "\x9c";
inline const std::string Clear = "\x88";
// The box layer of a field text at the default size.
inline std::string At36(const std::string& field) { return "$f36$" + field; }
}  // namespace boxkeys
