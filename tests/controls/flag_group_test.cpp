// Flag groups: which boxes a mask and a present mask give, a click on a box changing only its bit, setting the
// mask with and without notice, and a group disposed by its own change callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/check_box.h"
#include "controls/flag_group.h"
#include "controls/stack_box.h"
#include "kit_fixture.h"

namespace {

// Each test builds a group inside the stack box made by SetUp and compares the boxes, read
// straight from the group's children, with the mask the group reports. OnChange is a plain
// function with no object of its own, so it reaches the running test through gHeard, which SetUp
// points at the fixture's heard_ and TearDown clears. Tests that click first pass the group
// through Shown, because ClickBox aims at the boxes' laid-out coordinates.
const char* const kTitles[] = {"Axes", "Ticks", "Labels", "Names", "Dots", "Crosses", "Arrows", "Halo"};

struct Heard {
  std::vector<int> masks;
  void* data = nullptr;
  bool disposeGroup = false;
};
Heard* gHeard = nullptr;

void OnChange(FlagGroup* group, uint8_t mask) {
  gHeard->masks.push_back(mask);
  // userData is read before the dispose below, after which the group must not be touched.
  gHeard->data = group->userData;
  if (gHeard->disposeGroup) ControlDispose(group);
}

class FlagGroups : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    gHeard = &heard_;
    parent_ = ControlCreate(StackBox, window_, 10, 10);
    StackBoxSetLayout(parent_, false, StackAlignStart);
  }
  void TearDown() override {
    // The base TearDown runs while gHeard is still set, so a callback raised during it would still
    // have a record to write to.
    KitTest::TearDown();
    gHeard = nullptr;
  }
  FlagGroup* Shown(FlagGroup* group) {
    // The parent is sized after the group was added to it, so its fit takes the group in.
    ControlSizeToFit(parent_);
    ControlShow(parent_);
    Settle();
    return group;
  }
  // Each box as "title=value/bit".
  static std::vector<std::string> Boxes(FlagGroup* group) {
    std::vector<std::string> out;
    for (uint16_t i = 0; i < StackBoxChildCount(group); ++i) {
      ControlRecord* box = StackBoxChildAt(group, i);
      // The box's userData holds its bit as a plain number cast to a pointer, not an address: the
      // third box of a full group reads "Labels=0/4".
      out.push_back(std::string(static_cast<CheckBoxData*>(box->classData)->label) + "=" +
                    std::to_string(CheckBoxValue(box)) + "/" +
                    std::to_string(reinterpret_cast<uintptr_t>(box->userData)));
    }
    return out;
  }
  void ClickBox(ControlRecord* box) { Click(static_cast<int16_t>(box->x + 8), static_cast<int16_t>(box->y + box->height / 2)); }

  ControlRecord* parent_ = nullptr;
  Heard heard_;
};

using Lines = std::vector<std::string>;

