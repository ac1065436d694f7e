// The native edit field ("edit"): always multi-line, its text wrapped at the width of its formatting rectangle
// (EM_SETRECT; 0x7fff wide does not wrap), scrolled to keep the caret in view. It takes the keyboard focus on a
// press and does its own caret keys, Backspace, Delete and Clear on WM_KEYDOWN, clicks and drags with the mouse
// captured; WM_CHAR inserts nothing (whoever drives it inserts with EM_REPLACESEL). Its lines (EM_GETLINECOUNT,
// EM_LINEINDEX, EM_LINELENGTH, EM_GETLINE) are the lines as typed, split only at CR LF. WM_CUT, WM_COPY and
// WM_PASTE go through the text clipboard.
// Without ES_MULTILINE it is a dialog's single-line field: WM_CHAR types printable characters (up to the
// EM_LIMITTEXT limit, a beep past it), texts put in keep their first line, Home and End move, it leaves Tab,
// Return and Escape to the dialog, and it notifies EN_CHANGE for every change (WM_SETTEXT too), EN_SETFOCUS and
// EN_KILLFOCUS.
#pragma once

void EditControlRegister();
