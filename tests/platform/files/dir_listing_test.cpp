/*
 * Creates files and folders in a temporary folder, lists them through the directory listing and
 * compares the outcome with hand-written rows. ListAll drives a listing from open to close and
 * copies its entries into Listed values, so the tests compare whole vectors with no file specs
 * left to free. The order of entries is part of what is checked, since vectors compare element by
 * element.
 */
#include "platform/files/dir_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/memory/memory.h"
#include "temp_folders.h"

namespace {

namespace fs = std::filesystem;

using DirListings = TempFolders;

// Holds copies of a spec's texts, which stay valid after the spec is freed.
struct Listed {
  std::string directory;
  std::string name;
  uint16_t kind;
  std::string path;
  bool operator==(const Listed&) const = default;
};

// Lets gtest print readable rows when a comparison of Listed values fails.
std::ostream& operator<<(std::ostream& out, const Listed& l) {
  return out << "{" << l.directory << " | " << l.name << " | " << l.kind << " | " << l.path << "}";
}

// The caller owns the specs from DirListNext and the path made from them, and they are released by
// different calls. A null spec ends the loop.
std::vector<Listed> ListAll(const FileSpec* folder) {
  std::vector<Listed> all;
  DirListing* listing = DirListOpen(folder);
  while (FileSpec* spec = DirListNext(listing)) {
    char* path = FileSpecPathNew(spec);
    all.push_back({spec->directory, spec->name, FileKindIndex(spec->kind), path});
    MemFree(path);
    FileSpecFree(spec);
  }
  EXPECT_EQ(DirListNext(listing), nullptr) << "the end stays the end";
  DirListClose(listing);
  return all;
}

TEST_F(DirListings, EntriesComeInNameOrderWithTheirKinds) {
  for (const char* name : {"b.cxs", "a.CXF", "graph.v2.cxf", "notes", "prefs.cxr", ".cxr", "x.xyz"}) {
    WriteFile(Current() / name, "x");
  }
  fs::create_directories(Current() / "old.docs");
  FileSpec* folder = FileCurrentDirItem();
  std::string d = Current().string() + "/";
  // The order follows the names on disk, so ".cxr" sorts before "a.CXF" although its listed name
  // is empty. An unknown extension is dropped: "x.xyz" is listed as "x" and its path ends in
  // ".dta".
  const std::vector<Listed> expected = {
      {d, ".", FileKindFolder, d + "."},
      {d, "..", FileKindFolder, d + ".."},
      {d, "", FileKindPreferences, d + ".cxr"},
      {d, "a", FileKindFull, d + "a.cxf"},  // the kind's extension: the file is found by its case
      {d, "b", FileKindSkeleton, d + "b.cxs"},
      {d, "graph.v2", FileKindFull, d + "graph.v2.cxf"},
      {d, "notes", FileKindUnknown, d + "notes.dta"},
      {d, "old.docs", FileKindFolder, d + "old.docs"},  // a folder keeps its whole name
      {d, "prefs", FileKindPreferences, d + "prefs.cxr"},
      {d, "x", FileKindUnknown, d + "x.dta"},
  };
  EXPECT_EQ(ListAll(folder), expected);

  // A listed folder lists its own entries.
  FileSpec* old = FileSpecInFolder(folder, "old.docs", &StdKindFolder);
  WriteFile(Current() / "old.docs" / "inner.wmf", "x");
  std::vector<Listed> inner = ListAll(old);
  // Entries 0 and 1 are "." and "..", so the file is entry 2.
  ASSERT_EQ(inner.size(), 3u);
  EXPECT_EQ(inner[2], (Listed{d + "old.docs/", "inner", FileKindMetafile, d + "old.docs/inner.wmf"}));
  FileSpecFree(old);
  FileSpecFree(folder);
}

TEST_F(DirListings, AFolderThatCannotBeReadListsNothing) {
  FileSpec* folder = FileSpecNew((Current().string() + "/").c_str(), "missing", &StdKindFolder);
  EXPECT_TRUE(ListAll(folder).empty());
  FileSpecFree(folder);
  // With directory and name both empty, the spec stands for the root folder. What else lies there
  // depends on the machine, so only the first path and a minimum count are checked.
  FileSpec* root = FileSpecNew("", "", &StdKindFolder);
  std::vector<Listed> top = ListAll(root);
  ASSERT_GE(top.size(), 2u);
  EXPECT_EQ(top[0].path, "/.");
  FileSpecFree(root);
}

}  // namespace
