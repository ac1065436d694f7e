/*
 * Allocates zeroed pixel buffers in three layouts and copies blocks of rows between them and
 * bitmap ports. The public functions differ in stride, header and colour usage, while one shared
 * routine checks the ranges, frees the bitmap from drawing and does the transfer. The headers are
 * shared and must be initialised before the first transfer, which then sets the width and height
 * of the header it uses.
 */
#include "platform/graphics/pixel_buffer.h"

#include <cstring>

#include "host/raster/dib.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/memory/memory.h"

namespace {

constexpr int32_t kPelsPerMeter = 2834;

// The table must follow the header directly, because the bitmap calls look for colours there. With
// palette usage its entries are 16-bit palette indexes rather than colours.
struct Header8 {
  HostDibHeader header;
  uint16_t indexes[256];
};

struct Header1 {
  HostDibHeader header;
  HostRgbQuad colors[2];
};

Header8 gHeader8;
Header1 gHeader1;
HostDibHeader gHeader24;

HostDibHeader BaseHeader(uint16_t bits) {
  HostDibHeader h{};
  h.size = sizeof(HostDibHeader);
  h.planes = 1;
  h.bitCount = bits;
  h.xPelsPerMeter = h.yPelsPerMeter = kPelsPerMeter;
  return h;
}

// strideBytes is the row length in bytes; the stride field holds strideField.
PixelBuffer* NewBuffer(uint16_t width, uint16_t height, uint32_t strideBytes, uint32_t strideField) {
  // The stride is checked in the unit it is stored in. An 8-bit width of 65533 rounds up to 65536
  // and is refused.
  if (width == 0 || height == 0 || strideField > UINT16_MAX) return nullptr;
  // The product is taken in 64 bits: 60000 by 60000 bytes would wrap in 32. Both checks come
  // before the first allocation, so a refusal leaves nothing to free.
  uint64_t bytes = static_cast<uint64_t>(strideBytes) * height;
  if (bytes > INT32_MAX) return nullptr;
  auto* buf = static_cast<PixelBuffer*>(MemAlloc(sizeof(PixelBuffer)));
  buf->width = width;
  buf->height = height;
  buf->stride = static_cast<uint16_t>(strideField);
  buf->data = static_cast<uint8_t*>(MemAlloc(static_cast<int32_t>(bytes)));
  std::memset(buf->data, 0, static_cast<size_t>(bytes));
  return buf;
}

void FreeBuffer(PixelBuffer* buf) {
  if (!buf) return;
  MemFree(buf->data);
  MemFree(buf);
}

// Gives bytes for each layout: a 1-bit row 33 pixels wide has a stride of 2 words, so 8 bytes.
uint32_t RowBytes(const PixelBuffer* buf, const HostDibHeader* header) {
  return header->bitCount == 1 ? buf->stride * 4u : buf->stride;
}

// Whether the transfer fits both sides; it is done only when it does.
bool Fits(const PixelBuffer* buf, uint16_t firstBufferRow, uint16_t count, const BitmapPort* port,
          uint16_t firstPortRow) {
  // The widths must be equal because the header describes the buffer's rows with the port's width.
  // The row sums are 32-bit, so a large first row cannot wrap past the height test.
  return buf && port && buf->width == port->width && static_cast<int32_t>(firstPortRow) + count <= port->height &&
         static_cast<int32_t>(firstBufferRow) + count <= buf->height;
}

// A bitmap cannot be read or written while it is selected: a current target gives way to the main port.
void Deselect(BitmapPort* port) {
  if (PortCurrent() == &port->port) PortSetMain(nullptr);
}

void Transfer(const PixelBuffer* buf, uint16_t firstBufferRow, uint16_t count, BitmapPort* port, uint16_t firstPortRow,
              HostDibHeader* header, HostDibUsage usage, bool write) {
  if (!Fits(buf, firstBufferRow, count, port, firstPortRow) || count == 0) return;
  Deselect(port);
  header->width = port->width;
  header->height = port->height;
  uint32_t start = static_cast<uint32_t>(port->height - firstPortRow - count);
  // Buffer rows are bottom first, so firstBufferRow receives or supplies the lowest port row of
  // the block.
  uint8_t* rows = buf->data + static_cast<size_t>(firstBufferRow) * RowBytes(buf, header);
  if (write) HostSetDIBits(PortScreenDc(), port->bitmap, start, count, rows, header, usage);
  else HostGetDIBits(PortScreenDc(), port->bitmap, start, count, rows, header, usage);
}

}  // namespace

