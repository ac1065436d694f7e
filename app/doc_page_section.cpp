/*
 * Stores a graph's page windows as length-led chunks in the header stream and makes them again
 * from it. DocPagesWrite serves two passes: the counting pass adds up progress units, and the
 * writing pass emits the fixed fields, then the items, then goes back to fill in the chunk length.
 * DocPagesRead makes a page, reads and applies its record, reads the items into its canvas and
 * requires the stream to stand exactly at the chunk's end. Fields carry no tags, so the write and
 * read functions must keep the same order.
 */
#include "app/doc_page_section.h"

#include <cmath>

#include "app/doc_context.h"
#include "app/graph.h"
#include "app/item_list_doc.h"
#include "app/page_pane.h"
#include "app/page_setup.h"
#include "app/page_window.h"
#include "controls/control.h"
#include "platform/containers/byte_stream.h"
#include "platform/text/str.h"

namespace {

constexpr int32_t kPageUnits = 40;
constexpr uint32_t kChunkFieldBytes = 4;

double MagnificationRead(ByteStream* in) {
  double m = PageCheckedMagnification(StreamReadReal(in));
  // The test is phrased so that a NaN fails it and gives 1.0 too, as does 20.0.
  return m >= DocPageMagnificationMin && m <= DocPageMagnificationMax ? m : 1.0;
}

bool SetupSound(Rect16 page, Rect16 margins) {
  // The sides are subtracted in 32 bits, as two 16-bit coordinates can lie up to 65535 apart.
  int32_t width = page.right - page.left;
  int32_t height = page.bottom - page.top;
  if (width < 0 || height < 0) return false;
  if (margins.top < 0 || margins.left < 0 || margins.bottom < 0 || margins.right < 0) return false;
  // Margins may meet but not cross: on a page 700 high, 300 and 400 pass and 300 and 401 do not.
  return margins.top + margins.bottom <= height && margins.left + margins.right <= width;
}

// A chunk that starts at `at`: at least its own length field and within the stream.
bool ChunkRead(ByteStream* in, uint32_t* end) {
  // Taken before the length is read, because the length counts its own four bytes.
  uint32_t at = in->readPos;
  uint32_t chunk = ByteStreamReadU32(in);
  // The length is compared with the bytes left rather than added to the position first, since a
  // huge length would wrap that sum on 32 bits.
  if (ByteStreamFailed(in) || chunk < kChunkFieldBytes || chunk > in->length - at) {
    StreamMarkDamaged(in);
    return false;
  }
  *end = at + chunk;
  return true;
}

}  // namespace

bool DocPageRecordWrite(ByteStream* out, const DocPageRecord* r, uint32_t* chunkAt) {
  uint32_t at = out->writePos;
  ByteStreamWriteU32(out, 0);
  if (!StreamWriteString16(out, r->name ? r->name : "")) {
    // Puts the write position back on the placeholder, so the caller has no half-written record to
    // close.
    ByteStreamSetWritePos(out, at);
    return false;
  }
  StreamWriteReal(out, r->magnification);
  StreamWriteRect(out, r->pageRect);
  StreamWritePoint(out, r->point);
  StreamWriteRect(out, r->margins);
  StreamWriteFlag(out, r->printerPageShown);
  StreamWritePoint(out, r->resolution);
  ByteStreamWriteI16(out, r->scroll.h);
  ByteStreamWriteI16(out, r->scroll.v);
  WindowPlacementWrite(out, &r->placement, true);
  *chunkAt = at;
  return true;
}

void DocPageChunkEnd(ByteStream* out, uint32_t at) {
  uint32_t end = out->writePos;
  // With the field at 100 and the end at 260, 160 is written at 100; the position then returns to
  // 260 so that the next record follows on.
  ByteStreamSetWritePos(out, at);
  ByteStreamWriteU32(out, end - at);
  ByteStreamSetWritePos(out, end);
}

bool DocPageRecordRead(ByteStream* in, DocPageRecord* r, uint32_t* chunkEnd) {
  *r = DocPageRecord{};
  if (!ChunkRead(in, chunkEnd)) return false;
  r->name = StreamReadString16(in);
  r->magnification = MagnificationRead(in);
  r->pageRect = StreamReadRect(in);
  r->point = StreamReadPoint(in);
  r->margins = StreamReadRect(in);
  r->printerPageShown = StreamReadFlag(in);
  r->resolution = StreamReadPoint(in);
  r->scroll.h = ByteStreamReadI16(in);
  r->scroll.v = ByteStreamReadI16(in);
  r->placement = WindowPlacementRead(in, true);
  // The position may still lie before the chunk's end here, as the item list follows; DocPagesRead
  // tests for the exact end after the items.
  bool sound = r->name && !ByteStreamFailed(in) && in->readPos <= *chunkEnd && SetupSound(r->pageRect, r->margins);
  if (!sound) {
    DocPageRecordFree(r);
    StreamMarkDamaged(in);
  }
  return sound;
}

