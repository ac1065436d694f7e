// A font source with fixed, simple metrics for layout tests: the same numbers on every machine, no font files.
// With H the cell height (the height asked for; for an em height E, H = E + E / 4):
//   ascent H - H / 4, descent H / 4, internal leading H - em (em E, or H - H / 5), external leading H / 8;
//   average width W = the width asked for, else max(1, H / 2); every byte advances W, and W + 1 when bold.
// Glyphs are solid boxes max(1, W - 1) wide from the baseline up to the ascent, down to the descent for g j p q y;
// the space and the bytes below 0x20 are blank. Italic changes nothing.
#pragma once
#include "host/fonts/font_source.h"

const HostFontOps* HostFakeFontSource();

// The faces the fake knows (names compared without regard to case); null: "Helvetica", "MS Sans Serif",
// "Symbol" (symbol character set) and "Times".
void HostFakeFontsSetFaces(const char* const* names, int count);
