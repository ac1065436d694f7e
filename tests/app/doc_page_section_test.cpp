// The documents' page records: the fixed part and its chunk length, damaged records, and the Pages section
// written from pages of the graph (normalised first, items of every kind in order with their pins).
#include <cmath>
#include <limits>
#include <tuple>

#include "app/box_item.h"
#include "app/doc_context.h"
#include "app/doc_page_section.h"
#include "app/line_item.h"
#include "app/page_pane.h"
#include "app/page_setup.h"
#include "app/graph.h"
#include "app/page_window.h"
#include "platform/text/str.h"
#include "tests/app/page_items_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A tuple brings its own comparison and printing, so a failed expectation shows the four sides, in
// the order top, left, bottom, right.
std::tuple<int16_t, int16_t, int16_t, int16_t> Sides(Rect16 r) { return {r.top, r.left, r.bottom, r.right}; }

// The four margins differ from one another, as do the two resolutions and the two scroll values,
// so a swapped field shows up. Negative coordinates test the sign. The name points at a string
// literal, so this record must never go to DocPageRecordFree; only records that were read do.
DocPageRecord Sample() {
  DocPageRecord r{};
  r.name = const_cast<char*>("Page #2");
  r.magnification = 0.66;
  r.pageRect = Rect16{0, 0, 792, 612};
  r.point = Point16{-3, 7};
  r.margins = Rect16{18, 12, 24, 30};
  r.printerPageShown = true;
  r.resolution = Point16{300, 600};
  r.scroll = Point16{-36, 120};
  r.placement = WindowPlacementRecord{true, 40, 60, 500, 420};
  return r;
}

// The record with an item list of the given bytes (count first) and its chunk length filled in.
Bytes RecordBytes(const DocPageRecord& r, const Bytes& items = {0, 0}) {
  ByteStream* out = ByteStreamNew(64, 64);
  uint32_t at = 0;
  EXPECT_TRUE(DocPageRecordWrite(out, &r, &at));
  ByteStreamWriteBytes(out, items.data(), static_cast<uint32_t>(items.size()));
  // The length can be filled in only now, because it covers the item bytes as well; at remembers
  // where the record's length field was left open.
  DocPageChunkEnd(out, at);
  Bytes bytes(out->data, out->data + out->length);
  ByteStreamFree(out);
  return bytes;
}

