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

// A label's text with its mnemonic: "&x" shows x underlined (the first one counts), "&&" shows one '&'.
struct NativeLabel {
  std::string shown;
  int32_t underline = -1;  // index into shown, or -1
};
NativeLabel NativeLabelOf(const std::string& text);
// The mnemonic character of a label (lower case), or 0.
char NativeLabelMnemonic(const std::string& text);
