// The main window (full screen, titled with the product name) and the loading splash, both made with the main
// port; closing the splash, after which the display-capability check may run. Also the string loader with a
// fallback that the title uses.
#pragma once
#include <cstdint>

struct MainPort;
struct HostWindow;

// Makes the main window and the splash for a main port being made, and keeps the window and instance in it.
void MainWindowOpen(MainPort* port);
void SplashClose();
HostWindow* SplashWindow();
void ScreenSetDriverCheck(uint8_t on);
void MainWindowStateReset();

// String id of the resource module as a new heap string (at most 255 characters), or a copy of the fallback.
char* ResLoadStringOr(uint16_t id, const char* fallback);
