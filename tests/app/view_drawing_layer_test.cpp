// A view's drawing layer with the real item canvas: a box drawn by mouse on the view's pane with the Draw
// panel's tools reaches the layer's bitmaps, the screen and exported pictures, follows the picture when it
// moves inside the drawn area, and takes the bitmaps with it when it is deleted.
#include <gtest/gtest.h>

#include "app/box_item.h"
#include "app/item_canvas.h"
#include "app/item_kinds.h"
#include "graph_fixture.h"
#include "graphing/view/draw_canvas_ops.h"
#include "graphing/view/draw_panel.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/picture_point.h"
#include "host/window/headless_backend.h"
#include "host/raster/surface.h"
#include "host/raster/device.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/port_blit.h"
#include "platform/windows/window_place.h"

namespace {

class ViewDrawingLayerTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    ItemKindInitAll();  // the real canvas table, before any view makes its layer
  }

  // A shown view of x and y from -2 to 2 at 200 x 150 pixels.
  ViewWindow* Shown() {
    graph_ = AppNewGraph();
    if (!graph_) return nullptr;
    ViewGeometry geometry = Region();
    ViewGeomFit(&geometry, 200, 150);
    ViewWindow* view = GraphNewView(graph_, &geometry);
    if (!view) return nullptr;
    WindowMoveTo(view->window, 10, 300);
    ViewShowWindow(view);
    Settle();
    return view;
  }

  // The screen point of picture pixel (col, row).
  static HostPoint PicturePoint(ViewWindow* view, int32_t col, int32_t row) { return ViewPicturePoint(view, col, row); }
  static bool ScreenBlack(ViewWindow* view, int32_t col, int32_t row) {
    const HostPoint p = PicturePoint(view, col, row);
    return (HostSurfaceGetPixel(HostScreen()->surface, p.x, p.y) & 0xFFFFFFu) == 0;
  }

  // Press at a picture point, drag through the middle to another and release there, as the user does.
  static void Drag(ViewWindow* view, Point16 from, Point16 to) {
    const HostPoint a = PicturePoint(view, from.h, from.v);
    const HostPoint m = PicturePoint(view, (from.h + to.h) / 2, (from.v + to.v) / 2);
    const HostPoint b = PicturePoint(view, to.h, to.v);
    HostHeadlessMouseMove(a.x, a.y);
    Settle();
    HostHeadlessMouseButton(0, true, a.x, a.y);
    Settle();
    HostHeadlessMouseMove(m.x, m.y);
    Settle();
    HostHeadlessMouseMove(b.x, b.y);
    Settle();
    HostHeadlessMouseButton(0, false, b.x, b.y);
    Settle();
  }

  // The exported picture (ViewDrawPictureInto at the drawn area's own size) as a 24-bit bitmap.
  static BitmapPort* Exported(ViewWindow* view) {
    const int16_t w = static_cast<int16_t>(view->drawnArea.right - view->drawnArea.left);
    const int16_t h = static_cast<int16_t>(view->drawnArea.bottom - view->drawnArea.top);
    BitmapPort* out = BmpNew(w, h, true);
    PortState state;
    PortSaveState(&state);
    PortSetBitmap(out);
    ViewDrawPictureInto(view, Rect16{0, 0, h, w});
    PortRestoreState(&state);
    return out;
  }
  static bool ExportBlack(BitmapPort* picture, int16_t x, int16_t y) {
    PortState state;
    PortSaveState(&state);
    PortSetBitmap(picture);
    Color16 c{};
    DrawReadPixel(x, y, &c);
    PortRestoreState(&state);
    return (c.red >> 8) == 0 && (c.green >> 8) == 0 && (c.blue >> 8) == 0;
  }

  static BoxItemData* OnlyBox(ViewWindow* view) {
    CanvasItemList* items = view->drawLayer->items;
    if (!items || items->count != 1) return nullptr;
    return static_cast<BoxItemData*>(items->items[0]->data);
  }

  Graph* graph_ = nullptr;
};

}  // namespace

