/*
 * Builds, draws, hit-tests, edits and stores lines and arrows on a canvas. The end points and
 * settings are an item's source data; outline and bounds are derived from them, so a change to the
 * source data is followed by a rebuild, which hands a new outline to SetOutline. Callbacks common
 * to both kinds reach either data struct through EndsOf, and the two ItemKind tables wire them to
 * the canvas. New items take their settings from defaults that class initialisation must fill
 * first.
 */
#include "app/line_item.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/doc_context.h"
#include "app/doc_encoding.h"
#include "app/item_common.h"
#include "app/item_geometry.h"
#include "app/line_item_panels.h"
#include "platform/containers/byte_stream.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/point_arrays.h"
#include "platform/memory/memory.h"

namespace {

// LineInit takes just the thickness from here. Before LineClassInit runs it is zero, outside the 1
// to 4 range.
LineItemData gLineDefaults;
ArrowItemData gArrowDefaults;

LineItemData* Line(CanvasItem* item) { return static_cast<LineItemData*>(item->data); }
ArrowItemData* Arrow(CanvasItem* item) { return static_cast<ArrowItemData*>(item->data); }

// Replaces an outline and sets the bounds to its bounding box.
template <typename Data>
void SetOutline(CanvasItem* item, Data* d, Point16* points, int32_t count, const uint16_t* sizes, uint16_t contours) {
  // Takes ownership of points, which must be a new array and not the item's current outline, since
  // that is freed here first. A new item's outline must therefore be null, not uninitialised,
  // before its first rebuild.
  MemFree(d->outline);
  d->outline = points;
  d->outlineCount = static_cast<uint16_t>(count);
  d->contourCount = contours;
  for (uint16_t k = 0; k < LineContoursMost; ++k) d->contourSizes[k] = k < contours ? sizes[k] : 0;
  RectBoundPoints(count, points, &item->bounds);
}

// Twice the signed area; positive for a contour running clockwise on the screen.
int64_t TwiceArea(int32_t count, const Point16* points) {
  // Summed in 64 bits because two products of 16-bit coordinates can differ by 2^31. The square
  // (0,0), (1,0), (1,1), (0,1) runs clockwise on the screen and gives 0 + 1 + 1 + 0 = 2, twice its
  // area.
  int64_t sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    const Point16& a = points[i];
    const Point16& b = points[(i + 1) % count];
    sum += int64_t{a.h} * b.v - int64_t{b.h} * a.v;
  }
  return sum;
}

// A value outside the range becomes the fallback, not the nearest limit: a stored thickness of 9
// reads as 1, not 4.
uint16_t InRange(uint16_t value, uint16_t lo, uint16_t hi, uint16_t fallback) {
  return value >= lo && value <= hi ? value : fallback;
}

// --- Shared by both kinds: the two end points ----------------------------------------------------------------

struct Ends {
  Point16* start;
  Point16* end;
  // A copy of the outline pointer taken when EndsOf ran. A rebuild frees that array, so fetch Ends
  // again before using the outline after one.
  Point16* outline;
  uint16_t outlineCount;
  uint16_t contourCount;
  const uint16_t* contourSizes;
};

// The kind is told by the address of its table. An item whose kind is not ArrowItemKind is read as
// a line, so a third kind cannot share these callbacks as they are.
Ends EndsOf(CanvasItem* item) {
  if (item->kind == &ArrowItemKind) {
    ArrowItemData* d = Arrow(item);
    return {&d->start, &d->end, d->outline, d->outlineCount, d->contourCount, d->contourSizes};
  }
  LineItemData* d = Line(item);
  return {&d->start, &d->end, d->outline, d->outlineCount, d->contourCount, d->contourSizes};
}

void Rebuild(CanvasItem* item) {
  if (item->kind == &ArrowItemKind) ArrowItemRebuild(item);
  else LineItemRebuild(item);
}

