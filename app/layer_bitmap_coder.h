// The run-length coding of a one-bit layer in documents (a relation's layer bitmap, a cell queue's mask):
// W, H, the byte count of the codings, then codings of identical rows (fill, bit runs or literal), top row
// first, a coded 1 a black pixel or a set mask bit. Decoding trusts nothing: W and H must equal the layer
// decoded into, runs never pass W, rows never pass H, the codings fill the byte count exactly, and a count
// byte of 0 or a control byte with any of its low four bits set is damage.
#pragma once
#include <cstdint>

struct BitmapPort;
struct ByteStream;
struct CellMask;
struct MaskBitmapCoder;
struct PixelBuffer;

// A layer the coder reads from or writes to, at most 8 rows at a time through a one-bit pixel buffer of the
// layer's width (bottom row first, 0 black): picture rows first .. first + count - 1, counted from the top,
// are buffer rows count - 1 .. 0.
struct LayerBitmapRows {
  uint16_t width;
  uint16_t height;
  void (*load)(void* data, uint16_t first, uint16_t count, PixelBuffer* buffer);
  void (*store)(void* data, uint16_t first, uint16_t count, const PixelBuffer* buffer);  // null: check only
  void* data;
};

LayerBitmapRows LayerBitmapRowsOfPort(BitmapPort* port);  // a one-bit layer bitmap
// A mask's rows count from the bottom, so its top picture row is its row height - 1. A mask without bits of
// its own codes as all clear and decoding into it only checks the coding.
LayerBitmapRows LayerBitmapRowsOfMask(CellMask* mask);

// Told the units coded after each coding; a whole layer adds up to height x ceil(width / 8).
struct LayerBitmapProgress {
  void (*step)(void* data, uint32_t units);
  void* data;
};

// What a layer counts before it is written: height x ceil(width / 8) + 8.
uint32_t LayerBitmapProgressUnits(uint16_t width, uint16_t height);

void LayerBitmapEncode(ByteStream* out, const LayerBitmapRows* rows, const LayerBitmapProgress* progress = nullptr);
// False for a damaged coding (the stream is then marked failed); the layer may hold some decoded rows.
bool LayerBitmapDecode(ByteStream* in, const LayerBitmapRows* rows);

void LayerBitmapEncodePort(ByteStream* out, BitmapPort* port, const LayerBitmapProgress* progress = nullptr);
bool LayerBitmapDecodePort(ByteStream* in, BitmapPort* port);

// The coder the cell queues' SaveState and LoadState take for a mask's own bits.
extern const MaskBitmapCoder LayerBitmapMaskCoder;

// For fuzzing: decodes a coding from raw bytes into a cell mask of the coded size (check only past 2048 x 2048).
bool LayerBitmapDecodeBytes(const uint8_t* data, uint32_t size);
