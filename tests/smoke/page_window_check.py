"""Checks of page_window_xvfb.sh's screenshots and printed page.

page OUT: the new page window (the active title bar): grey pane, white paper, the view's picture and equation
  drawn on the paper; prints the frame's bottom-right corner.
resized OUT X Y: page-resized.ppm's page window has its corner moved by the drag from X Y, and is laid out again.
pdf OUT: the printed page (printed-page-*.ppm) holds the view's picture above and its equation below.
"""
import glob
import sys

ACTIVE = (0, 0, 128)
FRAME = (192, 192, 192)
PANE_GREY = (215, 215, 215)  # 0xD800 of 16-bit channels
MARGIN_GREY = (231, 231, 231)  # 0xE800
WHITE = (255, 255, 255)


def read_ppm(path):
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b'#':
            while data[at:at + 1] not in (b'\n', b''):
                at += 1
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    assert fields[0] == b'P6', fields[0]
    w, h = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]
    return w, h, lambda x, y: tuple(pixels[(y * w + x) * 3:(y * w + x) * 3 + 3])


def strong(c):
    return max(c) - min(c) > 60


def relation_colour(out):
    """The commonest strong colour of the view's picture (title bars excluded): the relation's."""
    w, h, px = read_ppm(out + '/view.ppm')
    bars = {px(x, 12) for x in range(w)} | {ACTIVE}
    counts = {}
    for y in range(45, h - 8):
        for x in range(8, w - 150):
            c = px(x, y)
            if strong(c) and c not in bars:
                counts[c] = counts.get(c, 0) + 1
    assert counts, 'no graph in the view'
    return max(counts, key=counts.get)


def page_window(path):
    """The active window's box: the title bar's navy band, out to the frame's grey border and its end below."""
    w, h, px = read_ppm(path)
    navy = [(x, y) for y in range(30, h) for x in range(w) if px(x, y) == ACTIVE]
    assert navy, 'no active window'
    top = min(y for _, y in navy)
    row = [x for x, y in navy if y == top + 2]
    left, right = min(row), max(row)
    # Right of the title bar and its buttons: the frame's border, black, grey, grey, black (the outer outline).
    black = (0, 0, 0)
    y = top + 2
    bx = right + 4
    while bx < w - 1 and not (px(bx, y) == black and px(bx - 1, y) == FRAME and px(bx - 2, y) == FRAME and
                              px(bx - 3, y) == black):
        bx += 1
    bx -= 1  # the border's outer grey column, which runs down to the bottom border
    by = y
    while by < h - 1 and px(bx, by + 1) == FRAME:
        by += 1
    return px, (left, top, bx, by)


def count_in(px, box, test):
    left, top, right, bottom = box
    return sum(1 for y in range(top, bottom) for x in range(left, right) if test(px(x, y)))


def bounding(px, box, test):
    left, top, right, bottom = box
    pts = [(x, y) for y in range(top, bottom) for x in range(left, right) if test(px(x, y))]
    if not pts:
        return None
    return (min(x for x, _ in pts), min(y for _, y in pts), max(x for x, _ in pts) + 1, max(y for _, y in pts) + 1)


def check_page(out, path):
    """The pane (its grey), the paper in it (white) and the items drawn on the paper (any other pixel)."""
    colour = relation_colour(out)
    px, box = page_window(path)
    assert box[2] - box[0] > 200 and box[3] - box[1] > 200, ('the page window is too small', box)
    pane = bounding(px, box, lambda c: c == PANE_GREY)
    assert pane, 'no grey pane around the paper'
    paper = bounding(px, pane, lambda c: c == WHITE)
    assert paper, 'no white paper in the pane'
    inner = (paper[0] + 3, paper[1] + 3, paper[2] - 3, paper[3] - 3)
    ink = count_in(px, inner, lambda c: c not in (WHITE, PANE_GREY, MARGIN_GREY))
    graph = count_in(px, inner, lambda c: c == colour)
    print('%s: page window %s, pane %s, paper %s, %d pixels of items (%d of the relation colour %s)' %
          (path, box, pane, paper, ink, graph, colour), file=sys.stderr)
    assert paper[2] - paper[0] > 150 and paper[3] - paper[1] > 200, ('the paper is too small', paper)
    assert ink > 200, "the view's picture and equation are not on the page"
    return box


def main():
    mode, out = sys.argv[1], sys.argv[2]
    if mode == 'page':
        box = check_page(out, out + '/page.ppm')
        print(box[2], box[3])
    elif mode == 'resized':
        x, y = int(sys.argv[3]), int(sys.argv[4])
        box = check_page(out, out + '/page-resized.ppm')
        assert abs(box[2] - (x + 63)) <= 3 and abs(box[3] - (y + 49)) <= 3, ('the drag did not resize', box, x, y)
    elif mode == 'pdf':
        colour = relation_colour(out)
        pages = sorted(glob.glob(out + '/printed-page*.ppm'))
        assert pages, 'pdftoppm made no page'
        w, h, px = read_ppm(pages[0])
        # The picture's curve in the upper part, the equation in the lower part (as ViewPlaceOnPage splits it).
        upper = sum(1 for y in range(0, h * 746 // 1000) for x in range(w) if min(px(x, y)) < 160)
        lower = sum(1 for y in range(h * 766 // 1000, h) for x in range(w) if min(px(x, y)) < 160)
        near = sum(1 for y in range(h) for x in range(w) if sum(abs(a - b) for a, b in zip(px(x, y), colour)) < 60)
        print('printed page %dx%d: %d inked pixels above, %d below; %d near the relation colour %s' %
              (w, h, upper, lower, near, colour))
        assert upper > 100, "the view's picture is not on the printed page"
        assert lower > 20, "the view's equation is not on the printed page"
    else:
        raise SystemExit('unknown mode ' + mode)


main()