void DocPageRecordFree(DocPageRecord* r) {
  StrFree(r->name);
  r->name = nullptr;
}

DocPageRecord DocPageRecordOf(PageWindow* page, bool normalise) {
  PageSetup* setup = page->setup;
  if (normalise) {
    // Normalising sets the margins to the printable insets; the ones the user chose are what the page keeps.
    Rect16 margins = setup->margins;
    // Noted before normalising, which may change the origin that the test looks at.
    bool moves = setup->pageOrigin.h != 0 || setup->pageOrigin.v != 0;
    PageSetupNormalize(&page->canvas, setup);
    setup->margins = margins;
    if (moves && page->pane) ControlInvalidate(page->pane);
  }
  DocPageRecord r{};
  // The page still owns this string, so a record made here must not go to DocPageRecordFree.
  r.name = page->name;
  r.magnification = page->magnification;
  r.pageRect = setup->pageRect;
  r.point = setup->documentOrigin;
  r.margins = setup->margins;
  r.printerPageShown = setup->showPrintable != 0;
  r.resolution = Point16{setup->resolutionX, setup->resolutionY};
  r.scroll = PageWindowScrollOffset(page);
  r.placement = DocPlacementOf(page->window);
  return r;
}

// Applies the setup and lays the page out before the scroll offset is set, then again after the
// offset and after the placement. The record's resolution is not copied to the page.
void DocPageApply(PageWindow* page, const DocPageRecord* r) {
  PageWindowRename(page, r->name);
  PageSetMagnification(page, r->magnification);
  PageSetup* setup = page->setup;
  setup->pageRect = r->pageRect;
  setup->documentOrigin = r->point;
  setup->margins = r->margins;
  PageWindowRelayout(page);
  setup->showPrintable = r->printerPageShown ? 1 : 0;
  if (page->pane) PagePaneShowPrintable(page->pane, r->printerPageShown);
  PageWindowSetScrollOffset(page, r->scroll);
  PageWindowRelayout(page);
  // A page's window is never saved closed (closing it ends the page): a closed placement is left alone.
  if (r->placement.open) {
    DocApplyPlacement(page->window, r->placement, true, false);
    PageWindowRelayout(page);
  }
}

bool DocPagesWrite(DocumentWriter* writer, Graph* graph) {
  uint32_t count = graph ? graph->pages.count : 0;
  // The count is stored in 16 bits, so a larger one fails in either pass before a byte is written;
  // a null graph counts as no pages.
  if (count > 0xFFFF) return false;
  if (writer->writing) ByteStreamWriteU16(writer->header, static_cast<uint16_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    auto* page = static_cast<PageWindow*>(graph->pages.items[i]);
    DocCountProgress(writer, kPageUnits);
    // The counting pass still visits the items for their units, but leaves the page as it is,
    // without normalising it.
    if (!writer->writing) {
      DocWriteItems(writer, &page->canvas);
      continue;
    }
    DocPageRecord record = DocPageRecordOf(page, true);
    uint32_t at = 0;
    if (!DocPageRecordWrite(writer->header, &record, &at)) return false;
    DocWriteItems(writer, &page->canvas);
    DocPageChunkEnd(writer->header, at);
  }
  return true;
}

bool DocPagesRead(DocumentReader* reader) {
  ByteStream* in = reader->header;
  uint16_t count = ByteStreamReadU16(in);
  if (ByteStreamFailed(in)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    PageWindow* page = GraphNewPage(reader->graph, 0);
    uint32_t end = 0;
    // Without a page there is no canvas for the items, so the chunk is passed over with nothing
    // but its length checked.
    if (!page) {
      if (!ChunkRead(in, &end)) return false;
      ByteStreamSetReadPos(in, end);
      DocReportStreamProgress(reader);
      continue;
    }
    DocPageRecord record{};
    if (!DocPageRecordRead(in, &record, &end)) return false;
    DocPageApply(page, &record);
    DocPageRecordFree(&record);
    // The exact match catches an item list that is shorter or longer than the chunk length says.
    // Pages made before a failure are not removed here.
    if (!DocReadItems(reader, &page->canvas) || ByteStreamFailed(in) || in->readPos != end) return false;
    DocReportStreamProgress(reader);
  }
  return true;
}
