/*
 * Pins the layout and the checks of a document's opening block: a version, a seed, four masked
 * words and a check word, followed by the header stream and its checksum. Document() assembles
 * such bytes from plain words, so a test can plant values such as another version; other tests go
 * through DocHeaderBlockWrite. The bytes, damaged or not, then go to DocHeaderRead, which consumes
 * a stream, or to DocHeaderCheckBytes, which judges raw bytes. An accepted read hands back a
 * second stream in check.header, which the test frees along with its own.
 */
#include "app/doc_header.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/containers/byte_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const ByteStream* s) { return Bytes(s->data, s->data + s->length); }

ByteStream* StreamOf(const Bytes& bytes) {
  ByteStream* s = ByteStreamNew(static_cast<uint32_t>(bytes.size()), 32);
  ByteStreamWriteBytes(s, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return s;
}

// The step of 29 is odd, so the pattern takes 256 bytes to repeat and neighbouring bytes differ.
// The same n gives the same bytes, which lets a test rebuild the expected stream instead of
// keeping it.
Bytes HeaderStreamBytes(size_t n) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 29 + 3);
  return bytes;
}

void AppendU32(Bytes* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

// A document from its plain header words: the block, words.length stream bytes and their checksum, then a tail
// standing for the engine state.
Bytes Document(const DocHeaderWords& words, size_t streamBytes, const Bytes& tail = {}) {
  Bytes out(DocHeaderBlockBytes);
  DocHeaderBlockEncode(&words, out.data());
  Bytes stream = HeaderStreamBytes(streamBytes);
  out.insert(out.end(), stream.begin(), stream.end());
  // The checksum covers the stream bytes alone, so changing a header word never upsets it and a
  // refusal can be traced to the word.
  AppendU32(&out, DocChecksum(stream.data(), static_cast<uint32_t>(stream.size())));
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

DocHeaderWords Sound(uint16_t kind = DocumentKindFull, uint16_t length = 12) {
  return DocHeaderWords{DocVersion, 0x1234, kind, 0, DocFormatWord, length};
}

TEST(DocHeader, TheChecksumSumsTheShiftedRunningXor) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  // Each byte is xored into the running value, which then moves up 8 bits and is added to the sum:
  // 0x6100 + 0x616200 + 0x61626300 = 0x61C42600.
  EXPECT_EQ(DocChecksum(abc, 3), 0x61C42600u);
  EXPECT_EQ(DocChecksum(nullptr, 0), 0u);
  // From the third byte on the running value stays at 0xFFFFFF00, which is -256 on 32 bits, so the
  // sum is 0xFF00 + 0xFFFF00 - 998 * 256 = 0xFD1800.
  Bytes ones(1000, 0xFF);
  EXPECT_EQ(DocChecksum(ones.data(), 1000), 0x00FD1800u) << "wraps on 32 bits";
}

TEST(DocHeader, MaskingAndCheckWordArePinnedForAFixedSeed) {
  // Seed 0x1234, a full document (kind 2), flag word 0, format word 1, L = 0x123, with the shift of 3.
  Bytes block(DocHeaderBlockBytes);
  DocHeaderWords words = {202, 0x1234, 2, 0, 1, 0x0123};
  DocHeaderBlockEncode(&words, block.data());
  // Each mask is the previous masked word xor the previous mask shifted left by 3, starting from
  // the seed. The kind gives 0x1234 ^ 2 = 0x1236; the next mask is 0x1236 ^ 0x91A0 = 0x8396, which
  // a flag word of 0 leaves showing. The words must therefore be unmasked in order.
  EXPECT_EQ(block, (Bytes{0x00, 0xCA, 0x12, 0x34, 0x12, 0x36, 0x83, 0x96, 0x9F, 0x27, 0x67, 0x34, 0x05, 0xB8}));
  // A skeleton of L = 10 under the largest seed.
  words = {202, 0x7FFF, 1, 0, 1, 10};
  DocHeaderBlockEncode(&words, block.data());
  // The check word comes from the plain words. A running value is shifted left by 3 and xored with
  // each word in turn, here 1, 8, 0x41 and 0x202, and those four xored together give 0x024A.
  EXPECT_EQ(block, (Bytes{0x00, 0xCA, 0x7F, 0xFF, 0x7F, 0xFE, 0x80, 0x06, 0x80, 0x37, 0x81, 0x8D, 0x02, 0x4A}));

  const uint16_t plain[4] = {2, 1, 2, 65280};
  uint16_t masked[4];
  uint16_t back[4];
  // Seed 0 leaves the kind readable as 2, but the next mask is then 2, so the flag word 1 is still
  // stored as 3.
  for (uint16_t seed : {0, 1, 0x5555, 0x7FFF}) {
    DocHeaderMask(seed, plain, masked);
    DocHeaderUnmask(seed, masked, back);
    EXPECT_EQ(Bytes(back, back + 4), Bytes(plain, plain + 4)) << seed;
  }
}

TEST(DocHeader, TwoSavesDifferOnlyInTheSeedAndTheMaskedWords) {
  ByteStream* header = StreamOf(HeaderStreamBytes(300));
  ByteStream* a = ByteStreamNew(0, 64);
  ByteStream* b = ByteStreamNew(0, 64);
  ASSERT_TRUE(DocHeaderBlockWrite(a, DocumentKindSkeleton, 17, header));
  ASSERT_TRUE(DocHeaderBlockWrite(b, DocumentKindSkeleton, 30000, header));
  Bytes x = BytesOf(a);
  Bytes y = BytesOf(b);
  ASSERT_EQ(x.size(), DocHeaderBlockBytes + 300 + DocChecksumBytes);
  ASSERT_EQ(x.size(), y.size());
  for (size_t i = 0; i < x.size(); ++i) {
    // Bytes 2 to 11 hold the seed and the masked words. The check word at 12 must match although
    // the seeds differ, because it is taken before masking. Single bytes inside the masked range
    // may coincide by chance, so that range is compared as a whole below.
    if (i < 2 || i >= 12) EXPECT_EQ(x[i], y[i]) << i;
  }
  EXPECT_NE(Bytes(x.begin() + 2, x.begin() + 12), Bytes(y.begin() + 2, y.begin() + 12));
  ByteStreamFree(a);
  ByteStreamFree(b);
  ByteStreamFree(header);
}

TEST(DocHeader, AHeaderStreamOverTheLimitIsRefusedUncut) {
  struct Case {
    uint32_t length;
    bool written;
  };
  // 70000 would pass as 4464 if it were cut to 16 bits before the test, so the limit has to be
  // applied to the full length. A refusal must also come before the first byte is written, hence
  // the expected output length of 0.
  for (const Case& c : {Case{8, true}, Case{65280, true}, Case{65281, false}, Case{70000, false}}) {
    SCOPED_TRACE(c.length);
    ByteStream* header = StreamOf(HeaderStreamBytes(c.length));
    ByteStream* out = ByteStreamNew(0, 64);
    EXPECT_EQ(DocHeaderBlockWrite(out, DocumentKindFull, 5, header), c.written);
    EXPECT_EQ(out->length, c.written ? DocHeaderBlockBytes + c.length + DocChecksumBytes : 0u);
    ByteStreamFree(out);
    ByteStreamFree(header);
  }
}

TEST(DocHeader, TheSeedIsDrawnFromTheStandardGenerator) {
  std::srand(99);
  uint16_t first = DocHeaderDrawSeed();
  std::srand(99);
  EXPECT_EQ(DocHeaderDrawSeed(), first);
  // The seed must fit in 15 bits even where the library's RAND_MAX is larger.
  for (int i = 0; i < 100; ++i) EXPECT_LE(DocHeaderDrawSeed(), 0x7FFF);
}

TEST(DocHeader, TheCheckGoesOverVersionsKindsLengthsAndWords) {
  struct Case {
    const char* name;
    DocHeaderWords words;
    uint16_t expected;
    DocHeaderResult result;
    uint16_t checkWordFlip = 0;  // bits flipped in the stored check word
    uint16_t maskedFlip = 0;     // bits flipped in the stored kind word
  };
  auto with = [](auto change) {
    DocHeaderWords w = Sound();
    change(&w);
    return w;
  };
  // A version of 200 to 203 other than 202 is reported as wrong before the check word is looked
  // at, while 199 counts as damage. Kinds 1 to 4 are known, so a mismatch there is a wrong kind; 0
  // and 5 are damage.
  const Case cases[] = {
      {"sound", Sound(), DocumentKindFull, DocHeaderAccepted},
      {"version 199", with([](DocHeaderWords* w) { w->version = 199; }), DocumentKindFull, DocHeaderDamaged},
      {"version 200", with([](DocHeaderWords* w) { w->version = 200; }), DocumentKindFull, DocHeaderWrongVersion},
      {"version 201", with([](DocHeaderWords* w) { w->version = 201; }), DocumentKindFull, DocHeaderWrongVersion},
      {"version 203", with([](DocHeaderWords* w) { w->version = 203; }), DocumentKindFull, DocHeaderWrongVersion},
      {"version 201 before the check word", with([](DocHeaderWords* w) { w->version = 201; }), DocumentKindFull,
       DocHeaderWrongVersion, 0x0400},
      {"a full document named as a skeleton", Sound(), DocumentKindSkeleton, DocHeaderWrongKind},
      {"a skeleton named as a full document", Sound(DocumentKindSkeleton), DocumentKindFull, DocHeaderWrongKind},
      {"kind 0", Sound(0), DocumentKindFull, DocHeaderDamaged},
      {"kind 3", Sound(3), DocumentKindFull, DocHeaderWrongKind},
      {"kind 4", Sound(4), DocumentKindFull, DocHeaderWrongKind},
      {"kind 5", Sound(5), DocumentKindFull, DocHeaderDamaged},
      {"L = 8", Sound(DocumentKindFull, 8), DocumentKindFull, DocHeaderDamaged},
      {"L = 9", Sound(DocumentKindFull, 9), DocumentKindFull, DocHeaderDamaged},
      {"L = 10", Sound(DocumentKindFull, 10), DocumentKindFull, DocHeaderAccepted},
      {"L = 65280", Sound(DocumentKindFull, 65280), DocumentKindFull, DocHeaderAccepted},
      {"L = 65281", Sound(DocumentKindFull, 65281), DocumentKindFull, DocHeaderDamaged},
      {"flag word 1", with([](DocHeaderWords* w) { w->flags = 1; }), DocumentKindFull, DocHeaderAccepted},
      {"flag word 2", with([](DocHeaderWords* w) { w->flags = 2; }), DocumentKindFull, DocHeaderDamaged},
      {"flag word 0x101: only its low byte counts", with([](DocHeaderWords* w) { w->flags = 0x101; }),
       DocumentKindFull, DocHeaderAccepted},
      {"format word 0", with([](DocHeaderWords* w) { w->format = 0; }), DocumentKindFull, DocHeaderDamaged},
      {"format word 2", with([](DocHeaderWords* w) { w->format = 2; }), DocumentKindFull, DocHeaderAccepted},
      {"format word 3", with([](DocHeaderWords* w) { w->format = 3; }), DocumentKindFull, DocHeaderDamaged},
      {"a bad check word", Sound(), DocumentKindFull, DocHeaderDamaged, 0x0001},
      {"a masked word changed", Sound(), DocumentKindFull, DocHeaderDamaged, 0, 0x0100},
  };
  const Bytes tail = {0xE0, 0x57};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is as long as the words say, even for a refused length, so a short document
    // cannot be the reason for the refusal.
    Bytes doc = Document(c.words, c.words.length, tail);
    // Words are stored high byte first: the check word is at 12 and 13, the masked kind at 4 and
    // 5. Flipping after encoding leaves the check word out of step with the words.
    doc[12] ^= static_cast<uint8_t>(c.checkWordFlip >> 8);
    doc[13] ^= static_cast<uint8_t>(c.checkWordFlip);
    doc[4] ^= static_cast<uint8_t>(c.maskedFlip >> 8);
    doc[5] ^= static_cast<uint8_t>(c.maskedFlip);
    ByteStream* in = StreamOf(doc);
    DocHeaderCheck check;
    EXPECT_EQ(DocHeaderRead(in, c.expected, &check), c.result);
    // The version is reported on refusals too, so it must be filled in before the other checks can
    // return.
    EXPECT_EQ(check.version, c.words.version);
    EXPECT_EQ(DocHeaderCheckBytes(doc.data(), static_cast<uint32_t>(doc.size()), c.expected), c.result);
    if (c.result == DocHeaderAccepted) {
      EXPECT_EQ(check.format, c.words.format);
      EXPECT_EQ(check.length, c.words.length);
      ASSERT_NE(check.header, nullptr);
      EXPECT_EQ(BytesOf(check.header), HeaderStreamBytes(c.words.length));
      EXPECT_EQ(check.header->readPos, 0u);
      EXPECT_EQ(ByteStreamReadU16(in), 0xE057) << "the engine state follows the checksum";
    } else {
      EXPECT_EQ(check.header, nullptr);
    }
    ByteStreamFree(check.header);
    ByteStreamFree(in);
  }
}

