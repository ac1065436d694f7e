/*
 * Drives the file dialog's logic without a window, by handing it typed texts and checking what it
 * asks of its callbacks. FakeDialog supplies those callbacks, answering from sets and recording
 * calls; Init prepares a FileDialogState and Press plays one push of the default button, returning
 * an Outcome. Most tests are tables whose rows get a new fake and a new state, because both carry
 * data from one press to the next. The FileDialogSystem tests swap several callbacks for the real
 * file-system functions and run in a temporary folder.
 */
#include "platform/files/file_dialog_logic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_object.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"
#include "temp_folders.h"

namespace {

namespace fs = std::filesystem;

// A dialog without a window: it records what the dialog shows and answers from sets of folders and files.
// Typed names are parsed against the folder /docs; a name holding '|' cannot be parsed.
struct FakeDialog {
  std::set<std::string> folders = {"docs", "sub"};        // names changeIntoFolder enters
  std::set<std::string> listable = {"", "sub", "/docs"};  // folder parts refillLists accepts
  std::set<std::string> existing;                         // full paths of files
  std::set<std::string> writable;
  bool answerYes = false;

  // Caption ids from both alert and askYesNo land here in call order, while their texts go to
  // separate lists. A question therefore also shows up in Outcome::alerts.
  std::vector<uint16_t> alerts;
  std::vector<std::string> alertTexts;
  std::vector<std::string> questions;
  std::vector<std::string> refills;
  std::string shown;
  std::string entered;
  // Stays -1 until selectKind is called, which tells "no selection made" from index 0.
  int selected = -1;
  int beeps = 0;

  static FakeDialog* Of(void* data) { return static_cast<FakeDialog*>(data); }

