/*
 * Turns a view's state into untagged fields of the header stream and back, so each write function
 * and its reader must keep the same order. Reading has two stages on one stream: DocViewRecordRead
 * takes the name through the panel kind, the caller makes the view, and DocViewRestRead goes on
 * from that position into the same record. Item lists pass through a shared pair of hooks, which
 * DocSetItemHooks must install before a list with items can be written or read.
 */
#include "app/doc_view_section.h"

#include <cmath>

#include "graphing/graph_task.h"
#include "graphing/two_point_readout.h"
#include "graphing/view/view_window.h"
#include "platform/containers/byte_stream.h"
#include "platform/text/str.h"

namespace {

constexpr int16_t kTickFontSizes[] = {2, 4, 6, 8, 10, 13, 16, 20};

// A NaN or an infinity fails, and so does an empty range with low equal to high.
bool RangeSound(double low, double high) { return std::isfinite(low) && std::isfinite(high) && low < high; }

// Both pointers are null until hooks are set, and the item functions test for that before calling.
DocItemHooks gItemHooks = {};

}  // namespace

// Writes eight Reals and 17 bytes of smaller fields; the total of 113 leaves 12 bytes for a Real.
void DocViewGeometryWrite(ByteStream* out, const ViewGeometry* g) {
  ByteStreamWriteU8(out, static_cast<uint8_t>(g->kind));
  StreamWriteReal(out, g->axis1Low);
  StreamWriteReal(out, g->axis1High);
  // Signed values travel as their 16-bit pattern: -1 goes out as 0xFFFF, and the reader's cast
  // turns it back into -1.
  ByteStreamWriteU16(out, static_cast<uint16_t>(g->axis1Var));
  StreamWriteReal(out, g->axis2Low);
  StreamWriteReal(out, g->axis2High);
  ByteStreamWriteU16(out, static_cast<uint16_t>(g->axis2Var));
  ByteStreamWriteU8(out, static_cast<uint8_t>(g->otherKind));
  ByteStreamWriteU16(out, static_cast<uint16_t>(g->otherVar1));
  ByteStreamWriteU16(out, static_cast<uint16_t>(g->otherVar2));
  ByteStreamWriteU16(out, static_cast<uint16_t>(g->pictureWidth));
  ByteStreamWriteU16(out, static_cast<uint16_t>(g->pictureHeight));
  ByteStreamWriteU16(out, g->refineLevels);
  StreamWriteReal(out, g->pictureXLow);
  StreamWriteReal(out, g->pictureXHigh);
  StreamWriteReal(out, g->pictureYLow);
  StreamWriteReal(out, g->pictureYHigh);
  ByteStreamWriteU8(out, g->colourView);
}

bool DocViewGeometryRead(ByteStream* in, ViewGeometry* out) {
  // Filled as a local and copied out at the end, so damage leaves the caller's geometry untouched.
  ViewGeometry g{};
  g.kind = StreamReadU8Range(in, ViewKindCartesian, ViewKindPolar);
  g.axis1Low = StreamReadFiniteReal(in);
  g.axis1High = StreamReadFiniteReal(in);
  g.axis1Var = static_cast<int16_t>(ByteStreamReadU16(in));
  g.axis2Low = StreamReadFiniteReal(in);
  g.axis2High = StreamReadFiniteReal(in);
  g.axis2Var = static_cast<int16_t>(ByteStreamReadU16(in));
  g.otherKind = StreamReadU8Range(in, ViewKindNone, ViewKindPolar);
  g.otherVar1 = static_cast<int16_t>(ByteStreamReadU16(in));
  g.otherVar2 = static_cast<int16_t>(ByteStreamReadU16(in));
  g.pictureWidth = StreamReadI16Range(in, 1, 32767);
  g.pictureHeight = StreamReadI16Range(in, 1, 32767);
  g.refineLevels = ByteStreamReadU16(in);
  g.pictureXLow = StreamReadFiniteReal(in);
  g.pictureXHigh = StreamReadFiniteReal(in);
  g.pictureYLow = StreamReadFiniteReal(in);
  g.pictureYHigh = StreamReadFiniteReal(in);
  g.colourView = StreamReadU8Range(in, 0, 1);
  // The reads above are not tested one by one; this single test stands for them all and comes
  // before the checks that work on the values.
  if (ByteStreamFailed(in)) return false;
  if (!ViewGeomPrecise(&g) || !GraphPictureFits(g.pictureWidth, g.pictureHeight, g.refineLevels) ||
      !RangeSound(g.pictureXLow, g.pictureXHigh) || !RangeSound(g.pictureYLow, g.pictureYHigh))
    return false;
  *out = g;
  return true;
}

