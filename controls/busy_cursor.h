// The busy cursor: nested Begin/End pairs show the wait cursor; the outermost End puts back the cursor kind
// that was showing at the outermost Begin. An End without a Begin does nothing.
#pragma once
#include <cstdint>

struct BusyCursorDepth {
  int32_t depth;
  uint16_t saved;
};

void BusyCursorBegin();
void BusyCursorEnd();
int32_t BusyCursorNesting();
