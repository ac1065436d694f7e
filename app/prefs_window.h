// The Preferences window: a modal window (timers and graphing go on) that edits the preferences record in
// place, one panel (and tab) at a time, with " Ok ", "Cancel", "Factory Defaults" and "Save Preferences". A
// copy of the record taken at the opening is what Cancel reads back; Factory Defaults keeps the two Access
// settings, the redirect byte and the password. Only one window is open at a time.
// Decisions: a panel larger than the window's size widens or heightens it (nothing is cut off); a modal window
// takes every key, so keys other than Return and Escape go to the Access panel's field under the pointer, else
// its "Password:" field; a file chosen in the Save dialog is not remembered for the next save; Close Window
// keeps the changes as Ok does but drops a new password typed (only Ok and Save Preferences take it).
#pragma once
#include <cstdint>

struct ControlRecord;
struct WindowRecord;

constexpr uint16_t PrefsWindowSizeText = 3002;  // "460 270 3": width, height and bottom margin
constexpr uint16_t PrefsWindowTitleText = 3008;
constexpr uint16_t PrefsOkButtonText = 3009;
constexpr uint16_t PrefsFactoryButtonText = 3010;
constexpr uint16_t PrefsSaveButtonText = 3011;
constexpr uint16_t PrefsPasswordFailedText = 3012;  // the new password could not be hashed

struct PrefsWindowSize {
  int16_t width;
  int16_t height;
  int16_t margin;
};
// Three positive numbers (each at most 4096), else 460, 270, 3.
PrefsWindowSize PrefsWindowSizeFromText(const char* text);

// The File menu's "Preferences": raises an open window, else opens one after the access prompt when the
// preferences ask for it.
void PrefsOpenCommand();
WindowRecord* PrefsWindowOpen();  // the new window, or the open one raised
// "Save Preferences": after the save prompt when asked; the Save dialog when no file was read at start-up
// (cancelled: nothing is written); then the file is written and the window closed.
void PrefsSaveCommand();

WindowRecord* PrefsWindowCurrent();  // null while none is open

// The window's buttons and panel choice, as a click would do them.
void PrefsWindowOk();
void PrefsWindowCancel();
void PrefsWindowFactoryDefaults();
void PrefsWindowShowPanel(uint16_t panel, uint16_t tab);
uint16_t PrefsWindowPanel();
uint16_t PrefsWindowTab();
ControlRecord* PrefsWindowPanelContainer();

// Panels call this after they change their controls' sizes.
void PrefsWindowRelayout();
// Tests: the panel shown first at the next opening back to General.
void PrefsWindowResetForTest();
