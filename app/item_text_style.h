// A drawing style of its own for an item's text while it is measured or drawn: made current with the given
// face, size and style bits, and freed with the previous style made current again (the shared styles keep
// their fonts).
#pragma once
#include <cstdint>

struct DrawStyle;
struct FontFace;

class ItemTextStyle {
 public:
  ItemTextStyle(FontFace* face, int16_t size, uint16_t styleBits);
  ~ItemTextStyle();
  ItemTextStyle(const ItemTextStyle&) = delete;
  ItemTextStyle& operator=(const ItemTextStyle&) = delete;

 private:
  DrawStyle* before_;
  DrawStyle* style_;
};

// Holds a font size drawn at a zoom to what a font request takes.
int16_t ItemScaledFontSize(uint16_t size, double zoom);
