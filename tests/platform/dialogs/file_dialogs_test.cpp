/*
 * Runs the open, save and create-directory dialogs on a headless display, inside a temporary
 * folder tree. A dialog call returns only when the dialog has closed, so each test first queues
 * steps on a driver, each naming the window title it expects, and then makes the call. The steps
 * send keys and clicks and copy what they see into local variables. What one step's input did is
 * read at the start of the next step, and the assertions follow once the call has returned.
 * Expected titles and messages must match the shown text exactly.
 */
#include "platform/dialogs/file_dialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "host/kernel/clock.h"
#include "host/window/compositor.h"
#include "host/window/dialog.h"
#include "host/window/window.h"
#include "platform/events/timer_queue.h"
#include "platform/files/file_kind.h"
#include "platform/windows/platform_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using D = DialogDriver;

// The platform on the headless display, in a fresh folder tree made current (and the folder put back after):
//   a.cxf  a.txt  keep.cxs  notes.cxs  sub/inner.cxs  sub/deeper/
class FileDialogs : public PlatformWindowsTest {
 protected:
  // The base class sets up the platform first, and TearDown undoes everything in the opposite
  // order.
  void SetUp() override {
    PlatformWindowsTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "curvix-dialogs-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = fs::path(pattern);
    saved_ = fs::current_path();
    // The folders must exist before the files are written, since opening a stream does not create
    // directories.
    fs::create_directories(root_ / "sub" / "deeper");
    for (const char* name : {"a.cxf", "a.txt", "notes.cxs", "sub/inner.cxs"}) Write(root_ / name, "data");
    // The length is given because the text contains a zero byte, which would otherwise end it: 8 +
    // 1 + 5 + 1 = 15 bytes.
    Write(root_ / "keep.cxs", std::string("original\0bytes\xff", 15));
    fs::current_path(root_);
  }
  void TearDown() override {
    // The current folder belongs to the whole process and the dialogs can change it, so it is put
    // back before the tree it may lie in is deleted.
    fs::current_path(saved_);
    fs::remove_all(root_);
    PlatformWindowsTest::TearDown();
  }

  // Binary mode keeps the bytes as given. The temporary stream closes at the end of the statement,
  // so the file is complete on return.
  static void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static std::string Field(HostWindow* dialog) { return D::TextOf(HostGetDlgItem(dialog, FileDialogName)); }
  static std::vector<std::string> Items(HostWindow* dialog, int32_t id) {
    HostWindow* list = HostGetDlgItem(dialog, id);
    std::vector<std::string> items;
    const auto n = static_cast<int32_t>(HostSendMessage(list, HostLbGetCount, 0, 0));
    for (int32_t i = 0; i < n; ++i) {
      char text[512];
      HostListBoxText(list, i, text, sizeof text);
      items.emplace_back(text);
    }
    return items;
  }
  static std::string ComboText(HostWindow* dialog, int32_t id) {
    // A negative index means that nothing is selected, and the text then stays empty.
    const auto at = HostSendDlgItemMessage(dialog, id, HostCbGetCurSel, 0, 0);
    char text[256] = {0};
    if (at >= 0) HostSendDlgItemMessage(dialog, id, HostCbGetLbText, static_cast<HostWParam>(at), reinterpret_cast<HostLParam>(text));
    return text;
  }
  // Joining an empty name would add a trailing separator and break the comparison with the folder
  // text the dialog shows.
  std::string Folder(const char* sub = "") const { return (sub[0] ? root_ / sub : root_).string(); }
  // A null spec becomes readable text, so a failed comparison prints a message instead of
  // crashing.
  static std::string NameOf(FileSpec* spec) { return spec ? std::string(spec->name) : "(null)"; }

  fs::path root_;
  fs::path saved_;
};

// The driver records a message box as its title, a colon and its text, so the expected string is
// built in that form.
std::string MissingExtension(const char* ext) {
  return std::string("Mising Extension: The file name entered lacks an extension. The appropriate extension (") +
         ext + ") has been appended.";
}

