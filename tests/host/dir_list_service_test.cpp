/*
 * Covers the folder listing behind the file dialogs: name patterns, the sorted lists of files and
 * folders, the drives, and the way a path with a pattern changes the process's current folder.
 * Matching is tried alone first, then through real files in temporary folders. Successive listing
 * calls depend on each other, because each success moves the current folder from which the next
 * relative path starts.
 */
#include "host/files/dir_list_service.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/files/directories.h"
#include "host/window/dialog.h"
#include "host/window/dialog_dir_list.h"
#include "temp_folders.h"

namespace {

TEST(DirListService, PatternsMatchAsTheDialogsMeanThem) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Case is ignored, and a final ".*" also accepts a name without a dot, so "r*.*" takes "report".
  // A "?" stands for exactly one character, which is why "a.cx" fails "*.cx?". Percent signs are
  // ordinary characters.
  const Case cases[] = {
      {"*.*", "report", true},        {"*.*", "report.cxs", true},    {"*.*", "a.b.c", true},
      {"*.cxs", "report.cxs", true},  {"*.cxs", "REPORT.CXS", true},  {"*.CXS", "report.cxs", true},
      {"*.cxs", "report.cxf", false}, {"*.cxs", "report", false},     {"*.cxs", "report.cxs.bak", false},
      {"*.cx?", "a.cxf", true},       {"*.cx?", "a.cxs", true},       {"*.cx?", "a.cx", false},
      {"*", "anything.at.all", true}, {"a?c", "abc", true},           {"a?c", "ac", false},
      {"a*b*c", "aXXbYYc", true},     {"a*b*c", "aXXbYY", false},     {"r*.*", "report", true},
      {"r*.*", "draft", false},       {"*.txt", "%s%.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    EXPECT_EQ(HostNameMatches(c.pattern, c.name), c.matches);
  }
}

class DirListFolders : public TempFolders {};

TEST_F(DirListFolders, TheCurrentFolderIsListedWithoutHiddenNamesAndWithTheParent) {
  for (const char* name : {"b.cxs", "a.CXS", "c.txt", ".hidden.cxs", "noext"}) WriteFile(Current() / name, "x");
  std::filesystem::create_directory(Current() / "sub");
  std::filesystem::create_directory(Current() / ".secret");
  HostFolderListing listing;
  ASSERT_TRUE(HostListCurrentFolder("*.cxs", &listing));
  EXPECT_EQ(listing.files, (std::vector<std::string>{"a.CXS", "b.cxs"}));
  // The pattern filters files but not folders: "sub" appears although it does not match. The
  // parent entry is kept while other names with a leading dot are left out.
  EXPECT_EQ(listing.folders, (std::vector<std::string>{"..", "sub"}));
  // The same listing object is used again, so the call has to replace the old names instead of
  // adding to them.
  ASSERT_TRUE(HostListCurrentFolder("*.*", &listing));
  EXPECT_EQ(listing.files, (std::vector<std::string>{"a.CXS", "b.cxs", "c.txt", "noext"}));

  EXPECT_EQ(HostDriveList(), (std::vector<std::string>{"/"}));  // no home folder yet
  std::filesystem::create_directory(root_ / "home");
  EXPECT_EQ(HostDriveList(), (std::vector<std::string>{"/", (root_ / "home").string()}));
}

TEST_F(DirListFolders, AListingMakesThePatternsFolderCurrentAndAMissingOneChangesNothing) {
  std::filesystem::create_directories(Current() / "sub" / "deeper");
  WriteFile(Current() / "sub" / "x.cxf", "x");
  std::string pattern;
  // With no dialog and all ids 0 there are no controls to fill, which leaves the pattern and the
  // current folder as the visible results.
  const HostDirListIds none{0, 0, 0, 0};
  EXPECT_FALSE(HostDlgDirList(nullptr, "missing/*.cxf", none, &pattern));
  EXPECT_EQ(std::filesystem::current_path(), Current());
  ASSERT_TRUE(HostDlgDirList(nullptr, "sub/*.cxf", none, &pattern));
  EXPECT_EQ(pattern, "*.cxf");
  EXPECT_EQ(std::filesystem::current_path(), Current() / "sub");
  // Nothing follows the slash, so the pattern that comes back is "*".
  ASSERT_TRUE(HostDlgDirList(nullptr, "deeper/", none, &pattern));
  EXPECT_EQ(pattern, "*");
  // Starts in sub/deeper, so two parents lead back to the first folder.
  ASSERT_TRUE(HostDlgDirList(nullptr, "../../*.*", none, &pattern));
  EXPECT_EQ(std::filesystem::current_path(), Current());
}

}  // namespace
