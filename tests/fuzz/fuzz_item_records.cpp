// The records of canvas items as a document holds them: a byte kind ordinal (0x80 pinned), then the kind's
// own record, repeated to the end of the input. Each is read into a canvas as the document reader does, the
// items are drawn and hit-tested, and what was read, written again, must read back to the same record.
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "app/box_item.h"
#include "app/doc_context.h"
#include "app/item_kinds.h"
#include "app/line_item.h"
#include "platform/containers/byte_stream.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "relations/relations_startup.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

FuzzBytes WriteAll(ItemCanvas* canvas, CanvasItemList* list) {
  ByteStream* out = ByteStreamNew(64, 64);
  DocumentWriter writer{1, 0, out};
  for (uint16_t i = 0; i < list->count; ++i) {
    CanvasItem* item = list->items[i];
    ByteStreamWriteU8(out, static_cast<uint8_t>(ItemKindOrdinal(item->kind) | (item->pinned ? ItemOrdinalPinnedBit : 0)));
    item->kind->writeItem(canvas, item, &writer);
  }
  FuzzBytes bytes(out->data, out->data + out->length);
  ByteStreamFree(out);
  return bytes;
}

// Reads items until the input ends or a record is refused; the canvas offers the drawing layer's kinds.
void ReadAll(ItemCanvas* canvas, const uint8_t* data, size_t size) {
  ByteStream* in = ByteStreamNew(0, 64);
  if (size > 0) ByteStreamWriteBytes(in, data, static_cast<uint32_t>(size));
  DocumentReader reader{in, 0};
  while (ByteStreamBytesLeft(in) > 0) {
    uint8_t ordinal = ByteStreamReadU8(in);
    ItemKind* kind = ItemKindFromOrdinal(ordinal);
    if (!kind || !kind->readItem || !CanvasOffersKind(canvas, kind)) break;
    CanvasItem* item = CanvasNewItem(canvas, kind, Point16{0, 0});
    bool ok = kind->readItem(canvas, item, &reader);
    if (ordinal & ItemOrdinalPinnedBit) CanvasPinItemAtFront(canvas, item);
    if (!ok) {
      CanvasDeleteItem(canvas, item);
      break;
    }
  }
  ByteStreamFree(in);
}

void Canvas(ItemCanvas* canvas, CanvasItemList* list) {
  CanvasConfig config{};
  config.toolCount = 6;
  config.toolTypes = DrawLayerToolOrder;
  config.items = list;
  CanvasInit(canvas, &config);
}

}  // namespace

void FuzzSetUp() {
  FuzzDrawingSetUp();
  RelationsStartup();  // formulas typeset
  ItemKindInitAll();
}

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  const std::vector<std::vector<uint16_t>> records = {
      {0, 10, 20, 200, 90, 3},                          // a line
      {1, 10, 20, 90, 40, 2, 3, 3, 2},                  // an arrow
      {3, 5, 5, 60, 40, 4},                             // a box (then its transparent byte)
      {0x80, 0xFFFF, 0x8000, 0x7FFF, 0x7FFF, 9},        // pinned, far apart, thickness out of range
      {1, 0, 0, 0, 0, 0, 0, 0, 7},                      // zero length, every setting out of range
      {3, 40, 40, 10, 10, 0},                           // crossed sides
      {1, 10, 20, 90},                                  // cut short
  };
  for (const std::vector<uint16_t>& r : records) {
    FuzzBytes bytes;
    bytes.push_back(static_cast<uint8_t>(r[0]));
    for (size_t i = 1; i < r.size(); ++i) FuzzAppendU16(&bytes, r[i]);
    if ((r[0] & 0x7F) == 3) bytes.push_back(1);
    seeds->push_back(bytes);
  }
  // Text and formula records: rect, size (then style, justification, transparent byte and face for a text),
  // a 32-bit length and the bytes; sizes outside 6-999, settings out of range and lengths past the input.
  auto text = [](uint16_t size, uint16_t style, uint16_t just, uint32_t length, const std::string& body) {
    FuzzBytes b{2};
    for (uint16_t v : std::initializer_list<uint16_t>{10, 10, 120, 60, size, style, just}) FuzzAppendU16(&b, v);
    b.push_back(0);
    FuzzAppendU16(&b, 5);
    b.insert(b.end(), {'T', 'i', 'm', 'e', 's'});
    FuzzAppendU16(&b, static_cast<uint16_t>(length >> 16));
    FuzzAppendU16(&b, static_cast<uint16_t>(length));
    b.insert(b.end(), body.begin(), body.end());
    return b;
  };
  auto formula = [](uint16_t size, uint32_t length, const std::string& body) {
    FuzzBytes b{4};
    for (uint16_t v : std::initializer_list<uint16_t>{10, 10, 120, 60, size}) FuzzAppendU16(&b, v);
    FuzzAppendU16(&b, static_cast<uint16_t>(length >> 16));
    FuzzAppendU16(&b, static_cast<uint16_t>(length));
    b.insert(b.end(), body.begin(), body.end());
    return b;
  };
  seeds->push_back(text(14, 4, 1, 11, "Hello world"));
  seeds->push_back(text(65535, 0xFFFF, 9, 3, "abc"));
  seeds->push_back(text(12, 0, 0, 0xFFFFFFF0u, "x"));
  seeds->push_back(formula(24, 7, "y=x^2+1"));
  seeds->push_back(formula(65535, 3, "x^2"));
  seeds->push_back(formula(24, 0x7FFFFFFF, "x"));
}

void FuzzDictionary(std::vector<std::string>*) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CanvasItemList* list = CanvasItemListNew();
  ItemCanvas canvas;
  Canvas(&canvas, list);
  ReadAll(&canvas, data, size);

  BitmapPort* port = BmpNewMono(64, 48);
  PortSetBitmap(port);
  PortUseStyle(StyleStandard);
  CanvasDrawRect(&canvas, Rect16{0, 0, 48, 64});
  CanvasDrawRectMask(&canvas, Rect16{0, 0, 48, 64});
  PortSetNone();
  BmpFree(port);
  int16_t part;
  CanvasHitTest(&canvas, Point16{20, 20}, &part);

  FuzzBytes once = WriteAll(&canvas, list);
  CanvasItemList* again = CanvasItemListNew();
  ItemCanvas second;
  Canvas(&second, again);
  ReadAll(&second, once.data(), once.size());
  if (again->count != list->count || WriteAll(&second, again) != once) std::abort();
  CanvasDestroy(&second);
  CanvasItemListFree(again);
  CanvasDestroy(&canvas);
  CanvasItemListFree(list);
  return 0;
}
