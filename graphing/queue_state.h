// The refinement queues' part of a full document's task state, big-endian through a ByteStream: the cell
// lists or mask walk of a CellQueue, the span lists of a LineQueue, and the cell and span-node records that
// the pass states use too. Loading checks every value against the queue before it is used and changes the
// queue only when the whole part is sound; whether the loaded cells fit the pass that resumes (refining or
// verifying) is known only after the task header, so the reader then calls the Fits check as well.
#pragma once
#include <cstdint>

#include "graphing/cell_queue.h"
#include "graphing/line_queue.h"

struct BitmapPort;
struct ByteStream;

enum QueueStateKind : uint16_t {
  QueueStateFinished = 0,  // no queue
  QueueStateCellList = 1,  // a CellQueue in list mode
  QueueStateCellMask = 2,  // a CellQueue in mask mode
  QueueStateLine = 3,      // a LineQueue
};

// The run-length coding of a mask's own bits, which belongs to the document format. read decodes into the
// mask's bits, or reads past the coded bitmap when the mask has none; false for a damaged bitmap.
struct MaskBitmapCoder {
  void (*write)(ByteStream* out, const CellMask* mask, void* data);
  bool (*read)(ByteStream* in, CellMask* mask, void* data);
  void* data;
};

uint16_t CellQueueStateKind(const CellQueue* queue);

// A double in the documents' 12-byte portable form, as the queue and pass states store their bounds.
void QueueStateWriteReal(ByteStream* out, double value);
double QueueStateReadReal(ByteStream* in);

// Whether the 2 x 2 parent of a cell at one of its sub-cells (the 2 columns of a span node), which the refining
// passes walk whole, lies within the parts.
bool CellParentWithin(const Cell* cell, uint32_t xParts, uint32_t yParts);
bool SpanNodeParentWithin(const SpanNode* node, uint32_t parts);

// One cell record; reading refuses x >= xLimit, y >= yLimit, and box counts or boxes a queue never holds.
void CellRecordWrite(ByteStream* out, const CellQueue* queue, const Cell* cell);
Cell* CellRecordRead(ByteStream* in, CellQueue* queue, uint32_t xLimit, uint32_t yLimit);
void SpanNodeRecordWrite(ByteStream* out, const SpanNode* node);
// Refuses column >= columnLimit, spans past otherPixels and spans out of order.
SpanNode* SpanNodeRecordRead(ByteStream* in, LineQueue* queue, uint32_t columnLimit);

void CellQueueSaveState(ByteStream* out, const CellQueue* queue, const MaskBitmapCoder* coder);
// kind is the state kind read before the layer bitmap: 1 or 2. The queue must be in list mode, as made for
// the task; on false it is left as it was.
bool CellQueueLoadState(ByteStream* in, CellQueue* queue, uint16_t kind, BitmapPort* port,
                        const MaskBitmapCoder* coder);
// Whether every cell lies inside the partitions for the pass that resumes (verifying: half coordinates).
bool CellQueueStateFits(const CellQueue* queue, bool verifying);

void LineQueueSaveState(ByteStream* out, const LineQueue* queue);
bool LineQueueLoadState(ByteStream* in, LineQueue* queue);
bool LineQueueStateFits(const LineQueue* queue, bool verifying);
