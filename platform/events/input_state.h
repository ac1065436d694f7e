// Input routing. There is no keyboard focus among the program's controls: a key goes to the control under the
// pointer in the active window, else to that window; a press goes to the control under the pointer, else to
// the window, and the press target keeps the mouse until the button is released. While a modal window is up
// every key and mouse input goes to it. Points here are in frame coordinates of the main window unless they
// are handed to a handler, which gets content coordinates of its window.
#pragma once
#include <cstdint>

struct WindowRecord;
struct ControlRecord;
struct KeyRecord;

// The active window (set by the activation rule).
WindowRecord* InputActiveWindow();
void InputSetActiveWindow(WindowRecord* w);
WindowRecord* InputPointerWindow();

void InputRecordTime();
int32_t InputIdleMillis();

// Mouse tracking with a point in main-frame coordinates (WM_MOUSEMOVE and the idle poll).
void MouseTrack(int16_t x, int16_t y);
// The idle poll: at most once per 100 ms, the pointer's position is tracked. The time until it is next due.
void MouseIdlePoll();
int32_t MouseIdlePollDueIn();
// A press or release in a window (the client point of its message, the message's key flags).
void MouseButtonDown(WindowRecord* clicked, uint16_t button, uint32_t keyFlags, int16_t clientX, int16_t clientY);
void MouseButtonUp(WindowRecord* clicked, uint16_t button, uint32_t keyFlags, int16_t clientX, int16_t clientY);

void WindowTransferPress(WindowRecord* w, uint16_t flags, int16_t x, int16_t y);
// A modal window coming up during a press in another window ends that press at the pointer (its target gets
// the release now): the disabled window would never get the button's release.
void InputEndPressForModal(WindowRecord* modal);
void WindowResetMouseTrack();
void WindowForgetControl(ControlRecord* c);
void WindowRepostClick(uint16_t flags, int16_t x, int16_t y);
// A destroyed window: its capture released, forgotten as active window, pointer window and press window.
void InputForgetWindow(WindowRecord* w);

// WM_KEYDOWN and WM_KEYUP of any window; WM_SYSKEYDOWN and WM_SYSKEYUP answer false when the message goes on to
// the default processing.
void KeyPressed(uint32_t vk, uint32_t keyData);
void KeyReleased(uint32_t vk);
bool SysKeyPressed(uint32_t vk, uint32_t keyData);
bool SysKeyReleased();

void WindowRouteKeyDown(bool toControl, KeyRecord* key, int16_t x, int16_t y);
void WindowRouteKeyUp(bool toControl, KeyRecord* key, int16_t x, int16_t y);

// The second record of a two-character key press, kept for the next EventPollKey.
void InputKeepPendingKey(const KeyRecord& key, int16_t x, int16_t y);
bool InputTakePendingKey(KeyRecord* key, int16_t* x, int16_t* y);

void InputStateReset();
