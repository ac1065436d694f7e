// The modal window: while one is up every key and mouse input of every window goes to it, the main window (and
// with it every document window) is disabled and the menus are dimmed.
#pragma once

struct WindowRecord;

void WindowSetModal(WindowRecord* w);  // null ends modality
WindowRecord* WindowModalWindow();
