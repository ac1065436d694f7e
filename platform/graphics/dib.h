// Packed device-independent bitmaps: one MemAlloc block holding the 40-byte header, the colour table and the
// pixel rows (bottom row first), as printers, metafiles and the clipboard take them. Blocks larger than the
// allocator can give are refused (null), never wrapped.
#pragma once
#include <cstdint>

struct HostBitmap;
struct HostDc;
struct HostDibHeader;
struct HostPalette;

// Bytes of the colour table that follows a header.
uint32_t DibColorTableSize(const HostDibHeader* header);
// Where a packed DIB's rows start.
const uint8_t* DibBits(const uint8_t* dib);

// bitCount 0 means the bitmap's own planes x bits per pixel; 16 is raised to 24. Read through the palette
// (the default palette when null). Null on failure.
uint8_t* DibFromBitmap(HostBitmap* bitmap, uint32_t compression, uint16_t bitCount, HostPalette* palette);
HostBitmap* DibToBitmap(const uint8_t* dib, HostPalette* palette);
// The DIB's colours become the palette's: made into a bitmap through the palette and read back into the block.
bool DibRemapToPalette(uint8_t* dib, HostPalette* palette);
// Stretches the DIB (colours by value) onto the context; without a DIB paints the rectangle with the
// context's brush by the raster operation.
int32_t DibDraw(HostDc* dc, int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* dib, int32_t sx, int32_t sy,
                int32_t sw, int32_t sh, uint32_t rop);
