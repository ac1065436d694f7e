// The native list box ("listbox"): a column of texts with at most one selected, the items in the order added,
// a window scroll bar (WS_VSCROLL) shown while they do not all fit. A press selects (the mouse is captured and
// dragging follows), a double-click selects and notifies LBN_DBLCLK, arrows, Page Up/Down, Home, End and a
// letter move the selection; with LBS_NOTIFY the parent hears LBN_SELCHANGE for every change the user makes,
// and LBN_SETFOCUS / LBN_KILLFOCUS. Setting the selection by message notifies nothing.
// The combo box's dropped list is the same class as a pop-up ("combolbox"), which reports to its combo box.
#pragma once
#include <cstdint>

#include "host/window/messages.h"

void ListBoxControlRegister();
// Item `index`'s text into out (cut to outSize with its NUL); its full length, or HostLbErr.
int32_t HostListBoxText(HostWindow* list, int32_t index, char* out, int32_t outSize);

// Within the window system: the combo box's dropped list, and what it tells its combo box.
constexpr const char* kComboListClass = "combolbox";
constexpr uint32_t kComboListChosen = HostWmUser + 0x7F01;    // wParam: the index pressed and released on
constexpr uint32_t kComboListCancelled = HostWmUser + 0x7F02;  // a press outside the list
// The list's combo box (its owner window), which the pop-up made for it reports to.
void ListBoxSetCombo(HostWindow* list, HostWindow* combo);