TEST(DocHeader, DamageAfterTheWordsIsRefused) {
  Bytes doc = Document(Sound(), 12);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes badSum = doc;
  // This document has no tail, so its last byte is the low byte of the checksum.
  badSum.back() ^= 1;
  Bytes badStream = doc;
  badStream[DocHeaderBlockBytes + 5] ^= 0x40;
  const Case cases[] = {
      {"a checksum that differs", badSum},
      {"a header-stream byte changed", badStream},
      {"the checksum cut short", Bytes(doc.begin(), doc.end() - 1)},
      {"the header stream cut short", Bytes(doc.begin(), doc.begin() + DocHeaderBlockBytes + 11)},
      {"the words cut short", Bytes(doc.begin(), doc.begin() + 13)},
      {"nothing", Bytes{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteStream* in = StreamOf(c.bytes);
    DocHeaderCheck check;
    EXPECT_EQ(DocHeaderRead(in, DocumentKindFull, &check), DocHeaderDamaged);
    EXPECT_EQ(check.header, nullptr);
    ByteStreamFree(in);
  }
}

// A flip in a masked word also changes the words unmasked after it; those the check word misses with the
// shift of 3 move the kind or the format word out of range.
TEST(DocHeader, EverySingleBitFlipInTheBlockIsRefused) {
  ByteStream* header = StreamOf(HeaderStreamBytes(40));
  ByteStream* out = ByteStreamNew(0, 64);
  ASSERT_TRUE(DocHeaderBlockWrite(out, DocumentKindSkeleton, 4242, header));
  Bytes doc = BytesOf(out);
  // The stream and the checksum are covered too: 14 + 40 + 4 = 58 bytes, or 464 flips. The kind of
  // refusal is left open, since a flipped version bit can turn 202 into 203, which is a wrong
  // version and not damage.
  for (size_t bit = 0; bit < doc.size() * 8; ++bit) {
    Bytes flipped = doc;
    flipped[bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
    SCOPED_TRACE(bit);
    EXPECT_NE(DocHeaderCheckBytes(flipped.data(), static_cast<uint32_t>(flipped.size()), DocumentKindSkeleton),
              DocHeaderAccepted);
  }
  ByteStreamFree(out);
  ByteStreamFree(header);
}

}  // namespace
