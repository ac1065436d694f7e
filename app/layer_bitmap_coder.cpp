/*
 * Packs one-bit pictures into a stream as a width, a height, a byte length and a series of row
 * codings, and unpacks them again. Equal neighbouring rows share one coding, which is a fill, a
 * list of runs or the literal bytes, whichever the encoder finds shortest. Pixels pass through a
 * small buffer of up to eight rows, filled or emptied by the load and store callbacks of a port or
 * a mask. Coded rows are the complement of buffer rows, with the leftmost pixel in the highest
 * bit. Decoding checks each coding before its rows are stored.
 */
#include "app/layer_bitmap_coder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "app/doc_encoding.h"
#include "graphing/cell_mask.h"
#include "graphing/queue_state.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/containers/byte_stream.h"
#include "platform/memory/memory.h"
#include "platform/graphics/pixel_buffer.h"

namespace {

// Both directions cut the picture at multiples of this many rows; only the last chunk may be
// shorter.
constexpr uint16_t kChunkRows = 8;
// Control byte forms: fill, else runs, else literal when neither bit is set.
constexpr uint8_t kFill = 0x80;
// The bit of the whole row in a fill, or of the first run in the run form; later runs alternate.
constexpr uint8_t kValue = 0x40;
constexpr uint8_t kRuns = 0x20;
// A second byte with the number of rows follows the control byte.
constexpr uint8_t kCounted = 0x10;
constexpr uint8_t kReserved = 0x0F;
constexpr uint32_t kMaxRows = 255;  // rows of one coding
constexpr uint32_t kMaxRun = 255;   // bits of one run byte
constexpr uint32_t kLayerHeaderBytes = 8;
constexpr uint16_t kFuzzSideLimit = 2048;

uint32_t RowBytes(uint16_t width) { return (width + 7u) / 8u; }

// The bits of a row's last byte that lie inside the row.
uint8_t LastByteMask(uint16_t width) {
  // Width 10 uses 2 bits, mask 0xC0. A width divisible by 8 needs its own case, since a shift by 8
  // would clear the whole byte.
  uint32_t used = width & 7u;
  return used == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - used));
}

// Chunk row 0 lies last, as the buffer is bottom-up. The index counts from chunkRows, not from the
// buffer's height, so a short last chunk sits at the start of the data. The stride counts 4-byte
// units.
uint8_t* BufferRow(const PixelBuffer* buffer, uint16_t chunkRows, uint16_t i) {
  return buffer->data + static_cast<size_t>(chunkRows - 1 - i) * buffer->stride * 4u;
}

// Room for n more bytes at the write position, the stream growing by half its size at least (a stream grows
// to exactly what a write needs otherwise, which costs a copy per coding).
uint8_t* Room(ByteStream* out, uint32_t n) {
  // Summed in 64 bits so that it cannot wrap. With capacity 100, position 98 and n = 5, need is
  // 103 and the stream grows to 150.
  uint64_t need = uint64_t{out->writePos} + n;
  if (need > out->capacity) {
    uint64_t grown = std::max<uint64_t>(need, uint64_t{out->capacity} + out->capacity / 2);
    ByteStreamResize(out, static_cast<uint32_t>(std::min<uint64_t>(grown, 0x7FFFFFFF)));
  }
  return ByteStreamAdvanceWrite(out, n);
}

// The first position from `from` on whose bit differs from value, or width. Whole stretches of equal bytes are
// passed 8 bytes at a time.
uint32_t NextChange(const uint8_t* row, uint32_t width, uint32_t from, bool value) {
  const uint8_t same = value ? 0xFF : 0x00;
  const uint64_t same8 = value ? ~uint64_t{0} : 0;
  const uint32_t rowBytes = (width + 7) / 8;
  uint32_t pos = from;
  while (pos < width) {
    uint32_t byte = pos >> 3;
    if ((pos & 7) == 0 && byte + 8 <= rowBytes) {
      uint64_t eight;
      std::memcpy(&eight, row + byte, 8);
      if (eight == same8) {
        // May step past the width, which ends the loop and returns width.
        pos += 64;
        continue;
      }
    }
    // The shift drops the bits before pos, so the leading zeros count from pos itself: a row byte
    // 0xE0 with value true at pos 0 leaves 0x1F, a change at 3. Cleared bits past the width can
    // count as a change, hence the min.
    uint8_t differing = static_cast<uint8_t>((row[byte] ^ same) << (pos & 7u));
    if (differing) return std::min(width, pos + std::countl_zero(differing));
    pos = (pos | 7u) + 1;
  }
  return width;
}

