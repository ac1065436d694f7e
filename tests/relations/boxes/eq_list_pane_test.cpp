/*
 * Feeds key strings, edit commands and mouse presses to an equation list pane and checks the
 * boxes, the current index and the list text that result. A round trip runs through the key tests:
 * the list text of an edited pane goes as stored keys into a second pane, which must end with as
 * many boxes and the same current one. Clipboard tests make the same trip through copy and paste,
 * with the picture of a box beside its text. The clipboard, the box settings and the quiet flag
 * are shared by all panes, so a test that changes one relies on the fixtures to reset it. A pane
 * is freed before the window it was created in.
 */
#include <random>

#include "box_fixture.h"
#include "platform/events/key_events.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/menus/edit_menu.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/port_blit.h"
#include "platform/pictures/clipboard.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/pictures/picture.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_show.h"
#include "platform/windows/window_create.h"
#include "relations/field/eq_field.h"

namespace {

using namespace boxkeys;

// One key string with the pane it must leave. current is -1 when no box is selected, and rest
// holds the keys left over once the feed stopped: "x)y" gives the box x and the rest ")y".
struct KeysCase {
  const char* name;
  std::string keys;
  uint16_t count;
  int16_t current;
  std::vector<std::string> boxes;
  std::string listText;
  std::string rest;
};

// The end of listText records which box is current. Plain text leaves the last box current, a
// closing ShiftTab steps back to the one before, and a closing Esc leaves none. So "x=1", Tab,
// "y", ShiftTab ends with current 0 and its list text ends in ShiftTab, while x=1, Tab, Esc drops
// the empty box and ends in Esc.
const KeysCase kKeysCases[] = {
    {"a new pane", "", 1, 0, {At36("")}, At36(""), ""},
    {"tab on an empty last box does nothing", Tab, 1, 0, {At36("")}, At36(""), ""},
    {"tab on a non-empty last box appends a box", "x=1" + Tab, 2, 1, {At36("x=1"), At36("")},
     At36("x=1") + Tab + At36(""), ""},
    {"tab and shift+tab move between boxes", "x=1" + Tab + "y" + ShiftTab, 2, 0, {At36("x=1"), At36("y")},
     At36("x=1") + Tab + At36("y") + ShiftTab, ""},
    {"shift+tab on a non-empty first box inserts one before it", "x" + ShiftTab, 2, 0, {At36(""), At36("x")},
     At36("") + Tab + At36("x") + ShiftTab, ""},
    {"shift+tab on an empty first box stays", "x" + ShiftTab + ShiftTab, 2, 0, {At36(""), At36("x")},
     At36("") + Tab + At36("x") + ShiftTab, ""},
    {"leaving an empty box removes it", "x" + ShiftTab + Tab, 1, 0, {At36("x")}, At36("x"), ""},
    {"escape removes an empty current box when others exist", "x=1" + Tab + Esc, 1, -1, {At36("x=1")},
     At36("x=1") + Esc, ""},
    {"escape keeps the only box", Esc, 1, -1, {At36("")}, At36("") + Esc, ""},
    {"tab with no current box selects the first", "x" + Tab + "y" + Esc + Tab, 2, 0, {At36("x"), At36("y")},
     At36("x") + Tab + At36("y") + ShiftTab, ""},
    {"shift+tab with no current box selects the last", "x" + Tab + "y" + Esc + ShiftTab, 2, 1,
     {At36("x"), At36("y")}, At36("x") + Tab + At36("y"), ""},
    {"a box with its caret at its start is not empty", "x=1" + Home + Tab + Esc, 1, -1,
     {At36("x=1" + Left + Left + Left)}, At36("x=1" + Left + Left + Left) + Esc, ""},
    {"tab on a box with its caret at its start moves on", "x=1" + Home + Tab + "y" + ShiftTab, 2, 0,
     {At36("x=1" + Left + Left + Left), At36("y")}, At36("x=1" + Left + Left + Left) + Tab + At36("y") + ShiftTab,
     ""},
    {"a key neither the box nor the list takes stops the feed", "x)y", 1, 0, {At36("x")}, At36("x"), ")y"},
    {"return goes to the owner", "x=1" + Ret + "y", 1, 0, {At36("x=1y")}, At36("x=1y"), ""},
    {"an escape in the keys sets the size", "$f24$x", 1, 0, {"$f24$x"}, "$f24$x", ""},
};

class EqListKeys : public PaneTest {};

TEST_F(EqListKeys, KeyStringsGiveTheirBoxesAndListText) {
  for (const KeysCase& c : kKeysCases) {
    SCOPED_TRACE(c.name);
    RecordingOwner owner;
    // A pane in a window of its own keeps one row's boxes apart from the next row's, and from
    // pane_, which SetUp has already made.
    WindowRecord* w = WindowCreateAt(nullptr, "keys", 0, 20, 60, 300, 200);
    EquationListPane* p = NewPane(w, &owner);
    EXPECT_EQ(Feed(p, c.keys), c.rest);
    EXPECT_EQ(p->count, c.count);
    EXPECT_EQ(p->current, c.current);
    EXPECT_EQ(BoxTexts(p), c.boxes);
    EXPECT_EQ(ListText(p), c.listText);
    // The list text replayed into a new pane gives the same boxes and the same current box.
    RecordingOwner owner2;
    WindowRecord* w2 = WindowCreateAt(nullptr, "replay", 0, 20, 60, 300, 200);
    EquationListPane* q = NewPane(w2, &owner2);
    // An empty rest means that the stored text was taken to its end. A replay that stopped early
    // could still match on the first boxes.
    EXPECT_EQ(FeedStored(q, c.listText), "");
    EXPECT_EQ(BoxTexts(q), c.boxes);
    EXPECT_EQ(q->current, c.current);
    EXPECT_TRUE(owner2.returns.empty());
    // FreePane also takes the pane out of panes_, so TearDown does not free it a second time. Both
    // panes go before their windows.
    FreePane(q);
    FreePane(p);
    WindowDestroy(w2);
    WindowDestroy(w);
  }
}

TEST_F(EqListKeys, TabOnANonEmptyLastBoxGivesTheNewBoxItsSize) {
  // The $f24$ prefix sets the first box to 24 instead of the default 36, so a new box that ignored
  // its neighbour would show up as 36.
  Feed(pane_, "$f24$x" + Tab);
  ASSERT_EQ(pane_->count, 2);
  EXPECT_EQ(pane_->boxes[1]->fontSize, 24);
}

TEST_F(EqListKeys, ChangingTheCurrentBoxTellsTheOwnerUnlessQuiet) {
  const int edited = owner_.edited;
  Feed(pane_, "x" + Tab);
  // The x and the Tab go in with one feed, yet edited rises by one: it counts the change of
  // current box, not the keys.
  EXPECT_EQ(owner_.edited, edited + 1);
  // The flag takes no pane, so it silences all of them. The ShiftTab still moves between boxes,
  // but the count stays where it was.
  EqListSetQuiet(true);
  Feed(pane_, ShiftTab);
  EXPECT_EQ(owner_.edited, edited + 1);
  EqListSetQuiet(false);
  EXPECT_GT(owner_.validity, 0);
}

TEST_F(EqListKeys, SettingEverySizeKeepsEveryBoxAndTheQuietFlag) {
  // The second Tab has no effect, since the last box is already empty.
  Feed(pane_, "x" + Tab + Tab);  // the second box stays empty and current
  ASSERT_EQ(pane_->count, 2);
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    EqListSetQuiet(quiet);
    const int edited = owner_.edited;
    // An empty box is removed when it is left, so a size change that walked through the boxes by
    // selecting each would lose the second one. Count 2 and current 1 show that it stays, and
    // edited shows that the owner hears nothing even when the flag is off.
    EqListSetFontSize(pane_, 18);
    EXPECT_EQ(EqListIsQuiet(), quiet);
    EXPECT_EQ(owner_.edited, edited);
    EXPECT_EQ(pane_->count, 2);
    EXPECT_EQ(pane_->current, 1);
    EXPECT_EQ(pane_->boxes[0]->fontSize, 18);
    EXPECT_EQ(pane_->boxes[1]->fontSize, 18);
    EXPECT_EQ(EqListAverageFontSize(pane_), 18);
  }
  // Put back here because the loop ends with the flag on.
  EqListSetQuiet(false);
}

