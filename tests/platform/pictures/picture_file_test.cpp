/*
 * Exercises picture files from creation to playback: metafiles are written by drawing into them,
 * read back, and compared pixel by pixel with the same scene drawn directly. Helper functions
 * build metafile and bitmap bytes by hand, so tests can patch single fields and check that damaged
 * input opens as null without leaking memory. A created file goes from drawing to finish, or is
 * closed to abandon it; an opened one is queried, drawn and closed. Drawing goes to the current
 * port, so the order in which ports are made or selected matters throughout. A second fixture
 * repeats the comparison on a display of 8 bits.
 */
#include "platform/pictures/picture_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/files/file_io.h"
#include "host/metafile/metafile.h"
#include "host/raster/device.h"
#include "host/raster/surface_file.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/pictures/wmf_file.h"
#include "tests/platform/pictures/picture_fixture.h"

namespace {

// Reads a little-endian word. The casts to uint8_t matter where char is signed: a byte 0xFF would
// otherwise widen to -1 and set the upper bits as well.
uint16_t U16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}
// Overwrites two bytes in place, low byte first; the string must already reach past at + 1. Add16
// is the one that grows the string.
void Put16(std::string* s, size_t at, uint16_t v) {
  (*s)[at] = static_cast<char>(v);
  (*s)[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string* s, size_t at, uint32_t v) {
  Put16(s, at, static_cast<uint16_t>(v));
  Put16(s, at + 2, static_cast<uint16_t>(v >> 16));
}
void Add16(std::string* s, uint16_t v) {
  s->push_back(static_cast<char>(v));
  s->push_back(static_cast<char>(v >> 8));
}

// A plain metafile of the records given as {function, parameters}; the header is true.
std::string PlainMetafile(const std::vector<std::vector<int16_t>>& records) {
  // A record is its size in words as 32 bits, then the function, then the parameters. The body is
  // built first because the header needs its total size and its largest record.
  std::string body;
  // The end record has three words, so the largest is never below that, even for an empty list.
  uint32_t largest = 3;
  for (const auto& r : records) {
    // Two words of size and one of function, plus the parameters; r holds the function as its
    // first element, hence the - 1, and must not be empty. A rectangle with four parameters takes
    // 7 words.
    const uint32_t words = 3 + static_cast<uint32_t>(r.size()) - 1;
    largest = std::max(largest, words);
    Add16(&body, static_cast<uint16_t>(words));
    Add16(&body, static_cast<uint16_t>(words >> 16));
    for (int16_t v : r) Add16(&body, static_cast<uint16_t>(v));
  }
  for (uint16_t v : {3, 0, 0}) Add16(&body, v);  // the end record
  std::string out;
  for (uint16_t v : {1, 9, 0x300}) Add16(&out, v);
  // Counted in words and including the 9 of the header itself: one rectangle gives 9 + 7 + 3 = 19
  // words, or 38 bytes.
  const uint32_t size = 9 + static_cast<uint32_t>(body.size()) / 2;
  Add16(&out, static_cast<uint16_t>(size));
  Add16(&out, static_cast<uint16_t>(size >> 16));
  Add16(&out, 0);
  Add16(&out, static_cast<uint16_t>(largest));
  Add16(&out, static_cast<uint16_t>(largest >> 16));
  Add16(&out, 0);
  return out + body;
}

// A bitmap file: 14-byte file header, 40-byte info header, colour table, rows.
std::string BitmapFile(int32_t width, int32_t height, uint16_t depth, uint32_t colors, uint32_t sizeImage,
                       const std::string& rows) {
  // Fields not set below stay zero, among them the compression at offset 16, which means
  // uncompressed rows.
  std::string info(40, '\0');
  Put32(&info, 0, 40);
  Put32(&info, 4, static_cast<uint32_t>(width));
  Put32(&info, 8, static_cast<uint32_t>(height));
  Put16(&info, 12, 1);
  Put16(&info, 14, depth);
  Put32(&info, 20, sizeImage);
  Put32(&info, 32, colors);
  std::string table;
  // As in the file format, a count of 0 stands for the full 2^depth colours, and depths above 8
  // have no table. A count too large for the depth is written as asked.
  const uint32_t entries = depth <= 8 ? (colors ? colors : 1u << depth) : 0;
  for (uint32_t i = 0; i < entries; ++i) {
    // A ramp from 0 to 255 over the entries, with red running the other way so that swapped
    // channels are noticed. Three entries give 0, 127 and 255; a single entry takes 0, which
    // avoids dividing by zero.
    const uint8_t grey = static_cast<uint8_t>(entries > 1 ? 255 * i / (entries - 1) : 0);
    // Stored as blue, green, red and a reserved zero. The braces build a string of exactly four
    // characters, so zero bytes are kept.
    table += std::string{static_cast<char>(grey), static_cast<char>(grey), static_cast<char>(255 - grey), 0};
  }
  std::string header(14, '\0');
  header[0] = 'B';
  header[1] = 'M';
  Put32(&header, 2, static_cast<uint32_t>(14 + 40 + table.size() + rows.size()));
  // Where the rows begin: 54 without a table, 54 + 1024 = 1078 with 256 colours.
  Put32(&header, 10, static_cast<uint32_t>(14 + 40 + table.size()));
  return header + info + table + rows;
}

// Rows of a 24-bit image whose pixel (x, y from the bottom) is {blue x * 20, green y * 60, red 7}.
std::string Rows24(int width, int height) {
  // Rows are padded to a multiple of 4 bytes: a width of 10 needs 30 and takes 32.
  const int stride = (width * 3 + 3) / 4 * 4;
  std::string rows(static_cast<size_t>(stride * height), '\0');
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      rows[y * stride + 3 * x] = static_cast<char>(x * 20);
      rows[y * stride + 3 * x + 1] = static_cast<char>(y * 60);
      rows[y * stride + 3 * x + 2] = 7;
    }
  return rows;
}

