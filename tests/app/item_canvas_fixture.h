// A headless item canvas over its own item list (no palette, no panels), with the kinds registered, plus a
// fake rectangular kind whose hit test can be scripted, and helpers that feed window events.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "app/item_canvas.h"
#include "app/item_common.h"
#include "app/item_kinds.h"
#include "app/line_item.h"
#include "platform/events/key_events.h"
#include "platform/memory/memory.h"
#include "platform/platform_startup.h"

// The fake kind's record: its rect, and a fixed hit result (PartNone: the rectangular item test).
struct FakeItemData {
  Rect16 rect;
  int16_t hit;
  // Handed out in creation order and kept through reordering, so tests can follow an item by it.
  int id;
};

// Kept outside the items, so a disposal can still be checked once the item's memory is gone.
struct FakeKindLog {
  std::vector<int> disposed;
  int selected = 0;
  int deselected = 0;
  int hides = 0;
};

// Global because the kind's callbacks carry no pointer to the test; SetUp resets both this and the
// id counter.
inline FakeKindLog gFakeLog;
inline int gFakeNextId = 0;

inline FakeItemData* FakeData(CanvasItem* item) { return static_cast<FakeItemData*>(item->data); }

// The press point becomes the top-left corner. Rect16 runs top, left, bottom, right, so h = 10, v
// = 30 gives {30, 10, 50, 30}.
inline void FakeInit(ItemCanvas*, CanvasItem* item, Point16 p) {
  auto* d = static_cast<FakeItemData*>(MemAlloc(sizeof(FakeItemData)));
  *d = FakeItemData{Rect16{p.v, p.h, static_cast<int16_t>(p.v + 20), static_cast<int16_t>(p.h + 20)}, PartNone,
                    gFakeNextId++};
  // The item holds this block until FakeDispose frees it.
  item->data = d;
  item->bounds = d->rect;
}

inline void FakeDispose(CanvasItemList*, CanvasItem* item) {
  // The id is read before the record that holds it is freed.
  gFakeLog.disposed.push_back(FakeData(item)->id);
  MemFree(item->data);
}

// Rect and bounds must move together, as hit tests read the first and the item's bounds are a copy
// of it.
inline void FakeOffset(ItemCanvas*, CanvasItem* item, Point16 d) {
  RectOffset(FakeData(item)->rect, d.h, d.v, &FakeData(item)->rect);
  item->bounds = FakeData(item)->rect;
}

inline int16_t FakeHitTest(ItemCanvas* canvas, CanvasItem* item, Point16 p) {
  // A scripted result is returned whatever the point is, so such an item answers the same
  // everywhere.
  if (FakeData(item)->hit != PartNone) return FakeData(item)->hit;
  return ItemRectHitTest(canvas, item, FakeData(item)->rect, p);
}

// Does nothing, so a fake item being drawn keeps its 20 x 20 size however far the pointer goes.
inline void FakeFollow(ItemCanvas*, CanvasItem*, Point16) {}

inline ItemKind FakeKind = {
    .dispose = FakeDispose,
    .init = FakeInit,
    .offset = FakeOffset,
    .hitTest = FakeHitTest,
    .selected = [](ItemCanvas*, CanvasItem*) { gFakeLog.selected++; },
    .deselected = [](ItemCanvas*, CanvasItem*) { gFakeLog.deselected++; },
    .beginDrag = ItemMoveBeginDrag,
    .drag = ItemMoveDrag,
    .endDrag = ItemMoveEndDrag,
    .hover = ItemDrawingHover,
    .mouseDown = ItemDrawingMouseDown,
    .mouseDrag = [](ItemCanvas* c, CanvasItem* i, Point16 p) { ItemDrawingMouseDrag(c, i, p, FakeFollow); },
    .mouseUp = ItemDrawingMouseUp,
    .key = ItemCommonKey,
    .hideSettings = [](ItemCanvas*) { gFakeLog.hides++; },
};

// The fake kind stands for tool 1 while a test runs.
class CanvasTest : public testing::Test {
 protected:
  void SetUp() override {
    PlatformStartup();
    ItemKindInitAll();
    // Has to follow ItemKindInitAll, so that the fake is the last kind registered for this tool.
    ItemKindRegister(ToolLine, &FakeKind);
    gFakeLog = FakeKindLog{};
    gFakeNextId = 0;
    list_ = CanvasItemListNew();
    CanvasConfig config{};
    config.toolCount = 6;
    config.paletteColumns = 2;
    config.toolTypes = DrawLayerToolOrder;
    config.items = list_;
    config.onInvalidate = [](ItemCanvas*, Rect16 r) { invalidated_.push_back(r); };
    CanvasInit(&canvas_, &config);
    // Drops anything reported during CanvasInit, so tests see only their own repaints.
    invalidated_.clear();
  }
  // Undoes SetUp in reverse: the canvas goes before the list it works on, and the real line kind
  // is back before shutdown.
  void TearDown() override {
    CanvasDestroy(&canvas_);
    CanvasItemListFree(list_);
    ItemKindRegister(ToolLine, &LineItemKind);
    PlatformShutdown();
  }

  // Adds an item without mouse events. The hit result is set afterwards because FakeInit stores
  // PartNone.
  CanvasItem* Fake(int16_t left, int16_t top, int16_t hit = PartNone) {
    CanvasItem* item = CanvasNewItem(&canvas_, &FakeKind, Point16{left, top});
    FakeData(item)->hit = hit;
    return item;
  }
  int IdAt(int index) const { return FakeData(list_->items[index])->id; }
  // Ids from index 0, the back, to the front. Valid only while the list holds nothing but fake
  // items, since IdAt casts their data.
  std::vector<int> Order() const {
    std::vector<int> ids;
    for (int i = 0; i < list_->count; ++i) ids.push_back(IdAt(i));
    return ids;
  }
  void Key(uint8_t ch) {
    KeyRecord key{ch, ch, 0};
    CanvasKey(&canvas_, &key);
  }
  void MoveTo(int16_t x, int16_t y) { CanvasMouseMoved(&canvas_, x, y); }
  // CanvasMouseButton takes no position, so the pointer has to be moved first.
  void Press(int16_t x, int16_t y) {
    MoveTo(x, y);
    CanvasMouseButton(&canvas_, true);
  }
  // The move comes while the button is still down, so a Release away from the Press also drags.
  void Release(int16_t x, int16_t y) {
    MoveTo(x, y);
    CanvasMouseButton(&canvas_, false);
  }
  void UseTool(uint16_t type) {
    CanvasActivate(&canvas_, true);
    CanvasSelectTool(&canvas_, type);
  }

  ItemCanvas canvas_{};
  CanvasItemList* list_ = nullptr;
  // Static so that the captureless onInvalidate lambda can reach it; it outlives each test, hence
  // the clear in SetUp.
  static inline std::vector<Rect16> invalidated_;
};
