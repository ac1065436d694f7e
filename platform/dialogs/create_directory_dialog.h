// The Create Directory dialog (template 3): a name (at most 31 characters) made a folder in `directory`, or used
// as it is when it starts with '/'. A folder that cannot be made shows alert 13/14 and the dialog stays open.
#pragma once

struct HostWindow;

// True when a folder was made.
bool CreateDirectoryDialogRun(HostWindow* owner, const char* directory);
