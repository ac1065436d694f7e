// The kit's services as the layers above fill them: drawn labels measured and drawn in math text through the
// variable pop-up's items, and equation buttons typeset once per picture id. An executable of its own: the kit
// fixture starts the platform as the program does, which the graphing tests do not.
#include <gtest/gtest.h>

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
#include "platform/graphics/port_blit.h"
#include "relations/typeset/math_text.h"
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

TEST_F(KitServicesAbove, EquationButtonsAreTypesetOncePerPicture) {
  BitmapPort* b = EquationTextBitmap(0, "y=x");
  ASSERT_NE(b, nullptr);
  // The whole text shows: ink in the top and in the bottom half of the picture.
  int top = 0, bottom = 0;
  for (int16_t y = 0; y < b->height; ++y)
    for (int16_t x = 0; x < b->width; ++x) (y < b->height / 2 ? top : bottom) += BmpTestPixel(b, x, y);
  EXPECT_GT(top, 0);
  EXPECT_GT(bottom, 0);
  BmpFree(b);
  CtlAddEquationButton(box_, 0, "y=x", 31000, nullptr, nullptr);
  CtlAddEquationButton(box_, 0, "y=x", 31000, nullptr, nullptr);
  EXPECT_EQ(PictureCacheReferences(EquationButtonCache, 31000), 1);
  ControlSizeToFit(box_);
  Settle();
}

}  // namespace