void DocViewTicksWrite(ByteStream* out, const ViewTickSettings* t, bool shown) {
  ByteStreamWriteU32(out, t->mask);
  ByteStreamWriteI16(out, t->outline);
  ByteStreamWriteU16(out, static_cast<uint16_t>(t->density));
  ByteStreamWriteU16(out, static_cast<uint16_t>(t->tickFontSize));
  StreamWriteColor16(out, &t->colour);
  StreamWriteColor16(out, &t->mono);
  StreamWriteFlag(out, shown);
}

bool DocViewTicksRead(ByteStream* in, ViewTickSettings* out, bool* shown) {
  ViewTickSettings t{};
  t.mask = ByteStreamReadU32(in);
  t.outline = StreamReadI16Range(in, 0, 3);
  t.density = static_cast<int16_t>(StreamReadU16Range(in, 0, 2));
  // The range is a first sieve; the size must also be one of kTickFontSizes. A size of 7 passes
  // here and is refused below.
  t.tickFontSize = static_cast<int16_t>(StreamReadU16Range(in, 2, 20));
  t.colour = StreamReadColor16(in);
  t.mono = StreamReadColor16(in);
  bool flag = StreamReadFlag(in);
  if (ByteStreamFailed(in) || (t.mask & ~AxesDecorationBits) != 0) return false;
  bool offered = false;
  for (int16_t size : kTickFontSizes) offered = offered || size == t.tickFontSize;
  if (!offered) return false;
  *out = t;
  *shown = flag;
  return true;
}

// The struct is copied, so the caller's need not outlive the call; null takes the hooks away
// again.
void DocSetItemHooks(const DocItemHooks* hooks) { gItemHooks = hooks ? *hooks : DocItemHooks{}; }

void DocItemsWrite(ByteStream* out, void* canvas) {
  // A zero count is still written without a hook or a canvas, because the reader expects a count
  // in this place.
  if (gItemHooks.write && canvas)
    gItemHooks.write(out, canvas);
  else
    ByteStreamWriteU16(out, 0);
}

bool DocItemsRead(ByteStream* in, void* canvas, bool onPage) {
  uint16_t count = ByteStreamReadU16(in);
  if (ByteStreamFailed(in)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t ordinal = ByteStreamReadU8(in);
    // The low seven bits are the kind and the top bit is the pinned flag: 0x83 is a pinned item of
    // kind 3.
    uint8_t kind = ordinal & 0x7F;
    // A missing reader matters here, inside the loop, so an empty list passes without one.
    if (ByteStreamFailed(in) || kind > 5 || (kind == 5 && !onPage) || !gItemHooks.read) return false;
    if (!gItemHooks.read(in, canvas, kind, (ordinal & 0x80) != 0, onPage) || ByteStreamFailed(in)) return false;
  }
  return true;
}