void Draw(ItemCanvas* canvas, CanvasItem* item, uint8_t maskPass) {
  Ends e = EndsOf(item);
  DrawStyle* previous = PortCurrentStyle();
  // In a mask pass the caller's current style stays in force; otherwise the standard one is used
  // and the earlier style put back at the end.
  if (!maskPass) PortUseStyle(StyleStandard);
  if (e.outlineCount > 0) {
    auto* points = static_cast<Point16*>(MemAlloc(e.outlineCount * static_cast<int32_t>(sizeof(Point16))));
    CanvasPointsToWindow(canvas, e.outlineCount, e.outline, points);
    DrawPolyPolygonFillWinding(e.contourCount, e.contourSizes, points);
    MemFree(points);
  }
  if (item == canvas->selection) {
    HandleDrawAt(canvas, *e.start, maskPass);
    HandleDrawAt(canvas, *e.end, maskPass);
  }
  if (previous) PortUseStyle(previous);
}

// Shifts ends, outline and bounds by the same amount, which keeps them in step without a rebuild:
// a shift does not change the outline's shape.
void Offset(ItemCanvas*, CanvasItem* item, Point16 d) {
  Ends e = EndsOf(item);
  PtOffset(*e.start, d.h, d.v, e.start);
  PtOffset(*e.end, d.h, d.v, e.end);
  PtsOffset(e.outlineCount, e.outline, d.h, d.v, e.outline);
  RectOffset(item->bounds, d.h, d.v, &item->bounds);
}

// A selected line or arrow: its end handles, then its move part within 5 pixels.
int16_t EndsHitTest(ItemCanvas* canvas, CanvasItem* item, Point16 p, int16_t distance) {
  // Other items report their plain distance. The start handle is tried first, so it wins where
  // both lie under the pointer, as on a zero-length item. Drag takes -1 for the start and -2 for
  // the end.
  if (item != canvas->selection) return distance;
  Ends e = EndsOf(item);
  if (CanvasPointNearHandle(canvas, *e.start, p)) return -1;
  if (CanvasPointNearHandle(canvas, *e.end, p)) return -2;
  return distance < 5 ? PartMoveNear : distance;
}

int16_t LineHitTest(ItemCanvas* canvas, CanvasItem* item, Point16 p) {
  return EndsHitTest(canvas, item, p, GeomSegmentDistance(Line(item)->start, Line(item)->end, p));
}

// The distance to the nearest edge of the arrow's contours.
int16_t ArrowHitTest(ItemCanvas* canvas, CanvasItem* item, Point16 p) {
  ArrowItemData* d = Arrow(item);
  int16_t distance = 0x7FFF;
  const Point16* contour = d->outline;
  // The step adds the current contour's size before k goes up, and it also runs after the
  // continue, so contour always points at the first point of contour k.
  for (uint16_t k = 0; k < d->contourCount; contour += d->contourSizes[k], ++k) {
    const uint16_t n = d->contourSizes[k];
    if (n == 0) continue;
    distance = std::min(distance, GeomPolylineDistance(n, contour, p));
    distance = std::min(distance, GeomSegmentDistance(contour[n - 1], contour[0], p));
  }
  return EndsHitTest(canvas, item, p, distance);
}

void RefreshBounds(ItemCanvas*, CanvasItem* item) {
  Ends e = EndsOf(item);
  RectBoundPoints(e.outlineCount, e.outline, &item->bounds);
}

void AddHandleRects(ItemCanvas* canvas, CanvasItem* item, Rect16* windowRect) {
  Ends e = EndsOf(item);
  CanvasAddPointHandle(canvas, windowRect, *e.start);
  CanvasAddPointHandle(canvas, windowRect, *e.end);
}