ByteStream* StreamOf(const Bytes& bytes) {
  ByteStream* in = ByteStreamNew(0, 64);
  if (!bytes.empty()) ByteStreamWriteBytes(in, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return in;
}

// Reads the fixed part; true with the record (name freed) when sound.
bool ReadRecord(const Bytes& bytes, DocPageRecord* out, uint32_t* end = nullptr) {
  // The stream is freed before returning while callers go on to use out->name, so the name has to
  // be the record's own copy. After a sound read the caller releases it with DocPageRecordFree.
  ByteStream* in = StreamOf(bytes);
  uint32_t chunkEnd = 0;
  bool ok = DocPageRecordRead(in, out, &chunkEnd);
  if (end) *end = chunkEnd;
  ByteStreamFree(in);
  return ok;
}

// Offsets within a record of the sample's fields (name "Page #2": 7 bytes).
constexpr size_t kNameAt = 4;
// The offsets build on each other from the 4-byte chunk length: the name's length and its 7
// characters put the magnification at 13, the page rectangle at 25, the margins at 37 and the flag
// at 45. They hold only for a 7-character name, so changing the sample's name means changing them.
constexpr size_t kMagnificationAt = kNameAt + 2 + 7;
constexpr size_t kPageRectAt = kMagnificationAt + 12;
constexpr size_t kMarginsAt = kPageRectAt + 8 + 4;
constexpr size_t kFlagAt = kMarginsAt + 8;
// After the flag come the resolution (4), the scroll offset (4) and the window placement (8),
// which makes 62 bytes before the item list.
constexpr size_t kFixedBytes = kFlagAt + 1 + 4 + 4 + 8;

// Stores high byte first, like the record. The length of the bytes does not change, so the chunk
// length stays right and only the field's value is put to the test.
void PutI16At(Bytes* b, size_t at, int16_t v) {
  (*b)[at] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  (*b)[at + 1] = static_cast<uint8_t>(v);
}

void PutRealAt(Bytes* b, size_t at, double v) {
  Bytes real;
  PutReal(&real, v);
  std::copy(real.begin(), real.end(), b->begin() + static_cast<std::ptrdiff_t>(at));
}

TEST(DocPageRecord, TheFixedPartRoundTripsAndTheChunkCountsFromItsOwnFirstByte) {
  const DocPageRecord sample = Sample();
  const Bytes items = {0, 3, 0xAA, 0xBB, 0xCC};  // whatever follows, as the chunk sees it
  Bytes bytes = RecordBytes(sample, items);
  ASSERT_EQ(bytes.size(), kFixedBytes + items.size());
  // The length counts its own 4 bytes: 62 fixed bytes and 5 item bytes give 67, not 63.
  const uint32_t chunk = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
  EXPECT_EQ(chunk, bytes.size());
  // The Rect fields stand left, top, right, bottom; the scroll offset low half (x) first.
  EXPECT_EQ(Bytes(bytes.begin() + kMarginsAt, bytes.begin() + kMarginsAt + 8), (Bytes{0, 12, 0, 18, 0, 30, 0, 24}));
  // The scroll offset follows the flag byte and the 4 resolution bytes. -36 is stored as 0xFFDC,
  // and 120 follows it.
  EXPECT_EQ(Bytes(bytes.begin() + kFlagAt + 5, bytes.begin() + kFlagAt + 9), (Bytes{0xFF, 0xDC, 0, 120}));

  DocPageRecord read{};
  uint32_t end = 0;
  ASSERT_TRUE(ReadRecord(bytes, &read, &end));
  // The end handed back lies after the item bytes, although the fixed part stops at 62. A caller
  // can use it to bound the items or to find the next record.
  EXPECT_EQ(end, bytes.size());
  EXPECT_STREQ(read.name, "Page #2");
  EXPECT_DOUBLE_EQ(read.magnification, 0.66);
  EXPECT_EQ(Sides(read.pageRect), Sides(sample.pageRect));
  EXPECT_EQ(read.point.h, -3);
  EXPECT_EQ(read.point.v, 7);
  EXPECT_EQ(Sides(read.margins), Sides(sample.margins));
  EXPECT_TRUE(read.printerPageShown);
  EXPECT_EQ(read.scroll.h, -36);
  EXPECT_EQ(read.scroll.v, 120);
  EXPECT_TRUE(read.placement.open);
  EXPECT_EQ(read.placement.width, 500);
  EXPECT_EQ(read.placement.height, 420);
  DocPageRecordFree(&read);
}

TEST(DocPageRecord, DamagedFieldsAreRefusedAndABadMagnificationBecomesOne) {
  const Bytes sound = RecordBytes(Sample());
  // Each case changes a fresh copy of the sound bytes, so the cases cannot affect one another.
  auto with = [&](auto change) {
    Bytes b = sound;
    change(&b);
    return b;
  };
  auto magnification = [&](double m) { return with([m](Bytes* b) { PutRealAt(b, kMagnificationAt, m); }); };
  struct Case {
    const char* name;
    Bytes bytes;
    bool sound;
    double magnification;  // when sound
  };
  const double inf = std::numeric_limits<double>::infinity();
  // A magnification out of range is replaced by 1 and the page is kept, while damage to the
  // structure refuses the record. The sound record is 64 bytes, so adding 1 to its chunk length
  // points past the stream, and 20 falls inside the 62 fixed bytes. Rectangles are stored left,
  // top, right, bottom, so offset 4 is the right side and offset 2 the top. A top margin of 780
  // with the bottom's 24 makes 804, more than the 792 page height; a left margin of 600 with the
  // right's 30 exceeds the width of 612.
  const Case cases[] = {
      {"as written", sound, true, 0.66},
      {"a magnification of NaN", magnification(std::nan("")), true, 1.0},
      {"a magnification of 0", magnification(0.0), true, 1.0},
      {"a magnification of -1", magnification(-1.0), true, 1.0},
      {"an infinite magnification", magnification(inf), true, 1.0},
      {"a magnification too small to invert into pixels", magnification(1e-300), true, 1.0},
      {"a magnification too large for the window's coordinates", magnification(1e6), true, 1.0},
      {"the largest whole percent offered", magnification(4.0), true, 4.0},
      {"a chunk length shorter than its own field", with([](Bytes* b) { (*b)[3] = 3; }), false, 0},
      {"a chunk length past the stream", with([](Bytes* b) { (*b)[3] = static_cast<uint8_t>((*b)[3] + 1); }),
       false, 0},
      {"a chunk length ending inside the fixed part", with([](Bytes* b) { (*b)[3] = 20; }), false, 0},
      {"a name longer than the record", with([](Bytes* b) { (*b)[kNameAt] = 0x40; }), false, 0},
      {"a page rectangle with crossed sides", with([](Bytes* b) { PutI16At(b, kPageRectAt + 4, -1); }), false, 0},
      {"a negative margin", with([](Bytes* b) { PutI16At(b, kMarginsAt + 2, -1); }), false, 0},
      {"top and bottom margins crossing", with([](Bytes* b) { PutI16At(b, kMarginsAt + 2, 780); }), false, 0},
      {"left and right margins crossing", with([](Bytes* b) { PutI16At(b, kMarginsAt, 600); }), false, 0},
      {"a printer-page flag of 2", with([](Bytes* b) { (*b)[kFlagAt] = 2; }), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocPageRecord read{};
    ASSERT_EQ(ReadRecord(c.bytes, &read), c.sound);
    if (!c.sound) {
      // A refused read must leave no name behind, because callers skip DocPageRecordFree in that
      // case.
      EXPECT_EQ(read.name, nullptr);
      continue;
    }
    EXPECT_DOUBLE_EQ(read.magnification, c.magnification);
    DocPageRecordFree(&read);
  }
}

TEST(DocPageRecord, ARecordCutShortAtAnyByteIsRefused) {
  const Bytes whole = RecordBytes(Sample());
  // Cuts at 62 and 63 leave the fixed part whole and are still refused, because the chunk length
  // keeps saying 64.
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    DocPageRecord read{};
    EXPECT_FALSE(ReadRecord(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)), &read));
    EXPECT_EQ(read.name, nullptr);
  }
}

