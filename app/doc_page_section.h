// The documents' Pages section: a count, then per page window a record led by its chunk length (the bytes from
// that field to the record's last byte), the page's name, magnification, PageSetup rectangles, printer-page
// flag, resolution, scroll offset, window placement with size and item list. A page is normalised before it
// is written (its items move with the page origin; the user's margins are kept). Reading makes each page with
// GraphNewPage; a page that cannot be made (no printer) is skipped by its chunk length.
#pragma once
#include <cstdint>

#include "app/doc_encoding.h"
#include "platform/graphics/rect16.h"

struct ByteStream;
struct DocumentReader;
struct DocumentWriter;
struct Graph;
struct PageWindow;

// A magnification read outside this range, or not a finite number, becomes 1: it is inverted and scaled to
// pixels, where a larger or smaller one overflows the window's coordinates.
constexpr double DocPageMagnificationMin = 0.01;
constexpr double DocPageMagnificationMax = 16.0;

// The fixed part of a page record, the item list excluded.
struct DocPageRecord {
  char* name;  // heap (StrFree) when read; borrowed when written
  double magnification;
  Rect16 pageRect;
  Point16 point;    // the PageSetup's document origin, kept as it stands
  Rect16 margins;   // {top, left, bottom, right}
  bool printerPageShown;
  Point16 resolution;  // written for other readers; dropped when read
  Point16 scroll;      // the pane's position minus the canvas origin
  WindowPlacementRecord placement;  // with size
};

// The chunk length's placeholder and the fixed part; DocPageChunkEnd fills the length in after the item list.
// False (nothing to fill in) when the name passes 65535 bytes.
bool DocPageRecordWrite(ByteStream* out, const DocPageRecord* record, uint32_t* chunkAt);
void DocPageChunkEnd(ByteStream* out, uint32_t chunkAt);
// The chunk length (at least its own 4 bytes, not past the stream) and the fixed part; *chunkEnd gets the
// position where the record must end. A page rectangle with crossed sides, a margin below 0 or margins that
// cross each other are damage; a magnification out of range becomes 1. False on damage (the name freed).
bool DocPageRecordRead(ByteStream* in, DocPageRecord* record, uint32_t* chunkEnd);
void DocPageRecordFree(DocPageRecord* record);

// A page's record as it stands, normalised first in the writing pass; the name borrowed.
DocPageRecord DocPageRecordOf(PageWindow* page, bool normalise);
// The record applied to a page just made: name, magnification, setup, printer page, scroll offset, placement.
void DocPageApply(PageWindow* page, const DocPageRecord* record);

// The section, both passes: 40 progress units per page and its items' units.
bool DocPagesWrite(DocumentWriter* writer, Graph* graph);
// False on damage: a chunk length past the stream, a record that does not end where its length says, a bad
// field or item. Each page read (or skipped) reports its bytes as progress.
bool DocPagesRead(DocumentReader* reader);