// The keys of a random edit: typing, caret moves, deleting and the list commands.
std::string RandomKeys(std::mt19937* rng, int n) {
  static const std::vector<std::string> kKeys = {"x", "y", "1", "2", "=", "<", "+", "(", ")", "_", "\r", "^",
                                                 Left, Right, Bs, "\x7f", Tab, ShiftTab, Esc, Home, "\x9d",
                                                 "$f24$", "|", Clear};
  std::string keys;
  // n counts picks, not bytes: "$f24$" is one pick of five bytes. The remainder is taken straight
  // from the generator because the sequence of mt19937 is fixed by the standard, while that of the
  // library's distributions is not.
  for (int i = 0; i < n; ++i) keys += kKeys[(*rng)() % kKeys.size()];
  return keys;
}

// What replaying a box's field text into a fresh field gives.
std::string FreshFieldText(const std::string& fieldText) {
  EquationField f;
  // The third argument aside, this is the path a box's text takes with no box around it, which
  // makes it the yardstick for a replayed box. The field needs its init before the keys and its
  // free after the text has been copied out.
  EqFieldInit(&f, EqFieldModeRelation);
  EqFieldApplyKeys(&f, fieldText.c_str(), true);
  char* t = EqFieldKeyText(&f);
  std::string s(t);
  StrFree(t);
  EqFieldFree(&f);
  return s;
}

