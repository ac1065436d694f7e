// The stack box: a container that lays its children out in one row or one column with a fixed spacing, shares
// the spare length out between them (around, between, or not at all) and aligns them across. Setters lay the
// children out again but do not resize the box: callers size it to fit afterwards. ControlMove on a child
// reorders it (to index x in a row, y in a column); creation coordinates are ignored.
#pragma once
#include <cstdint>

#include "controls/container_core.h"
#include "controls/control_record.h"

enum StackCrossAlign : uint16_t {
  StackAlignStart = 1,
  StackAlignCentre = 2,
  StackAlignEnd = 3,
};

struct StackBoxData {
  ContainerCore core;
  uint8_t row;  // 1: children side by side; 0: a column
  uint8_t packed;
  uint8_t spaceAround;
  uint16_t crossAlign;
  uint8_t framed;
  int16_t spacing;
  int16_t naturalWidth;  // the last natural size computed
  int16_t naturalHeight;
};

extern ControlOps* StackBox;
void StackBoxInitClass();

void StackBoxSetSpacing(ControlRecord* box, int16_t spacing);
void StackBoxSetFramed(ControlRecord* box, bool framed);
void StackBoxSetLayout(ControlRecord* box, bool row, uint16_t crossAlign);
void StackBoxSetAlign(ControlRecord* box, uint16_t crossAlign);
void StackBoxSetDirection(ControlRecord* box, bool row);
void StackBoxSetPacked(ControlRecord* box, bool packed);
void StackBoxSetSpaceAround(ControlRecord* box, bool spaceAround);
void StackBoxNaturalSize(ControlRecord* box, int16_t* w, int16_t* h);
void StackBoxInnerSize(ControlRecord* box, int16_t* w, int16_t* h);  // either may be null
void StackBoxStretchChild(ControlRecord* child);
ControlRecord* StackBoxChildAt(ControlRecord* box, uint16_t index);  // null past the count
uint16_t StackBoxChildCount(ControlRecord* box);                    // a panel's too
void StackBoxLayout(ControlRecord* box);
