/*
 * Looks a file name up through an ordered set of folders: the current folder, the configuration
 * folder, then the program's own folder. Within a folder an exact name is preferred and a match in
 * another case comes next, before a later folder is considered. The tests build these folders
 * under one temporary root and point the process's environment at them, so the fixture has to save
 * and restore that global state around each test. A search answers with a full path or leaves its
 * output empty.
 */
#include "host/files/file_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A current folder, a configuration home and a home folder under one temporary root; the process's current
// folder and environment are put back afterwards.
class FileSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "curvix-search-XXXXXX").string();
    // Replaces the X characters in the string itself, which is why the pattern must be a writable,
    // non-const string.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The folder and both variables must be read before the lines below change them.
    savedFolder_ = fs::current_path();
    savedConfig_ = Saved("XDG_CONFIG_HOME");
    savedHome_ = Saved("HOME");
    fs::create_directories(Current());
    fs::create_directories(Config());
    fs::create_directories(root_ / "home");
    fs::current_path(Current());
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("HOME", (root_ / "home").c_str(), 1);
  }
  void TearDown() override {
    // The process leaves the temporary tree before it is removed, and later tests get a current
    // folder that exists.
    fs::current_path(savedFolder_);
    Restore("XDG_CONFIG_HOME", savedConfig_);
    Restore("HOME", savedHome_);
    fs::remove_all(root_);
  }

  fs::path Current() const { return root_ / "current"; }
  fs::path Config() const { return root_ / "config" / "curvix"; }
  static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

  // The search's answer, or nothing when it finds nothing (the output is then empty).
  static std::optional<std::string> Search(const char* name, int size = 4096) {
    // At least one element is allocated even for size 0. The 'X' filling makes an untouched buffer
    // differ from one that was emptied.
    std::vector<char> out(static_cast<size_t>(std::max(size, 1)), 'X');
    bool found = HostSearchFile(name, out.data(), size);
    if (!found) {
      // With size 0 nothing may be written, so the check compares 0 with 0 and passes.
      EXPECT_EQ(size > 0 ? out[0] : 0, 0);
      return std::nullopt;
    }
    return std::string(out.data());
  }

  fs::path root_;

 private:
  // Keeps an unset variable apart from an empty one, so that Restore can remove the first and set
  // the second to an empty value.
  static std::optional<std::string> Saved(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* variable, const std::optional<std::string>& value) {
    if (value) {
      setenv(variable, value->c_str(), 1);
    } else {
      unsetenv(variable);
    }
  }
  fs::path savedFolder_;
  std::optional<std::string> savedConfig_;
  std::optional<std::string> savedHome_;
};

