#!/usr/bin/python3
"""Draws the score window's pictures of the resource library as PNG images:
the ruler digit strips (bitmap 153 for horizontal rulers, 154 for vertical
ones: the digits 0 to 9 and the minus sign, black on white so that they can
be AND-combined onto the ruler), the desk and paper textures (bitmaps 1580
and 1663) into src/resources/bitmaps, and the page bar's button icons (130
first page, 152 previous, 153 next, 154 last) into src/resources/icons.
Run by hand when a design changes; uses only the standard library.

    scripts/make_view_bitmaps.py [--root DIR]
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_bar_bitmaps import write_png  # noqa: E402
from make_layout_icons import INK, blank as blank_icon, rect as icon_rect  # noqa: E402
from make_layout_icons import write_png as write_icon  # noqa: E402

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

# 5 x 7 digit patterns, one string a row; then the minus sign.
DIGITS = [
    ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
]
GLYPH_WIDTH = 7    # along a horizontal ruler
GLYPH_HEIGHT = 10  # across it


def horizontal_strip():
    pixels = [[WHITE] * (GLYPH_WIDTH * len(DIGITS)) for _ in range(GLYPH_HEIGHT)]
    for index, rows in enumerate(DIGITS):
        for y, row in enumerate(rows):
            for x, bit in enumerate(row):
                if bit == "1":
                    pixels[y + 1][index * GLYPH_WIDTH + x + 1] = BLACK
    return pixels


def vertical_strip():
    """Each glyph turned a quarter to the left, read from bottom to top: the
    strip is 11 glyphs of GLYPH_HEIGHT across, GLYPH_WIDTH high."""
    pixels = [[WHITE] * (GLYPH_HEIGHT * len(DIGITS)) for _ in range(GLYPH_WIDTH)]
    for index, rows in enumerate(DIGITS):
        for y, row in enumerate(rows):
            for x, bit in enumerate(row):
                if bit == "1":
                    # (x, y) of the upright glyph goes to (y, width - 1 - x).
                    pixels[GLYPH_WIDTH - 1 - (x + 1)][index * GLYPH_HEIGHT + y + 1] = BLACK
    return pixels


def texture(base, step, size=64):
    """A quiet grain: the base colour with a lighter and darker speckle."""
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            grain = ((x * 7 + y * 13) ^ (x * y)) % 5 - 2
            row.append(tuple(max(0, min(255, c + grain * step)) for c in base))
        pixels.append(row)
    return pixels


def triangle(p, tip_x, base_x, colour=INK):
    """A filled triangle pointing left (tip_x < base_x) or right."""
    width = abs(base_x - tip_x)
    for i in range(width + 1):
        x = tip_x + (i if base_x > tip_x else -i)
        half = i * 9 // width
        icon_rect(p, x, 16 - half, x, 16 + half, colour)


def page_icons():
    first = blank_icon()
    icon_rect(first, 6, 6, 8, 26, INK)
    triangle(first, 10, 24)
    previous = blank_icon()
    triangle(previous, 8, 22)
    following = blank_icon()
    triangle(following, 24, 10)
    last = blank_icon()
    triangle(last, 22, 8)
    icon_rect(last, 24, 6, 26, 26, INK)
    return {130: first, 152: previous, 153: following, 154: last}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(HERE, ".."))
    args = parser.parse_args()
    bitmaps = os.path.join(args.root, "src", "resources", "bitmaps")
    icons = os.path.join(args.root, "src", "resources", "icons")
    os.makedirs(bitmaps, exist_ok=True)
    os.makedirs(icons, exist_ok=True)
    write_png(os.path.join(bitmaps, "153.png"), horizontal_strip())
    write_png(os.path.join(bitmaps, "154.png"), vertical_strip())
    write_png(os.path.join(bitmaps, "1580.png"), texture((176, 176, 180), 4))
    write_png(os.path.join(bitmaps, "1663.png"), texture((250, 248, 240), 2))
    for icon, pixels in page_icons().items():
        write_icon(os.path.join(icons, "%d.png" % icon), pixels)


if __name__ == "__main__":
    main()
