// Drawing runs of glyphs: the sink's positions, painting into one-bit and 32-bit buffers with clipping (on the
// fake source, whose glyphs are known boxes), and real text against a stored reference image.
#include "host/fonts/text_run.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "font_request.h"

namespace {

// What the sink was given for one glyph: the top-left corner of its bitmap and its size.
struct Placed {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// A sink for HostFontDrawText; data must point to a vector of Placed. It copies only numbers, so
// the glyph bitmap need not outlive the call.
void Record(void* data, const HostGlyphBitmap* glyph, int32_t x, int32_t y) {
  static_cast<std::vector<Placed>*>(data)->push_back({x, y, glyph->width, glyph->height});
}

TEST(TextRun, SinkGetsEveryInkedGlyphAtItsPenPosition) {
  FakeFontScope fake;
  FontPtr font = MakeFont("Times", 20);  // fake: ascent 15, descent 5, advance 10, boxes 9 wide
  ASSERT_TRUE(font);
  std::vector<Placed> placed;
  const char text[] = "ab g\x01y";
  int32_t end = HostFontDrawText(font.get(), 3, 40, text, 6, Record, &placed);
  EXPECT_EQ(end, 3 + 6 * 10);
  // x is 3 plus 10 for each character before, and y is the top of the box, baseline 40 - ascent 15
  // = 25. The steps at x = 23 and 43 are missing because the space and \x01 have no ink, though
  // they still advance the pen. 'g' and 'y' also cover the descent, so they are 15 + 5 = 20 high.
  const Placed expected[] = {{3, 25, 9, 15}, {13, 25, 9, 15}, {33, 25, 9, 20}, {53, 25, 9, 20}};
  ASSERT_EQ(placed.size(), std::size(expected));
  for (size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(placed[i].x, expected[i].x);
    EXPECT_EQ(placed[i].y, expected[i].y);
    EXPECT_EQ(placed[i].width, expected[i].width);
    EXPECT_EQ(placed[i].height, expected[i].height);
  }
}

// A buffer of either depth with its pixels readable as 0/1 (depth 1) or as values (depth 32).
struct Buffer {
  Buffer(int32_t w, int32_t h, int32_t depth, uint32_t background) : width(w), height(h), depth(depth) {
    // For the 19 pixels used below that is 3 + 1 bytes at depth 1 and 76 + 4 at depth 32.
    stride = depth == 1 ? (w + 7) / 8 + 1 : w * 4 + 4;  // rows padded, so a write past a row's end shows
    bytes.assign(static_cast<size_t>(stride) * h, 0);
    for (int32_t y = 0; y < h; ++y) {
      // At depth 1 the lowest background bit is spread over whole bytes, so the padding holds it
      // as well. At depth 32 the loop below writes w + 1 values, the last one into the padding, so
      // that At(width, y) can check it.
      for (int32_t x = 0; x < stride; ++x) bytes[y * stride + x] = depth == 1 ? (background & 1 ? 0xFF : 0) : 0;
      if (depth == 32) {
        for (int32_t x = 0; x < w + 1; ++x) std::memcpy(&bytes[y * stride + x * 4], &background, 4);
      }
    }
  }
  // At depth 1 the leftmost pixel is the highest bit of its byte: x = 10 is bit 5 of byte 1. At
  // depth 32, x may equal width and then reads the padding value.
  uint32_t At(int32_t x, int32_t y) const {
    if (depth == 1) return (bytes[y * stride + x / 8] >> (7 - x % 8)) & 1;
    uint32_t v;
    std::memcpy(&v, &bytes[y * stride + x * 4], 4);
    return v;
  }
  // The target points into bytes, so it is valid only while this Buffer lives and the vector is
  // not resized.
  HostTextTarget Target(uint32_t value, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {bytes.data(), width, height, stride, depth, value, left, top, right, bottom};
  }
  int32_t width, height, depth, stride;
  std::vector<uint8_t> bytes;
};

TEST(TextRun, PaintsOnlyInkInsideTheBufferAndTheClip) {
  FakeFontScope fake;
  FontPtr font = MakeFont("Times", 8);  // fake: ascent 6, descent 2, advance 4, boxes 3 wide
  ASSERT_TRUE(font);
  struct Case {
    const char* what;
    int32_t depth;
    uint32_t background;
    uint32_t ink;
    int32_t x, y;  // pen start on the baseline
    int32_t clipLeft, clipTop, clipRight, clipBottom;
  };
  // In the case cut at the left and top, 'a' spans x -5 to -3 and is lost entirely, while 'g'
  // starts at x = 3 and loses its upper 3 rows, y -3 to -1. The last case opens the clip to the
  // whole int32 range, whose width does not fit in 32 bits, so right - left must not be computed
  // there as an int32.
  const Case cases[] = {
      {"inside, black on white", 1, 1, 0, 2, 8, 0, 0, 1000, 1000},
      {"inside, white on black", 1, 0, 1, 2, 8, 0, 0, 1000, 1000},
      {"cut at the left and top", 1, 1, 0, -5, 3, 0, 0, 1000, 1000},
      {"cut at the right and bottom", 1, 0, 1, 14, 12, 0, 0, 1000, 1000},
      {"clip inside the buffer", 1, 1, 0, 0, 8, 3, 4, 11, 7},
      {"clip past the buffer", 1, 0, 1, 1, 9, -50, -50, 5000, 5000},
      {"empty clip", 1, 1, 0, 2, 8, 6, 6, 6, 9},
      {"32-bit, cut on every side", 32, 0x11223344, 0xAABBCCDD, -3, 11, 0, 2, 17, 1000},
      {"32-bit, clip inside", 32, 0x01020304, 0xFFFFFFFF, 1, 7, 2, 3, 9, 6},
      {"far away", 1, 1, 0, -100000, 100000, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
  };
  const char text[] = "a g";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Buffer buffer(19, 13, c.depth, c.background);
    HostTextTarget target = buffer.Target(c.ink, c.clipLeft, c.clipTop, c.clipRight, c.clipBottom);
    HostFontDrawTextToBuffer(font.get(), c.x, c.y, text, 3, &target);
    // The ink the fake draws: 'a' from the pen, 'g' two advances on; both 3 wide, from 6 above the baseline,
    // the 'g' down to 2 below it.
    auto inked = [&](int32_t px, int32_t py) {
      auto inBox = [&](int32_t left, int32_t top, int32_t bottom) {
        return px >= left && px < left + 3 && py >= top && py < bottom;
      };
      bool ink = inBox(c.x, c.y - 6, c.y) || inBox(c.x + 8, c.y - 6, c.y + 2);
      return ink && px >= c.clipLeft && px < c.clipRight && py >= c.clipTop && py < c.clipBottom;
    };
    // Counted so that a wrong drawing gives one failure per case, not up to 19 * 13 = 247.
    int mismatches = 0;
    for (int32_t py = 0; py < buffer.height; ++py) {
      for (int32_t px = 0; px < buffer.width; ++px) {
        uint32_t want = inked(px, py) ? c.ink : c.background;
        if (c.depth == 1) want &= 1;
        if (buffer.At(px, py) != want) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0);
    // The padding beyond each row's last pixel is untouched.
    for (int32_t py = 0; py < buffer.height; ++py) {
      if (c.depth == 32) {
        EXPECT_EQ(buffer.At(buffer.width, py), c.background);
      } else {
        EXPECT_EQ(buffer.bytes[py * buffer.stride + buffer.stride - 1], c.background & 1 ? 0xFF : 0);
      }
    }
  }
}

TEST(TextRun, APenPastTheCoordinateRangeStopsTheRun) {
  FakeFontScope fake;
  FontPtr font = MakeFont("Times", -400, kHostWeightNormal, false, 400);  // fake: advance 400
  ASSERT_TRUE(font);
  std::vector<Placed> placed;
  std::string text(100, 'x');
  // The first two pens are at INT32_MAX - 500 and INT32_MAX - 100. The next advance of 400 would
  // pass the limit, so the run ends after two glyphs and the returned pen is held at INT32_MAX.
  int32_t end = HostFontDrawText(font.get(), INT32_MAX - 500, 10, text.data(), 100, Record, &placed);
  EXPECT_EQ(placed.size(), 2u);
  EXPECT_EQ(end, INT32_MAX);
}

// Reads a binary PBM (1 = black); comment lines in the header are skipped.
bool ReadPbm(const std::string& path, int32_t* width, int32_t* height, std::vector<uint8_t>* bits) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string magic;
  in >> magic;
  if (magic != "P4") return false;
  // Reads one header number. Each pass of the loop drops a whole comment line and the blanks after
  // it, so several comments in a row are skipped too.
  auto next = [&](int32_t* value) {
    in >> std::ws;
    while (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      in >> std::ws;
    }
    return static_cast<bool>(in >> *value);
  };
  // The limit on the sides is checked before the buffer is sized, which keeps it to 512 * 4096
  // bytes, 2 MB, whatever the header says.
  if (!next(width) || !next(height) || *width <= 0 || *height <= 0 || *width > 4096 || *height > 4096) return false;
  // Exactly one whitespace byte ends the header. Skipping more could swallow pixel bytes that
  // happen to have the value of a blank.
  in.get();
  bits->assign(static_cast<size_t>((*width + 7) / 8) * *height, 0);
  in.read(reinterpret_cast<char*>(bits->data()), static_cast<std::streamsize>(bits->size()));
  // A file with too few pixel bytes is refused here.
  return static_cast<size_t>(in.gcount()) == bits->size();
}

// bits must already be packed as PBM wants it, (width + 7) / 8 bytes a row with 1 as black. The
// newline after the height is the single byte that ReadPbm drops before the pixels.
void WritePbm(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& bits) {
  std::ofstream out(path, std::ios::binary);
  out << "P4\n" << width << " " << height << "\n";
  out.write(reinterpret_cast<const char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
}

TEST(TextRun, RealTextMatchesTheStoredReferenceImage) {
  struct Line {
    const char* face;
    int32_t height;
    int32_t weight;
    bool italic;
    const char* text;
  };
  const Line lines[] = {
      {"Times", 20, kHostWeightNormal, false, "Curvix: y = sin(x) + 0.5 \xb1\xb0"},
      {"Times", 20, kHostWeightNormal, true, "x^2 + y^2 < 1"},
      {"Symbol", 24, kHostWeightNormal, false, "abgpqw \xd6\xa5\xb3\xa3\xb4\xb8\xac\xae"},
      {"Symbol", 24, kHostWeightNormal, true, "abgpqw"},
      {"MS Sans Serif", 15, kHostWeightBold, false, "OK Cancel"},
      {"Helvetica", 13, kHostWeightNormal, false, "Helvetica 13"},
  };
  // A one-bit surface: white is 1, ink is drawn as 0.
  const int32_t width = 240;
  const int32_t height = 126;
  const int32_t stride = (width + 7) / 8;
  std::vector<uint8_t> surface(static_cast<size_t>(stride) * height, 0xFF);
  HostTextTarget target{surface.data(), width, height, stride, 1, 0, 0, 0, width, height};
  // The top of the current line; each line moves it down by its font's real height and one blank
  // row, so the fonts' metrics affect the picture as well.
  int32_t top = 2;
  for (const Line& line : lines) {
    FontPtr font = MakeFont(line.face, line.height, line.weight, line.italic);
    ASSERT_TRUE(font) << line.face;
    HostTextMetrics m;
    HostFontGetMetrics(font.get(), &m);
    // The pen's y is the baseline, so the ascent is added to the top of the line.
    HostFontDrawTextToBuffer(font.get(), 3, top + m.ascent, line.text, static_cast<int32_t>(std::strlen(line.text)),
                             &target);
    top += m.height + 1;
  }
  std::vector<uint8_t> image(surface.size());
  for (size_t i = 0; i < surface.size(); ++i) image[i] = static_cast<uint8_t>(~surface[i]);  // PBM: 1 is black
  // The inversion also flips the unused bits at the end of a row, which would then differ from a
  // reference that has them as 0. At width 240 a row fills its 30 bytes exactly, so the shift is 0
  // and the mask changes nothing; it matters if the width stops being a multiple of 8.
  for (int32_t y = 0; y < height; ++y)
    image[y * stride + stride - 1] &= static_cast<uint8_t>(0xFF << (8 * stride - width));

  int32_t refWidth = 0;
  int32_t refHeight = 0;
  std::vector<uint8_t> reference;
  std::string path = std::string(CURVIX_TEST_DATA_DIR) + "/host/text_run_reference.pbm";
  bool read = ReadPbm(path, &refWidth, &refHeight, &reference);
  // A reference that could not be read counts as different, so the drawn image is written in that
  // case too and can be looked at. Its path is relative, which puts it in the working directory of
  // the test.
  bool same = read && refWidth == width && refHeight == height && reference == image;
  if (!same) WritePbm("text_run_actual.pbm", width, height, image);
  EXPECT_TRUE(read) << path;
  EXPECT_TRUE(same) << "the drawn text differs from " << path << "; it was written to text_run_actual.pbm";
}

}  // namespace
