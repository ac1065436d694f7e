/*
 * Exercises text, formula and view-picture items on page canvases: their saved records, geometry,
 * windows, settings panels and drawn pixels. Record tests take bytes from Write or build them by
 * hand, load them into a fresh canvas with Read and inspect the item data. Window tests select a
 * tool, click the canvas and then answer the window or call the setter it would call. Drawing
 * tests count ink in a mono port or sample a pixel of a colour one. Formula defaults live outside
 * any one canvas, so tests that change them set them back before ending.
 */
#include <cmath>
#include <string>

#include "app/text_window.h"
#include "host/raster/device.h"
#include "host/raster/surface_file.h"
#include "controls/edit_field.h"
#include "controls/text_block.h"
#include "platform/graphics/main_port.h"
#include "platform/windows/window_record.h"
#include "tests/app/page_items_fixture.h"

namespace {

TextItemData* TextOf(CanvasItem* item) { return static_cast<TextItemData*>(item->data); }
FormulaItemData* FormulaOf(CanvasItem* item) { return static_cast<FormulaItemData*>(item->data); }
ViewPictureItemData* ViewOf(CanvasItem* item) { return static_cast<ViewPictureItemData*>(item->data); }

// Makes a text item with exactly the given box. Setting the text of a new item fits its rect to
// the text and selects it, so the rect is assigned again afterwards, the text is laid out in it,
// the bounds are matched to it and the selection is dropped.
CanvasItem* NewText(ItemCanvas* canvas, Rect16 rect, const char* text) {
  CanvasItem* item = CanvasNewItem(canvas, &TextItemKind, Point16{0, 0});
  TextOf(item)->rect = rect;
  TextItemSetText(canvas, item, text);
  TextOf(item)->rect = rect;
  TextItemLayout(item);
  item->bounds = rect;
  CanvasDropSelection(canvas);
  return item;
}

// Placed as text, formula, picture. Pinning moves the formula behind the unpinned items, so the
// saved order is text, picture, formula, and that is the order expected on reading.
TEST_F(PageItemsTest, EveryKindRoundTripsWithOrderAndPinsKept) {
  ViewWindow* view = NewPictureView(graph_);
  ASSERT_NE(view, nullptr);
  CanvasItem* text = NewText(&canvas_, Rect16{10, 10, 60, 150}, "Some words to wrap");
  TextItemSetStyle(&canvas_, text, 5);
  TextItemSetJustification(&canvas_, text, 2);
  TextItemSetTransparent(&canvas_, text, true);
  CanvasItem* formula = FormulaItemPlace(&canvas_, Point16{100, 100}, 30, 4, "y=x^2");
  CanvasItem* picture = ViewItemPlace(&canvas_, Point16{200, 200}, 1.5, view);
  CanvasPinItem(&canvas_, formula);
  ASSERT_EQ(list_->count, 3);

  std::vector<uint8_t> once = Write(&canvas_);
  ItemCanvas* other = NewPageCanvas();
  ASSERT_TRUE(Read(other, once));
  CanvasItemList* read = other->config.items;
  ASSERT_EQ(read->count, 3);
  EXPECT_EQ(read->pinnedCount, 1);
  EXPECT_EQ(read->items[0]->kind, &TextItemKind);
  EXPECT_EQ(read->items[1]->kind, &ViewPictureItemKind);
  EXPECT_EQ(read->items[2]->kind, &FormulaItemKind);
  EXPECT_TRUE(read->items[2]->pinned);
  EXPECT_STREQ(TextOf(read->items[0])->text, "Some words to wrap");
  EXPECT_EQ(TextOf(read->items[0])->style, 5);
  EXPECT_EQ(TextOf(read->items[0])->justification, 2);
  EXPECT_EQ(TextOf(read->items[0])->transparent, 1);
  EXPECT_NE(TextOf(read->items[0])->block, nullptr);
  // The record holds the view as an index. Both canvases share one graph, so the index leads back
  // to the very same view.
  EXPECT_EQ(ViewOf(read->items[1])->view, view);
  EXPECT_DOUBLE_EQ(ViewOf(read->items[1])->scale, ViewOf(picture)->scale);
  EXPECT_STREQ(FormulaOf(read->items[2])->keyText, "y=x^2");
  // Writing the copy again must give identical bytes, which also covers saved fields not compared
  // one by one above.
  EXPECT_EQ(Write(other), once);
}

// A formula record holds only its rect, size and key text. Transparency set on the item is
// therefore lost, while the bitmap setting and resolution come from the defaults in force when it
// is read, here on and 3.
TEST_F(PageItemsTest, AFormulaReadTakesTheDefaultsOfTheMoment) {
  CanvasItem* formula = FormulaItemPlace(&canvas_, Point16{50, 50}, 24, 0, "x+1");
  FormulaItemSetTransparent(&canvas_, formula, true);
  FormulaItemSetBitmapDefaults(true, 3);
  std::vector<uint8_t> bytes = Write(&canvas_);
  ItemCanvas* other = NewPageCanvas();
  ASSERT_TRUE(Read(other, bytes));
  FormulaItemData* d = FormulaOf(other->config.items->items[0]);
  EXPECT_EQ(d->transparent, 0);
  EXPECT_EQ(d->useBitmap, 1);
  EXPECT_EQ(d->resolution, 3);
  // These defaults belong to no canvas and would otherwise carry over into later tests.
  FormulaItemSetBitmapDefaults(false, 1);
}

// One record each, as a document holds it after the count.
std::vector<uint8_t> TextRecord(uint16_t size, uint16_t style, uint16_t just, uint32_t length, const char* text) {
  // The leading byte is the kind's ordinal, 2 for text. The length is a separate argument from the
  // text so that a case can claim more bytes than follow.
  std::vector<uint8_t> b{2};
  PutRect(&b, 0, 0, 99, 49);
  PutU16(&b, size);
  PutU16(&b, style);
  PutU16(&b, just);
  b.push_back(0);
  // The font name is stored as a 16-bit length followed by its five letters.
  PutU16(&b, 5);
  PutText(&b, "Times");
  PutU32(&b, length);
  PutText(&b, text);
  return b;
}
std::vector<uint8_t> FormulaRecord(uint16_t size, uint32_t length, const char* text) {
  // Ordinal 4 is a formula. Its record is shorter than a text record: after the rect come only the
  // size, the length and the key text.
  std::vector<uint8_t> b{4};
  PutRect(&b, 0, 0, 99, 49);
  PutU16(&b, size);
  PutU32(&b, length);
  PutText(&b, text);
  return b;
}
std::vector<uint8_t> ViewRecord(double scale, uint16_t index) {
  // Ordinal 5 is a view picture. The index counts the graph's views from 0, so with a single view
  // 1 is already out of range.
  std::vector<uint8_t> b{5};
  PutRect(&b, 0, 0, 80, 60);
  PutReal(&b, scale);
  PutU16(&b, index);
  b.push_back(1);
  return b;
}

// Separates three outcomes. A stream that cannot be followed makes Read fail and leaves no item; a
// setting out of range is replaced by its default and the read succeeds; a picture whose view does
// not exist is dropped, also with success.
TEST_F(PageItemsTest, DamagedRecordsAreRefusedOrDefaulted) {
  ViewWindow* view = NewPictureView(graph_);  // 40 x 30
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* name;
    std::vector<uint8_t> record;
    bool sound;
    uint16_t items;  // kept on the canvas
    uint16_t value;  // the checked setting of the first item
  };
  auto textSize = [](CanvasItem* i) { return TextOf(i)->fontSize; };
  // The length 0xFFFFFFF0 is chosen to wrap. The key text starts at byte 17 (2 for the count, 1
  // ordinal, 8 rect, 2 size, 4 length), and 17 + 0xFFFFFFF0 in 32 bits is 1, so a bounds check
  // that adds the two would accept it.
  const Case cases[] = {
      {"text length past the stream", TextRecord(12, 0, 0, 40, "abc"), false, 0, 0},
      {"text size 0", TextRecord(0, 0, 0, 3, "abc"), true, 1, 14},
      {"text size 65535", TextRecord(65535, 0, 0, 3, "abc"), true, 1, 14},
      {"text size 999 kept", TextRecord(999, 0, 0, 3, "abc"), true, 1, 999},
      {"formula size 65535", FormulaRecord(65535, 3, "x+1"), true, 1, 24},
      {"formula size 5", FormulaRecord(5, 3, "x+1"), true, 1, 24},
      {"formula key text past the stream", FormulaRecord(24, 0xFFFFFFF0u, "x"), false, 0, 0},
      {"view index beyond the views", ViewRecord(1.0, 3), true, 0, 0},
      {"ordinal without a kind", {6, 0, 0}, false, 0, 0},
      {"cut short", {2, 0, 0, 0}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes;
    // A document's item list starts with a 16-bit count, here one record.
    PutU16(&bytes, 1);
    bytes.insert(bytes.end(), c.record.begin(), c.record.end());
    ItemCanvas* other = NewPageCanvas();
    EXPECT_EQ(Read(other, bytes), c.sound);
    // Checked after failed reads too: a record that breaks off must not leave a half-built item in
    // the list.
    ASSERT_EQ(other->config.items->count, c.items);
    // The ordinal decides which data type the item's pointer may be cast to, so the size is read
    // only for the matching kind.
    if (c.items && c.record[0] == 2) {
      EXPECT_EQ(textSize(other->config.items->items[0]), c.value);
    }
    if (c.items && c.record[0] == 4) {
      EXPECT_EQ(FormulaOf(other->config.items->items[0])->fontSize, c.value);
    }
  }
}

// Unlike a bad length, a bad style or justification does not stop the read; each falls back to 0.
TEST_F(PageItemsTest, OutOfRangeTextSettingsTakeTheDefaults) {
  struct Case {
    uint16_t style, just;
    uint16_t wantStyle, wantJust;
  };
  // The cases sit on both sides of the limits: style 7 and justification 2 are the largest kept, 8
  // and 3 the smallest replaced.
  const Case cases[] = {{7, 2, 7, 2}, {8, 3, 0, 0}, {0xFFFF, 0xFFFF, 0, 0}, {4, 1, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.style << " " << c.just);
    std::vector<uint8_t> bytes;
    PutU16(&bytes, 1);
    std::vector<uint8_t> r = TextRecord(12, c.style, c.just, 2, "ab");
    bytes.insert(bytes.end(), r.begin(), r.end());
    ItemCanvas* other = NewPageCanvas();
    ASSERT_TRUE(Read(other, bytes));
    EXPECT_EQ(TextOf(other->config.items->items[0])->style, c.wantStyle);
    EXPECT_EQ(TextOf(other->config.items->items[0])->justification, c.wantJust);
  }
}

// A scale that is NaN, infinite, zero or negative is worked out again from the saved rect. A
// missing view drops the item instead, since there is nothing to show.
TEST_F(PageItemsTest, AViewPictureIsDroppedOrItsScaleRecomputed) {
  ViewWindow* view = NewPictureView(graph_);
  ASSERT_NE(view, nullptr);
  struct Case {
    double scale;
    uint16_t index;
    uint16_t kept;
    double want;
  };
  int16_t w, h;
  ViewItemPictureSize(view, &w, &h);
  // ViewRecord saves an 80 x 60 rect, and the longer side of the picture sets the scale: a 40 x 30
  // picture gives 80 / 40 = 2.
  const double fromRect = w > h ? 80.0 / w : 60.0 / h;
  const Case cases[] = {{2.5, 0, 1, 2.5},          {NAN, 0, 1, fromRect},     {-1, 0, 1, fromRect},
                        {0, 0, 1, fromRect},       {INFINITY, 0, 1, fromRect}, {1, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " at " << c.index);
    std::vector<uint8_t> bytes;
    // The count covers both records. If a dropped picture were not consumed to its last byte, the
    // formula behind it would be read from the wrong place.
    PutU16(&bytes, 2);
    std::vector<uint8_t> r = ViewRecord(c.scale, c.index);
    bytes.insert(bytes.end(), r.begin(), r.end());
    r = FormulaRecord(24, 1, "x");  // the record after it is still read
    bytes.insert(bytes.end(), r.begin(), r.end());
    ItemCanvas* other = NewPageCanvas();
    ASSERT_TRUE(Read(other, bytes));
    ASSERT_EQ(other->config.items->count, c.kept + 1);
    if (c.kept) {
      ViewPictureItemData* d = ViewOf(other->config.items->items[0]);
      EXPECT_DOUBLE_EQ(d->scale, c.want);
      EXPECT_EQ(d->rect.right, 80);  // the saved rect is kept
      EXPECT_EQ(d->rect.bottom, 60);
    }
  }
}

// The same record loads on a page, where index 0 finds its view. With the drawing layer's tools
// the kind itself is not accepted, so Read fails rather than dropping the item quietly.
TEST_F(PageItemsTest, AViewPictureInADrawingLayerIsDamage) {
  ViewWindow* view = NewPictureView(graph_);
  ASSERT_NE(view, nullptr);
  ItemCanvas layer{};
  CanvasItemList* list;
  MakeCanvas(&layer, &list, DrawLayerToolOrder, 6);
  std::vector<uint8_t> bytes;
  PutU16(&bytes, 1);
  std::vector<uint8_t> r = ViewRecord(1, 0);
  bytes.insert(bytes.end(), r.begin(), r.end());
  EXPECT_FALSE(Read(&layer, bytes));
  EXPECT_EQ(list->count, 0);
  // This canvas is not in extra_, so it is released here, the canvas before its list.
  CanvasDestroy(&layer);
  CanvasItemListFree(list);
}

// Deleting a view has to reach every canvas of the graph. The second page holds two pictures of it
// in a row, which catches a walk over the list that skips the item after a removed one.
TEST_F(PageItemsTest, RemovingAViewDeletesItsPicturesOnEveryPage) {
  ViewWindow* kept = NewPictureView(graph_);
  ViewWindow* gone = NewPictureView(graph_);
  ASSERT_NE(gone, nullptr);
  ItemCanvas* second = NewPageCanvas();
  ViewItemPlace(&canvas_, Point16{50, 50}, 1, gone);
  ViewItemPlace(&canvas_, Point16{150, 50}, 1, kept);
  ViewItemPlace(second, Point16{50, 50}, 1, gone);
  ViewItemPlace(second, Point16{90, 90}, 0.5, gone);
  GraphDeleteView(gone);
  ASSERT_EQ(list_->count, 1);
  EXPECT_EQ(ViewOf(list_->items[0])->view, kept);
  EXPECT_EQ(second->config.items->count, 0);
}

// Each case starts from an empty rect at 100, 100, so the result is the minimum itself. Without
// enforcement the shorter side becomes 18 and the other follows the proportions: 40 x 30 gives 18
// * 40 / 30 = 24 by 18.
TEST_F(PageItemsTest, MinimumSizesFollowThePicture) {
  struct Case {
    int16_t w, h;
    bool enforce;
    int16_t wantW, wantH;
  };
  const Case cases[] = {
      {1600, 800, true, 100, 50},  // halved twice to 400 x 200, then a quarter
      {400, 200, false, 36, 18},   // 18 on the shorter side
      {200, 400, false, 18, 36},
      {512, 512, true, 128, 128},
      {40, 30, false, 24, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.enforce ? " enforced" : ""));
    Rect16 r = ViewItemEnforceMinimum(Rect16{100, 100, 100, 100}, c.w, c.h, c.enforce);
    EXPECT_EQ(r.right - r.left, c.wantW);
    EXPECT_EQ(r.bottom - r.top, c.wantH);
    // Equal growth on both sides keeps the sum of the edges at twice the centre: 100 wide runs
    // from 50 to 150.
    EXPECT_EQ(r.left + r.right, 200);  // grown symmetrically
  }
  // Already above the minimum of 100 x 50, so the rect comes back unchanged.
  Rect16 large = ViewItemEnforceMinimum(Rect16{0, 0, 300, 500}, 1600, 800, true);
  EXPECT_EQ(large.right, 500);
  EXPECT_EQ(large.bottom, 300);
}