bool FirstBit(const uint8_t* row) { return (row[0] & 0x80) != 0; }

// The number of runs of a coded row: 1 + the positions 1 .. W - 1 whose bit differs from the one before,
// counted 64 bits at a time.
uint32_t RunCount(const uint8_t* row, uint16_t width) {
  uint32_t rowBytes = RowBytes(width);
  uint32_t changes = 0;
  uint64_t carry = row[0] >> 7;  // position 0 is compared with itself
  for (uint32_t bit = 0; bit < width; bit += 64) {
    uint32_t first = bit >> 3;
    uint32_t n = std::min<uint32_t>(8, rowBytes - first);
    uint64_t word = 0;
    for (uint32_t i = 0; i < n; ++i) word |= uint64_t{row[first + i]} << (56 - 8 * i);
    // Each bit is compared with its left neighbour, the carry bringing in the last bit of the
    // previous word. For a row 0xF0 of width 8 only position 4 differs, which makes 2 runs.
    uint64_t differ = word ^ ((word >> 1) | (carry << 63));
    uint32_t valid = std::min<uint32_t>(64, width - bit);
    // Drops the positions past the row's width, where padding would count as a change.
    if (valid < 64) differ &= ~uint64_t{0} << (64 - valid);
    changes += static_cast<uint32_t>(std::popcount(differ));
    carry = word & 1;
  }
  return changes + 1;
}

// A longer run is split by empty runs of the other value: 255 costs 1 byte, 256 costs 3 (255, 0,
// 1) and 511 costs 5.
uint32_t RunCost(uint32_t run) { return run <= kMaxRun ? 1 : 2 * ((run - 1) / kMaxRun) + 1; }

// The bytes of the run form of a row, counted only while below limit (the literal form then wins).
uint32_t RunFormCost(const uint8_t* row, uint16_t width, uint32_t limit) {
  uint32_t cost = 0;
  bool value = FirstBit(row);
  for (uint32_t pos = 0; pos < width && cost < limit; value = !value) {
    uint32_t end = NextChange(row, width, pos, value);
    cost += RunCost(end - pos);
    pos = end;
  }
  return cost;
}

// The cost must be the exact RunFormCost of the row, because the write position is advanced by it
// before any byte is stored.
void WriteRuns(ByteStream* out, const uint8_t* row, uint16_t width, uint32_t cost) {
  uint8_t* at = Room(out, cost);
  bool value = FirstBit(row);
  for (uint32_t pos = 0; pos < width; value = !value) {
    uint32_t end = NextChange(row, width, pos, value);
    uint32_t run = end - pos;
    // Strictly greater, so that 255 stays a single byte and the last piece is never empty.
    for (; run > kMaxRun; run -= kMaxRun) {
      *at++ = kMaxRun;
      *at++ = 0;
    }
    *at++ = static_cast<uint8_t>(run);
    pos = end;
  }
}

// One coding of `rows` identical coded rows.
void WriteCoding(ByteStream* out, const uint8_t* row, uint16_t width, uint32_t rows) {
  uint32_t rowBytes = RowBytes(width);
  uint8_t counted = rows > 1 ? kCounted : 0;
  uint8_t value = FirstBit(row) ? kValue : 0;
  auto control = [&](uint8_t form) {
    uint8_t* at = Room(out, counted ? 2 : 1);
    at[0] = static_cast<uint8_t>(form | counted);
    if (counted) at[1] = static_cast<uint8_t>(rows);
  };
  uint32_t runs = RunCount(row, width);
  if (runs == 1) {
    control(kFill | value);
    return;
  }
  // A row with at least as many runs as bytes cannot gain from the run form, so its cost is not
  // worked out.
  uint32_t cost = runs < rowBytes ? RunFormCost(row, width, rowBytes) : rowBytes;  // each run costs a byte at least
  if (cost < rowBytes) {
    control(kRuns | value);
    WriteRuns(out, row, width, cost);
    return;
  }
  control(0);
  std::memcpy(Room(out, rowBytes), row, rowBytes);
}

