/*
 * Exercises the state behind the Create View dialog by direct calls, without driving a window.
 * Texts go in through CreateViewSetText, and CreateViewCheckBounds reads them into the geometry or
 * returns an alert with the field at fault; CreateViewSetKind swaps the texts and variables
 * between Cartesian and polar. The remaining tests need no state: they perturb bounds, build the
 * list of view sizes and scan dialog sizes from text. The fixture's default Cartesian geometry is
 * the starting point for nearly all of them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "graphing/graphing_startup.h"
#include "graphing/view/create_view.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"
#include "relations/eval/variable_list.h"

namespace {

// An empty variable list leaves ViewChooseCoordinates to its defaults. The geometry is returned by
// value, and the list is freed here.
ViewGeometry DefaultCartesian() {
  auto* named = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  *named = VariableList{};
  ViewGeometry g;
  ViewChooseCoordinates(named, &g);
  VarListFree(named);
  return g;
}

// Lets the smart pointer release a state through CreateViewStateFree, also when a failed ASSERT
// leaves the test early.
struct StateDeleter {
  void operator()(CreateViewState* s) const { CreateViewStateFree(s); }
};
using StatePtr = std::unique_ptr<CreateViewState, StateDeleter>;

class CreateViewTest : public testing::Test {
 protected:
  void SetUp() override { GraphingStartup(); }
  StatePtr Cartesian() { return StatePtr(CreateViewStateNew(nullptr, &cartesian_)); }
  // Initialized with the fixture object, before SetUp runs, so DefaultCartesian must not depend on
  // GraphingStartup having been called. Tests also compare against this geometry later, so it has
  // to stay unchanged.
  ViewGeometry cartesian_ = DefaultCartesian();
};

}  // namespace

// The field texts reach the alert of the first check that fails, worded for the kind shown.
TEST_F(CreateViewTest, FieldTextsGiveTheAlertsOfTheirKind) {
  struct Case {
    uint16_t kind;
    const char* texts[4];
    bool sameVariable;
    // The index of the text at fault. A pair that is equal or inverted reports its low field, 0 or
    // 2; -1 means that no single field is to blame.
    int field;
    const char* message;
  };
  // In kind 1 the first two texts are the range and the last two the domain; in kind 2 they are
  // the radial and the angular range. The last case has its bounds in the right order, but 0 and
  // 1e-16 lie too close together for the view.
  const Case cases[] = {
      {1, {"abc", "1", "0", "1"}, false, 0, "Minimum range value `abc` is not a number."},
      {1, {"0", "x", "0", "1"}, false, 1, "Maximum range value `x` is not a number."},
      {1, {"0", "1", "", "1"}, false, 2, "Minimum domain value `` is not a number."},
      {1, {"0", "1", "0", "-"}, false, 3, "Maximum domain value `-` is not a number."},
      {2, {"q", "1", "0", "1"}, false, 0, "Minimum radial range value `q` is not a number."},
      {2, {"0", "1", "abc", "1"}, false, 2, "Minimum angular range value `abc` is not a number."},
      {2, {"0", "1", "0", "?"}, false, 3, "Maximum angular range value `?` is not a number."},
      {1, {"1", "1", "0", "1"}, false, 0, "The range is invalid."},
      {1, {"0", "1", "2", "-2"}, false, 2, "The domain is invalid."},
      {2, {"3", "2", "0", "1"}, false, 0, "The radial range is invalid."},
      {2, {"0", "2", "1", "1"}, false, 2, "The angular range is invalid."},
      {1, {"0", "1", "0", "1"}, true, -1,
       "The same variable should not be used for the domain and range. Please change one of the variables."},
      {1, {"0", "0.0000000000000001", "0", "1"}, false, -1,
       "The specified view region requires more numerical accuracy than this program uses. Sorry. You may get "
       "around this warning by appropriately modifying your equation."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    StatePtr state = Cartesian();
    // The kind comes before the texts, because a switch to polar replaces the texts shown.
    CreateViewSetKind(state.get(), c.kind);
    for (int i = 0; i < 4; ++i) CreateViewSetText(state.get(), i, c.texts[i]);
    if (c.sameVariable) state->popupVars[1] = state->popupVars[0];
    char* message = nullptr;
    // Neither a field index nor -1, so a check that leaves the field unset is noticed.
    int field = -2;
    EXPECT_FALSE(CreateViewCheckBounds(state.get(), &message, &field));
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, c.message);
    EXPECT_EQ(field, c.field);
    // The alert text belongs to the caller once the check has failed.
    StrFree(message);
  }
}

// Each value is stored as it is read: a later failure keeps the earlier fields' values.
TEST_F(CreateViewTest, ValuesAreStoredAsRead) {
  StatePtr state = Cartesian();
  // The first two texts are stored as -7.5 and 3; the third stops the check, so axis2Low keeps its
  // default.
  const char* texts[4] = {"-7.5", "3", "oops", "1"};
  for (int i = 0; i < 4; ++i) CreateViewSetText(state.get(), i, texts[i]);
  char* message = nullptr;
  int field = 0;
  EXPECT_FALSE(CreateViewCheckBounds(state.get(), &message, &field));
  StrFree(message);
  EXPECT_EQ(state->geometry.axis1Low, -7.5);
  EXPECT_EQ(state->geometry.axis1High, 3);
  EXPECT_EQ(state->geometry.axis2Low, cartesian_.axis2Low);

  // Gives -2 and 2 on both axes, which passes every check.
  for (int i = 0; i < 4; ++i) CreateViewSetText(state.get(), i, i % 2 ? "2" : "-2");
  EXPECT_TRUE(CreateViewCheckBounds(state.get(), &message, &field));
  // The pointer was left holding the freed alert's address, so null here shows that a passing
  // check clears it.
  EXPECT_EQ(message, nullptr);
  EXPECT_EQ(state->geometry.axis2High, 2);
}

TEST_F(CreateViewTest, CartesianToPolarAndBackRestoresTextsAndVariables) {
  StatePtr state = Cartesian();
  // "abc" is no number and "2e3" is refused as a bound, so getting them back shows that the texts
  // themselves are kept, not values read from them.
  const char* typed[4] = {"-1.25", "7", "abc", "2e3"};
  for (int i = 0; i < 4; ++i) CreateViewSetText(state.get(), i, typed[i]);
  state->popupVars[0] = 'u';
  state->popupVars[1] = 'v';
  CreateViewSetKind(state.get(), ViewKindPolar);
  EXPECT_EQ(state->geometry.kind, ViewKindPolar);
  // The first switch to polar takes its variables from the geometry's other pair, not from the u
  // and v chosen above.
  EXPECT_EQ(state->popupVars[0], cartesian_.otherVar1);
  EXPECT_EQ(state->popupVars[1], cartesian_.otherVar2);
  EXPECT_STREQ(state->texts[0], "0");
  EXPECT_STREQ(state->texts[3], "6.28");
  CreateViewSetKind(state.get(), ViewKindCartesian);
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(state->texts[i], typed[i]) << i;
  EXPECT_EQ(state->popupVars[0], 'u');
  EXPECT_EQ(state->popupVars[1], 'v');
}

// Perturbation widens every Cartesian bound a little, leaves theta alone and never takes an r low that was not
// negative below 0; a negative r low the user typed is perturbed like any other bound.
TEST_F(CreateViewTest, PerturbationWidensWithinTheSpanAndKeepsRLowAtZero) {
  for (int round = 0; round < 50; ++round) {
    ViewGeometry g = cartesian_;
    // A bound may move out by at most 1e-5 of its axis's span: 2e-5 for the span of 2, 10e-5 for
    // the span of 10, and 4e-5 for the polar span from -2 to 2 below.
    g.axis1Low = -1, g.axis1High = 1, g.axis2Low = 10, g.axis2High = 20;
    CreateViewPerturbBounds(&g);
    EXPECT_LE(g.axis1Low, -1);
    EXPECT_GE(g.axis1Low, -1 - 2e-5);
    EXPECT_GE(g.axis2High, 20);
    EXPECT_LE(g.axis2High, 20 + 10e-5);

    ViewGeometry p = cartesian_;
    p.kind = ViewKindPolar;
    p.axis1Low = 0, p.axis1High = 5, p.axis2Low = 0.5, p.axis2High = 1;
    CreateViewPerturbBounds(&p);
    // Exact comparisons: r low and both theta bounds must come back untouched, while r high may
    // still grow.
    EXPECT_EQ(p.axis1Low, 0);
    EXPECT_GE(p.axis1High, 5);
    EXPECT_EQ(p.axis2Low, 0.5);
    EXPECT_EQ(p.axis2High, 1);

    p.axis1Low = -2, p.axis1High = 2;
    CreateViewPerturbBounds(&p);
    EXPECT_LE(p.axis1Low, -2);
    EXPECT_GE(p.axis1Low, -2 - 4e-5);
  }
}

TEST_F(CreateViewTest, SizeListOfATwoToOneRegion) {
  ViewGeometry g = cartesian_;
  // A region 4 wide and 2 high, so the smallest entry is 64 x 32.
  g.axis1Low = -2, g.axis1High = 2, g.axis2Low = -1, g.axis2High = 1;
  ASSERT_TRUE(ViewGeomFit(&g, 400, 200));
  ViewSizeList list;
  ViewSizeListBuild(&list, &g);
  ASSERT_GT(list.count, 3);
  EXPECT_EQ(list.entries[0].pictureWidth, 64);
  EXPECT_EQ(list.entries[0].pictureHeight, 32);
  std::set<std::pair<int, int>> seen;
  for (uint16_t i = 0; i < list.count; ++i) {
    const ViewGeometry& e = list.entries[i];
    // insert reports false for a pair already present, so a repeated size fails at its index.
    EXPECT_TRUE(seen.insert({e.pictureWidth, e.pictureHeight}).second) << i;
    EXPECT_LE(std::max(e.pictureWidth, e.pictureHeight), ViewSizeListLargestSide);
    if (i > 0) {
      EXPECT_GT(e.pictureWidth, list.entries[i - 1].pictureWidth);
    }
  }
  // The current entry is the last one before the sizes exceed the view's 400 x 200 fit on both
  // sides: it is not larger on both, and the next one, if there is one, is.
  const ViewGeometry& cur = list.entries[list.current];
  EXPECT_FALSE(cur.pictureWidth > g.pictureWidth && cur.pictureHeight > g.pictureHeight);
  if (list.current + 1 < list.count) {
    const ViewGeometry& next = list.entries[list.current + 1];
    EXPECT_TRUE(next.pictureWidth > g.pictureWidth && next.pictureHeight > g.pictureHeight);
  }
}

// A resource library's dialog sizes are taken only where they scan and are in range.
TEST_F(CreateViewTest, DialogSizesFallBackToTheProgramsOwn) {
  const int16_t defaults[3] = {300, 180, 30};
  struct Case {
    const char* text;
    int16_t want[3];
  };
  // Each number stands or falls alone. In "320 x 25" the x costs only the middle value, which
  // becomes 180, and 25 is still taken third. 0, -5 and 99999 are out of range, and numbers
  // missing after "400" keep their defaults.
  const Case cases[] = {
      {"300 180 30", {300, 180, 30}}, {"320 200 25", {320, 200, 25}}, {"320 x 25", {320, 180, 30}},
      {"0 -5 99999", {300, 180, 30}}, {"", {300, 180, 30}},           {"400", {400, 180, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at zero, which no case expects, so a slot left unwritten fails.
    int16_t out[3] = {};
    DialogSizesFromText(c.text, defaults, 3, out);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], c.want[i]) << i;
  }
}
