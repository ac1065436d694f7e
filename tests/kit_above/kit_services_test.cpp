// The kit's services as the layers above fill them: drawn labels measured and drawn in math text through the
// variable pop-up's items, and equation buttons typeset once per picture id, through a recorded picture. An executable of its own: the kit
// fixture starts the platform as the program does, which the graphing tests do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/equation_button.h"
#include "controls/item_label.h"
#include "controls/kit_services.h"
#include "controls/picture_cache.h"
#include "controls/range_label.h"
#include "controls/stack_box.h"
#include "graphing/graphing_startup.h"
#include "graphing/variable_popup_items.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/main_port.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/pictures/picture.h"
#include "relations/typeset/math_text.h"
#include "relations/typeset/typeset_label.h"
#include "tests/controls/kit_fixture.h"

namespace {

class KitServicesAbove : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    GraphingStartup();
    box_ = ControlCreate(StackBox, window_, 10, 10);
    ControlShow(box_);
  }
  ControlRecord* box_ = nullptr;
};

TEST_F(KitServicesAbove, DrawnLabelsMeasureInMathTextAtTheirSize) {
  ASSERT_EQ(Kit().drawnItems, &VariablePopupItems);
  ControlRecord* label = CtlAddDrawnLabel(box_, 14);
  EXPECT_EQ(DrawnLabelSize(label), 14);
  ItemLabelSetText(label, ItemText("x"));
  ControlSizeToFit(label);
  MathTextSetSize(14, Color16{0, 0, 0});
  TextExtent e{};
  MathTextMeasure("x", &e);
  EXPECT_EQ(label->width, e.advance + 4);
  EXPECT_EQ(label->height, MathTextLineHeight() + 4);
  ControlRecord* range = CtlAddRangeLabel(box_);
  RangeLabelSetRange(range, 0, 10);
  EXPECT_STREQ(reinterpret_cast<const char*>(ItemLabelValue(range)), "? = +5.0 \xab 5.1");
  ControlSizeToFit(box_);
  Settle();
}

// The button's cached picture of an id (null when absent); the cache keeps its own reference.
BitmapPort* CachedButtonPicture(uint32_t id) {
  BitmapPort* b = PictureCacheGet(EquationButtonCache, id);
  if (b) PictureCacheRelease(EquationButtonCache, id);
  return b;
}

TEST_F(KitServicesAbove, EquationButtonsAreTypesetOncePerPicture) {
  CtlAddEquationButton(box_, 0, "y=x", 31000, nullptr, nullptr);
  BitmapPort* b = CachedButtonPicture(31000);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->depth, 1);
  // The whole text shows: ink in the top and in the bottom half of the picture.
  int top = 0, bottom = 0;
  for (int16_t y = 0; y < b->height; ++y)
    for (int16_t x = 0; x < b->width; ++x) (y < b->height / 2 ? top : bottom) += BmpTestPixel(b, x, y);
  EXPECT_GT(top, 0);
  EXPECT_GT(bottom, 0);
  CtlAddEquationButton(box_, 0, "y=x", 31000, nullptr, nullptr);
  EXPECT_EQ(PictureCacheReferences(EquationButtonCache, 31000), 1);
  EXPECT_EQ(CachedButtonPicture(31000), b);
  ControlSizeToFit(box_);
  Settle();
}

// The label laid out at 12 points and drawn straight into a one-bit bitmap, black on white.
BitmapPort* LabelDrawnDirectly(uint16_t mode, const char* text) {
  TypesetLabel label;
  TypesetLabelSet(&label, 12, mode, text);
  BitmapPort* b = BmpNewMono(std::max<int16_t>(label.width, 1), std::max<int16_t>(label.height, 1));
  PortState saved;
  PortSaveState(&saved);
  PortSetBitmap(b);
  PortUseStyle(StyleInverse);
  DrawRectFillXY(0, 0, b->width, b->height);
  TypesetLabelDrawFree(&label, 0, 0);
  PortRestoreState(&saved);
  return b;
}

// The picture goes through a recorded metafile and back: the button's bitmap must be the label itself, with
// nothing lost, moved or scaled on the way, whatever the text's shape (roots, subscripts, powers, wide names).
TEST_F(KitServicesAbove, EquationButtonPicturesAreTheLabelDrawnDirectly) {
  struct Case {
    uint16_t mode;
    const char* text;
  };
  const Case cases[] = {
      {2, "`\nx\n"},          // a square root
      {2, "a^2"},             // a power
      {2, "log\\x\ny"},       // a subscript
      {3, "min(x,y)"},        // a wide name
      {2, "\xfb" "a\xfd"},    // a ceiling
      {3, "sinhx"},
      {0, "y=x"},
  };
  uint32_t id = 31100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BitmapPort* want = LabelDrawnDirectly(c.mode, c.text);
    int32_t ink = 0;
    for (int16_t y = 0; y < want->height; ++y)
      for (int16_t x = 0; x < want->width; ++x) ink += BmpTestPixel(want, x, y);
    EXPECT_GT(ink, 0) << "the label draws nothing: the comparison would prove nothing";

    GraphicsPort* before = PortCurrent();
    Picture* picture = EqTextToPicture(c.mode, c.text);
    EXPECT_EQ(PortCurrent(), before);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, want->width);
    EXPECT_EQ(picture->height, want->height);
    PictFree(picture);

    CtlAddEquationButton(box_, c.mode, c.text, static_cast<int16_t>(id), nullptr, nullptr);
    BitmapPort* got = CachedButtonPicture(id++);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->depth, 1);
    ASSERT_EQ(got->width, want->width);
    ASSERT_EQ(got->height, want->height);
    int32_t differ = 0;
    std::string firstRow;
    for (int16_t y = 0; y < want->height; ++y)
      for (int16_t x = 0; x < want->width; ++x)
        if (BmpTestPixel(got, x, y) != BmpTestPixel(want, x, y) && differ++ == 0)
          firstRow = std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(differ, 0) << "first at " << firstRow;
    BmpFree(want);
  }
  ControlSizeToFit(box_);
  Settle();
}

// An empty text still makes a button with a (blank) picture.
TEST_F(KitServicesAbove, AnEmptyEquationTextGivesABlankPicture) {
  CtlAddEquationButton(box_, 2, "", 31200, nullptr, nullptr);
  BitmapPort* b = CachedButtonPicture(31200);
  ASSERT_NE(b, nullptr);
  for (int16_t y = 0; y < b->height; ++y)
    for (int16_t x = 0; x < b->width; ++x) EXPECT_FALSE(BmpTestPixel(b, x, y));
  Settle();
}

}  // namespace
