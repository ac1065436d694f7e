// The eight equation styles the typesetter chooses from, with the face and style bits (1 italic, 2 outline,
// 4 bold) of each. They start with the factory fonts; the preferences apply their eight font slots, which
// come in the preferences' own order (Function, Variable, Greek, Number, Operator, Bold Operator, Symbol,
// Mystery), not in the order of the set.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"

enum EquationStyleIndex : uint8_t {
  EqStyleNumber,
  EqStyleFunction,
  EqStyleMystery,
  EqStyleVariable,
  EqStyleOperator,
  EqStyleGreek,
  EqStyleSymbol,
  EqStyleBoldOperator,
};
constexpr int EquationStyleCount = 8;

constexpr uint16_t EqFontItalic = 1;
constexpr uint16_t EqFontOutline = 2;
constexpr uint16_t EqFontBold = 4;

// One font slot of the preferences.
struct EqFontSetting {
  const char* face;
  uint16_t style;
};

struct EquationStyle {
  char* face;
  uint16_t style;
};

struct EquationStyleSet {
  EquationStyle styles[EquationStyleCount];  // in EquationStyleIndex order
  Color16 color;  // the foreground of all eight; black at first
};

// The factory font slots, in the preferences' order.
extern const EqFontSetting EqFactoryFonts[EquationStyleCount];

void EquationStylesInit();  // the factory fonts; later calls restore them
void EquationStylesApplyFonts(const EqFontSetting fonts[EquationStyleCount]);  // preferences order
EquationStyleSet* EquationStylesGet();
void EquationStylesSetColor(Color16 color);  // nothing happens when it equals the colour set last
