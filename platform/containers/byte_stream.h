// ByteStream: the growable big-endian byte buffer that every file, clipboard and preferences format goes
// through; writes grow the storage to exactly the new write position. Reads are checked against the written
// length (the furthest write position; fill a stream for reading with ByteStreamWriteInPlace): a read past it
// copies nothing, answers zeros and sets a sticky failure flag that readers test with ByteStreamFailed.
#pragma once
#include <cstdint>

struct ByteStream {
  uint32_t reserved;  // running total of ByteStreamReserve requests
  uint32_t capacity;
  uint32_t writePos;
  uint32_t readPos;
  uint32_t step;    // given at creation, kept
  uint8_t* data;    // capacity bytes, owned by the stream
  uint32_t length;  // the written length: the furthest write position, at most capacity
  bool failed;      // a read went past the written length
};

// Sizes past 0x7FFFFFFF bytes cannot be allocated and take the out-of-memory path: a size read from outside
// is validated against the bytes actually available before a stream is made or grown with it.
ByteStream* ByteStreamNew(uint32_t capacity, uint32_t step);
void ByteStreamFree(ByteStream* stream);
void ByteStreamSetWritePos(ByteStream* stream, uint32_t pos);
void ByteStreamSetReadPos(ByteStream* stream, uint32_t pos);
void ByteStreamResize(ByteStream* stream, uint32_t capacity);     // the written length is cut to it
void ByteStreamReserve(ByteStream* stream, uint32_t n);           // reserved += n; capacity grows to reserved
uint8_t* ByteStreamAdvanceWrite(ByteStream* stream, uint32_t n);  // the place where the n bytes go
void ByteStreamWriteBytes(ByteStream* stream, const void* bytes, uint32_t n);
uint8_t* ByteStreamWriteInPlace(ByteStream* stream, uint32_t n);  // room for n bytes, filled by the caller
void ByteStreamWriteU8(ByteStream* stream, uint8_t value);
void ByteStreamWriteI8(ByteStream* stream, int8_t value);
void ByteStreamWriteU16(ByteStream* stream, uint16_t value);
void ByteStreamWriteI16(ByteStream* stream, int16_t value);
void ByteStreamWriteU32(ByteStream* stream, uint32_t value);
void ByteStreamWriteI32(ByteStream* stream, int32_t value);

uint32_t ByteStreamBytesLeft(const ByteStream* stream);  // written length minus read position, 0 past it
bool ByteStreamFailed(const ByteStream* stream);
// The place of the next n bytes. Past the written length: a block of n zeros when n <= 65535, else null.
const uint8_t* ByteStreamAdvanceRead(ByteStream* stream, uint32_t n);
bool ByteStreamReadBytes(ByteStream* stream, void* out, uint32_t n);   // past the end: out gets n zeros, false
const uint8_t* ByteStreamReadInPlace(ByteStream* stream, uint32_t n);  // skip n bytes (as AdvanceRead)
uint8_t ByteStreamReadU8(ByteStream* stream);
int8_t ByteStreamReadI8(ByteStream* stream);
uint16_t ByteStreamReadU16(ByteStream* stream);
int16_t ByteStreamReadI16(ByteStream* stream);
uint32_t ByteStreamReadU32(ByteStream* stream);
int32_t ByteStreamReadI32(ByteStream* stream);
