/*
 * Checks the byte form of single document fields in both directions. A table of writers is
 * compared with literal big-endian bytes, a mixed run of fields is written to one stream and read
 * back, and damaged bytes are given to the readers. The fields carry no tags, so a reader has to
 * ask for them in the order in which they were written. A bad value puts the ByteStream into a
 * failed state that lasts, and the damage tests look for that state as well as for the value
 * returned.
 */
#include "app/doc_encoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/containers/byte_stream.h"
#include "platform/text/str.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const ByteStream* s) { return Bytes(s->data, s->data + s->length); }

// Reading starts at the first byte written, with no rewind between. The caller frees the stream.
ByteStream* StreamOf(const Bytes& bytes) {
  ByteStream* s = ByteStreamNew(static_cast<uint32_t>(bytes.size()), 32);
  ByteStreamWriteBytes(s, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return s;
}

TEST(DocEncoding, FieldsHaveTheirFileLayout) {
  struct Case {
    const char* name;
    std::function<void(ByteStream*)> write;
    Bytes bytes;
  };
  // The members of a case differ from one another, so a swapped pair shows in the bytes. Rect16 is
  // built as top, left, bottom, right but stored as left, top, right, bottom: {1, 2, 3, -4}
  // becomes the words 2, 1, 0xFFFC, 3.
  const Case cases[] = {
      {"a Rect is left, top, right, bottom",
       [](ByteStream* s) { StreamWriteRect(s, Rect16{/*top*/ 1, /*left*/ 2, /*bottom*/ 3, /*right*/ -4}); },
       {0x00, 0x02, 0x00, 0x01, 0xFF, 0xFC, 0x00, 0x03}},
      {"a Point is its low half (h) first", [](ByteStream* s) { StreamWritePoint(s, Point16{0x0102, -2}); },
       {0x01, 0x02, 0xFF, 0xFE}},
      {"a Color16", [](ByteStream* s) {
         Color16 c{0xFFFF, 0x0102, 0x8000};
         StreamWriteColor16(s, &c);
       },
       {0xFF, 0xFF, 0x01, 0x02, 0x80, 0x00}},
      {"a StyleRecord drops the two trailing bytes", [](ByteStream* s) {
         // The two trailing bytes are non-zero, so they would show up if the writer stored them.
         ColorStyle style{{1, 2, 3}, 0x0A0B, {0x77, 0x88}};
         StreamWriteStyle(s, &style);
       },
       {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x0A, 0x0B}},
      {"a String16", [](ByteStream* s) { EXPECT_TRUE(StreamWriteString16(s, "abc")); }, {0x00, 0x03, 'a', 'b', 'c'}},
      {"an empty String16", [](ByteStream* s) { EXPECT_TRUE(StreamWriteString16(s, "")); }, {0x00, 0x00}},
      {"a String32", [](ByteStream* s) { StreamWriteString32(s, "xy", 2); }, {0, 0, 0, 2, 'x', 'y'}},
      {"flags", [](ByteStream* s) {
         StreamWriteFlag(s, true);
         StreamWriteFlag(s, false);
       },
       {0x01, 0x00}},
      {"a closed window", [](ByteStream* s) {
         // A closed window is the single word 0x7FFF where x would stand. Its position and size
         // are lost, even though the size is asked for here.
         WindowPlacementRecord p{false, 10, 20, 30, 40};
         WindowPlacementWrite(s, &p, true);
       },
       {0x7F, 0xFF}},
      {"a window with its size", [](ByteStream* s) {
         WindowPlacementRecord p{true, -3, 20, 300, 0x0102};
         WindowPlacementWrite(s, &p, true);
       },
       {0xFF, 0xFD, 0x00, 0x14, 0x01, 0x2C, 0x01, 0x02}},
      {"a window without its size", [](ByteStream* s) {
         // Nothing in the bytes tells whether a size follows, so the reader must be given the same
         // flag as the writer.
         WindowPlacementRecord p{true, 5, 6, 300, 400};
         WindowPlacementWrite(s, &p, false);
       },
       {0x00, 0x05, 0x00, 0x06}},
      {"a length filled in later", [](ByteStream* s) {
         // The length covers what is written between the two calls: a word and a byte make 3. Its
         // own four bytes and the 9 written afterwards are not counted.
         uint32_t at = StreamLengthBegin(s);
         ByteStreamWriteU16(s, 0xABCD);
         ByteStreamWriteU8(s, 1);
         StreamLengthEnd(s, at);
         ByteStreamWriteU8(s, 9);
       },
       {0, 0, 0, 3, 0xAB, 0xCD, 0x01, 0x09}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteStream* s = ByteStreamNew(0, 16);
    c.write(s);
    EXPECT_EQ(BytesOf(s), c.bytes);
    ByteStreamFree(s);
  }
}

TEST(DocEncoding, FieldsComeBack) {
  ByteStream* s = ByteStreamNew(0, 16);
  StreamWriteRect(s, Rect16{-7, 8, 900, -1000});
  StreamWritePoint(s, Point16{-32768, 32767});
  ColorStyle style{{0xFFFF, 0, 0x1234}, 74, {9, 9}};
  StreamWriteStyle(s, &style);
  StreamWriteReal(s, -0.1);
  // An Interval may have an infinite bound, while StreamReadFiniteReal fails on an infinity.
  StreamWriteInterval(s, Interval{-std::numeric_limits<double>::infinity(), 2.5});
  StreamWriteString16(s, "caf\xE9");
  // 70000 is more than a 16-bit length can hold (65535), so this text needs the four-byte length.
  std::string text(70000, 'q');
  StreamWriteString32(s, text.c_str(), static_cast<uint32_t>(text.size()));
  WindowPlacementRecord open{true, 100, -20, 640, 480};
  WindowPlacementWrite(s, &open, true);
  WindowPlacementRecord closed{};
  WindowPlacementWrite(s, &closed, false);

  Rect16 r = StreamReadRect(s);
  EXPECT_EQ(r.top, -7);
  EXPECT_EQ(r.left, 8);
  EXPECT_EQ(r.bottom, 900);
  EXPECT_EQ(r.right, -1000);
  Point16 p = StreamReadPoint(s);
  EXPECT_EQ(p.h, -32768);
  EXPECT_EQ(p.v, 32767);
  ColorStyle back = StreamReadStyle(s);
  EXPECT_EQ(back.color.red, 0xFFFF);
  EXPECT_EQ(back.color.blue, 0x1234);
  EXPECT_EQ(back.pattern, 74);
  // The OR is zero only if both bytes are; they were 9 and 9 when written.
  EXPECT_EQ(back.extra[0] | back.extra[1], 0) << "the trailing bytes are not stored";
  EXPECT_EQ(StreamReadFiniteReal(s), -0.1);
  Interval i = StreamReadInterval(s);
  EXPECT_EQ(i.lo, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(i.hi, 2.5);
  uint32_t n = 0;
  char* name = StreamReadString16(s, &n);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "caf\xE9");
  EXPECT_EQ(n, 4u);
  StrFree(name);
  char* long32 = StreamReadString32(s, &n);
  ASSERT_NE(long32, nullptr);
  EXPECT_EQ(n, 70000u);
  // Building the std::string from the bare pointer relies on the reader ending the text with a
  // zero byte.
  EXPECT_EQ(std::string(long32), text);
  StrFree(long32);
  WindowPlacementRecord o = WindowPlacementRead(s, true);
  EXPECT_TRUE(o.open);
  EXPECT_EQ(o.x, 100);
  EXPECT_EQ(o.y, -20);
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 480);
  EXPECT_FALSE(WindowPlacementRead(s, false).open);
  EXPECT_FALSE(ByteStreamFailed(s));
  // Nothing left over means that the readers together took exactly the bytes the writers made.
  EXPECT_EQ(ByteStreamBytesLeft(s), 0u);
  ByteStreamFree(s);
}

TEST(DocEncoding, DamagedFieldsFailTheStreamForGood) {
  const Bytes nanReal = {0x80, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // This infinity is the positive one: placed before the Real called one, it makes an Interval
  // whose low bound lies above its high bound.
  const Bytes infReal = {0x80, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Bytes one = {0x00, 0x00, 0x00, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0};
  auto concat = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    std::function<void(ByteStream*)> read;
    bool followed = true;  // a record follows; fields cut short end the stream
  };
  // A value out of range comes back as the low bound and not as zero: the word 0 read with the
  // range 1 to 2 gives 1.
  const Case cases[] = {
      {"a flag of 2", {0x02}, [](ByteStream* s) { StreamReadFlag(s); }},
      {"a flag of -1", {0xFF}, [](ByteStream* s) { StreamReadFlag(s); }},
      {"a byte above its range", {0x08}, [](ByteStream* s) { EXPECT_EQ(StreamReadU8Range(s, 0, 7), 0); }},
      {"a word below its range", {0x00, 0x00}, [](ByteStream* s) { EXPECT_EQ(StreamReadU16Range(s, 1, 2), 1); }},
      {"a signed word above its range", {0x00, 0x04},
       [](ByteStream* s) { EXPECT_EQ(StreamReadI16Range(s, 0, 3), 0); }},
      {"an infinite Real where a finite one belongs", infReal,
       [](ByteStream* s) { EXPECT_EQ(StreamReadFiniteReal(s), 0.0); }},
      {"a NaN Real where a finite one belongs", nanReal, [](ByteStream* s) { StreamReadFiniteReal(s); }},
      {"an Interval with a NaN bound", concat({one, nanReal}), [](ByteStream* s) { StreamReadInterval(s); }},
      {"an Interval the wrong way round", concat({infReal, one}),
       [](ByteStream* s) {
         Interval i = StreamReadInterval(s);
         EXPECT_EQ(i.lo, 0.0);
         EXPECT_EQ(i.hi, 0.0);
       }},
      {"a String16 longer than the bytes left", {0x00, 0x10, 'a', 'b', 'c'},
       [](ByteStream* s) { EXPECT_EQ(StreamReadString16(s), nullptr); }},
      {"a String16 without its length", {0x00}, [](ByteStream* s) { EXPECT_EQ(StreamReadString16(s), nullptr); }, false},
      {"a String32 claiming 4 GB", {0xFF, 0xFF, 0xFF, 0xFF, 'a'},
       [](ByteStream* s) { EXPECT_EQ(StreamReadString32(s), nullptr); }},
      {"a Rect cut short", {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00}, [](ByteStream* s) { StreamReadRect(s); }, false},
      {"a placement cut before its size", {0x00, 0x05, 0x00, 0x06, 0x01},
       [](ByteStream* s) { WindowPlacementRead(s, true); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.bytes;
    // The two extra bytes are non-zero, so a zero read later comes from the failure and not from
    // the data. Fields cut short go without them, because the bytes would complete the field: the
    // seven-byte Rect would get its eighth.
    if (c.followed) bytes.insert(bytes.end(), {0x12, 0x34});
    ByteStream* s = StreamOf(bytes);
    c.read(s);
    EXPECT_TRUE(ByteStreamFailed(s));
    EXPECT_EQ(ByteStreamReadU16(s), 0) << "later reads give zeros";
    EXPECT_TRUE(ByteStreamFailed(s));
    ByteStreamFree(s);
  }
}

TEST(DocEncoding, ATextTooLongForAString16IsNotWritten) {
  std::string text(65536, 'z');
  ByteStream* s = ByteStreamNew(0, 16);
  EXPECT_FALSE(StreamWriteString16(s, text.c_str()));
  // The refusal comes before the length word is written, so the stream stays empty and usable for
  // the next write.
  EXPECT_EQ(s->length, 0u);
  text.pop_back();
  EXPECT_TRUE(StreamWriteString16(s, text.c_str()));
  // 65535 bytes of text, the most a 16-bit length can name, plus the two bytes of the length.
  EXPECT_EQ(s->length, 65537u);
  ByteStreamFree(s);
}

}  // namespace