// The text of the field alone, without the $f36$ layer that BoxText includes. Sizes are therefore
// compared separately.
std::string FieldText(EquationBox* b) {
  char* t = EqFieldKeyText(&b->field);
  std::string s(t);
  StrFree(t);
  return s;
}

TEST_F(EqListKeys, AListTextReplayedGivesAsManyBoxesEachAsItsTextReplayedIntoAFreshField) {
  // A fixed seed gives the same 150 edits on each run, so a failure can be repeated from the
  // traced keys.
  std::mt19937 rng(22);
  for (int round = 0; round < 150; ++round) {
    const std::string keys = RandomKeys(&rng, 30);
    SCOPED_TRACE(::testing::PrintToString(keys));
    RecordingOwner owner;
    WindowRecord* w = WindowCreateAt(nullptr, "edit", 0, 20, 60, 300, 200);
    EquationListPane* p = NewPane(w, &owner);
    // The rest is ignored on purpose: random keys may include one that neither box nor list takes,
    // and the pane as it stands at that point is a valid case too.
    Feed(p, keys);
    const std::string text = ListText(p);
    RecordingOwner owner2;
    WindowRecord* w2 = WindowCreateAt(nullptr, "replay", 0, 20, 60, 300, 200);
    EquationListPane* q = NewPane(w2, &owner2);
    EXPECT_EQ(FeedStored(q, text), "");
    // Must stop the test on a mismatch, as the loop below indexes the boxes of q with the count of
    // p.
    ASSERT_EQ(q->count, p->count);
    EXPECT_EQ(q->current, p->current);
    for (uint16_t i = 0; i < p->count; ++i) {
      EXPECT_EQ(q->boxes[i]->fontSize, p->boxes[i]->fontSize);
      // The two texts are not compared directly. Editing can leave keys after the caret that do
      // not replay as they stand, so the expected text is the one a fresh field makes of the same
      // keys.
      EXPECT_EQ(FieldText(q->boxes[i]), FreshFieldText(FieldText(p->boxes[i])));
    }
    EXPECT_TRUE(owner2.returns.empty());
    FreePane(q);
    FreePane(p);
    WindowDestroy(w2);
    WindowDestroy(w);
  }
}

