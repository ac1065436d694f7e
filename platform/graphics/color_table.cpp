/*
 * Keeps reference-counted colours in a fixed array whose entries are linked by index into a used
 * list and a free list. Retaining searches the used list and falls back on inserting from the free
 * list; the last release moves the entry back. An entry keeps its index until ColorTableCompact
 * runs, which renumbers entries, so indexes held by callers are no longer valid after it.
 */
#include "platform/graphics/color_table.h"

#include <cstring>

#include "platform/memory/memory.h"

namespace {

// Links are int16_t with -1 as the end mark, so indexes must stay within the positive range.
constexpr uint16_t kMaxCapacity = 0x7FFF;

ColorTableEntry* NewEntries(uint16_t capacity) {
  size_t bytes = (capacity ? capacity : 1) * sizeof(ColorTableEntry);
  return static_cast<ColorTableEntry*>(MemAlloc(static_cast<int32_t>(bytes)));
}

// The used list becomes 0 .. used - 1 and the free list used .. capacity - 1; free entries are cleared.
void ResetLists(ColorTable* t) {
  // The used entries must already fill the front of the array. With capacity 4 and used 2 the
  // links become 0, 1, end and 2, 3, end, with heads 0 and 2.
  for (uint16_t i = 0; i < t->capacity; ++i) {
    if (i < t->used) {
      t->entries[i].next = static_cast<int16_t>(i + 1 < t->used ? i + 1 : -1);
    } else {
      t->entries[i] = ColorTableEntry{0, Color16{0, 0, 0}, static_cast<int16_t>(i + 1 < t->capacity ? i + 1 : -1)};
    }
  }
  t->usedHead = static_cast<int16_t>(t->used ? 0 : -1);
  t->freeHead = static_cast<int16_t>(t->used < t->capacity ? t->used : -1);
}

}  // namespace

ColorTable* ColorTableNew(uint16_t capacity) {
  if (capacity > kMaxCapacity) capacity = kMaxCapacity;
  auto* t = static_cast<ColorTable*>(MemAlloc(sizeof(ColorTable)));
  t->capacity = capacity;
  t->used = 0;
  t->entries = NewEntries(capacity);
  ResetLists(t);
  return t;
}

void ColorTableDelete(ColorTable* t) {
  if (!t) return;
  MemFree(t->entries);
  MemFree(t);
}

// No search is made for an equal colour, so inserting one twice gives two entries with separate
// counts; ColorTableRetain avoids that.
int16_t ColorTableInsert(ColorTable* t, Color16 color) {
  if (t->freeHead < 0) return -1;
  int16_t index = t->freeHead;
  ColorTableEntry& e = t->entries[index];
  // The free link has to be read before next is reused for the used list.
  t->freeHead = e.next;
  e.color = color;
  e.refCount = 1;
  e.next = t->usedHead;
  t->usedHead = index;
  t->used++;
  return index;
}

bool ColorTableAdd(ColorTable* t, Color16 color) { return ColorTableInsert(t, color) >= 0; }

int16_t ColorTableRetain(ColorTable* t, Color16 color) {
  for (int16_t i = t->usedHead; i >= 0; i = t->entries[i].next) {
    if (ColorEqual(&t->entries[i].color, &color)) {
      t->entries[i].refCount++;
      return i;
    }
  }
  return ColorTableInsert(t, color);
}

bool ColorTableRetainOk(ColorTable* t, Color16 color) { return ColorTableRetain(t, color) >= 0; }

int16_t ColorTableRelease(ColorTable* t, Color16 color) {
  int16_t previous = -1;
  // The step also runs on continue, so previous stays one entry behind i for the unlinking below.
  for (int16_t i = t->usedHead; i >= 0; previous = i, i = t->entries[i].next) {
    ColorTableEntry& e = t->entries[i];
    if (!ColorEqual(&e.color, &color)) continue;
    if (e.refCount-- == 1) {
      if (previous < 0) t->usedHead = e.next;
      else t->entries[previous].next = e.next;
      // The entry goes to the head of the free list and is the next one reused. Its colour stays
      // until then, so only a count of 0 marks it as free.
      e.refCount = 0;
      e.next = t->freeHead;
      t->freeHead = i;
      t->used--;
    }
    return i;
  }
  return -1;
}

bool ColorTableReleaseOk(ColorTable* t, Color16 color) { return ColorTableRelease(t, color) >= 0; }

int32_t ColorTableRefCount(const ColorTable* t, int32_t index) {
  if (index < 0 || index >= t->capacity) return 0;
  return t->entries[index].refCount;
}

void ColorTableColorAt(const ColorTable* t, int32_t index, Color16* out) {
  if (index < 0 || index >= t->capacity) {
    *out = Color16{0, 0, 0};
    return;
  }
  *out = t->entries[index].color;
}

// dst must be a valid table, since its capacity is read and its array may be replaced. The links
// are copied too, so every colour has the same index in both tables.
void ColorTableCopyTo(const ColorTable* src, ColorTable* dst) {
  if (dst->capacity != src->capacity) {
    MemFree(dst->entries);
    dst->entries = NewEntries(src->capacity);
    dst->capacity = src->capacity;
  }
  if (src->capacity) std::memcpy(dst->entries, src->entries, src->capacity * sizeof(ColorTableEntry));
  dst->used = src->used;
  dst->freeHead = src->freeHead;
  dst->usedHead = src->usedHead;
}

ColorTable* ColorTableClone(const ColorTable* src) {
  ColorTable* t = ColorTableNew(0);
  ColorTableCopyTo(src, t);
  return t;
}

uint16_t ColorTableUsedCount(const ColorTable* t) { return t->used; }
uint16_t ColorTableCapacity(const ColorTable* t) { return t->capacity; }
uint16_t ColorTableFreeCount(const ColorTable* t) { return static_cast<uint16_t>(t->capacity - t->used); }

void ColorTableCompact(ColorTable* t) {
  uint16_t to = 0;
  // Counts of 1, 0, 2, 0 move entry 2 to index 1 and set used to 2. The links that moved along are
  // stale until ResetLists rebuilds them, and it also clears the leftover copy at index 2.
  for (uint16_t from = 0; from < t->capacity; ++from)
    if (t->entries[from].refCount > 0) t->entries[to++] = t->entries[from];
  t->used = to;
  ResetLists(t);
}