TEST_F(FileSearchTest, FoldersAreSearchedInOrderAndNamesMatchWithoutCase) {
  enum Where { InCurrent, InConfig };
  struct File {
    Where where;
    const char* name;  // may lead into a folder of the case
  };
  struct Case {
    const char* title;
    std::vector<File> files;
    std::vector<File> folders;
    const char* search;
    std::optional<File> expected;
  };
  // Order decides before spelling: "cxres.dll" in the current folder beats an exact "CXRES.DLL" in
  // the configuration folder. Among variants with no exact match the lowest in byte order wins,
  // and capitals sort first, so "Cxres.Dll" finds "CXRES.DLL" ahead of "CxRes.dll". Only ASCII
  // letters are folded, so the bytes C9 and E9 differ. A name holding a slash or backslash is
  // refused even though such a file exists.
  const std::vector<Case> cases = {
      {"current folder", {{InCurrent, "CXRES.DLL"}}, {}, "CXRES.DLL", File{InCurrent, "CXRES.DLL"}},
      {"configuration folder", {{InConfig, "CXRES.DLL"}}, {}, "CXRES.DLL", File{InConfig, "CXRES.DLL"}},
      {"current before configuration",
       {{InCurrent, "CXRES.DLL"}, {InConfig, "CXRES.DLL"}},
       {},
       "CXRES.DLL",
       File{InCurrent, "CXRES.DLL"}},
      {"other case in the current folder", {{InCurrent, "cxres.dll"}}, {}, "CXRES.DLL", File{InCurrent, "cxres.dll"}},
      {"other case in the configuration folder",
       {{InConfig, "CxRes.Dll"}},
       {},
       "cxres.DLL",
       File{InConfig, "CxRes.Dll"}},
      {"a match in another case comes before the next folder",
       {{InCurrent, "cxres.dll"}, {InConfig, "CXRES.DLL"}},
       {},
       "CXRES.DLL",
       File{InCurrent, "cxres.dll"}},
      {"the exact name among case variants",
       {{InCurrent, "CXRES.DLL"}, {InCurrent, "cxres.dll"}, {InCurrent, "CxRes.dll"}},
       {},
       "cxres.dll",
       File{InCurrent, "cxres.dll"}},
      {"the first variant in byte order",
       {{InCurrent, "cxres.dll"}, {InCurrent, "CxRes.dll"}, {InCurrent, "CXRES.DLL"}},
       {},
       "Cxres.Dll",
       File{InCurrent, "CXRES.DLL"}},
      {"a folder of that name is passed over",
       {{InConfig, "CXRES.DLL"}},
       {{InCurrent, "cxres.dll"}},
       "CXRES.DLL",
       File{InConfig, "CXRES.DLL"}},
      {"letters outside ASCII keep their case", {{InCurrent, "\xC9T\xC9.DLL"}}, {}, "\xE9t\xE9.dll", std::nullopt},
      {"nowhere", {{InCurrent, "OTHER.DLL"}}, {}, "CXRES.DLL", std::nullopt},
      {"a name that is a path", {{InCurrent, "sub/x.dll"}}, {{InCurrent, "sub"}}, "sub/x.dll", std::nullopt},
      {"a name with a backslash", {{InCurrent, "a\\b"}}, {}, "a\\b", std::nullopt},
      {"an empty name", {{InCurrent, "x"}}, {}, "", std::nullopt},
      {"the parent folder", {}, {}, "..", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto folderOf = [&](Where w) { return w == InCurrent ? Current() : Config(); };
    // Folders are made first because a file of the case may lie in one, as "sub/x.dll" does.
    for (const File& f : c.folders) fs::create_directories(folderOf(f.where) / f.name);
    for (const File& f : c.files) Touch(folderOf(f.where) / f.name);
    std::optional<std::string> found = Search(c.search);
    if (c.expected) {
      EXPECT_EQ(found, (folderOf(c.expected->where) / c.expected->name).string());
    } else {
      EXPECT_EQ(found, std::nullopt);
    }
    // The cases share the same two folders, so each has to leave them empty or its files would
    // answer the next search.
    for (const fs::path& folder : {Current(), Config()}) {
      for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    }
  }
}

TEST_F(FileSearchTest, ADanglingLinkIsNoFile) {
  // The link's target does not exist. The name is present in the first folder, yet the search has
  // to go on to the configuration folder.
  fs::create_symlink(root_ / "gone", Current() / "CXRES.DLL");
  Touch(Config() / "CXRES.DLL");
  EXPECT_EQ(Search("CXRES.DLL"), (Config() / "CXRES.DLL").string());
}

TEST_F(FileSearchTest, WithoutAValidConfigurationHomeTheHomeFolderIsUsed) {
  fs::path homeConfig = root_ / "home" / ".config" / "curvix";
  fs::create_directories(homeConfig);
  Touch(homeConfig / "CXRES.DLL");
  // A decoy: this is the file that would be found if a relative or stale setting were still
  // followed.
  Touch(Config() / "CXRES.DLL");
  struct Case {
    const char* title;
    std::optional<std::string> configHome;
  };
  // An empty or relative value counts as no setting at all, so all three cases fall back to
  // .config under the home folder.
  const Case cases[] = {{"unset", std::nullopt}, {"empty", ""}, {"relative", "config"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.configHome) {
      setenv("XDG_CONFIG_HOME", c.configHome->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    fs::current_path(root_);  // "config" relative to here would be the other folder
    EXPECT_EQ(Search("cxres.dll"), (homeConfig / "CXRES.DLL").string());
  }
}

TEST_F(FileSearchTest, TheProgramFolderComesLast) {
  fs::path program = fs::read_symlink("/proc/self/exe");
  std::string upper = program.filename().string();
  // Taking each character as unsigned char matters because toupper is undefined for negative
  // values other than EOF.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
  // The other folders are empty, so the running test program itself is found, and the path has the
  // name as spelled on disk, not as searched.
  EXPECT_EQ(Search(upper.c_str()), program.string());
  // A file of the same name in the configuration folder now comes first, which proves the order.
  Touch(Config() / program.filename());
  EXPECT_EQ(Search(upper.c_str()), (Config() / program.filename()).string());
}

TEST_F(FileSearchTest, APathThatDoesNotFitIsNotAnAnswer) {
  Touch(Current() / "CXRES.DLL");
  std::string path = (Current() / "CXRES.DLL").string();
  // The extra byte is for the final NUL. One byte less must give no answer at all, not a shortened
  // path.
  int exact = static_cast<int>(path.size()) + 1;
  EXPECT_EQ(Search("CXRES.DLL", exact), path);
  EXPECT_EQ(Search("CXRES.DLL", exact - 1), std::nullopt);
  EXPECT_EQ(Search("CXRES.DLL", 0), std::nullopt);
}

}  // namespace
