// Icons: the system's application icon and the resource module's icons, shared and kept for the run, and
// drawing one on a context (its transparent pixels leave what is below).
#pragma once
#include <cstdint>
#include <vector>

#include "host/raster/surface.h"

struct HostModule;
struct HostDc;

constexpr uint32_t HostIdiApplication = 32512;
constexpr uint32_t HostIdiHand = 32513;  // the error icon

struct HostIcon {
  int32_t width;
  int32_t height;
  std::vector<HostColor> colors;  // rows top first
  std::vector<uint8_t> clear;     // 1 where transparent
};

// A null module with HostIdiApplication or HostIdiHand gives the system's icon; otherwise the module's icon resource (the
// program's own for a null module). Null when there is none.
HostIcon* HostLoadIcon(const HostModule* module, uint32_t id);
bool HostDrawIcon(HostDc* dc, int32_t x, int32_t y, const HostIcon* icon);