TEST_F(PageItemsTest, RescaleKeepsTheCentreAndTheScaleFollowsTheRect) {
  ViewWindow* view = NewPictureView(graph_);
  ASSERT_NE(view, nullptr);
  int16_t w, h;
  ViewItemPictureSize(view, &w, &h);
  CanvasItem* item = ViewItemPlace(&canvas_, Point16{100, 100}, 2, view);
  ViewPictureItemData* d = ViewOf(item);
  EXPECT_EQ(d->rect.right - d->rect.left, 2 * w);
  EXPECT_EQ(d->rect.bottom - d->rect.top, 2 * h);
  EXPECT_DOUBLE_EQ(d->scale, 2.0);
  // A copy, because d points at the live item and changes with the rescale.
  Rect16 before = d->rect;
  // One more pixel each way: the right and bottom take half of it (none), the left and top the rest.
  double up = (2.0 * w + 1) / w;
  // With a 40 x 30 picture the factor is 81 / 40 = 2.025: the width becomes 81 and the height
  // 60.75, rounded to 61.
  ViewItemRescale(&canvas_, item, up);
  EXPECT_EQ(d->rect.right - d->rect.left, 2 * w + 1);
  EXPECT_EQ(d->rect.right, before.right);
  EXPECT_EQ(d->rect.left, before.left - 1);
  EXPECT_EQ(d->rect.bottom - d->rect.top, ViewItemRoundHalfDown(h * up));
  // The stored scale is not the factor asked for but is derived from the rounded rect along the
  // picture's longer side, so it agrees with what is drawn.
  EXPECT_DOUBLE_EQ(d->scale, w >= h ? (2.0 * w + 1) / w : static_cast<double>(d->rect.bottom - d->rect.top) / h);
  // Far below the minimum: a quarter of the picture, grown by whole halves of the shortfall on each side.
  ViewItemRescale(&canvas_, item, 0.001);
  // Growing by whole halves can lose one pixel, hence the - 1. For 40 x 30 this asks for at least
  // 9 x 6.
  EXPECT_GE(d->rect.right - d->rect.left, w / 4 - 1);
  EXPECT_GE(d->rect.bottom - d->rect.top, h / 4 - 1);
}

