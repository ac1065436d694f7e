/*
 * Writes pass through ByteStreamAdvanceWrite, which grows the storage and moves the write position
 * and the written length together. Reads pass through TakeRead, which checks them against that
 * length and records failures. Numbers are built and split by shifts, so the host's own byte order
 * does not matter. A pointer into the storage is good only until a call that reallocates it.
 */
#include "platform/containers/byte_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/memory/alloc_size.h"
#include "platform/memory/memory.h"

namespace {

// What a failed in-place read points at: the largest count a single read of the formats asks for.
constexpr uint32_t kZeroBlockSize = 0xFFFF;
const uint8_t kZeros[kZeroBlockSize] = {};

// A smaller capacity cuts the length but leaves both positions alone, so the read position can end
// up past the length; TakeRead and ByteStreamBytesLeft allow for that. The capacity arrives in 64
// bits so that AllocSize sees an oversized sum before it is narrowed.
void SetCapacity(ByteStream* stream, uint64_t capacity) {
  stream->data = static_cast<uint8_t*>(MemRealloc(stream->data, AllocSize(capacity, 1)));
  stream->capacity = static_cast<uint32_t>(capacity);
  stream->length = std::min(stream->length, stream->capacity);
}

// The read of n bytes at the read position, or null (with the failure set and the position at the end).
const uint8_t* TakeRead(ByteStream* stream, uint32_t n) {
  // The position is tested separately because a read of 0 bytes from past the end would pass the
  // second test. With length 10 and position 8, a read of 4 fails and moves the position to 10.
  if (stream->readPos > stream->length || n > ByteStreamBytesLeft(stream)) {
    stream->failed = true;
    stream->readPos = std::max(stream->readPos, stream->length);
    return nullptr;
  }
  const uint8_t* at = stream->data + stream->readPos;
  stream->readPos += n;
  return at;
}

uint32_t ReadBigEndian(ByteStream* stream, uint32_t n) {
  const uint8_t* at = TakeRead(stream, n);
  if (!at) return 0;
  uint32_t value = 0;
  for (uint32_t i = 0; i < n; ++i) value = (value << 8) | at[i];
  return value;
}

void WriteBigEndian(ByteStream* stream, uint32_t value, uint32_t n) {
  uint8_t* at = ByteStreamAdvanceWrite(stream, n);
  // For n = 2 the shifts are 8 and 0, so 0x1234 is stored as 0x12, 0x34.
  for (uint32_t i = 0; i < n; ++i) at[i] = static_cast<uint8_t>(value >> (8 * (n - 1 - i)));
}

}  // namespace

ByteStream* ByteStreamNew(uint32_t capacity, uint32_t step) {
  ByteStream* stream = static_cast<ByteStream*>(MemAlloc(sizeof(ByteStream)));
  *stream = ByteStream{capacity, 0, 0, 0, step, nullptr, 0, false};
  SetCapacity(stream, capacity);
  return stream;
}

void ByteStreamFree(ByteStream* stream) {
  if (!stream) return;
  MemFree(stream->data);
  MemFree(stream);
}

void ByteStreamSetWritePos(ByteStream* stream, uint32_t pos) {
  stream->writePos = pos;
  // A position past the capacity is kept, but the length counts only bytes that exist; the next
  // write grows the storage to reach the position.
  stream->length = std::max(stream->length, std::min(pos, stream->capacity));
}

// Moving back does not clear an earlier failure, and a position past the length fails only at the
// next read.
void ByteStreamSetReadPos(ByteStream* stream, uint32_t pos) { stream->readPos = pos; }
void ByteStreamResize(ByteStream* stream, uint32_t capacity) { SetCapacity(stream, capacity); }

