// The platform's start-up and shut-down: the two window classes, the heap, the utility list and the platform
// list in their fixed order (the main window and the splash appear while the drawing styles are made), the
// control kit's default looks; and at the end every window destroyed and the drawing objects freed.
#pragma once
#include <cstdint>

// Runs once; later calls return at once.
void PlatformStartup(void* instance, void* previousInstance, const char* commandLine, int32_t showCommand);
void PlatformShutdown();
void UtilInitAll();
void PlatformInitAll();
bool PlatformIsShuttingDown();
// The desktop's display (before the start-up); false with the reason when there is none. Without it the
// platform runs on the headless display.
bool PlatformOpenDisplay(char* error, int32_t errorSize);
void PlatformCloseDisplay();
void* PlatformInstance();

// Tests only: forget that the platform started (and shut down), so that it can start again.
void PlatformStartupResetForTest();