// Exact halves go towards minus infinity, not towards zero: 2.5 gives 2 and -0.5 gives -1.
TEST_F(PageItemsTest, HalvesRoundDownAndTheScalingStepGivesOneHundredAndOne) {
  EXPECT_EQ(ViewItemRoundHalfDown(2.5), 2);
  EXPECT_EQ(ViewItemRoundHalfDown(2.51), 3);
  EXPECT_EQ(ViewItemRoundHalfDown(-0.5), -1);
  int32_t shown;
  // The step depends on the starting percentage: 1.25 at 100, but 0.25 at 5. The exact scale is
  // returned while the shown number is rounded, so 101.25 shows as 101 and 4.75 as 5.
  EXPECT_DOUBLE_EQ(ViewItemStepScale(100, 1, &shown), 1.0125);
  EXPECT_EQ(shown, 101);
  EXPECT_DOUBLE_EQ(ViewItemStepScale(5, -1, &shown), (5 - 0.25) * 0.01);
  EXPECT_EQ(shown, 5);
  // The text is the caller's to release with StrFree.
  char* text = ViewItemScaleText(1.0125);
  EXPECT_STREQ(text, "101%");
  StrFree(text);
}

// The click adds the item before its window is answered, so Cancel has to take it out again. The
// canvas must also forget it as its current item, or it would keep a pointer to a deleted one.
TEST_F(PageItemsTest, ACancelledNewTextOrFormulaLeavesNothing) {
  CanvasActivate(&canvas_, true);
  for (uint16_t tool : {ToolText, ToolFormula}) {
    SCOPED_TRACE(tool);
    CanvasSelectTool(&canvas_, tool);
    // The button call carries no position; the click lands where the last move put the pointer.
    CanvasMouseMoved(&canvas_, 40, 40);
    CanvasMouseButton(&canvas_, true);
    CanvasMouseButton(&canvas_, false);
    WindowRecord* window = tool == ToolText ? TextWindowCurrent() : FormulaWindowCurrent();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(list_->count, 1);  // the new item waits for its window
    EXPECT_TRUE(window->flags & WindowFlagModal);
    // Centred in the main window at its final size.
    const WinGeometry& main = MainPortGet()->geometry;
    const WinGeometry& g = window->geometry;
    // Halving odd sizes in integers can shift a centre by one pixel.
    EXPECT_NEAR(g.frameX + g.frameWidth / 2, main.contentX + main.contentWidth / 2, 1);
    EXPECT_NEAR(g.frameY + g.frameHeight / 2, main.contentY + main.contentHeight / 2, 1);
    if (tool == ToolText) TextWindowCancel();
    else FormulaWindowCancel();
    EXPECT_EQ(tool == ToolText ? TextWindowCurrent() : FormulaWindowCurrent(), nullptr);
    EXPECT_EQ(list_->count, 0);
    EXPECT_EQ(canvas_.current, nullptr);
  }
}

