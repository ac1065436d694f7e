// The platform's start-up and shut-down: the two window classes, the heap, the utility list and the platform
// list in their fixed order (the main window and the splash appear while the drawing styles are made), the
// control kit's classes and default looks; at the end every window destroyed and the drawing objects freed.
// The start-ups of the libraries above call PlatformStartup first, so a program, tool, benchmark or test calls
// only the start-up of the highest library it uses; every call after the first does nothing until a shut-down,
// after which a start-up brings the drawing back (tests and benchmarks that want fresh drawing for each case).
#pragma once
#include <cstdint>

void PlatformStartup(void* instance, void* previousInstance, const char* commandLine, int32_t showCommand);
// Tools, benchmarks and tests: no program instance, no command line.
inline void PlatformStartup() { PlatformStartup(nullptr, nullptr, "", 0); }
void PlatformShutdown();
bool PlatformIsShuttingDown();
// The desktop's display (before the start-up); false with the reason when there is none. Without it the
// platform runs on the headless display.
bool PlatformOpenDisplay(char* error, int32_t errorSize);
void PlatformCloseDisplay();
void* PlatformInstance();

// Tests only: forget that the platform started (and shut down), so that it can start again.
void PlatformStartupResetForTest();
