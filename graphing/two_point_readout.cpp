/*
 * Computes the readout by interval arithmetic on the pixel boxes: the coordinate differences come
 * first, the radius from them, and the kind then picks which quotients or angle fill the labels.
 */
#include "graphing/two_point_readout.h"

#include "relations/eval/expr_eval_const.h"
#include "relations/operator_table.h"

namespace {

struct Interval {
  double v[2];
};

Interval Of(ViewRange r) { return Interval{{r.low, r.high}}; }

Interval Binary(uint16_t op, const Interval& a, const Interval& b) {
  Interval out;
  IntervalBinaryEval(op, a.v, b.v, out.v);
  return out;
}

// Labels count from 0 here, and one never passed to this keeps the shown 0 it got when the readout
// was cleared.
void Show(TwoPointReadout* out, int32_t label, const Interval& value) {
  out->shown[label] = 1;
  out->value[label] = ViewRange{value.v[0], value.v[1]};
}

}  // namespace

int16_t TwoPointReadoutKindChecked(int16_t kind) {
  return kind >= TwoPointTrig && kind <= TwoPointRadians ? kind : int16_t{TwoPointDistance};
}

void TwoPointReadoutCompute(int16_t kind, ViewRange ax, ViewRange ay, ViewRange bx, ViewRange by,
                            TwoPointReadout* out) {
  *out = TwoPointReadout{};
  Interval dx = Binary(OpSubtract, Of(bx), Of(ax));
  Interval dy = Binary(OpSubtract, Of(by), Of(ay));
  Interval r;
  IntervalRadiusEval(dx.v, dy.v, r.v);
  int16_t checked = TwoPointReadoutKindChecked(kind);
  switch (checked) {
    case TwoPointTrig:
      Show(out, 1, Binary(OpDivide, dx, r));
      Show(out, 2, Binary(OpDivide, dy, r));
      break;
    case TwoPointSlope: {
      Interval absDx;
      // The length ratio takes |dx| and the slope the signed dx: differences of exactly -3 and 4
      // give a radius of 5, about 1.67 in label 0 and -1.33 in label 2.
      IntervalUnaryEval(OpAbs, dx.v, absDx.v);
      Show(out, 0, Binary(OpDivide, r, absDx));
      Show(out, 2, Binary(OpDivide, dy, dx));
      break;
    }
    case TwoPointDistance:
      Show(out, 0, r);
      Show(out, 1, dx);
      Show(out, 2, dy);
      break;
    case TwoPointDegrees:
    case TwoPointRadians: {
      Interval angle = Binary(OpArcTan, dx, dy);
      if (checked == TwoPointDegrees) IntervalToDegrees(angle.v, angle.v);
      Show(out, 0, angle);
      break;
    }
  }
}
