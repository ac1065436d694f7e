#include <gtest/gtest.h>

#include "controls/check_box.h"
#include "controls/color_chooser.h"
#include "controls/color_picker.h"
#include "controls/edit_field.h"
#include "controls/popup_menu.h"
#include "controls/push_button.h"
#include "controls/stack_box.h"
#include "graphing/graphing_startup.h"
#include "graphing/view/colour_panel.h"
#include "graphing/view/info_panel.h"
#include "graphing/view/info_readouts.h"
#include "graphing/view/panel_fixture.h"
#include "graphing/work_area.h"
#include "platform/events/cursor_state.h"
#include "platform/events/timer_queue.h"
#include "platform/text/size_text.h"
#include "platform/text/str.h"

namespace {

constexpr uint16_t kCtrl = KeyModCtrl;

class GeneralPanelTest : public PanelTest {
 protected:
  void TearDown() override {
    GeneralPanelSetOptions(false, false);
    PanelTest::TearDown();
  }
  static void Rebuild(ViewWindow* view) {
    ViewSwitchPanel(view, ViewPanelZoom);
    ViewSwitchPanel(view, ViewPanelGeneral);
  }
};

}  // namespace

// The name field's text becomes the view's name when entry ends, a name given elsewhere shows in the field, and
// each relation's button opens its window.
TEST_F(GeneralPanelTest, NameFieldRenamesTheViewAndButtonsOpenRelations) {
  ViewWindow* view = NewView();
  Relation* first = AddRelation(view, "x^2+y^2=1");
  Relation* second = AddRelation(view, "y=x");
  Rebuild(view);
  GeneralPanelState& g = view->general;
  ASSERT_EQ(g.relationCount, 2u);
  EXPECT_STREQ(static_cast<PushButtonData*>(g.relationButtons[1]->classData)->label, "Relation #2");
  PushButtonPress(g.relationButtons[1]);
  PushButtonPress(g.relationButtons[0]);
  EXPECT_EQ(opened_, (std::vector<Relation*>{second, first}));

  ASSERT_NE(g.nameField, nullptr);
  EXPECT_STREQ(EditFieldText(g.nameField), "Untitled");
  EditFieldSetText(g.nameField, "Near origin");
  static_cast<EditFieldData*>(g.nameField->classData)->onDone(g.nameField, nullptr);
  EXPECT_EQ(renamed_, std::vector<std::string>{"Near origin"});
  EXPECT_STREQ(view->viewName, "Near origin");
  EXPECT_STREQ(view->window->title, "Untitled:Near origin");
  static_cast<EditFieldData*>(g.nameField->classData)->onDone(g.nameField, nullptr);  // unchanged: no rename
  EXPECT_EQ(renamed_.size(), 1u);

  GeneralPanelSetOptions(true, true);
  Rebuild(view);
  ViewShowWindow(view);
  WindowMoveTo(view->window, 10, 330);
  Settle();
  Screenshot("general_panel");
  ViewSetName(view, "Graph #1", "Wide");
  EXPECT_STREQ(EditFieldText(view->general.nameField), "Wide");

  info_[first].name = "Circle";
  ViewRenameRelation(view, first, "Circle");
  EXPECT_STREQ(static_cast<PushButtonData*>(g.relationButtons[0]->classData)->label, "Circle");
  Relation* third = AddRelation(view, "y=-x");
  ViewAddRelationToPanels(view, third);
  ViewAddRelationToPanels(view, third);
  EXPECT_EQ(view->general.relationCount, 3u);
}

