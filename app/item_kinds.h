// The tools' numberings in one table: tool type, palette icon, saved ordinal of the items, and the palette
// orders of page and drawing-layer canvases. A tool type's ItemKind is registered by its module; a saved
// ordinal with no registered kind, or one the reading canvas does not offer, is damage to the reader.
#pragma once
#include <cstdint>

#include "app/item_canvas.h"

constexpr int16_t ItemOrdinalNone = -1;
constexpr uint16_t ItemOrdinalCount = 6;  // Line 0, Arrow 1, Text 2, Box 3, Formula 4, View picture 5
constexpr uint8_t ItemOrdinalPinnedBit = 0x80;

constexpr int16_t ItemIconImageBase = 4000;  // palette images; masks at 6000 + icon
constexpr int16_t ItemIconMaskBase = 6000;

// The page canvas's palette: Select, Line, Arrow, Box, Text, Formula, View picture, Margins, Page Size,
// Resolution. The drawing layer's: the first six tool types.
extern const int16_t PageToolOrder[10];
extern const int16_t DrawLayerToolOrder[6];

// The kind of a tool type, null when none is registered (or the type is out of range).
ItemKind* ItemKindForTool(uint16_t type);
void ItemKindRegister(uint16_t type, ItemKind* kind);
// Palette icon index of a tool type (-1 out of range).
int16_t ItemToolIcon(uint16_t type);
// Tool type of a kind, -1 when the kind is none of the table's.
int16_t ItemKindToolType(const ItemKind* kind);
// The kind of a saved ordinal's low seven bits, null when none.
ItemKind* ItemKindFromOrdinal(uint8_t ordinal);
// The saved ordinal of a kind's items; ItemOrdinalNone for tools without items.
int16_t ItemKindOrdinal(const ItemKind* kind);
// Whether the canvas offers the kind (one of its palette cells has the kind's tool type).
bool CanvasOffersKind(const ItemCanvas* canvas, const ItemKind* kind);

// Start-up, after the preferences are read: the settings listeners, then every kind's ClassInit in the order
// Line, Arrow, Text, Select, Box, Formula, Margins, View picture, Page Size, Resolution.
void ItemKindInitAll();