// Cancel depends on whether the item already has text: an empty new one is removed, one filled by
// an earlier OK stays as it was.
TEST_F(PageItemsTest, TheTextWindowsOkSetsTheTextAndReopensOnIt) {
  CanvasActivate(&canvas_, true);
  CanvasSelectTool(&canvas_, ToolText);
  CanvasMouseMoved(&canvas_, 120, 80);
  CanvasMouseButton(&canvas_, true);
  CanvasMouseButton(&canvas_, false);
  ASSERT_NE(TextWindowCurrent(), nullptr);
  EditFieldSetText(TextWindowField(), "Typed in the window");
  if (const char* shot = getenv("CURVIX_SHOT")) {  // a look at the window: CURVIX_SHOT=out.ppm
    Settle();
    HostSurfaceWriteFile(HostScreen()->surface, shot);
  }
  TextWindowOk();
  EXPECT_EQ(TextWindowCurrent(), nullptr);
  ASSERT_EQ(list_->count, 1);
  EXPECT_STREQ(TextOf(list_->items[0])->text, "Typed in the window");
  EXPECT_EQ(canvas_.selection, list_->items[0]);
  // Cancel on an item that has text keeps it.
  TextWindowOpen(&canvas_, list_->items[0], TextOf(list_->items[0])->text);
  ASSERT_NE(TextWindowCurrent(), nullptr);
  EXPECT_STREQ(EditFieldText(TextWindowField()), "Typed in the window");
  TextWindowCancel();
  EXPECT_EQ(list_->count, 1);
}