void Drag(ItemCanvas* canvas, CanvasItem* item, int16_t part, Point16 p) {
  if (ItemIsMovePart(part)) {
    ItemMoveDrag(canvas, item, part, p);
    return;
  }
  if (part != -1 && part != -2) return;
  Ends e = EndsOf(item);
  // Marked before and after the rebuild, because the area the item leaves needs repainting as well
  // as the one it now covers; the flush comes once both are marked.
  CanvasMarkItem(canvas, item);
  *(part == -1 ? e.start : e.end) = p;
  Rebuild(item);
  CanvasMarkItem(canvas, item);
  CanvasFlushMarks(canvas);
}

void FollowEnd(ItemCanvas*, CanvasItem* item, Point16 p) {
  *EndsOf(item).end = p;
  Rebuild(item);
}

void MouseDrag(ItemCanvas* canvas, CanvasItem* item, Point16 p) { ItemDrawingMouseDrag(canvas, item, p, FollowEnd); }

// --- Line ----------------------------------------------------------------------------------------------------

void LineDispose(CanvasItemList*, CanvasItem* item) {
  MemFree(Line(item)->outline);
  MemFree(item->data);
  item->data = nullptr;
}

// The new line has zero length at p. Its outline is null at this point, so the rebuild has no old
// array to free.
void LineInit(ItemCanvas*, CanvasItem* item, Point16 p) {
  auto* d = static_cast<LineItemData*>(MemAlloc(sizeof(LineItemData)));
  *d = LineItemData{p, p, gLineDefaults.thickness, 0, nullptr, 0, {}};
  item->data = d;
  LineItemRebuild(item);
}

void LineWrite(ItemCanvas*, CanvasItem* item, DocumentWriter* writer) {
  // Ten is the record's size in bytes: two points of two 16-bit coordinates and the thickness, 4 +
  // 4 + 2. With writing off, nothing but this count happens. The field order must match LineRead.
  DocCountProgress(writer, 10);
  if (!writer->writing) return;
  LineItemData* d = Line(item);
  StreamWritePoint(writer->header, d->start);
  StreamWritePoint(writer->header, d->end);
  ByteStreamWriteU16(writer->header, d->thickness);
}

bool LineRead(ItemCanvas*, CanvasItem* item, DocumentReader* reader) {
  LineItemData* d = Line(item);
  d->start = StreamReadPoint(reader->header);
  d->end = StreamReadPoint(reader->header);
  d->thickness = InRange(ByteStreamReadU16(reader->header), LineThicknessMin, LineThicknessMax, 1);
  // Rebuilt even when the stream has failed, so the outline and bounds agree with the fields
  // whatever the result.
  LineItemRebuild(item);
  DocReportStreamProgress(reader);
  return !ByteStreamFailed(reader->header);
}

void LineClassInit() { gLineDefaults = LineItemData{{0, 0}, {0, 0}, 1, 0, nullptr, 0, {}}; }

// --- Arrow ---------------------------------------------------------------------------------------------------

void ArrowDispose(CanvasItemList*, CanvasItem* item) {
  MemFree(Arrow(item)->outline);
  MemFree(item->data);
  item->data = nullptr;
}

void ArrowInit(ItemCanvas*, CanvasItem* item, Point16 p) {
  auto* d = static_cast<ArrowItemData*>(MemAlloc(sizeof(ArrowItemData)));
  *d = gArrowDefaults;
  // The copied defaults supply the settings; ends and outline fields are set anew, so the item
  // never shares an array with the defaults.
  d->start = p;
  d->end = p;
  d->outlineCount = 0;
  d->outline = nullptr;
  d->contourCount = 0;
  item->data = d;
  ArrowItemRebuild(item);
}

void ArrowWrite(ItemCanvas*, CanvasItem* item, DocumentWriter* writer) {
  DocCountProgress(writer, 16);
  if (!writer->writing) return;
  ArrowItemData* d = Arrow(item);
  StreamWritePoint(writer->header, d->start);
  StreamWritePoint(writer->header, d->end);
  ByteStreamWriteU16(writer->header, d->thickness);
  ByteStreamWriteU16(writer->header, d->headWidth);
  ByteStreamWriteU16(writer->header, d->headSize);
  ByteStreamWriteU16(writer->header, d->heads);
}

