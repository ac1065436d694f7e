/*
 * Builds two kinds of picture on owner toggles. A diagram keeps its geometry and labels in a
 * record on userData; its points are relative to the control and its label offsets to the origin
 * point, so moving the control needs no update. Labels that callers may replace are added first
 * and so fill the front of the array. A swatch has no record: its thickness is a property of the
 * control.
 */
#include "controls/axes_diagram.h"

#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/kit_services.h"
#include "controls/alignment.h"
#include "platform/fonts/text_draw.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/dashed_drawing.h"
#include "platform/graphics/handles.h"
#include "platform/fonts/text_measure.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "platform/text/str.h"

namespace {

constexpr uint16_t kTextA = 56, kTextB = 57, kTextAB = 58, kTextAC = 59, kTextBC = 60;

int16_t S(int32_t v) { return static_cast<int16_t>(v); }
// The function's own address serves as the property key, since no other function's address can
// equal it.
FnPropKey ThicknessKey() { return reinterpret_cast<FnPropKey>(&CtlAddThicknessSwatch); }

// The arrays hold five labels and the rectangular diagram fills them all, so a sixth would need
// larger arrays. The text is copied; FreeDiagram frees the copy.
void AddLabel(AxesDiagramData* d, const char* text, int16_t dx, int16_t dy, int32_t anchor) {
  const int16_t i = d->count++;
  d->labels[i] = StrDuplicate(text);
  d->offsets[i] = Point16{dx, dy};
  d->anchors[i] = anchor;
}

intptr_t FreeDiagram(void* object, void*) {
  auto* d = static_cast<AxesDiagramData*>(static_cast<ControlRecord*>(object)->userData);
  for (int16_t i = 0; i < d->count; ++i) StrFree(d->labels[i]);
  MemFree(d);
  return 0;
}

// The baseline start of a label placed at the point by its anchor, measured as it will be drawn (math text
// through the services, else plain text).
Point16 LabelBase(const KitServices& kit, Point16 at, AlignFlags anchor, const char* text) {
  TextExtent e{};
  if (kit.mathTextMeasure) kit.mathTextMeasure(text, &e);
  else TextMeasure(text, &e);
  // The box is aligned by its top, but text is drawn from its baseline: bottom-aligned at v = 60
  // with ascent 9 and descent 3, the top is 48 and the baseline 57.
  Point16 top{};
  AlignBoxAtPoint(at, anchor, e.advance, Coord16Held(e.ascent + e.descent), &top);
  return Point16{top.h, Coord16Held(top.v + e.ascent)};
}

void DrawLabels(ControlRecord* c, const AxesDiagramData* d, Point16 origin) {
  const KitServices& kit = Kit();
  for (int16_t i = 0; i < d->count; ++i) {
    const Point16 at{S(origin.h + d->offsets[i].h), S(origin.v + d->offsets[i].v)};
    const Point16 base = LabelBase(kit, at, static_cast<AlignFlags>(d->anchors[i]), d->labels[i]);
    if (kit.mathTextDraw) kit.mathTextDraw(d->labels[i], base.h, base.v);
    else DrawStringAt(base.h, base.v, d->labels[i]);
  }
  (void)c;
}

void Draw(ControlRecord* c, Rect16) {
  const AxesDiagramData* d = AxesDiagramDataOf(c);
  const Point16 o{S(c->x + d->origin.h), S(c->y + d->origin.v)};
  const Point16 e{S(c->x + d->end.h), S(c->y + d->end.v)};
  // Set before DrawLabels, which both measures and draws with the math text services when they are
  // present.
  if (Kit().mathTextSetSize) Kit().mathTextSetSize(AppLabelSize(), Color16{0, 0, 0});
  PortUseStyle(StyleStandard);
  DrawLineXY(o.h, o.v, e.h, e.v);
  DrawDashedHLine(e.h, o.v, o.h, 3, 3);
  if (d->polar) {
    const int16_t r = S((e.h - o.h) / 4);
    DrawArcFrameXY(S(o.h - r), S(o.v - r), S(o.h + r), S(o.v + r), 1, 2);
  } else {
    DrawDashedVLine(e.h, o.v, e.v, 3, 3);
  }
  DrawDot(o.h, o.v);
  DrawDot(e.h, e.v);
  DrawDotSmall(e.h, o.v);
  PortUseStyle(StyleStandard);
  DrawLabels(c, d, o);
}

ControlRecord* Diagram(ControlRecord* parent, bool polar) {
  ControlRecord* c = CtlAddOwnerToggle(parent, Draw);
  const int16_t size = AppLabelSize();
  const int16_t w = polar ? 100 : S(size * 8 + 4), h = polar ? 80 : S(size * 6 + 8);
  // The record is cleared before any AddLabel call, because count has to start at 0.
  auto* d = static_cast<AxesDiagramData*>(MemAlloc(sizeof(AxesDiagramData)));
  *d = AxesDiagramData{};
  d->polar = polar ? 1 : 0;
  // The segment spans 2 * q each way and is centred: in the 100 x 80 polar diagram q is 20, the
  // origin (30, 60) and the end (70, 20).
  const int16_t q = S(h / 4);
  d->origin = Point16{S((w - 2 * q) / 2), S(3 * q)};
  d->end = Point16{S(q + w / 2), q};
  if (polar) {
    AddLabel(d, "\xe1", S(q / 2 + 2), -2, 5);
    d->editableCount = 1;
  } else {
    // Anchor 6 puts the label up and left of the segment's middle, 11 centres it below the base,
    // and 13 puts it right of the upright side, centred on its height.
    AddLabel(d, StringListGet(kTextAB), S(q - 2), S(-q - 2), 6);
    AddLabel(d, StringListGet(kTextAC), q, 4, 11);
    AddLabel(d, StringListGet(kTextBC), S(2 * q + 2), S(-q), 13);
    d->editableCount = 3;
  }
  // These two come last, beyond editableCount, so AxesDiagramSetLabels leaves them alone. They sit
  // below left of the origin and above right of the end.
  AddLabel(d, StringListGet(kTextA), -2, 2, 10);
  AddLabel(d, StringListGet(kTextB), S(h / 2 + 2), S(-(h / 2) - 2), 5);
  c->userData = d;
  ControlAddDisposeListener(c, FreeDiagram, nullptr);
  ControlResize(c, w, h);
  return c;
}

void SwatchDraw(ControlRecord* c, Rect16 content) {
  const auto t = static_cast<int16_t>(ControlGetProperty(c, ThicknessKey()));
  // The bar reaches t to each side of the middle: t = 2 at mid = 10 gives edges 8 and 13.
  const int16_t mid = S((content.top + content.bottom) / 2);
  PortUseStyle(StyleStandard);
  DrawRectFill(Rect16{S(mid - t), content.left, S(mid + t + 1), content.right});
}

}  // namespace

