#include "graphing/view/draw_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphing/view/draw_canvas_ops.h"
#include "graphing/view/panels_fixture.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"

namespace {

// A canvas table over boxes: an item is a rectangle in drawn-area coordinates, drawn filled (and as its own
// footprint in the mask pass). The test adds and removes items through the owner callbacks as a canvas does.
struct FakeList {
  std::vector<Rect16> boxes;
};
struct FakeCanvas {
  FakeList* list;
  DrawCanvasOwner owner;
  bool palette = false;
};
std::vector<FakeCanvas*> gCanvases;

CanvasItemList* ListNew() { return reinterpret_cast<CanvasItemList*>(new FakeList); }
void ListFree(CanvasItemList* l) { delete reinterpret_cast<FakeList*>(l); }
uint16_t ListCount(const CanvasItemList* l) {
  return static_cast<uint16_t>(reinterpret_cast<const FakeList*>(l)->boxes.size());
}
ItemCanvas* CanvasNew(uint16_t, uint16_t, const int16_t*, ControlRecord*, ControlRecord*, CanvasItemList* items,
                      const DrawCanvasOwner* owner) {
  auto* c = new FakeCanvas{reinterpret_cast<FakeList*>(items), *owner};
  gCanvases.push_back(c);
  return reinterpret_cast<ItemCanvas*>(c);
}
ItemCanvas* DrawingNew(CanvasItemList* items, double, Point16) {
  return reinterpret_cast<ItemCanvas*>(new FakeCanvas{reinterpret_cast<FakeList*>(items), {}});
}
void CanvasFree(ItemCanvas* c) {
  auto* f = reinterpret_cast<FakeCanvas*>(c);
  std::erase(gCanvases, f);
  delete f;
}
void Draw(ItemCanvas* c, Rect16) {
  for (const Rect16& r : reinterpret_cast<FakeCanvas*>(c)->list->boxes) DrawRectFill(r);
}
void OffsetList(CanvasItemList* l, Point16 d) {
  for (Rect16& r : reinterpret_cast<FakeList*>(l)->boxes) RectOffset(r, d.h, d.v, &r);
}
void OffsetAll(ItemCanvas* c, Point16 d) { OffsetList(reinterpret_cast<CanvasItemList*>(reinterpret_cast<FakeCanvas*>(c)->list), d); }

const DrawCanvasOps kFake{ListNew,
                          ListFree,
                          ListCount,
                          CanvasNew,
                          DrawingNew,
                          CanvasFree,
                          [](ItemCanvas*, double) {},
                          [](ItemCanvas*, Point16) {},
                          [](ItemCanvas* c, bool on) { reinterpret_cast<FakeCanvas*>(c)->palette = on; },
                          [](ItemCanvas*, bool) {},
                          [](ItemCanvas*, int16_t, int16_t) {},
                          [](ItemCanvas*, const KeyRecord*) {},
                          [](ItemCanvas*, bool) {},
                          Draw,
                          Draw,
                          OffsetAll,
                          OffsetList};

class DrawLayerTest : public PanelsTest {
 protected:
  void SetUp() override {
    DrawCanvasSetOps(&kFake);
    PanelsTest::SetUp();
  }
  void TearDown() override {
    PanelsTest::TearDown();
    DrawCanvasSetOps(nullptr);
  }
  static FakeList* Items(ViewWindow* view) { return reinterpret_cast<FakeList*>(view->drawLayer->items); }
  // What a canvas does on adding an item: the list grows, the owner hears it, then the item's area is redrawn.
  static void Add(FakeCanvas* c, Rect16 r) {
    c->list->boxes.push_back(r);
    c->owner.itemAdded(c->owner.owner, static_cast<uint16_t>(c->list->boxes.size()));
    c->owner.invalidate(c->owner.owner, r);
  }
  static void RemoveLast(FakeCanvas* c) {
    const Rect16 r = c->list->boxes.back();
    c->list->boxes.pop_back();
    c->owner.itemRemoved(c->owner.owner, static_cast<uint16_t>(c->list->boxes.size()));
    c->owner.invalidate(c->owner.owner, r);
  }
};

}  // namespace