TEST_F(FileDialogs, SavingANameWithoutExtensionAppendsItWithAnAlertAndASecondReturnAccepts) {
  D driver;
  std::string shownFirst, shownAfter, folder;
  // The starting values differ from the expected 0 and 5, so a selection query that wrote nothing
  // would fail the test.
  uint32_t selFrom = 99, selTo = 0;
  HostRect placed{};
  driver.Step("Save File", [&](HostWindow* d) {
    shownFirst = Field(d);
    HostSendDlgItemMessage(d, FileDialogName, HostEmGetSel, reinterpret_cast<HostWParam>(&selFrom),
                           reinterpret_cast<HostLParam>(&selTo));
    HostGetWindowRect(d, &placed);
    folder = D::TextOf(HostGetDlgItem(d, FileDialogFolderText));
    // The field opens with "*.cxs" fully selected, so typing replaces the pattern instead of
    // adding to it.
    D::Type("report");
    D::Key(HostVkReturn);
  });
  driver.Step("Mising Extension", [](HostWindow*) { D::Key(HostVkReturn); });
  // After the alert the same dialog is back with the completed name, and a second Return is needed
  // to accept it.
  driver.Step("Save File", [&](HostWindow* d) {
    shownAfter = Field(d);
    D::Key(HostVkReturn);
  });
  FileKind* kind = FileKindNew(FileKindSkeleton);
  // The queued steps run inside this call. They write to locals by reference, so those must stay
  // alive until it returns.
  FileSpec* spec = FileDialogSave(kind);
  // The kind is freed before the spec is examined, so the test relies on spec->kind staying valid
  // without it.
  FileKindFree(kind);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_EQ(shownFirst, "*.cxs");
  EXPECT_EQ(selFrom, 0u);  // shown all selected
  EXPECT_EQ(selTo, 5u);
  const HostRect screen = HostScreenRect();
  // For example, a dialog 300 wide on a screen 800 wide starts at (800 - 300) / 2 = 250.
  EXPECT_EQ(placed.left, (screen.right - (placed.right - placed.left)) / 2);  // centred across
  EXPECT_EQ(placed.top, (screen.bottom - (placed.bottom - placed.top)) / 3);  // a third of the free height down
  EXPECT_EQ(folder, Folder());
  EXPECT_EQ(shownAfter, "report.cxs");
  EXPECT_EQ(driver.Seen(), (std::vector<std::string>{"Save File", MissingExtension(".cxs"), "Save File"}));
  ASSERT_NE(spec, nullptr);
  // The spec splits the choice into a directory with its closing slash, a name without extension,
  // and a kind that stands for the extension.
  EXPECT_EQ(std::string(spec->directory), Folder() + "/");
  EXPECT_EQ(NameOf(spec), "report");
  EXPECT_EQ(FileKindIndex(spec->kind), FileKindSkeleton);
  EXPECT_FALSE(fs::exists(root_ / "report.cxs"));  // the dialog only names the file
  FileSpecFree(spec);
}

TEST_F(FileDialogs, AllCurvixFilesTakesTheFullKindSilentlyAndAnotherKindsExtensionSwitchesWithAnAlert) {
  {
    D driver;
    driver.Step("Open File", [](HostWindow*) {
      D::Type("a.cxf");
      D::Key(HostVkReturn);
    });
    // The first entry covers both document kinds, so "a.cxf" needs no alert. The result still
    // carries the specific kind, not the collective one.
    const uint16_t kinds[] = {FileKindAllCurvix, FileKindFull, FileKindText};
    FileSpec* spec = FileDialogOpen(3, kinds);
    EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
    EXPECT_EQ(driver.Seen(), (std::vector<std::string>{"Open File"}));
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(NameOf(spec), "a");
    EXPECT_EQ(FileKindIndex(spec->kind), FileKindFull);
    FileSpecFree(spec);
  }
  D driver;
  std::string typeShown;
  driver.Step("Open File", [](HostWindow*) {
    D::Type("a.txt");
    D::Key(HostVkReturn);
  });
  driver.Step("Mismatched Extension", [](HostWindow*) { D::Key(HostVkReturn); });
  driver.Step("Open File", [&](HostWindow* d) {
    // By now the dialog has switched the type list to the kind that owns .txt, which is why the
    // next Return is accepted.
    typeShown = ComboText(d, FileDialogTypes);
    D::Key(HostVkReturn);
  });
  const uint16_t kinds[] = {FileKindFull, FileKindText};
  FileSpec* spec = FileDialogOpen(2, kinds);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  ASSERT_EQ(driver.Seen().size(), 3u);
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the message and leaves its ending open.
  EXPECT_EQ(driver.Seen()[1].rfind("Mismatched Extension: The file name entered has an extension (.txt) which is "
                                   "inappropriate for the selected file type but is appropriate", 0), 0u);
  EXPECT_EQ(typeShown, "Text Files (.TXT)");
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(NameOf(spec), "a");
  EXPECT_EQ(FileKindIndex(spec->kind), FileKindText);
  FileSpecFree(spec);
}

