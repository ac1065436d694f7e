/*
 * Runs the modal Open and Save dialogs by joining the host's windows to the decision logic in
 * FileDialogState. Each entry point fills a DialogRun on its stack, and Run passes it as the
 * dialog parameter to Init, which stores it in the window's user data for later messages. Proc
 * sends commands to handlers that read the controls and call the logic; the logic acts on the
 * window through the callbacks in FileDialogOps. When the logic answers true the dialog closes
 * with 1, and Run then asks it for a FileSpec; otherwise the caller gets null.
 */
#include "platform/dialogs/file_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/files/directories.h"
#include "host/fonts/fonts.h"
#include "host/window/dialog.h"
#include "host/window/dialog_dir_list.h"
#include "host/window/list_box_control.h"
#include "host/window/native_text.h"
#include "host/window/screen_backend.h"
#include "host/window/window.h"
#include "host/window/window_pos.h"
#include "platform/dialogs/create_directory_dialog.h"
#include "platform/dialogs/dialog_place.h"
#include "platform/dialogs/message_alert.h"
#include "platform/files/file_kind.h"
#include "platform/graphics/main_port.h"
#include "platform/resources/resource_module.h"
#include "platform/text/str.h"

namespace {

constexpr uint16_t kOpenTemplate = 1;
constexpr uint16_t kSaveTemplate = 2;
constexpr uint16_t kSaveFormatTemplate = 5;
constexpr int32_t kComboExtraWidth = 30;
constexpr int32_t kComboExtraHeight = 3;
// The name field holds at most 80 typed characters; a pattern or a chosen path may be longer.
constexpr int32_t kFieldBufferSize = HostPathMax;

const HostDirListIds kListIds{FileDialogFiles, FileDialogFolders, FileDialogDrives, FileDialogFolderText};

// Lives on the stack of the entry point for as long as the modal dialog runs; the window callbacks
// get it back as their data pointer.
struct DialogRun {
  FileDialogState logic;
  FileDialogOps ops;
  HostWindow* dialog;
  const FileDialogFormats* formats;  // the Save dialog with formats
};

DialogRun* RunOf(HostWindow* dialog) { return reinterpret_cast<DialogRun*>(HostGetWindowLong(dialog, HostGwlUserData)); }

std::string FieldText(HostWindow* dialog) {
  char text[kFieldBufferSize];
  HostGetDlgItemText(dialog, FileDialogName, text, sizeof text);
  return text;
}

void ShowName(void* data, const char* text) {
  HostWindow* dialog = static_cast<DialogRun*>(data)->dialog;
  HostSetDlgItemText(dialog, FileDialogName, text);
  // Selects the whole text, so that typing replaces it.
  HostSendDlgItemMessage(dialog, FileDialogName, HostEmSetSel, 0, -1);
}

// On failure remaining is left untouched. On success it gets a StrDuplicate copy, since pattern
// ends with this function.
bool RefillLists(void* data, const char* text, char** remaining) {
  std::string pattern;
  if (!HostDlgDirList(static_cast<DialogRun*>(data)->dialog, text, kListIds, &pattern)) return false;
  *remaining = StrDuplicate(pattern.c_str());
  return true;
}

bool ChangeIntoFolder(void* data, const char* text, const char* pattern) {
  if (!FileDialogSystemIsFolder(text)) return false;
  const std::string listed = std::string(text) + (text[0] && text[std::strlen(text) - 1] == '/' ? "" : "/") + pattern;
  std::string left;
  return HostDlgDirList(static_cast<DialogRun*>(data)->dialog, listed.c_str(), kListIds, &left);
}

void ShowTypeText(DialogRun* run) {
  HostSetDlgItemText(run->dialog, FileDialogTypeText, FileKindTable[run->logic.kinds[run->logic.current]].filterText);
}

// The Open dialog shows the kind in its combo box; the Save dialogs show its filter text in a
// separate field.
void SelectKind(void* data, uint16_t index) {
  auto* run = static_cast<DialogRun*>(data);
  const int32_t combo = run->logic.run == FileDialogRun::Open ? FileDialogTypes : FileDialogFormatList;
  HostSendDlgItemMessage(run->dialog, combo, HostCbSetCurSel, index, 0);
  if (run->logic.run != FileDialogRun::Open) ShowTypeText(run);
}

void Alert(void*, uint16_t captionId, const char* text) { MessageAlertShow(captionId, text); }
bool AskYesNo(void*, uint16_t captionId, const char* text) { return MessageAlertAskYesNo(captionId, text); }
void Beep(void*) { HostMessageBeep(-1); }

// The combo box as wide as its widest entry + 30 and as high as its entries + its own height + 3.
void SizeCombo(HostWindow* dialog, int32_t id) {
  HostWindow* combo = HostGetDlgItem(dialog, id);
  if (!combo) return;
  HostFont* font = HostDialogFont(dialog);
  const int32_t count = static_cast<int32_t>(HostSendMessage(combo, HostCbGetCount, 0, 0));
  int32_t widest = 0, entries = 0;
  for (int32_t i = 0; i < count; ++i) {
    const auto length = static_cast<int32_t>(HostSendMessage(combo, HostCbGetLbTextLen, static_cast<HostWParam>(i), 0));
    // One character more for the terminator; a negative length, as an error answer, counts as 0.
    std::string text(static_cast<size_t>(std::max(0, length)) + 1, '\0');
    HostSendMessage(combo, HostCbGetLbText, static_cast<HostWParam>(i), reinterpret_cast<HostLParam>(text.data()));
    widest = std::max(widest, NativeTextWidth(font, text.c_str(), static_cast<int32_t>(std::strlen(text.c_str()))));
    entries += static_cast<int32_t>(HostSendMessage(combo, HostCbGetItemHeight, static_cast<HostWParam>(i), 0));
  }
  HostRect r{};
  HostGetWindowRect(combo, &r);
  // The window rectangle is in screen coordinates, but a child is moved in those of its parent.
  HostPoint at{r.left, r.top};
  HostScreenToClient(dialog, &at);
  // With a widest entry of 120, three entries of 16 and a control 24 high, the box becomes 150
  // wide and 48 + 24 + 3 = 75 high.
  HostMoveWindow(combo, at.x, at.y, widest + kComboExtraWidth, entries + (r.bottom - r.top) + kComboExtraHeight, true);
}

// A null text still adds an empty entry, so that a combo index stays equal to the index in texts.
// SizeCombo comes last because it measures the entries.
void FillCombo(HostWindow* dialog, int32_t id, const char* const* texts, uint16_t count, uint16_t current) {
  for (uint16_t i = 0; i < count; ++i)
    HostSendDlgItemMessage(dialog, id, HostCbAddString, 0, reinterpret_cast<HostLParam>(texts[i] ? texts[i] : ""));
  HostSendDlgItemMessage(dialog, id, HostCbSetCurSel, current, 0);
  SizeCombo(dialog, id);
}

void Init(HostWindow* dialog, DialogRun* run) {
  // ShowName and ShowTypeText reach the window through run, so dialog is set before they are
  // called.
  run->dialog = dialog;
  HostSetWindowLong(dialog, HostGwlUserData, reinterpret_cast<intptr_t>(run));
  HostSendDlgItemMessage(dialog, FileDialogName, HostEmLimitText, FileDialogNameMax, 0);
  std::string left;
  HostDlgDirList(dialog, run->logic.pattern, kListIds, &left);
  ShowName(run, run->logic.pattern);
  const FileDialogState& s = run->logic;
  if (s.run == FileDialogRun::Open) {
    const char* texts[FileKindCount];
    for (uint16_t i = 0; i < s.kindCount; ++i) texts[i] = FileKindTable[s.kinds[i]].filterText;
    FillCombo(dialog, FileDialogTypes, texts, s.kindCount, s.current);
  } else {
    ShowTypeText(run);
  }
  // formats is set only for this kind of run; testing s.run first keeps the others from reading
  // through a null pointer.
  if (s.run == FileDialogRun::SaveFormat && run->formats->count > 0) {
    const char* texts[FileKindCount];
    // texts has FileKindCount places; formats beyond that are not listed.
    const uint16_t n = std::min<uint16_t>(run->formats->count, FileKindCount);
    for (uint16_t i = 0; i < n; ++i) texts[i] = run->formats->formats[i].text;
    FillCombo(dialog, FileDialogFormatList, texts, n, s.current);
  }
  DialogPlaceCentred(dialog);
}

// A list's selection as the name field's text: a file's name, or a folder or drive followed by the pattern.
void ListSelected(DialogRun* run, int32_t list) {
  HostWindow* box = HostGetDlgItem(run->dialog, list);
  const auto index = static_cast<int32_t>(HostSendMessage(box, HostLbGetCurSel, 0, 0));
  char entry[HostPathMax];
  // Nothing is selected, or the entry cannot be read: the name field keeps its text.
  if (index < 0 || HostListBoxText(box, index, entry, sizeof entry) < 0) return;
  std::string text = entry;
  if (list != FileDialogFiles) text += (text == "/" ? "" : "/") + std::string(run->logic.pattern);
  HostSetDlgItemText(run->dialog, FileDialogName, text.c_str());
}

void DefaultButton(DialogRun* run) {
  const std::string text = FieldText(run->dialog);
  if (FileDialogDefaultButton(&run->logic, &run->ops, text.c_str())) HostEndDialog(run->dialog, 1);
}

void ChooseKind(DialogRun* run, int32_t combo) {
  const auto index = static_cast<int32_t>(HostSendDlgItemMessage(run->dialog, combo, HostCbGetCurSel, 0, 0));
  // Choosing the entry that is already current does nothing, and a negative index means no
  // selection.
  if (index < 0 || index == run->logic.current) return;
  // In the Open dialog the combo box shows the filter text itself, so only the format list has a
  // separate text to update.
  if (combo == FileDialogFormatList)
    HostSetDlgItemText(run->dialog, FileDialogTypeText, FileKindTable[run->logic.kinds[index]].filterText);
  const std::string text = FieldText(run->dialog);
  if (FileDialogChooseKind(&run->logic, &run->ops, static_cast<uint16_t>(index), text.c_str()))
    HostEndDialog(run->dialog, 1);
}

void ListNotified(DialogRun* run, int32_t list, uint32_t code) {
  switch (code) {
    case HostLbnSelChange: ListSelected(run, list); break;
    // Index -1 clears the selection when the list loses the focus; the name field keeps its text.
    case HostLbnKillFocus: HostSendDlgItemMessage(run->dialog, list, HostLbSetCurSel, static_cast<HostWParam>(-1), 0); break;
    case HostLbnDblClk:
      if (list == FileDialogFiles) {
        // Selecting the file has already put its name in the field, so a double-click works like
        // OK.
        DefaultButton(run);
      } else {
        // Into the folder: the name field was given the folder and the pattern when it was selected.
        std::string left;
        // On success the bare pattern replaces the folder text; on failure the field stays as it
        // is and a beep sounds.
        if (HostDlgDirList(run->dialog, FieldText(run->dialog).c_str(), kListIds, &left)) ShowName(run, run->logic.pattern);
        else HostMessageBeep(-1);
      }
      break;
    default: break;
  }
}

void CreateDirectory(DialogRun* run) {
  char folder[HostPathMax];
  if (!HostGetCurrentDirectory(folder, sizeof folder)) return;
  CreateDirectoryDialogRun(run->dialog, folder);
  std::string left;
  // The lists are read again whatever the dialog answered, so that a new folder can show up in
  // them.
  HostDlgDirList(run->dialog, run->logic.pattern, kListIds, &left);
}

HostLResult Command(DialogRun* run, int32_t id, uint32_t code) {
  switch (id) {
    case HostIdOk: DefaultButton(run); return 1;
    case HostIdCancel: HostEndDialog(run->dialog, 0); return 1;
    case FileDialogName:
      // OK is available only while the name field has text.
      if (code == HostEnChange)
        HostEnableWindow(HostGetDlgItem(run->dialog, HostIdOk), !FieldText(run->dialog).empty());
      return 1;
    case FileDialogTypes:
    case FileDialogFormatList:
      if (code == HostCbnSelChange) ChooseKind(run, id);
      return 1;
    case FileDialogFiles:
    case FileDialogFolders:
    case FileDialogDrives: ListNotified(run, id, code); return 1;
    case FileDialogCreateDir: CreateDirectory(run); return 1;
    default: return 0;
  }
}

HostLResult Proc(HostWindow* dialog, uint32_t message, HostWParam wParam, HostLParam lParam) {
  // The user data holds the run only after Init, so this message takes it from lParam; a message
  // that finds no run is left unhandled.
  if (message == HostWmInitDialog) {
    Init(dialog, reinterpret_cast<DialogRun*>(lParam));
    return 1;
  }
  DialogRun* run = RunOf(dialog);
  if (!run || message != HostWmCommand) return 0;
  return Command(run, static_cast<int32_t>(HostLoWord(wParam)), HostHiWord(wParam));
}

FileSpec* Run(DialogRun* run, uint16_t templateId) {
  // The values go by position and must follow the member order of FileDialogOps.
  run->ops = FileDialogOps{run,        RefillLists, ChangeIntoFolder, ShowName, SelectKind, Alert,
                           AskYesNo,   Beep,        FileDialogSystemParsePath, FileDialogSystemExists,
                           FileDialogSystemCanOpenForWriting};
  const MainPort* main = MainPortPeek();
  const intptr_t answer = HostDialogBoxParam(ResModule(), templateId, main ? main->window : nullptr, Proc,
                                             reinterpret_cast<HostLParam>(run));
  // The result must be taken before FileDialogStateFree releases the state it comes from.
  FileSpec* result = answer == 1 ? FileDialogResult(&run->logic) : nullptr;
  FileDialogStateFree(&run->logic);
  return result;
}

}  // namespace

FileSpec* FileDialogOpen(uint16_t count, const uint16_t kinds[]) {
  DialogRun run{};
  FileDialogStateInitOpen(&run.logic, count, kinds);
  return Run(&run, kOpenTemplate);
}

FileSpec* FileDialogSave(const FileKind* kind) {
  DialogRun run{};
  FileDialogStateInitSave(&run.logic, kind);
  return Run(&run, kSaveTemplate);
}

FileSpec* FileDialogSaveFormat(FileDialogFormats* formats) {
  DialogRun run{};
  FileDialogStateInitSaveFormat(&run.logic, formats);
  // Init reads the formats, so they must be in place before Run.
  run.formats = formats;
  FileSpec* result = Run(&run, kSaveFormatTemplate);
  FileDialogFinishFormats(&run.logic, formats);
  return result;
}
