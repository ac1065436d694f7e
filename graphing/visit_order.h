// Coarse-first walks over a 2^levels by 2^levels grid: every position once, the first positions spread over
// the whole grid and each further quarter of the walk filling in between. The random variant shifts the walk
// by two offsets modulo the grid side. The walk state is plain data that full documents store field by field.
#pragma once
#include <cstdint>

struct VisitOrder {
  uint32_t counter;  // positions handed out so far
  int16_t x;         // the position to hand out next
  int16_t y;
  uint16_t levels;
  uint16_t step;     // 2^(levels - 1); 0 for levels 0
  uint8_t running;   // 0 once the last position was handed out
};

struct RandomVisitOrder {
  uint16_t offsetX;
  uint16_t offsetY;
  uint16_t wrapMask;  // 2^levels - 1
  VisitOrder order;
};

// Deepest walk whose positions fit the 16-bit coordinates (a grid side of 32768).
constexpr uint16_t VisitOrderMaxLevels = 15;

void VisitOrderInit(VisitOrder* order, uint16_t levels);
void VisitOrderRestart(VisitOrder* order);
bool VisitOrderNext(VisitOrder* order, int16_t* x, int16_t* y);
// The position handed out as the k-th one (k from 0) of a walk over levels levels.
void VisitOrderPosition(uint16_t levels, uint32_t k, int16_t* x, int16_t* y);

void RandomVisitOrderInit(RandomVisitOrder* order, uint16_t levels);
void RandomVisitOrderSetStart(RandomVisitOrder* order, uint16_t offsetX, uint16_t offsetY);
void RandomVisitOrderRandomStart(RandomVisitOrder* order);
bool RandomVisitOrderNext(RandomVisitOrder* order, int16_t* x, int16_t* y);