TEST_F(FileDialogs, ATypedFolderNameIsEnteredAndEscapeGivesNull) {
  D driver;
  std::string field, folder;
  std::vector<std::string> files;
  driver.Step("Open File", [](HostWindow*) {
    D::Type("sub");
    D::Key(HostVkReturn);
  });
  driver.Step("Open File", [&](HostWindow* d) {
    field = Field(d);
    folder = D::TextOf(HostGetDlgItem(d, FileDialogFolderText));
    files = Items(d, FileDialogFiles);
    D::Key(HostVkEscape);
  });
  const uint16_t kinds[] = {FileKindSkeleton};
  // Return on a folder name enters the folder instead of closing the dialog, so a second step has
  // to cancel it.
  EXPECT_EQ(FileDialogOpen(1, kinds), nullptr);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_EQ(field, "*.cxs");
  EXPECT_EQ(folder, Folder("sub"));
  EXPECT_EQ(files, (std::vector<std::string>{"inner.cxs"}));
  // Cancelling does not bring back the earlier folder: the one entered in the dialog stays current
  // until TearDown.
  EXPECT_EQ(fs::current_path(), root_ / "sub");
}

TEST_F(FileDialogs, SavingOverAnExistingFileAsksFirstAndNoLeavesItAsItWas) {
  // Both answers start from the same untouched file, and each pass has a driver of its own.
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    D driver;
    driver.Step("Save File", [](HostWindow*) {
      D::Type("keep.cxs");
      D::Key(HostVkReturn);
    });
    driver.Step("File Exists", [&](HostWindow*) {
      if (yes) D::Key(HostVkTab);  // from No, the default, to Yes
      D::Key(HostVkReturn);
    });
    // Answering No returns to the save dialog, which needs one more step to close it. Answering
    // Yes ends it directly.
    if (!yes) driver.Step("Save File", [](HostWindow*) { D::Key(HostVkEscape); });
    FileKind* kind = FileKindNew(FileKindSkeleton);
    FileSpec* spec = FileDialogSave(kind);
    FileKindFree(kind);
    EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
    ASSERT_GE(driver.Seen().size(), 2u);
    EXPECT_EQ(driver.Seen()[1], "File Exists: A file with the name 'keep.cxs' already exists. Overwrite this file?");
    EXPECT_EQ(spec != nullptr, yes);
    // The bytes are the same even after Yes, because the dialog only asks for permission and
    // writes nothing itself.
    EXPECT_EQ(Read(root_ / "keep.cxs"), std::string("original\0bytes\xff", 15));
    // In the pass that answers No the spec is null here.
    FileSpecFree(spec);
  }
}

