// Text as the native controls draw it: lines cut at CR LF (or a lone LF), measured with the control's font,
// drawn transparently in the window-text colour, or the grey-text colour when the control is disabled.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/fonts/fonts.h"
#include "host/raster/dc.h"
#include "host/window/messages.h"

std::vector<std::string> NativeTextLines(const std::string& text);
// Every line centred across r, the block of lines centred down it.
void NativeTextDrawCentred(HostDc* dc, HostFont* font, const std::string& text, const HostRect& r, bool enabled);
int32_t NativeTextWidth(HostFont* font, const char* text, int32_t length);
