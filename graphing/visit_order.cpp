/*
 * Hands out the positions of a square grid one at a time by updating a stored position. An init or
 * restart must come before the first next call; each call returns the stored position and then
 * advances it, until the walk ends and false follows. VisitOrderPosition computes the same
 * sequence without any state, and the random variant wraps the plain walk and shifts its results.
 */
#include "graphing/visit_order.h"

#include "platform/numbers/random_state.h"

void VisitOrderInit(VisitOrder* order, uint16_t levels) {
  order->counter = 0;
  order->x = 0;
  order->y = 0;
  order->levels = levels;
  order->step = levels == 0 ? 0 : static_cast<uint16_t>(1u << (levels - 1));
  order->running = 1;
}

void VisitOrderRestart(VisitOrder* order) { VisitOrderInit(order, order->levels); }

// Moves from position k - 1 to position k by the base-4 digits of k, lowest first. A digit 0 undoes the
// (0, 1) offset that digit 3 left at this scale and carries to the next scale; any other digit moves to the
// next offset of the cycle (0, 0), (1, 1), (1, 0), (0, 1) and ends the step.
bool VisitOrderNext(VisitOrder* order, int16_t* x, int16_t* y) {
  if (!order->running) return false;
  *x = order->x;
  *y = order->y;
  uint32_t k = ++order->counter;
  int32_t step = order->step;
  int32_t px = order->x;
  int32_t py = order->y;
  // With levels 2 the walk begins (0, 0), (2, 2), (2, 0), (0, 2). Then k = 4 has lowest digit 0,
  // which takes y back to 0, and its next digit 1 at step 1 gives (1, 1).
  for (uint16_t digit = 0; digit < order->levels; ++digit, k >>= 2, step >>= 1) {
    switch (k & 3) {
      case 0:
        py -= step;
        continue;
      case 1:
        px += step;
        py += step;
        break;
      case 2:
        py -= step;
        break;
      default:
        px -= step;
        py += step;
        break;
    }
    order->x = static_cast<int16_t>(px);
    order->y = static_cast<int16_t>(py);
    return true;
  }
  // Reached only when all the digits were 0, at k = 4^levels: the position just handed out was the
  // last. Levels 0 comes here on its first call.
  order->x = static_cast<int16_t>(px);
  order->y = static_cast<int16_t>(py);
  order->running = 0;
  return true;
}

void VisitOrderPosition(uint16_t levels, uint32_t k, int16_t* x, int16_t* y) {
  static constexpr int32_t kDx[4] = {0, 1, 1, 0};
  static constexpr int32_t kDy[4] = {0, 1, 0, 1};
  int32_t px = 0;
  int32_t py = 0;
  // For levels 2 and k = 5 both digits are 1, so (2, 2) plus (1, 1) gives (3, 3).
  for (uint16_t j = 0; j < levels; ++j, k >>= 2) {
    int32_t scale = 1 << (levels - 1 - j);
    px += kDx[k & 3] * scale;
    py += kDy[k & 3] * scale;
  }
  *x = static_cast<int16_t>(px);
  *y = static_cast<int16_t>(py);
}

void RandomVisitOrderInit(RandomVisitOrder* order, uint16_t levels) {
  order->offsetX = 0;
  order->offsetY = 0;
  order->wrapMask = static_cast<uint16_t>((1u << levels) - 1);
  VisitOrderInit(&order->order, levels);
}

void RandomVisitOrderSetStart(RandomVisitOrder* order, uint16_t offsetX, uint16_t offsetY) {
  order->offsetX = offsetX;
  order->offsetY = offsetY;
  VisitOrderRestart(&order->order);
}

void RandomVisitOrderRandomStart(RandomVisitOrder* order) {
  uint16_t offsetX = RandomU16();
  uint16_t offsetY = RandomU16();
  RandomVisitOrderSetStart(order, offsetX, offsetY);
}

// Masking keeps the shift one-to-one, so no position is lost or repeated. On a side of 8, 5 with
// offset 6 is 11 and wraps to 3.
bool RandomVisitOrderNext(RandomVisitOrder* order, int16_t* x, int16_t* y) {
  int16_t vx;
  int16_t vy;
  if (!VisitOrderNext(&order->order, &vx, &vy)) return false;
  *x = static_cast<int16_t>((vx + order->offsetX) & order->wrapMask);
  *y = static_cast<int16_t>((vy + order->offsetY) & order->wrapMask);
  return true;
}
