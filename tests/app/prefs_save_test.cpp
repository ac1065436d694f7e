// Save Preferences end to end in temporary folders: with no file read at start-up the Save dialog chooses
// one (cancelled: nothing is written), with one read it is written again at once, the save prompt comes first
// when asked, and a fresh start-up reads the changes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/pref_panels.h"
#include "app/preferences_file.h"
#include "app/prefs_effects.h"
#include "app/prefs_window.h"
#include "controls/control_kit.h"
#include "host/fonts/fake_font_metrics.h"
#include "host/fonts/font_source.h"
#include "host/kernel/clock.h"
#include "host/window/headless_backend.h"
#include "host/window/keyboard.h"
#include "platform/events/event_step.h"
#include "platform/files/file_spec.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/temp_pool.h"
#include "platform/platform_startup.h"
#include "platform/windows/control_hooks.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"
#include "tests/dialog_driver.h"
#include "tests/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using D = DialogDriver;

// Fixture that brings the platform up by hand over temporary folders, with a fake clock, fake
// fonts and an 800 by 600 headless display. PrefsInit is left to each test, so a test can first
// arrange what the folders hold and then play a fresh start-up.
class PrefsSaving : public TempFolders {
 protected:
  void SetUp() override {
    TempFolders::SetUp();
    PlatformStartupResetForTest();
    HostClockUseFake(100000);
    HostWindowServerReset();
    HostFontUseSource(HostFakeFontSource());
    HostHeadlessStart(800, 600);
    MainPortResetForTest();
    ControlKitInstall();
    PlatformStartup(nullptr, nullptr, "", 1);
    PrefsWindowResetForTest();
    PrefsEffectsResetForTest();
  }
  void TearDown() override {
    // The preferences window goes first, then whatever windows remain. The loop takes the list's
    // head each time instead of following next, because destroying a window takes its node out of
    // the list.
    PrefsWindowResetForTest();
    while (WindowList()->first) WindowDestroy(static_cast<WindowRecord*>(WindowList()->first->data));
    // The record's faces and password hash are released while the platform is still up, ahead of
    // PlatformShutdown.
    PrefsRecordFreeFaces(PrefsRecord());
    PasswordHashClear(&PrefsRecord()->password);
    PlatformShutdown();
    TempPoolFreeToMark();
    MainPortResetForTest();
    PlatformStartupResetForTest();
    WindowSetControlHooks(nullptr);
    HostWindowServerReset();
    HostFontUseSource(nullptr);
    HostClockUseReal();
    TempFolders::TearDown();
  }
  static void Settle() {
    // At most 500 events are pumped, so a source that never runs dry fails the test's checks
    // instead of hanging it.
    for (int i = 0; i < 500 && EventIsWaiting(); ++i) EventPumpOnceAny();
  }
  static void TypeAndSettle(const std::string& text) {
    D::Type(text);
    Settle();
  }
  // The preferences files in both folders.
  int FileCount() const {
    int n = 0;
    for (const fs::path& folder : {Current(), Config()}) {
      // A folder that was never created counts as holding no files; directory_iterator would throw
      // on it.
      if (!fs::exists(folder)) continue;
      for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".cxr") ++n;
    }
    return n;
  }
};

TEST_F(PrefsSaving, WithNoFileReadTheSaveDialogChoosesOneAndCancellingWritesNothing) {
  PrefsInit();
  ASSERT_EQ(PrefsFileSpec(), nullptr);
  ASSERT_EQ(PrefsRecord()->showMonitor, 1);
  PrefsWindowOpen();
  PrefsRecord()->showMonitor = 0;
  PrefsRecord()->equationFontSize = 31;
  {
    D driver;
    // The step is queued before the command and AllDone is checked right after it, so the dialog
    // has to come and go inside PrefsSaveCommand.
    driver.Step("Save File", [](HostWindow*) { D::Key(HostVkEscape); });
    PrefsSaveCommand();
    EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  }
  EXPECT_EQ(FileCount(), 0);
  ASSERT_NE(PrefsWindowCurrent(), nullptr) << "a cancelled save leaves the window open";
  {
    D driver;
    driver.Step("Save File", [](HostWindow*) {
      D::Type("mine.cxr");
      D::Key(HostVkReturn);
    });
    PrefsSaveCommand();
    EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
    EXPECT_EQ(driver.Seen(), std::vector<std::string>{"Save File"});
  }
  EXPECT_TRUE(fs::exists(Current() / "mine.cxr"));
  EXPECT_EQ(PrefsWindowCurrent(), nullptr);

  PrefsReadAndApply(nullptr);  // the run's record forgotten
  PrefsInit();
  // The defaults were put back before PrefsInit, so 0 and 31 can only have come from mine.cxr.
  EXPECT_EQ(PrefsRecord()->showMonitor, 0);
  EXPECT_EQ(PrefsRecord()->equationFontSize, 31);
  ASSERT_NE(PrefsFileSpec(), nullptr);
  EXPECT_EQ(std::string(PrefsFileSpec()->name), "mine");
}

TEST_F(PrefsSaving, AFileReadAtStartUpIsWrittenAgainAfterTheSavePrompt) {
  fs::create_directories(Config());
  {
    // Plants a file holding the default record, so that PrefsInit finds one and the later save has
    // a target.
    FileSpec* desc = FileSpecNew((Config().string() + "/").c_str(), "kept", PrefsFileKind());
    PrefsReadAndApply(nullptr);
    ASSERT_TRUE(PrefsSaveTo(desc));
    FileSpecFree(desc);
  }
  PrefsInit();
  ASSERT_NE(PrefsFileSpec(), nullptr);
  // Set after kept.cxr was written, so the password is so far only in memory.
  ASSERT_TRUE(PrefsPasswordSet("s1"));
  ASSERT_EQ(PrefsRecord()->prefsSavePassword, 1);
  const std::string before = ReadFile(Config() / "kept.cxr");

  PrefsWindowOpen();
  PrefsRecord()->viewSize = 20;
  D driver;  // no dialog may come
  PrefsSaveCommand();
  Settle();
  EXPECT_EQ(ReadFile(Config() / "kept.cxr"), before) << "nothing is written before the password";
  ASSERT_NE(PrefsWindowCurrent(), nullptr);
  // A near miss of s1; the file must stay byte for byte the same.
  TypeAndSettle("s2");
  D::Key(HostVkReturn);  // the wrong text: Ok stays disabled
  Settle();
  EXPECT_EQ(ReadFile(Config() / "kept.cxr"), before);
  // Empties the field first, since typing on would give s2s1 and Ok would stay disabled.
  D::Key(HostVkBack, true);
  TypeAndSettle("s1");
  D::Key(HostVkReturn);
  Settle();
  EXPECT_TRUE(driver.AllDone());
  EXPECT_TRUE(driver.Seen().empty());
  EXPECT_NE(ReadFile(Config() / "kept.cxr"), before);
  EXPECT_EQ(PrefsWindowCurrent(), nullptr);
  // Still one file: the save replaced kept.cxr and made no second one beside it.
  EXPECT_EQ(FileCount(), 1);

  PrefsReadAndApply(nullptr);
  PrefsInit();
  EXPECT_EQ(PrefsRecord()->viewSize, 20);
  // Checks that the second save stored the password along with the view size.
  EXPECT_TRUE(PrefsPasswordMatches("s1"));
}

}  // namespace