// Ordinary editing leaves keys after the caret that cannot be typed again: (x+1)=y with the caret put just
// after the ( and a Backspace, and a fraction whose numerator was deleted, which leaves a return first.
TEST_F(EqListKeys, AStoredListKeepsItsLaterBoxesAndRunsNoReturn) {
  struct Case {
    const char* name;
    std::string first;
  };
  // Home and Right put the caret after the opening bracket and Bs deletes it, leaving x+1)=y
  // behind the caret. In the second case three Lefts pass the last return, the 2 and the first
  // return, and the two Backspaces then take the 1 and the _.
  const Case cases[] = {
      {"a closing bracket left alone", "(x+1)=y" + Home + Right + Bs},
      {"a return left first", "_1" + Ret + "2" + Ret + Left + Left + Left + Bs + Bs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOwner owner;
    WindowRecord* w = WindowCreateAt(nullptr, "edit", 0, 20, 60, 300, 200);
    EquationListPane* p = NewPane(w, &owner);
    // The odd box comes first, so a replay that gave up on it would lose x>0 and y<1 as well. The
    // closing Esc leaves no box current, which the replay must reproduce.
    EXPECT_EQ(Feed(p, c.first + Tab + "x>0" + Tab + "y<1" + Esc), "");
    ASSERT_EQ(p->count, 3);
    const std::string text = ListText(p);
    RecordingOwner owner2;
    WindowRecord* w2 = WindowCreateAt(nullptr, "replay", 0, 20, 60, 300, 200);
    EquationListPane* q = NewPane(w2, &owner2);
    EXPECT_EQ(FeedStored(q, text), "");
    ASSERT_EQ(q->count, 3);
    // Only the later boxes are compared by text, because the keys of the first need not come back
    // as they were.
    EXPECT_EQ(BoxText(q->boxes[1]), At36("x>0"));
    EXPECT_EQ(BoxText(q->boxes[2]), At36("y<1"));
    EXPECT_EQ(q->current, -1);
    // A return that the field does not take goes to the owner during ordinary typing. Stored keys
    // must not set off that action, so nothing may be recorded here.
    EXPECT_TRUE(owner2.returns.empty());
    FreePane(q);
    FreePane(p);
    WindowDestroy(w2);
    WindowDestroy(w);
  }
}

class EqListClipboard : public PaneTest {};

TEST_F(EqListClipboard, ACopiedFractionPastesBackWhole) {
  Feed(pane_, "_1" + Ret + "2" + Ret + "=y");
  const std::string copied = BoxText(pane_->boxes[0]);
  // Command 2 copies and command 4 pastes. The Tab between them appends an empty box, and the
  // paste fills it, which is why the count is 2 and not 3.
  EqListEditCommand(pane_, 2);
  Feed(pane_, Tab);
  EqListEditCommand(pane_, 4);
  ASSERT_EQ(pane_->count, 2);
  // The clipboard holds each return as 10, which the field takes as the same return.
  EXPECT_EQ(BoxText(pane_->boxes[1]), At36("_1\n2\n=y"));
  EXPECT_EQ(copied, At36("_1\r2\r=y"));
  EXPECT_TRUE(pane_->boxes[1]->field.complete);
  // The texts differ in the byte used for a return, but each return is still one byte, so the
  // lengths before the caret agree.
  EXPECT_EQ(pane_->boxes[1]->field.beforeLength, pane_->boxes[0]->field.beforeLength);
}

TEST_F(EqListClipboard, PastingACopiedListIntoOneEmptyBoxReplacesIt) {
  // Esc leaves no box current, and the copy then takes the whole list instead of a single box.
  Feed(pane_, "y=x" + Tab + "x>0" + Esc);
  EqListEditCommand(pane_, 2);
  RecordingOwner owner;
  WindowRecord* w = WindowCreateAt(nullptr, "paste", 0, 20, 60, 300, 200);
  EquationListPane* q = NewPane(w, &owner);
  EqListEditCommand(q, 4);
  // A new pane starts with one empty box. Equal lists mean that the box was replaced, not kept in
  // front of or behind the pasted two.
  EXPECT_EQ(BoxTexts(q), BoxTexts(pane_));
  FreePane(q);
  WindowDestroy(w);
}

TEST_F(EqListClipboard, PastedTextNeverMovesIntoTheExistingBoxes) {
  struct Case {
    const char* name;
    std::string clip;
  };
  // Each clip starts with a box holding a, followed by codes that, if typed, would move to another
  // box and change it. The codes after the first box have no effect at all: not even the b of the
  // first case turns up.
  const Case cases[] = {
      {"a previous-box code, then a clear", At36("a") + ShiftTab + Clear + "b"},
      {"an inner escape, then a next-box code and a clear", At36("a") + Esc + Tab + Clear},
      {"a previous-box code, then a delete", At36("a") + ShiftTab + Home + "\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOwner owner;
    WindowRecord* w = WindowCreateAt(nullptr, "paste", 0, 20, 60, 300, 200);
    EquationListPane* p = NewPane(w, &owner);
    // Leaves y=x current, with x>0 after it. The pasted box still goes to the end, index 2, and
    // becomes the current one.
    Feed(p, "y=x" + Tab + "x>0" + ShiftTab);
    ASSERT_TRUE(ClipOpenForPut());
    ClipPutText(c.clip.c_str());
    ClipClose();
    EqListEditCommand(p, 4);
    ASSERT_EQ(p->count, 3);
    EXPECT_EQ(BoxText(p->boxes[0]), At36("y=x"));
    EXPECT_EQ(BoxText(p->boxes[1]), At36("x>0"));
    EXPECT_EQ(BoxText(p->boxes[2]), At36("a"));
    EXPECT_EQ(p->current, 2);
    FreePane(p);
    WindowDestroy(w);
  }
}

TEST_F(EqListClipboard, PasteWithoutTextDoesNothing) {
  // Opening for a put and closing with nothing put leaves the clipboard empty, so the paste has no
  // text to take.
  ASSERT_TRUE(ClipOpenForPut());
  ClipClose();
  Feed(pane_, "x");
  EqListEditCommand(pane_, 4);
  EXPECT_EQ(BoxTexts(pane_), std::vector<std::string>{At36("x")});
}

}  // namespace

namespace {

using namespace boxkeys;

class EqListCopyPicture : public PaneTest {
 protected:
  void TearDown() override {
    if (ClipOpenForPut()) ClipClose();  // empties it
    PaneTest::TearDown();
  }
};

// Ink is a red value under half the range: 0x7fff counts and 0x8000 does not. Looking at red alone
// is enough for the black that the fixture sets for equations.
bool Black(Color16 c) { return c.red < 0x8000; }

TEST_F(EqListCopyPicture, TheCopiedPicturePlaysBackAsTheBoxIsDrawn) {
  WindowRecord* w = WindowCreateAt(nullptr, "copy", 0, 20, 60, 300, 200);
  WindowShowFront(w);
  RecordingOwner owner;
  EquationListPane* p = NewPane(w, &owner);
  // With no box current the screen shows the equation without the controls of a current box, which
  // the picture would not match.
  Feed(p, "y=x^2+1" + Esc);
  WinInvalidateAll(w);
  Settle();
  EqListEditCommand(p, 2);
  ASSERT_TRUE(ClipHasPicture());
  Picture* picture = ClipGetPicture();
  EquationBox* b = p->boxes[0];
  // The 8 and 6 are margins of 4 at each side and 3 above and below, and the 2 is one more pixel
  // at each edge. An equation of 50 by 24 gives a picture of 60 by 32, and its first pixel lies at
  // 1 + 4, 1 + 3, the offsets used in the loop.
  EXPECT_EQ(picture->width, b->eqWidth + 8 + 2);
  EXPECT_EQ(picture->height, b->eqHeight + 6 + 2);
  BitmapPort* played = PictRenderToBitmap(picture, false);  // frees the picture
  int differences = 0, inked = 0;
  for (int16_t y = 0; y < b->eqHeight; ++y)
    for (int16_t x = 0; x < b->eqWidth; ++x) {
      Color16 screen{};
      PortSetWindow(w);
      DrawReadPixel(static_cast<int16_t>(b->eqX + x), static_cast<int16_t>(b->eqY + y), &screen);
      const bool picked = BmpTestPixel(played, static_cast<int16_t>(1 + 4 + x), static_cast<int16_t>(1 + 3 + y));
      // Adds one for each pixel that is ink in just one of the two images.
      differences += Black(screen) != picked;
      inked += picked;
    }
  PortSetNone();
  // Two blank images would agree everywhere, so some ink is required as well.
  EXPECT_GT(inked, 20);
  EXPECT_EQ(differences, 0);
  BmpFree(played);
  char* text = ClipGetText();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, (At36("y=x^2+1") + Esc).c_str());
  StrFree(text);
  FreePane(p);
  WindowDestroy(w);
}

TEST_F(EqListCopyPicture, APictureTooLargeToMakeLeavesTheText) {
  EqBoxSettings s = EqBoxSettingsDefaults();
  s.exportText = 0;
  s.equationBitmap = 1;
  s.bitmapFactor = 8.33;
  EqBoxSetSettings(s);
  // With the fake metrics a byte at 96 points advances 48, so the x's alone take 14400 pixels, and
  // about 120000 at the factor 8.33. That is far beyond the 32767 an int16_t coordinate reaches.
  Feed(pane_, "$f96$" + std::string(300, 'x') + "=1");
  EqListEditCommand(pane_, 2);
  EXPECT_FALSE(ClipHasPicture());
  char* text = ClipGetText();
  ASSERT_NE(text, nullptr);
  // The prefix is enough to show that the text arrived: five bytes of size and the first x.
  EXPECT_EQ(std::string(text).substr(0, 6), "$f96$x");
  StrFree(text);
}

TEST_F(EqListCopyPicture, ABitmapPictureHasTheBoxSizeAndMargins) {
  struct Case {
    bool padding;
    double factor;
  };
  for (const Case& c : {Case{false, 2.0}, Case{true, 2.0}, Case{true, 1.0}}) {
    // Gives each case its own number in the trace: 2, 102 and 101.
    SCOPED_TRACE(c.factor + (c.padding ? 100 : 0));
    EqBoxSettings s = EqBoxSettingsDefaults();
    s.equationBitmap = 1;
    s.bitmapFactor = c.factor;
    s.equationPadding = c.padding;
    EqBoxSetSettings(s);
    RecordingOwner owner;
    WindowRecord* w = WindowCreateAt(nullptr, "copy", 0, 20, 60, 300, 200);
    EquationListPane* p = NewPane(w, &owner);
    Feed(p, "y=1" + Esc);
    EqListEditCommand(p, 2);
    Picture* picture = ClipGetPicture();
    ASSERT_NE(picture, nullptr);
    // Measured at the factor, the picture is 1/f of the bitmap drawn at it.
    const int m = static_cast<int>(c.factor * (c.padding ? 3 : 1));
    // The margin m is 2, 6 and 3 for the three cases. With padding, factor 2 and an equation 40
    // wide, the bitmap is expected at 12 + 80 + 8 = 100 and the picture at about 50. The
    // tolerance, 6 bitmap pixels at factor 2, leaves room for rounding.
    EXPECT_NEAR(picture->width * c.factor, 2 * m + (p->boxes[0]->eqWidth) * c.factor + 8, 2 * c.factor + 2);
    // Nothing has played this picture, so it is freed here. The playback test leaves that to
    // PictRenderToBitmap.
    PictFree(picture);
    FreePane(p);
    WindowDestroy(w);
  }
}

}  // namespace