TEST_F(GeneralPanelTest, StopAfterPassAndAbortOnlyWhenOffered) {
  struct Case {
    bool stop, abort;
  };
  const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  ViewWindow* view = NewView();
  AddRelation(view, "sin(x*y)=0");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stop << c.abort);
    GeneralPanelSetOptions(c.stop, c.abort);
    Rebuild(view);
    EXPECT_EQ(view->general.stopBox != nullptr, c.stop);
    EXPECT_EQ(view->general.abortButton != nullptr, c.abort);
    ASSERT_NE(view->general.activeBox, nullptr);
  }
  CheckBoxSetValue(view->general.stopBox, 1, true);
  EXPECT_EQ(view->stopAfterPass, 1);
  CheckBoxSetValue(view->general.activeBox, 1, true);
  EXPECT_EQ(view->active, 1);
  PushButtonPress(view->general.abortButton);
  EXPECT_EQ(view->relations[0]->task->level, PassLevelAborted);
  EXPECT_FALSE(GraphStatusHasWork(view->status));
}

// With the flag set, graphing halts as soon as the first pass is over: the view is no longer active and the
// task has more to do.
TEST_F(GeneralPanelTest, StopAfterThisPassHaltsTheViewAtTheNextLevel) {
  GeneralPanelSetOptions(true, false);
  ViewWindow* view = NewView(256, 192);
  AddRelation(view, "sin(x^2+y^2)=cos(x*y)");
  Rebuild(view);
  const int16_t start = view->relations[0]->task->level;
  CheckBoxSetValue(view->general.stopBox, 1, true);
  ViewStartGraphing(view);
  for (int i = 0; i < 5000 && view->active; ++i) EventPumpOnceAny();
  EXPECT_EQ(view->active, 0);
  EXPECT_EQ(CheckBoxValue(view->general.activeBox), 0);
  const GraphTask* task = view->relations[0]->task;
  EXPECT_LT(task->level, start);
  EXPECT_GT(task->level, PassLevelAborted);
}

namespace {

class InfoPanelTest : public PanelTest {
 protected:
  void TearDown() override {
    const InfoPanelPrefs all{{1, 1, 1, 1, 1, 1, 1, 1}, 1, 1, 1};
    InfoPanelSetPreferences(&all);
    InfoPanelSetRefresh(500);
    PanelTest::TearDown();
  }
  static std::string Readout(ViewWindow* view, InfoReadout bit) {
    InfoPanelState* s = InfoPanelStateOf(view);
    int i = 0;
    for (uint32_t b = bit; b > 1; b >>= 1) ++i;
    return s ? LabelText(s->labels[i]) : "(no panel)";
  }
};

}  // namespace

// The readouts stay empty until the refresh delay has passed after the first figures, then show the totals.
TEST_F(InfoPanelTest, ReadoutsShowTheTotalsAfterTheRefreshDelay) {
  ViewWindow* view = NewView();
  AddRelation(view, "x^2+y^2=4");
  ViewStartGraphing(view);
  ASSERT_TRUE(RunUntilDone(view));
  InfoPanelSetRefresh(800);
  ViewSwitchPanel(view, ViewPanelInformation);
  EXPECT_EQ(Readout(view, InfoRegions), "");
  RunTimersFor(800);
  EXPECT_EQ(Readout(view, InfoRegions), "");
  RunTimersFor(1);
  EXPECT_EQ(Readout(view, InfoRegions), "0 regions");
  EXPECT_EQ(Readout(view, InfoMethod), "None");  // a finished task keeps no queue
  EXPECT_EQ(Readout(view, InfoDimensions), "2D");
  EXPECT_EQ(Readout(view, InfoTime).rfind("Time: ", 0), 0u) << Readout(view, InfoTime);
  char bytes[64];
  FmtByteSize(static_cast<uint32_t>(GraphStatusBytes(view->status)), bytes, sizeof bytes);
  EXPECT_EQ(Readout(view, InfoMemory), bytes);
  InfoPanelState* s = InfoPanelStateOf(view);
  ASSERT_NE(s->sizeLabel, nullptr);
  EXPECT_EQ(LabelText(s->sizeLabel),
            std::to_string(view->geometry.pictureWidth) + "x" + std::to_string(view->geometry.pictureHeight) +
                " pixels");
  EXPECT_EQ(s->workRow, nullptr);  // Totals has no work areas
  ViewShowWindow(view);
  WindowMoveTo(view->window, 10, 330);
  Settle();
  Screenshot("info_panel");
}

