// Stand-in for the drawing utilities' dots and dashed lines until that module lands (same names and
// arguments): dots as filled discs, dashed lines as pieces of dash pixels with gap - 1 empty between.
#pragma once
#include <cstdint>

void DrawDot(int16_t x, int16_t y);
void DrawDotSmall(int16_t x, int16_t y);
void DrawDashedHLine(int16_t x1, int16_t y, int16_t x2, int16_t dash, int16_t gap);
void DrawDashedVLine(int16_t x, int16_t y1, int16_t y2, int16_t dash, int16_t gap);
