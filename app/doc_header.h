// The header block of a document: version, seed, four words masked under the seed (kind, flag word, format
// word, length L of the header stream), a check word over the plain words, then the L-byte header stream and
// its checksum. The shift of the masking and the check word is DocMaskShift, fixed for every file (changing it
// makes every existing document unreadable); with a shift of 4 or less every single-bit flip of the block is
// caught by the check word or by the range of a word it changes.
#pragma once
#include <cstdint>

struct ByteStream;

constexpr uint16_t DocVersion = 202;
constexpr unsigned DocMaskShift = 3;
constexpr uint16_t DocFormatWord = 1;       // what writers write; 2 is accepted and reads as an empty graph
constexpr uint16_t DocFormatWordMax = 2;
constexpr uint32_t DocHeaderBlockBytes = 14;  // the seven words
constexpr uint32_t DocChecksumBytes = 4;
constexpr uint32_t DocHeaderStreamMin = 10;
constexpr uint32_t DocHeaderStreamMax = 65280;

enum DocumentKind : uint16_t {
  DocumentKindSkeleton = 1,
  DocumentKindFull = 2,
  DocumentKindPicture = 4,  // a picture with an embedded definition; never written
};

// The plain header words, in the order they are masked.
struct DocHeaderWords {
  uint16_t version;
  uint16_t seed;
  uint16_t kind;
  uint16_t flags;   // 0 or 1 in its low byte, no fixed meaning; writers write 0
  uint16_t format;
  uint16_t length;  // L
};

// m1 = seed; word i is stored as p_i XOR m_i, and m_(i+1) = stored_i XOR (m_i << S), on 16 bits.
void DocHeaderMask(uint16_t seed, const uint16_t plain[4], uint16_t masked[4]);
void DocHeaderUnmask(uint16_t seed, const uint16_t masked[4], uint16_t plain[4]);
// c_0 = 0, c_i = c_(i-1) XOR (c_(i-1) << S) XOR p_i over the plain words; the check word is c_4.
uint16_t DocHeaderCheckWord(const uint16_t plain[4]);
// a = 0, s = 0; for each byte b: a = (a XOR b) << 8, s = s + a; on 32 bits. "abc" gives 0x61C42600.
uint32_t DocChecksum(const uint8_t* bytes, uint32_t n);
// The seed of a save: 0 to 32767 from the standard generator.
uint16_t DocHeaderDrawSeed();

// The 14 bytes of a header block for these words (tests forge blocks of other versions with it).
void DocHeaderBlockEncode(const DocHeaderWords* words, uint8_t out[DocHeaderBlockBytes]);
// Appends the header block of version 202, flag word 0, format word 1: the seven words, the header stream's
// written bytes and their checksum. False, with nothing written, when the stream passes DocHeaderStreamMax
// bytes: the save must fail rather than cut L.
bool DocHeaderBlockWrite(ByteStream* out, uint16_t kind, uint16_t seed, const ByteStream* header);

enum DocHeaderResult : uint16_t {
  DocHeaderAccepted = 0,
  DocHeaderDamaged = 1,       // the caller shows the corrupted-document alert
  DocHeaderWrongVersion = 2,  // the caller shows the version alert: newer when version > DocVersion
  DocHeaderWrongKind = 4,     // the caller shows the type-identification alert
};

struct DocHeaderCheck {
  ByteStream* header;  // accepted: the header stream, filled for reading, the caller's; else null
  uint16_t format;     // accepted: 1 or 2
  uint16_t version;    // the file's version, for the version alert
  uint16_t length;     // L
};

// The seven words alone: the version first (below 200 damaged, other than 202 wrong version), then the check
// word, L, the format word, the flag word and the kind (0 or above 4 damaged), then the expected kind.
DocHeaderResult DocHeaderCheckBlock(const uint8_t block[DocHeaderBlockBytes], uint16_t expectedKind,
                                    DocHeaderCheck* out);
// The whole header block from the read position of in (a document's first byte): on acceptance out->header
// holds the L bytes and in is positioned behind the checksum, where a full document's engine state begins.
// A block cut short or a checksum that differs is damage; nothing is allocated unless all L bytes are there.
DocHeaderResult DocHeaderRead(ByteStream* in, uint16_t expectedKind, DocHeaderCheck* out);

// For fuzzing: the header check of a whole document in memory, every stream freed again.
DocHeaderResult DocHeaderCheckBytes(const uint8_t* data, uint32_t size, uint16_t expectedKind);