bool ArrowRead(ItemCanvas*, CanvasItem* item, DocumentReader* reader) {
  ArrowItemData* d = Arrow(item);
  ByteStream* in = reader->header;
  d->start = StreamReadPoint(in);
  d->end = StreamReadPoint(in);
  // The fallbacks for the four settings repeat ArrowClassInit's defaults and should be changed
  // together with them.
  d->thickness = InRange(ByteStreamReadU16(in), LineThicknessMin, LineThicknessMax, 1);
  d->headWidth = InRange(ByteStreamReadU16(in), ArrowHeadWidthMin, ArrowHeadWidthMax, 3);
  d->headSize = InRange(ByteStreamReadU16(in), ArrowHeadSizeMin, ArrowHeadSizeMax, 3);
  d->heads = InRange(ByteStreamReadU16(in), 0, ArrowHeadsMax, ArrowHeadEnd);
  ArrowItemRebuild(item);
  DocReportStreamProgress(reader);
  return !ByteStreamFailed(in);
}

void ArrowClassInit() {
  gArrowDefaults = ArrowItemData{{0, 0}, {0, 0}, 1, 3, 3, ArrowHeadEnd, 0, nullptr, 0, {}};
}

}  // namespace

LineItemData* LineItemDefaults() { return &gLineDefaults; }
ArrowItemData* ArrowItemDefaults() { return &gArrowDefaults; }

// A head's length is a fraction of the arrow's, so it grows with the arrow up to 75 pixels and
// then stays at about 5 x s. With s = 3, a length of 50 gives 50 x 0.2 x 0.333 x 3 = 9.99, and a
// length of 100 gives 100 x 0.15 x 0.333 x 3 = 14.985. A head's five points are base, wing, tip,
// other wing and base again.
int32_t ArrowheadPolygon(Point16 start, Point16 end, uint16_t w, uint16_t s, uint16_t heads, DblPt out[10]) {
  double dx = static_cast<double>(end.h) - start.h, dy = static_cast<double>(end.v) - start.v;
  double length = std::floor(std::sqrt(dx * dx + dy * dy));
  double f = length > 75 ? 15.0 / length : 0.2;
  double k = f * 0.333 * s;
  // (j, o) is the step along the shaft between a head's tip and its base. (u, v) gives the wings:
  // the same step turned a right angle and scaled by w / 4, so w = 3 puts each wing three quarters
  // of the head's length from the shaft.
  double j = dx * k, o = dy * k;
  double u = o * w / 4, v = j * w / 4;
  // Without a direction a head cannot be placed, so the result is the two end points. ArrowOutline
  // recognises this by the count of 2.
  if (j == 0 && o == 0) heads = 0;
  int32_t n = 0;
  DblPt a{static_cast<double>(start.h), static_cast<double>(start.v)};
  DblPt b{static_cast<double>(end.h), static_cast<double>(end.v)};
  if (heads & ArrowHeadStart) {
    DblPt base{a.x + j, a.y + o};
    out[n++] = base;
    out[n++] = {base.x + u, base.y - v};
    out[n++] = a;
    out[n++] = {base.x - u, base.y + v};
    out[n++] = base;
  } else {
    out[n++] = a;
  }
  if (heads & ArrowHeadEnd) {
    DblPt base{b.x - j, b.y - o};
    out[n++] = base;
    out[n++] = {base.x - u, base.y + v};
    out[n++] = b;
    out[n++] = {base.x + u, base.y - v};
    out[n++] = base;
  } else {
    out[n++] = b;
  }
  return n;
}