TEST(DocPageRecord, EveryBitFlipIsRefusedOrReadWithinTheChecks) {
  const Bytes whole = RecordBytes(Sample());
  int refused = 0;
  for (size_t i = 0; i < whole.size() * 8; ++i) {
    SCOPED_TRACE(i);
    Bytes b = whole;
    b[i / 8] ^= static_cast<uint8_t>(1u << (i % 8));
    DocPageRecord read{};
    uint32_t end = 0;
    // Either outcome is allowed, since a flip inside the name, for instance, gives another valid
    // name. What is accepted must still meet the limits that code using the page relies on.
    if (!ReadRecord(b, &read, &end)) {
      ++refused;
      continue;
    }
    EXPECT_LE(end, b.size());
    EXPECT_TRUE(std::isfinite(read.magnification));
    EXPECT_GE(read.magnification, DocPageMagnificationMin);
    EXPECT_LE(read.magnification, DocPageMagnificationMax);
    EXPECT_LE(read.pageRect.left, read.pageRect.right);
    EXPECT_LE(read.pageRect.top, read.pageRect.bottom);
    EXPECT_GE(std::min({read.margins.top, read.margins.left, read.margins.bottom, read.margins.right}), 0);
    DocPageRecordFree(&read);
  }
  // Without this the test would also pass if the reader accepted every flipped record.
  EXPECT_GT(refused, 0);
}

// Pages of the test's graph, written and read as the Pages section.
class DocPageSectionTest : public PageItemsTest {
 protected:
  // The pages go before the base fixture tears down, as they hang on its graph. Closing entry 0
  // until the count is 0 relies on GraphRemovePage taking the page out of the list.
  void TearDown() override {
    while (graph_->pages.count) ClosePage(static_cast<PageWindow*>(graph_->pages.items[0]));
    PageItemsTest::TearDown();
  }

