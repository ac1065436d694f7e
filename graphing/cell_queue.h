// The work list of an implicit relation: square cells of the picture still undecided, handed out one level at
// a time and stored for the next, finer level. Cells are in units of the partition parts, y counting from the
// bottom; a pending cell (x, y) is the parent of the four sub-cells (x, y) to (x + 1, y + 1) that the pass
// evaluates. When memory runs short the queue switches, never back, to a one-bit mask of the pending area
// walked over the cells pending at the switch (the seed chain); cells handed out are always the caller's.
#pragma once
#include <cstdint>

#include "graphing/axis_partition.h"
#include "graphing/cell_mask.h"
#include "graphing/visit_order.h"

struct BitmapPort;
struct Rect16;

// A pending cell. With extra dimensions boxCount boxes follow the record, each one Interval per dimension.
struct Cell {
  Cell* next;
  uint16_t x;
  uint16_t y;
  uint16_t boxCount;  // only with extra dimensions
  uint16_t reserved;  // 0 in new cells; carried into documents and back
};

inline Interval* CellBoxes(Cell* cell) { return reinterpret_cast<Interval*>(cell + 1); }
inline const Interval* CellBoxes(const Cell* cell) { return reinterpret_cast<const Interval*>(cell + 1); }

// The next-level store of list mode: cells dealt round-robin to four lists.
struct CellListStore {
  Cell* heads[4];
  Cell* tails[4];
  uint16_t position;  // the list that receives the next cell
  uint8_t full;       // all four lists started
  int32_t count;      // cells stored for the next level
};

// The state of mask mode.
struct CellMaskWalk {
  CellMask* mask;
  VisitOrder order;
  Cell* seedChain;          // the cells pending at the switch, still linked; pending points into it
  uint16_t shift;           // log2 of the x cell size at the current level
  uint16_t levels;          // levels passed since the switch: the visit order's depth
  uint16_t offsetX;         // the current visit offset, doubled
  uint16_t offsetY;
  uint8_t halfCoordinates;  // set by the verifying passes
  int32_t requeued;         // cells of this level found undecided
  int32_t seedCount;        // cells in the seed chain
};

enum CellDimFlag : uint8_t {
  CellDimSplit = 1,    // boxes are split in this dimension at the current level
  CellDimInteger = 2,  // the dimension takes integer values only
};

struct CellQueue {
  uint8_t maskMode;
  AxisPartition x;
  AxisPartition y;
  Cell* pending;
  // Cells of the current level still to come. In mask mode it starts each level at the count of undecided
  // cells of the last one and falls by one for each cell handed out, never below 0.
  int32_t pendingCount;
  CellListStore next;  // list mode
  CellMaskWalk walk;   // mask mode
  uint16_t dims;
  Interval* initialBox;  // dims intervals
  uint16_t levelCounter;
  uint16_t splitPeriod;
  uint16_t maxBoxes;
  uint16_t boxBytes;  // dims x 16
  uint8_t* dimFlags;  // dims bytes of CellDimFlag
  int64_t bytesUsed;  // the memory estimate of the queue
};

// levels >= 1: the first sub-cells are 2^(levels - 1) pixels wide. intervals holds x, y and then the extra
// dimensions; integerFlags[i] non-zero marks dimension i as integer-valued.
CellQueue* CellQueueNew(uint16_t levels, uint16_t width, uint16_t height, uint16_t dims, const uint8_t* integerFlags,
                        const Interval* intervals);
void CellQueueFree(CellQueue* queue);

// Cells: plain pool cells without extra dimensions, heap blocks sized for their boxes with them.
Cell* CellQueueNewCell(CellQueue* queue);  // with extra dimensions: one box, the initial box
Cell* CellQueueAllocCell(CellQueue* queue, uint16_t n);
Cell* CellQueueGrowCell(CellQueue* queue, Cell* cell, uint16_t n);  // room for n boxes, boxCount n
Cell* CellQueueCopyCell(CellQueue* queue, const Cell* cell);
void CellQueueFreeCell(CellQueue* queue, Cell* cell);
void CellChainFree(CellQueue* queue, Cell* first);
int64_t CellQueueCellBytes(const CellQueue* queue, const Cell* cell);  // its share of bytesUsed when stored

Cell* CellQueueTake(CellQueue* queue);  // null when the level is exhausted
void CellQueueDone(CellQueue* queue, Cell* cell);
void CellQueueRequeue(CellQueue* queue, Cell* cell);
void CellQueueNextLevel(CellQueue* queue);
void CellQueueRestartLevel(CellQueue* queue);
void CellQueueUseHalfCoordinates(CellQueue* queue, bool resumed);
void CellQueueRefineAxes(CellQueue* queue, uint16_t xCellSize, uint16_t yCellSize);
void CellQueueSplitEstimate(const CellQueue* queue, uint32_t* largest, uint32_t* total);
int64_t CellQueueBytesUsed(const CellQueue* queue);

// The switch to mask mode, checked after each level change in list mode. reserveBytes is the memory that the
// preferences keep in reserve. True when the queue switched.
bool CellQueueMaybeMaskMode(CellQueue* queue, BitmapPort* port, uint32_t reserveBytes);
// The decision alone: used and mask are the queue's and the mask's byte figures, avail the free memory less the
// reserve (it may be negative).
bool CellQueueMaskSwitchDue(int64_t used, int64_t mask, int64_t avail);
void CellQueueToMaskMode(CellQueue* queue, BitmapPort* port);

// Geometry of the sub-cell (x, y) of a cell.
void CellQueueCellIntervals(const CellQueue* queue, const Cell* cell, Interval* xOut, Interval* yOut);
void CellQueueSubIntervals(const CellQueue* queue, const Cell* cell, Interval* xOut, Interval* yOut, uint32_t i,
                           uint32_t j, uint32_t n);
void CellQueueBounds(const CellQueue* queue, Interval* xOut, Interval* yOut);
void CellQueueCellRect(const CellQueue* queue, const Cell* cell, Rect16* rect);
void CellQueueParentRect(const CellQueue* queue, const Cell* cell, Rect16* rect);
void CellQueueHalfRect(const CellQueue* queue, const Cell* cell, Rect16* rect);

// Work areas: the pending head (false in mask mode) and the four next-level heads (0 lists in mask mode).
bool CellQueuePendingList(const CellQueue* queue, Cell** out);
uint16_t CellQueueNextLists(const CellQueue* queue, Cell* out[4]);

// Cells left in the pending list (in mask mode: the rest of the seed chain in the current pass over it).
uint32_t CellQueuePendingListLength(const CellQueue* queue);