Point16* ArrowOutline(Point16 start, Point16 end, uint16_t thickness, uint16_t headWidth, uint16_t headSize,
                      uint16_t heads, int32_t* outCount, uint16_t sizes[LineContoursMost], uint16_t* contours) {
  DblPt shape[10];
  const int32_t n = ArrowheadPolygon(start, end, headWidth, headSize, heads, shape);
  if (n == 2) heads = 0;  // a zero-length arrow has none
  // The start part takes five points or one, so this is the index of the end part's first point.
  const int32_t endPart = heads & ArrowHeadStart ? 5 : 1;
  // The shaft runs between the parts' first points: a head's base, or the end point where there is none.
  DblPt pieces[LineContoursMost][3];
  int32_t pieceCounts[LineContoursMost];
  int32_t count = 0;
  pieces[count][0] = shape[0];
  pieces[count][1] = shape[endPart];
  pieceCounts[count++] = 2;
  // A head is the triangle of its two wings and its tip.
  for (int32_t at : {heads & ArrowHeadStart ? 1 : -1, heads & ArrowHeadEnd ? endPart + 1 : -1}) {
    // With both heads, at takes 1 and 6, the first wing of each, for shape[1..3] and shape[6..8].
    // With an end head alone endPart is 1 and at is 2.
    if (at < 0) continue;
    for (int32_t i = 0; i < 3; ++i) pieces[count][i] = shape[at + i];
    pieceCounts[count++] = 3;
  }
  std::vector<Point16> points;
  for (int32_t k = 0; k < count; ++k) {
    DblPt* piece = pieces[k];
    // The outline lies to the left of travel: a triangle running clockwise on the screen grows outwards.
    const double turn = (piece[1].x - piece[0].x) * (piece[2].y - piece[0].y) -
                        (piece[1].y - piece[0].y) * (piece[2].x - piece[0].x);
    // Swapping the wings reverses the triangle and keeps the tip in the middle.
    if (pieceCounts[k] == 3 && turn < 0) std::swap(piece[0], piece[2]);
    int32_t m = 0;
    DblPt* outline = GeomThickPolylineOutlineD(pieceCounts[k], piece, thickness, &m);
    Point16* contour = PtArrayFromDoubleFree(m, outline);
    // Every contour the same way round, so that the winding rule adds them where they overlap.
    if (TwiceArea(m, contour) < 0) std::reverse(contour, contour + m);
    points.insert(points.end(), contour, contour + m);
    sizes[k] = static_cast<uint16_t>(m);
    MemFree(contour);
  }
  *contours = static_cast<uint16_t>(count);
  *outCount = static_cast<int32_t>(points.size());
  // Copied out of the vector because the item frees its outline with MemFree. At least one point
  // is allocated, so the size is never zero.
  auto* out = static_cast<Point16*>(MemAlloc(std::max<int32_t>(1, *outCount) * static_cast<int32_t>(sizeof(Point16))));
  std::copy(points.begin(), points.end(), out);
  return out;
}

void LineItemRebuild(CanvasItem* item) {
  LineItemData* d = Line(item);
  Point16 ends[2] = {d->start, d->end};
  int32_t count = 0;
  Point16* outline = GeomThickPolylineOutline(2, ends, d->thickness, &count);
  const uint16_t size = static_cast<uint16_t>(count);
  SetOutline(item, d, outline, count, &size, 1);
}

void ArrowItemRebuild(CanvasItem* item) {
  ArrowItemData* d = Arrow(item);
  int32_t count = 0;
  uint16_t sizes[LineContoursMost];
  uint16_t contours = 0;
  Point16* outline = ArrowOutline(d->start, d->end, d->thickness, d->headWidth, d->headSize, d->heads, &count,
                                  sizes, &contours);
  SetOutline(item, d, outline, count, sizes, contours);
}