// Shared steps for opening, saving and drawing picture files. The names passed in are relative to
// the test's directory. Ports and files returned from here belong to the caller.
class PictureFiles : public PictureTest {
 protected:
  // Returns null when the file is refused, which the damage tests rely on. The desc is freed
  // straight after the open, as the open file is used without it.
  PictureFile* Open(const std::string& name, uint16_t kind) {
    FileSpec* desc = DescOf(name, kind);
    PictureFile* file = PictFileOpen(desc, &FileModeReadOnly);
    FileSpecFree(desc);
    return file;
  }

  // Writes the scene as a picture file; the result of the finish.
  bool SaveScene(const std::string& name) {
    // The order is fixed: create, begin drawing, draw, finish. A created file is given either to
    // PictFileFinish or, when abandoned, to PictFileClose, and not to both. The emblem must live
    // until the scene is drawn.
    FileSpec* desc = DescOf(name, FileKindMetafile);
    PictureFile* file = PictFileCreate(desc, &FileModeExclusive, kW, kH, 1);
    FileSpecFree(desc);
    if (!file) return false;
    BitmapPort* emblem = Emblem();
    MetafilePort* port = PictFileBeginDrawing(file);
    DrawScene(&port->port, emblem);
    BmpFree(emblem);
    return PictFileFinish(file);
  }

  // The picture file drawn into a white port of its desc's size.
  BitmapPort* DrawFile(PictureFile* file) {
    Rect16 r;
    PictFileGetRect(file, &r);
    // PictFileDraw takes no port and draws into the current one, so WhitePort has to come first.
    // Using right and bottom as width and height assumes that the file's rectangle starts at 0, 0.
    BitmapPort* b = WhitePort(r.right, r.bottom);
    PictFileDraw(file, r);
    return b;
  }

  // The reference for comparisons: the same scene as SaveScene records, drawn straight into a
  // bitmap without a file between.
  BitmapPort* DrawnScene() {
    BitmapPort* emblem = Emblem();
    BitmapPort* b = WhitePort(kW, kH);
    DrawScene(&b->port, emblem);
    BmpFree(emblem);
    return b;
  }
};

TEST_F(PictureFiles, ThePlaceableHeaderHoldsTheBoundsAThousandUnitsAndTheChecksum) {
  uint8_t header[WmfPlaceableBytes];
  // Rect16 lists top, left, bottom, right, so this picture is 300 wide and 200 high, while the
  // header stores left, top, right, bottom.
  WmfPlaceableHeader(Rect16{0, 0, 200, 300}, header);
  const std::string h(reinterpret_cast<char*>(header), sizeof header);
  EXPECT_EQ(U16(h, 0) | U16(h, 2) << 16, WmfPlaceableKey);
  EXPECT_EQ(U16(h, 4), 0);
  EXPECT_EQ(U16(h, 6), 0);    // left
  EXPECT_EQ(U16(h, 8), 0);    // top
  EXPECT_EQ(U16(h, 10), 300);  // right
  EXPECT_EQ(U16(h, 12), 200);  // bottom
  EXPECT_EQ(U16(h, 14), 1000);
  EXPECT_EQ(U16(h, 16) | U16(h, 18), 0);
  // The checksum is the exclusive or of the ten words before it.
  uint16_t sum = 0;
  for (size_t i = 0; i < 20; i += 2) sum ^= U16(h, i);
  EXPECT_EQ(U16(h, 20), sum);
}

