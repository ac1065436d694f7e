#!/usr/bin/env python3
"""Draws the three 32 x 32 alert icons (Stop, Information, Caution) as binary PPM files into res/bitmaps/.

Run from the checkout: tools/alert_icons.py. Pure geometry on a white ground, with a black outline."""
import math
import os

SIZE = 32
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
RED, BLUE, YELLOW = (192, 0, 0), (0, 0, 160), (255, 208, 0)


def inside_polygon(x, y, pts):
    hit = False
    for i in range(len(pts)):
        (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % len(pts)]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def render(shape, glyph, fill, ink):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            cx, cy = x + 0.5, y + 0.5
            colour = WHITE
            if shape(cx, cy, 0.0):
                colour = BLACK
                if shape(cx, cy, 1.5):
                    colour = ink if glyph(cx, cy) else fill
            row.append(colour)
        rows.append(row)
    return rows


def octagon(cx, cy, inset):
    r = 15.5 - inset
    k = r * math.tan(math.pi / 8)
    pts = [(16 - k, 16 - r), (16 + k, 16 - r), (16 + r, 16 - k), (16 + r, 16 + k),
           (16 + k, 16 + r), (16 - k, 16 + r), (16 - r, 16 + k), (16 - r, 16 - k)]
    return inside_polygon(cx, cy, pts)


def stop_glyph(cx, cy):
    # A white X of two bars.
    dx, dy = cx - 16, cy - 16
    return abs(dx) < 8 and abs(dy) < 8 and (abs(dx - dy) < 2.6 or abs(dx + dy) < 2.6)


def circle(cx, cy, inset):
    return math.hypot(cx - 16, cy - 16) <= 15.5 - inset


def info_glyph(cx, cy):
    dot = math.hypot(cx - 16, cy - 9) <= 2.3
    stem = abs(cx - 16) <= 2 and 13 <= cy <= 25
    serif = 12 <= cx <= 20 and 23 <= cy <= 25
    return dot or stem or serif


def triangle(cx, cy, inset):
    pts = [(16, 1 + 2 * inset), (31 - 1.8 * inset, 30 - inset), (1 + 1.8 * inset, 30 - inset)]
    return inside_polygon(cx, cy, pts)


def caution_glyph(cx, cy):
    bar = abs(cx - 16) <= 1.8 and 10 <= cy <= 21
    dot = math.hypot(cx - 16, cy - 25) <= 1.9
    return bar or dot


def write(path, rows):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (SIZE, SIZE))
        for row in rows:
            for r, g, b in row:
                f.write(bytes((r, g, b)))


out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "bitmaps")
write(os.path.join(out, "4128_alert_stop.ppm"), render(octagon, stop_glyph, RED, WHITE))
write(os.path.join(out, "4129_alert_information.ppm"), render(circle, info_glyph, BLUE, WHITE))
write(os.path.join(out, "4130_alert_caution.ppm"), render(triangle, caution_glyph, YELLOW, BLACK))
