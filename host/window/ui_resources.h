// Cursor, icon and dialog resources as the window system reads them: the program's own as text (compiled in
// from res/ui), a resource library's as the bytes of its cursor, icon and dialog resources, every count and size
// checked before it is used. An image is decoded into one value per pixel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/raster/surface.h"

struct HostModule;

// The text of the program's own resource of this kind ("cursor", "icon", "dialog"), or null.
const char* UiResourceText(const char* kind, int id);
// The compiled bytes of the program's own resource of this kind ("dialog": the classic binary template), or null.
const uint8_t* UiResourceBytes(const char* kind, int id, uint32_t* size);

// A decoded cursor or icon image.
struct UiImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0;
  int32_t hotY = 0;
  std::vector<HostColor> colors;  // one per pixel, rows top first
  std::vector<uint8_t> clear;     // 1 where the pixel is transparent
  std::vector<uint8_t> inverted;  // 1 where the pixel inverts the screen (cursors)
};

// The program's own cursor or icon text: "cursor <id> <hotX> <hotY>" or "icon <id>" with "colour <c> <RRGGBB>"
// lines, then rows of characters ('#' black, 'o' white, '.' clear, or an icon's colour characters).
bool UiImageFromText(const char* text, UiImage* out);
// The first image of a library's cursor or icon group (resource types 12 / 14 and 1 / 3); false when absent or
// damaged.
bool UiImageFromLibrary(const HostModule* module, bool cursor, uint16_t id, UiImage* out);
