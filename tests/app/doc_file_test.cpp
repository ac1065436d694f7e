/*
 * Saves and loads whole files in a real temporary directory. It checks that a save either replaces
 * the file completely or leaves the old one as it was, with no extra file beside it. Write, sync
 * and rename failures are injected through HostFileFailNextForTest, which is state shared by the
 * process, so the fixture clears it after each test.
 */
#include "app/doc_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/files/file_io.h"
#include "platform/containers/byte_stream.h"
#include "platform/files/file_kind.h"
#include "platform/files/file_spec.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct DocFiles : testing::Test {
  std::string dir;
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/curvix-docfile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // Disarms a failure that is still waiting when an ASSERT has ended a test early.
    HostFileFailNextForTest(0);
    std::string command = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string Get(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    DIR* d = opendir(dir.c_str());
    // Skipping names with a leading dot drops the entries . and .. from the set.
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.insert(e->d_name);
    closedir(d);
    return names;
  }
  // The kind is freed before the spec is used, so the spec must not depend on it. The caller frees
  // the spec.
  FileSpec* DescOf(const std::string& path) const {
    FileKind* kind = FileKindNew(FileKindIndexOfExt("cxf"));
    FileSpec* desc = FileSpecFromPath(path.c_str(), kind);
    FileKindFree(kind);
    return desc;
  }
  bool Save(const std::string& path, const std::string& text) const {
    FileSpec* desc = DescOf(path);
    bool ok = DocFileSave(desc, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    FileSpecFree(desc);
    return ok;
  }
};

TEST_F(DocFiles, ASaveReplacesTheFileAndLeavesNothingBeside) {
  Put(Path("g.cxf"), "old contents");
  ASSERT_TRUE(Save(Path("g.cxf"), "new"));
  EXPECT_EQ(Get(Path("g.cxf")), "new");
  EXPECT_EQ(Names(), std::set<std::string>{"g.cxf"});
  ASSERT_TRUE(Save(Path("fresh.cxf"), std::string(200000, 'x')));
  EXPECT_EQ(Get(Path("fresh.cxf")).size(), 200000u);
}

TEST_F(DocFiles, ASaveFailingAtAnyStepLeavesTheOldFileAndNoNewOne) {
  const std::string old(150000, 'o');  // more than one block, so a later write fails too
  struct Case {
    const char* name;
    uint32_t fail;
  };
  const Case cases[] = {{"write", HostFileFailWrite}, {"sync", HostFileFailSync}, {"rename", HostFileFailRename}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old contents are put back for each case, so that one failing step does not affect the
    // next.
    Put(Path("g.cxf"), old);
    HostFileFailNextForTest(c.fail);
    EXPECT_FALSE(Save(Path("g.cxf"), std::string(180000, 'n')));
    HostFileFailNextForTest(0);
    EXPECT_EQ(Get(Path("g.cxf")), old);
    EXPECT_EQ(Names(), std::set<std::string>{"g.cxf"});
  }
}

TEST_F(DocFiles, ASaveThroughASymbolicLinkReplacesTheFileItNamesAndKeepsItsMode) {
  ASSERT_EQ(mkdir(Path("real").c_str(), 0755), 0);
  Put(Path("real/target.cxf"), "old");
  ASSERT_EQ(chmod(Path("real/target.cxf").c_str(), 0640), 0);
  // The target is relative and is resolved from the directory of the link, so the save has to
  // follow it from there.
  ASSERT_EQ(symlink("real/target.cxf", Path("link.cxf").c_str()), 0);
  ASSERT_TRUE(Save(Path("link.cxf"), "through the link"));
  struct stat info {};
  // lstat looks at the link itself, while the stat below follows it to the file.
  ASSERT_EQ(lstat(Path("link.cxf").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
  EXPECT_EQ(Get(Path("real/target.cxf")), "through the link");
  ASSERT_EQ(stat(Path("real/target.cxf").c_str(), &info), 0);
  // A new file put in place of the old one would have its own mode, so 0640 shows that the mode
  // was carried over.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), (std::set<std::string>{"link.cxf", "real"}));
}

TEST_F(DocFiles, AFileIsReadWholeAndAMissingOneIsNotOpenable) {
  Put(Path("g.cxf"), "abc");
  FileSpec* desc = DescOf(Path("g.cxf"));
  DocFileLoadResult result;
  ByteStream* in = DocFileLoad(desc, &result);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(result, DocFileLoaded);
  EXPECT_EQ(Bytes(in->data, in->data + in->length), (Bytes{'a', 'b', 'c'}));
  // All three bytes are still to be read: the stream comes back standing at its start.
  EXPECT_EQ(ByteStreamBytesLeft(in), 3u);
  ByteStreamFree(in);
  FileSpecFree(desc);
  desc = DescOf(Path("missing.cxf"));
  EXPECT_EQ(DocFileLoad(desc, &result), nullptr);
  EXPECT_EQ(result, DocFileNotOpenable);
  FileSpecFree(desc);
}

}  // namespace