// The first item makes the layer's bitmaps and draws into them; the last one's removal frees them; the palette
// is shown while the layer is active.
TEST_F(DrawLayerTest, FirstItemMakesTheBitmapsAndTheLastFreesThem) {
  ViewWindow* view = Placed(-3, 3, -2, 2, 390, 260);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->drawLayer, nullptr);
  EXPECT_EQ(view->drawLayer->drawing, nullptr);
  EXPECT_FALSE(view->drawLayer->shown);
  ViewSwitchPanel(view, ViewPanelDraw);
  ASSERT_EQ(gCanvases.size(), 1u);
  FakeCanvas* canvas = gCanvases[0];
  EXPECT_FALSE(canvas->palette);
  ViewSetDrawLayerActive(view, true);
  EXPECT_TRUE(canvas->palette);
  EXPECT_TRUE(ViewHasOverlay(view, ViewOverlayDrawing, view->drawLayer));

  Add(canvas, Rect16{10, 20, 30, 60});
  ASSERT_NE(view->drawLayer->drawing, nullptr);
  ASSERT_NE(view->drawLayer->mask, nullptr);
  EXPECT_TRUE(BmpTestPixel(view->drawLayer->drawing, 25, 15));
  EXPECT_TRUE(BmpTestPixel(view->drawLayer->mask, 59, 29));
  EXPECT_FALSE(BmpTestPixel(view->drawLayer->drawing, 61, 15));
  BitmapPort* first = view->drawLayer->drawing;
  Add(canvas, Rect16{40, 40, 50, 50});
  EXPECT_EQ(view->drawLayer->drawing, first);  // the second item keeps the bitmaps
  EXPECT_TRUE(BmpTestPixel(view->drawLayer->drawing, 45, 45));
  // On the screen the items are black where they are, through the mask.
  ControlInvalidate(view->pane);
  Settle();
  EXPECT_EQ(ScreenPixel(view, 25, 15), Rgb(Color16{0, 0, 0}));
  RemoveLast(canvas);
  EXPECT_NE(view->drawLayer->drawing, nullptr);
  EXPECT_FALSE(BmpTestPixel(view->drawLayer->drawing, 45, 45));
  RemoveLast(canvas);
  EXPECT_EQ(view->drawLayer->drawing, nullptr);
  EXPECT_EQ(view->drawLayer->mask, nullptr);
  Add(canvas, Rect16{0, 0, 5, 5});
  EXPECT_NE(view->drawLayer->drawing, nullptr);

  ViewSetDrawLayerActive(view, false);
  EXPECT_FALSE(canvas->palette);
  EXPECT_FALSE(ViewHasOverlay(view, ViewOverlayDrawing, view->drawLayer));
  ViewSwitchPanel(view, ViewPanelGeneral);
  EXPECT_TRUE(gCanvases.empty());  // the panel's canvas went with it; the items stay with the view
  EXPECT_EQ(Items(view)->boxes.size(), 1u);
}

// When the picture moves inside the drawn area (decorations appear left and above it), the items move with it
// and the bitmaps are made again at the new size.
TEST_F(DrawLayerTest, ItemsFollowThePicturesOffset) {
  ViewWindow* view = Placed(-3, 3, -2, 2, 390, 260);
  ASSERT_NE(view, nullptr);
  ViewSwitchPanel(view, ViewPanelDraw);
  FakeCanvas* canvas = gCanvases.at(0);
  ViewSetDrawLayerActive(view, true);
  Add(canvas, Rect16{10, 20, 30, 60});
  const Rect16 picture = view->pictureRect;
  ViewSetElementRect(view, 1, Rect16{-12, -30, picture.bottom, picture.right});
  ASSERT_EQ(view->drawnArea.left, -30);
  ASSERT_EQ(view->drawnArea.top, -12);
  DrawLayerSync(view);
  const Rect16 moved = Items(view)->boxes[0];
  EXPECT_EQ(moved.left, 50);
  EXPECT_EQ(moved.top, 22);
  Rect16 bounds{};
  BmpBounds(view->drawLayer->drawing, &bounds);
  EXPECT_EQ(bounds.right, picture.right + 30);
  EXPECT_EQ(bounds.bottom, picture.bottom + 12);
  EXPECT_TRUE(BmpTestPixel(view->drawLayer->drawing, 55, 25));
  EXPECT_FALSE(BmpTestPixel(view->drawLayer->drawing, 25, 15));
  DrawLayerSync(view);  // nothing changed: nothing moves again
  EXPECT_EQ(Items(view)->boxes[0].left, 50);
}
