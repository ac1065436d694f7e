// The Two Point panel: two movable points A and B over the picture, their pixels' world ranges and a readout
// of the vector between them (interval arithmetic on the pixel boxes). The points live in the view
// (TwoPointState); the panel only shows and moves them. Names sit on the far side of their point.
#pragma once
#include <cstdint>

#include "graphing/view/two_point_state.h"

struct ViewWindow;

void TwoPointPanel(ViewWindow* view);  // builder of panel kind 7

// Both points at once (document reader, keys, drags): alignments recomputed, markers redrawn, the readout
// timer re-armed while the panel is shown.
void TwoPointSetPoints(ViewWindow* view, Point16 a, Point16 b);
// A kind outside 0 to 4 (a damaged document) is Distance.
void TwoPointSetReadout(ViewWindow* view, int16_t kind);

// 1 when the pointer is within 2 pixels of A in both directions, else 2 near B, else 0.
int16_t TwoPointHoverTarget(const TwoPointState* state, Point16 pointer);
// A's alignment from the direction B to A, B's from A to B.
void TwoPointAlignments(Point16 a, Point16 b, AlignFlags* alignA, AlignFlags* alignB);

constexpr int32_t TwoPointRedrawMs = 250;

// The panel's record while it is shown (tests read it).
struct TwoPointPanelData {
  struct ControlRecord* labelsA;
  struct ControlRecord* labelsB;
  struct ControlRecord* readoutPopup;
  struct ControlRecord* diagramRow;
  struct ControlRecord* diagram;
  struct ControlRecord* values[3];
  uint8_t polarDiagram;
  Point16 pointer;
  int16_t hover;
  uint8_t dragging;
  struct TimerEntry* redraw;
  int32_t readouts;  // times the readout was recomputed
};
TwoPointPanelData* TwoPointPanelDataOf(ViewWindow* view);  // null unless the panel is shown
