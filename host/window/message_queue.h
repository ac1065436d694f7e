// The message queue: posted messages, raw input and the quit flag, read in that order, then WM_PAINT for a
// window whose update region is not empty and last WM_TIMER for a window whose timer is due. A window filter takes the messages of the window and of every window
// inside it; a range filter keeps to [first, last] (0, 0: all); WM_QUIT passes every filter. Mouse moves that
// follow each other in the queue are merged into the last one. Input is routed as it is looked at (see the
// window manager), so a peek and the take that follows it see the same message.
#pragma once
#include <cstdint>

#include "host/window/messages.h"

struct ServerWindow;
struct RawInput;

bool HostPeekMessage(HostMsg* out, HostWindow* filter, uint32_t first, uint32_t last, uint32_t flags);
// Waits for a message; false when it is WM_QUIT. On a display that can produce no more input (headless, fake
// clock, nothing scheduled) it gives WM_NULL instead of waiting for ever.
bool HostGetMessage(HostMsg* out, HostWindow* filter, uint32_t first, uint32_t last);
// WM_CHAR / WM_DEADCHAR (WM_SYSCHAR / WM_SYSDEADCHAR) posted for a key press; true when it posted any.
bool HostTranslateMessage(const HostMsg* msg);
HostLResult HostDispatchMessage(const HostMsg* msg);
// A null window posts to the thread. False for a window that is not null and not alive.
bool HostPostMessage(HostWindow* window, uint32_t message, HostWParam wParam, HostLParam lParam);
void HostPostQuitMessage(int32_t code);
// Waits until a message for the filter can be taken (true) or timeoutMs passes (false); presents what changed
// first. Messages for other windows do not end the wait.
bool HostWaitMessage(HostWindow* filter, int32_t timeoutMs);
// The same wait, ended also by a message in [first, last] of any window (a blocking wait that takes every key).
bool HostWaitMessageOrRange(HostWindow* filter, uint32_t first, uint32_t last, int32_t timeoutMs);
// A window's timers: WM_TIMER with the id in wParam when one is due; the next is due a period after it was
// taken. Setting an id again restarts it; a destroyed window's timers go with it.
bool HostSetTimer(HostWindow* window, uintptr_t id, uint32_t elapseMs);
bool HostKillTimer(HostWindow* window, uintptr_t id);
uint32_t HostGetMessageTime();
HostPoint HostGetMessagePos();

// Within the window system.
void QueueAddInput(const RawInput& input);
void QueuePost(ServerWindow* w, uint32_t message, HostWParam wParam, HostLParam lParam);
void QueuePostQuit(int32_t code);
void QueueForgetWindow(ServerWindow* w);
// For the frame's tracking loops: the next mouse event, or an Escape press, taken from the raw input (other keys
// stay queued). 1 an event, 0 the timeout passed, -1 no input can arrive.
int32_t QueueTakeTrackingInput(RawInput* out, int32_t timeoutMs);
// For the menu loop: the next raw input of any kind (key and button state follow it). 1 an event, 0 the
// program was asked to end (WM_QUIT, or a close of the display's window, is waiting), -1 no input can arrive.
int32_t QueueTakeMenuInput(RawInput* out);
void QueueReset();