AxesDiagramData* AxesDiagramDataOf(ControlRecord* c) { return static_cast<AxesDiagramData*>(c->userData); }

ControlRecord* CtlAddAxesDiagram(ControlRecord* parent) { return Diagram(parent, false); }
ControlRecord* CtlAddPolarDiagram(ControlRecord* parent) { return Diagram(parent, true); }

void AxesDiagramSetLabels(ControlRecord* c, const char* const* texts) {
  AxesDiagramData* d = AxesDiagramDataOf(c);
  // texts needs three entries for the rectangular diagram and one for the polar; a null entry
  // gives an empty label.
  for (int16_t i = 0; i < d->editableCount; ++i) {
    StrFree(d->labels[i]);
    d->labels[i] = StrDuplicate(texts[i] ? texts[i] : "");
  }
  ControlInvalidate(c);
}

ControlRecord* CtlAddThicknessSwatch(ControlRecord* parent, int16_t thickness, int16_t maxThickness) {
  ControlRecord* c = CtlAddOwnerToggle(parent, SwatchDraw);
  ControlSetProperty(c, ThicknessKey(), thickness);
  // The thickest bar spans 2 * maxThickness + 1, which leaves 6 over: for 5, a bar of 11 in a side
  // of 17.
  const int16_t side = S(2 * maxThickness + 7);
  ControlResize(c, side, side);
  return c;
}

void ThicknessSwatchSet(ControlRecord* swatch, int16_t thickness) {
  ControlSetProperty(swatch, ThicknessKey(), thickness);
  ControlInvalidate(swatch);
}
