// The native push button ("button"): drawn raised, sunken while it is held with the pointer over it, with a
// black frame when it is the default button (BS_DEFPUSHBUTTON, set by BM_SETSTYLE), its text centred line by
// line. A press captures the mouse; the release sends the parent exactly one WM_COMMAND (id, BN_CLICKED) when
// it is over the button and nothing otherwise. The button never takes the keyboard focus, and it may be
// destroyed while its parent handles that WM_COMMAND.
#pragma once

void ButtonControlRegister();