TEST_F(PictureFiles, ASavedPictureReadsBackAndPlaysAsTheDrawingItself) {
  ASSERT_TRUE(SaveScene("scene.wmf"));
  const std::string bytes = ReadBytes(Path("scene.wmf"));
  // The two headers alone take 22 + 18 = 40 bytes, so a longer file has at least some records.
  ASSERT_GT(bytes.size(), 40u);
  EXPECT_EQ(U16(bytes, 10), kW);
  EXPECT_EQ(U16(bytes, 12), kH);
  // The metafile header starts at 22 and holds its size 6 bytes in. The size counts words and
  // leaves out the placeable header, hence the doubling and the - 22.
  EXPECT_EQ((U16(bytes, 28) | U16(bytes, 30) << 16) * 2u, bytes.size() - 22);  // the size in words is true
  PictureFile* file = Open("scene.wmf", FileKindMetafile);
  ASSERT_NE(file, nullptr);
  Rect16 r;
  PictFileGetRect(file, &r);
  EXPECT_EQ(r.right, kW);
  EXPECT_EQ(r.bottom, kH);
  BitmapPort* played = DrawFile(file);
  PictFileClose(file);
  EXPECT_EQ(Differences(DrawnScene(), played, "curvix-picture-file"), 0);

  // The same metafile without its placeable header opens as a plain one, bounded by what its records reach.
  WriteBytes(Path("plain.wmf"), bytes.substr(22));
  file = Open("plain.wmf", FileKindMetafile);
  ASSERT_NE(file, nullptr);
  // Loose limits on purpose: these bounds come from the coordinates found in the records, not from
  // the size given at creation.
  EXPECT_GT(file->bounds.right, 60);
  EXPECT_GT(file->bounds.bottom, 40);
  PictFileClose(file);
}

TEST_F(PictureFiles, SavingOverAPictureReplacesItAndAFailedSaveKeepsTheOldFile) {
  WriteBytes(Path("view.wmf"), "old picture");
  ASSERT_TRUE(SaveScene("view.wmf"));
  const std::string saved = ReadBytes(Path("view.wmf"));
  EXPECT_NE(saved, "old picture");
  struct Case {
    const char* name;
    uint32_t fail;
  };
  const Case cases[] = {{"a short write", HostFileFailWrite}, {"a failed sync", HostFileFailSync},
                        {"a failed rename", HostFileFailRename}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Arms a failure of one step of the save. The call with 0 afterwards disarms it, so that a
    // failure that was not used up cannot hit a later file operation.
    HostFileFailNextForTest(c.fail);
    EXPECT_FALSE(SaveScene("view.wmf"));
    HostFileFailNextForTest(0);
    EXPECT_EQ(ReadBytes(Path("view.wmf")), saved);
    int entries = 0;
    // Counts the regular files in the test's directory. One means that just view.wmf is left, so
    // this test must not write other files there before this point.
    for (const auto& e : std::filesystem::directory_iterator(Path(""))) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1) << "the new file is removed";
  }
  // A picture closed without its finish replaces nothing.
  FileSpec* same = DescOf("view.wmf", FileKindMetafile);
  PictureFile* abandoned = PictFileCreate(same, &FileModeExclusive, kW, kH, 1);
  FileSpecFree(same);
  ASSERT_NE(abandoned, nullptr);
  PictFileBeginDrawing(abandoned);
  // Something is recorded before the close, so the abandoned file is not merely an empty one.
  DrawRectFillXY(0, 0, 5, 5);
  PictFileClose(abandoned);
  EXPECT_EQ(ReadBytes(Path("view.wmf")), saved);
  // The new picture is collected under this name beside the old one until the finish, so a
  // leftover here would mean the close did not clean up.
  EXPECT_FALSE(std::filesystem::exists(Path("view.wmf.new")));
  // Another kind is refused before the disk is touched.
  FileSpec* desc = DescOf("view.bmp", FileKindBitmap);
  EXPECT_EQ(PictFileCreate(desc, &FileModeExclusive, 10, 10, 1), nullptr);
  FileSpecFree(desc);
  EXPECT_FALSE(std::filesystem::exists(Path("view.bmp")));
}

