// Axes plans over the fake fonts: at label size s the math text measures a label of n characters as
// 2 + n x (s / 2) wide and s high (ascent s - s / 4). Plans are built as a view builds them, at scale 1.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "graphing/axes_draw.h"
#include "graphing/axes_plan.h"
#include "graphing/view_tick_settings.h"
#include "relations/typeset_fixture.h"

constexpr double kAxesTwoPi = 2.0 * 3.14159265358979323846;

struct AxesRegion {
  double x[2];
  double y[2];
};

class AxesTest : public TypesetTest {
 protected:
  static AxesPlan Plan(Rect16 plot, uint32_t mask, AxesRegion region, int16_t density = 0,
                       int16_t kind = AxesKindCartesian, int16_t outline = 0) {
    AxesPlan plan{};
    uint8_t names[2] = {'x', 'y'};
    if (kind == AxesKindPolar) names[0] = 'r', names[1] = 0xF1;
    AxesPlanSetup(&plan, plot, mask, outline, density, 10, 1.0, kind, names[0], names[1], false);
    AxesPlanInit(&plan, region.x[0], region.x[1], region.y[0], region.y[1], nullptr);
    return plan;
  }

  // The plan drawn in black on a white one-bit bitmap of the size.
  static std::vector<std::string> Render(const AxesPlan& plan, int16_t width, int16_t height, bool halo) {
    BitmapPort* b = BmpNewMono(width, height);
    FillPort(b, HostWhite);
    PortSetBitmap(b);
    PortUseStyle(StyleStandard);
    AxesDraw(&plan, halo);
    std::vector<std::string> rows = PortRows(b);
    PortSetNone();
    BmpFree(b);
    return rows;
  }

  static std::vector<std::string> Blank(int16_t width, int16_t height) {
    return std::vector<std::string>(height, std::string(width, '.'));
  }
};
