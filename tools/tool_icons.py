#!/usr/bin/env python3
"""Draws the ten 24 x 24 tool-palette icons of the item canvas into res/bitmaps/: colour images 4000 + n
(binary PPM, ink on white) and their masks 6000 + n (plain PBM, 1 where the image has ink).

Icons by index: 0 line, 1 arrow, 2 text, 3 select pointer, 4 box, 5 formula (a radical over a bar),
6 margins (a page with a dashed inner frame), 7 view picture (a framed curve), 8 page size (a page with
a double arrow), 9 resolution (a page with a grid of dots). Pure geometry: strokes are points within a
half width of segments, fills are pixel centres inside polygons. Run from the checkout: tools/tool_icons.py"""
import math
import os

SIZE = 24
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
BLUE, GREY = (0, 64, 192), (128, 128, 128)


def seg_dist(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def inside(px, py, pts):
    hit = False
    for i in range(len(pts)):
        (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % len(pts)]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


class Icon:
    def __init__(self):
        self.pixels = [[None] * SIZE for _ in range(SIZE)]

    def stroke(self, points, width=1.0, colour=BLACK, closed=False):
        segs = list(zip(points, points[1:] + (points[:1] if closed else [])))
        for y in range(SIZE):
            for x in range(SIZE):
                cx, cy = x + 0.5, y + 0.5
                if any(seg_dist(cx, cy, a, b) <= width / 2 + 0.05 for a, b in segs):
                    self.pixels[y][x] = colour

    def fill(self, points, colour=BLACK):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(x + 0.5, y + 0.5, points):
                    self.pixels[y][x] = colour

    def dots(self, points, colour=BLACK):
        for x, y in points:
            self.pixels[y][x] = colour

    def page(self):
        """A sheet of paper with a turned corner."""
        outline = [(4.5, 2.5), (16.5, 2.5), (19.5, 5.5), (19.5, 21.5), (4.5, 21.5)]
        self.fill(outline, WHITE)
        self.stroke(outline, 1.0, BLACK, closed=True)
        self.stroke([(16.5, 2.5), (16.5, 5.5), (19.5, 5.5)], 1.0)


def line():
    icon = Icon()
    icon.stroke([(4.5, 19.5), (19.5, 4.5)], 2.0)
    return icon


def arrow():
    icon = Icon()
    icon.stroke([(4.5, 19.5), (15.0, 9.0)], 2.0)
    icon.fill([(20.5, 3.5), (17.5, 13.5), (10.5, 6.5)])
    return icon


def text():
    icon = Icon()
    icon.stroke([(5.5, 4.5), (18.5, 4.5)], 2.0)
    icon.stroke([(12.0, 4.5), (12.0, 13.5)], 2.0)
    for y in (17.5, 20.5):
        icon.stroke([(4.5, y), (19.5, y)], 1.0, GREY)
    return icon


def select():
    icon = Icon()
    pointer = [(7, 3), (7, 19), (10.5, 15.5), (13, 21), (15.5, 20), (13, 14.5), (18, 14.5)]
    icon.fill(pointer, WHITE)
    icon.stroke(pointer, 1.0, BLACK, closed=True)
    return icon


def box():
    icon = Icon()
    icon.stroke([(4.5, 5.5), (19.5, 5.5), (19.5, 18.5), (4.5, 18.5)], 2.0, closed=True)
    return icon


def formula():
    icon = Icon()
    icon.stroke([(2.5, 13.5), (5.5, 12.5), (8.5, 20.5), (12.5, 4.5), (21.5, 4.5)], 1.5)
    icon.stroke([(14.5, 9.5), (19.5, 15.5)], 1.5, BLUE)
    icon.stroke([(19.5, 9.5), (14.5, 15.5)], 1.5, BLUE)
    return icon


def margins():
    icon = Icon()
    icon.page()
    for y in range(7, 19):
        if y % 3 != 0:
            icon.dots([(7, y), (16, y)], BLUE)
    for x in range(7, 17):
        if x % 3 != 0:
            icon.dots([(x, 7), (x, 18)], BLUE)
    return icon


def view_picture():
    icon = Icon()
    frame = [(2.5, 4.5), (21.5, 4.5), (21.5, 19.5), (2.5, 19.5)]
    icon.fill(frame, WHITE)
    icon.stroke(frame, 1.0, BLACK, closed=True)
    curve = [(4.0 + i * 0.5, 12.0 - 5.0 * math.sin((i * 0.5) / 16.0 * 2 * math.pi)) for i in range(33)]
    icon.stroke(curve, 1.5, BLUE)
    return icon


def page_size():
    icon = Icon()
    icon.page()
    icon.stroke([(7.5, 12.5), (16.5, 12.5)], 1.0, BLUE)
    icon.fill([(6.0, 12.5), (9.5, 9.5), (9.5, 15.5)], BLUE)
    icon.fill([(18.0, 12.5), (14.5, 9.5), (14.5, 15.5)], BLUE)
    return icon


def resolution():
    icon = Icon()
    icon.page()
    icon.dots([(x, y) for y in range(8, 20, 3) for x in range(7, 18, 3)], BLUE)
    return icon


ICONS = [line, arrow, text, select, box, formula, margins, view_picture, page_size, resolution]
NAMES = ["line", "arrow", "text", "select", "box", "formula", "margins", "view_picture", "page_size", "resolution"]


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "bitmaps")
    for n, (make, name) in enumerate(zip(ICONS, NAMES)):
        icon = make()
        with open(os.path.join(out, "%d_tool_%s.ppm" % (4000 + n, name)), "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (SIZE, SIZE))
            for row in icon.pixels:
                f.write(bytes(c for p in row for c in (p or WHITE)))
        with open(os.path.join(out, "%d_tool_%s_mask.pbm" % (6000 + n, name)), "w") as f:
            f.write("P1\n%d %d\n" % (SIZE, SIZE))
            for row in icon.pixels:
                f.write(" ".join("0" if p is None else "1" for p in row) + "\n")


if __name__ == "__main__":
    main()
