#!/usr/bin/python3
"""Draws the application shell's icons and cursors as 32x32 PNG images:
the program's icons 41 (the instrument list window) and 42 (the playback
window) and cursors 1 (the pointer) and 17 (the splitter) into
src/stv/shell/{icons,cursors}, and the resource library's icon 128 (the main
window) and cursor 127 (the hand) into src/resources/{icons,cursors}. Run by
hand when a design changes; uses only the standard library.

    scripts/make_shell_artwork.py [--root DIR]
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_layout_icons import CLEAR, FILL, INK, blank, frame, rect, write_png  # noqa: E402

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def instrument_list():
    """A sheet with rows, each led by a dot."""
    p = blank()
    rect(p, 4, 3, 27, 28, FILL)
    frame(p, 4, 3, 27, 28, 2, INK)
    for y in (8, 14, 20):
        rect(p, 8, y, 10, y + 2, INK)
        rect(p, 13, y + 1, 23, y + 1, INK)
    return p


def playback():
    """A play triangle in a ring."""
    p = blank()
    for y in range(32):
        for x in range(32):
            d = (x - 15.5) ** 2 + (y - 15.5) ** 2
            if 169 <= d <= 225:
                p[y][x] = INK
    for x in range(11, 24):  # the triangle narrows from its left edge to its tip
        half = (23 - x) * 8 // 12
        rect(p, x, 16 - half, x, 16 + half, INK)
    return p


def main_window():
    """Five staff lines crossed by a note with its stem."""
    p = blank()
    rect(p, 2, 2, 29, 29, FILL)
    frame(p, 2, 2, 29, 29, 1, INK)
    for y in (8, 12, 16, 20, 24):
        rect(p, 4, y, 27, y, INK)
    rect(p, 12, 17, 18, 21, INK)
    rect(p, 18, 5, 19, 19, INK)
    return p


def outlined(shape):
    """A black shape with a one-pixel white edge, as pointers are drawn."""
    p = blank()
    for y in range(32):
        for x in range(32):
            if shape(x, y):
                p[y][x] = BLACK
    edge = [row[:] for row in p]
    for y in range(32):
        for x in range(32):
            if p[y][x] == CLEAR and any(
                    0 <= y + dy < 32 and 0 <= x + dx < 32 and p[y + dy][x + dx] == BLACK
                    for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                edge[y][x] = WHITE
    return edge


def pointer():
    """An arrow with its tip at the top left corner."""
    def inside(x, y):
        return (1 <= y <= 17 and 1 <= x <= y and x < 12) or (12 <= y <= 22 and 5 <= x <= 7)
    return outlined(inside)


def splitter():
    """A bar with arrows to the left and the right."""
    def inside(x, y):
        if 14 <= x <= 17 and 4 <= y <= 27:
            return True
        if 14 <= y <= 17 and (5 <= x <= 12 or 19 <= x <= 26):
            return True
        return abs(y - 15.5) <= 6 - abs(x - 6) if 2 <= x <= 6 else (
            abs(y - 15.5) <= 6 - abs(x - 25) if 25 <= x <= 29 else False)
    return outlined(inside)


def hand():
    """A hand with four fingers raised and the thumb at the side."""
    def inside(x, y):
        fingers = any(left <= x <= left + 2 and top <= y <= 18 for left, top in ((10, 4), (14, 2), (18, 3), (22, 6)))
        palm = 10 <= x <= 24 and 16 <= y <= 27
        thumb = 5 <= x <= 10 and 14 <= y <= 20 and x - 5 >= (y - 14) // 2
        return fingers or palm or thumb
    return outlined(inside)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(HERE))
    args = parser.parse_args()
    shell = os.path.join(args.root, "src", "stv", "shell")
    library = os.path.join(args.root, "src", "resources")
    images = (
        (os.path.join(shell, "icons", "41.png"), instrument_list),
        (os.path.join(shell, "icons", "42.png"), playback),
        (os.path.join(shell, "cursors", "1.png"), pointer),
        (os.path.join(shell, "cursors", "17.png"), splitter),
        (os.path.join(library, "icons", "128.png"), main_window),
        (os.path.join(library, "cursors", "127.png"), hand),
    )
    for path, draw in images:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, draw())


if __name__ == "__main__":
    main()