namespace {

using namespace boxkeys;

class EqListMouse : public PaneTest {};

TEST_F(EqListMouse, AClickSelectsTheBoxUnderItAndTheHeaderSelectsNone) {
  Feed(pane_, "y=x" + Tab + "x>0");
  ASSERT_EQ(pane_->current, 1);
  const Rect16 first = pane_->boxes[0]->outer;
  // Feeding the keys may already have reported validity, so the click is counted from here.
  const int validity = owner_.validity;
  EqListMouseDown(pane_, MouseFlagLeft, static_cast<int16_t>(first.left + 5), static_cast<int16_t>(first.top + 5));
  EXPECT_EQ(pane_->current, 0);
  EXPECT_EQ(owner_.validity, validity + 1);
  // Between two boxes nothing is selected; in the header no box stays current.
  const int16_t gap = static_cast<int16_t>(pane_->boxes[0]->outer.bottom + 6);
  EqListMouseDown(pane_, MouseFlagLeft, 10, gap);
  EXPECT_EQ(pane_->current, 0);
  // The header is 20 high by default in NewPane, so y = 5 lies inside it. Both boxes have text, so
  // losing the selection removes neither.
  EqListMouseDown(pane_, MouseFlagLeft, 10, 5);
  EXPECT_EQ(pane_->current, -1);
  EXPECT_EQ(pane_->count, 2);
}

TEST_F(EqListMouse, WithOneBoxAnyPointBelowTheHeaderSelectsIt) {
  Feed(pane_, "y=x" + Esc);
  // Two pixels above the bottom edge of the window, chosen by the window's height and not by the
  // box's rectangle.
  EqListMouseDown(pane_, MouseFlagLeft, 3, static_cast<int16_t>(pane_->window->geometry.contentHeight - 2));
  EXPECT_EQ(pane_->current, 0);
}

TEST_F(EqListMouse, TheEditMenuUpdaterEnablesPasteWhileTheClipboardHoldsText) {
  ASSERT_TRUE(ClipOpenForPut());
  ClipClose();
  // Command 8 starts the menu updating and 16 ends it. In between, the mask must follow the
  // clipboard with no further call to the pane, which is what the watcher is for.
  EqListEditCommand(pane_, 8);
  EXPECT_EQ(EditMenuEnabledMask(), EditCopy);
  ASSERT_TRUE(ClipOpenForPut());
  ClipPutText("$f36$x");
  ClipClose();
  EXPECT_EQ(EditMenuEnabledMask(), EditCopy | EditPaste);
  EqListEditCommand(pane_, 16);
  ClipWatcherFn fn = nullptr;
  ControlRecord* watched = nullptr;
  ClipGetWatcher(&fn, &watched);
  EXPECT_EQ(fn, nullptr);
}

}  // namespace
