/*
 * Builds labels that draw their text through the kit's item callbacks, and on top of them labels
 * that show a name with a numeric range. A range label's name and suffix live in one heap record,
 * attached to the control as a property and freed by a dispose listener. Setting a name or a range
 * refits the label from that record at once, while a new suffix waits for the next range. The
 * paired labels sit in one stack box and are reached by child position.
 */
#include "controls/range_label.h"

#include <cmath>

#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/item_label.h"
#include "controls/kit_services.h"
#include "controls/stack_box.h"
#include "platform/memory/memory.h"
#include "platform/numbers/math_real.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"

namespace {

constexpr uint16_t kUnknownName = 147;

// The name is a duplicate owned by the record; the suffix is borrowed, so FreeRange leaves it
// alone.
struct RangeLabelData {
  char* name;
  const char* suffix;
};

// Function addresses serve as property keys because distinct functions have distinct addresses.
FnPropKey SizeKey() { return reinterpret_cast<FnPropKey>(&CtlAddDrawnLabel); }
FnPropKey RangeKey() { return reinterpret_cast<FnPropKey>(&CtlAddRangeLabel); }
RangeLabelData* Range(ControlRecord* c) { return reinterpret_cast<RangeLabelData*>(ControlGetProperty(c, RangeKey())); }

intptr_t FreeRange(void* object, void*) {
  auto* d = reinterpret_cast<RangeLabelData*>(ControlRemoveProperty(static_cast<ControlRecord*>(object), RangeKey()));
  if (d) StrFree(d->name);
  MemFree(d);
  return 0;
}

// The fixed texts are duplicated so that RangeLabelText can free either end in the same way.
char* End(double x) {
  if (x == -INFINITY) return StrDuplicate("-\xb8");
  if (x == INFINITY) return StrDuplicate("\xb8");
  return Kit().fmtRealFull(x);
}

}  // namespace

ControlRecord* CtlAddDrawnLabel(ControlRecord* parent, int16_t size) {
  ControlRecord* c = ControlCreateIn(ItemLabel, parent);
  ItemLabelSetFramed(c, false);
  if (size) ControlSetProperty(c, SizeKey(), size);
  if (const ItemCallbacks* items = Kit().drawnItems) ItemLabelSetItemCallbacks(c, *items);
  ControlSizeToFit(c);
  ControlShow(c);
  return c;
}

int16_t DrawnLabelSize(ControlRecord* label) { return static_cast<int16_t>(ControlGetProperty(label, SizeKey())); }

ControlRecord* CtlAddRangeLabel(ControlRecord* parent) {
  ControlRecord* c = CtlAddDrawnLabel(parent, AppLabelSize());
  auto* d = static_cast<RangeLabelData*>(MemAlloc(sizeof(RangeLabelData)));
  *d = RangeLabelData{StrDuplicate(StringListGet(kUnknownName)), ""};
  // The property must be set before RangeLabelShowName, which finds the record through it.
  ControlSetProperty(c, RangeKey(), reinterpret_cast<intptr_t>(d));
  ControlAddDisposeListener(c, FreeRange, nullptr);
  RangeLabelShowName(c);
  return c;
}

void RangeLabelSetName(ControlRecord* label, const char* name) {
  RangeLabelData* d = Range(label);
  StrFree(d->name);
  d->name = StrDuplicate(name ? name : "");
  RangeLabelShowName(label);
}

void RangeLabelSetSuffix(ControlRecord* label, const char* text) { Range(label)->suffix = text ? text : ""; }
void RangeLabelShowName(ControlRecord* label) { ItemLabelSetTextFit(label, Range(label)->name); }

void RangeLabelSetRange(ControlRecord* label, double lo, double hi) {
  RangeLabelData* d = Range(label);
  char* text = RangeLabelText(d->name, d->suffix, lo, hi);
  ItemLabelSetTextFit(label, text);
  StrFree(text);
}

char* RangeLabelText(const char* name, const char* suffix, double lo, double hi) {
  const double half = (hi - lo) * 0.5;
  // Picks m so that half / unit lies between 10 and 100: half 150 gives floor(2.18 - 1) = 1, hence
  // a unit of 10.
  const double m = std::floor(std::log10(half) - 1);
  // A NaN or an inverted range fails half > 0, and a width that overflows fails isfinite, so these
  // take the interval form too.
  if (lo != -INFINITY && hi != INFINITY && half > 0 && std::isfinite(half) && std::isfinite(m)) {
    const double unit = std::pow(10.0, m);
    const double centre = MathRoundHalfDown((lo + hi) * 0.5 / unit) * unit;
    // The added unit makes up for rounding the centre: 100 to 400 gives centre 250 and (15 + 1) *
    // 10 = 160, and 90 to 410 covers the range.
    const double shown = (std::ceil(half / unit) + 1) * unit;
    // A unit of 0.001 needs 3 decimals; units of 0.1 and above get 1, and the count stops at 20.
    const auto decimals = static_cast<int16_t>(std::fmax(1.0, std::fmin(-m, 20.0)));
    char* c = Kit().fmtRealSignedShort(centre, decimals, true);
    char* h = Kit().fmtRealSignedShort(shown, decimals, shown < 0);
    char* text = FormatNewString("%s% = %s%%s% \xab %s%%s%", name, c, suffix, h, suffix);
    StrFree(c);
    StrFree(h);
    return text;
  }
  char* a = End(lo);
  char* b = End(hi);
  char* text = FormatNewString("%s% \xbd (%s%,%s%)%s%", name, a, b, suffix);
  StrFree(a);
  StrFree(b);
  return text;
}

ControlRecord* CtlAddRangeLabels(ControlRecord* parent, char charA, char charB) {
  ControlRecord* column = ControlCreateIn(StackBox, parent);
  StackBoxSetLayout(column, false, StackAlignCentre);
  // Child 0 is charA and child 1 is charB, the order RangeLabelsSet and RangeLabelsReset rely on.
  const char names[2] = {charA, charB};
  for (char n : names) {
    ControlRecord* label = CtlAddRangeLabel(column);
    const char name[2] = {n, 0};
    RangeLabelSetName(label, name);
  }
  ControlSizeToFit(column);
  ControlShow(column);
  return column;
}

void RangeLabelsSet(ControlRecord* labels, double loA, double hiA, double loB, double hiB) {
  RangeLabelSetRange(StackBoxChildAt(labels, 0), loA, hiA);
  RangeLabelSetRange(StackBoxChildAt(labels, 1), loB, hiB);
  ControlSizeToFit(labels);
}

void RangeLabelsReset(ControlRecord* labels) {
  RangeLabelShowName(StackBoxChildAt(labels, 0));
  RangeLabelShowName(StackBoxChildAt(labels, 1));
  ControlSizeToFit(labels);
}

void ContainerNaturalSize(ControlRecord* c, int16_t* w, int16_t* h) { StackBoxNaturalSize(c, w, h); }