TEST_F(PageItemsTest, OkOfANewItemFitsAndPicksIt) {
  // The windows answer after the button is released.
  static CanvasItem* opened;
  opened = nullptr;
  TextWindowSetOpenerForTest([](ItemCanvas*, CanvasItem* i, const char*) { opened = i; });
  FormulaWindowSetOpenerForTest([](ItemCanvas*, CanvasItem* i, uint16_t, const char*, Graph*) { opened = i; });
  CanvasActivate(&canvas_, true);
  CanvasSelectTool(&canvas_, ToolText);
  CanvasMouseMoved(&canvas_, 100, 100);
  CanvasMouseButton(&canvas_, true);
  CanvasMouseButton(&canvas_, false);
  ASSERT_EQ(list_->count, 1);
  CanvasItem* text = list_->items[0];
  ASSERT_EQ(opened, text);
  // The first text given to a new item does more than store it: the box is fitted around the click
  // point, the item is selected and the canvas returns to the select tool.
  TextItemSetText(&canvas_, text, "Hello");
  EXPECT_EQ(canvas_.selection, text);
  EXPECT_EQ(canvas_.toolType, ToolSelect);
  TextItemData* t = TextOf(text);
  int16_t w, h;
  TextBlockMeasure(t->block, &w, &h);
  EXPECT_EQ(t->textHeight, h);
  // Item rects include their right and bottom edges, so the width is right - left + 1.
  EXPECT_NEAR(t->rect.right - t->rect.left + 1, w, 1);  // fitted to the laid-out text
  EXPECT_NEAR(t->rect.bottom - t->rect.top + 1, h, 1);
  EXPECT_NEAR((t->rect.left + t->rect.right) / 2, 100, 1);

  CanvasSelectTool(&canvas_, ToolFormula);
  CanvasMouseMoved(&canvas_, 200, 100);
  CanvasMouseButton(&canvas_, true);
  CanvasMouseButton(&canvas_, false);
  ASSERT_EQ(list_->count, 2);
  ASSERT_EQ(opened, list_->items[1]);
  FormulaItemSetText(&canvas_, opened, 30, "a+b");
  EXPECT_EQ(canvas_.selection, opened);
  FormulaItemData* f = FormulaOf(list_->items[1]);
  EXPECT_STREQ(f->keyText, "a+b");
  EXPECT_EQ(f->fontSize, 30);
  FormulaItemMeasure(f, 1, &w, &h);
  // The rect reaches half the measured size plus 10 to each side of the centre. The halving is in
  // integers, so a width of 41 gives 2 * (20 + 10) = 60.
  EXPECT_EQ(f->rect.right - f->rect.left, 2 * (w / 2 + 10));
  EXPECT_EQ(f->rect.bottom - f->rect.top, 2 * (h / 2 + 10));
}

