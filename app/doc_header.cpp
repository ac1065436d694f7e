/*
 * Builds and checks the masked header block that leads a document. Writing masks the four plain
 * words, adds a check word taken from the unmasked ones, then appends the header stream and its
 * checksum. Reading undoes the mask, judges the version and the words, and goes on to the stream
 * bytes once the block is accepted. Words are stored high byte first by hand, so the layout does
 * not depend on the machine.
 */
#include "app/doc_header.h"

#include "platform/containers/byte_stream.h"
#include "platform/events/clock_time.h"

namespace {

constexpr uint16_t kOldestVersion = 200;
constexpr uint16_t kKindMax = 4;
constexpr uint32_t kHeaderStreamStep = 32;

// The shift is done in int, so the cast is what drops the bits past 16: 0x8001 gives 0x0008.
uint16_t Shifted(uint16_t value) { return static_cast<uint16_t>(value << DocMaskShift); }

uint16_t WordAt(const uint8_t* bytes, int i) {
  return static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
}

void PutWord(uint8_t* bytes, int i, uint16_t value) {
  bytes[2 * i] = static_cast<uint8_t>(value >> 8);
  bytes[2 * i + 1] = static_cast<uint8_t>(value);
}

}  // namespace

void DocHeaderMask(uint16_t seed, const uint16_t plain[4], uint16_t masked[4]) {
  uint16_t m = seed;
  for (int i = 0; i < 4; ++i) {
    masked[i] = plain[i] ^ m;
    // The next mask comes from the stored word, which the reader has too. With seed 1 and a first
    // word of 2, 3 is stored and the next mask is 3 XOR 24 shifted from the old mask's place, or 3
    // XOR 8 = 11.
    m = masked[i] ^ Shifted(m);
  }
}

void DocHeaderUnmask(uint16_t seed, const uint16_t masked[4], uint16_t plain[4]) {
  uint16_t m = seed;
  for (int i = 0; i < 4; ++i) {
    plain[i] = masked[i] ^ m;
    // Must use the stored word as the masking does; taking the plain one would spoil the words
    // from the second on.
    m = masked[i] ^ Shifted(m);
  }
}

uint16_t DocHeaderCheckWord(const uint16_t plain[4]) {
  uint16_t c = 0;
  // The running shift makes the order of the words count: 1, 0, 0, 0 runs through 1, 9, 65 and
  // 585.
  for (int i = 0; i < 4; ++i) c = c ^ Shifted(c) ^ plain[i];
  return c;
}

uint32_t DocChecksum(const uint8_t* bytes, uint32_t n) {
  uint32_t a = 0;
  uint32_t s = 0;
  for (uint32_t i = 0; i < n; ++i) {
    // The low byte of a is zero before each step, so a byte enters unchanged and moves up until it
    // leaves at the top; wrapping on 32 bits is part of the result.
    a = (a ^ bytes[i]) << 8;
    s += a;
  }
  return s;
}

uint16_t DocHeaderDrawSeed() { return static_cast<uint16_t>(RandInt() & 0x7FFF); }

void DocHeaderBlockEncode(const DocHeaderWords* words, uint8_t out[DocHeaderBlockBytes]) {
  const uint16_t plain[4] = {words->kind, words->flags, words->format, words->length};
  uint16_t masked[4];
  DocHeaderMask(words->seed, plain, masked);
  PutWord(out, 0, words->version);
  PutWord(out, 1, words->seed);
  for (int i = 0; i < 4; ++i) PutWord(out, 2 + i, masked[i]);
  PutWord(out, 6, DocHeaderCheckWord(plain));
}

bool DocHeaderBlockWrite(ByteStream* out, uint16_t kind, uint16_t seed, const ByteStream* header) {
  // Tested before the first write. The limit lies below 65536, so the cast of the length to 16
  // bits loses nothing.
  if (header->length > DocHeaderStreamMax) return false;
  DocHeaderWords words = {DocVersion, seed, kind, 0, DocFormatWord, static_cast<uint16_t>(header->length)};
  DocHeaderBlockEncode(&words, ByteStreamWriteInPlace(out, DocHeaderBlockBytes));
  ByteStreamWriteBytes(out, header->data, header->length);
  ByteStreamWriteU32(out, DocChecksum(header->data, header->length));
  return true;
}

DocHeaderResult DocHeaderCheckBlock(const uint8_t block[DocHeaderBlockBytes], uint16_t expectedKind,
                                    DocHeaderCheck* out) {
  *out = DocHeaderCheck{};
  out->version = WordAt(block, 0);
  uint16_t seed = WordAt(block, 1);
  uint16_t masked[4];
  for (int i = 0; i < 4; ++i) masked[i] = WordAt(block, 2 + i);
  uint16_t plain[4];
  DocHeaderUnmask(seed, masked, plain);
  const uint16_t kind = plain[0], flags = plain[1], format = plain[2], length = plain[3];
  // The check word does not cover the version, so it is judged first: 150 is damage, while 201 or
  // 203 is a wrong version whatever the other words hold.
  if (out->version < kOldestVersion) return DocHeaderDamaged;
  if (out->version != DocVersion) return DocHeaderWrongVersion;
  if (WordAt(block, 6) != DocHeaderCheckWord(plain)) return DocHeaderDamaged;
  if (length < DocHeaderStreamMin || length > DocHeaderStreamMax) return DocHeaderDamaged;
  if (format < 1 || format > DocFormatWordMax || (flags & 0xFF) > 1) return DocHeaderDamaged;
  // A kind of 3 passes this range test and is then refused as the wrong kind, unless it is the
  // expected one.
  if (kind == 0 || kind > kKindMax) return DocHeaderDamaged;
  if (kind != expectedKind) return DocHeaderWrongKind;
  out->format = format;
  out->length = length;
  return DocHeaderAccepted;
}

DocHeaderResult DocHeaderRead(ByteStream* in, uint16_t expectedKind, DocHeaderCheck* out) {
  *out = DocHeaderCheck{};
  if (ByteStreamBytesLeft(in) < DocHeaderBlockBytes) return DocHeaderDamaged;
  DocHeaderResult result = DocHeaderCheckBlock(ByteStreamReadInPlace(in, DocHeaderBlockBytes), expectedKind, out);
  if (result != DocHeaderAccepted) return result;
  uint32_t length = out->length;
  // Both the stream bytes and the checksum must be present before either is read; with length at
  // most 65280 the sum cannot wrap.
  if (ByteStreamBytesLeft(in) < length + DocChecksumBytes) return DocHeaderDamaged;
  const uint8_t* bytes = ByteStreamReadInPlace(in, length);
  if (ByteStreamReadU32(in) != DocChecksum(bytes, length)) return DocHeaderDamaged;
  out->header = ByteStreamNew(length, kHeaderStreamStep);
  ByteStreamWriteBytes(out->header, bytes, length);
  return DocHeaderAccepted;
}

DocHeaderResult DocHeaderCheckBytes(const uint8_t* data, uint32_t size, uint16_t expectedKind) {
  ByteStream* in = ByteStreamNew(size, kHeaderStreamStep);
  ByteStreamWriteBytes(in, data, size);
  DocHeaderCheck check;
  DocHeaderResult result = DocHeaderRead(in, expectedKind, &check);
  ByteStreamFree(check.header);
  ByteStreamFree(in);
  return result;
}
