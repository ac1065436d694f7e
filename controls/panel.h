// The panel: a container that keeps its children where they were put, relative to its child origin (its
// top-left, 2 pixels in when framed, less the scroll offset), and keeps a resized child's anchored edge or
// centre in place. Child coordinates given to ControlMove and ControlCreateInAt are panel-relative; 0x7fff
// keeps the child's current one. The panel does not grow with its children: callers fit it.
#pragma once
#include <cstdint>

#include "controls/container_core.h"
#include "controls/control_record.h"

struct PanelData {
  ContainerCore core;
  uint8_t framed;
  int16_t scrollX;
  int16_t scrollY;
};

constexpr int16_t PanelKeep = 0x7fff;

extern ControlOps* Panel;
void PanelInitClass();

void PanelSetFramed(ControlRecord* panel, bool framed);
void PanelSetScroll(ControlRecord* panel, int16_t x, int16_t y);
void PanelMoveChildren(ControlRecord* panel, int16_t dx, int16_t dy);
