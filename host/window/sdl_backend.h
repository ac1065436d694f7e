// The SDL2 display, the only code that knows SDL: one SDL window of the desktop's usable size (1024 x 768 when
// the desktop does not say) is the screen, shown when the program shows its main window. Host coordinates are
// the window's drawable pixels (mouse points are scaled to them); waiting is SDL_WaitEventTimeout, never a spin;
// the keyboard layout comes from the X keyboard map and is made again when it changes; closing the window and
// SIGTERM ask the main window to close.
#pragma once
#include <cstdint>

// Opens the display and selects it; false with the reason in error when there is none.
bool HostSdlDisplayOpen(char* error, int32_t errorSize);
void HostSdlDisplayClose();
