// What a view keeps of its Two Point points while it lives (saved with the view): the points A and B in pane
// coordinates, their label alignments and names, and the readout kind. TwoPointSetPoints and
// TwoPointSetReadout (two_point_panel.h) are the only writers besides the defaults.
#pragma once
#include <cstdint>

#include "controls/alignment.h"

struct TwoPointState {
  Point16 a;
  AlignFlags alignA;
  const char* nameA;  // list string, not owned
  Point16 b;
  AlignFlags alignB;
  const char* nameB;
  int16_t readout;  // a TwoPointReadoutKind
};