TEST_F(PictureFiles, APlainMetafileIsBoundedByTheCoordinatesOfItsRecords) {
  struct Case {
    const char* name;
    std::vector<std::vector<int16_t>> records;
    Rect16 bounds;  // top, left, bottom, right
  };
  // Records store their parameters last first: a rectangle is bottom, right, top, left, so 50, 60,
  // 10, 20 gives top 10 and left 20. The fill and the block transfer end in height, width, y, x:
  // 40, 30, 7, 5 reaches down to 7 + 40 = 47 and across to 5 + 30 = 35. The arc's four leading
  // zeros are its end points and must not pull the bounds to 0.
  const Case cases[] = {
      {"a rectangle", {{0x041B, 50, 60, 10, 20}}, {10, 20, 50, 60}},
      {"a pattern fill", {{0x061D, 0, 0x21, 40, 30, 7, 5}}, {7, 5, 47, 35}},
      {"a pixel then a rectangle", {{0x041F, 0, 0, 1, 2}, {0x041B, 50, 60, -20, -10}}, {-20, -10, 50, 60}},
      {"lines", {{0x0214, 4, 3}, {0x0213, 40, 30}}, {4, 3, 40, 30}},
      {"an arc", {{0x0817, 0, 0, 0, 0, 30, 40, 10, 20}}, {10, 20, 30, 40}},
      {"a block transfer", {{0x0922, 0, 0x20, 0, 0, 0, 8, 9, 5, 6}}, {5, 6, 13, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("plain.wmf"), PlainMetafile(c.records));
    PictureFile* file = Open("plain.wmf", FileKindMetafile);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->bounds.left, c.bounds.left);
    EXPECT_EQ(file->bounds.top, c.bounds.top);
    EXPECT_EQ(file->bounds.right, c.bounds.right);
    EXPECT_EQ(file->bounds.bottom, c.bounds.bottom);
    PictFileClose(file);
  }
}

TEST_F(PictureFiles, DamagedMetafilesOpenAsNothing) {
  ASSERT_TRUE(SaveScene("good.wmf"));
  const std::string good = ReadBytes(Path("good.wmf"));
  std::vector<std::pair<std::string, std::string>> damaged;
  // The cuts run through both headers and the first 8 bytes of the records, so no header is ever
  // complete with a usable drawing after it.
  for (size_t cut = 0; cut < 22 + 18 + 8; cut += 2) damaged.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
  std::string s = good;
  // Offset 24 is the second word of the metafile header, its own length, which has to be 9.
  Put16(&s, 24, 10);
  damaged.push_back({"a metafile header of 10 words", s});
  s = good;
  Put32(&s, 28, 0xFFFFFFFF);
  damaged.push_back({"a huge size in words", s});
  s = good;
  // Twice 0x80000010 is 0x100000020, which 32 bits cut down to 0x20. A limit checked after such a
  // doubling would take the file for one of 32 bytes.
  Put32(&s, 28, 0x80000010);
  damaged.push_back({"a size in words that doubles past 32 bits", s});
  s = good;
  // 22 + 18 is the size field of the first record. A size of 2 does not even cover the size and
  // function words.
  Put32(&s, 22 + 18, 2);
  damaged.push_back({"a record under three words", s});
  s = good;
  // In bytes this is 0xFFFFFFFE, so adding it to a position in 32 bits would wrap around and seem
  // to fit.
  Put32(&s, 22 + 18, 0x7FFFFFFF);
  damaged.push_back({"an overlong record", s});
  // The record ends before its top and left, so reading four parameters would run on into the end
  // record.
  damaged.push_back({"a rectangle of two parameters", PlainMetafile({{0x041B, 50, 60}})});
  damaged.push_back({"no bounded record", PlainMetafile({{0x0201, 0, 0}})});
  damaged.push_back({"inverted placeable bounds", [&] {
                       std::string t = good;
                       // Offset 10 is the right edge; -5 puts it left of the left edge, which is
                       // 0.
                       Put16(&t, 10, static_cast<uint16_t>(-5));
                       return t;
                     }()});
  // Bottom and right are -1 while top and left are -50 and -60: the rectangle is in order, but
  // nothing of it lies right of or below the origin.
  damaged.push_back({"bounds left of and above the picture", PlainMetafile({{0x041B, -1, -1, -50, -60}})});
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    WriteBytes(Path("damaged.wmf"), bytes);
    // Taken before the open and compared after the close, so whatever a refused file allocated on
    // the way must have been given back. The file is null by then, which makes the close a check
    // of the null case too.
    const uint32_t live = MemLiveBytes();
    PictureFile* file = Open("damaged.wmf", FileKindMetafile);
    EXPECT_EQ(file, nullptr);
    PictFileClose(file);
    EXPECT_EQ(MemLiveBytes(), live);
  }
}