void PixBuf8InitHeader() {
  gHeader8.header = BaseHeader(8);
  gHeader8.header.clrUsed = gHeader8.header.clrImportant = 256;
  // An identity table: pixel value i selects entry i of the palette in the screen context.
  for (uint16_t i = 0; i < 256; ++i) gHeader8.indexes[i] = i;
}

void PixBuf1InitHeader() {
  gHeader1.header = BaseHeader(1);
  gHeader1.colors[0] = HostRgbQuad{0, 0, 0, 0};
  gHeader1.colors[1] = HostRgbQuad{255, 255, 255, 0};
}

void PixBuf24InitHeader() { gHeader24 = BaseHeader(24); }

PixelBuffer* PixBuf8New(uint16_t width, uint16_t height) {
  // Rows are padded to 4 bytes, as device-independent bitmaps require: width 5 gives 8.
  uint32_t stride = (static_cast<uint32_t>(width) + 3) & ~3u;
  return NewBuffer(width, height, stride, stride);
}

void PixBuf8WriteRows(const PixelBuffer* buf, uint16_t firstBufferRow, uint16_t count, BitmapPort* port,
                      uint16_t firstPortRow) {
  Transfer(buf, firstBufferRow, count, port, firstPortRow, &gHeader8.header, HostDibPalColors, true);
}

void PixBuf8WriteAll(const PixelBuffer* buf, BitmapPort* port) { PixBuf8WriteRows(buf, 0, buf->height, port, 0); }
void PixBuf8Free(PixelBuffer* buf) { FreeBuffer(buf); }
BitmapPort* PixBuf8NewPort(int16_t width, int16_t height) { return BmpNew(width, height, true); }

PixelBuffer* PixBuf1New(uint16_t width, uint16_t height) {
  // Rounds up to whole 32-bit words: width 33 gives 64 >> 5 = 2.
  uint32_t words = (static_cast<uint32_t>(width) + 31) >> 5;
  return NewBuffer(width, height, words * 4, words);
}

// The count comes last here, unlike in the write functions, where it follows the first buffer row.
void PixBuf1ReadRows(PixelBuffer* buf, uint16_t firstBufferRow, BitmapPort* port, uint16_t firstPortRow,
                     uint16_t count) {
  Transfer(buf, firstBufferRow, count, port, firstPortRow, &gHeader1.header, HostDibRgbColors, false);
}

void PixBuf1ReadAll(PixelBuffer* buf, BitmapPort* port) { PixBuf1ReadRows(buf, 0, port, 0, buf->height); }

void PixBuf1WriteRows(const PixelBuffer* buf, uint16_t firstBufferRow, uint16_t count, BitmapPort* port,
                      uint16_t firstPortRow) {
  Transfer(buf, firstBufferRow, count, port, firstPortRow, &gHeader1.header, HostDibRgbColors, true);
}

void PixBuf1Free(PixelBuffer* buf) { FreeBuffer(buf); }

PixelBuffer* PixBuf24New(uint16_t width, uint16_t height) {
  // Three bytes a pixel, padded to 4: width 5 needs 15 and gets 16.
  uint32_t stride = (3 * static_cast<uint32_t>(width) + 3) & ~3u;
  return NewBuffer(width, height, stride, stride);
}

void PixBuf24WriteRows(const PixelBuffer* buf, uint16_t firstBufferRow, uint16_t count, BitmapPort* port,
                       uint16_t firstPortRow) {
  Transfer(buf, firstBufferRow, count, port, firstPortRow, &gHeader24, HostDibRgbColors, true);
}

void PixBuf24WriteAll(const PixelBuffer* buf, BitmapPort* port) { PixBuf24WriteRows(buf, 0, buf->height, port, 0); }
void PixBuf24Free(PixelBuffer* buf) { FreeBuffer(buf); }
BitmapPort* PixBuf24NewPort(int16_t width, int16_t height) { return BmpNew(width, height, true); }
