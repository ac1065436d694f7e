/*
 * Keeps one global record of function pointers through which the kit reaches services of higher
 * layers. It begins as a copy of the defaults, is overlaid member by member, and is read through
 * Kit() or the two App functions, which call whatever is installed at that moment.
 */
#include "controls/kit_services.h"

#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/text/formatter.h"

namespace {

int16_t DefaultLabelSize() {
  Rect16 r{};
  MainWinContentRect(&r);
  // A content width of 640 still gives 14; 641 gives 18.
  return r.right - r.left <= 640 ? 14 : 18;
}

DrawStyle* DefaultPanelStyle() { return ScreenIsColour() ? StyleStandard : StyleDialogText; }

char* PlainSignedShort(double x, int16_t maxDecimals, bool sign) {
  return FormatNewString("%fs .1,v%", static_cast<int32_t>(sign ? 1 : 0), static_cast<int32_t>(maxDecimals), x);
}
char* PlainFull(double x) { return FormatNewString("%f .0,20%", x); }

// Only the first four members have defaults. The math text, typeset label and drawn item members
// start null, so callers must test them before use.
const KitServices kDefaults{DefaultLabelSize, DefaultPanelStyle, PlainSignedShort, PlainFull, nullptr, nullptr,
                            nullptr,          nullptr,           nullptr,          nullptr,   nullptr};
KitServices gKit = kDefaults;

template <typename T>
void Take(T& to, T from) {
  // A null member cannot remove a service installed earlier; only the reset does that.
  if (from) to = from;
}

}  // namespace

void KitServicesSet(const KitServices* s) {
  if (!s) return;
  Take(gKit.labelSize, s->labelSize);
  Take(gKit.panelStyle, s->panelStyle);
  Take(gKit.fmtRealSignedShort, s->fmtRealSignedShort);
  Take(gKit.fmtRealFull, s->fmtRealFull);
  Take(gKit.mathTextSetSize, s->mathTextSetSize);
  Take(gKit.mathTextMeasure, s->mathTextMeasure);
  Take(gKit.mathTextDraw, s->mathTextDraw);
  Take(gKit.typesetLabelNew, s->typesetLabelNew);
  Take(gKit.typesetLabelDraw, s->typesetLabelDraw);
  Take(gKit.typesetLabelFree, s->typesetLabelFree);
  Take(gKit.drawnItems, s->drawnItems);
}

const KitServices& Kit() { return gKit; }
void KitServicesResetForTest() { gKit = kDefaults; }

int16_t AppLabelSize() { return gKit.labelSize(); }
DrawStyle* AppPanelStyle() { return gKit.panelStyle(); }
