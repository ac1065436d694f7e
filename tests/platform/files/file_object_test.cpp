/*
 * Exercises file objects on real files in a temporary folder: creating, opening, reading, writing,
 * moving the position, truncating and deleting. A file is named by a FileSpec, which DescOf builds
 * from a bare name and a kind, and the kind supplies the extension. The tests run as sequences in
 * which later steps rely on the files, positions and open handles left by earlier ones.
 */
#include "platform/files/file_object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/memory/memory.h"
#include "temp_folders.h"

namespace {

namespace fs = std::filesystem;

// A file spec of a file in the test's current folder.
class FileObjects : public TempFolders {
 protected:
  // The name comes without extension: "graph" with the skeleton kind means graph.cxs. The kind is
  // freed at once, so the spec must not depend on it; the caller frees the spec.
  FileSpec* DescOf(const char* name, uint16_t kind) {
    FileKind* k = FileKindNew(kind);
    std::string directory = Current().string() + "/";
    FileSpec* spec = FileSpecNew(directory.c_str(), name, k);
    FileKindFree(k);
    return spec;
  }
};

TEST_F(FileObjects, CreateWriteReadSizeAndPosition) {
  FileSpec* spec = DescOf("graph", FileKindSkeleton);
  EXPECT_FALSE(FileExists(spec));
  EXPECT_FALSE(FileDelete(spec)) << "nothing to delete";
  // Opening does not create a missing file, which is why FileCreateEmpty has to come first.
  EXPECT_EQ(FileOpen(spec, &FileModeReadOnly), nullptr);
  ASSERT_TRUE(FileCreateEmpty(spec));
  EXPECT_FALSE(FileCreateEmpty(spec)) << "it exists now";
  EXPECT_TRUE(fs::is_regular_file(Current() / "graph.cxs"));

  FileObject* file = FileOpen(spec, &FileModeExclusive);
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(file->desc->name, "graph");
  ASSERT_TRUE(FileWriteU16BE(file, 0x1234));
  ASSERT_TRUE(FileWrite(file, 3, "abc"));
  // Two bytes of the number and three of text make a size and position of 5.
  uint32_t size = 0;
  int32_t pos = -1;
  ASSERT_TRUE(FileGetSize(file, &size));
  ASSERT_TRUE(FileGetPos(file, &pos));
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(pos, 5);
  EXPECT_FALSE(FileSetPos(file, -1));
  ASSERT_TRUE(FileSetPos(file, 0));
  uint16_t value = 0;
  ASSERT_TRUE(FileReadU16BE(file, &value));
  EXPECT_EQ(value, 0x1234);
  char buffer[8] = {};
  // Goes in as the room in the buffer, 8, and comes back as the bytes read, 3.
  uint32_t count = sizeof buffer;
  ASSERT_TRUE(FileRead(file, &count, buffer));
  EXPECT_EQ(count, 3u) << "a short read at the end is success with the count read";
  EXPECT_EQ(std::string(buffer, count), "abc");
  EXPECT_FALSE(FileReadU16BE(file, &value)) << "no bytes left";
  // A failed read resets the value, so the earlier 0x1234 does not linger.
  EXPECT_EQ(value, 0);
  ASSERT_TRUE(FileSetPos(file, 4));
  EXPECT_FALSE(FileReadU16BE(file, &value)) << "one byte left";
  // FileSetEnd cuts the file at the current position, so moving to 2 first leaves just the two
  // bytes of the number.
  ASSERT_TRUE(FileSetPos(file, 2));
  ASSERT_TRUE(FileSetEnd(file));
  ASSERT_TRUE(FileGetSize(file, &size));
  EXPECT_EQ(size, 2u);
  FileClose(file);

  EXPECT_TRUE(FileDelete(spec));
  EXPECT_FALSE(FileExists(spec));
  FileSpecFree(spec);
}

TEST_F(FileObjects, AnExistingFileIsFoundWhateverTheCaseOfItsExtension) {
  WriteFile(Current() / "Graph.CXF", "upper");
  WriteFile(Current() / "other.cXs", "mixed");
  fs::create_directories(Current() / "dir.cxs");
  struct Case {
    const char* name;
    uint16_t kind;
    bool exists;
    bool creates;         // FileCreateEmpty makes the file
    const char* content;  // what opening the file spec reads afterwards; null: it does not open
  };
  // The rows share one folder and leave files behind: the third makes graph.cxf next to Graph.CXF,
  // so the test needs a file system that tells upper from lower case. Files made by a row are
  // opened right after and read as empty.
  const Case cases[] = {
      {"Graph", FileKindFull, true, false, "upper"},
      {"other", FileKindSkeleton, true, false, "mixed"},
      {"graph", FileKindFull, false, true, ""},  // the name itself keeps its case
      {"Graph", FileKindSkeleton, false, true, ""},
      {"dir", FileKindSkeleton, false, false, nullptr},  // a folder is in the way, and is no file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileSpec* spec = DescOf(c.name, c.kind);
    EXPECT_EQ(FileExists(spec), c.exists);
    EXPECT_EQ(FileCreateEmpty(spec), c.creates);
    FileObject* file = FileOpen(spec, &FileModeReadOnly);
    EXPECT_EQ(file != nullptr, c.content != nullptr);
    if (file) {
      char buffer[16] = {};
      uint32_t count = sizeof buffer;
      ASSERT_TRUE(FileRead(file, &count, buffer));
      EXPECT_EQ(std::string(buffer, count), c.content);
      FileClose(file);
    }
    FileSpecFree(spec);
  }
  // Removing through a file spec removes the file of the other case.
  FileSpec* upper = DescOf("Graph", FileKindFull);
  EXPECT_TRUE(FileDelete(upper));
  EXPECT_FALSE(fs::exists(Current() / "Graph.CXF"));
  FileSpecFree(upper);
}

TEST_F(FileObjects, ModesShareAsTheyName) {
  FileSpec* spec = DescOf("prefs", FileKindPreferences);
  ASSERT_TRUE(FileCreateEmpty(spec));
  FileObject* reader = FileOpen(spec, &FileModeReadOnly);
  ASSERT_NE(reader, nullptr);
  FileObject* second = FileOpen(spec, &FileModeReadOnly);
  EXPECT_NE(second, nullptr);
  // Readers may share the file, but exclusive access is refused while they hold it. Both are
  // closed before the writer opens, or that open would fail as well.
  EXPECT_EQ(FileOpen(spec, &FileModeExclusive), nullptr);
  FileClose(second);
  FileClose(reader);
  FileObject* writer = FileOpen(spec, &FileModeExclusive);
  ASSERT_NE(writer, nullptr);
  // The exclusion works in the other direction too: while the exclusive handle is open, even a
  // shared open gets null.
  EXPECT_EQ(FileOpen(spec, &FileModeShared), nullptr);
  FileClose(writer);
  FileSpecFree(spec);
}

}  // namespace
