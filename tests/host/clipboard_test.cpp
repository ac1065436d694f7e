/*
 * Exercises the clipboard's open, set, get, empty and close cycle against the headless desktop.
 * Data calls work only between open and close, while asking whether a format is available also
 * works when closed. Text is exchanged with the desktop, and a picture brings a metafile whose
 * ownership passes to the clipboard.
 */
#include "host/clipboard/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/metafile/metafile.h"
#include "host/metafile/metafile_recorder.h"
#include "host/window/headless_backend.h"

namespace {

class HostClipboard : public testing::Test {
 protected:
  void SetUp() override { HostHeadlessReset(); }
  void TearDown() override {
    // Emptying needs an open clipboard and releases a picture left by the test, before the backend
    // is reset.
    if (HostOpenClipboard(nullptr)) {
      HostEmptyClipboard();
      HostCloseClipboard();
    }
    HostHeadlessReset();
  }
  // Closing a recorder at once yields a metafile without any drawing in it, enough to follow its
  // lifetime.
  static HostMetafile* Metafile() { return HostMetafileRecordClose(HostMetafileRecordNew()); }
};

TEST_F(HostClipboard, OneOwnerAtATimeAndDataOnlyWhileOpen) {
  EXPECT_FALSE(HostSetClipboardData(HostCfText, "a", 2));
  EXPECT_FALSE(HostEmptyClipboard());
  EXPECT_FALSE(HostCloseClipboard());
  ASSERT_TRUE(HostOpenClipboard(nullptr));
  // A second open fails even though both calls name the same null owner.
  EXPECT_FALSE(HostOpenClipboard(nullptr));
  // Sizes are in bytes and count the final NUL: the accented letter takes two bytes, so 7 bytes of
  // text make 8.
  EXPECT_TRUE(HostSetClipboardData(HostCfText, "caf\xC3\xA9\nx", 8));
  EXPECT_TRUE(HostCloseClipboard());
  EXPECT_EQ(HostHeadlessClipboardText(), "caf\xC3\xA9\nx") << "text goes to the desktop";
  // Starts nonzero so that the failed read must be seen to clear it.
  uint32_t size = 7;
  EXPECT_EQ(HostGetClipboardData(HostCfText, &size), nullptr) << "not while closed";
  EXPECT_EQ(size, 0u);
  EXPECT_TRUE(HostIsClipboardFormatAvailable(HostCfText));
  EXPECT_FALSE(HostIsClipboardFormatAvailable(HostCfMetafilePict));

  HostHeadlessSetClipboardText("from elsewhere");
  ASSERT_TRUE(HostOpenClipboard(nullptr));
  const char* text = static_cast<const char*>(HostGetClipboardData(HostCfText, &size));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "from elsewhere");
  EXPECT_EQ(size, 15u);
  HostCloseClipboard();
}

TEST_F(HostClipboard, APictureIsOwnedByTheClipboardAndFreedWhenItIsEmptied) {
  HostMetafile* mf = Metafile();
  HostMetafilePict picture{8, 2646, 1323, HostMetafileHandle(mf)};
  ASSERT_TRUE(HostOpenClipboard(nullptr));
  EXPECT_TRUE(HostEmptyClipboard());
  EXPECT_FALSE(HostSetClipboardData(HostCfMetafilePict, &picture, 12)) << "the record is 16 bytes";
  // This handle names no live metafile, so the record is refused although its size is right.
  HostMetafilePict dead{8, 1, 1, 0xFFFFFF};
  EXPECT_FALSE(HostSetClipboardData(HostCfMetafilePict, &dead, sizeof dead));
  // From here the clipboard owns the metafile, which is why the test never frees mf. The refused
  // call above left it with the test.
  ASSERT_TRUE(HostSetClipboardData(HostCfMetafilePict, &picture, sizeof picture));
  // Adding a second format leaves the picture in place, as the check after closing shows.
  HostSetClipboardData(HostCfText, "t", 2);
  HostCloseClipboard();
  EXPECT_TRUE(HostIsClipboardFormatAvailable(HostCfMetafilePict));

  ASSERT_TRUE(HostOpenClipboard(nullptr));
  uint32_t size = 0;
  const auto* got = static_cast<const HostMetafilePict*>(HostGetClipboardData(HostCfMetafilePict, &size));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(std::memcmp(got, &picture, sizeof picture), 0);
  // Taken out before emptying, because the record belongs to the clipboard and must not be read
  // afterwards.
  uint32_t handle = got->metafile;
  EXPECT_TRUE(HostEmptyClipboard());
  EXPECT_EQ(HostMetafileFromHandle(handle), nullptr) << "emptying frees the picture's metafile";
  EXPECT_FALSE(HostIsClipboardFormatAvailable(HostCfMetafilePict));
  EXPECT_FALSE(HostIsClipboardFormatAvailable(HostCfText)) << "and empties the desktop's text";
  HostCloseClipboard();
}

}  // namespace
