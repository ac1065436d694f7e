/*
 * Runs a modal dialog that asks for a folder name and has FileDialogSystemCreateDirectory make the
 * folder. The parent directory travels as the dialog parameter, is kept in the window's user data
 * and is read back on OK, so the string must live until the dialog closes. Success ends the dialog
 * with 1 and Cancel with 0; a failure shows a message and leaves it open for another try.
 */
#include "platform/dialogs/create_directory_dialog.h"

#include "host/window/dialog.h"
#include "host/window/window.h"
#include "platform/dialogs/dialog_place.h"
#include "platform/dialogs/message_alert.h"
#include "platform/files/file_dialog_logic.h"
#include "platform/resources/resource_module.h"
#include "platform/text/str.h"

namespace {

constexpr uint16_t kTemplate = 3;
constexpr int32_t kNameField = 101;

HostLResult Proc(HostWindow* dialog, uint32_t message, HostWParam wParam, HostLParam lParam) {
  switch (message) {
    case HostWmInitDialog:
      HostSetWindowLong(dialog, HostGwlUserData, lParam);
      HostSendDlgItemMessage(dialog, kNameField, HostEmLimitText, FileDialogNewDirMax, 0);
      DialogPlaceCentred(dialog);
      return 1;
    case HostWmCommand: {
      const int32_t id = static_cast<int32_t>(HostLoWord(wParam));
      if (id == HostIdCancel) return HostEndDialog(dialog, 0), 1;
      if (id != HostIdOk) return 0;
      const auto* directory = reinterpret_cast<const char*>(HostGetWindowLong(dialog, HostGwlUserData));
      // One byte more than the length limit set on the field, for the terminator.
      char typed[FileDialogNewDirMax + 1];
      HostGetDlgItemText(dialog, kNameField, typed, sizeof typed);
      char* path = nullptr;
      if (FileDialogSystemCreateDirectory(directory, typed, &path)) {
        HostEndDialog(dialog, 1);
      } else {
        char* text = FileDialogMessage(FileMsgCreateDirFailed, path, nullptr);
        MessageAlertShow(FileMsgCreateDirFailed, text);
        StrFree(text);
      }
      StrFree(path);
      return 1;
    }
    default: return 0;
  }
}

}  // namespace

bool CreateDirectoryDialogRun(HostWindow* owner, const char* directory) {
  return HostDialogBoxParam(ResModule(), kTemplate, owner, Proc, reinterpret_cast<HostLParam>(directory)) == 1;
}
