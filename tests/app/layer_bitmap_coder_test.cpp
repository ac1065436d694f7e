/*
 * Tests the coder that packs one-bit layers into rows of fills, runs or literal bytes behind a
 * short header. CodedLayer is a plain in-memory layer that feeds and receives rows through the
 * coder's callbacks, so the expected bytes do not depend on the program's own bitmap types. Fixed
 * byte sequences pin down the format in both directions; damaged, shortened and pseudo-random
 * input exercises the decoder. The last tests send the same pictures through bitmap ports, cell
 * masks and a saved cell queue and compare them with the plain layer's coding.
 */
#include "app/layer_bitmap_coder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "graphing/cell_mask.h"
#include "graphing/queue_state.h"
#include "platform/containers/byte_stream.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/port_blit.h"
#include "tests/graphing/queue_testing.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A layer held as coded rows in memory (top row first, ceil(W / 8) bytes a row, 1 black), with whatever bits
// a test puts past W: the coder's picture of a layer, written independently of the ports and masks.
struct CodedLayer {
  uint16_t width;
  uint16_t height;
  Bytes bytes;

  // The bytes start at zero, so a new layer is white throughout, including the bits past W.
  CodedLayer(uint16_t w, uint16_t h) : width(w), height(h), bytes(static_cast<size_t>(RowBytes(w)) * h) {}
  // Rounds up to whole bytes: 290 pixels need 37 bytes and 20 need 3. The unsigned constant keeps
  // the sum from wrapping at the largest width.
  static uint32_t RowBytes(uint16_t w) { return (w + 7u) / 8u; }
  uint8_t* Row(uint32_t y) { return bytes.data() + static_cast<size_t>(y) * RowBytes(width); }
  // The leftmost pixel is the highest bit of its byte. Pixel 9 is in byte 1 at bit 7 - 1 = 6,
  // which Set reaches with the mask 0x80 >> 1 = 0x40.
  bool Get(uint32_t x, uint32_t y) const { return (bytes[y * RowBytes(width) + x / 8] >> (7 - x % 8)) & 1; }
  void Set(uint32_t x, uint32_t y, bool black) {
    uint8_t& b = bytes[y * RowBytes(width) + x / 8];
    b = static_cast<uint8_t>(black ? (b | (0x80 >> (x % 8))) : (b & ~(0x80 >> (x % 8))));
  }
  // Bits past W are left as they are, so a test can set them itself after painting.
  void Paint(const std::function<bool(uint32_t, uint32_t)>& black) {
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) Set(x, y, black(x, y));
  }
  // The pixels only, bits past W dropped.
  std::vector<bool> Pixels() const {
    std::vector<bool> out;
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) out.push_back(Get(x, y));
    return out;
  }

  static uint8_t* BufferRow(const PixelBuffer* buffer, uint16_t count, uint16_t i) {
    // The buffer stores its rows bottom first, so with three rows row 0 of the group is found at
    // index 2. The stride counts 32-bit words, hence the factor 4.
    return buffer->data + static_cast<size_t>(count - 1 - i) * buffer->stride * 4u;
  }
  // Copies a group of rows into the coder's buffer, inverted because a coded 1 is black while the
  // buffer uses 0 for black. Bytes between the row's last byte and the end of the stride are not
  // set, so the encoder may not depend on them.
  static void Load(void* data, uint16_t first, uint16_t count, PixelBuffer* buffer) {
    auto* layer = static_cast<CodedLayer*>(data);
    for (uint16_t i = 0; i < count; ++i)
      for (uint32_t b = 0; b < RowBytes(layer->width); ++b)
        BufferRow(buffer, count, i)[b] = static_cast<uint8_t>(~layer->Row(first + i)[b]);
  }
  // The reverse of Load, with the same inversion and row order. Whole bytes are stored, so bits
  // past W may come back changed; comparisons therefore use Pixels().
  static void Store(void* data, uint16_t first, uint16_t count, const PixelBuffer* buffer) {
    auto* layer = static_cast<CodedLayer*>(data);
    for (uint16_t i = 0; i < count; ++i)
      for (uint32_t b = 0; b < RowBytes(layer->width); ++b)
        layer->Row(first + i)[b] = static_cast<uint8_t>(~BufferRow(buffer, count, i)[b]);
  }
  // The returned rows point back at this layer, which has to stay in place for as long as they are
  // used.
  LayerBitmapRows Rows() { return LayerBitmapRows{width, height, Load, Store, this}; }
};

