// The program's Open, Save and Save-with-format dialogs (templates 1, 2 and 5) around the decisions of
// file_dialog_logic, each modal and owned by the main window. The timers stand still while one runs. A dialog
// changes the current folder as the user moves through folders; the result is a new FileSpec, or null for
// Cancel.
#pragma once
#include <cstdint>

#include "platform/files/file_dialog_logic.h"
#include "platform/files/file_spec.h"

// count 0 offers kinds 0 to 17 in table order; the result carries the kind chosen in the type list.
FileSpec* FileDialogOpen(uint16_t count, const uint16_t kinds[]);
FileSpec* FileDialogSave(const FileKind* kind);
// formats->current is clamped before the dialog and holds the final choice after it, also when cancelled.
FileSpec* FileDialogSaveFormat(FileDialogFormats* formats);

// Control ids of the templates.
enum FileDialogControl : int32_t {
  FileDialogName = 101,
  FileDialogTypes = 102,
  FileDialogDrives = 103,
  FileDialogFolders = 104,
  FileDialogFiles = 105,
  FileDialogCreateDir = 106,
  FileDialogTypeText = 107,
  FileDialogFormatList = 108,
  FileDialogFolderText = 120,
};
