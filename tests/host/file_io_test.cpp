/*
 * Tests the file layer on real files inside temporary folders: opening with sharing rules,
 * creating, reading and writing at a position, syncing, renaming, deleting, listing and resolving
 * paths. Handles come from open or create-new and are closed before the contents are checked by an
 * independent read. Failures are signalled by HostNoFile, null or false, and a test hook can force
 * a write, sync or rename to fail. Relative names depend on the process's current folder, which
 * the fixture provides.
 */
#include "host/files/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/files/config_folder.h"
#include "host/files/directories.h"
#include "temp_folders.h"

namespace {

namespace fs = std::filesystem;

using HostFiles = TempFolders;

constexpr uint32_t kReadWrite = HostAccessRead | HostAccessWrite;

// The two flag sets of one open call: what the holder wants to do, and what it lets other holders
// do at the same time.
struct Mode {
  uint32_t access;
  uint32_t share;
};
constexpr Mode kExclusive{kReadWrite, 0};
constexpr Mode kReadOnly{HostAccessRead, HostShareRead};
constexpr Mode kShared{kReadWrite, HostShareRead | HostShareWrite};

TEST_F(HostFiles, ASecondHolderOpensOnlyWhenTheFirstSharesWithIt) {
  WriteFile(Current() / "a.cxr", "data");
  struct Case {
    const char* title;
    Mode first;
    Mode second;
    bool opens;
  };
  // A share of 0 asks to be alone, and the other two modes count as shared. A pair therefore opens
  // exactly when neither side has share 0, whichever of them comes first.
  const Case cases[] = {
      {"exclusive, then a reader", kExclusive, kReadOnly, false},
      {"exclusive, then a shared writer", kExclusive, kShared, false},
      {"a reader, then an exclusive writer", kReadOnly, kExclusive, false},
      {"a shared writer, then an exclusive writer", kShared, kExclusive, false},
      {"two readers", kReadOnly, kReadOnly, true},
      {"two shared writers", kShared, kShared, true},
      // The locks know only "alone" and "shared": a reader does not keep out a writer that shares.
      {"a reader, then a shared writer", kReadOnly, kShared, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    HostFile first = HostFileOpen("a.cxr", c.first.access, c.first.share);
    ASSERT_NE(first, HostNoFile);
    // Tried while the first handle is still open, since the conflict exists between two live
    // handles.
    HostFile second = HostFileOpen("a.cxr", c.second.access, c.second.share);
    EXPECT_EQ(second != HostNoFile, c.opens);
    if (second != HostNoFile) HostFileClose(second);
    HostFileClose(first);
    // Both handles are closed by now, so the mode that may have been refused must succeed. This
    // also shows that a refused attempt leaves no lock behind.
    HostFile after = HostFileOpen("a.cxr", c.second.access, c.second.share);
    EXPECT_NE(after, HostNoFile) << "the first holder's close frees the file";
    HostFileClose(after);
  }
}

TEST_F(HostFiles, OnlyAnExistingRegularFileOpens) {
  fs::create_directories(Current() / "folder.cxf");
  WriteFile(Current() / "file.cxf", "x");
  struct Case {
    const char* path;
    uint32_t access;
    bool opens;
  };
  // A folder is refused even for reading, and so is a request with no access flags on a file that
  // exists.
  const Case cases[] = {
      {"file.cxf", HostAccessRead, true},   {"file.cxf", kReadWrite, true},     {"missing.cxf", HostAccessRead, false},
      {"folder.cxf", HostAccessRead, false}, {"", HostAccessRead, false},        {"file.cxf", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HostFile file = HostFileOpen(c.path, c.access, HostShareRead);
    EXPECT_EQ(file != HostNoFile, c.opens);
    if (file != HostNoFile) HostFileClose(file);
  }
  EXPECT_EQ(HostFileOpen(nullptr, HostAccessRead, 0), HostNoFile);
}

TEST_F(HostFiles, CreateNewRefusesAnythingOfThatName) {
  WriteFile(Current() / "old.cxs", "keep");
  fs::create_directories(Current() / "dir.cxs");
  EXPECT_EQ(HostFileCreateNew("old.cxs", kReadWrite, 0), HostNoFile);
  EXPECT_EQ(HostFileCreateNew("dir.cxs", kReadWrite, 0), HostNoFile);
  // The refused create must not have truncated the existing file.
  EXPECT_EQ(ReadFile(Current() / "old.cxs"), "keep");
  HostFile file = HostFileCreateNew("new.cxs", kReadWrite, 0);
  ASSERT_NE(file, HostNoFile);
  HostFileClose(file);
  EXPECT_TRUE(fs::is_regular_file(Current() / "new.cxs"));
}

TEST_F(HostFiles, TheConfigurationFolderIsMadeWhenAFileIsFirstWrittenIntoIt) {
  // The fixture starts without this folder; if it existed already, the last part of the test would
  // prove nothing.
  ASSERT_FALSE(fs::exists(Config()));
  // A missing folder elsewhere is not made.
  EXPECT_EQ(HostFileCreateNew((root_ / "elsewhere" / "a.cxr").c_str(), kReadWrite, 0), HostNoFile);
  EXPECT_FALSE(fs::exists(root_ / "elsewhere"));
  // Nor one below the configuration folder.
  EXPECT_EQ(HostFileCreateNew((Config() / "sub" / "a.cxr").c_str(), kReadWrite, 0), HostNoFile);
  EXPECT_FALSE(fs::exists(Config() / "sub"));
  // The missing parent is made only when it is the configuration folder itself. The refusals come
  // first, so the folder is still absent when this call needs it.
  HostFile file = HostFileCreateNew((Config() / "prefs.cxr").c_str(), kReadWrite, 0);
  ASSERT_NE(file, HostNoFile);
  HostFileClose(file);
  EXPECT_TRUE(fs::is_regular_file(Config() / "prefs.cxr"));
}

TEST_F(HostFiles, ReadWritePositionAndEnd) {
  HostFile file = HostFileCreateNew("data.dta", kReadWrite, 0);
  ASSERT_NE(file, HostNoFile);
  uint32_t done = 0;
  ASSERT_TRUE(HostFileWrite(file, "hello world", 11, &done));
  EXPECT_EQ(done, 11u);
  uint64_t value = 0;
  ASSERT_TRUE(HostFileGetPos(file, &value));
  // Writing moves the position, so 11 bytes written from the start leave it at 11.
  EXPECT_EQ(value, 11u);
  ASSERT_TRUE(HostFileSetPos(file, 6));
  char buffer[16] = {};
  // Asks for 16 bytes from position 6 of 11, so 5 are left to deliver.
  ASSERT_TRUE(HostFileRead(file, buffer, sizeof buffer, &done));
  EXPECT_EQ(done, 5u) << "a short read at the end is success";
  EXPECT_EQ(std::string(buffer, done), "world");
  // At the end the call still succeeds with a count of 0, so a reading loop must watch the count,
  // not the result.
  ASSERT_TRUE(HostFileRead(file, buffer, sizeof buffer, &done));
  EXPECT_EQ(done, 0u);
  ASSERT_TRUE(HostFileSetPos(file, 5));
  // The end is set at the current position, 5, which cuts " world" off.
  ASSERT_TRUE(HostFileSetEnd(file));
  ASSERT_TRUE(HostFileGetSize(file, &value));
  EXPECT_EQ(value, 5u);
  // This value does not fit a signed file offset, so it has to be refused, not wrapped to a
  // negative position.
  EXPECT_FALSE(HostFileSetPos(file, UINT64_MAX));
  HostFileClose(file);
  EXPECT_EQ(ReadFile(Current() / "data.dta"), "hello");
}

TEST_F(HostFiles, RenameReplacesTheTargetAndTheHookFailsEachOperationOnce) {
  WriteFile(Current() / "old.wmf", "old");
  WriteFile(Current() / "new.tmp", "new");
  HostFile file = HostFileOpen("new.tmp", kReadWrite, 0);
  ASSERT_NE(file, HostNoFile);
  EXPECT_TRUE(HostFileSync(file));
  // Two failures are armed together and each waits for its own operation: the sync below uses up
  // one, and the write several calls later still meets the other.
  HostFileFailNextForTest(HostFileFailSync | HostFileFailWrite);
  EXPECT_FALSE(HostFileSync(file));
  EXPECT_TRUE(HostFileSync(file)) << "the hook fails one call";
  uint32_t done = 99;
  // Steps past the existing "new", so that the bytes written next are added after it.
  ASSERT_TRUE(HostFileSetPos(file, 3));
  // Half of the six bytes, "abc", reach the file and the position moves with them. The count is
  // filled in on failure too, so a caller can tell how much was written.
  EXPECT_FALSE(HostFileWrite(file, "abcdef", 6, &done));
  EXPECT_EQ(done, 3u) << "a failed write stops half way";
  // Goes on at position 6, which makes the contents "newabcg", as checked after the rename.
  EXPECT_TRUE(HostFileWrite(file, "g", 1, &done));
  HostFileClose(file);
  EXPECT_FALSE(HostFileSync(HostNoFile));

  HostFileFailNextForTest(HostFileFailRename);
  // A failed rename leaves the target's old contents and keeps the source, so the same call can be
  // repeated.
  EXPECT_FALSE(HostFileRename("new.tmp", "old.wmf"));
  EXPECT_EQ(ReadFile(Current() / "old.wmf"), "old");
  EXPECT_TRUE(HostFileRename("new.tmp", "old.wmf"));
  EXPECT_EQ(ReadFile(Current() / "old.wmf"), "newabcg");
  EXPECT_FALSE(fs::exists(Current() / "new.tmp"));
  EXPECT_FALSE(HostFileRename("missing.tmp", "old.wmf"));
  HostFileFailNextForTest(HostFileFailRename);
  // Clears the failure armed just above; otherwise the rename below would be the one to fail.
  HostFileFailNextForTest(0);
  WriteFile(Current() / "b.tmp", "b");
  EXPECT_TRUE(HostFileRename("b.tmp", (Current() / "c.tmp").c_str())) << "0 clears the hook";
}

TEST_F(HostFiles, DeleteRemovesOnlyFiles) {
  WriteFile(Current() / "a.tmp", "x");
  fs::create_directories(Current() / "b.tmp");
  EXPECT_TRUE(HostFileExists("a.tmp"));
  // Exists means a file here: a folder of that name gives false, and delete leaves it standing.
  EXPECT_FALSE(HostFileExists("b.tmp"));
  EXPECT_FALSE(HostFileDelete("b.tmp"));
  EXPECT_FALSE(HostFileDelete("missing.tmp"));
  EXPECT_TRUE(HostFileDelete("a.tmp"));
  EXPECT_FALSE(HostFileExists("a.tmp"));
  EXPECT_TRUE(fs::is_directory(Current() / "b.tmp"));
}

TEST_F(HostFiles, AListingHoldsEveryEntrySortedByName) {
  for (const char* name : {"b.cxs", "B.CXS", "a.cxf", "zeta"}) WriteFile(Current() / name, "x");
  fs::create_directories(Current() / "m.dir");
  fs::create_directory_symlink(Current() / "m.dir", Current() / "link");
  HostDirSearch* search = HostDirSearchOpen(Current().c_str());
  ASSERT_NE(search, nullptr);
  std::vector<std::pair<std::string, bool>> seen;
  HostDirEntry entry;
  while (HostDirSearchNext(search, &entry)) seen.emplace_back(entry.name, entry.isDirectory);
  HostDirSearchClose(search);
  // The order is by byte value, so "B.CXS" comes before "a.cxf" and the two spellings of one name
  // stay separate entries. The dot entries are included, and a link to a folder is reported as a
  // folder.
  const std::vector<std::pair<std::string, bool>> expected = {
      {".", true}, {"..", true}, {"B.CXS", false}, {"a.cxf", false}, {"b.cxs", false},
      {"link", true}, {"m.dir", true}, {"zeta", false}};
  EXPECT_EQ(seen, expected);
  // A missing folder and a plain file both give null, so there is no search to close.
  EXPECT_EQ(HostDirSearchOpen((Current() / "missing").c_str()), nullptr);
  EXPECT_EQ(HostDirSearchOpen((Current() / "zeta").c_str()), nullptr);
}

TEST_F(HostFiles, FullPathsAreResolvedByTheTextAlone) {
  const std::string here = Current().string();
  // One character over the longest component accepted; the last case drops one and passes with
  // 255.
  const std::string longName(256, 'n');
  struct Case {
    const char* title;
    std::string name;
    std::optional<std::string> expected;
  };
  // None of the "docs" folders exists, so "docs/.." can work only by handling the text. A parent
  // step at the root stays at the root. A name that ends in a slash or is empty is refused because
  // no file name is left.
  const std::vector<Case> cases = {
      {"relative", "graph.cxs", here + "/graph.cxs"},
      {"relative with folders", "docs/./graph.cxs", here + "/docs/graph.cxs"},
      {"parent", "../graph.cxs", root_.string() + "/graph.cxs"},
      {"absolute", "/tmp/x.cxs", "/tmp/x.cxs"},
      {"repeated slashes", "/tmp//a///x.cxs", "/tmp/a/x.cxs"},
      {"above the root", "/../../x.cxs", "/x.cxs"},
      {"ends in a folder", "docs/..", here},
      {"names a folder", "docs/", std::nullopt},
      {"the root", "/", std::nullopt},
      {"empty", "", std::nullopt},
      {"a component too long", "docs/" + longName, std::nullopt},
      {"a component of the longest length", longName.substr(1), here + "/" + longName.substr(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Filled beforehand so that a failure must be seen to leave an empty string behind.
    char out[HostPathMax] = "junk";
    bool ok = HostFullPath(c.name.c_str(), out, sizeof out);
    EXPECT_EQ(ok ? std::optional<std::string>(out) : std::nullopt, c.expected);
    if (!ok) {
      EXPECT_STREQ(out, "");
    }
  }
  char small[8];
  EXPECT_FALSE(HostFullPath("/tmp/long-name.cxs", small, sizeof small)) << "a path that does not fit";
}

TEST_F(HostFiles, TheSystemFolderIsTheConfigurationFolder) {
  char out[HostPathMax];
  ASSERT_TRUE(HostGetSystemFolder(out, sizeof out));
  EXPECT_EQ(std::string(out), Config().string());
  // Without the variable the answer moves to .config under the home folder, and without HOME as
  // well there is no answer. The folder need not exist: the first answer already names one that
  // the fixture has not made.
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(HostGetSystemFolder(out, sizeof out));
  EXPECT_EQ(std::string(out), (root_ / "home" / ".config" / "curvix").string());
  unsetenv("HOME");
  EXPECT_FALSE(HostGetSystemFolder(out, sizeof out));
  EXPECT_STREQ(out, "");
}

TEST_F(HostFiles, CurrentDirectoryAndFolders) {
  char out[HostPathMax];
  ASSERT_TRUE(HostGetCurrentDirectory(out, sizeof out));
  EXPECT_EQ(std::string(out), Current().string());
  EXPECT_TRUE(HostCreateDirectory("made"));
  EXPECT_FALSE(HostCreateDirectory("made")) << "it exists";
  // One level is made per call; missing parents are not filled in.
  EXPECT_FALSE(HostCreateDirectory("no/such/parent"));
  EXPECT_TRUE(HostSetCurrentDirectory("made"));
  ASSERT_TRUE(HostGetCurrentDirectory(out, sizeof out));
  EXPECT_EQ(std::string(out), (Current() / "made").string());
  // The failed call uses a name relative to "made", the folder entered above.
  EXPECT_FALSE(HostSetCurrentDirectory("missing"));
  EXPECT_TRUE(HostIsDirectory(".."));
  char program[HostPathMax];
  ASSERT_TRUE(HostGetProgramPath(program, sizeof program));
  EXPECT_EQ(std::string(program), fs::read_symlink("/proc/self/exe").string());
}

}  // namespace