TEST_F(PictureFiles, ABitmapFileIsReadWithItsColoursAndDrawnRowByRow) {
  // Image size 0, width 10, depth 24: rows of 32 bytes.
  WriteBytes(Path("colour.bmp"), BitmapFile(10, 3, 24, 0, 0, Rows24(10, 3)));
  PictureFile* file = Open("colour.bmp", FileKindBitmap);
  ASSERT_NE(file, nullptr);
  // The header gives an image size of 0, so the size has to be worked out from width, depth and
  // height.
  EXPECT_EQ(file->bitsBytes, 3u * 32);
  BitmapSpec* desc = PictFileGetSpec(file);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->format.kind, BitmapFormatDirect);
  EXPECT_EQ(desc->format.depth, 24);
  PictFileSpecFree(desc);
  BitmapPort* b = DrawFile(file);
  PictFileClose(file);
  const HostSurface* s = HostBitmapSurface(b->bitmap);
  // Rows are stored from the bottom, so y on the surface is row 2 - y of the file: the top row
  // shows green 2 * 60 = 120.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(HostSurfaceGetPixel(s, x, y), HostRgb(7, static_cast<uint8_t>((2 - y) * 60), static_cast<uint8_t>(x * 20)))
          << x << "," << y;
  BmpFree(b);

  // A negative height holds the rows from the top; an indexed file gives its table as the desc's colours.
  WriteBytes(Path("top.bmp"), BitmapFile(10, -3, 24, 0, 0, Rows24(10, 3)));
  file = Open("top.bmp", FileKindBitmap);
  ASSERT_NE(file, nullptr);
  b = DrawFile(file);
  PictFileClose(file);
  // With the rows stored from the top, the first row of the file is the top one and its green is
  // 0; read the other way up it would be 120.
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(b->bitmap), 0, 0), HostRgb(7, 0, 0));
  BmpFree(b);
  // Five pixels of 4 bits are 20 bits, padded to 4 bytes, so two rows take 8. The byte 0x12 holds
  // pixels 1 and 2, both within the three colours.
  WriteBytes(Path("grey.bmp"), BitmapFile(5, 2, 4, 3, 0, std::string(8, '\x12')));
  file = Open("grey.bmp", FileKindBitmap);
  ASSERT_NE(file, nullptr);
  desc = PictFileGetSpec(file);
  // Asserted rather than expected, because the lines below index the colour table.
  ASSERT_EQ(desc->format.kind, BitmapFormatIndexed);
  ASSERT_EQ(desc->format.colors.count, 3u);
  EXPECT_EQ(desc->format.colors.colors[2].red, 0);
  // The 8-bit channels are widened by multiplying with 257, which takes 255 to 0xFFFF; the middle
  // entry's 127 becomes 32639.
  EXPECT_EQ(desc->format.colors.colors[2].blue, 0xFFFF);
  EXPECT_EQ(desc->format.colors.colors[1].green, 127 * 257);
  PictFileSpecFree(desc);
  PictFileClose(file);
}

