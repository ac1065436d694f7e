// Pixel buffers: rows of pixels kept apart from any port, bottom row first, copied into and out of bitmap
// ports a block of rows at a time. Three layouts: 8-bit palette indexes, 1-bit (bit 7 leftmost, 0 black, 1 white;
// stride in 32-bit words) and 24-bit blue, green, red. A buffer whose size does not fit its 16-bit fields (or a
// zero side) is not made: the constructors then return null.
#pragma once
#include <cstdint>

struct BitmapPort;

struct PixelBuffer {
  uint16_t width;
  uint16_t height;
  uint16_t stride;  // bytes for the 8- and 24-bit layouts, 32-bit words for the 1-bit layout
  uint8_t* data;
};

PixelBuffer* PixBuf8New(uint16_t width, uint16_t height);
void PixBuf8WriteRows(const PixelBuffer* buf, uint16_t firstBufferRow, uint16_t count, BitmapPort* port,
                      uint16_t firstPortRow);
void PixBuf8WriteAll(const PixelBuffer* buf, BitmapPort* port);
void PixBuf8Free(PixelBuffer* buf);
BitmapPort* PixBuf8NewPort(int16_t width, int16_t height);

PixelBuffer* PixBuf1New(uint16_t width, uint16_t height);
void PixBuf1ReadRows(PixelBuffer* buf, uint16_t firstBufferRow, BitmapPort* port, uint16_t firstPortRow,
                     uint16_t count);
void PixBuf1ReadAll(PixelBuffer* buf, BitmapPort* port);
void PixBuf1WriteRows(const PixelBuffer* buf, uint16_t firstBufferRow, uint16_t count, BitmapPort* port,
                      uint16_t firstPortRow);
void PixBuf1Free(PixelBuffer* buf);

PixelBuffer* PixBuf24New(uint16_t width, uint16_t height);
void PixBuf24WriteRows(const PixelBuffer* buf, uint16_t firstBufferRow, uint16_t count, BitmapPort* port,
                       uint16_t firstPortRow);
void PixBuf24WriteAll(const PixelBuffer* buf, BitmapPort* port);
void PixBuf24Free(PixelBuffer* buf);
BitmapPort* PixBuf24NewPort(int16_t width, int16_t height);

// Start-up: the shared device-independent headers.
void PixBuf8InitHeader();
void PixBuf1InitHeader();
void PixBuf24InitHeader();