// A formula with null key text measures the same as "x^2", so a new item has a visible size before
// anything is typed.
TEST_F(PageItemsTest, ANewFormulaShowsXSquared) {
  FormulaItemData blank{{0, 0, 0, 0}, 24, 0, nullptr, 0, 1};
  FormulaItemData squared = blank;
  // The cast is harmless here because the item is only measured and its text is neither changed
  // nor freed.
  squared.keyText = const_cast<char*>("x^2");
  int16_t w1, h1, w2, h2;
  FormulaItemMeasure(&blank, 1, &w1, &h1);
  FormulaItemMeasure(&squared, 1, &w2, &h2);
  EXPECT_GT(w1, 0);
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(h1, h2);
}

// The box is 100 high and 180 wide, far taller than the one word in it, so centring shows as
// similar gaps above and below the ink.
TEST_F(PageItemsTest, TextTallerThanItsBoxIsCentredAndMasksFollowTransparency) {
  MonoPort(200, 120);
  CanvasItem* item = NewText(&canvas_, Rect16{10, 10, 109, 189}, "Centred");
  CanvasDrawRect(&canvas_, Rect16{0, 0, 120, 200});
  int16_t top, bottom, left, right;
  InkExtent(&top, &bottom, &left, &right);
  // Fails if nothing was drawn, in which case the gaps below would mean nothing.
  ASSERT_GE(bottom, top);
  int32_t above = top - 10, below = 109 - bottom;
  EXPECT_NEAR(above, below, TextOf(item)->textHeight / 2 + 1);  // the block, not the ink, is centred
  EXPECT_GT(above, 20);

  struct Case {
    bool transparent;
    bool whole;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.transparent);
    TextItemSetTransparent(&canvas_, item, c.transparent);
    // Cleared before each round, so the count holds only the mask just drawn.
    PortUseStyle(StyleInverse);
    DrawRectFill(Rect16{0, 0, 120, 200});
    PortUseStyle(StyleStandard);
    CanvasDrawRectMask(&canvas_, Rect16{0, 0, 120, 200});
    int32_t ink = InkCount();
    if (c.whole) {
      // An opaque item masks its whole box, edges included: 100 * 180 = 18000 pixels. A
      // transparent one masks only its letters, here less than a quarter of that.
      EXPECT_EQ(ink, 100 * 180);
    } else {
      EXPECT_GT(ink, 0);
      EXPECT_LT(ink, 100 * 180 / 4);
    }
  }
}

// Drawing over black tells the two modes apart. An opaque formula brings its white background and
// lowers the ink count; a transparent one adds black to black and leaves all 20000 pixels set.
TEST_F(PageItemsTest, OpaqueAndTransparentFormulasThroughTheBitmap) {
  MonoPort(200, 100);
  PortUseStyle(StyleStandard);
  DrawRectFill(Rect16{0, 0, 100, 200});  // black behind
  CanvasItem* formula = FormulaItemPlace(&canvas_, Point16{100, 50}, 24, 10, "x+1");
  FormulaItemSetUseBitmap(&canvas_, formula, true);
  FormulaItemSetResolution(&canvas_, formula, 2);
  FormulaItemData* d = FormulaOf(formula);
  Rect16 r = d->rect;
  int32_t area = (r.bottom - r.top + 1) * (r.right - r.left + 1);
  CanvasDrawRect(&canvas_, Rect16{0, 0, 100, 200});
  int32_t opaque = InkCount();
  EXPECT_LT(opaque, 200 * 100 - area / 2);  // white inside the rect, the formula's ink on it
  FormulaItemSetTransparent(&canvas_, formula, true);
  // The opaque drawing left white in the port, so it is blackened again before the transparent
  // one.
  PortUseStyle(StyleStandard);
  DrawRectFill(Rect16{0, 0, 100, 200});
  CanvasDrawRect(&canvas_, Rect16{0, 0, 100, 200});
  EXPECT_EQ(InkCount(), 200 * 100);  // only the black pixels are copied
}

