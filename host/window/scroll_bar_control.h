// The native scroll-bar control ("scrollbar", SBS_VERT for a vertical one): a press on an arrow or the page
// area sends its parent WM_HSCROLL / WM_VSCROLL with that code and repeats it from a timer while it is held
// over the same part (after 400 ms, then every 50 ms); the thumb follows a drag and is reported once, at the
// drop (SB_THUMBPOSITION); every press ends with SB_ENDSCROLL. It never moves its own thumb (its owner sets
// the position), runs no loop of its own and takes no keyboard focus.
#pragma once

void ScrollBarControlRegister();
