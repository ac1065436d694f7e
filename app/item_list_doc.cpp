#include "app/item_list_doc.h"

#include "app/doc_context.h"
#include "app/doc_view_section.h"
#include "app/item_kinds.h"
#include "app/view_item.h"
#include "platform/containers/byte_stream.h"

namespace {

void WriteHook(ByteStream* out, void* canvas) {
  DocumentWriter writer{1, 0, out};
  DocWriteItems(&writer, static_cast<ItemCanvas*>(canvas));
}

// A list with no canvas to take it (a view's drawing layer while views hold none) is read into a scratch
// canvas of the drawing layer's kinds and dropped, so that the document still opens.
bool ReadHook(ByteStream* in, void* canvas, uint8_t ordinal, bool pinned, bool) {
  DocumentReader reader{in, in->readPos};
  uint8_t full = static_cast<uint8_t>(ordinal | (pinned ? ItemOrdinalPinnedBit : 0));
  if (canvas) return DocReadItem(&reader, static_cast<ItemCanvas*>(canvas), full);
  CanvasItemList* list = CanvasItemListNew();
  CanvasConfig config{};
  config.toolCount = 6;
  config.toolTypes = DrawLayerToolOrder;
  config.items = list;
  ItemCanvas scratch;
  CanvasInit(&scratch, &config);
  bool ok = DocReadItem(&reader, &scratch, full);
  CanvasDestroy(&scratch);
  CanvasItemListFree(list);
  return ok;
}

}  // namespace

void DocWriteItems(DocumentWriter* writer, ItemCanvas* canvas) {
  CanvasItemList* list = canvas ? canvas->config.items : nullptr;
  uint16_t count = list ? list->count : 0;
  DocCountProgress(writer, count);
  if (writer->writing) ByteStreamWriteU16(writer->header, count);
  for (uint16_t i = 0; i < count; ++i) {
    CanvasItem* item = list->items[i];
    int16_t ordinal = ItemKindOrdinal(item->kind);
    if (writer->writing)
      ByteStreamWriteU8(writer->header, static_cast<uint8_t>(ordinal | (item->pinned ? ItemOrdinalPinnedBit : 0)));
    if (item->kind->writeItem) item->kind->writeItem(canvas, item, writer);
  }
}

namespace {

// One item read onto the canvas; *made gets it when it stays there (a view picture of a missing view does not).
bool ReadOne(DocumentReader* reader, ItemCanvas* canvas, uint8_t ordinal, CanvasItem** made) {
  *made = nullptr;
  ItemKind* kind = ItemKindFromOrdinal(ordinal);
  if (!kind || !kind->readItem || !CanvasOffersKind(canvas, kind)) return false;
  CanvasItem* item = CanvasNewItem(canvas, kind, Point16{0, 0});
  bool ok = kind->readItem(canvas, item, reader) && !ByteStreamFailed(reader->header);
  if (ok && kind == &ViewPictureItemKind && !static_cast<ViewPictureItemData*>(item->data)->view) {
    CanvasDeleteItem(canvas, item);
    return true;
  }
  if (!ok) {
    CanvasDeleteItem(canvas, item);
    return false;
  }
  if (ordinal & ItemOrdinalPinnedBit) CanvasPinItemAtFront(canvas, item);
  *made = item;
  return true;
}

}  // namespace

bool DocReadItem(DocumentReader* reader, ItemCanvas* canvas, uint8_t ordinal) {
  CanvasItem* item = nullptr;
  bool ok = ReadOne(reader, canvas, ordinal, &item);
  if (item) CanvasRepaintItem(canvas, item);
  return ok;
}

// The items' areas are gathered and the canvas invalidates their union once, after the last item.
bool DocReadItems(DocumentReader* reader, ItemCanvas* canvas) {
  uint16_t count = ByteStreamReadU16(reader->header);
  bool ok = !ByteStreamFailed(reader->header);
  for (uint16_t i = 0; ok && i < count; ++i) {
    uint8_t ordinal = ByteStreamReadU8(reader->header);
    CanvasItem* item = nullptr;
    ok = !ByteStreamFailed(reader->header) && ReadOne(reader, canvas, ordinal, &item);
    if (item) CanvasMarkItem(canvas, item);
  }
  CanvasFlushMarks(canvas);
  return ok;
}

void ItemListDocInstall() {
  static const DocItemHooks hooks{WriteHook, ReadHook};
  DocSetItemHooks(&hooks);
}