// Coded rows from the buffer: the complement of its bits, the bits past the width cleared.
void CodedFromBuffer(const uint8_t* from, uint16_t width, uint8_t* coded) {
  uint32_t rowBytes = RowBytes(width);
  for (uint32_t b = 0; b < rowBytes; ++b) coded[b] = static_cast<uint8_t>(~from[b]);
  // Equal pictures must give equal bytes here, since EncodeRows finds repeated rows with memcmp.
  coded[rowBytes - 1] &= LastByteMask(width);
}

void BufferFromCoded(const uint8_t* coded, uint16_t width, uint8_t* to, uint32_t bufferRowBytes) {
  uint32_t rowBytes = RowBytes(width);
  for (uint32_t b = 0; b < rowBytes; ++b) to[b] = static_cast<uint8_t>(~coded[b]);
  // The buffer row's padding up to its stride gets 0xFF, the complement of clear coded bits.
  std::memset(to + rowBytes, 0xFF, bufferRowBytes - rowBytes);
}

// Sets the bits [from, to) of a coded row that was cleared before: the partial bytes at the ends, whole bytes
// between them.
void SetBits(uint8_t* row, uint32_t from, uint32_t to) {
  // An empty run arrives here too, and to - 1 would wrap for to = 0.
  if (from >= to) return;
  uint32_t firstByte = from >> 3;
  uint32_t lastByte = (to - 1) >> 3;
  uint8_t head = static_cast<uint8_t>(0xFF >> (from & 7u));
  uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((to - 1) & 7u)));
  // Within one byte both masks apply: bits 3 to 5 give 0x1F & 0xFC = 0x1C.
  if (firstByte == lastByte) {
    row[firstByte] |= head & tail;
    return;
  }
  row[firstByte] |= head;
  std::memset(row + firstByte + 1, 0xFF, lastByte - firstByte - 1);
  row[lastByte] |= tail;
}

// The decoding of one coding: its rows and the coded row they repeat.
struct CodedBlock {
  const uint8_t* bytes;
  uint32_t size;
  uint32_t at;

  bool Take(uint8_t* out) {
    if (at >= size) return false;
    *out = bytes[at++];
    return true;
  }
};

bool DecodeRuns(CodedBlock* block, uint8_t control, uint16_t width, uint8_t* row) {
  std::memset(row, 0, RowBytes(width));
  bool value = (control & kValue) != 0;
  for (uint32_t pos = 0; pos < width; value = !value) {
    uint8_t run;
    // The runs must end exactly at the width. An empty run leaves pos where it is but uses up a
    // byte, so the loop still ends when the block does.
    if (!block->Take(&run) || pos + run > width) return false;
    if (value) SetBits(row, pos, pos + run);
    pos += run;
  }
  return true;
}

bool DecodeCoding(CodedBlock* block, uint16_t width, uint8_t* row, uint32_t* rows) {
  uint8_t control;
  // Set reserved bits are refused as damage.
  if (!block->Take(&control) || (control & kReserved)) return false;
  uint8_t count = 1;
  // A count of zero is refused: each coding must make at least one row, which keeps DecodeRows
  // moving forward.
  if ((control & kCounted) && (!block->Take(&count) || count == 0)) return false;
  *rows = count;
  uint32_t rowBytes = RowBytes(width);
  if (control & kFill) {
    std::memset(row, (control & kValue) ? 0xFF : 0x00, rowBytes);
    return true;
  }
  if (control & kRuns) return DecodeRuns(block, control, width, row);
  if (block->size - block->at < rowBytes) return false;
  std::memcpy(row, block->bytes + block->at, rowBytes);
  block->at += rowBytes;
  return true;
}

