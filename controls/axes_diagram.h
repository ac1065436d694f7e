// Small drawn pictures for dialogs: the rectangular and polar axes diagrams (a segment from an origin to an end
// point, dashed projections, dots and math-text labels at anchored offsets) and the line-thickness swatch.
// Both are owner toggles that cannot be clicked; their records are freed with them.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "platform/graphics/rect16.h"

struct AxesDiagramData {
  int16_t count;
  int16_t editableCount;
  char* labels[5];
  Point16 offsets[5];
  int32_t anchors[5];
  Point16 origin;
  Point16 end;
  uint8_t polar;
};

ControlRecord* CtlAddAxesDiagram(ControlRecord* parent);
ControlRecord* CtlAddPolarDiagram(ControlRecord* parent);
void AxesDiagramSetLabels(ControlRecord* c, const char* const* texts);
AxesDiagramData* AxesDiagramDataOf(ControlRecord* c);

ControlRecord* CtlAddThicknessSwatch(ControlRecord* parent, int16_t thickness, int16_t maxThickness);
void ThicknessSwatchSet(ControlRecord* swatch, int16_t thickness);