  PageWindow* NewPage() {
    PageWindow* page = GraphNewPage(graph_, 0);
    EXPECT_NE(page, nullptr);
    return page;
  }
  // The page leaves the graph's list before it is freed; the other way round the list would
  // briefly hold a dangling pointer.
  void ClosePage(PageWindow* page) {
    GraphRemovePage(graph_, page);
    PageWindowFree(page);
  }

  // The section as written, and the counting pass's units.
  Bytes WriteSection(int32_t* units = nullptr) {
    // The same function serves both passes: with 0 in the first field and no stream it adds up
    // progress units in total, with 1 it writes to the stream. Both passes must visit the same
    // pages and items for the total to fit.
    DocumentWriter counting{0, 0, nullptr, false, graph_};
    EXPECT_TRUE(DocPagesWrite(&counting, graph_));
    if (units) *units = counting.total;
    ByteStream* out = ByteStreamNew(64, 64);
    DocumentWriter writer{1, 0, out, false, graph_};
    EXPECT_TRUE(DocPagesWrite(&writer, graph_));
    Bytes bytes(out->data, out->data + out->length);
    ByteStreamFree(out);
    return bytes;
  }
  bool ReadSection(const Bytes& bytes) {
    ByteStream* in = StreamOf(bytes);
    DocumentReader reader{in, 0, false, graph_};
    // Success also requires that the section be used up to its last byte, so a reader that stops
    // early fails here even if it reports no damage. The pages it reads are added to graph_.
    bool ok = DocPagesRead(&reader) && ByteStreamBytesLeft(in) == 0;
    ByteStreamFree(in);
    return ok;
  }
};

TEST_F(DocPageSectionTest, PagesOfEveryKindOfItemRoundTripWithOrderAndPins) {
  ViewWindow* view = NewPictureView(graph_);
  ASSERT_NE(view, nullptr);
  PageWindow* first = NewPage();
  PageWindow* second = NewPage();
  ASSERT_TRUE(first && second);
  PageSetMagnification(second, 0.5);
  // The setup's flag and the pane's state are set separately, and both are checked again after
  // reading.
  second->setup->showPrintable = 1;
  PagePaneShowPrintable(second->pane, true);
  ItemCanvas* c = &first->canvas;
  CanvasItem* line = CanvasNewItem(c, &LineItemKind, Point16{20, 30});
  CanvasItem* arrow = CanvasNewItem(c, &ArrowItemKind, Point16{40, 50});
  CanvasItem* box = CanvasNewItem(c, &BoxItemKind, Point16{100, 100});
  CanvasItem* formula = FormulaItemPlace(c, Point16{200, 200}, 24, 4, "y=x^2");
  CanvasItem* picture = ViewItemPlace(c, Point16{300, 300}, 1.0, view);
  // The list starts as line, arrow, box, formula, picture. Pinning the box moves it to the end;
  // pinning the line then puts it just before the box, giving arrow, formula, picture, line, box.
  CanvasPinItem(c, box);
  CanvasPinItem(c, line);
  CanvasDropSelection(c);
  CanvasItem* text = CanvasNewItem(&second->canvas, &TextItemKind, Point16{60, 60});
  TextItemSetText(&second->canvas, text, "A caption");
  CanvasDropSelection(&second->canvas);
  ASSERT_EQ(first->items->count, 5);
  ASSERT_EQ(first->items->pinnedCount, 2);
  // Each pin goes behind the pinned items before it.
  std::vector<std::pair<ItemKind*, Rect16>> order;
  // Kinds and bounds are copied now because the items go away with their pages before the
  // comparison.
  for (CanvasItem* item : {arrow, formula, picture, line, box}) order.emplace_back(item->kind, item->bounds);

  int32_t units = 0;
  const Bytes once = WriteSection(&units);
  // Two pages of 40, one unit per item and each kind's own: line 10, arrow 16, box 11, formula 40, view 19, text 50.
  EXPECT_EQ(units, 2 * 40 + 6 + 10 + 16 + 11 + 40 + 19 + 50);
  ASSERT_GE(once.size(), 2u);
  // The section opens with the number of pages as 16 bits, high byte first.
  EXPECT_EQ(once[0], 0);
  EXPECT_EQ(once[1], 2);

  // Read into new pages of the same graph, the old ones closed: the same bytes come out again.
  ClosePage(first);
  ClosePage(second);
  ASSERT_TRUE(ReadSection(once));
  ASSERT_EQ(graph_->pages.count, 2u);
  PageWindow* again[2] = {static_cast<PageWindow*>(graph_->pages.items[0]),
                          static_cast<PageWindow*>(graph_->pages.items[1])};
  EXPECT_STREQ(again[0]->name, "Page #1");
  EXPECT_STREQ(again[1]->name, "Page #2");
  EXPECT_DOUBLE_EQ(again[1]->magnification, 0.5);
  EXPECT_EQ(again[1]->setup->showPrintable, 1);
  EXPECT_TRUE(PagePanePrintableShown(again[1]->pane));
  CanvasItemList* read = again[0]->items;
  ASSERT_EQ(read->count, 5);
  EXPECT_EQ(read->pinnedCount, 2);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read->items[i]->kind, order[i].first);
    EXPECT_EQ(Sides(read->items[i]->bounds), Sides(order[i].second));
    EXPECT_EQ(read->items[i]->pinned, i >= 3);
  }
  // The picture must find the view that is already in the graph, so the view has to stay open
  // between writing and reading.
  EXPECT_EQ(static_cast<ViewPictureItemData*>(read->items[2]->data)->view, view);
  ASSERT_EQ(again[1]->items->count, 1);
  EXPECT_STREQ(static_cast<TextItemData*>(again[1]->items->items[0]->data)->text, "A caption");
  // Writing again also covers the fields that were not compared one by one above.
  EXPECT_EQ(WriteSection(), once);
}