TEST_F(FlagGroups, TheMasksGiveOneBoxPerPresentBitCheckedByTheMask) {
  struct Case {
    const char* name;
    int16_t count;
    // An int rather than a uint8_t, so that -1 stays apart from 0x00, which is a real case with no
    // boxes.
    int present;  // -1: every bit (CtlAddFlagGroup)
    uint8_t mask;
    Lines boxes;
  };
  const Case cases[] = {
      {"three bits, the middle one set", 3, -1, 0x02, {"Axes=0/1", "Ticks=1/2", "Labels=0/4"}},
      {"bits past the count are not shown", 2, -1, 0xff, {"Axes=1/1", "Ticks=1/2"}},
      {"eight bits, alternate", 8, -1, 0xaa,
       {"Axes=0/1", "Ticks=1/2", "Labels=0/4", "Names=1/8", "Dots=0/16", "Crosses=1/32", "Arrows=0/64",
        "Halo=1/128"}},
      {"a count past eight stops at the last bit", 12, -1, 0x80,
       {"Axes=0/1", "Ticks=0/2", "Labels=0/4", "Names=0/8", "Dots=0/16", "Crosses=0/32", "Arrows=0/64",
        "Halo=1/128"}},
      {"absent bits get no box, titles keep their bit", 5, 0x15, 0x1f, {"Axes=1/1", "Labels=1/4", "Dots=1/16"}},
      {"nothing present", 4, 0x00, 0x0f, {}},
      {"no bits", 0, -1, 0x01, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int token = 0;
    FlagGroup* g = k.present < 0
                       ? CtlAddFlagGroup(parent_, k.count, kTitles, k.mask, OnChange, &token)
                       : CtlAddFlagGroupMasked(parent_, k.count, static_cast<uint8_t>(k.present), kTitles, k.mask,
                                               OnChange, &token);
    EXPECT_EQ(Boxes(g), k.boxes);
    // The mask is kept whole even where bits have no box: count 2 with 0xff shows two boxes and
    // still reports 0xff.
    EXPECT_EQ(FlagGroupMask(g), k.mask);
    // The count is of bits, not boxes, and is capped at eight: count 5 with present mask 0x15 has
    // three boxes but reports 5.
    EXPECT_EQ(FlagGroupCount(g), std::min<int16_t>(k.count, 8));
    EXPECT_EQ(g->userData, &token);
    EXPECT_TRUE(heard_.masks.empty());
    // A start-aligned column sized to fit its boxes.
    int16_t w = 0, h = 0;
    StackBoxNaturalSize(g, &w, &h);
    EXPECT_EQ(g->width, w);
    EXPECT_EQ(g->height, h);
    for (uint16_t i = 1; i < StackBoxChildCount(g); ++i) {
      EXPECT_EQ(StackBoxChildAt(g, i)->x, StackBoxChildAt(g, 0)->x);
      EXPECT_GT(StackBoxChildAt(g, i)->y, StackBoxChildAt(g, i - 1)->y);
    }
    // The next case then starts from a parent without this group.
    ControlDispose(g);
  }
}

TEST_F(FlagGroups, AClickOnABoxChangesOnlyItsBit) {
  int token = 0;
  // 0x3b is 1 + 2 + 8 + 16 + 32, so bit 4 has no box and index 2 is already bit 8. The starting
  // mask 0x0a checks bits 2 and 8.
  FlagGroup* g = Shown(CtlAddFlagGroupMasked(parent_, 6, 0x3b, kTitles, 0x0a, OnChange, &token));
  struct Case {
    uint16_t box;  // index among the shown boxes: bits 1, 2, 8, 16, 32
    uint8_t after;
  };
  // The clicks build on each other, so their order matters: from 0x0a, box 0 adds 1 for 0x0b, box
  // 2 drops 8 for 0x03, box 4 adds 32 for 0x23, and so on down to 0x00.
  const Case cases[] = {{0, 0x0b}, {2, 0x03}, {4, 0x23}, {0, 0x22}, {1, 0x20}, {3, 0x30}, {4, 0x10}, {3, 0x00}};
  std::vector<int> expected;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.box);
    ClickBox(StackBoxChildAt(g, k.box));
    expected.push_back(k.after);
    // Comparing the whole history also catches a click that notifies twice.
    EXPECT_EQ(heard_.masks, expected);
    EXPECT_EQ(heard_.data, &token);
    EXPECT_EQ(FlagGroupMask(g), k.after);
    for (uint16_t i = 0; i < StackBoxChildCount(g); ++i) {
      ControlRecord* box = StackBoxChildAt(g, i);
      EXPECT_EQ(CheckBoxValue(box), (k.after & reinterpret_cast<uintptr_t>(box->userData)) ? 1 : 0) << i;
    }
  }
  // A press on a box released outside it changes nothing.
  ControlRecord* first = StackBoxChildAt(g, 0);
  Press(static_cast<int16_t>(first->x + 8), static_cast<int16_t>(first->y + 4));
  Release(400, 300);
  EXPECT_EQ(heard_.masks.size(), expected.size());
  EXPECT_EQ(FlagGroupMask(g), 0x00);
}

TEST_F(FlagGroups, SettingTheMaskMovesTheBoxesAndNotifiesOnlyWhenAsked) {
  FlagGroup* g = Shown(CtlAddFlagGroup(parent_, 4, kTitles, 0x05, OnChange, nullptr));
  FlagGroupSet(g, 0x0a, false);
  EXPECT_EQ(Boxes(g), (Lines{"Axes=0/1", "Ticks=1/2", "Labels=0/4", "Names=1/8"}));
  EXPECT_EQ(FlagGroupMask(g), 0x0a);
  EXPECT_TRUE(heard_.masks.empty());
  // With notice: one call with the whole mask, none from the boxes' own callbacks.
  FlagGroupSet(g, 0x0b, true);
  EXPECT_EQ(Boxes(g), (Lines{"Axes=1/1", "Ticks=1/2", "Labels=0/4", "Names=1/8"}));
  EXPECT_EQ(heard_.masks, std::vector<int>{0x0b});
  // Bits the group has no box for are kept in the mask as given.
  FlagGroupSet(g, 0x31, false);
  EXPECT_EQ(FlagGroupMask(g), 0x31);
  EXPECT_EQ(Boxes(g), (Lines{"Axes=1/1", "Ticks=0/2", "Labels=0/4", "Names=0/8"}));
  // Without a callback, notice is nothing.
  FlagGroup* quiet = CtlAddFlagGroup(parent_, 2, kTitles, 0, nullptr, nullptr);
  FlagGroupSet(quiet, 3, true);
  EXPECT_EQ(Boxes(quiet), (Lines{"Axes=1/1", "Ticks=1/2"}));
}

TEST_F(FlagGroups, AGroupDisposedByItsOwnCallbackRunsClean) {
  FlagGroup* g = Shown(CtlAddFlagGroup(parent_, 3, kTitles, 0, OnChange, nullptr));
  heard_.disposeGroup = true;
  // The group and the clicked box go away while the click is still being handled. From here on g
  // dangles, so the checks use only heard_ and the parent.
  ClickBox(StackBoxChildAt(g, 1));
  EXPECT_EQ(heard_.masks, std::vector<int>{0x02});
  EXPECT_EQ(StackBoxChildCount(parent_), 0);
  (void)g;
  // This lets work still queued after the dispose run, which must not reach the disposed controls.
  Settle();
}

}  // namespace
