// STAND-IN until the clipboard service lands: the text clipboard as one text held in memory (CR LF line ends,
// as the native edit fields put it), shared by the edit fields and the program's clipboard calls. It does not
// reach the desktop's clipboard.
#pragma once
#include <cstdint>

void HostClipTextStandinPut(const char* text, int32_t length);
bool HostClipTextStandinHas();
// The text held, valid until the next put; null when there is none.
const char* HostClipTextStandinGet();
void HostClipTextStandinClear();