TEST_F(DocPageSectionTest, APageIsNormalisedBeforeItIsWrittenAndKeepsItsMargins) {
  PageWindow* page = NewPage();
  ASSERT_NE(page, nullptr);
  CanvasItem* box = CanvasNewItem(&page->canvas, &BoxItemKind, Point16{100, 100});
  const Rect16 before = box->bounds;
  PageSetup* s = page->setup;
  // Copies are taken before the shift, as the expected state after saving is the unshifted one.
  const Rect16 paper = s->paper;
  const Rect16 pageRect = s->pageRect;
  // The printer page moved by (30, -20) and not yet normalised; margins the user dragged.
  s->pageOrigin = Point16{30, -20};
  // The paper and the printable area move along with the origin, as the three have to agree;
  // normalising takes the same offset out of them again.
  RectOffset(s->paper, 30, -20, &s->paper);
  RectOffset(s->printable, 30, -20, &s->printable);
  s->margins = Rect16{50, 40, 60, 70};

  const Bytes section = WriteSection();
  EXPECT_EQ(s->pageOrigin.h, 0);
  EXPECT_EQ(s->pageOrigin.v, 0);
  EXPECT_EQ(Sides(s->paper), Sides(paper));
  EXPECT_EQ(Sides(s->margins), Sides(Rect16{50, 40, 60, 70}));
  Rect16 moved;
  // The items move the opposite way to the origin, so they keep their place on the paper: a point
  // at (100, 100) ends up at (70, 120).
  RectOffset(before, -30, 20, &moved);
  EXPECT_EQ(Sides(box->bounds), Sides(moved));

  DocPageRecord record{};
  // The first 2 bytes are the page count; the first page's record starts after them.
  ASSERT_TRUE(ReadRecord(Bytes(section.begin() + 2, section.end()), &record));
  EXPECT_EQ(Sides(record.pageRect), Sides(pageRect));
  EXPECT_EQ(Sides(record.margins), Sides(Rect16{50, 40, 60, 70}));
  EXPECT_EQ(record.resolution.h, s->resolutionX);
  EXPECT_EQ(record.resolution.v, s->resolutionY);
  EXPECT_TRUE(record.placement.open);
  EXPECT_EQ(record.placement.width, page->window->geometry.contentWidth);
  DocPageRecordFree(&record);
  // Normalised already: a second save writes the same bytes.
  EXPECT_EQ(WriteSection(), section);
}

}  // namespace