TEST_F(FileDialogs, DoubleClickingAFolderEntersItAndDoubleClickingAFileOpensIt) {
  D driver;
  std::vector<std::string> folders, filesBefore, filesInside;
  std::string folderShown;
  driver.Step("Open File", [&](HostWindow* d) {
    folders = Items(d, FileDialogFolders);
    filesBefore = Items(d, FileDialogFiles);
    // The last argument asks for a double click; without it the entry is only selected.
    D::ClickListItem(d, FileDialogFolders, "sub", true);
  });
  driver.Step("Open File", [&](HostWindow* d) {
    folderShown = D::TextOf(HostGetDlgItem(d, FileDialogFolderText));
    filesInside = Items(d, FileDialogFiles);
    D::ClickListItem(d, FileDialogFiles, "inner.cxs", true);
  });
  const uint16_t kinds[] = {FileKindSkeleton};
  FileSpec* spec = FileDialogOpen(1, kinds);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_EQ(folders, (std::vector<std::string>{"..", "sub"}));
  // The list shows only files that match the current pattern, so a.cxf and a.txt are absent.
  EXPECT_EQ(filesBefore, (std::vector<std::string>{"keep.cxs", "notes.cxs"}));
  EXPECT_EQ(folderShown, Folder("sub"));
  EXPECT_EQ(filesInside, (std::vector<std::string>{"inner.cxs"}));
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(std::string(spec->directory), Folder("sub") + "/");
  EXPECT_EQ(NameOf(spec), "inner");
  FileSpecFree(spec);
}

TEST_F(FileDialogs, AListedNameOpensTheFileItNamesWhateverItsBytes) {
  // The name mixes a printf conversion, a space, an ampersand, which can mark a shortcut letter in
  // control text, and a byte above 127. None of them may be altered between the list and the
  // returned spec.
  const std::string odd = "50%s &x\xe9";
  Write(root_ / (odd + ".cxs"), "odd");
  D driver;
  driver.Step("Open File", [&](HostWindow* d) { D::ClickListItem(d, FileDialogFiles, odd + ".cxs", true); });
  const uint16_t kinds[] = {FileKindSkeleton};
  FileSpec* spec = FileDialogOpen(1, kinds);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(NameOf(spec), odd);
  char path[HostPathMax];
  ASSERT_TRUE(FileSpecToPath(spec, path, sizeof path));
  // Reading the file through the rebuilt path shows that the name leads back to the right file and
  // does not just look alike.
  EXPECT_EQ(Read(path), "odd");
  FileSpecFree(spec);
}

TEST_F(FileDialogs, SelectingAListEntryFillsTheNameFieldAndLeavingTheListClearsIt) {
  D driver;
  std::string afterFile, afterFolder, afterDrive;
  // Starts at 0 because the expected result is -1, so a last step that never ran cannot pass
  // unnoticed.
  int32_t selectedAfterLeaving = 0;
  driver.Step("Open File", [&](HostWindow* d) { D::ClickListItem(d, FileDialogFiles, "notes.cxs"); });
  driver.Step("Open File", [&](HostWindow* d) {
    afterFile = Field(d);
    D::ClickListItem(d, FileDialogFolders, "..");
  });
  driver.Step("Open File", [&](HostWindow* d) {
    afterFolder = Field(d);
    D::ClickListItem(d, FileDialogDrives, "/");
  });
  driver.Step("Open File", [&](HostWindow* d) {
    afterDrive = Field(d);
    // Tab moves the focus out of the drive list, and the next step checks that its selection has
    // gone.
    D::Key(HostVkTab);
  });
  driver.Step("Open File", [&](HostWindow* d) {
    selectedAfterLeaving = static_cast<int32_t>(HostSendDlgItemMessage(d, FileDialogDrives, HostLbGetCurSel, 0, 0));
    D::Key(HostVkEscape);
  });
  const uint16_t kinds[] = {FileKindSkeleton};
  EXPECT_EQ(FileDialogOpen(1, kinds), nullptr);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_EQ(afterFile, "notes.cxs");
  EXPECT_EQ(afterFolder, "../*.cxs");
  EXPECT_EQ(afterDrive, "/*.cxs");
  EXPECT_EQ(selectedAfterLeaving, -1);
}

