/*
 * Swaps a private text style in for an object's lifetime, and scales font sizes.
 */
#include "app/item_text_style.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/color16.h"
#include "platform/graphics/draw_style.h"

ItemTextStyle::ItemTextStyle(FontFace* face, int16_t size, uint16_t styleBits) : before_(PortCurrentStyle()) {
  style_ = DrawStyleNewWithColor(Color16{0, 0, 0});
  if (face) PortSetFontFace(face);
  PortSetFontSize(size);
  PortSetFontStyle(styleBits);
}

ItemTextStyle::~ItemTextStyle() {
  // Restored before the free, so that the freed style does not stay current.
  if (before_) PortUseStyle(before_);
  DrawStyleFree(style_);
}

int16_t ItemScaledFontSize(uint16_t size, double zoom) {
  // Rounds halves up: 9 at zoom 0.5 gives 5.
  double s = std::floor(size * zoom + 0.5);
  return static_cast<int16_t>(std::clamp(s, 1.0, 4000.0));
}
