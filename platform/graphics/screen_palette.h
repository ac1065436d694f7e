// The screen palette: on a display with a palette, the one palette the program owns, built from the reference
// counts of every colour its users want. Edits go through a ScreenPalette (a working copy of the main port's
// table) and take effect at ScreenPaletteApply. The applied palette is selected into every context the program
// draws with; six slots keep the palette each of them had before. Without a palette display only the table
// bookkeeping remains and ScreenPaletteIsIndexed is false.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"

struct ColorTable;
struct HostDc;
struct HostPaletteEntry;
struct MainPort;

struct ScreenPalette {
  uint8_t indexed;
  MainPort* main;
  ColorTable* working;  // only when indexed
};

enum PaletteSlot : int32_t {
  PaletteSlotScreen = 0,
  PaletteSlotBitmap = 1,
  PaletteSlotRead = 2,
  PaletteSlotMask = 3,
  PaletteSlotCurrentPort = 4,
  PaletteSlotPaint = 5,
  PaletteSlotCount = 6,
};

ScreenPalette* ScreenPaletteNew(MainPort* main);  // null: the main port
void ScreenPaletteFree(ScreenPalette* p);
bool ScreenPaletteIsIndexed(const ScreenPalette* p);
bool ScreenPaletteAddColor(ScreenPalette* p, Color16 color);
bool ScreenPaletteAddTable(ScreenPalette* p, const ColorTable* t);
bool ScreenPaletteRemoveTable(ScreenPalette* p, const ColorTable* t);
void ScreenPaletteApply(ScreenPalette* p);
int16_t ScreenPaletteCapacity(const ScreenPalette* p);
int16_t ScreenPaletteFreeSlots(const ScreenPalette* p);
bool ScreenPaletteNearest(const ScreenPalette* p, Color16 color, uint16_t* index);
// The colour as the device takes it: its RGB value, or 0x01000000 + the nearest entry of the main port's
// palette when it has one.
void ColorToDevice(const Color16* color, uint32_t* out);

// A logical palette: version 0x300, then one entry {red, green, blue, 0} per used colour in table order.
struct LogPalette {
  uint16_t version;
  uint16_t count;
  HostPaletteEntry* entries;
};
LogPalette* ColorTableToLogPalette(const ColorTable* t);
void LogPaletteFree(LogPalette* palette);

void PaletteRealizeScreen();
void PaletteClearSaved();
void PaletteSelectInto(int32_t slot, HostDc* dc);
void PaletteRestoreIn(int32_t slot, HostDc* dc);
void PaletteSelectAll();
void PaletteRestoreAll();
// Shut-down: the main port's palette taken out of every context and deleted.
void ScreenPaletteDeleteMain();
