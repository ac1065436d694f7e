// The typesetter over the platform's text with the fake metric source (unless a test asks for the real
// faces): the node pools, the function names, the factory equation styles and the installed layout hooks,
// measured plainly unless a test turns precise measuring on. With the fake source a face at size s has ascent
// s - s / 4, descent s / 4 and advances s / 2 a byte (one more in bold); plainly measured, a text of n bytes
// at size s has the box {n x s / 2, s, (s + 1) / 2}.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eq_field_fixture.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/text_fixture.h"
#include "relations/field/eq_layout_hooks.h"
#include "relations/typeset/equation_styles.h"
#include "relations/typeset/typeset.h"

class TypesetTest : public TextFixture {
 protected:
  explicit TypesetTest(bool realFonts = false) : TextFixture(realFonts) {}
  void SetUp() override {
    TextFixture::SetUp();
    EqNodePoolsInit();
    FunctionNamesInit();
    EquationStylesInit();
    EquationStylesSetColor(Color16{0, 0, 0});
    TypesetInstall();
    TypesetSetPreciseLayout(false);
    TypesetForgetMeasuresForTest();
  }
  void TearDown() override {
    TypesetSetPreciseLayout(true);
    EquationStylesInit();
    EqLayoutHooksInstall(nullptr);
    EXPECT_TRUE(EqAllPoolsEmpty());
    TextFixture::TearDown();
  }
};

// A field holding the keys, at a size, with or without the caret; freed by its destructor.
struct TypesetField {
  EquationField field;
  TypesetField(uint16_t mode, const std::string& keys, uint16_t size, bool caret) {
    EqFieldInit(&field, mode);
    field.showCaret = caret ? 1 : 0;
    EqFieldSetSize(&field, size);
    rest = EqApply(&field, keys);
  }
  ~TypesetField() { EqFieldFree(&field); }
  TypesetField(const TypesetField&) = delete;
  TypesetField& operator=(const TypesetField&) = delete;
  LayoutBox Measure() { return EqFieldMeasure(&field); }
  std::string rest;
};

// The field drawn at (x, y) on a white one-bit bitmap of the size, as rows of '#' and '.'.
inline std::vector<std::string> RenderField(EquationField* field, int16_t width, int16_t height, int16_t x = 0,
                                            int16_t y = 0) {
  BitmapPort* b = BmpNewMono(width, height);
  PortSetBitmap(b);
  FillPort(b, HostWhite);
  EqFieldDraw(field, x, y);
  std::vector<std::string> rows = PortRows(b);
  PortSetNone();
  BmpFree(b);
  return rows;
}

inline std::string BoxText(LayoutBox b) {
  return "{" + std::to_string(b.width) + ", " + std::to_string(b.height) + ", " + std::to_string(b.ascent) + "}";
}
