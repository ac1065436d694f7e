// ColorTable: a fixed number of colour entries, each with a reference count, threaded into a used list and a
// free list (indexes, -1 ending a list). Retaining a colour already in use adds a reference; releasing the last
// reference frees the entry. The screen palette counts every colour its users want through one of these.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"

struct ColorTableEntry {
  int32_t refCount;  // 0: free
  Color16 color;
  int16_t next;
};

struct ColorTable {
  uint16_t capacity;
  uint16_t used;
  ColorTableEntry* entries;
  int16_t freeHead;
  int16_t usedHead;
};

// Capacities above 32767 cannot be indexed by the lists and are held to 32767.
ColorTable* ColorTableNew(uint16_t capacity);
void ColorTableDelete(ColorTable* t);  // null is ignored

int16_t ColorTableInsert(ColorTable* t, Color16 color);   // a new entry with one reference; -1 when full
bool ColorTableAdd(ColorTable* t, Color16 color);
int16_t ColorTableRetain(ColorTable* t, Color16 color);   // one more reference, inserting when absent
bool ColorTableRetainOk(ColorTable* t, Color16 color);
int16_t ColorTableRelease(ColorTable* t, Color16 color);  // one reference fewer; -1 when absent
bool ColorTableReleaseOk(ColorTable* t, Color16 color);

int32_t ColorTableRefCount(const ColorTable* t, int32_t index);  // 0 outside the table
void ColorTableColorAt(const ColorTable* t, int32_t index, Color16* out);  // black outside the table

void ColorTableCopyTo(const ColorTable* src, ColorTable* dst);
ColorTable* ColorTableClone(const ColorTable* src);
uint16_t ColorTableUsedCount(const ColorTable* t);
uint16_t ColorTableCapacity(const ColorTable* t);
uint16_t ColorTableFreeCount(const ColorTable* t);
// The used entries move to the front in array order; the lists become 0..used-1 and used..capacity-1.
void ColorTableCompact(ColorTable* t);
