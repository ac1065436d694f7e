// STAND-IN until the pictures and clipboard module lands: the text half of the program's clipboard calls, over
// the window system's text clipboard, with the clipboard watcher and the line-end conversions the edit fields
// use. Texts go out with CR LF line ends and come back with LF only.
#pragma once
#include <cstdint>

#include "platform/text/line_ends.h"

struct ControlRecord;

bool ClipOpenForPut();  // false when it is already open
void ClipPutText(const char* text);  // only while open for writing
void ClipClose();  // closes it when open for writing and tells the watcher
bool ClipHasText();  // false while it is open for writing
char* ClipGetText();  // a new string for StrFree, or null

using ClipWatcherFn = void (*)(ControlRecord* control);
// Installs the watcher (replacing the one before) and calls it once.
void ClipSetWatcher(ClipWatcherFn fn, ControlRecord* control);
void ClipGetWatcher(ClipWatcherFn* fn, ControlRecord** control);
void ClipNotifyWatcher();