// Hidden readouts have no label; the time readout follows the CPU and real-time switches.
TEST_F(InfoPanelTest, PreferencesChooseTheReadouts) {
  ViewWindow* view = NewView();
  AddRelation(view, "y=x^2");
  struct Case {
    InfoPanelPrefs prefs;
    uint32_t labelled;
    const char* timePrefix;
  };
  const Case cases[] = {
      {{{1, 0, 1, 0, 1, 0, 1, 0}, 0, 0, 0}, InfoRegions | InfoMethod | InfoEvaluations | InfoTime, "Real time: "},
      {{{0, 1, 0, 1, 0, 1, 0, 1}, 0, 0, 0}, InfoMemory | InfoRate | InfoTime | InfoDimensions, "CPU time: "},
      {{{0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0}, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.labelled);
    InfoPanelSetPreferences(&c.prefs);
    ViewSwitchPanel(view, ViewPanelGeneral);
    ViewSwitchPanel(view, ViewPanelInformation);
    RunTimersFor(501);
    InfoPanelState* s = InfoPanelStateOf(view);
    for (int i = 0; i < InfoReadoutCount; ++i) EXPECT_EQ(s->labels[i] != nullptr, ((c.labelled >> i) & 1) != 0) << i;
    if (c.timePrefix) EXPECT_EQ(Readout(view, InfoTime).rfind(c.timePrefix, 0), 0u) << Readout(view, InfoTime);
    EXPECT_EQ(s->sizeLabel, nullptr);
  }
}

// Ctrl + digit picks a relation only within the graph's relations (0 Totals); a relation shows its work-area
// row, and Ctrl + S on a finished layer alerts and leaves Show work off.
TEST_F(InfoPanelTest, CtrlDigitsChooseItemsAndShowWorkAlertsOnAFinishedLayer) {
  ViewWindow* view = NewView();
  AddRelation(view, "x^2+y^2=4");
  AddRelation(view, "y=sin(x)");
  ViewSwitchPanel(view, ViewPanelInformation);
  InfoPanelState* s = InfoPanelStateOf(view);
  struct Case {
    uint8_t key;
    int32_t item;
    int16_t popup;
  };
  const Case cases[] = {{'2', 1, 2}, {'3', 1, 2}, {'1', 0, 1}, {'9', 0, 1}, {'0', -1, 0}, {'1', 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PaneKey(view, c.key, kCtrl);
    EXPECT_EQ(s->item, c.item);
    EXPECT_EQ(PopupMenuCurrent(s->popup), c.popup);
    EXPECT_EQ(s->workRow != nullptr, c.item >= 0);
  }
  PaneKey(view, 'g', 0);  // without Ctrl the letters switch panels
  EXPECT_EQ(view->panelKind, ViewPanelGeneral);

  ViewStartGraphing(view);
  ASSERT_TRUE(RunUntilDone(view));
  ViewSwitchPanel(view, ViewPanelInformation);
  PaneKey(view, '1', kCtrl);
  s = InfoPanelStateOf(view);
  ASSERT_NE(s->showWork, nullptr);
  PaneKey(view, 'S', kCtrl);
  EXPECT_EQ(AlertMessage(), "This layer does not have any areas scheduled for work.");
  EXPECT_EQ(CheckBoxValue(s->showWork), 0);
  EXPECT_FALSE(WorkAreaShown(view->relations[0]->task));
  CloseAlert();
}

// Mid-graphing, Show work shows the task's pending areas and the colour pair sets the task's two colours.
TEST_F(InfoPanelTest, ShowWorkAndTheColourPairReachTheTask) {
  ViewWindow* view = NewView(256, 192);
  AddRelation(view, "sin(x^2+y^2)=cos(x*y)");
  ViewStartGraphing(view);
  for (int i = 0; i < 3; ++i) EventPumpOnceAny();
  ViewSwitchPanel(view, ViewPanelInformation);
  PaneKey(view, '1', kCtrl);
  InfoPanelState* s = InfoPanelStateOf(view);
  GraphTask* task = view->relations[0]->task;
  ASSERT_GT(task->level, PassLevelFinished);
  CheckBoxSetValue(s->showWork, 1, true);
  EXPECT_TRUE(WorkAreaShown(task));
  PaneKey(view, 's', kCtrl);
  EXPECT_FALSE(WorkAreaShown(task));
  auto* pair = static_cast<ColorPairData*>(s->workPair->userData);
  const ColorStyle blue{{0, 0, 0xFFFF}, 1, {0, 0}};
  pair->onChange(pair->data, true, blue);
  EXPECT_EQ(task->workColors[1].blue, 0xFFFF);
  EXPECT_EQ(task->workColors[1].red, 0);
  ViewHaltGraphing(view);
}

namespace {

class ColourPanelTest : public PanelTest {};

}  // namespace

// Ctrl + digit switches relation d when it is graphable; with seven relations Ctrl + 0 (the tenth) does nothing.
TEST_F(ColourPanelTest, CtrlDigitsSwitchGraphableRelations) {
  ViewWindow* view = NewView(96, 64);
  const char* keys[] = {"y=x", "y=-x", "y=x^2", "y=x^3", "x=y^2", "x^2+y^2=1", "y=0"};
  std::vector<Relation*> rs;
  for (const char* k : keys) rs.push_back(AddRelation(view, k));
  info_[rs[1]].graphable = false;
  ViewSwitchPanel(view, ViewPanelColour);
  ColourPanelState* s = ColourPanelStateOf(view);
  ASSERT_EQ(s->rowCount, 7u);
  EXPECT_FALSE(s->rows[1].box->flags & ControlEnabled);
  struct Case {
    uint8_t key;
    int relation;
    bool on;
  };
  const Case cases[] = {{'1', 0, false}, {'1', 0, true}, {'2', 1, true}, {'7', 6, false}, {'0', 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PaneKey(view, c.key, kCtrl);
    EXPECT_EQ(info_[rs[c.relation]].on, c.on);
    EXPECT_EQ(view->relations[c.relation]->task->active != 0, c.on);
    EXPECT_EQ(CheckBoxValue(s->rows[c.relation].box), c.on ? 1 : 0);
  }
  int on = 0;
  for (Relation* r : rs) on += info_[r].on;
  EXPECT_EQ(on, 6);
}

// Ctrl + B, C and T click Blend, Colour and Ticks; switching to black and white sends event 8 and the rows and
// pickers follow the mode.
TEST_F(ColourPanelTest, CtrlLettersClickTheBoxesAndTheRowsFollowTheMode) {
  ViewWindow* view = NewView();
  AddRelation(view, "y=x");
  ViewSwitchPanel(view, ViewPanelColour);
  ColourPanelState* s = ColourPanelStateOf(view);
  ASSERT_NE(s->colourBox, nullptr);  // the headless screen has millions of colours
  PaneKey(view, 'B', kCtrl);
  EXPECT_EQ(view->blend, 1);
  PaneKey(view, 'b', kCtrl);
  EXPECT_EQ(view->blend, 0);
  PaneKey(view, 'T', kCtrl);
  EXPECT_EQ(view->decorationsShown, 1);
  EXPECT_EQ(CheckBoxValue(s->ticksBox), 1);
  auto picker = [](ControlRecord* c) { return static_cast<ColorPickerData*>(c->classData); };
  graph_.events.clear();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const uint8_t colour = ViewColorMode(view) ? 0 : 1;
    PaneKey(view, 'C', kCtrl);
    EXPECT_EQ(ViewColorMode(view), colour);
    EXPECT_EQ(CheckBoxValue(s->colourBox), colour);
    ASSERT_EQ(graph_.events.size(), static_cast<size_t>(round + 1));
    EXPECT_EQ(graph_.events[round].second, GraphEventViewColourMode);
    EXPECT_EQ(picker(s->rows[0].picker)->colourMode, colour);  // colours in colour, patterns in black and white
    EXPECT_EQ(picker(s->tickPicker)->monoOnly, !colour);
    EXPECT_EQ(picker(LabelledFirstChild(s->background))->monoOnly, !colour);
  }
  PaneKey(view, 'i', 0);
  EXPECT_EQ(view->panelKind, ViewPanelInformation);
}

// The row's picker restyles the relation through the graph, its box switches it, and the graph's changes
// reach the row.
TEST_F(ColourPanelTest, RowsSwitchAndRestyleRelationsThroughTheGraph) {
  ViewWindow* view = NewView();
  Relation* r = AddRelation(view, "y=x");
  ViewSwitchPanel(view, ViewPanelColour);
  ColourPanelState* s = ColourPanelStateOf(view);
  ColourRow& row = s->rows[0];
  EXPECT_STREQ(static_cast<CheckBoxData*>(row.box->classData)->label, "Relation #1");
  const ColorStyle green{{0, 0xFFFF, 0}, 1, {0, 0}};
  static_cast<ColorPickerData*>(row.picker->classData)->onChange(row.picker, green);
  EXPECT_EQ(info_[r].style.color.green, 0xFFFF);
  EXPECT_EQ(view->relations[0]->task->layer->style.color.green, 0xFFFF);
  CheckBoxSetValue(row.box, 0, true);
  EXPECT_FALSE(info_[r].on);
  ops_.relationOn(&graph_, r, 1);
  EXPECT_EQ(CheckBoxValue(row.box), 1);
  info_[r].name = "Line";
  ViewRenameRelation(view, r, "Line");
  EXPECT_STREQ(static_cast<CheckBoxData*>(row.box->classData)->label, "Line");
  ViewSetRelationValid(view, r, false);
  EXPECT_FALSE(row.box->flags & ControlEnabled);
  ViewShowWindow(view);
  WindowMoveTo(view->window, 10, 330);
  Settle();
  Screenshot("colour_panel");
}

// Every panel's key tool moves the pointer by one pixel with the arrow keys.
TEST_F(GeneralPanelTest, ArrowKeysMoveThePointerByOnePixelInEveryPanel) {
  ViewWindow* view = NewView();
  struct Case {
    uint8_t key;
    int16_t dx, dy;
  };
  const Case cases[] = {{KeyCodeRight, 1, 0}, {KeyCodeDown, 0, 1}, {KeyCodeLeft, -1, 0}, {KeyCodeUp, 0, -1}};
  for (int16_t kind : {ViewPanelGeneral, ViewPanelInformation, ViewPanelColour}) {
    ViewSwitchPanel(view, kind);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << kind << " " << static_cast<int>(c.key));
      CursorSetPos(300, 200);
      PaneKey(view, c.key, 0);
      int16_t x = 0, y = 0;
      CursorGetPos(&x, &y);
      EXPECT_EQ(x, 300 + c.dx);
      EXPECT_EQ(y, 200 + c.dy);
    }
  }
}

