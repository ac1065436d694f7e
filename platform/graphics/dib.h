// Packed device-independent bitmaps: one MemAlloc block holding the header, the colour table and the pixel
// rows (bottom row first), as printers, metafiles and the clipboard take them. A packed DIB is handed on with the
// size of its block, and every operation checks the header, table and rows against it before reading (the
// clipboard and bitmap files feed these blocks). Blocks larger than the allocator can give are refused (null).
#pragma once
#include <cstdint>

struct HostBitmap;
struct HostDc;
struct HostDibHeader;
struct HostPalette;

// Bytes of the colour table that follows a header: a 12-byte core header is read by its own layout (3-byte
// entries, 2^bits of them up to 8 bits); a 40-byte one holds its used-colour count, at most 2^bits, and above
// 8 bits no table (bit fields excepted).
uint64_t DibColorTableSize(const HostDibHeader* header);
// A block of `bytes` bytes holds the whole of a packed DIB that the device services take: an uncompressed
// header of 40 bytes or more, a used-colour count the bit count allows (none above 8 bits), sides in range,
// and the colour table and rows within the block.
bool DibIsSound(const uint8_t* dib, uint64_t bytes);
// Where a packed DIB's rows start.
const uint8_t* DibBits(const uint8_t* dib);

// bitCount 0 means the bitmap's own planes x bits per pixel; 16 is raised to 24. Read through the palette
// (the default palette when null). Null on failure; *bytes (when not null) gets the block's size.
uint8_t* DibFromBitmap(HostBitmap* bitmap, uint32_t compression, uint16_t bitCount, HostPalette* palette,
                       uint32_t* bytes);
HostBitmap* DibToBitmap(const uint8_t* dib, uint64_t bytes, HostPalette* palette);
// The DIB's colours become the palette's: made into a bitmap through the palette and read back into the block.
bool DibRemapToPalette(uint8_t* dib, uint64_t bytes, HostPalette* palette);
// Stretches the DIB (colours by value) onto the context; without a DIB paints the rectangle with the
// context's brush by the raster operation. A DIB that is not sound draws nothing (0).
int32_t DibDraw(HostDc* dc, int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* dib, uint64_t bytes,
                int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop);
