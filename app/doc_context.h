// The contexts of one save and one open of a document: the writer's counting and writing passes over the header
// stream with their progress units, and the reader's header stream with the progress of the bytes read. Both
// live on the caller's stack; the first fields are what the item kinds use, the rest default.
#pragma once
#include <cstdint>

#include "app/doc_encoding.h"

struct ByteStream;
struct Graph;
struct WindowRecord;

struct DocumentWriter {
  uint8_t writing;             // 0 in the counting pass: nothing is written, units are summed
  int32_t total;               // progress units summed by the counting pass
  ByteStream* header;          // the header stream; null in the counting pass
  bool progress = false;       // the writing pass steps the progress window by each unit
  Graph* graph = nullptr;
};

struct DocumentReader {
  ByteStream* header;
  uint32_t reported;           // header position up to which progress was reported
  bool progress = false;       // progress reporting on (between ProgressBegin and ProgressEnd)
  Graph* graph = nullptr;      // the graph being read
  ByteStream* file = nullptr;  // the whole document, positioned at the engine state after the header
};

// The counting pass adds units to the total; a writing pass with progress on steps the progress window.
void DocCountProgress(DocumentWriter* writer, int32_t units);

// Steps the progress window by the header bytes read since the last report (with progress on).
void DocReportStreamProgress(DocumentReader* reader);

// A saved placement applied to a window the reader made: moved inside the screen and, with size, sized (a
// size that is not positive keeps the window's). A closed placement asks the window to close when closeIfClosed
// (the window goes away: the caller must not use it after). Without a window nothing is done.
void DocApplyPlacement(WindowRecord* window, const WindowPlacementRecord& placement, bool withSize,
                       bool closeIfClosed);
// The window's content position and size as a placement; a closed one without a window.
WindowPlacementRecord DocPlacementOf(const WindowRecord* window);
