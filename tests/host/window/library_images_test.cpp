/*
 * Builds small resource libraries on disk, loads them and checks how cursor groups and cursor
 * images decode, both whole and damaged. CursorGroup and CursorImage produce the raw bytes, which
 * tests store under types 12 and 1 and link by the image number 7. Load writes the library to a
 * temporary file and keeps the module, which TearDown frees before it removes the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../pe_image_builder.h"
#include "host/resources/resources.h"
#include "host/window/cursor.h"
#include "host/window/dialog_template.h"
#include "host/window/ui_resources.h"

namespace {

namespace fs = std::filesystem;

// A 8 x 8 one-bit cursor with its hot spot: the top row holds a black, a white, a clear and an inverted pixel.
std::vector<uint8_t> CursorImage() {
  std::vector<uint8_t> b;
  // Values are stored low byte first, and put32 is two put16 calls, low half first.
  auto put16 = [&](uint16_t v) { b.push_back(static_cast<uint8_t>(v)), b.push_back(static_cast<uint8_t>(v >> 8)); };
  auto put32 = [&](uint32_t v) { put16(static_cast<uint16_t>(v)), put16(static_cast<uint16_t>(v >> 16)); };
  put16(3);  // hot spot
  put16(4);
  // The height is 16 for an 8-row image because the colour rows and the transparency rows are
  // counted together. The header takes 40 bytes, its own first field.
  put32(40), put32(8), put32(16), put16(1), put16(1), put32(0), put32(0), put32(0), put32(0), put32(2), put32(0);
  put32(0x000000), put32(0xFFFFFF);  // colour table: black, white
  // The leftmost pixel is the highest bit of a row's first byte, and each row is padded to four
  // bytes. 0x50 is 0101 0000 and the 0x30 below is 0011 0000, so pixels 0 to 3 pair up as 0/0
  // black, 1/0 white, 0/1 clear and 1/1 inverted.
  for (int row = 7; row >= 0; --row) put32(row == 0 ? 0x50u : 0u);  // colour bits, bottom row first
  for (int row = 7; row >= 0; --row) put32(row == 0 ? 0x30u : 0u);  // transparency bits
  return b;
}

// The image number must fit in one byte, since its high byte is written as 0. The entry's height
// is doubled as in the image header.
std::vector<uint8_t> CursorGroup(uint16_t imageId) {
  std::vector<uint8_t> g = {0, 0, 2, 0, 1, 0};  // reserved, type 2 (cursors), one entry
  std::vector<uint8_t> entry = {8, 0, 16, 0, 1, 0, 1, 0, 0, 0, 0, 0, static_cast<uint8_t>(imageId), 0};
  g.insert(g.end(), entry.begin(), entry.end());
  return g;
}

class LibraryImages : public testing::Test {
 protected:
  void TearDown() override {
    if (module_) HostFreeResourceLibrary(module_);
    if (!path_.empty()) fs::remove(path_);
  }
  // Frees the module of an earlier call, so a test may load several libraries in turn; the
  // returned pointer is valid until the next Load or TearDown. The process id in the name keeps
  // parallel runs apart.
  HostModule* Load(const std::vector<PeTestResource>& resources) {
    PeTestImage image = PeTestBuild(resources);
    path_ = (fs::temp_directory_path() / ("curvix-images-" + std::to_string(getpid()) + ".dll")).string();
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the library is loaded.
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(image.bytes.data()),
                                                  static_cast<std::streamsize>(image.bytes.size()));
    if (module_) HostFreeResourceLibrary(module_);
    module_ = HostLoadResourceLibrary(path_.c_str());
    return module_;
  }
  HostModule* module_ = nullptr;
  std::string path_;
};

TEST_F(LibraryImages, ACursorGroupGivesItsFirstImageWithItsHotSpotAndTransparency) {
  HostModule* m = Load({{12, 1, 0x409, CursorGroup(7)}, {1, 7, 0x409, CursorImage()}});
  ASSERT_NE(m, nullptr);
  UiImage image;
  ASSERT_TRUE(UiImageFromLibrary(m, true, 1, &image));
  EXPECT_EQ(image.width, 8);
  EXPECT_EQ(image.height, 8);
  EXPECT_EQ(image.hotX, 3);
  EXPECT_EQ(image.hotY, 4);
  EXPECT_EQ(image.colors[0], HostBlack);
  EXPECT_EQ(image.colors[1], HostWhite);
  EXPECT_EQ(image.clear[2], 1);
  EXPECT_EQ(image.inverted[3], 1);
  HostCursor* c = HostLoadCursor(m, 1);
  ASSERT_NE(c, nullptr);
  // The cursor folds colour and transparency into one code per pixel: 0 clear, 1 black, 2 white, 3
  // inverted.
  EXPECT_EQ(c->pixels[0], 1);
  EXPECT_EQ(c->pixels[1], 2);
  EXPECT_EQ(c->pixels[2], 0);
  EXPECT_EQ(c->pixels[3], 3);
  EXPECT_EQ(HostLoadCursor(m, 2), nullptr);
}

TEST_F(LibraryImages, DamagedCursorBytesGiveNoCursor) {
  const std::vector<uint8_t> whole = CursorImage();
  // The whole image has 4 + 40 + 8 + 32 + 32 = 116 bytes, so the cuts run 0, 3, 6 up to 114 and
  // fall in each of its sections.
  for (size_t cut = 0; cut < whole.size(); cut += 3) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    HostModule* m = Load({{12, 1, 0x409, CursorGroup(7)}, {1, 7, 0x409, part}});
    ASSERT_NE(m, nullptr);
    UiImage image;
    EXPECT_FALSE(UiImageFromLibrary(m, true, 1, &image));
  }
  std::vector<uint8_t> huge = whole;
  huge[4 + 4] = 0xFF;  // a width of 255 with no bits to match
  // Together with the byte before, the stored width reads 0x7FFF, or 32767. The offset skips the 4
  // bytes of hot spot and the 4 bytes of the header's size field.
  huge[4 + 5] = 0x7F;
  HostModule* m = Load({{12, 1, 0x409, CursorGroup(7)}, {1, 7, 0x409, huge}, {12, 2, 0x409, {0, 0, 2, 0, 9, 0}}});
  UiImage image;
  EXPECT_FALSE(UiImageFromLibrary(m, true, 1, &image));
  EXPECT_FALSE(UiImageFromLibrary(m, true, 2, &image));  // a group that claims more entries than it holds
}

}  // namespace
