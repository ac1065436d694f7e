/*
 * Checks the table that links tool types, item kinds, icons and stored ordinals, and then the byte
 * records in which line, arrow and box items are saved. The record tests write an item through its
 * kind's writeItem, rewind the shared stream and read it into a new item with readItem. Other
 * tests put hand-made words in the stream to show which settings are replaced by defaults and
 * which records are refused. The stream must be emptied and its write position reset between
 * records, because lengths are compared exactly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/box_item.h"
#include "app/doc_context.h"
#include "app/doc_encoding.h"
#include "app/item_kinds.h"
#include "app/item_select_tool.h"
#include "app/line_item.h"
#include "app/page_tools.h"
#include "platform/containers/byte_stream.h"
#include "tests/app/item_canvas_fixture.h"

namespace {

TEST(ItemKindTable, NumberingsOfEveryTool) {
  ItemKindInitAll();
  struct Case {
    uint16_t type;
    ItemKind* kind;  // null: registered by a later module
    int16_t icon;
    int16_t ordinal;
  };
  const Case cases[] = {
      {ToolSelect, &SelectToolKind, 3, ItemOrdinalNone},
      {ToolLine, &LineItemKind, 0, 0},
      {ToolText, nullptr, 2, 2},
      {ToolArrow, &ArrowItemKind, 1, 1},
      {ToolBox, &BoxItemKind, 4, 3},
      {ToolFormula, nullptr, 5, 4},
      {ToolMargins, &MarginsToolKind, 6, ItemOrdinalNone},
      {ToolViewPicture, nullptr, 7, 5},
      {ToolPageSize, &PageSizeToolKind, 8, ItemOrdinalNone},
      {ToolResolution, &ResolutionToolKind, 9, ItemOrdinalNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(ItemToolIcon(c.type), c.icon);
    // For kinds registered elsewhere only the icon number can be checked here, since the test has
    // no kind pointer to compare with.
    if (!c.kind) continue;
    EXPECT_EQ(ItemKindForTool(c.type), c.kind);
    EXPECT_EQ(ItemKindToolType(c.kind), c.type);
    EXPECT_EQ(ItemKindOrdinal(c.kind), c.ordinal);
    if (c.ordinal != ItemOrdinalNone) {
      EXPECT_EQ(ItemKindFromOrdinal(static_cast<uint8_t>(c.ordinal)), c.kind);
      // The pinned bit travels in the same byte as the ordinal, so looking up a kind has to ignore
      // it.
      EXPECT_EQ(ItemKindFromOrdinal(static_cast<uint8_t>(c.ordinal | ItemOrdinalPinnedBit)), c.kind);
    }
  }
  // The ordinals in the table run from 0 to 5, which makes 6 the first one without a kind. In the
  // same way tool types end at 9, so type 10 has neither icon nor kind.
  EXPECT_EQ(ItemKindFromOrdinal(6), nullptr);
  EXPECT_EQ(ItemKindFromOrdinal(0x7F), nullptr);
  EXPECT_EQ(ItemToolIcon(10), -1);
  EXPECT_EQ(ItemKindForTool(10), nullptr);
  // The page palette shows every tool once, in its own order.
  const int16_t pageOrder[10] = {0, 1, 3, 4, 2, 5, 7, 6, 8, 9};
  EXPECT_EQ(std::memcmp(PageToolOrder, pageOrder, sizeof pageOrder), 0);
}

TEST_F(CanvasTest, OnlyTheOfferedKindsBelongToACanvas) {
  EXPECT_TRUE(CanvasOffersKind(&canvas_, &BoxItemKind));
  EXPECT_FALSE(CanvasOffersKind(&canvas_, &MarginsToolKind));  // a drawing layer has no page tools
  EXPECT_FALSE(CanvasOffersKind(&canvas_, nullptr));
}

// --- Round trips and damaged records ---------------------------------------------------------------------------

class ItemRecordTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    ItemKindRegister(ToolLine, &LineItemKind);
    stream_ = ByteStreamNew(64, 64);
  }
  void TearDown() override {
    ByteStreamFree(stream_);
    CanvasTest::TearDown();
  }
  // The counting pass's units and the written bytes.
  int32_t Write(CanvasItem* item) {
    // The first pass has no stream and only adds up units; the second writes the bytes. Callers
    // compare the returned total with the stream's length, so a field counted but not written, or
    // the reverse, shows up as a difference.
    DocumentWriter counting{0, 0, nullptr};
    item->kind->writeItem(&canvas_, item, &counting);
    DocumentWriter writing{1, 0, stream_};
    item->kind->writeItem(&canvas_, item, &writing);
    return counting.total;
  }
  // Reads from the start of the stream into a newly made item, which is returned even when the
  // record is refused; success is reported through ok alone. The units the reader reported must
  // equal the bytes consumed, for refused records too.
  CanvasItem* Read(ItemKind* kind, bool* ok) {
    ByteStreamSetReadPos(stream_, 0);
    // One stream serves several records, so a failure left by an earlier short one must not carry
    // over into this read.
    stream_->failed = false;
    DocumentReader reader{stream_, 0};
    CanvasItem* item = CanvasNewItem(&canvas_, kind, Point16{0, 0});
    *ok = kind->readItem(&canvas_, item, &reader);
    EXPECT_EQ(static_cast<uint32_t>(reader.reported), stream_->readPos);
    return item;
  }
  ByteStream* stream_ = nullptr;
};

TEST_F(ItemRecordTest, EveryKindReadsBackWhatItWrote) {
  CanvasItem* line = CanvasNewItem(&canvas_, &LineItemKind, Point16{-7, 12});
  auto* ld = static_cast<LineItemData*>(line->data);
  ld->end = Point16{300, -40};
  ld->thickness = 4;
  LineItemRebuild(line);
  // Five 16-bit fields make 10 bytes: two coordinates for each end and the thickness. The outline
  // is not stored, which is why the reader has to rebuild it.
  EXPECT_EQ(Write(line), 10);
  EXPECT_EQ(stream_->length, 10u);
  bool ok;
  CanvasItem* back = Read(&LineItemKind, &ok);
  ASSERT_TRUE(ok);
  auto* lb = static_cast<LineItemData*>(back->data);
  EXPECT_EQ(lb->start.h, -7);
  EXPECT_EQ(lb->start.v, 12);
  EXPECT_EQ(lb->end.h, 300);
  EXPECT_EQ(lb->end.v, -40);
  EXPECT_EQ(lb->thickness, 4);
  EXPECT_TRUE(RectEqual(back->bounds, line->bounds));  // the outline is rebuilt

  ByteStreamResize(stream_, 0);
  ByteStreamSetWritePos(stream_, 0);
  CanvasItem* arrow = CanvasNewItem(&canvas_, &ArrowItemKind, Point16{10, 10});
  // The assignment below replaces the settings but carries over the outline count and pointer, so
  // the item keeps the outline it already holds. ArrowItemRebuild then makes the outline match the
  // new settings.
  auto* ad = static_cast<ArrowItemData*>(arrow->data);
  *ad = ArrowItemData{{10, 10}, {90, 130}, 2, 5, 9, ArrowHeadStart | ArrowHeadEnd, ad->outlineCount, ad->outline};
  ArrowItemRebuild(arrow);
  EXPECT_EQ(Write(arrow), 16);
  EXPECT_EQ(stream_->length, 16u);
  CanvasItem* arrowBack = Read(&ArrowItemKind, &ok);
  ASSERT_TRUE(ok);
  auto* ab = static_cast<ArrowItemData*>(arrowBack->data);
  EXPECT_EQ(ab->end.v, 130);
  EXPECT_EQ(ab->thickness, 2);
  EXPECT_EQ(ab->headWidth, 5);
  EXPECT_EQ(ab->headSize, 9);
  EXPECT_EQ(ab->heads, 3);
  // The counts must agree before the points are compared, or memcmp could run past the shorter
  // outline.
  ASSERT_EQ(ab->outlineCount, ad->outlineCount);
  EXPECT_EQ(std::memcmp(ab->outline, ad->outline, ad->outlineCount * sizeof(Point16)), 0);

  ByteStreamResize(stream_, 0);
  ByteStreamSetWritePos(stream_, 0);
  CanvasItem* box = CanvasNewItem(&canvas_, &BoxItemKind, Point16{100, 100});
  auto* bd = static_cast<BoxItemData*>(box->data);
  bd->rect = Rect16{5, -3, 70, 200};
  bd->thickness = 3;
  bd->transparent = 1;
  // The rectangle takes 8 bytes, the thickness 2 and the transparent flag 1, hence the odd length
  // of 11.
  EXPECT_EQ(Write(box), 11);
  EXPECT_EQ(stream_->length, 11u);
  CanvasItem* boxBack = Read(&BoxItemKind, &ok);
  ASSERT_TRUE(ok);
  auto* bb = static_cast<BoxItemData*>(boxBack->data);
  EXPECT_TRUE(RectEqual(bb->rect, bd->rect));
  EXPECT_EQ(bb->thickness, 3);
  EXPECT_EQ(bb->transparent, 1);
  // The bounds are the rectangle grown by the thickness on each side: 5 - 3 = 2, -3 - 3 = -6, 70 +
  // 3 = 73 and 200 + 3 = 203.
  EXPECT_TRUE(RectEqual(boxBack->bounds, Rect16{2, -6, 73, 203}));
}

TEST_F(ItemRecordTest, OutOfRangeSettingsTakeTheDefaultsAndShortRecordsFail) {
  struct Case {
    ItemKind* kind;
    std::vector<uint16_t> words;  // the record as 16-bit words (the box's byte appended as a word's low half)
    bool ok;
    uint16_t thickness, headWidth, headSize, heads;
  };
  // Each setting is judged on its own. In the second arrow record the thickness 4 is kept, while
  // width 6, size 10 and heads 9 fall back to 3, 3 and 2. A bad setting does not make the read
  // fail; running out of bytes does.
  const Case cases[] = {
      {&LineItemKind, {0, 0, 5, 5, 0}, true, 1, 0, 0, 0},
      {&LineItemKind, {0, 0, 5, 5, 5}, true, 1, 0, 0, 0},
      {&LineItemKind, {0, 0, 5, 5, 4}, true, 4, 0, 0, 0},
      {&LineItemKind, {0, 0, 5}, false, 1, 0, 0, 0},  // past the stream
      {&ArrowItemKind, {0, 0, 9, 9, 0, 0, 0, 4}, true, 1, 3, 3, 2},
      {&ArrowItemKind, {0, 0, 9, 9, 4, 6, 10, 9}, true, 4, 3, 3, 2},
      {&ArrowItemKind, {0, 0, 9, 9, 2, 1, 1, 0}, true, 2, 1, 1, 0},
      {&ArrowItemKind, {0, 0, 9, 9, 2, 1}, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.kind == &LineItemKind ? "line " : "arrow ") << c.words.size());
    ByteStreamResize(stream_, 0);
    ByteStreamSetWritePos(stream_, 0);
    for (uint16_t w : c.words) ByteStreamWriteU16(stream_, w);
    bool ok;
    CanvasItem* item = Read(c.kind, &ok);
    EXPECT_EQ(ok, c.ok);
    if (!c.ok) continue;
    if (c.kind == &LineItemKind) {
      EXPECT_EQ(static_cast<LineItemData*>(item->data)->thickness, c.thickness);
    } else {
      auto* d = static_cast<ArrowItemData*>(item->data);
      EXPECT_EQ(d->thickness, c.thickness);
      EXPECT_EQ(d->headWidth, c.headWidth);
      EXPECT_EQ(d->headSize, c.headSize);
      EXPECT_EQ(d->heads, c.heads);
    }
  }
}

TEST_F(ItemRecordTest, ABoxWithCrossedSidesOrBadThicknessIsMadeSound) {
  StreamWriteRect(stream_, Rect16{50, 80, 10, 20});  // sides crossed
  ByteStreamWriteU16(stream_, 99);
  ByteStreamWriteI8(stream_, 0);
  bool ok;
  CanvasItem* box = Read(&BoxItemKind, &ok);
  ASSERT_TRUE(ok);
  auto* d = static_cast<BoxItemData*>(box->data);
  // Top 50 and bottom 10 change places, as do left 80 and right 20. The thickness 99 becomes 1, as
  // it does for the other kinds.
  EXPECT_TRUE(RectEqual(d->rect, Rect16{10, 20, 50, 80}));
  EXPECT_EQ(d->thickness, 1);
  // Nine bytes hold the rectangle and half of the thickness, so the read ends inside a field. An
  // item still comes back, but ok is false.
  ByteStreamResize(stream_, 9);  // the transparent byte and more missing
  EXPECT_FALSE(Read(&BoxItemKind, &ok) == nullptr);
  EXPECT_FALSE(ok);
}

}  // namespace
