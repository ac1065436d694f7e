/*
 * Checks the conversions between file kinds, file specs and path strings, then the specs made for
 * the program, the current folder and the config folder. Kinds are compared by their index in
 * FileKindTable, which is what the bare numbers in the case tables are. Take turns a spec into a
 * plain value and frees it, so one line can both make a spec and check it. The calls hand over
 * objects the test must release: specs with FileSpecFree, kinds with FileKindFree, strings with
 * MemFree.
 */
#include "platform/files/file_spec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_kind.h"
#include "platform/memory/memory.h"
#include "temp_folders.h"

namespace {

namespace fs = std::filesystem;

// A spec as a value that outlives it. The defaulted comparison and the stream operator let
// EXPECT_EQ compare two of them and print both on a mismatch.
struct Parts {
  std::string directory;
  std::string name;
  uint16_t kind;
  bool operator==(const Parts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Parts& p) {
  return out << "{" << p.directory << " | " << p.name << " | " << p.kind << "}";
}

// The file spec's parts, and the file spec freed; nothing for a null file spec.
std::optional<Parts> Take(FileSpec* spec) {
  if (!spec) return std::nullopt;
  // The strings are copied and the kind is reduced to its index before the free, because nothing
  // may be read through the spec afterwards.
  Parts parts{spec->directory, spec->name, FileKindIndex(spec->kind)};
  FileSpecFree(spec);
  return parts;
}

// The path is an allocation the caller owns, so it is copied into a string and released here; the
// expectations then have nothing to free.
std::string PathOf(const FileSpec* spec) {
  char* path = FileSpecPathNew(spec);
  std::string text = path;
  MemFree(path);
  return text;
}

TEST(FileKind, ExtensionsFindTheirRowWithoutRegardToCase) {
  struct Case {
    const char* ext;
    uint16_t index;
  };
  // Row 12 is the answer for whatever has no match: an empty, unknown or null extension. The whole
  // text has to match, so "c" and "cxs " with its trailing space both land there. So does "cx?",
  // although row 15 has just that extension: the pattern rows are not found by extension.
  const Case cases[] = {
      {"cxs", 6}, {"CXS", 6}, {"CxF", 7}, {"cxr", 14}, {"WMF", 13}, {"bmp", 17}, {"txt", 0}, {"rc", 19},
      {"ps", 11}, {"dta", 12}, {"", 12},  {"xyz", 12}, {"cx?", 12}, {"*", 12},  {"cxs ", 12}, {"c", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext);
    EXPECT_EQ(FileKindIndexOfExt(c.ext), c.index);
    FileKind* kind = FileKindFromExt(c.ext);
    EXPECT_EQ(FileKindIndex(kind), c.index);
    EXPECT_STREQ(kind->extension, FileKindTable[c.index].extension);
    FileKindFree(kind);
  }
  EXPECT_EQ(FileKindIndexOfExt(nullptr), 12);
}

TEST(FileKind, TheTableGivesDottedExtensionsAndFilterTexts) {
  struct Case {
    uint16_t index;
    const char* dotted;
    const char* filter;
  };
  const Case cases[] = {
      {6, ".cxs", "Curvix 'Skeleton' Files (.CXS)"},
      {7, ".cxf", "Curvix 'Full' Files (.CXF)"},
      {10, "", ""},
      {13, ".wmf", "Windows Meta-Files (.WMF)"},
      {14, ".cxr", "Curvix Preferences (.CXR)"},
      {15, ".cx?", "All Curvix Files (.CX?)"},
      {16, ".*", "All Files (.*)"},
      {17, ".bmp", "Windows Bitmap Files (.BMP)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    FileKind* kind = FileKindNew(c.index);
    // The texts are read from the copy, so a copy that lost its row would fail here as well as in
    // the comparison.
    FileKind* copy = FileKindCopy(kind);
    EXPECT_TRUE(FileKindEqual(kind, copy));
    EXPECT_STREQ(FileKindDotted(copy), c.dotted);
    EXPECT_STREQ(FileKindFilterText(copy), c.filter);
    FileKindFree(copy);
    FileKindFree(kind);
  }
  // FileKindCount is one past the last row. An index out of range gives the unknown kind, not a
  // null pointer.
  FileKind* past = FileKindNew(FileKindCount);
  EXPECT_EQ(FileKindIndex(past), FileKindUnknown);
  FileKindFree(past);
}

TEST(FileSpec, FromPathSplitsAtTheLastSlashAndTheLastDot) {
  struct Case {
    const char* path;
    std::optional<Parts> expected;
  };
  // The kind comes from the argument and not from the path, so "c.d" is still kind 7. A dot counts
  // only after the last slash: "/docs.old/graph" keeps its whole name, while "/docs/.cxf" has an
  // empty one. A path without a slash has no directory part and gives no spec.
  const Case cases[] = {
      {"/docs/graph.v2.cxf", Parts{"/docs/", "graph.v2", 7}},
      {"/docs/graph", Parts{"/docs/", "graph", 7}},
      {"/docs.old/graph", Parts{"/docs.old/", "graph", 7}},
      {"/graph.cxf", Parts{"/", "graph", 7}},
      {"/docs/", Parts{"/docs/", "", 7}},
      {"/docs/.cxf", Parts{"/docs/", "", 7}},
      {"a/b/c.d", Parts{"a/b/", "c", 7}},
      {"graph.cxf", std::nullopt},
      {"", std::nullopt},
  };
  FileKind* full = FileKindNew(FileKindFull);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Take(FileSpecFromPath(c.path, full)), c.expected);
  }
  FileKindFree(full);
}

TEST(FileSpec, FolderOfAndInFolderAreInverse) {
  struct Case {
    const char* directory;
    std::optional<Parts> folder;
  };
  // The last component of the directory becomes the folder's name: "/a/b/" splits into "/a/" and
  // "b", and joining them with a slash gives "/a/b/" back. The root has no component to take, so
  // both its parts are empty, yet it still leads back to "/". A directory without a slash has no
  // folder.
  const Case cases[] = {
      {"/a/b/", Parts{"/a/", "b", 10}},
      {"/a/", Parts{"/", "a", 10}},
      {"/", Parts{"", "", 10}},  // the root
      {"/a.b/c.d/", Parts{"/a.b/", "c.d", 10}},
      {"a/", Parts{"", "a", 10}},
      {"", std::nullopt},
      {"noslash", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    FileSpec* spec = FileSpecNew(c.directory, "graph", &StdKindText);
    FileSpec* folder = FileSpecFolderOf(spec);
    if (folder) {
      FileSpec* back = FileSpecInFolder(folder, "graph", &StdKindText);
      EXPECT_STREQ(back->directory, c.directory) << "in-folder of folder-of gives the directory back";
      FileSpecFree(back);
    }
    // Take frees the folder, so this has to follow the block above, which still builds a spec from
    // it.
    EXPECT_EQ(Take(folder), c.folder);
    FileSpecFree(spec);
  }
}

TEST(FileSpec, PathsAddTheKindsExtension) {
  struct Case {
    const char* directory;
    const char* name;
    uint16_t kind;
    const char* path;
  };
  const Case cases[] = {
      {"/docs/", "graph", 6, "/docs/graph.cxs"},
      {"/docs/", "graph.v2", 7, "/docs/graph.v2.cxf"},
      {"/", "prefs", 14, "/prefs.cxr"},
      {"/docs/", "old", 10, "/docs/old"},  // a folder has no extension, and no dot
      {"", "", 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileKind* kind = FileKindNew(c.kind);
    FileSpec* spec = FileSpecNew(c.directory, c.name, kind);
    EXPECT_EQ(PathOf(spec), c.path);
    // Starting from other text shows that a successful call writes the buffer even when the path
    // is empty.
    char out[64] = "junk";
    EXPECT_TRUE(FileSpecToPath(spec, out, sizeof out));
    EXPECT_STREQ(out, c.path);
    size_t length = std::strlen(c.path);
    // The size counts the terminator. "/docs/graph.cxs" has 15 characters, so 16 bytes are enough
    // and 15 are refused, with the buffer left as an empty string instead of a cut path.
    EXPECT_TRUE(FileSpecToPath(spec, out, static_cast<int32_t>(length + 1)));
    EXPECT_FALSE(FileSpecToPath(spec, out, static_cast<int32_t>(length))) << "no room for the NUL";
    EXPECT_STREQ(out, "");
    FileSpec* copy = FileSpecCopy(spec);
    char* name = FileSpecGetName(copy);
    FileKind* copiedKind = FileSpecGetKind(copy);
    EXPECT_STREQ(name, c.name);
    EXPECT_TRUE(FileKindEqual(copiedKind, kind));
    MemFree(name);
    FileKindFree(copiedKind);
    FileSpecFree(copy);
    FileSpecFree(spec);
    FileKindFree(kind);
  }
}

using StartUpSpecs = TempFolders;

TEST_F(StartUpSpecs, ProgramCurrentAndSystemFolders) {
  std::string here = Current().string();
  std::string program = fs::read_symlink("/proc/self/exe").filename().string();
  // The program's name ends at the first dot or space, unlike a path's name, which ends at the
  // last dot. With neither present, find_first_of gives npos and substr keeps the whole name.
  program = program.substr(0, program.find_first_of(". "));
  EXPECT_EQ(Take(FileSpecOfProgram()), (Parts{here + "/", program, FileKindProgram}));
  EXPECT_EQ(Take(FileCurrentDirItem()), (Parts{Current().parent_path().string() + "/", "current", FileKindFolder}));
  EXPECT_EQ(Take(FileSpecWindowsFolder()), (Parts{(root_ / "config").string() + "/", "curvix", FileKindFolder}));
  // With both variables gone there is no place to derive the folder from, and the result is null.
  // This comes after the expectation above, which needs the environment intact.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  EXPECT_EQ(Take(FileSpecWindowsFolder()), std::nullopt);
  // Moving to the root comes last, since the expectations above compare with the current folder as
  // it was at the start.
  fs::current_path("/");
  EXPECT_EQ(Take(FileCurrentDirItem()), (Parts{"", "", FileKindFolder})) << "the root";
}

}  // namespace
