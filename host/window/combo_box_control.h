// The native combo box ("combobox") as a drop-down list (CBS_DROPDOWNLIST): a field showing the selected text
// with a drop button, and its list as a pop-up above every window, dropped by a press, F4 or Alt+Down. The
// window's height as placed is the field and the dropped list together: the combo keeps the field's height
// and the rest is the list's. While the list is down the combo takes every key: arrows move in it, Return (or a
// release over it) chooses, Escape (or a press elsewhere) puts the selection back; its scroll bar scrolls it. Up and Down on the closed
// field choose too. Every choice that changes the selection notifies CBN_SELCHANGE; setting it by message
// notifies nothing.
#pragma once

void ComboBoxControlRegister();
