#!/usr/bin/python3
"""Draws the situation pictures of the smart-shape placement dialog as PNG
images into src/resources/bitmaps: one picture a row of its situation list,
the slur situations 160-174, the tab slides 180-188, the glissando 200 and
the bend curves 210-215. Each shows the row's example notes (heads, stems,
a grace note small) with the shape between them, black on white, 96 x 40.
Run by hand when a design changes; uses only the standard library.

    scripts/make_situation_bitmaps.py [--output-dir DIR]
"""

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_bar_bitmaps import write_png  # noqa: E402

DEFAULT_OUTPUT = os.path.join(HERE, "..", "src", "resources", "bitmaps")
WIDTH = 96
HEIGHT = 40
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GREY = (150, 150, 150)


def blank():
    return [[WHITE] * WIDTH for _ in range(HEIGHT)]


def dot(p, x, y, colour=BLACK):
    x = int(round(x))
    y = int(round(y))
    if 0 <= x < WIDTH and 0 <= y < HEIGHT:
        p[y][x] = colour


def line(p, x0, y0, x1, y1, colour=BLACK):
    steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
    for i in range(steps + 1):
        t = i / steps
        dot(p, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, colour)


def head(p, x, y, small=False, hollow=False):
    rx, ry = (2.5, 1.8) if small else (4.0, 2.8)
    for yy in range(int(y - ry) - 1, int(y + ry) + 2):
        for xx in range(int(x - rx) - 1, int(x + rx) + 2):
            d = ((xx - x) / rx) ** 2 + ((yy - y) / ry) ** 2
            if d <= 1.0 and not (hollow and d < 0.45):
                dot(p, xx, yy)


def note(p, x, y, small=False, stem=True, hollow=False, flag=False):
    head(p, x, y, small, hollow)
    if stem:
        sx = x + (2 if small else 3.5)
        length = 9 if small else 14
        line(p, sx, y, sx, y - length)
        if flag:
            line(p, sx, y - length, sx + 4, y - length + 5)
        if small:
            # The slash of a grace note.
            line(p, sx - 3, y - 3, sx + 3, y - 9)


def arc(p, x0, y0, x1, y1, lift, dashed=False):
    """A slur from one end to the other bowing by `lift` (negative: up)."""
    steps = 60
    for i in range(steps + 1):
        if dashed and (i // 5) % 2:
            continue
        t = i / steps
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t + lift * 4 * t * (1 - t)
        dot(p, x, y)
        dot(p, x, y + (0.6 if lift < 0 else -0.6))


def staff(p, top, lines=5, space=4):
    for k in range(lines):
        line(p, 0, top + k * space, WIDTH - 1, top + k * space, GREY)


def pitch_y(value):
    """The pictures' height of an example pitch value (steps above middle C)."""
    return 30 - value * 1.6


def slur(row):
    p = blank()
    rows = {
        1: (7, 7, False, False, -1), 2: (5, 5, False, False, -1), 5: (11, 11, False, False, 1),
        3: (1, 1, False, False, 1), 4: (1, 1, False, False, -1),
        6: (1, 1, False, False, 1), 7: (1, 1, False, False, -1), 8: (11, 11, False, False, 1),
        9: (1, 1, False, False, 1), 10: (11, 11, False, False, -1),
        11: (7, 7, True, False, 1), 12: (5, 5, True, False, 1), 13: (8, 8, True, False, -1),
        14: (5, 5, False, True, 1), 15: (0, 0, False, True, 1),
    }
    a, b, grace, tab, side = rows[row]
    x0, x1 = 24, 72
    y0, y1 = pitch_y(a), pitch_y(b)
    if tab:
        staff(p, 10, 6, 4)
        for x, y in ((x0, 18), (x1, 18)):
            line(p, x - 3, y, x + 3, y)
            line(p, x, y - 3, x, y + 3)
    else:
        flag = row in (6, 7, 8, 9, 10)
        note(p, x0, y0, small=grace, flag=flag)
        note(p, x1, y1, flag=row in (9, 10))
    if tab:
        arc(p, x0 + 2, 12, x1 - 2, 12, -6)
    elif side < 0:
        arc(p, x0 + 1, y0 - 5, x1 - 1, y1 - 5, -7)
    else:
        arc(p, x0 + 1, y0 + 5, x1 - 1, y1 + 5, 7)
    # Rows that edit only the start are marked by a small bar at the start.
    if row in (6, 7, 8):
        line(p, 4, 4, 12, 4)
    return p


def tab_slide(row):
    p = blank()
    staff(p, 10, 6, 4)
    pairs = {1: (4, 6), 2: (5, 7), 3: (6, 4), 4: (7, 5), 5: (6, 6), 6: (7, 7), 7: (6, 6), 8: (7, 7), 9: (5, 5)}
    a, b = pairs[row]
    x0, x1 = 24, 72
    y0, y1 = 34 - a * 3, 34 - b * 3
    note(p, x0, y0, stem=False)
    note(p, x1, y1, stem=False)
    if row in (5, 6):
        line(p, x0 - 9, y0 + 2, x0 - 7, y0 - 2)  # a flat beside the start
    if row in (7, 8):
        line(p, x0 - 9, y0, x0 - 6, y0)  # a sharp beside the start
        line(p, x0 - 8, y0 - 2, x0 - 8, y0 + 2)
    line(p, x0 + 5, y0 + 1, x1 - 5, y1 + (1 if b != a else -2))
    return p


def glissando():
    p = blank()
    staff(p, 12)
    x0, x1 = 24, 72
    y0, y1 = pitch_y(4) - 4, pitch_y(8) - 4
    note(p, x0, y0)
    note(p, x1, y1)
    # A wavy line between the heads.
    for i in range(80):
        t = i / 80
        x = x0 + 6 + (x1 - x0 - 12) * t
        y = y0 + (y1 - y0) * t + 1.5 * math.sin(t * 18)
        dot(p, x, y)
    return p


def bend_curve(row):
    p = blank()
    staff(p, 14, 6, 4)
    single = row >= 5
    x0, x1 = (40, 40) if single else (24, 64)
    for x in ((x0,) if single else (x0, x1)):
        line(p, x - 3, 26, x + 3, 26)
        line(p, x, 23, x, 29)
    # The bend: a curve rising from the note to an arrow head.
    end_x = x0 + 24 if single else x1
    lift = -14 if row % 2 else -10
    for i in range(40):
        t = i / 40
        dot(p, x0 + 4 + (end_x - x0 - 4) * t, 24 + lift * math.sin(t * math.pi / 2))
    tip_y = 24 + lift
    line(p, end_x, tip_y, end_x - 3, tip_y + 3)
    line(p, end_x, tip_y, end_x + 3, tip_y + 3)
    if row in (3, 4):
        line(p, 4, 4, 12, 4)  # counted from the end
    return p


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output-dir", default=DEFAULT_OUTPUT)
    args = parser.parse_args()
    out = args.output_dir
    os.makedirs(out, exist_ok=True)
    for row in range(1, 16):
        write_png(os.path.join(out, "%d.png" % (159 + row)), slur(row))
    for row in range(1, 10):
        write_png(os.path.join(out, "%d.png" % (179 + row)), tab_slide(row))
    write_png(os.path.join(out, "200.png"), glissando())
    for row in range(1, 7):
        write_png(os.path.join(out, "%d.png" % (209 + row)), bend_curve(row))


if __name__ == "__main__":
    main()
