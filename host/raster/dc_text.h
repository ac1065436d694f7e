// Text on a device context: drawing a byte string with the context's font from a point, and drawing it greyed
// through a one-bit scratch image. A context does not own its font: whoever selects a font keeps it alive until
// it is selected out again. With no font selected the context uses the default GUI font.
#pragma once
#include <cstdint>

#include "host/fonts/fonts.h"
#include "host/raster/dc.h"

// The font text on the context is drawn and measured with; null only when no font exists at all.
HostFont* HostDcTextFont(const HostDc* dc);

// Draws text[0..length) in the text colour, the point being the top of the text cell or, with HostTaBaseline
// alignment, the baseline. Only the glyphs' ink is drawn (in opaque background mode each glyph's box also takes
// the background colour). False when there is no font.
bool HostTextOut(HostDc* dc, int32_t x, int32_t y, const char* text, int32_t length);

// Greyed drawing: output draws black text on white into a one-bit context of w x h pixels (the font of dc
// selected, top alignment); every other ink pixel, in a checkerboard aligned to dc's origin, is then painted on
// dc with brush in the box at (x, y). False when the box is empty or too large, or output answers false.
using HostGrayOutputFn = bool (*)(HostDc* memory, void* data);
bool HostGrayString(HostDc* dc, const HostBrush* brush, HostGrayOutputFn output, void* data, int32_t x, int32_t y,
                    int32_t w, int32_t h);