TEST_F(PictureFiles, DamagedBitmapFilesOpenAsNothing) {
  // Ten pixels of 8 bits are padded to 12 bytes a row, so the file is 54 + 1024 + 36 = 1114 bytes
  // long.
  const std::string good = BitmapFile(10, 3, 8, 0, 0, std::string(3 * 12, '\x05'));
  WriteBytes(Path("good.bmp"), good);
  // The undamaged file must open first; otherwise the refusals below would prove nothing about the
  // damage.
  PictureFile* file = Open("good.bmp", FileKindBitmap);
  ASSERT_NE(file, nullptr);
  PictFileClose(file);
  struct Case {
    std::string name;
    std::string bytes;
  };
  std::vector<Case> cases;
  // Cuts inside and at the end of each header, in the colour table, right after it, and finally
  // one byte short of the whole file.
  for (size_t cut : {0, 1, 2, 10, 13, 14, 20, 30, 53, 54, 100, 54 + 1024, 54 + 1024 + 35})
    cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
  // A copy of the good file with one field replaced, so a single fault is tested at a time.
  // Offsets in the info header are written as 14 plus the place within it; wide is false for
  // 16-bit fields, so that the neighbouring field is not overwritten.
  auto with = [&](size_t at, uint32_t v, bool wide = true) {
    std::string s = good;
    if (wide) Put32(&s, at, v);
    else Put16(&s, at, static_cast<uint16_t>(v));
    return s;
  };
  cases.push_back({"not BM", with(0, 'B' | 'A' << 8, false)});
  cases.push_back({"an info header of 12 bytes", with(14, 12)});
  // At 4 bytes an entry, 2^31 entries come to 2^33 bytes, which is 0 in 32 bits.
  cases.push_back({"a colour count of 2^31", with(14 + 32, 0x80000000u)});
  cases.push_back({"a colour count above 2^depth", with(14 + 32, 257)});
  cases.push_back({"a bits offset past the end", with(10, 0x7FFFFFF0)});
  cases.push_back({"a bits offset inside the headers", with(10, 20)});
  cases.push_back({"an image size past the end", with(14 + 20, 0x10000000)});
  // Twelve bytes are one row, while the height asks for three.
  cases.push_back({"an image size short of the rows", with(14 + 20, 12)});
  cases.push_back({"RLE", with(14 + 16, 1)});
  // Cut to 16 bits, 70000 would pass as 4464.
  cases.push_back({"a width beyond 16 bits", with(14 + 4, 70000)});
  // The most negative 32-bit number, whose sign cannot be flipped within 32 bits to get a row
  // count.
  cases.push_back({"a height beyond 16 bits", with(14 + 8, 0x80000000u)});
  cases.push_back({"no rows", with(14 + 8, 0)});
  cases.push_back({"no width", with(14 + 4, 0)});
  cases.push_back({"two planes", with(14 + 12, 2, false)});
  // The rows are the right length, 2 of 8 bytes, so the depth is the reason for the refusal.
  cases.push_back({"16 bits", BitmapFile(4, 2, 16, 0, 0, std::string(16, '\0'))});
  // A row is 98304 bytes and the whole image 3221127168, more than a signed 32-bit number holds,
  // while the file has no rows at all.
  cases.push_back({"a huge image", BitmapFile(32767, 32767, 24, 0, 0, "")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("damaged.bmp"), c.bytes);
    const uint32_t live = MemLiveBytes();
    file = Open("damaged.bmp", FileKindBitmap);
    EXPECT_EQ(file, nullptr);
    PictFileClose(file);
    EXPECT_EQ(MemLiveBytes(), live);
  }
}

TEST_F(PictureFiles, OtherKindsAndMissingFilesOpenAsNothingAndCarryNoEmbeddedData) {
  WriteBytes(Path("notes.txt"), "text");
  EXPECT_EQ(Open("notes.txt", FileKindText), nullptr);
  EXPECT_EQ(Open("missing.wmf", FileKindMetafile), nullptr);
  ASSERT_TRUE(SaveScene("scene.wmf"));
  PictureFile* file = Open("scene.wmf", FileKindMetafile);
  ASSERT_NE(file, nullptr);
  // A file opened for reading cannot be drawn into, and it offers no room for embedded data.
  EXPECT_EQ(PictFileBeginDrawing(file), nullptr);
  EXPECT_EQ(PictFileEmbedCapacity(file), 0u);
  EXPECT_EQ(PictFileEmbedOpen(file, 10), nullptr);
  // Starts at a value other than 0, to show that the size is written even when there is no data.
  uint32_t size = 99;
  EXPECT_EQ(PictFileEmbeddedData(file, &size), nullptr);
  EXPECT_EQ(size, 0u);
  PictFileClose(file);
}

}  // namespace