// A picture's colours by depth: the palette's count up to 8 bits, thousands up to 19, millions above.
TEST(InfoPictureTexts, ColoursByDepth) {
  GraphingStartup();
  struct Case {
    uint16_t depth;
    uint32_t colours;
    const char* text;
  };
  const Case cases[] = {{1, 2, "2 colours"},
                        {8, 256, "256 colours"},
                        {9, 0, "Thousands of colours"},
                        {19, 0, "Thousands of colours"},
                        {20, 0, "Millions of colours"},
                        {24, 0, "Millions of colours"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    char* text = InfoColoursText(c.depth, c.colours);
    EXPECT_STREQ(text, c.text);
    StrFree(text);
  }
  char* pixels = InfoPixelsText(320, 7);
  EXPECT_STREQ(pixels, "320x7 pixels");
  StrFree(pixels);
}

// The background chooser sets the shown mode's colour; the view's switch to black and white makes every
// task's work areas black and white, and the Information panel's pair follows.
TEST_F(InfoPanelTest, BackgroundAndBlackAndWhiteReachTheViewAndTheTasks) {
  ViewWindow* view = NewView();
  AddRelation(view, "y=x");
  ViewSetColorMode(view, 1);
  ViewSwitchPanel(view, ViewPanelInformation);
  PaneKey(view, '1', kCtrl);
  InfoPanelState* s = InfoPanelStateOf(view);
  ASSERT_NE(s->background, nullptr);
  ControlRecord* picker = LabelledFirstChild(s->background);
  const ColorStyle grey{{0x8000, 0x8000, 0x8000}, 1, {0, 0}};
  static_cast<ColorPickerData*>(picker->classData)->onChange(picker, grey);
  EXPECT_EQ(ViewCurrentColor(view).red, 0x8000);
  EXPECT_EQ(ViewGetColor(view, 0).red, 0xFFFF);  // black and white keeps its own

  ViewSetColorMode(view, 0);
  GraphTask* task = view->relations[0]->task;
  EXPECT_EQ(task->workColors[0].red, 0);
  EXPECT_EQ(task->workColors[1].red, 0xFFFF);
  Color16 first{}, second{};
  ColorPairGetColors(s->workPair, &first, &second);
  EXPECT_EQ(first.green, 0);
  EXPECT_EQ(second.green, 0xFFFF);
  EXPECT_EQ(static_cast<ColorPickerData*>(picker->classData)->monoOnly, 1);
  EXPECT_EQ(ViewCurrentColor(view).red, 0xFFFF);
}

// A relation removed while the panel shows it, and a view closed with the panel's refresh pending: nothing is
// read after it went.
TEST_F(InfoPanelTest, RemovedRelationsAndClosedViewsLeaveNothingPending) {
  ViewWindow* view = NewView();
  Relation* r = AddRelation(view, "x^2+y^2=4");
  ViewStartGraphing(view);
  for (int i = 0; i < 3; ++i) EventPumpOnceAny();
  ViewSwitchPanel(view, ViewPanelInformation);
  PaneKey(view, '1', kCtrl);
  InfoPanelState* s = InfoPanelStateOf(view);
  ASSERT_NE(s->showWork, nullptr);
  CheckBoxSetValue(s->showWork, 1, true);
  ViewRemoveRelation(view, r);
  CheckBoxSetValue(s->showWork, 0, true);
  CheckBoxSetValue(s->showWork, 1, true);
  RunTimersFor(1000);
  ViewSwitchPanel(view, ViewPanelGeneral);
  ViewSwitchPanel(view, ViewPanelInformation);
  ASSERT_NE(InfoPanelStateOf(view)->timer, nullptr);
  WindowCallNotify(view->window, WindowSlotClosing);
  EXPECT_TRUE(graph_.views.empty());
  RunTimersFor(1000);
  for (int i = 0; i < 10; ++i) EventPumpOnceAny();
}

// A picture's readouts: its size in bytes, its colours and, with the size preference, its pixels.
TEST_F(InfoPanelTest, APicturesReadoutsGiveItsBytesColoursAndPixels) {
  ViewWindow* view = NewView();
  ViewSwitchPanel(view, ViewPanelInformation);
  BitmapPort* picture = BmpNewMono(40, 30);
  ASSERT_NE(picture, nullptr);
  const uint16_t before = StackBoxChildCount(view->panelContainer);
  InfoPanelAddPictureReadouts(view, picture);
  ASSERT_EQ(StackBoxChildCount(view->panelContainer), before + 3);
  char bytes[64];
  FmtByteSize(static_cast<uint32_t>(picture->byteSize), bytes, sizeof bytes);
  EXPECT_EQ(LabelText(StackBoxChildAt(view->panelContainer, before)), bytes);
  EXPECT_EQ(LabelText(StackBoxChildAt(view->panelContainer, before + 1)), "2 colours");
  EXPECT_EQ(LabelText(StackBoxChildAt(view->panelContainer, before + 2)), "40x30 pixels");
  EXPECT_EQ(InfoPanelStateOf(view)->kind, 2);
  BmpFree(picture);
}