// Needs a width and height above zero, which LayerBitmapEncode checks. The row being repeated is
// kept in previous and repeat counts its copies so far, also across chunks; nothing is written
// until a different row, a full count or the end.
void EncodeRows(ByteStream* out, const LayerBitmapRows* rows, const LayerBitmapProgress* progress) {
  uint16_t width = rows->width;
  uint32_t rowBytes = RowBytes(width);
  PixelBuffer* buffer = PixBuf1New(width, std::min<uint16_t>(kChunkRows, rows->height));
  uint8_t* previous = static_cast<uint8_t*>(MemAlloc(static_cast<int32_t>(rowBytes)));
  uint8_t* current = static_cast<uint8_t*>(MemAlloc(static_cast<int32_t>(rowBytes)));
  uint32_t repeat = 0;
  auto flush = [&]() {
    if (repeat == 0) return;
    WriteCoding(out, previous, width, repeat);
    // Progress is told in uncoded bytes, so the steps do not depend on how well the rows pack.
    if (progress) progress->step(progress->data, repeat * rowBytes);
    repeat = 0;
  };
  for (uint32_t first = 0; first < rows->height; first += kChunkRows) {
    uint16_t chunkRows = static_cast<uint16_t>(std::min<uint32_t>(kChunkRows, rows->height - first));
    rows->load(rows->data, static_cast<uint16_t>(first), chunkRows, buffer);
    for (uint16_t i = 0; i < chunkRows; ++i) {
      CodedFromBuffer(BufferRow(buffer, chunkRows, i), width, current);
      if (repeat > 0 && std::memcmp(current, previous, rowBytes) == 0) {
        // After this flush repeat is 0, so the next row starts a new coding even if it is equal:
        // 600 equal rows are written as 255, 255 and 90.
        if (++repeat == kMaxRows) flush();
        continue;
      }
      // Must come before the swap, as it writes the row held in previous.
      flush();
      std::swap(current, previous);
      repeat = 1;
    }
  }
  flush();
  MemFree(current);
  MemFree(previous);
  PixBuf1Free(buffer);
}

// Without a store callback the codings are only checked and no pixel buffer is made.
bool DecodeRows(CodedBlock* block, const LayerBitmapRows* rows) {
  uint16_t width = rows->width;
  uint16_t height = rows->height;
  PixelBuffer* buffer = rows->store ? PixBuf1New(width, std::min<uint16_t>(kChunkRows, height)) : nullptr;
  uint8_t* row = static_cast<uint8_t*>(MemAlloc(static_cast<int32_t>(RowBytes(width))));
  bool sound = true;
  uint32_t made = 0;
  while (made < height) {
    uint32_t repeat;
    // Rows beyond the height are refused before any of this coding's rows is stored; chunks stored
    // earlier stay in the target.
    if (!DecodeCoding(block, width, row, &repeat) || made + repeat > height) {
      sound = false;
      break;
    }
    for (; repeat > 0; --repeat, ++made) {
      if (!buffer) continue;
      // A coding may span chunks, so each row finds its own: at height 20, row 17 is row 1 of the
      // 4-row chunk from 16.
      uint16_t first = static_cast<uint16_t>(made - made % kChunkRows);
      uint16_t chunkRows = std::min<uint16_t>(kChunkRows, height - first);
      uint16_t i = static_cast<uint16_t>(made - first);
      BufferFromCoded(row, width, BufferRow(buffer, chunkRows, i), buffer->stride * 4u);
      // The chunk is handed over once its last row is in, so the buffer can be reused for the
      // next.
      if (i + 1 == chunkRows) rows->store(rows->data, first, chunkRows, buffer);
    }
  }
  MemFree(row);
  PixBuf1Free(buffer);
  // Bytes left over after the last row count as damage too.
  return sound && block->at == block->size;
}

void PortLoad(void* data, uint16_t first, uint16_t count, PixelBuffer* buffer) {
  PixBuf1ReadRows(buffer, 0, static_cast<BitmapPort*>(data), first, count);
}

void PortStore(void* data, uint16_t first, uint16_t count, const PixelBuffer* buffer) {
  PixBuf1WriteRows(buffer, 0, count, static_cast<BitmapPort*>(data), first);
}

// Picture rows first .. first + count - 1 are mask rows height - first - count .. height - first - 1.
uint16_t MaskFirstRow(const CellMask* mask, uint16_t first, uint16_t count) {
  // Mask rows run bottom to top: at height 20, picture rows 0 to 7 are mask rows 12 to 19.
  return static_cast<uint16_t>(mask->height - first - count);
}

void MaskLoad(void* data, uint16_t first, uint16_t count, PixelBuffer* buffer) {
  const CellMask* mask = static_cast<const CellMask*>(data);
  // A mask without bits loads as 0xFF, which is coded as rows of zeros.
  if (!mask->bits) {
    std::memset(buffer->data, 0xFF, static_cast<size_t>(buffer->stride) * 4u * buffer->height);
    return;
  }
  CellMaskRowsToDib(mask, MaskFirstRow(mask, first, count), count, buffer);
}

void MaskStore(void* data, uint16_t first, uint16_t count, const PixelBuffer* buffer) {
  CellMask* mask = static_cast<CellMask*>(data);
  CellMaskRowsFromDib(mask, MaskFirstRow(mask, first, count), count, buffer);
}

