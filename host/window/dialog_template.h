// Dialog templates: the program's own, as text (res/ui), and a resource library's, as the classic binary
// template (checked in every count and length; extended templates are refused). Positions and sizes are in dialog
// units of the template's font.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HostModule;

struct DialogItemTemplate {
  std::string className;  // "static", "button", "edit", ...
  uint32_t style;
  int32_t id;
  int16_t x, y, cx, cy;
  std::string text;
};

struct DialogTemplate {
  uint32_t style;
  bool modalFrame;
  int16_t x, y, cx, cy;
  std::string caption;
  std::string fontName;
  int16_t pointSize;  // 0: the system font
  std::vector<DialogItemTemplate> items;
};

// Text: "dialog <id>", "style <words>" (popup child border caption sysmenu modalframe visible thickframe),
// "caption \"...\"", "font <points> \"face\"", "size <cx> <cy>" or "rect <x> <y> <cx> <cy>", and items
// "<class> <id> <left|center> <x> <y> <cx> <cy> \"text\"".
bool DialogTemplateFromText(const char* text, DialogTemplate* out);
bool DialogTemplateFromBytes(const uint8_t* data, uint32_t size, DialogTemplate* out);
bool DialogTemplateLoad(const HostModule* module, uint16_t id, DialogTemplate* out);