namespace {

// Another program's reader takes every file written: each primitive, text in each face, copies and patterns.
TEST_F(PictureFiles, EveryFileWrittenOpensInAnotherReader) {
  // The reader is an outside tool, so the test is skipped where it is not installed instead of
  // failing.
  if (std::system("command -v wmf2svg >/dev/null 2>&1") != 0) GTEST_SKIP() << "wmf2svg (libwmf-bin) is missing";
  BitmapPort* emblem = Emblem();
  BitmapPort* colour = WhitePort(12, 9);
  // The new white port is the current one here, so the pie gives it some colour for the copies
  // below to carry.
  PortSetForeColor(Rgb(0, 120, 255));
  DrawPieFillXY(0, 0, 12, 9, 0, 0);
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture and the two source bitmaps are
    // handed in as arguments.
    void (*draw)(BitmapPort* emblem, BitmapPort* colour);
  };
  const Case cases[] = {
      {"lines", [](BitmapPort*, BitmapPort*) { DrawLineXY(1, 1, 70, 40); DrawHLine(3, 45, 60); }},
      {"rectangles", [](BitmapPort*, BitmapPort*) { DrawRectFrameXY(2, 2, 30, 20); DrawRectFillXY(40, 4, 70, 30); }},
      {"round rectangles", [](BitmapPort*, BitmapPort*) { DrawRoundRectFillXY(2, 2, 50, 30, 8, 6); DrawRoundRectThickXY(10, 32, 70, 50, 4, 4); }},
      {"arcs and pies", [](BitmapPort*, BitmapPort*) { DrawArcFrameXY(2, 2, 40, 40, 1, 5); DrawPieFillXY(30, 10, 70, 50, 2, 7); }},
      {"polygons", [](BitmapPort*, BitmapPort*) {
         const Point16 p[] = {{5, 5}, {60, 10}, {30, 45}, {8, 30}};
         DrawPolygonFillFrame(4, p, StyleStandard);
       }},
      {"pixels", [](BitmapPort*, BitmapPort*) { for (int16_t i = 0; i < 20; ++i) DrawPixel(i * 3, i * 2); }},
      {"patterns", [](BitmapPort*, BitmapPort*) {
         PortUseStyle(StyleScratchA);
         PortSetForeColor(Color16{0xFFFF, 0, 0});
         // Six patterns in bars 8 wide with a gap of 1: n = 2 starts at x = 0 and n = 7 at x = 45.
         for (uint32_t n = 2; n < 8; ++n) {
           PortSetPattern(n);
           DrawRectFillXY(static_cast<int16_t>(n * 9 - 18), 2, static_cast<int16_t>(n * 9 - 10), 40);
         }
         PortSetPattern(1);
       }},
      {"Times", [](BitmapPort*, BitmapPort*) { PortSetFontFace(FontFaceFind("Times")); DrawStringAt(2, 30, "Times x^2"); }},
      {"Symbol", [](BitmapPort*, BitmapPort*) { PortSetFontFace(FontFaceFind("Symbol")); DrawStringAt(2, 30, "abgp\xA3\xA5"); }},
      {"Helvetica", [](BitmapPort*, BitmapPort*) { PortSetFontFace(FontFaceFind("Helvetica")); DrawStringAt(2, 30, "Helvetica"); }},
      {"the default face", [](BitmapPort*, BitmapPort*) { DrawStringAt(2, 30, "Default"); }},
      {"one-bit copies", [](BitmapPort* e, BitmapPort*) {
         const Rect16 r{0, 0, 16, 16};
         // The first copy keeps the size of 16 by 16 and the second doubles it to 32 by 32, so
         // both plain and stretched records are written. The masked copy uses the emblem as its
         // own mask.
         PortBlit(&e->port, r, Rect16{2, 2, 18, 18}, TransferCopy);
         PortBlit(&e->port, r, Rect16{2, 20, 34, 52}, TransferOr);
         PortBlitMasked(&e->port, &e->port, r, r, Rect16{20, 2, 36, 18});
       }},
      {"colour copies", [](BitmapPort*, BitmapPort* c) {
         // Nine rows by twelve columns, the whole colour bitmap. The second target is 27 by 36, a
         // stretch by three.
         const Rect16 r{0, 0, 9, 12};
         PortBlit(&c->port, r, Rect16{2, 2, 11, 14}, TransferCopy);
         PortBlit(&c->port, r, Rect16{20, 20, 47, 56}, TransferPlainCopy);
         PortBlit(&c->port, r, Rect16{2, 40, 11, 52}, TransferAnd);
       }},
      {"the scene", [](BitmapPort* e, BitmapPort*) { DrawScene(PortCurrent(), e); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "file" + std::to_string(n++) + ".wmf";
    FileSpec* desc = DescOf(name, FileKindMetafile);
    PictureFile* file = PictFileCreate(desc, &FileModeExclusive, kW, kH, 1);
    FileSpecFree(desc);
    ASSERT_NE(file, nullptr);
    // Makes the metafile the current port, which the cases rely on, as most of them name no port.
    // It comes after making the emblem and the colour bitmap, whose ports would otherwise be
    // current.
    PictFileBeginDrawing(file);
    // Each case starts from the standard style, as the one before may have left another in use.
    PortUseStyle(StyleStandard);
    c.draw(emblem, colour);
    ASSERT_TRUE(PictFileFinish(file));
    // The paths are in single quotes for the shell, so the test's directory must not have a quote
    // in its name. Error output goes to a file of its own.
    const std::string command = "wmf2svg -o '" + Path(name + ".svg").string() + "' '" + Path(name).string() +
                                "' 2>'" + Path(name + ".err").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // A reader may complain and still exit with 0, so its error output has to be empty as well.
    EXPECT_EQ(ReadBytes(Path(name + ".err")), "");
    EXPECT_NE(ReadBytes(Path(name + ".svg")).find("<svg"), std::string::npos);
  }
  BmpFree(emblem);
  BmpFree(colour);
}

// On a display of 8 bits the picture is played into the bitmap and its pixels read through the screen palette:
// the drawing in the palette's colours.
class PalettedPictureFiles : public PictureFiles {
 protected:
  // The display is configured before the main port is reset, so that the port is set up again for
  // 8 bits, and the base SetUp then runs on that display.
  void SetUp() override {
    const HostScreenConfig paletted{640, 480, 8, 169, 127};
    HostScreenConfigure(&paletted);
    MainPortResetForTest();
    PictureFiles::SetUp();
  }
  // Undone in reverse, with the main port reset on both sides of the switch so that nothing of the
  // paletted display stays for later tests in the same process.
  void TearDown() override {
    PictureFiles::TearDown();
    MainPortResetForTest();
    const HostScreenConfig normal{1024, 768, 24, 271, 203};
    HostScreenConfigure(&normal);
    MainPortResetForTest();
  }
};

TEST_F(PalettedPictureFiles, APictureDrawnThroughTheScreenPaletteIsItsDirectPlayInThePalettesColours) {
  ASSERT_TRUE(MainPortGet()->paletted);
  const HostPalette* palette = MainPortGet()->palette;
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(SaveScene("scene.wmf"));
  PictureFile* file = Open("scene.wmf", FileKindMetafile);
  ASSERT_NE(file, nullptr);
  BitmapSpec* desc = PictFileGetSpec(file);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->format.kind, BitmapFormatIndexed);
  Rect16 r;
  PictFileGetRect(file, &r);
  // Two ports of the same spec, so the two ways of drawing differ in nothing but the path the
  // picture takes.
  BitmapPort* viaDib = BmpNewFromSpec(desc);
  BitmapPort* direct = BmpNewFromSpec(desc);
  PictFileSpecFree(desc);
  ASSERT_NE(viaDib, nullptr);
  // Both get the same background and end in the standard style before the picture is drawn, so a
  // difference found later comes from the drawing.
  for (BitmapPort* b : {viaDib, direct}) {
    PortSetBitmap(b);
    PortUseStyle(StyleInverse);
    DrawRectFillXY(0, 0, r.right, r.bottom);
    PortUseStyle(StyleStandard);
  }
  PortSetBitmap(viaDib);
  PictFileDraw(file, r);
  PortSetBitmap(direct);
  // Plays the records straight into the bitmap, with no reading through the palette, which the
  // loop below then does by hand.
  PictFileDrawWmfDirect(file, r);
  PictFileClose(file);
  HostSurface* s = HostBitmapSurface(direct->bitmap);
  int unchanged = 0;
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) {
      const HostColor c = HostSurfaceGetPixel(s, x, y);
      const HostColor nearest = HostPaletteColorAt(palette, HostPaletteNearestIndex(palette, c));
      // Counted before the pixel is replaced: it was already one of the palette's colours if the
      // nearest one equals it.
      unchanged += nearest == c;
      HostSurfaceSetPixel(s, x, y, nearest);
    }
  // If no pixel had changed, the mapping would have done nothing and the comparison below would
  // not test it.
  EXPECT_LT(unchanged, s->width * s->height) << "the scene has colours the palette lacks";
  EXPECT_EQ(Differences(direct, viaDib, "curvix-picture-paletted"), 0);
}

