#!/usr/bin/env python3
"""Draws the two one-bit masks of the title picture (444 x 246) as plain PBM files, from geometry alone.

500_title_mask_curves.pbm: a pair of axes with tick marks and two graphed curves, a sine wave and a damped
cosine, drawn as thick strokes.
501_title_mask_name.pbm: the program's name in stroked lower-case letters with a capital C, centred.
Black (1 in PBM) is the ink of a mask. Run from this folder: python3 title_masks.py
"""
import math

W, H = 444, 246


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def arc_dist(px, py, cx, cy, rx, ry, a0, a1):
    """Distance to an elliptical arc from angle a0 to a1 (degrees, counter-clockwise, y up), sampled."""
    best = 1e9
    steps = 90
    for k in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * k / steps)
        best = min(best, math.hypot(px - (cx + rx * math.cos(a)), py - (cy - ry * math.sin(a))))
    return best


def write_pbm(path, ink):
    with open(path, 'w') as f:
        f.write('P1\n# %s\n%d %d\n' % (path, W, H))
        for y in range(H):
            row = ''.join('1' if ink(x, y) else '0' for x in range(W))
            for i in range(0, W, 70):
                f.write(row[i:i + 70] + '\n')


def curves(x, y):
    # Axes two pixels wide, with ticks every 37 pixels.
    ox, oy = 30, 214
    if ox - 1 <= x <= ox and 14 <= y <= 232:
        return True
    if oy <= y <= oy + 1 and 12 <= x <= 432:
        return True
    if (x - ox) % 37 == 0 and x > ox and oy - 4 <= y <= oy + 5:
        return True
    if (oy - y) % 37 == 0 and y < oy and y > 14 and ox - 5 <= x <= ox + 4:
        return True
    # A sine wave and a damped cosine, strokes 5 pixels wide (measured across the curve).
    u = (x - ox) / 60.0
    for f, df in ((lambda t: 150 - 52 * math.sin(t), lambda t: -52 * math.cos(t)),
                  (lambda t: 112 - 88 * math.exp(-0.22 * t) * math.cos(2.1 * t),
                   lambda t: 88 * math.exp(-0.22 * t) * (0.22 * math.cos(2.1 * t) + 2.1 * math.sin(2.1 * t)))):
        if x < ox + 3:
            continue
        slope = df(u) / 60.0
        if abs(y - f(u)) / math.sqrt(1 + slope * slope) <= 2.6:
            return True
    return False


# Letters as strokes: segments (x0, y0, x1, y1) and arcs (cx, cy, rx, ry, a0, a1), in a box 0..1 wide and
# 0..1 high (baseline 1, x-height 0.42, cap height 0), scaled per letter.
LETTERS = [
    ('C', 0.78, [('arc', 0.45, 0.5, 0.42, 0.5, 45, 315)]),
    ('u', 0.6, [('seg', 0.08, 0.42, 0.08, 0.8), ('arc', 0.3, 0.8, 0.22, 0.2, 180, 360),
                ('seg', 0.52, 0.42, 0.52, 1.0)]),
    ('r', 0.42, [('seg', 0.08, 0.42, 0.08, 1.0), ('arc', 0.32, 0.62, 0.24, 0.2, 30, 180)]),
    ('v', 0.56, [('seg', 0.04, 0.42, 0.28, 1.0), ('seg', 0.28, 1.0, 0.52, 0.42)]),
    ('i', 0.2, [('seg', 0.1, 0.42, 0.1, 1.0), ('dot', 0.1, 0.2)]),
    ('x', 0.56, [('seg', 0.04, 0.42, 0.52, 1.0), ('seg', 0.52, 0.42, 0.04, 1.0)]),
]
SCALE = 96.0
HALF = 7.5


def name_strokes():
    gap = 0.16
    total = sum(w for _, w, _ in LETTERS) + gap * (len(LETTERS) - 1)
    left = (W - total * SCALE) / 2.0
    top = (H - SCALE) / 2.0 - 4
    strokes = []
    for _, width, parts in LETTERS:
        for p in parts:
            if p[0] == 'seg':
                strokes.append(('seg', left + p[1] * SCALE, top + p[2] * SCALE, left + p[3] * SCALE, top + p[4] * SCALE))
            elif p[0] == 'arc':
                strokes.append(('arc', left + p[1] * SCALE, top + p[2] * SCALE, p[3] * SCALE, p[4] * SCALE, p[5], p[6]))
            else:
                strokes.append(('dot', left + p[1] * SCALE, top + p[2] * SCALE))
        left += (width + gap) * SCALE
    return strokes


STROKES = name_strokes()


def name(x, y):
    for s in STROKES:
        if s[0] == 'seg':
            d = seg_dist(x, y, *s[1:])
        elif s[0] == 'arc':
            d = arc_dist(x, y, *s[1:])
        else:
            d = math.hypot(x - s[1], y - s[2]) - 2.5
        if d <= HALF:
            return True
    return False


if __name__ == '__main__':
    write_pbm('500_title_mask_curves.pbm', curves)
    write_pbm('501_title_mask_name.pbm', name)