void MaskCoderWrite(ByteStream* out, const CellMask* mask, void*) {
  LayerBitmapRows rows = LayerBitmapRowsOfMask(const_cast<CellMask*>(mask));  // encoding only loads
  LayerBitmapEncode(out, &rows);
}

bool MaskCoderRead(ByteStream* in, CellMask* mask, void*) {
  LayerBitmapRows rows = LayerBitmapRowsOfMask(mask);
  return LayerBitmapDecode(in, &rows);
}

}  // namespace

const MaskBitmapCoder LayerBitmapMaskCoder = {MaskCoderWrite, MaskCoderRead, nullptr};

LayerBitmapRows LayerBitmapRowsOfPort(BitmapPort* port) {
  return LayerBitmapRows{static_cast<uint16_t>(port->width), static_cast<uint16_t>(port->height), PortLoad,
                         PortStore, port};
}

LayerBitmapRows LayerBitmapRowsOfMask(CellMask* mask) {
  return LayerBitmapRows{mask->width, mask->height, MaskLoad, MaskStore, mask};
}

// The uncoded row bytes plus the header: 100 by 10 gives 10 * 13 + 8 = 138.
uint32_t LayerBitmapProgressUnits(uint16_t width, uint16_t height) {
  return height * RowBytes(width) + kLayerHeaderBytes;
}

void LayerBitmapEncode(ByteStream* out, const LayerBitmapRows* rows, const LayerBitmapProgress* progress) {
  ByteStreamWriteU16(out, rows->width);
  ByteStreamWriteU16(out, rows->height);
  // The length is known only after the rows are coded, so its place is kept here and filled in at
  // the end. A picture with a zero side has a length of 0.
  uint32_t lengthAt = StreamLengthBegin(out);
  if (rows->width > 0 && rows->height > 0) EncodeRows(out, rows, progress);
  StreamLengthEnd(out, lengthAt);
}

// The target must already have the stored size, since the sides in the stream are compared with it
// and never resize it. The length is checked against the bytes left before the block is read in
// place. A failure returns false and also marks the stream damaged.
bool LayerBitmapDecode(ByteStream* in, const LayerBitmapRows* rows) {
  uint16_t width = ByteStreamReadU16(in);
  uint16_t height = ByteStreamReadU16(in);
  uint32_t size = ByteStreamReadU32(in);
  bool sound = !ByteStreamFailed(in) && width == rows->width && height == rows->height &&
               size <= ByteStreamBytesLeft(in);
  if (sound) {
    CodedBlock block{ByteStreamReadInPlace(in, size), size, 0};
    sound = width == 0 || height == 0 ? size == 0 : DecodeRows(&block, rows);
  }
  if (!sound) StreamMarkDamaged(in);
  return sound;
}

void LayerBitmapEncodePort(ByteStream* out, BitmapPort* port, const LayerBitmapProgress* progress) {
  LayerBitmapRows rows = LayerBitmapRowsOfPort(port);
  LayerBitmapEncode(out, &rows, progress);
}

bool LayerBitmapDecodePort(ByteStream* in, BitmapPort* port) {
  LayerBitmapRows rows = LayerBitmapRowsOfPort(port);
  return LayerBitmapDecode(in, &rows);
}

// Takes the target's size from the data itself, so the size comparison in LayerBitmapDecode holds
// for whatever sides were read.
bool LayerBitmapDecodeBytes(const uint8_t* data, uint32_t size) {
  ByteStream* in = ByteStreamNew(size, 32);
  ByteStreamWriteBytes(in, data, size);
  uint16_t width = ByteStreamReadU16(in);
  uint16_t height = ByteStreamReadU16(in);
  // Back to the start, because LayerBitmapDecode reads the header again.
  ByteStreamSetReadPos(in, 0);
  bool sound;
  if (width >= 1 && height >= 1 && width <= kFuzzSideLimit && height <= kFuzzSideLimit) {
    CellMask* mask = CellMaskNew(width, height, nullptr);
    LayerBitmapRows rows = LayerBitmapRowsOfMask(mask);
    sound = LayerBitmapDecode(in, &rows);
    CellMaskFree(mask);
  } else {
    // Larger or empty pictures are decoded without callbacks, which needs memory for one row
    // instead of a whole mask.
    LayerBitmapRows rows = {width, height, nullptr, nullptr, nullptr};
    sound = LayerBitmapDecode(in, &rows);
  }
  ByteStreamFree(in);
  return sound;
}