TEST_F(PictureFiles, ThePaletteFreePlayKeepsTheSlotsOfLaterObjects) {
  // A palette in slot 0, a red brush in slot 1, the palette selected and realized, a filled rectangle.
  const std::string bytes = PlainMetafile({
      {0x00F7, 0x300, 1, 0x00FF, 0},
      {0x02FC, 0, 0x00FF, 0, 0},
      {0x012D, 1},
      {0x0234, 0},
      {0x0035},
      {0x041B, 8, 8, 2, 2},
  });
  // Objects are numbered by the order of their creation. Should the player leave out the palette
  // without holding its slot, the brush would move from slot 1 to slot 0, the selection of object
  // 1 would miss it, and the rectangle would not be filled red.
  HostMetafile* metafile = HostMetafileFromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ASSERT_NE(metafile, nullptr);
  BitmapPort* b = WhitePort(10, 10);
  WmfPlayWithScreenPalette(PortCurrentDc(), metafile);
  // The rectangle covers 2 to 8 both ways, so 4, 4 lies inside it, clear of the outline.
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(b->bitmap), 4, 4), HostRgb(255, 0, 0));
  BmpFree(b);
  HostMetafileFree(metafile);
  EXPECT_EQ(MetafileCopy(nullptr), nullptr);
}

}  // namespace
