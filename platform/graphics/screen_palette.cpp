/*
 * Turns reference-counted colours into the program's palette and selects it into the drawing
 * contexts. Edits collect in a working clone of the main port's table; ScreenPaletteApply builds a
 * new palette from it, takes the old one out of the contexts, frees it and selects the new one.
 * gSaved holds what each context had before, so PaletteRestoreAll has to run before a palette is
 * freed. Colour lookups use the applied palette, not the working table.
 */
#include "platform/graphics/screen_palette.h"

#include "host/raster/dc.h"
#include "host/raster/palette.h"
#include "platform/events/activation.h"
#include "platform/graphics/color_table.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"

namespace {

HostPalette* gSaved[PaletteSlotCount];

HostDc* SlotDc(int32_t slot) {
  switch (slot) {
    case PaletteSlotScreen: return PortScreenDc();
    case PaletteSlotBitmap: return PortBitmapDc();
    case PaletteSlotRead: return PortReadDc();
    case PaletteSlotMask: return PortMaskDc();
    case PaletteSlotCurrentPort: return PortCurrentDc();
    default: return nullptr;
  }
}

}  // namespace

ScreenPalette* ScreenPaletteNew(MainPort* main) {
  if (!main) main = MainPortGet();
  auto* p = static_cast<ScreenPalette*>(MemAlloc(sizeof(ScreenPalette)));
  *p = ScreenPalette{main->paletted, main, nullptr};
  if (p->indexed) p->working = ColorTableClone(main->freeColors);
  return p;
}

void ScreenPaletteFree(ScreenPalette* p) {
  if (!p) return;
  ColorTableDelete(p->working);
  MemFree(p);
}

bool ScreenPaletteIsIndexed(const ScreenPalette* p) { return p->indexed != 0; }

bool ScreenPaletteAddColor(ScreenPalette* p, Color16 color) {
  return p->indexed && ColorTableRetain(p->working, color) >= 0;
}

// Adds one reference per reference in t, so a colour counted twice there needs two releases later.
// The first failure stops the walk and leaves the references already added in place.
bool ScreenPaletteAddTable(ScreenPalette* p, const ColorTable* t) {
  if (!p->indexed) return false;
  for (int16_t i = t->usedHead; i >= 0; i = t->entries[i].next) {
    const ColorTableEntry& e = t->entries[i];
    for (int32_t n = 0; n < e.refCount; ++n)
      if (ColorTableRetain(p->working, e.color) < 0) return false;
  }
  return true;
}

// Undoes ScreenPaletteAddTable count for count, but carries on past a colour that cannot be
// released and reports it at the end.
bool ScreenPaletteRemoveTable(ScreenPalette* p, const ColorTable* t) {
  if (!p->indexed) return false;
  bool all = true;
  for (int16_t i = t->usedHead; i >= 0; i = t->entries[i].next) {
    const ColorTableEntry& e = t->entries[i];
    for (int32_t n = 0; n < e.refCount; ++n)
      if (ColorTableRelease(p->working, e.color) < 0) all = false;
  }
  return all;
}

LogPalette* ColorTableToLogPalette(const ColorTable* t) {
  auto* palette = static_cast<LogPalette*>(MemAlloc(sizeof(LogPalette)));
  palette->version = 0x300;
  palette->count = 0;
  // One entry is allocated even for an empty table; the count test in the loop below keeps its
  // writes within this block.
  palette->entries = static_cast<HostPaletteEntry*>(
      MemAlloc(static_cast<int32_t>((t->used ? t->used : 1) * sizeof(HostPaletteEntry))));
  for (uint16_t i = 0; i < t->capacity && palette->count < t->used; ++i) {
    if (t->entries[i].refCount <= 0) continue;
    uint8_t rgb[4];
    ColorToPaletteEntry(&t->entries[i].color, rgb);
    palette->entries[palette->count++] = HostPaletteEntry{rgb[0], rgb[1], rgb[2], 0};
  }
  return palette;
}

void LogPaletteFree(LogPalette* palette) {
  if (!palette) return;
  MemFree(palette->entries);
  MemFree(palette);
}

