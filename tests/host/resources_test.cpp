/*
 * Loads a resource library from a file and looks up its strings and raw bytes. The fixture builds
 * a small PE image in memory, writes it to a temporary folder of its own and owns both the folder
 * and the loaded module. LoadLibrary must run before a test uses library_, since SetUp only makes
 * the folder. The tests cover the conversion of UTF-16 to single bytes, cutting to the buffer,
 * lookups that miss, the null module, and files that are refused.
 */
#include "host/resources/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pe_image_builder.h"

namespace {

namespace fs = std::filesystem;

class ResourceLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "curvix-res-XXXXXX").string();
    // mkdtemp replaces the X's in place with the name it created, so it needs a writable string,
    // and dir_ is taken from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Still null in the test of refused files, which loads nothing.
    if (library_) HostFreeResourceLibrary(library_);
    fs::remove_all(dir_);
  }

  std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
    fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  // A string block holds 16 ids and block n starts at (n - 1) * 16. Block 1 therefore gives ids 0
  // to 8 here, and block 63 starts at 992, so its item 10, "1 byte", has id 1002.
  static PeTestImage Library() {
    return PeTestBuild({
        {6, 1, 0,
         PeTestStringBlock({u"Caf\u00E9", u"\u03C0 r\u00B2", u"a\U0001F600b", u"x\xD800y", u"z\xDC00", u"q\xD83D",
                            u"\u00FF\u0100", u"", u"\u0001\u007F\u0080"})},
        {6, 63, 0x409, PeTestStringBlock({u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"1 byte"})},
        {2, 500, 0, {1, 2, 3}},
    });
  }

  void LoadLibrary() {
    library_ = HostLoadResourceLibrary(Write("CXRES.DLL", Library().bytes).c_str());
    ASSERT_NE(library_, nullptr);
  }

  fs::path dir_;
  HostModule* library_ = nullptr;
};

TEST_F(ResourceLibraryTest, StringsAreConvertedToTheProgramCharacterSet) {
  LoadLibrary();
  struct Case {
    int id;
    int length;  // -1: absent
    std::string text;
  };
  // 65536 cut to 16 bits would be 0 and wrongly find the first string, so it has to count as
  // absent.
  const Case cases[] = {
      {0, 4, "Caf\xE9"},
      {1, 4, "? r\xB2"},
      {2, 3, "a?b"},  // a surrogate pair is one character
      {3, 3, "x?y"},  // lone surrogates are characters of their own
      {4, 2, "z?"},
      {5, 2, "q?"},
      {6, 2, "\xFF?"},
      {7, -1, ""},  // an empty entry is no string
      {8, 3, "\x01\x7F\x80"},
      {9, -1, ""},
      {16, -1, ""},  // its block is missing
      {1002, 6, "1 byte"},
      {128, -1, ""},  // the program's own strings are not consulted
      {-1, -1, ""},
      {65536, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    char buffer[256];
    // The mark shows that a miss writes too: even with a result of -1 the buffer must end up as an
    // empty string.
    buffer[0] = 'X';
    EXPECT_EQ(HostLoadString(library_, c.id, buffer, sizeof buffer), c.length);
    EXPECT_EQ(std::string(buffer), c.text);
  }
}

TEST_F(ResourceLibraryTest, StringsAreCutToTheBuffer) {
  LoadLibrary();
  struct Case {
    int id;
    int bufferSize;
    int length;
    std::string text;
  };
  // The size includes the terminator: "1 byte" fits whole in 7, loses its last letter in 6, and
  // leaves just the terminator in 1.
  const Case cases[] = {
      {1002, 7, 6, "1 byte"}, {1002, 6, 5, "1 byt"}, {1002, 1, 0, ""}, {2, 3, 2, "a?"}, {2, 2, 1, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " in " << c.bufferSize);
    std::vector<char> buffer(static_cast<size_t>(c.bufferSize), 'X');
    EXPECT_EQ(HostLoadString(library_, c.id, buffer.data(), c.bufferSize), c.length);
    EXPECT_EQ(std::string(buffer.data()), c.text);
  }
  // Without a buffer the answer is the whole length, as for the program's own strings.
  EXPECT_EQ(HostLoadString(library_, 2, nullptr, 0), 3);
}

TEST_F(ResourceLibraryTest, ResourceBytesByTypeAndId) {
  LoadLibrary();
  HostResourceBytes bytes{};
  ASSERT_TRUE(HostFindResource(library_, HostResBitmap, 500, &bytes));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data), bytes.size), "\x01\x02\x03");
  EXPECT_FALSE(HostFindResource(library_, HostResBitmap, 501, &bytes));
  EXPECT_FALSE(HostFindResource(library_, HostResIcon, 500, &bytes));
  EXPECT_FALSE(HostFindResource(nullptr, HostResBitmap, 500, &bytes));
  // The successful lookup left a pointer here, so a miss has to reset it.
  EXPECT_EQ(bytes.data, nullptr);
}

TEST_F(ResourceLibraryTest, TheProgramModuleKeepsItsOwnStrings) {
  LoadLibrary();
  char buffer[64];
  // Id 128 is absent from the loaded library, so this text can only come from the program's own
  // strings.
  EXPECT_EQ(HostLoadString(nullptr, 128, buffer, sizeof buffer), 9);
  EXPECT_EQ(std::string(buffer), "1000 1099");
}

TEST_F(ResourceLibraryTest, FilesThatAreNotResourceLibrariesAreRefused) {
  // Cut from a valid image, so the beginning is intact and only the end is missing.
  std::vector<uint8_t> cut = Library().bytes;
  cut.resize(cut.size() / 2);
  std::vector<uint8_t> text(100, 'a');
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"missing", (dir_ / "nothing.dll").string()},
      {"a folder", dir_.string()},
      {"empty", Write("empty.dll", {})},
      {"text", Write("text.dll", text)},
      {"cut in half", Write("cut.dll", cut)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HostLoadResourceLibrary(c.path.c_str()), nullptr);
  }
}

}  // namespace
