// The platform's start-up and shut-down: every platform module brought up in one fixed order, and the drawing
// taken down again. The start-ups of the libraries above call PlatformStartup first, so a program, tool,
// benchmark or test calls only the start-up of the highest library it uses; every call after the first
// does nothing until a shut-down.
#pragma once

void PlatformStartup();
// Bitmaps, device contexts and styles, the fonts' system objects, the scratch region and bitmap, the main
// palette. The modules that live for the whole run stay; a later PlatformStartup brings the drawing back (tests
// and benchmarks that want fresh drawing for each case).
void PlatformShutdown();