// At size 999 and resolution 4 the bitmap would be huge, yet ink must still appear. The zoom of
// 0.01 brings the drawn size down to about 10, which fits the small port.
TEST_F(PageItemsTest, AFormulaTooLargeForABitmapIsDrawnWithoutIt) {
  MonoPort(120, 80);
  CanvasItem* formula = FormulaItemPlace(&canvas_, Point16{60, 40}, 999, 0, "x^2+y^2");
  FormulaItemSetUseBitmap(&canvas_, formula, true);
  FormulaItemSetResolution(&canvas_, formula, 4);
  CanvasSetZoom(&canvas_, 0.01);
  CanvasDrawRect(&canvas_, Rect16{0, 0, 80, 120});
  EXPECT_GT(InkCount(), 0);
}

}  // namespace

#include "app/page_place.h"

namespace {

TEST_F(PageItemsTest, AViewsEquationsFillTheRectInRowsAndItsPictureIsCentred) {
  // Each relation window gets one equation typed into it, and each equation is expected to become
  // one formula item on the page.
  for (const char* keys : {"y=x", "y=x^2", "x=y+1"}) {
    RelationWindow* win = GraphNewRelation(graph_);
    ASSERT_NE(win, nullptr);
    Type(win, keys);
  }
  ViewWindow* view = NewPictureView(graph_);
  ASSERT_NE(view, nullptr);
  const Rect16 r{400, 36, 700, 576};
  ASSERT_TRUE(PagePlaceViewEquations(&canvas_, view, r, 24));
  ASSERT_EQ(list_->count, 3);
  for (uint16_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    CanvasItem* item = list_->items[i];
    EXPECT_EQ(item->kind, &FormulaItemKind);
    EXPECT_GE(item->bounds.left, r.left);
    EXPECT_LE(item->bounds.right, r.right);
    EXPECT_GE(item->bounds.top, r.top);
    EXPECT_LE(item->bounds.bottom, r.bottom);
    EXPECT_EQ(FormulaOf(item)->fontSize, 24);
  }
  // Compares top + bottom, twice the centre, which avoids rounding and holds even when x^2 makes
  // one item taller.
  EXPECT_EQ(list_->items[0]->bounds.top + list_->items[0]->bounds.bottom,
            list_->items[1]->bounds.top + list_->items[1]->bounds.bottom);  // one row, centred alike

  // Too little room: the size shrinks and everything still lies in the rect.
  ItemCanvas* small = NewPageCanvas();
  // Only 30 high and 100 wide, too small for three equations at size 24.
  const Rect16 tight{0, 0, 30, 100};
  ASSERT_TRUE(PagePlaceViewEquations(small, view, tight, 24));
  ASSERT_EQ(small->config.items->count, 3);
  EXPECT_LT(FormulaOf(small->config.items->items[0])->fontSize, 24);

  CanvasItem* picture = PagePlaceViewPicture(&canvas_, view, Rect16{36, 36, 335, 575});
  int16_t w, h;
  ViewItemPictureSize(view, &w, &h);
  ViewPictureItemData* d = ViewOf(picture);
  EXPECT_NEAR((d->rect.left + d->rect.right) / 2, (36 + 575) / 2, 1);
  EXPECT_NEAR((d->rect.top + d->rect.bottom) / 2, (36 + 335) / 2, 1);
  // The rect is 540 x 300 with its edges counted, and the tighter side limits the scale: a 40 x 30
  // picture gives min(13.5, 10) = 10.
  EXPECT_DOUBLE_EQ(d->scale, std::min(540.0 / w, 300.0 / h));
}

TEST_F(PageItemsTest, AGraphWithoutRelationsPlacesNoEquations) {
  ViewWindow* view = NewPictureView(graph_);
  ASSERT_NE(view, nullptr);
  // False tells the caller that nothing was placed, and the list stays untouched.
  EXPECT_FALSE(PagePlaceViewEquations(&canvas_, view, Rect16{0, 0, 300, 300}, 24));
  EXPECT_EQ(list_->count, 0);
}

}  // namespace

#include "app/text_formula_panels.h"
#include "controls/check_box.h"
#include "controls/container_ops.h"
#include "controls/control.h"
#include "controls/stack_box.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_show.h"