void ByteStreamReserve(ByteStream* stream, uint32_t n) {
  // Requests add up regardless of what has been written: two of 100 ask for a capacity of 200. The
  // 64-bit sum cannot wrap before the limit is tested.
  uint64_t reserved = uint64_t{stream->reserved} + n;
  if (reserved > AllocSizeLimit) MemOutOfMemory();
  stream->reserved = static_cast<uint32_t>(reserved);
  if (stream->capacity < stream->reserved) SetCapacity(stream, stream->reserved);
}

uint8_t* ByteStreamAdvanceWrite(ByteStream* stream, uint32_t n) {
  // Kept as an offset, because growing may move the storage.
  uint32_t start = stream->writePos;
  uint64_t end = uint64_t{start} + n;
  if (end > stream->capacity) SetCapacity(stream, end);
  stream->writePos = static_cast<uint32_t>(end);
  stream->length = std::max(stream->length, stream->writePos);
  return stream->data + start;
}

void ByteStreamWriteBytes(ByteStream* stream, const void* bytes, uint32_t n) {
  uint8_t* at = ByteStreamAdvanceWrite(stream, n);
  if (n) std::memcpy(at, bytes, n);
}

uint8_t* ByteStreamWriteInPlace(ByteStream* stream, uint32_t n) { return ByteStreamAdvanceWrite(stream, n); }

void ByteStreamWriteU8(ByteStream* stream, uint8_t value) { WriteBigEndian(stream, value, 1); }
void ByteStreamWriteI8(ByteStream* stream, int8_t value) { WriteBigEndian(stream, static_cast<uint8_t>(value), 1); }
void ByteStreamWriteU16(ByteStream* stream, uint16_t value) { WriteBigEndian(stream, value, 2); }
void ByteStreamWriteI16(ByteStream* stream, int16_t value) { WriteBigEndian(stream, static_cast<uint16_t>(value), 2); }
void ByteStreamWriteU32(ByteStream* stream, uint32_t value) { WriteBigEndian(stream, value, 4); }
void ByteStreamWriteI32(ByteStream* stream, int32_t value) { WriteBigEndian(stream, static_cast<uint32_t>(value), 4); }

uint32_t ByteStreamBytesLeft(const ByteStream* stream) {
  return stream->readPos < stream->length ? stream->length - stream->readPos : 0;
}

bool ByteStreamFailed(const ByteStream* stream) { return stream->failed; }

const uint8_t* ByteStreamAdvanceRead(ByteStream* stream, uint32_t n) {
  const uint8_t* at = TakeRead(stream, n);
  if (at) return at;
  // A longer failed read gives null, so callers that pass a large n must test the pointer before
  // using it.
  return n <= kZeroBlockSize ? kZeros : nullptr;
}

bool ByteStreamReadBytes(ByteStream* stream, void* out, uint32_t n) {
  const uint8_t* at = TakeRead(stream, n);
  // An empty read leaves out untouched, yet still reports false from a position past the length.
  if (n == 0) return at != nullptr;
  if (!at) {
    std::memset(out, 0, n);
    return false;
  }
  std::memcpy(out, at, n);
  return true;
}

const uint8_t* ByteStreamReadInPlace(ByteStream* stream, uint32_t n) { return ByteStreamAdvanceRead(stream, n); }

uint8_t ByteStreamReadU8(ByteStream* stream) { return static_cast<uint8_t>(ReadBigEndian(stream, 1)); }
int8_t ByteStreamReadI8(ByteStream* stream) { return static_cast<int8_t>(ReadBigEndian(stream, 1)); }
uint16_t ByteStreamReadU16(ByteStream* stream) { return static_cast<uint16_t>(ReadBigEndian(stream, 2)); }
int16_t ByteStreamReadI16(ByteStream* stream) { return static_cast<int16_t>(ReadBigEndian(stream, 2)); }
uint32_t ByteStreamReadU32(ByteStream* stream) { return ReadBigEndian(stream, 4); }
int32_t ByteStreamReadI32(ByteStream* stream) { return static_cast<int32_t>(ReadBigEndian(stream, 4)); }
