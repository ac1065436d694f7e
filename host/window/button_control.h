// The native push button ("button"): drawn raised, sunken while it is held with the pointer over it, with a
// black frame when it is the default button (BS_DEFPUSHBUTTON, set by BM_SETSTYLE), its text centred line by
// line. A press captures the mouse; the release sends the parent exactly one WM_COMMAND (id, BN_CLICKED) when
// it is over the button and nothing otherwise. Only a dialog's button (WS_TABSTOP) takes the keyboard focus (by
// a press, or Tab): it then shows a dotted frame, and Space pressed and released clicks it. The button may be
// destroyed while its parent handles that WM_COMMAND.
#pragma once

void ButtonControlRegister();