Bytes BytesOf(const ByteStream* s) { return Bytes(s->data, s->data + s->length); }

ByteStream* StreamOf(const Bytes& bytes) {
  // The caller frees the stream. Reading and writing have separate positions, so the filled stream
  // can be read from its first byte at once.
  ByteStream* s = ByteStreamNew(static_cast<uint32_t>(bytes.size()), 32);
  ByteStreamWriteBytes(s, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return s;
}

// A whole coded layer: W, H, the byte count, the codings.
Bytes Coded(uint16_t w, uint16_t h, const Bytes& codings) {
  uint32_t n = static_cast<uint32_t>(codings.size());
  // The numbers are stored high byte first, so a width of 290 becomes 1, 34. The byte count covers
  // the codings alone, not these 8 header bytes.
  Bytes out = {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w), static_cast<uint8_t>(h >> 8),
               static_cast<uint8_t>(h), static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
               static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
  out.insert(out.end(), codings.begin(), codings.end());
  return out;
}

Bytes Encode(CodedLayer* layer) {
  ByteStream* out = ByteStreamNew(0, 64);
  LayerBitmapRows rows = layer->Rows();
  LayerBitmapEncode(out, &rows);
  Bytes bytes = BytesOf(out);
  ByteStreamFree(out);
  return bytes;
}

// Decodes into the layer; true when the coding was accepted and read to its last byte.
bool Decode(const Bytes& bytes, CodedLayer* layer) {
  ByteStream* in = StreamOf(bytes);
  LayerBitmapRows rows = layer->Rows();
  bool sound = LayerBitmapDecode(in, &rows);
  // The return value and the stream's failure flag must tell the same story, so this is checked on
  // each call, whatever the caller expects.
  EXPECT_EQ(sound, !ByteStreamFailed(in));
  bool atEnd = ByteStreamBytesLeft(in) == 0;
  ByteStreamFree(in);
  return sound && atEnd;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Repeat(uint8_t byte, size_t n) { return Bytes(n, byte); }

// Mixes a position into repeatable noise. The multiplications are meant to wrap at 32 bits, and
// the same arguments give the same picture on each run.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t salt) {
  uint32_t h = (x * 0x9E3779B1u) ^ (y * 0x85EBCA77u) ^ salt;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

TEST(LayerBitmapCoder, EdgeCodingsGiveTheDocumentedBytes) {
  struct Case {
    const char* name;
    uint16_t w;
    uint16_t h;
    std::function<bool(uint32_t, uint32_t)> black;
    Bytes codings;
  };
  const Bytes alternating37 = Repeat(0x55, 37);
  // A run is one byte up to 255; a longer one continues after a run of length 0 in the other
  // colour. So 256 black pixels are 255, 0, 1, and in a row of 300 the white rest is 44. Identical
  // rows share one coding with a count byte, at most 255 rows each: 600 rows become 255, 255 and
  // 90, while 256 become 255 and a single row without a count.
  const Case cases[] = {
      {"one white row", 16, 1, [](uint32_t, uint32_t) { return false; }, {0x80}},
      {"one black row", 16, 1, [](uint32_t, uint32_t) { return true; }, {0xC0}},
      {"255 rows of one colour", 9, 255, [](uint32_t, uint32_t) { return true; }, {0xD0, 255}},
      {"256 rows: a coding per 255 rows", 9, 256, [](uint32_t, uint32_t) { return false; }, {0x90, 255, 0x80}},
      {"600 rows", 40, 600, [](uint32_t, uint32_t) { return false; }, {0x90, 255, 0x90, 255, 0x90, 90}},
      {"510 rows", 3, 510, [](uint32_t, uint32_t) { return true; }, {0xD0, 255, 0xD0, 255}},
      {"a run of 255", 300, 1, [](uint32_t x, uint32_t) { return x < 255; }, {0x60, 255, 45}},
      {"a run of 256", 300, 1, [](uint32_t x, uint32_t) { return x < 256; }, {0x60, 255, 0, 1, 44}},
      {"a run of 510", 520, 1, [](uint32_t x, uint32_t) { return x >= 510; }, {0x20, 255, 0, 255, 10}},
      {"a run of 511", 600, 1, [](uint32_t x, uint32_t) { return x < 511; }, {0x60, 255, 0, 255, 0, 1, 89}},
      // Run form only below B: 2 bytes of runs against B = 2 is literal, against B = 3 runs.
      {"runs cost B: literal", 16, 1, [](uint32_t x, uint32_t) { return x < 3; }, {0x00, 0xE0, 0x00}},
      {"runs cost below B", 17, 1, [](uint32_t x, uint32_t) { return x < 3; }, {0x60, 3, 14}},
      {"a literal row with B = 37", 290, 1, [](uint32_t x, uint32_t) { return x % 2 == 1; },
       Concat({{0x00}, Repeat(0x55, 36), {0x40}})},
      {"a literal row of three rows", 290, 3, [](uint32_t x, uint32_t) { return x % 2 == 1; },
       Concat({{0x10, 3}, Repeat(0x55, 36), {0x40}})},
      {"groups of identical rows", 24, 5, [](uint32_t x, uint32_t y) { return y >= 2 && x >= 8; },
       {0x90, 2, 0x30, 3, 8, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodedLayer layer(c.w, c.h);
    layer.Paint(c.black);
    Bytes expected = Coded(c.w, c.h, c.codings);
    // Both directions are held against the same fixed bytes. A round trip alone would miss an
    // error that encoder and decoder make alike.
    EXPECT_EQ(Encode(&layer), expected);
    CodedLayer back(c.w, c.h);
    ASSERT_TRUE(Decode(expected, &back));
    EXPECT_EQ(back.Pixels(), layer.Pixels());
  }
}

TEST(LayerBitmapCoder, LongRunsCountTheirExtraBytesWhenTheFormIsChosen) {
  // W = 2048, B = 256: a run of 1275 (9 bytes), then `shortRuns` runs of 3 and the rest as one run.
  struct Case {
    uint32_t shortRuns;
    uint8_t control;
    size_t codingBytes;
  };
  // The run of 1275 is five times 255 with four zeros between, so 9 bytes. With 253 short runs the
  // row costs 9 + 253 + 1 = 263, not below 256, and is written literally in 257 bytes with its
  // control byte. Counting one byte per run would give 255 and wrongly choose runs. With 200 short
  // runs the cost is 210, so runs win.
  for (const Case& c : {Case{253, 0x00, 257}, Case{200, 0x60, 1 + 9 + 200 + 1}}) {
    SCOPED_TRACE(c.shortRuns);
    CodedLayer layer(2048, 1);
    layer.Paint([&](uint32_t x, uint32_t) {
      if (x < 1275) return true;
      uint32_t k = (x - 1275) / 3;
      // The rest takes the colour opposite to the last short run; otherwise the two would merge
      // and the number of runs would be off by one.
      return k < c.shortRuns ? k % 2 == 1 : c.shortRuns % 2 == 1;
    });
    Bytes coded = Encode(&layer);
    // The 8 header bytes come first, so index 8 is the control byte of the single row.
    ASSERT_EQ(coded.size(), 8 + c.codingBytes);
    EXPECT_EQ(coded[8], c.control);
    CodedLayer back(2048, 1);
    ASSERT_TRUE(Decode(coded, &back));
    EXPECT_EQ(back.Pixels(), layer.Pixels());
  }
}

TEST(LayerBitmapCoder, BitsPastTheWidthCarryNoMeaning) {
  // Two rows that differ only past W = 20 are one coding of two rows, and their tail bits are not written.
  CodedLayer layer(20, 2);
  layer.Paint([](uint32_t x, uint32_t) { return x % 3 == 0; });
  // The third byte holds pixels 16 to 19 in its high half, and the low half lies past W. The two
  // rows now differ as bytes but not as pixels, so comparing whole bytes would split them into two
  // codings.
  layer.Row(0)[2] |= 0x0F;
  layer.Row(1)[2] |= 0x05;
  Bytes expected = Coded(20, 2, {0x10, 2, 0x92, 0x49, 0x20});
  EXPECT_EQ(Encode(&layer), expected);

  // Tail bits set in a literal row of the file leave the pixels inside W alone.
  Bytes noisyTail = Coded(20, 2, {0x10, 2, 0x92, 0x49, 0x2F});
  CodedLayer back(20, 2);
  ASSERT_TRUE(Decode(noisyTail, &back));
  EXPECT_EQ(back.Pixels(), layer.Pixels());
}

TEST(LayerBitmapCoder, ACountByteRepeatsTheRowAndOneIsAccepted) {
  struct Case {
    const char* name;
    Bytes codings;
    std::vector<bool> rowBlack;  // pixel 0 of each row
  };
  // In the second case one white and 15 black pixels are used for two rows and a black fill makes
  // the third. The encoder gives a single row no count byte, but the decoder must accept a count
  // of one as well.
  const Case cases[] = {
      {"literal three times", {0x10, 3, 0x80, 0x00}, {true, true, true}},
      {"runs twice then fill once", {0x30, 2, 1, 15, 0xC0}, {false, false, true}},
      {"a count of one", {0x10, 1, 0x80, 0x00, 0x90, 2}, {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodedLayer back(16, 3);
    ASSERT_TRUE(Decode(Coded(16, 3, c.codings), &back));
    for (uint32_t y = 0; y < 3; ++y) EXPECT_EQ(back.Get(0, y), c.rowBlack[y]) << y;
  }
}

TEST(LayerBitmapCoder, DamagedCodingsAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Apart from the size cases, the target is 16 x 4. Several cases begin with three sound rows, so
  // the damage is met in the last row: runs of 10 and 7 add up to 17, one past W. Zero-length runs
  // make no progress along the row, so the decoder must stop when the bytes run out.
  const Case cases[] = {
      {"another width", Coded(17, 4, {0x90, 4})},
      {"another height", Coded(16, 5, {0x90, 5})},
      {"a byte count past the bytes left", Bytes{0, 16, 0, 4, 0, 0, 0, 3, 0x90, 4}},
      {"a byte left over behind the rows", Coded(16, 4, {0x90, 4, 0x80})},
      {"codings cut before H rows", Coded(16, 4, {0x90, 3})},
      {"rows past H", Coded(16, 4, {0x90, 5})},
      {"rows past H in a second coding", Coded(16, 4, {0x90, 3, 0x90, 2})},
      {"a count byte of 0", Coded(16, 4, {0x90, 0, 0x90, 4})},
      {"a count byte missing", Coded(16, 4, {0x80, 0x80, 0x80, 0x90})},
      {"reserved control bits", Coded(16, 4, {0x91, 4})},
      {"a run past W", Coded(16, 4, {0x90, 3, 0x20, 10, 7})},
      {"a single run past W", Coded(16, 4, {0x90, 3, 0x20, 17})},
      {"runs cut short", Coded(16, 4, {0x90, 3, 0x20, 10})},
      {"zero runs that never reach W", Coded(16, 4, {0x90, 3, 0x20, 0, 0, 0, 0})},
      {"a literal row cut short", Coded(16, 4, {0x90, 3, 0x00, 0xFF})},
      {"the layer header cut short", Bytes{0, 16, 0, 4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodedLayer back(16, 4);
    ByteStream* in = StreamOf(c.bytes);
    LayerBitmapRows rows = back.Rows();
    EXPECT_FALSE(LayerBitmapDecode(in, &rows));
    // The failure must also be left on the stream, so that a caller reading further fields can see
    // it.
    EXPECT_TRUE(ByteStreamFailed(in));
    ByteStreamFree(in);
  }
}

// Layers of odd sizes and shapes that are not round: a disc, a thin curve, noise, stripes and blocks.
struct Shape {
  const char* name;
  uint16_t w;
  uint16_t h;
  std::function<bool(uint32_t, uint32_t)> black;
};

std::vector<Shape> Shapes() {
  // Most widths end inside a byte, which exercises the tail bits. The curve has exactly one black
  // pixel in each row, and the long runs reach 1300 pixels, well past what one run byte can hold.
  return {
      {"1 x 1 black", 1, 1, [](uint32_t, uint32_t) { return true; }},
      {"7 x 3 white", 7, 3, [](uint32_t, uint32_t) { return false; }},
      {"disc 290 x 13", 290, 13,
       [](uint32_t x, uint32_t y) {
         // The vertical distance is stretched by 20 to fit the disc into 13 rows. In the middle
         // row pixels 21 to 260 are black; in the first and last rows dy is 120 and nothing is.
         double dx = x - 140.5, dy = (y - 6.0) * 20;
         return dx * dx + dy * dy < 120.0 * 120.0;
       }},
      {"curve 33 x 300", 33, 300, [](uint32_t x, uint32_t y) { return x == (y * y / 7) % 33; }},
      {"noise 1000 x 9", 1000, 9, [](uint32_t x, uint32_t y) { return Hash(x, y, 1) & 1; }},
      {"stripes 523 x 41", 523, 41, [](uint32_t x, uint32_t y) { return (x / 300 + y / 17) % 2 == 0; }},
      {"long runs 1500 x 7", 1500, 7, [](uint32_t x, uint32_t y) { return x >= 17 * y && x < 1300 - y; }},
  };
}

TEST(LayerBitmapCoder, EveryLayerComesBackAndCodesToTheSameBytes) {
  for (const Shape& s : Shapes()) {
    SCOPED_TRACE(s.name);
    CodedLayer layer(s.w, s.h);
    layer.Paint(s.black);
    Bytes first = Encode(&layer);
    CodedLayer back(s.w, s.h);
    ASSERT_TRUE(Decode(first, &back));
    EXPECT_EQ(back.Pixels(), layer.Pixels());
    // Coding the decoded layer again must give identical bytes, so loading and saving a picture
    // does not alter its file form.
    EXPECT_EQ(Encode(&back), first);
  }
}

TEST(LayerBitmapCoder, TruncationAtEveryByteIsRefused) {
  CodedLayer layer(61, 29);
  layer.Paint([](uint32_t x, uint32_t y) { return (x * x + 3 * y * y) % 97 < 40 || y == 11; });
  Bytes whole = Encode(&layer);
  // The lengths start at 0, so cuts inside the 8-byte header are covered along with those inside
  // the codings.
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    CodedLayer back(61, 29);
    EXPECT_FALSE(Decode(Bytes(whole.begin(), whole.begin() + n), &back));
  }
}

TEST(LayerBitmapCoder, ProgressAddsUpToTheRowBytes) {
  CodedLayer layer(290, 700);
  // The first 301 rows are white and take just a few coded bytes. Progress must still count them
  // as full rows of 37 bytes, not by what is written.
  layer.Paint([](uint32_t x, uint32_t y) { return y > 300 && (x + y) % 5 == 0; });
  uint32_t units = 0;
  LayerBitmapProgress progress{[](void* data, uint32_t n) { *static_cast<uint32_t*>(data) += n; }, &units};
  ByteStream* out = ByteStreamNew(0, 64);
  LayerBitmapRows rows = layer.Rows();
  LayerBitmapEncode(out, &rows, &progress);
  EXPECT_EQ(units, 700u * 37u);
  // The total announced for a layer also includes its 8 header bytes, which the row progress above
  // does not report.
  EXPECT_EQ(LayerBitmapProgressUnits(290, 700), 700u * 37u + 8u);
  ByteStreamFree(out);
}

TEST(LayerBitmapCoder, ArbitraryBytesNeverCrashTheDecoder) {
  uint32_t state = 12345;
  auto next = [&]() { return state = state * 1103515245u + 12345u; };
  for (int round = 0; round < 2000; ++round) {
    // The sizes lie between 1 and 40 and the byte count matches what follows, so the header does
    // not get the input refused straight away and the codings themselves are reached. The fixed
    // starting state makes a failure repeatable.
    Bytes bytes = {0, static_cast<uint8_t>(1 + next() % 40), 0, static_cast<uint8_t>(1 + next() % 40)};
    size_t n = next() % 64;
    bytes.insert(bytes.end(), {0, 0, 0, static_cast<uint8_t>(n)});
    for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(next() >> 13));
    // The result is ignored because some of these bytes may happen to be a sound coding; the point
    // is that the call returns.
    LayerBitmapDecodeBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  CodedLayer layer(37, 5);
  layer.Paint([](uint32_t x, uint32_t y) { return x > y * 7; });
  Bytes sound = Encode(&layer);
  EXPECT_TRUE(LayerBitmapDecodeBytes(sound.data(), static_cast<uint32_t>(sound.size())));
  EXPECT_FALSE(LayerBitmapDecodeBytes(sound.data(), static_cast<uint32_t>(sound.size() - 1)));
}

// ---- The layers the program codes: one-bit bitmap ports and cell masks.

class LayerBitmapTargets : public QueueTest {};

// A port of the layer's picture; the coded layer's 1 is a black pixel.
BitmapPort* PortOf(const CodedLayer& layer) {
  // Each pixel is written either way, so the picture does not depend on what a new bitmap
  // contains. The caller frees the port.
  BitmapPort* port = BmpNewMono(static_cast<int16_t>(layer.width), static_cast<int16_t>(layer.height));
  for (uint32_t y = 0; y < layer.height; ++y)
    for (uint32_t x = 0; x < layer.width; ++x) {
      if (layer.Get(x, y))
        BmpMarkPixel(port, static_cast<int16_t>(x), static_cast<int16_t>(y));
      else
        BmpClearPixel(port, static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
  return port;
}

// A mask of the layer's picture: mask rows count from the bottom, a set bit is a coded 1.
CellMask* MaskOf(const CodedLayer& layer) {
  CellMask* mask = CellMaskNew(layer.width, layer.height, nullptr);
  // Layer row 0 is the top and goes to mask row height - 1. White pixels are skipped, which relies
  // on a new mask starting clear.
  for (uint32_t y = 0; y < layer.height; ++y)
    for (uint32_t x = 0; x < layer.width; ++x)
      if (layer.Get(x, y)) CellMaskFill(mask, x, layer.height - 1 - y, 1, 1, true);
  return mask;
}

TEST_F(LayerBitmapTargets, PortsAndMasksCodeTheirPicturesTopRowFirst) {
  for (const Shape& s : Shapes()) {
    SCOPED_TRACE(s.name);
    CodedLayer layer(s.w, s.h);
    layer.Paint(s.black);
    // The plain layer's coding is the reference; the port and the mask must each produce these
    // same bytes despite their different row order and bit meaning.
    Bytes expected = Encode(&layer);

    BitmapPort* port = PortOf(layer);
    ByteStream* out = ByteStreamNew(0, 64);
    LayerBitmapEncodePort(out, port);
    EXPECT_EQ(BytesOf(out), expected);
    BitmapPort* portBack = BmpNewMono(static_cast<int16_t>(s.w), static_cast<int16_t>(s.h));
    ByteStreamSetReadPos(out, 0);
    ASSERT_TRUE(LayerBitmapDecodePort(out, portBack));
    EXPECT_EQ(PortRows(portBack), PortRows(port));
    ByteStreamFree(out);

    CellMask* mask = MaskOf(layer);
    ASSERT_NE(mask->bits, nullptr);
    out = ByteStreamNew(0, 64);
    LayerBitmapMaskCoder.write(out, mask, LayerBitmapMaskCoder.data);
    EXPECT_EQ(BytesOf(out), expected);
    CellMask* maskBack = CellMaskNew(s.w, s.h, nullptr);
    std::memset(maskBack->bits, 0xFF, static_cast<size_t>(maskBack->rowBytes) * s.h);  // every bit overwritten
    ByteStreamSetReadPos(out, 0);
    ASSERT_TRUE(LayerBitmapMaskCoder.read(out, maskBack, LayerBitmapMaskCoder.data));
    // Whole mask rows are compared, padding included. As the target started with all bits set, a
    // bit the decoder failed to clear would show here.
    EXPECT_EQ(Bytes(maskBack->bits, maskBack->bits + maskBack->rowBytes * s.h),
              Bytes(mask->bits, mask->bits + mask->rowBytes * s.h))
        << "the same bits, those past the width clear";
    ByteStreamFree(out);
    CellMaskFree(mask);
    CellMaskFree(maskBack);
    BmpFree(port);
    BmpFree(portBack);
  }
}

TEST_F(LayerBitmapTargets, ALiteralRowsLastByteIsTheFirstByteOfItsLastWord) {
  // W = 290: B = 37 bytes, the row ten 32-bit words; byte 37 holds pixels 288 and 289.
  Bytes bytes = Coded(290, 1, Concat({{0x00}, Repeat(0x00, 36), {0xBF}}));
  CellMask* mask = CellMaskNew(290, 1, nullptr);
  ByteStream* in = StreamOf(bytes);
  ASSERT_TRUE(LayerBitmapMaskCoder.read(in, mask, LayerBitmapMaskCoder.data));
  // 290 bits need ten 32-bit words, so a mask row is 40 bytes while the coded row has 37. The last
  // coded byte, 0xBF, starts with the bits 1 and 0 for pixels 288 and 289; its other six bits are
  // past W.
  ASSERT_EQ(mask->rowBytes, 40);
  EXPECT_EQ(mask->bits[36], 0x80) << "pixel 288 set, 289 clear, the bits past W dropped";
  EXPECT_EQ(mask->bits[37] | mask->bits[38] | mask->bits[39], 0);
  EXPECT_TRUE(CellMaskTest(mask, 288, 0));
  EXPECT_FALSE(CellMaskTest(mask, 289, 0));

  BitmapPort* port = BmpNewMono(290, 1);
  // The same stream is read a second time, now into a port, so it has to be rewound first.
  ByteStreamSetReadPos(in, 0);
  ASSERT_TRUE(LayerBitmapDecodePort(in, port));
  EXPECT_TRUE(BmpTestPixel(port, 288, 0));
  EXPECT_FALSE(BmpTestPixel(port, 289, 0));
  EXPECT_FALSE(BmpTestPixel(port, 287, 0));
  ByteStreamFree(in);
  CellMaskFree(mask);
  BmpFree(port);
}

TEST_F(LayerBitmapTargets, AMaskWithoutBitsReadsPastACodingAndStillChecksIt) {
  CodedLayer layer(45, 20);
  layer.Paint([](uint32_t x, uint32_t y) { return x + y < 30; });
  // The extra byte marks the place right behind the layer. Reading it back shows that the decoder
  // consumed the coding exactly, although there were no bits to store it in.
  Bytes bytes = Concat({Encode(&layer), {0xAB}});
  CellMask* mask = CellMaskNew(45, 20, nullptr);
  CellMaskDropBits(mask);
  ByteStream* in = StreamOf(bytes);
  EXPECT_TRUE(LayerBitmapMaskCoder.read(in, mask, LayerBitmapMaskCoder.data));
  EXPECT_EQ(ByteStreamReadU8(in), 0xAB);
  ByteStreamFree(in);

  // Nineteen white rows are followed by a run of 46 in a row 45 wide, so the damage sits in the
  // last row and is found only if the codings are really followed to the end.
  Bytes damaged = Coded(45, 20, {0x90, 19, 0x20, 46});
  in = StreamOf(damaged);
  EXPECT_FALSE(LayerBitmapMaskCoder.read(in, mask, LayerBitmapMaskCoder.data));
  ByteStreamFree(in);
  CellMaskFree(mask);
}

// A queue part way through a mask-mode level over an 80 x 48 picture (5 x 3 parts of 16 pixels at first).
CellQueue* QueueInMaskMode(uint32_t salt) {
  CellQueue* queue = PlainQueue(5, 80, 48);
  // Takes cells until the level is empty. Each parent yields four copies at offsets of 0 or 1 in x
  // and y, and the salted hash decides for each whether it is queued again or finished. The parent
  // is freed after its copies have been made.
  auto runLevel = [&]() {
    static const int kSub[4][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
    while (Cell* parent = CellQueueTake(queue)) {
      for (const auto& d : kSub) {
        Cell* sub = CellQueueCopyCell(queue, parent);
        sub->x = static_cast<uint16_t>(parent->x + d[0]);
        sub->y = static_cast<uint16_t>(parent->y + d[1]);
        if (HashDecider(Visit{queue->x.cellSize, 0, sub->x, sub->y}, salt) == 1)
          CellQueueRequeue(queue, sub);
        else
          CellQueueDone(queue, sub);
      }
      CellQueueFreeCell(queue, parent);
    }
  };
  runLevel();
  CellQueueNextLevel(queue);
  // The switch is made between two levels, after the first has been run and advanced, so the
  // second level is worked through with the mask.
  CellQueueToMaskMode(queue, nullptr);
  runLevel();
  CellQueueNextLevel(queue);
  // Taking a few cells and putting them back leaves the walk in the middle of a level, which is
  // the state worth saving. The test on each cell covers a level with fewer than three.
  for (int i = 0; i < 3; ++i)
    if (Cell* cell = CellQueueTake(queue)) CellQueueRequeue(queue, cell);
  return queue;
}

TEST_F(LayerBitmapTargets, TheQueuesMaskTravelsThroughTheCoder) {
  CellQueue* queue = QueueInMaskMode(7);
  ASSERT_EQ(queue->maskMode, 1);
  ASSERT_NE(queue->walk.mask->bits, nullptr);
  ByteStream* saved = ByteStreamNew(0, 256);
  CellQueueSaveState(saved, queue, &LayerBitmapMaskCoder);
  // The state is loaded into a queue made with the same arguments as the saved one.
  CellQueue* loaded = PlainQueue(5, 80, 48);
  ASSERT_TRUE(CellQueueLoadState(saved, loaded, QueueStateCellMask, nullptr, &LayerBitmapMaskCoder));
  // Loading must use up the saved bytes exactly, or anything stored behind the queue would be read
  // from the wrong place.
  EXPECT_EQ(ByteStreamBytesLeft(saved), 0u);
  const CellMask* a = queue->walk.mask;
  const CellMask* b = loaded->walk.mask;
  EXPECT_EQ(Bytes(b->bits, b->bits + b->rowBytes * b->height), Bytes(a->bits, a->bits + a->rowBytes * a->height));
  ByteStream* again = ByteStreamNew(0, 256);
  // Saving the loaded queue again compares its whole saved state, including what the mask
  // comparison above does not cover.
  CellQueueSaveState(again, loaded, &LayerBitmapMaskCoder);
  EXPECT_EQ(BytesOf(again), BytesOf(saved));
  ByteStreamFree(again);
  ByteStreamFree(saved);
  CellQueueFree(queue);
  CellQueueFree(loaded);
}

}  // namespace