namespace {

// A setting of the picked item (repainted) or of the defaults (every canvas showing them refreshed).
template <typename Data>
void SetSetting(ItemCanvas* canvas, CanvasItem* item, Data* defaults, uint16_t Data::*field, uint16_t value,
                uint16_t lo, uint16_t hi) {
  // Out-of-range values leave before anything is touched, which lets a panel step past a limit: 4
  // + 1 is refused for a thickness, and so is 1 - 1.
  if (value < lo || value > hi) return;
  if (!item) {
    defaults->*field = value;
    SettingsListenersCall(LineItemPanelsRefresh);
    return;
  }
  CanvasMarkItem(canvas, item);
  // The cast is unchecked: the item must be of the kind whose data is Data.
  static_cast<Data*>(item->data)->*field = value;
  Rebuild(item);
  CanvasMarkItem(canvas, item);
  CanvasFlushMarks(canvas);
}

}  // namespace

void LineItemSetThickness(ItemCanvas* canvas, CanvasItem* item, uint16_t thickness) {
  SetSetting(canvas, item, &gLineDefaults, &LineItemData::thickness, thickness, LineThicknessMin, LineThicknessMax);
}

void ArrowItemSetThickness(ItemCanvas* canvas, CanvasItem* item, uint16_t thickness) {
  SetSetting(canvas, item, &gArrowDefaults, &ArrowItemData::thickness, thickness, LineThicknessMin,
             LineThicknessMax);
}

void ArrowItemSetHeadWidth(ItemCanvas* canvas, CanvasItem* item, uint16_t width) {
  SetSetting(canvas, item, &gArrowDefaults, &ArrowItemData::headWidth, width, ArrowHeadWidthMin, ArrowHeadWidthMax);
}

void ArrowItemSetHeadSize(ItemCanvas* canvas, CanvasItem* item, uint16_t size) {
  SetSetting(canvas, item, &gArrowDefaults, &ArrowItemData::headSize, size, ArrowHeadSizeMin, ArrowHeadSizeMax);
}

void ArrowItemSetHeads(ItemCanvas* canvas, CanvasItem* item, uint16_t heads) {
  SetSetting(canvas, item, &gArrowDefaults, &ArrowItemData::heads, heads, 0, ArrowHeadsMax);
}

ItemKind LineItemKind = {
    .draw = Draw,
    .dispose = LineDispose,
    .init = LineInit,
    .offset = Offset,
    .hitTest = LineHitTest,
    .selected = RefreshBounds,
    .deselected = RefreshBounds,
    .addHandleRects = AddHandleRects,
    .beginDrag = ItemMoveBeginDrag,
    .drag = Drag,
    .endDrag = ItemMoveEndDrag,
    .worksWithoutItem = 0,
    .hover = ItemDrawingHover,
    .mouseDown = ItemDrawingMouseDown,
    .mouseDrag = MouseDrag,
    .mouseUp = ItemDrawingMouseUp,
    .key = ItemCommonKey,
    .showSettings = LineItemShowSettings,
    .hideSettings = LineItemHideSettings,
    .activate = ItemDrawingActivate,
    .writeItem = LineWrite,
    .readItem = LineRead,
    .classInit = LineClassInit,
};

// The shared callbacks compare an item's kind with the address of this table, so an item given a
// copy of it would be handled as a line.
ItemKind ArrowItemKind = {
    .draw = Draw,
    .dispose = ArrowDispose,
    .init = ArrowInit,
    .offset = Offset,
    .hitTest = ArrowHitTest,
    .selected = RefreshBounds,
    .deselected = RefreshBounds,
    .addHandleRects = AddHandleRects,
    .beginDrag = ItemMoveBeginDrag,
    .drag = Drag,
    .endDrag = ItemMoveEndDrag,
    .worksWithoutItem = 0,
    .hover = ItemDrawingHover,
    .mouseDown = ItemDrawingMouseDown,
    .mouseDrag = MouseDrag,
    .mouseUp = ItemDrawingMouseUp,
    .key = ItemCommonKey,
    .showSettings = ArrowItemShowSettings,
    .hideSettings = LineItemHideSettings,
    .activate = ItemDrawingActivate,
    .writeItem = ArrowWrite,
    .readItem = ArrowRead,
    .classInit = ArrowClassInit,
};