TEST_F(ViewDrawingLayerTest, ABoxDrawnByMouseReachesTheBitmapsTheScreenAndTheExportAndGoesWhenDeleted) {
  ViewWindow* view = Shown();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->drawLayer, nullptr);
  ASSERT_NE(view->drawLayer->items, nullptr) << "the registered table gives every view an item list";
  ViewSwitchPanel(view, ViewPanelDraw);
  DrawPanelData* panel = DrawPanelDataOf(view);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->canvas, nullptr);
  ViewSetDrawLayerActive(view, true);
  Settle();
  EXPECT_EQ(view->drawLayer->drawing, nullptr);
  ASSERT_EQ(view->drawnArea.left, 0);
  ASSERT_EQ(view->drawnArea.top, 0);
  EXPECT_FALSE(ScreenBlack(view, 31, 40));

  CanvasSelectTool(panel->canvas, ToolBox);
  Drag(view, Point16{31, 27}, Point16{97, 71});
  BoxItemData* box = OnlyBox(view);
  ASSERT_NE(box, nullptr) << "one box item from the drag";
  EXPECT_EQ(box->rect.left, 31);
  EXPECT_EQ(box->rect.top, 27);
  EXPECT_EQ(box->rect.right, 97);
  EXPECT_EQ(box->rect.bottom, 71);
  ASSERT_NE(view->drawLayer->drawing, nullptr);
  ASSERT_NE(view->drawLayer->mask, nullptr);
  // The frame is in both bitmaps; the opaque inside is in the mask only; outside is in neither.
  struct Case {
    int16_t x, y;
    bool drawing, mask;
  };
  const Case cases[] = {{31, 40, true, true}, {97, 50, true, true}, {60, 27, true, true}, {60, 71, true, true},
                        {60, 50, false, true}, {20, 50, false, false}, {60, 80, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(BmpTestPixel(view->drawLayer->drawing, c.x, c.y), c.drawing);
    EXPECT_EQ(BmpTestPixel(view->drawLayer->mask, c.x, c.y), c.mask);
    EXPECT_EQ(ScreenBlack(view, c.x, c.y), c.drawing) << "on the screen";
  }
  BitmapPort* picture = Exported(view);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "exported " << c.x << "," << c.y);
    EXPECT_EQ(ExportBlack(picture, c.x, c.y), c.drawing);
  }
  BmpFree(picture);

  // Delete with the box selected: the list is empty, the bitmaps go and the screen is clear again.
  auto* pane = static_cast<PicturePaneData*>(view->pane->classData);
  ASSERT_NE(pane->tool.onKey, nullptr);
  KeyRecord del{127, 127, 0};
  pane->tool.onKey(view->pane, &del);
  Settle();
  EXPECT_EQ(view->drawLayer->items->count, 0u);
  EXPECT_EQ(view->drawLayer->drawing, nullptr);
  EXPECT_EQ(view->drawLayer->mask, nullptr);
  EXPECT_FALSE(ScreenBlack(view, 31, 40));
  picture = Exported(view);
  EXPECT_FALSE(ExportBlack(picture, 31, 40));
  BmpFree(picture);
}

// Decorations left of and above the picture move the picture inside the drawn area; the items keep their place
// over the picture, on the screen and in the export.
TEST_F(ViewDrawingLayerTest, ItemsFollowTheMovedPicture) {
  ViewWindow* view = Shown();
  ASSERT_NE(view, nullptr);
  ViewSwitchPanel(view, ViewPanelDraw);
  DrawPanelData* panel = DrawPanelDataOf(view);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->canvas, nullptr);
  ViewSetDrawLayerActive(view, true);
  CanvasSelectTool(panel->canvas, ToolBox);
  Drag(view, Point16{31, 27}, Point16{97, 71});
  ASSERT_NE(OnlyBox(view), nullptr);

  const Rect16 pictureRect = view->pictureRect;
  ViewSetElementRect(view, 1, Rect16{-12, -30, pictureRect.bottom, pictureRect.right});
  ASSERT_EQ(view->drawnArea.left, -30);
  ASSERT_EQ(view->drawnArea.top, -12);
  ControlInvalidate(view->pane);
  Settle();
  BoxItemData* box = OnlyBox(view);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->rect.left, 61);
  EXPECT_EQ(box->rect.top, 39);
  ASSERT_NE(view->drawLayer->drawing, nullptr);
  Rect16 bounds{};
  BmpBounds(view->drawLayer->drawing, &bounds);
  EXPECT_EQ(bounds.right, pictureRect.right + 30);
  EXPECT_EQ(bounds.bottom, pictureRect.bottom + 12);
  EXPECT_TRUE(BmpTestPixel(view->drawLayer->drawing, 61, 52));
  EXPECT_FALSE(BmpTestPixel(view->drawLayer->drawing, 31, 40));
  // In the drawn area's coordinates the frame's left edge is now at 61; over the picture it stays at 31.
  BitmapPort* picture = Exported(view);
  EXPECT_TRUE(ExportBlack(picture, 61, 52));
  EXPECT_FALSE(ExportBlack(picture, 40, 52));
  BmpFree(picture);
  EXPECT_TRUE(ScreenBlack(view, 31, 40)) << "the box stays over the same picture pixels";
  EXPECT_FALSE(ScreenBlack(view, 20, 40));

  // A press and drag over the box after the move lands in the moved coordinates too.
  CanvasSelectTool(panel->canvas, ToolBox);
  Drag(view, Point16{120, 100}, Point16{150, 130});
  ASSERT_EQ(view->drawLayer->items->count, 2u);
  auto* second = static_cast<BoxItemData*>(view->drawLayer->items->items[1]->data);
  EXPECT_EQ(second->rect.left, 150);
  EXPECT_EQ(second->rect.top, 112);
  EXPECT_TRUE(ScreenBlack(view, 120, 110));
}