TEST_F(FileDialogs, CreateDirectoryMakesTheFolderAndARefusedOneKeepsTheDialogOpen) {
  D driver;
  std::vector<std::string> folders;
  auto createNamed = [&](const char* name) {
    driver.Step("Save File", [](HostWindow* d) { D::ClickControl(d, FileDialogCreateDir); });
    // The name is captured by value because this step runs long after the helper has returned; a
    // reference to its parameter would dangle.
    driver.Step("Create Directory", [name](HostWindow*) {
      D::Type(name);
      D::Key(HostVkReturn);
    });
  };
  createNamed("made");
  createNamed("made");  // again: it exists
  const std::string refused = "Directory Creation Error: The directory '" + Folder("made") + "' could not be created.";
  driver.Step("Directory Creation Error", [](HostWindow*) { D::Key(HostVkReturn); });
  // The refusal returns to the create dialog, not to the save dialog, so each has to be cancelled
  // in turn.
  driver.Step("Create Directory", [](HostWindow*) { D::Key(HostVkEscape); });
  driver.Step("Save File", [&](HostWindow* d) {
    folders = Items(d, FileDialogFolders);
    D::Key(HostVkEscape);
  });
  FileKind* kind = FileKindNew(FileKindSkeleton);
  EXPECT_EQ(FileDialogSave(kind), nullptr);
  FileKindFree(kind);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_TRUE(fs::is_directory(root_ / "made"));
  EXPECT_EQ(folders, (std::vector<std::string>{"..", "made", "sub"}));
  // Seven windows are seen: save and create twice each, then the error, create and save again.
  // That puts the error at index 4.
  ASSERT_EQ(driver.Seen().size(), 7u);
  EXPECT_EQ(driver.Seen()[4], refused);
}

TEST_F(FileDialogs, ChoosingATypeReplacesThePatternsExtensionAndAnEmptyNameDimsTheDefaultButton) {
  D driver;
  std::string field;
  std::vector<std::string> files;
  // Both flags start opposite to the expected values, so each must really be set by its step.
  bool enabledEmpty = true, enabledTyped = false;
  driver.Step("Open File", [](HostWindow*) {
    D::Key('T', false, true);  // to the type list
    // One step down goes from the first kind to the second, which turns the pattern from "*.cxs"
    // into "*.cxf" and lists the matching files anew.
    D::Key(HostVkDown);
  });
  driver.Step("Open File", [&](HostWindow* d) {
    field = Field(d);
    files = Items(d, FileDialogFiles);
    D::Key('N', false, true);
    D::Key(HostVkDelete);  // the field is all selected
  });
  driver.Step("Open File", [&](HostWindow* d) {
    enabledEmpty = HostIsWindowEnabled(HostGetDlgItem(d, HostIdOk));
    D::Key(HostVkReturn);  // the default button is dimmed: nothing
    // This text can arrive only if the Return before it left the dialog open. Any text in the
    // field enables the button again.
    D::Type("x");
  });
  driver.Step("Open File", [&](HostWindow* d) {
    enabledTyped = HostIsWindowEnabled(HostGetDlgItem(d, HostIdOk));
    D::Key(HostVkEscape);
  });
  const uint16_t kinds[] = {FileKindSkeleton, FileKindFull};
  EXPECT_EQ(FileDialogOpen(2, kinds), nullptr);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_EQ(field, "*.cxf");
  EXPECT_EQ(files, (std::vector<std::string>{"a.cxf"}));
  EXPECT_FALSE(enabledEmpty);
  EXPECT_TRUE(enabledTyped);
}

TEST_F(FileDialogs, TheNameFieldsKeepToTheirLimits) {
  D driver;
  std::string typed;
  // Five characters more than the field takes: 80 are kept and the rest are dropped.
  driver.Step("Save File", [](HostWindow*) { D::Type(std::string(85, 'n')); });
  driver.Step("Save File", [&](HostWindow* d) {
    typed = Field(d);
    D::ClickControl(d, FileDialogCreateDir);
  });
  driver.Step("Create Directory", [](HostWindow*) {
    // Here 31 of the 35 characters are kept, which the name of the folder created shows.
    D::Type(std::string(35, 'd'));
    D::Key(HostVkReturn);
  });
  driver.Step("Save File", [](HostWindow*) { D::Key(HostVkEscape); });
  FileKind* kind = FileKindNew(FileKindSkeleton);
  EXPECT_EQ(FileDialogSave(kind), nullptr);
  FileKindFree(kind);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_EQ(typed, std::string(80, 'n'));
  EXPECT_TRUE(fs::is_directory(root_ / std::string(31, 'd')));
}