DocViewRecord DocViewRecordOf(const ViewWindow* view) {
  DocViewRecord r{};
  r.name = view->viewName;
  r.geometry = view->geometry;
  r.active = view->active != 0;
  r.blend = view->blend != 0;
  r.colourView = ViewColorMode(view) != 0;
  r.colour = ViewGetColor(view, 1);
  r.mono = ViewGetColor(view, 0);
  // The placement, the drawing layer flag and the Two Point fields are not taken from the view:
  // they get plain starting values, which are written unless the caller replaces them.
  r.placement = {false, 0, 0, 0, 0};
  // A panel kind outside the known range is stored as the general one, since DocViewRecordRead
  // takes no value beyond that range.
  bool known = view->panelKind >= ViewPanelGeneral && view->panelKind <= ViewPanelTwoPoint;
  r.panelKind = known ? view->panelKind : static_cast<int16_t>(ViewPanelGeneral);
  r.ticks = view->ticks;
  r.ticksShown = view->decorationsShown != 0;
  r.drawLayerActive = false;
  r.twoPointA = {0, 0};
  r.twoPointB = {0, 0};
  r.readoutKind = TwoPointDistance;
  return r;
}

// Writes all four records in one go, in the order in which DocViewRecordRead and DocViewRestRead
// together take them. A null name goes out as an empty string and a null canvas as an empty item
// list.
void DocViewRecordsWrite(ByteStream* out, const DocViewRecord* r, void* canvas) {
  StreamWriteString16(out, r->name ? r->name : "");
  DocViewGeometryWrite(out, &r->geometry);
  StreamWriteFlag(out, r->active);
  StreamWriteFlag(out, r->blend);
  StreamWriteFlag(out, r->colourView);
  StreamWriteColor16(out, &r->colour);
  StreamWriteColor16(out, &r->mono);
  WindowPlacementWrite(out, &r->placement, false);
  ByteStreamWriteU8(out, static_cast<uint8_t>(r->panelKind));
  DocViewTicksWrite(out, &r->ticks, r->ticksShown);
  StreamWriteFlag(out, r->drawLayerActive);
  DocItemsWrite(out, canvas);
  StreamWritePoint(out, r->twoPointA);
  StreamWritePoint(out, r->twoPointB);
  ByteStreamWriteU8(out, r->readoutKind);
}

bool DocViewRecordRead(ByteStream* in, DocViewRecord* out) {
  DocViewRecord r{};
  r.name = StreamReadString16(in);
  // Without a name the geometry is not read at all. The reads below still run after a failure, but
  // sound keeps the result false.
  bool sound = r.name && DocViewGeometryRead(in, &r.geometry);
  r.active = StreamReadFlag(in);
  r.blend = StreamReadFlag(in);
  r.colourView = StreamReadFlag(in);
  r.colour = StreamReadColor16(in);
  r.mono = StreamReadColor16(in);
  r.placement = WindowPlacementRead(in, false);
  r.panelKind = StreamReadU8Range(in, ViewPanelGeneral, ViewPanelTwoPoint);
  if (!sound || ByteStreamFailed(in)) {
    // The record has not reached the caller yet, so its name must be freed here.
    StrFree(r.name);
    return false;
  }
  // The view record's own colour flag stands for the geometry's last byte.
  r.geometry.colourView = r.colourView ? 1 : 0;
  *out = r;
  return true;
}

// Fills the caller's record directly, unlike the first stage. On a false return it may be partly
// filled, and its name is still the caller's to free with DocViewRecordFree.
bool DocViewRestRead(ByteStream* in, DocViewRecord* r, void* canvas) {
  if (!DocViewTicksRead(in, &r->ticks, &r->ticksShown)) return false;
  r->drawLayerActive = StreamReadFlag(in);
  // Passing false for onPage makes an item of kind 5 damage in a view's drawing layer.
  if (ByteStreamFailed(in) || !DocItemsRead(in, canvas, false)) return false;
  r->twoPointA = StreamReadPoint(in);
  r->twoPointB = StreamReadPoint(in);
  // The readout kind goes through its own check function instead of a range read, so what is kept
  // is the value that function returns.
  r->readoutKind = static_cast<uint8_t>(TwoPointReadoutKindChecked(ByteStreamReadU8(in)));
  return !ByteStreamFailed(in);
}

void DocViewRecordFree(DocViewRecord* record) {
  StrFree(record->name);
  record->name = nullptr;
}