void ScreenPaletteApply(ScreenPalette* p) {
  if (!p->indexed) return;
  PortSetNone();
  ColorTableCompact(p->working);
  LogPalette* log = ColorTableToLogPalette(p->working);
  HostPalette* palette = HostPaletteNew(log->entries, log->count);
  LogPaletteFree(log);
  // main->palette and main->freeColors are still untouched here, so the old colours stay in force.
  if (!palette) return;  // an empty table makes no palette
  MainPort* main = p->main;
  if (main->palette) {
    PaletteRestoreAll();
    HostPaletteFree(main->palette);
  }
  // PaletteSelectInto reads the palette from the main port, so the new one must be stored before
  // PaletteSelectAll runs.
  main->palette = palette;
  ColorTableCopyTo(p->working, main->freeColors);
  PaletteSelectAll();
  if (AppIsActive() && PortScreenDc()) HostDcRealizePalette(PortScreenDc());
}

// Reads the main port's table, so edits to the working copy do not show until they are applied.
int16_t ScreenPaletteCapacity(const ScreenPalette* p) {
  return p->indexed ? static_cast<int16_t>(ColorTableCapacity(p->main->freeColors)) : 0;
}

int16_t ScreenPaletteFreeSlots(const ScreenPalette* p) {
  return p->indexed ? static_cast<int16_t>(ColorTableFreeCount(p->main->freeColors)) : 0;
}

bool ScreenPaletteNearest(const ScreenPalette* p, Color16 color, uint16_t* index) {
  const MainPort* main = p->main;
  if (!main->paletted || !main->palette) return false;
  uint32_t rgb;
  ColorToRGB(&color, &rgb);
  uint32_t nearest = HostPaletteNearestIndex(main->palette, rgb);
  if (nearest == HostColorInvalid) return false;
  *index = static_cast<uint16_t>(nearest);
  return true;
}

void PaletteRealizeScreen() {
  const MainPort* main = MainPortPeek();
  if (main && main->paletted && main->palette && PortScreenDc()) HostDcRealizePalette(PortScreenDc());
}

void PaletteClearSaved() {
  for (HostPalette*& saved : gSaved) saved = nullptr;
}

void PaletteSelectInto(int32_t slot, HostDc* dc) {
  const MainPort* main = MainPortPeek();
  if (!dc || !main || !main->palette || slot < 0 || slot >= PaletteSlotCount) return;
  HostPalette* previous = HostDcSelectPalette(dc, main->palette, false);
  // Only the first selection saves: on a second one the previous palette is already ours, and
  // saving it would lose the original.
  if (!gSaved[slot]) gSaved[slot] = previous;
}

void PaletteRestoreIn(int32_t slot, HostDc* dc) {
  if (slot < 0 || slot >= PaletteSlotCount || !gSaved[slot]) return;
  if (dc) HostDcSelectPalette(dc, gSaved[slot], false);
  // Cleared even without a context, so the next selection saves afresh.
  gSaved[slot] = nullptr;
}

void PaletteSelectAll() {
  for (int32_t slot = 0; slot < PaletteSlotPaint; ++slot) PaletteSelectInto(slot, SlotDc(slot));
  // With no paint context the slot is emptied, so a palette saved from an earlier one is not put
  // into a later one.
  if (HostDc* paint = PortPaintingDc()) PaletteSelectInto(PaletteSlotPaint, paint);
  else gSaved[PaletteSlotPaint] = nullptr;
}

void PaletteRestoreAll() {
  for (int32_t slot = 0; slot < PaletteSlotPaint; ++slot) PaletteRestoreIn(slot, SlotDc(slot));
  if (HostDc* paint = PortPaintingDc()) PaletteRestoreIn(PaletteSlotPaint, paint);
  else gSaved[PaletteSlotPaint] = nullptr;
}

void ScreenPaletteDeleteMain() {
  MainPort* main = MainPortPeek();
  if (!main || !main->palette) return;
  PaletteRestoreAll();
  // The pointer is kept when freeing fails, so a later call can try again.
  if (HostPaletteFree(main->palette)) main->palette = nullptr;
}

// The plain RGB value is written first and serves both as the search key and as the answer when
// there is no palette or no match. Nearest entry 5 gives 0x01000005.
void ColorToDevice(const Color16* c, uint32_t* out) {
  ColorToRGB(c, out);
  const MainPort* main = MainPortPeek();
  if (!main || !main->palette) return;
  uint32_t index = HostPaletteNearestIndex(main->palette, *out);
  if (index != HostColorInvalid) *out = HostPaletteIndex(static_cast<uint16_t>(index));
}
