// Dialog templates, read from the classic binary template: the program's own (compiled from res/ui by the
// build) and a resource library's go through the one reader, which checks every count, string and length against
// the resource's size (extended templates are refused). Positions and sizes are in dialog units of its font.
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

bool DialogTemplateFromBytes(const uint8_t* data, uint32_t size, DialogTemplate* out);
bool DialogTemplateLoad(const HostModule* module, uint16_t id, DialogTemplate* out);