TEST_F(FileDialogs, TheFormatChoiceIsWrittenBackAlsoOnCancel) {
  FileKind* skeleton = FileKindNew(FileKindSkeleton);
  FileKind* full = FileKindNew(FileKindFull);
  const FileDialogFormat list[] = {{"Skeleton document", skeleton}, {"Full document", full}};
  // Two formats give a last index of 1, so 7 opens the dialog on the full document kind.
  FileDialogFormats formats{2, list, 7};  // clamped to the last
  D driver;
  std::string typeBefore, typeAfter, fieldAfter, formatShown;
  driver.Step("Save File", [&](HostWindow* d) {
    typeBefore = D::TextOf(HostGetDlgItem(d, FileDialogTypeText));
    D::Key('S', false, true);  // to the format list
    // One step up moves from index 1 to 0, and the type text and the pattern in the name field
    // follow the new format.
    D::Key(HostVkUp);
  });
  driver.Step("Save File", [&](HostWindow* d) {
    typeAfter = D::TextOf(HostGetDlgItem(d, FileDialogTypeText));
    fieldAfter = Field(d);
    formatShown = ComboText(d, FileDialogFormatList);
    D::Key(HostVkEscape);
  });
  EXPECT_EQ(FileDialogSaveFormat(&formats), nullptr);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_EQ(typeBefore, "Curvix 'Full' Files (.CXF)");
  EXPECT_EQ(typeAfter, "Curvix 'Skeleton' Files (.CXS)");
  EXPECT_EQ(fieldAfter, "*.cxs");
  EXPECT_EQ(formatShown, "Skeleton document");
  // The choice reaches the caller's structure even though the dialog returned null, so a caller
  // cannot take an unchanged index for granted after a cancel.
  EXPECT_EQ(formats.current, 0);
  // The formats only point to the kinds, so the test frees them itself, after the dialog has
  // finished with them.
  FileKindFree(skeleton);
  FileKindFree(full);
}

TEST_F(FileDialogs, WhileADialogRunsTheTimersStandStillButWindowsRepaint) {
  WindowRecord* behind = Recorded("behind", 0, 10, 10, 200, 100);
  WindowShow(behind);
  // Pending paints are dealt with before logging is switched on, so the first drawing of the
  // window does not count as a repaint.
  Settle();
  logDraws_ = true;
  int fired = 0;
  // The callback counts in a local through its data pointer, so the timer has to fire before the
  // test ends.
  TimerSchedule([](void* data) { ++*static_cast<int*>(data); }, &fired, 50);
  D driver;
  // Starts at -1 to tell a step that never ran from one that saw no timer fire.
  int firedInside = -1;
  std::vector<std::string> drawn;
  driver.Step("Open File", [&](HostWindow*) {
    // The log is taken here and again in the next step, and the draw check looks at the later one,
    // which follows the invalidation.
    TakeLog();
    HostInvalidateRect(behind->window, nullptr, true);
    // A key that does nothing, a while later: the dialog waits for it, and the clock passes the timer.
    HostHeadlessKey(HostVkShift, true, 200);
    HostHeadlessKey(HostVkShift, false, 200);
  });
  driver.Step("Open File", [&](HostWindow*) {
    firedInside = fired;
    drawn = TakeLog();
    D::Key(HostVkEscape);
  });
  const uint32_t start = HostTickCount();
  // With no kinds at all the dialog still opens, and Escape gives null as usual.
  EXPECT_EQ(FileDialogOpen(0, nullptr), nullptr);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_EQ(firedInside, 0);
  // Without this check a count of 0 inside the dialog would prove nothing, since the timer might
  // simply not have been due yet.
  EXPECT_GT(HostTickCount() - start, 50u);  // the display's waits moved the clock past the timer
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "behind Draw"), drawn.end());
  // The overdue timer is held back, not lost: it fires once events are pumped normally. The limit
  // of ten rounds keeps a missing timer from hanging the test.
  for (int i = 0; i < 10 && fired == 0; ++i) EventPumpOnceAny();
  EXPECT_EQ(fired, 1);
}

}  // namespace
