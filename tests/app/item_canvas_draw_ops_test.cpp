/*
 * Drives an item canvas only through the table that DrawCanvasGetOps returns, while an Owner
 * records what the hooks report. One drag makes a box, a key deletes it, and a click makes a
 * second box that is then shifted through the list without going through the canvas.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/box_item.h"
#include "app/item_kinds.h"
#include "graphing/view/draw_canvas_ops.h"
#include "platform/events/key_events.h"
#include "platform/platform_startup.h"

namespace {

struct Owner {
  std::vector<int> added;
  std::vector<int> removed;
  int invalidations = 0;
};

TEST(DrawCanvasOps, AViewDrawsOnItsLayerThroughTheRegisteredTable) {
  PlatformStartup();
  ItemKindInitAll();
  const DrawCanvasOps* ops = DrawCanvasGetOps();
  ASSERT_NE(ops, nullptr);
  Owner owner;
  DrawCanvasOwner hooks{&owner, nullptr,
                        [](void* o, uint16_t n) { static_cast<Owner*>(o)->added.push_back(n); },
                        [](void* o, uint16_t n) { static_cast<Owner*>(o)->removed.push_back(n); },
                        [](void* o, Rect16) { static_cast<Owner*>(o)->invalidations++; }};
  CanvasItemList* layer = ops->listNew();
  ItemCanvas* canvas = ops->canvasNew(6, 2, DrawLayerToolOrder, nullptr, nullptr, layer, &hooks);
  ops->showPalette(canvas, true);  // no palette parent: the Select tool only
  ops->activate(canvas, true);
  CanvasSelectTool(canvas, ToolBox);
  ops->mouseMoved(canvas, 30, 30);
  ops->mouseButton(canvas, true);
  ops->mouseMoved(canvas, 60, 50);
  ops->mouseButton(canvas, false);
  EXPECT_EQ(ops->listCount(layer), 1);
  // The hook values match the list's count after each change: 1 once the box is added, 0 once it
  // is removed.
  EXPECT_EQ(owner.added, (std::vector<int>{1}));
  EXPECT_GT(owner.invalidations, 0);
  // The drag left the new box current, so the key deletes it without a pick first.
  KeyRecord del{127, 127, 0};
  ops->key(canvas, &del);
  EXPECT_EQ(ops->listCount(layer), 0);
  EXPECT_EQ(owner.removed, (std::vector<int>{0}));

  // A drawing-only canvas over the same list moves what it holds.
  CanvasSelectTool(canvas, ToolBox);
  ops->mouseMoved(canvas, 100, 100);
  ops->mouseButton(canvas, true);
  ops->mouseButton(canvas, false);
  // The click made a 20 x 20 box around (100, 100), so left and top go from 90 to 90 + 5 = 95 and
  // 90 - 5 = 85.
  ops->offsetList(layer, Point16{5, -5});
  auto* box = static_cast<BoxItemData*>(layer->items[0]->data);
  EXPECT_EQ(box->rect.left, 95);
  EXPECT_EQ(box->rect.top, 85);
  // Freeing the canvas does not free the layer, which needs its own listFree.
  ops->canvasFree(canvas);
  ops->listFree(layer);
  PlatformShutdown();
}

}  // namespace
