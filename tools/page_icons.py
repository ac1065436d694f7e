#!/usr/bin/env python3
"""Draws the print-status barber pole and the page window's icon: colour images 4010 (the pole's end cap) and
4011-4013 (three 32 x 32 stripe tiles) into res/bitmaps/ as binary PPM, and icon 203 (a page with a curve and
lines of text) into res/ui/ as icon text. The stripe tiles are diagonal bands of period 24 pixels whose phase
steps by 8 from one image to the next, so that a tile of image k - 1 (cyclically) above one of image k
continues its bands: the pole stacks them so. Pure geometry on pixel centres. Run: tools/page_icons.py"""
import math
import os

SIZE = 32
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
RED, BLUE, GREY = (200, 0, 0), (0, 64, 192), (160, 160, 160)


def stripe(phase):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if x < 3 or x >= SIZE - 3:
                row.append(GREY if x in (0, SIZE - 1) else WHITE)
                continue
            band = ((x + y + phase) % 24) / 24.0
            row.append(RED if band < 0.4 else (BLUE if 0.5 <= band < 0.7 else WHITE))
        rows.append(row)
    return rows


def end_cap():
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            # A rounded grey base under the pole: a half disc on a plinth.
            cx, cy = 15.5, 4.0
            if y < 14 and math.hypot(x - cx, (y - cy) * 1.6) <= 15.5 and y >= 2:
                row.append(GREY if y > 3 else BLACK)
            elif 14 <= y < 24 and 6 <= x < 26:
                row.append(GREY)
            elif 24 <= y < 30 and 2 <= x < 30:
                row.append(BLACK)
            else:
                row.append(WHITE)
        rows.append(row)
    return rows


def write_ppm(path, rows):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (SIZE, SIZE))
        for row in rows:
            for r, g, b in row:
                f.write(bytes((r, g, b)))


def page_icon():
    grid = [["." for _ in range(SIZE)] for _ in range(SIZE)]
    left, top, right, bottom, fold = 5, 2, 26, 29, 7
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x > right - fold + (y - top) and y < top + fold:
                continue  # the folded corner is cut off
            edge = x in (left, right) or y in (top, bottom) or x - (right - fold) == y - top
            grid[y][x] = "k" if edge else "w"
    for i in range(fold):
        for x in range(right - fold, right - fold + i + 1):
            grid[top + i][x] = "k" if x == right - fold or x == right - fold + i else "w"
    for x in range(8, 24):  # a curve in the upper half
        y = int(round(15 - 5 * math.sin((x - 8) / 15.0 * math.pi)))
        grid[y][x] = "b"
        grid[min(y + 1, 15)][x] = "b"
    for y in (19, 22, 25):  # lines of text
        for x in range(8, 24 if y != 25 else 17):
            grid[y][x] = "k" if x % 3 != 2 else "w"
    lines = ["# The page window's icon, 32 x 32: 'colour <char> <RRGGBB>' lines, then the rows ('.' clear).",
             "# Drawn by tools/page_icons.py.", "icon 203", "colour k 000000", "colour w FFFFFF", "colour b 0000C0"]
    lines += ["".join(row) for row in grid]
    return "\n".join(lines) + "\n"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")
    write_ppm(os.path.join(root, "bitmaps", "4010_barber_pole_end.ppm"), end_cap())
    for n in range(3):
        write_ppm(os.path.join(root, "bitmaps", "%d_barber_pole_stripe_%d.ppm" % (4011 + n, n + 1)), stripe(n * 8))
    with open(os.path.join(root, "ui", "icon_203_page.txt"), "w") as f:
        f.write(page_icon())


if __name__ == "__main__":
    main()
