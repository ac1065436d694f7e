// Showing, activating, closing and destroying WindowRecords. Activation is the program's own rule: the modal
// window, else the topmost shown top-level window when it is a record, else the top document window when shown;
// a window that stops or starts being active is sent WM_NCACTIVATE and WM_ACTIVATE and its handler is called,
// so each of its Activate or Deactivate handlers runs twice.
#pragma once

#include "platform/windows/window_record.h"

void WindowShow(WindowRecord* w);
void WindowShowFront(WindowRecord* w);
void WindowSelect(WindowRecord* w);
WindowRecord* WindowFrontmost(GraphicsPort* parent);
void WindowRequestClose(WindowRecord* w);
void WindowClose(WindowRecord* w);
void WindowDestroy(WindowRecord* w);
void WindowActivationRun();
// The keyboard focus to the main window, when the program is the active application.
void WindowFocusMain();
