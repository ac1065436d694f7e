/*
 * Checks how a view is stored in a document: its geometry, its tick settings, the records that
 * hold them and the item lists. Values are written to a byte stream and read back from it, and the
 * writers pass bad values through unchecked, so the same route produces damaged input for the
 * readers. A whole view is read in two steps on one stream, DocViewRecordRead first and
 * DocViewRestRead after it. Item lists depend on hooks shared across the program, which the last
 * test sets for each case and clears at the end.
 */
#include "app/doc_view_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "platform/containers/byte_stream.h"
#include "platform/text/str.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const ByteStream* s) { return Bytes(s->data, s->data + s->length); }

ByteStream* StreamOf(const Bytes& bytes) {
  ByteStream* in = ByteStreamNew(0, 64);
  if (!bytes.empty()) ByteStreamWriteBytes(in, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return in;
}

// A geometry that passes the reader's checks, which the damage cases then spoil one field at a
// time. Both picture sides are multiples of 16 to suit the 4 refine levels.
ViewGeometry Cartesian() {
  ViewGeometry g{};
  g.kind = ViewKindCartesian;
  g.axis1Low = -3.1;
  g.axis1High = 2.9;
  g.axis1Var = ViewVarX;
  g.axis2Low = -2.95;
  g.axis2High = 3.05;
  g.axis2Var = ViewVarY;
  g.otherKind = ViewKindPolar;
  g.otherVar1 = ViewVarR;
  g.otherVar2 = ViewVarTheta;
  g.pictureWidth = 96;
  g.pictureHeight = 80;
  g.refineLevels = 4;
  g.pictureXLow = -3.1;
  g.pictureXHigh = 2.9;
  g.pictureYLow = -2.95;
  g.pictureYHigh = 3.05;
  g.colourView = 1;
  return g;
}

// Only the axes, the other kind and the colour byte change; the picture's x and y ranges stay as
// in Cartesian(). The colour byte of 0 matters to SomeRecord(), whose own flag says the opposite.
ViewGeometry Polar() {
  ViewGeometry g = Cartesian();
  g.kind = ViewKindPolar;
  g.axis1Low = 0;
  g.axis1High = 2;
  g.axis1Var = ViewVarR;
  g.axis2Low = 0;
  g.axis2High = 6.283185307179586;
  g.axis2Var = ViewVarTheta;
  g.otherKind = ViewKindCartesian;
  g.otherVar1 = ViewVarX;
  g.otherVar2 = ViewVarY;
  g.colourView = 0;
  return g;
}

TEST(DocViewSection, TheGeometryTakes113BytesInItsFieldOrder) {
  ViewGeometry g = Cartesian();
  ByteStream* out = ByteStreamNew(0, 64);
  DocViewGeometryWrite(out, &g);
  Bytes bytes = BytesOf(out);
  // Bounds take 12 bytes each. The kind is at 0 and axis 1's bounds at 1 to 24, so its variable is
  // at 25; axis 2 runs from 27 to 52. The four picture bounds fill 64 to 111, which leaves the
  // colour byte at 112.
  ASSERT_EQ(bytes.size(), DocViewGeometryBytes);
  EXPECT_EQ(bytes[0], 1);                       // the kind
  EXPECT_EQ(bytes[25], 0);                      // axis 1's variable, high byte first
  EXPECT_EQ(bytes[26], ViewVarX);
  EXPECT_EQ(bytes[53], ViewKindPolar);          // the other kind
  EXPECT_EQ(bytes[54] * 256 + bytes[55], ViewVarR);
  EXPECT_EQ(bytes[58] * 256 + bytes[59], 96);   // picture width
  EXPECT_EQ(bytes[60] * 256 + bytes[61], 80);   // picture height
  EXPECT_EQ(bytes[62] * 256 + bytes[63], 4);    // refine levels
  EXPECT_EQ(bytes[112], 1);                     // colour byte
  ByteStreamFree(out);
}

TEST(DocViewSection, GeometriesComeBackAsWritten) {
  for (const ViewGeometry& g : {Cartesian(), Polar()}) {
    SCOPED_TRACE(g.kind);
    ByteStream* s = ByteStreamNew(0, 64);
    DocViewGeometryWrite(s, &g);
    ViewGeometry back{};
    ASSERT_TRUE(DocViewGeometryRead(s, &back));
    // Comparing the bytes shows that -3.1 comes back bit for bit, with no rounding on the way.
    EXPECT_EQ(std::memcmp(&back.axis1Low, &g.axis1Low, sizeof(double)), 0);
    EXPECT_EQ(back.kind, g.kind);
    EXPECT_EQ(back.axis2High, g.axis2High);
    EXPECT_EQ(back.otherVar2, g.otherVar2);
    EXPECT_EQ(back.pictureWidth, g.pictureWidth);
    EXPECT_EQ(back.refineLevels, g.refineLevels);
    EXPECT_EQ(back.pictureYHigh, g.pictureYHigh);
    EXPECT_EQ(back.colourView, g.colourView);
    ByteStreamFree(s);
  }
}

TEST(DocViewSection, AGeometryNoViewCouldGraphIsDamage) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::function<void(ViewGeometry*)> change;
  };
  // The narrow axis still has its high bound above its low one, by about 3e-15 at -3.1, so
  // comparing the two is not enough to refuse it. The width of 90 is not even divisible by 4, so
  // it does not split into whole coarsest blocks at 4 levels.
  const Case cases[] = {
      {"kind 0", [](ViewGeometry* g) { g->kind = 0; }},
      {"kind 3", [](ViewGeometry* g) { g->kind = 3; }},
      {"other kind 3", [](ViewGeometry* g) { g->otherKind = 3; }},
      {"a NaN bound", [nan](ViewGeometry* g) { g->axis1Low = nan; }},
      {"an infinite bound", [inf](ViewGeometry* g) { g->axis2High = inf; }},
      {"an axis upside down", [](ViewGeometry* g) { std::swap(g->axis1Low, g->axis1High); }},
      {"an axis too narrow for doubles", [](ViewGeometry* g) { g->axis1High = g->axis1Low * (1 - 1e-15); }},
      {"width 0", [](ViewGeometry* g) { g->pictureWidth = 0; }},
      {"negative height", [](ViewGeometry* g) { g->pictureHeight = -80; }},
      {"sides not whole coarsest blocks", [](ViewGeometry* g) { g->pictureWidth = 90; }},
      {"no refine levels", [](ViewGeometry* g) { g->refineLevels = 0; }},
      {"refine levels past the largest", [](ViewGeometry* g) { g->refineLevels = 15; }},
      {"picture x range NaN", [nan](ViewGeometry* g) { g->pictureXHigh = nan; }},
      {"picture y range empty", [](ViewGeometry* g) { g->pictureYHigh = g->pictureYLow; }},
      {"colour byte 2", [](ViewGeometry* g) { g->colourView = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewGeometry g = Cartesian();
    c.change(&g);
    ByteStream* s = ByteStreamNew(0, 64);
    DocViewGeometryWrite(s, &g);
    ViewGeometry back = Cartesian();
    // 1234 is a marker: the reader must finish its checks before it stores into the caller's
    // geometry, so a failed read leaves the marker in place.
    back.pictureWidth = 1234;
    EXPECT_FALSE(DocViewGeometryRead(s, &back));
    EXPECT_EQ(back.pictureWidth, 1234) << "left as it was";
    ByteStreamFree(s);
  }
}

ViewTickSettings SomeTicks() {
  ViewTickSettings t{};
  t.mask = AxesMaskLine1 | AxesMaskTicks2 | AxesMaskHaloCrosses;
  t.outline = 2;
  t.density = 1;
  t.tickFontSize = 13;
  t.colour = Color16{0x1234, 0x5678, 0x9ABC};
  t.mono = Color16{0, 0, 0};
  return t;
}

TEST(DocViewSection, TickSettingsTake23BytesAndTheirRangesAreChecked) {
  ViewTickSettings t = SomeTicks();
  ByteStream* s = ByteStreamNew(0, 64);
  DocViewTicksWrite(s, &t, true);
  EXPECT_EQ(s->length, 23u);
  ViewTickSettings back{};
  bool shown = false;
  ASSERT_TRUE(DocViewTicksRead(s, &back, &shown));
  EXPECT_TRUE(shown);
  EXPECT_EQ(back.mask, t.mask);
  EXPECT_EQ(back.outline, 2);
  EXPECT_EQ(back.tickFontSize, 13);
  EXPECT_EQ(back.colour.blue, 0x9ABC);
  ByteStreamFree(s);

  struct Case {
    const char* name;
    std::function<void(ViewTickSettings*)> change;
  };
  // Each case spoils one field of settings that were accepted just above, so the refusal can come
  // only from that field.
  const Case cases[] = {
      {"a mask bit past the decorations", [](ViewTickSettings* x) { x->mask |= 1u << 21; }},
      {"outline 4", [](ViewTickSettings* x) { x->outline = 4; }},
      {"outline -1", [](ViewTickSettings* x) { x->outline = -1; }},
      {"density 3", [](ViewTickSettings* x) { x->density = 3; }},
      {"font size 11", [](ViewTickSettings* x) { x->tickFontSize = 11; }},
      {"font size 0", [](ViewTickSettings* x) { x->tickFontSize = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewTickSettings bad = SomeTicks();
    c.change(&bad);
    ByteStream* b = ByteStreamNew(0, 64);
    DocViewTicksWrite(b, &bad, false);
    EXPECT_FALSE(DocViewTicksRead(b, &back, &shown));
    ByteStreamFree(b);
  }
}

// The name is borrowed from the caller, so the record must not outlive that array or be passed to
// DocViewRecordFree. The colour flag is true while the geometry from Polar() holds 0, which shows
// which of the two wins on reading.
DocViewRecord SomeRecord(char* name) {
  DocViewRecord r{};
  r.name = name;
  r.geometry = Polar();
  r.active = true;
  r.blend = true;
  r.colourView = true;
  r.colour = Color16{0xFFFF, 0xEEEE, 0xDDDD};
  r.mono = Color16{0xFFFF, 0xFFFF, 0xFFFF};
  r.placement = {true, 40, -12, 0, 0};
  r.panelKind = 3;
  r.ticks = SomeTicks();
  r.ticksShown = true;
  r.twoPointA = {5, -7};
  r.twoPointB = {300, 2};
  r.readoutKind = 4;
  return r;
}

TEST(DocViewSection, TheFourRecordsComeBackAndTheColourFlagStandsForTheGeometrysByte) {
  char name[] = "View #2";
  DocViewRecord r = SomeRecord(name);
  ByteStream* s = ByteStreamNew(0, 64);
  DocViewRecordsWrite(s, &r, nullptr);
  // Name, geometry, three flags, two colours, placement, panel; ticks; drawing layer and an empty item list;
  // Two Point.
  EXPECT_EQ(s->length, (2u + 7) + 113 + 3 + 12 + 4 + 1 + 23 + (1 + 2) + 9);
  // The stream now holds 177 bytes. This first read takes the name, the geometry, the flags, the
  // colours, the placement and the panel kind, and stops before the ticks.
  DocViewRecord back{};
  ASSERT_TRUE(DocViewRecordRead(s, &back));
  EXPECT_STREQ(back.name, "View #2");
  EXPECT_EQ(back.geometry.colourView, 1) << "the record's own flag, not the geometry's 0";
  EXPECT_TRUE(back.blend);
  EXPECT_EQ(back.colour.green, 0xEEEE);
  EXPECT_TRUE(back.placement.open);
  EXPECT_EQ(back.placement.y, -12);
  EXPECT_EQ(back.panelKind, 3);
  // This continues where DocViewRecordRead stopped and fills the same record, so the two calls
  // cannot be swapped. Having no bytes left afterwards shows that reader and writer agree on the
  // length.
  ASSERT_TRUE(DocViewRestRead(s, &back, nullptr));
  EXPECT_EQ(back.ticks.density, 1);
  EXPECT_EQ(back.twoPointA.v, -7);
  EXPECT_EQ(back.twoPointB.h, 300);
  EXPECT_EQ(back.readoutKind, 4);
  EXPECT_EQ(ByteStreamBytesLeft(s), 0u);
  DocViewRecordFree(&back);
  ByteStreamFree(s);
}

TEST(DocViewSection, APanelKindPast7AndItemsWithoutTheirKindsAreDamage) {
  char name[] = "v";
  DocViewRecord r = SomeRecord(name);
  ByteStream* s = ByteStreamNew(0, 64);
  r.panelKind = 8;
  DocViewRecordsWrite(s, &r, nullptr);
  DocViewRecord back{};
  EXPECT_FALSE(DocViewRecordRead(s, &back));
  // The name comes first in the record and has been read by the time the panel kind fails, so the
  // reader itself must release it and clear the pointer.
  EXPECT_EQ(back.name, nullptr);
  ByteStreamFree(s);

  // Item lists: until the item kinds read their records, an item is damage; an ordinal past 5, or 5 (a view's
  // picture) outside a page, is damage whatever reads the items.
  struct Case {
    Bytes list;
    bool onPage;
    bool hooked;
    bool sound;
  };
  // Each list starts with a 16-bit count, high byte first, then one byte per item. 0x83 is sound
  // as ordinal 3, so the top bit has to be left out before the ordinal is compared with 5. An
  // empty list needs no hooks.
  const Case cases[] = {
      {{0, 0}, false, false, true},
      {{0, 1, 0x02}, false, false, false},
      {{0, 1, 0x83}, false, true, true},
      {{0, 1, 0x05}, false, true, false},
      {{0, 1, 0x85}, true, true, true},
      {{0, 1, 0x06}, true, true, false},
      {{0, 2, 0x01}, true, true, false},  // the second item is missing
  };
  // The read hook accepts an item without consuming bytes, so the lists need only the kind byte
  // per item and the last case runs out at its second one.
  DocItemHooks hooks = {nullptr, [](ByteStream*, void*, uint8_t, bool, bool) { return true; }};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.list));
    DocSetItemHooks(c.hooked ? &hooks : nullptr);
    ByteStream* in = StreamOf(c.list);
    EXPECT_EQ(DocItemsRead(in, nullptr, c.onPage), c.sound);
    ByteStreamFree(in);
  }
  // The hooks outlast the test that sets them, so they are cleared to keep later tests from
  // reading items through this stub.
  DocSetItemHooks(nullptr);
}

}  // namespace