  // The returned ops point back to this object through data, so the fake must outlive them and
  // stay at the same address.
  FileDialogOps Ops() {
    FileDialogOps ops{};
    ops.data = this;
    ops.refillLists = [](void* data, const char* text, char** remaining) {
      std::string t = text;
      size_t slash = t.rfind('/');
      std::string folder = slash == std::string::npos ? "" : t.substr(0, slash);
      if (!Of(data)->listable.count(folder)) return false;
      Of(data)->refills.push_back(t);
      *remaining = StrDuplicate(t.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
      return true;
    };
    // Matches the whole text exactly, so "docs" is entered but "docs/" or a pattern is not.
    ops.changeIntoFolder = [](void* data, const char* text, const char*) {
      if (!Of(data)->folders.count(text)) return false;
      Of(data)->entered = text;
      return true;
    };
    ops.showName = [](void* data, const char* text) { Of(data)->shown = text; };
    ops.selectKind = [](void* data, uint16_t index) { Of(data)->selected = index; };
    ops.alert = [](void* data, uint16_t captionId, const char* text) {
      Of(data)->alerts.push_back(captionId);
      Of(data)->alertTexts.push_back(text);
    };
    ops.askYesNo = [](void* data, uint16_t captionId, const char* text) {
      Of(data)->alerts.push_back(captionId);
      Of(data)->questions.push_back(text);
      return Of(data)->answerYes;
    };
    ops.beep = [](void* data) { ++Of(data)->beeps; };
    ops.parsePath = [](void*, const char* text, char* out, int32_t outSize) {
      std::string t = text;
      if (t.find('|') != std::string::npos) return false;
      std::string full = t[0] == '/' ? t : "/docs/" + t;
      // outSize counts the terminating zero: a buffer of 10 takes at most 9 characters, so a
      // length equal to outSize is refused too.
      if (full.size() >= static_cast<size_t>(outSize)) return false;
      StrCopyInto(full.c_str(), out);
      return true;
    };
    // The lookup uses the path rebuilt from the spec, which carries the kind's own extension.
    // Entries in existing and writable must therefore be spelled that way, such as "/docs/a.cxs".
    ops.exists = [](void* data, const FileSpec* spec) { return Of(data)->existing.count(Path(spec)) > 0; };
    ops.canOpenForWriting = [](void* data, const FileSpec* spec) { return Of(data)->writable.count(Path(spec)) > 0; };
    return ops;
  }

  // Copies the allocated path into a std::string and frees it, so callers have nothing to release.
  static std::string Path(const FileSpec* spec) {
    char* path = FileSpecPathNew(spec);
    std::string text = path;
    MemFree(path);
    return text;
  }
};

// How a run starts: Open with a list of kinds (the first current), or Save for one kind.
struct RunSetup {
  FileDialogRun run;
  // A Save run uses just the first element; an Open run passes the whole list, and its order gives
  // the indexes that state.current refers to.
  std::vector<uint16_t> kinds;
};

// For Save the FileKind is freed right after the call, so the state must not depend on that object
// later. The caller releases the state with FileDialogStateFree.
void Init(FileDialogState* state, const RunSetup& setup) {
  if (setup.run == FileDialogRun::Open) {
    FileDialogStateInitOpen(state, static_cast<uint16_t>(setup.kinds.size()), setup.kinds.data());
  } else {
    FileKind* kind = FileKindNew(setup.kinds[0]);
    FileDialogStateInitSave(state, kind);
    FileKindFree(kind);
  }
}

// What one press of the default button did.
struct Outcome {
  bool ended;
  std::vector<uint16_t> alerts;
  // Empty when the press did not change the name field, since Press clears the fake's copy first.
  std::string shown;
  uint16_t kind;       // the current kind afterwards
  std::string result;  // the accepted file spec's path, when ended
};

// Clears just alerts and shown before the press. The fake's alertTexts, questions, refills and
// beeps keep growing over several presses, so tests that press twice must count with that in mind.
Outcome Press(FakeDialog* fake, FileDialogState* state, const char* text) {
  FileDialogOps ops = fake->Ops();
  fake->alerts.clear();
  fake->shown.clear();
  Outcome outcome{};
  outcome.ended = FileDialogDefaultButton(state, &ops, text);
  outcome.alerts = fake->alerts;
  outcome.shown = fake->shown;
  outcome.kind = state->kinds[state->current];
  // A result is requested only after an accepted press; otherwise Outcome::result stays empty,
  // which the tables expect for rows that do not end.
  if (outcome.ended) {
    FileSpec* spec = FileDialogResult(state);
    outcome.result = FakeDialog::Path(spec);
    EXPECT_EQ(FileKindIndex(spec->kind), outcome.kind) << "the result carries the current kind";
    FileSpecFree(spec);
  }
  return outcome;
}

const RunSetup kSaveSkeleton{FileDialogRun::Save, {FileKindSkeleton}};
const RunSetup kOpenAllCurvix{FileDialogRun::Open, {FileKindAllCurvix, FileKindSkeleton, FileKindFull, FileKindText}};
// Full documents come first and so are current at the start.
// ChoosingAnotherTypeReplacesTheExtension indexes into this list: 1 is the skeleton kind and 2 is
// text, so reordering it changes what those rows mean.
const RunSetup kOpenFull{FileDialogRun::Open, {FileKindFull, FileKindSkeleton, FileKindText, FileKindAll}};
const RunSetup kOpenAll{FileDialogRun::Open, {FileKindAll, FileKindSkeleton, FileKindFull}};

TEST(FileDialogLogic, TheExtensionRuleForOpenAndSave) {
  struct Case {
    const char* title;
    RunSetup setup;
    const char* typed;
    bool ended;
    std::vector<uint16_t> alerts;
    const char* shown;
    uint16_t kind;
    const char* result;
  };
  // A corrected name is shown but not accepted in the same press: "report" gives an alert, the
  // field becomes "report.cxs" and the dialog stays open. When opening, an extension of another
  // offered kind changes the current kind instead of the name: "a.txt" under kOpenFull selects
  // text and leaves the field alone. "a.wmf" belongs to no offered kind there, so it becomes
  // "a.cxf".
  const std::vector<Case> cases = {
      {"save: no extension is appended", kSaveSkeleton, "report", false, {FileMsgMissingExtension}, "report.cxs",
       FileKindSkeleton, ""},
      {"save: the kind's extension", kSaveSkeleton, "report.cxs", true, {}, "", FileKindSkeleton,
       "/docs/report.cxs"},
      {"save: the extension in capitals", kSaveSkeleton, "REPORT.CXS", true, {}, "", FileKindSkeleton,
       "/docs/REPORT.cxs"},
      {"save: a foreign extension is replaced", kSaveSkeleton, "report.txt", false, {FileMsgMismatchedExtension},
       "report.cxs", FileKindSkeleton, ""},
      {"save: only the last dot counts", kSaveSkeleton, "report.v2.txt", false, {FileMsgMismatchedExtension},
       "report.v2.cxs", FileKindSkeleton, ""},
      {"save: a dot in a folder is no extension", kSaveSkeleton, "sub.d/report", false, {FileMsgMissingExtension},
       "sub.d/report.cxs", FileKindSkeleton, ""},
      {"open: all curvix files takes a full document silently", kOpenAllCurvix, "a.cxf", true, {}, "",
       FileKindFull, "/docs/a.cxf"},
      {"open: a text name under full documents switches with a message", kOpenFull, "a.txt", false,
       {FileMsgOtherKind}, "", FileKindText, ""},
      {"open: all files takes any offered kind silently", kOpenAll, "a.cxs", true, {}, "", FileKindSkeleton,
       "/docs/a.cxs"},
      {"open: an extension of no offered kind is replaced", kOpenFull, "a.wmf", false,
       {FileMsgMismatchedExtension}, "a.cxf", FileKindFull, ""},
      {"open: a missing file", kOpenFull, "missing.cxf", false, {FileMsgNoSuchFile}, "", FileKindFull, ""},
      {"open: a name that cannot be parsed", kOpenFull, "a|b.cxf", false, {FileMsgBadFilename}, "", FileKindFull,
       ""},
      {"save: a name that cannot be parsed", kSaveSkeleton, "a|b.cxs", false, {FileMsgBadFilename}, "",
       FileKindSkeleton, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FakeDialog fake;
    // These files serve the Open rows. No saved name in the table is among them, so the overwrite
    // question does not get in the way of the extension rule.
    fake.existing = {"/docs/a.cxf", "/docs/a.cxs", "/docs/a.txt"};
    FileDialogState state;
    Init(&state, c.setup);
    Outcome outcome = Press(&fake, &state, c.typed);
    EXPECT_EQ(outcome.ended, c.ended);
    EXPECT_EQ(outcome.alerts, c.alerts);
    EXPECT_EQ(outcome.shown, c.shown);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.result, c.result);
    FileDialogStateFree(&state);
  }
}

TEST(FileDialogLogic, AnAppendedExtensionIsAcceptedOnTheSecondPress) {
  FakeDialog fake;
  FileDialogState state;
  Init(&state, kSaveSkeleton);
  Outcome first = Press(&fake, &state, "report");
  EXPECT_FALSE(first.ended);
  ASSERT_EQ(fake.alertTexts.size(), 1u);
  EXPECT_EQ(fake.alertTexts[0],
            "The file name entered lacks an extension. The appropriate extension (.cxs) has been appended.");
  // Feeds back the corrected name that the first press put into the field, as a user would by
  // pressing the button again.
  Outcome second = Press(&fake, &state, first.shown.c_str());
  EXPECT_TRUE(second.ended);
  EXPECT_EQ(second.result, "/docs/report.cxs");
  FileDialogStateFree(&state);
}

// The message is built from the typed extension and the one of the current kind, so both must
// appear, in that order.
TEST(FileDialogLogic, AMismatchNamesBothExtensions) {
  FakeDialog fake;
  FileDialogState state;
  Init(&state, kSaveSkeleton);
  Press(&fake, &state, "report.txt");
  ASSERT_EQ(fake.alertTexts.size(), 1u);
  EXPECT_EQ(fake.alertTexts[0],
            "The file name entered has an extension (.txt) which is inappropriate for the selected file type. The "
            "extension has been changed (to .cxs) so it agrees with the file type.");
  FileDialogStateFree(&state);
}

TEST(FileDialogLogic, PatternsAndFoldersRefillTheListsAndStayOpen) {
  struct Case {
    const char* title;
    const char* typed;
    std::string refilled;  // empty: no refill
    const char* pattern;   // the current pattern afterwards
    int beeps;
    std::string entered;
  };
  const std::vector<Case> cases = {
      {"a pattern", "*.cxf", "*.cxf", "*.cxf", 0, ""},
      {"a pattern in a folder", "sub/*.cx?", "sub/*.cx?", "*.cx?", 0, ""},
      {"an empty field", "", "*.*", "*.*", 0, ""},
      {"a folder with a slash takes the current pattern", "sub/", "sub/*.cxs", "*.cxs", 0, ""},
      {"the parent folder", "..", "../*.cxs", "*.cxs", 0, ""},
      {"a pattern in a missing folder beeps", "gone/*.cxs", "", "*.cxs", 1, ""},
      {"a folder name is entered before any extension", "docs", "", "*.cxs", 0, "docs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FakeDialog fake;
    // The fake does not list the parent folder by default, and without this the ".." row would be
    // refused and beep.
    fake.listable.insert("..");
    FileDialogState state;
    Init(&state, kSaveSkeleton);
    EXPECT_STREQ(state.pattern, "*.cxs") << "the first kind's pattern";
    Outcome outcome = Press(&fake, &state, c.typed);
    EXPECT_FALSE(outcome.ended);
    EXPECT_TRUE(outcome.alerts.empty());
    EXPECT_EQ(fake.refills.empty() ? std::string() : fake.refills.back(), c.refilled);
    EXPECT_STREQ(state.pattern, c.pattern);
    EXPECT_EQ(fake.beeps, c.beeps);
    EXPECT_EQ(fake.entered, c.entered);
    // After a refused refill the content of the name field is left unchecked.
    if (c.beeps == 0) {
      EXPECT_EQ(outcome.shown, c.pattern) << "the name field shows the pattern";
    }
    FileDialogStateFree(&state);
  }
}

TEST(FileDialogLogic, ChoosingAnotherTypeReplacesTheExtension) {
  struct Case {
    const char* title;
    const char* field;
    uint16_t choose;  // index into kOpenFull's kinds
    bool ended;
    std::string refilled;
    std::vector<uint16_t> alerts;
  };
  // Choosing a type rewrites the field and then acts as if the name had been entered. With index
  // 1, "a.cxf" turns into "a.cxs", which exists, so the dialog ends; "b.cxf" turns into "b.cxs",
  // which does not, so the missing-file alert comes up.
  const std::vector<Case> cases = {
      {"a file name takes the new extension and goes on", "a.cxf", 1, true, "", {}},
      {"a missing file of the new kind", "b.cxf", 1, false, "", {FileMsgNoSuchFile}},
      {"a name without extension gets one", "a", 1, true, "", {}},
      {"a folder gets the new kind's pattern", "sub/", 2, false, "sub/*.txt", {}},
      {"a pattern gets the new extension", "*.cxf", 1, false, "*.cxs", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FakeDialog fake;
    fake.existing = {"/docs/a.cxs"};
    FileDialogState state;
    Init(&state, kOpenFull);
    FileDialogOps ops = fake.Ops();
    EXPECT_EQ(FileDialogChooseKind(&state, &ops, c.choose, c.field), c.ended);
    // The new kind stays current even in the rows where the dialog remains open.
    EXPECT_EQ(state.kinds[state.current], kOpenFull.kinds[c.choose]);
    EXPECT_EQ(fake.refills.empty() ? std::string() : fake.refills.back(), c.refilled);
    EXPECT_EQ(fake.alerts, c.alerts);
    FileDialogStateFree(&state);
  }
}

TEST(FileDialogLogic, SavingOverAFileAsksFirst) {
  struct Case {
    const char* title;
    bool exists;
    bool writable;
    bool yes;
    bool ended;
    bool asked;
  };
  // The question depends on both answers of the fake: the file must exist and be open to writing.
  // An existing file that cannot be written is accepted without a question, so ended alone does
  // not tell that saving will work.
  const Case cases[] = {
      {"a new name is accepted at once", false, false, false, true, false},
      {"an existing file, No", true, true, false, false, true},
      {"an existing file, Yes", true, true, true, true, true},
      {"an existing file that cannot be written is not asked about", true, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FakeDialog fake;
    if (c.exists) fake.existing = {"/docs/report.cxs"};
    if (c.writable) fake.writable = {"/docs/report.cxs"};
    fake.answerYes = c.yes;
    FileDialogState state;
    Init(&state, kSaveSkeleton);
    Outcome outcome = Press(&fake, &state, "report.cxs");
    EXPECT_EQ(outcome.ended, c.ended);
    // Has to be an ASSERT, as questions[0] is read below and would be out of range on an empty
    // list.
    ASSERT_EQ(fake.questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(outcome.alerts, std::vector<uint16_t>{FileMsgFileExists});
      EXPECT_EQ(fake.questions[0], "A file with the name 'report.cxs' already exists. Overwrite this file?");
    }
    FileDialogStateFree(&state);
  }
}

TEST(FileDialogLogic, TheFormatChoiceIsClampedAndFollowsTheTypedExtension) {
  FileKind* skeleton = FileKindNew(FileKindSkeleton);
  FileKind* full = FileKindNew(FileKindFull);
  FileKind* metafile = FileKindNew(FileKindMetafile);
  const FileDialogFormat list[] = {{"Skeleton", skeleton}, {"Full", full}, {"Picture", metafile}};
  // Three formats with the current index at 7, which is past the end. Initialising the state
  // writes the clamped index 2 back into formats, and the starting pattern then comes from the
  // metafile kind.
  FileDialogFormats formats{3, list, 7};
  FileDialogState state;
  FileDialogStateInitSaveFormat(&state, &formats);
  EXPECT_EQ(formats.current, 2) << "clamped before the dialog";
  EXPECT_STREQ(state.pattern, "*.wmf");
  FakeDialog fake;
  // The extension .cxf belongs to entry 1, not to the current entry 2. The first press only
  // switches the format and reports it; the second finds name and format in agreement and is
  // accepted.
  Outcome outcome = Press(&fake, &state, "view.cxf");
  EXPECT_FALSE(outcome.ended);
  EXPECT_EQ(outcome.alerts, std::vector<uint16_t>{FileMsgOtherKind});
  EXPECT_EQ(fake.selected, 1) << "the format list shows the format of the typed extension";
  outcome = Press(&fake, &state, "view.cxf");
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.result, "/docs/view.cxf");
  // The switch made during the run lives in the state until this call copies it back:
  // formats.current goes from 2 to 1.
  FileDialogFinishFormats(&state, &formats);
  EXPECT_EQ(formats.current, 1);
  FileDialogStateFree(&state);
  // The format list only points to these kinds, so they are freed last, once neither the state nor
  // the list is used again.
  FileKindFree(skeleton);
  FileKindFree(full);
  FileKindFree(metafile);
}

TEST(FileDialogLogic, OpenWithoutAListOffersKindsZeroToSeventeen) {
  FileDialogState state;
  // A count of zero with a null list asks for the default set, in which the kind at position i is
  // i itself. Kind 0 is current, hence the "*.txt" pattern.
  FileDialogStateInitOpen(&state, 0, nullptr);
  ASSERT_EQ(state.kindCount, 18);
  for (uint16_t i = 0; i < 18; ++i) EXPECT_EQ(state.kinds[i], i);
  EXPECT_STREQ(state.pattern, "*.txt");
  FileDialogStateFree(&state);
}

// The file-system side in a real folder.
using FileDialogSystem = TempFolders;

// Replaces parsing, existence, write check and folder change with real ones; the lists, messages
// and answers still come from the fake. The real functions work on the process's current folder,
// so a relative name means whatever that folder is at the time of the press.
FileDialogOps SystemOps(FakeDialog* fake) {
  FileDialogOps ops = fake->Ops();
  ops.parsePath = FileDialogSystemParsePath;
  ops.exists = FileDialogSystemExists;
  ops.canOpenForWriting = FileDialogSystemCanOpenForWriting;
  ops.changeIntoFolder = [](void* data, const char* text, const char*) {
    if (!FileDialogSystemIsFolder(text)) return false;
    FakeDialog::Of(data)->entered = text;
    char* remaining = nullptr;
    std::string withPattern = std::string(text) + "/*";
    bool changed = FileDialogSystemChangeFolderFor(withPattern.c_str(), &remaining);
    StrFree(remaining);
    return changed;
  };
  return ops;
}

TEST_F(FileDialogSystem, AnsweringNoLeavesTheExistingFileAsItWas) {
  WriteFile(Current() / "report.cxs", "old contents");
  FakeDialog fake;
  fake.answerYes = false;
  FileDialogOps ops = SystemOps(&fake);
  FileDialogState state;
  Init(&state, kSaveSkeleton);
  // The same state is pressed again after a refusal, which shows that answering No leaves the
  // dialog usable.
  EXPECT_FALSE(FileDialogDefaultButton(&state, &ops, "report.cxs"));
  EXPECT_EQ(fake.questions.size(), 1u);
  EXPECT_EQ(ReadFile(Current() / "report.cxs"), "old contents");
  fake.answerYes = true;
  ASSERT_TRUE(FileDialogDefaultButton(&state, &ops, "report.cxs"));
  EXPECT_EQ(ReadFile(Current() / "report.cxs"), "old contents") << "accepting does not touch the file either";
  FileSpec* spec = FileDialogResult(&state);
  EXPECT_EQ(FakeDialog::Path(spec), (Current() / "report.cxs").string());
  FileSpecFree(spec);
  FileDialogStateFree(&state);
}

TEST_F(FileDialogSystem, TypingAFolderNameChangesIntoIt) {
  fs::create_directories(Current() / "docs");
  WriteFile(Current() / "docs" / "a.CXF", "x");
  FakeDialog fake;
  FileDialogOps ops = SystemOps(&fake);
  FileDialogState state;
  Init(&state, kOpenFull);
  EXPECT_FALSE(FileDialogDefaultButton(&state, &ops, "docs"));
  // The folder change affects the whole process, and the next press relies on it: "a.cxf" is
  // looked up inside docs.
  EXPECT_EQ(fs::current_path(), Current() / "docs");
  EXPECT_TRUE(fake.alerts.empty());
  // In there, the file is found although its extension is in capitals.
  ASSERT_TRUE(FileDialogDefaultButton(&state, &ops, "a.cxf"));
  FileSpec* spec = FileDialogResult(&state);
  EXPECT_TRUE(FileExists(spec));
  FileSpecFree(spec);
  FileDialogStateFree(&state);
}

TEST_F(FileDialogSystem, ChangingFolderForAPatternAndCreatingFolders) {
  fs::create_directories(Current() / "sub");
  char* remaining = nullptr;
  ASSERT_TRUE(FileDialogSystemChangeFolderFor("sub/*.cxs", &remaining));
  EXPECT_STREQ(remaining, "*.cxs");
  EXPECT_EQ(fs::current_path(), Current() / "sub");
  StrFree(remaining);
  // The current folder is "sub" by now and has no "gone" in it. The pointer still holds the freed
  // text from above, so the null check proves that a failed call writes it too.
  EXPECT_FALSE(FileDialogSystemChangeFolderFor("gone/*.cxs", &remaining));
  EXPECT_EQ(remaining, nullptr);
  // A slash in first position is itself the folder part, so the change goes to the root and not to
  // an empty name.
  ASSERT_TRUE(FileDialogSystemChangeFolderFor("/*.cxs", &remaining));
  EXPECT_EQ(fs::current_path(), fs::path("/"));
  StrFree(remaining);

  struct Case {
    const char* directory;
    std::string typed;
    std::string path;
    bool made;
  };
  // Declared before the table because its rows keep pointers into this string. The current folder
  // is "/" at this point, so the relative rows can succeed only through the directory argument.
  const std::string here = Current().string();
  // The rows depend on their order: the second "new" fails because the first one made it. An
  // absolute typed name ignores the directory, a name of 40 characters is cut to 31, and a missing
  // parent folder is not created along the way.
  const std::vector<Case> cases = {
      {here.c_str(), "new", here + "/new", true},
      {here.c_str(), "new", here + "/new", false},  // it exists now
      {"/", (root_ / "abs").string(), (root_ / "abs").string(), true},
      {here.c_str(), std::string(40, 'x'), here + "/" + std::string(31, 'x'), true},
      {here.c_str(), "no/parent", here + "/no/parent", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char* path = nullptr;
    EXPECT_EQ(FileDialogSystemCreateDirectory(c.directory, c.typed.c_str(), &path), c.made);
    // The path is handed over on failure as well, so that a message can name it, and must be freed
    // in either case.
    EXPECT_STREQ(path, c.path.c_str());
    StrFree(path);
  }
  char* text = FileDialogMessage(FileMsgCreateDirFailed, "/x/y", nullptr);
  EXPECT_STREQ(text, "The directory '/x/y' could not be created.");
  StrFree(text);
}

}  // namespace
