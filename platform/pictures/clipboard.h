// The clipboard: pictures (as metafile pictures, kept by the program) and text (on the desktop's clipboard in
// UTF-8, converted from and to the program's 8-bit set and its LF line ends). Putting happens between
// ClipOpenForPut and ClipClose within one command; every question opens and closes the clipboard itself.
#pragma once
#include <cstdint>

struct ControlRecord;
struct Picture;

constexpr int32_t ClipMappingIsotropic = 7;
constexpr int32_t ClipMappingAnisotropic = 8;

// Opens the clipboard for the main window and empties it (the desktop's text too); false when it is already
// open or cannot be opened.
bool ClipOpenForPut();
// A copy of the picture as a metafile picture, its extents in hundredths of a millimetre of the screen; only
// while open for writing.
void ClipPutPicture(const Picture* picture);
// The text with CR LF line ends; only while open for writing.
void ClipPutText(const char* text);
// Closes the clipboard when it is open for writing, then tells the watcher.
void ClipClose();
bool ClipHasPicture();  // false while open for writing
bool ClipHasText();     // false while open for writing
// The picture on the clipboard: a copy of its metafile, its size the extents turned back into pixels of the
// screen (1 to 32767). Null when there is none.
Picture* ClipGetPicture();
// The clipboard's text in the program's 8-bit set with LF line ends (a new string, StrFree): the CR of each
// CR LF is dropped, a lone CR kept. Null when there is none or it is longer than the program takes.
char* ClipGetText();
void ClipSetIsotropic(bool isotropic);

using ClipWatcherFn = void (*)(ControlRecord* control);
// Installs the clipboard-change callback (replacing the previous one) and calls it once.
void ClipSetWatcher(ClipWatcherFn callback, ControlRecord* control);
void ClipGetWatcher(ClipWatcherFn* callback, ControlRecord** control);
void ClipNotifyWatcher();

// Lets the native edit controls' Cut, Copy and Paste carry the program's 8-bit text through the desktop's
// UTF-8, by the same table as ClipPutText and ClipGetText.
void ClipInstallTextCodec();

// Tests only: closed, anisotropic, no watcher.
void ClipResetForTest();