namespace {

// Collects values depth first in child order, so their positions follow the panel's layout. Only
// stack boxes are entered; a check box inside another kind of container would not be found.
void CheckBoxes(ControlRecord* c, std::vector<uint8_t>* values) {
  if (c->cls == CheckBox) values->push_back(CheckBoxValue(c));
  if (c->cls == StackBox)
    for (uint32_t i = 0; i < ContainerChildCount(c); ++i) CheckBoxes(ContainerChild(c, i), values);
}

// Builds its own canvas because the fixture's have no panelParent, and a settings panel needs a
// control to live in.
TEST_F(PageItemsTest, SettingsPanelsShowThePickedItemOrTheDefaults) {
  WindowRecord* window = WindowCreateAt(nullptr, "Page", 8, 20, 40, 400, 400);
  ControlRecord* root = ControlCreate(StackBox, window, 5, 5);
  ItemCanvas panelled{};
  CanvasItemList* list = CanvasItemListNew();
  CanvasConfig config{};
  config.toolCount = 10;
  config.toolTypes = PageToolOrder;
  config.panelParent = root;
  config.items = list;
  CanvasInit(&panelled, &config);
  ControlShow(root);
  WindowShow(window);
  Settle();

  CanvasActivate(&panelled, true);
  CanvasSelectTool(&panelled, ToolFormula);
  ASSERT_NE(panelled.settingsPanel, nullptr);
  std::vector<uint8_t> boxes;
  CheckBoxes(panelled.settingsPanel, &boxes);
  EXPECT_EQ(boxes, (std::vector<uint8_t>{0, 0}));  // Transparent, Use bitmap of the defaults
  // With a null item the setter changes the defaults, which the panel shows while no item is
  // picked.
  FormulaItemSetTransparent(&panelled, nullptr, true);
  SettingsListenersCall(TextFormulaPanelsRefresh);
  // The values are gathered afresh from the current panel after each refresh, as the vector is
  // only a snapshot.
  boxes.clear();
  CheckBoxes(panelled.settingsPanel, &boxes);
  EXPECT_EQ(boxes, (std::vector<uint8_t>{1, 0}));
  // Puts the default back, both for later tests and for the rest of this one.
  FormulaItemSetTransparent(&panelled, nullptr, false);

  CanvasSelectTool(&panelled, ToolText);
  CanvasItem* text = CanvasNewItem(&panelled, &TextItemKind, Point16{50, 50});
  TextItemSetText(&panelled, text, "Styled");
  TextItemSetStyle(&panelled, text, 4 | 2);
  TextFormulaPanelsRefresh(&panelled);
  boxes.clear();
  CheckBoxes(panelled.settingsPanel, &boxes);
  EXPECT_EQ(boxes, (std::vector<uint8_t>{1, 0, 1, 0}));  // Bold, Italic, Outline, Transparent of the item
  Settle();

  // The canvas goes first, while the window holding its panel still exists; the list follows it,
  // and the window is last.
  CanvasDestroy(&panelled);
  CanvasItemListFree(list);
  WindowDestroy(window);
}

}  // namespace

#include "tests/platform/drawing_fixture.h"

namespace {

// A view picture shows the view's own colours on a colour port, whatever style the caller left current.
TEST_F(PageItemsTest, AViewPictureKeepsTheViewsColours) {
  // A colour that is neither black nor white, so a picture drawn through the inverse or a mono
  // style could not match it by chance.
  const HostColor red = HostRgb(0xC0, 0x10, 0x20);
  BitmapPort* picture = BmpNew(40, 30, true);
  ASSERT_NE(picture, nullptr);
  FillPort(picture, red);
  // The picture now serves the view and is not freed here, unlike the port made below.
  ViewWindow* view = GraphNewPictureView(graph_, picture);
  ASSERT_NE(view, nullptr);
  CanvasItem* item = ViewItemPlace(&canvas_, Point16{100, 80}, 1.0, view);
  ASSERT_NE(item, nullptr);
  BitmapPort* port = BmpNew(200, 160, true);
  FillPort(port, HostWhite);
  PortSetBitmap(port);
  PortUseStyle(StyleInverse);  // the pane's paper fill leaves the inverse style current
  CanvasDrawRect(&canvas_, Rect16{0, 0, 160, 200});
  // Item bounds are in canvas coordinates and the port in window ones. The pixel is taken at the
  // middle of the converted rect, well away from its edges.
  const Rect16 r = CanvasRectToWindow(&canvas_, item->bounds);
  const HostSurface* s = HostBitmapSurface(port->bitmap);
  EXPECT_EQ(HostSurfaceGetPixel(s, (r.left + r.right) / 2, (r.top + r.bottom) / 2), red);
  PortSetNone();
  BmpFree(port);
}

}  // namespace
