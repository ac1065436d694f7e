// Item lists in documents: a 16-bit count, then per item (back to front) its kind ordinal (0x80 when pinned)
// and the kind's own record. Reading refuses an ordinal with no kind or a kind the canvas does not offer, and
// drops a view picture whose view the graph does not have. Installed as the document's item hooks.
#pragma once
#include <cstdint>

#include "app/item_canvas.h"

struct ByteStream;

void DocWriteItems(DocumentWriter* writer, ItemCanvas* canvas);
// False when the list is damaged (the items read so far stay on the canvas).
bool DocReadItems(DocumentReader* reader, ItemCanvas* canvas);
// One item's record after its ordinal; false on damage.
bool DocReadItem(DocumentReader* reader, ItemCanvas* canvas, uint8_t ordinal);
void ItemListDocInstall();
