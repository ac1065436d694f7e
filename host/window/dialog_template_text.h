// Dialog templates as the program's source text (res/ui) and as the classic binary template the build compiles
// them into. The build tool links this module alone, so it depends on nothing of the window system but its
// vocabulary.
#pragma once
#include <cstdint>
#include <vector>

#include "host/window/dialog_template.h"

// Text: "dialog <id>", "style <words>" (popup child border caption sysmenu modalframe visible thickframe),
// "caption \"...\"", "font <points> \"face\"", "size <cx> <cy>" or "rect <x> <y> <cx> <cy>", and items
// "<class> <id> <left|center> <x> <y> <cx> <cy> \"text\" [style words]" with the words tabstop group border
// vscroll disabled hidden default (push button) noprefix (static) notify (list box) dropdownlist (combo box)
// autohscroll (edit). "center" centres a static's text. False for a malformed line.
bool DialogTemplateFromText(const char* text, DialogTemplate* out);
// The classic binary template (little-endian; DS_SETFONT when a font is named; texts as UTF-16 of the 8-bit
// bytes; the six standard classes as ordinals).
std::vector<uint8_t> DialogTemplateToBytes(const DialogTemplate& t);
