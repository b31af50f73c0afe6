#!/usr/bin/python3
"""Draws the smart-shape tool's cursors 30 to 47 of the resource library as
32 x 32 PNG images into src/resources/cursors: a pointer at the top left (the
hot spot) and, below it, a sign of what the handle under the pointer moves:
a curve with its left, right or both control points, marked as moved
together (symmetric) or along one axis, a hairpin's opening, a bend's
height. Cursors 33 to 39 are the same signs for the word-extension handles
of the lyric window, drawn with a short underline. 30 and 31 show a whole
curve and its ends. Run by hand when a design changes; uses only the
standard library.

    scripts/make_shape_cursors.py [--root DIR]
"""

import argparse
import os
import struct
import zlib

SIZE = 32
CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
INK = (32, 64, 160, 255)

# The pointer: rows of (first x, last x) of the white body; black outline.
POINTER_ROWS = [(0, 0), (0, 1), (0, 2), (0, 3), (0, 4), (0, 5), (0, 6), (0, 7), (0, 4), (0, 1), (0, 0)]


def blank():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def put(p, x, y, colour):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        p[y][x] = colour


def rect(p, left, top, right, bottom, colour):
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            put(p, x, y, colour)


def pointer(p):
    for y, (a, b) in enumerate(POINTER_ROWS):
        for x in range(a, b + 1):
            put(p, x, y, WHITE)
    # The outline around the white body.
    body = [(x, y) for y, (a, b) in enumerate(POINTER_ROWS) for x in range(a, b + 1)]
    cells = set(body)
    for x, y in body:
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            if (x + dx, y + dy) not in cells:
                put(p, x + dx, y + dy, BLACK)
    put(p, 0, 0, BLACK)


def curve(p, ends=False):
    """An arc over the lower right part: from (10, 26) up to y 17 and down
    to (30, 26)."""
    for x in range(10, 31):
        t = (x - 20) / 10.0
        y = int(round(17 + 9 * t * t))
        put(p, x, y, INK)
        put(p, x, y + 1, INK)
    if ends:
        rect(p, 9, 25, 11, 27, BLACK)
        rect(p, 29, 25, 31, 27, BLACK)


def point(p, x, y):
    rect(p, x - 1, y - 1, x + 1, y + 1, BLACK)


def arrows(p, x, y, horizontal, vertical):
    if vertical:
        rect(p, x, y - 5, x, y + 5, BLACK)
        for i in range(3):
            rect(p, x - i, y - 5 + i, x + i, y - 5 + i, BLACK)
            rect(p, x - i, y + 5 - i, x + i, y + 5 - i, BLACK)
    if horizontal:
        rect(p, x - 5, y, x + 5, y, BLACK)
        for i in range(3):
            rect(p, x - 5 + i, y - i, x - 5 + i, y + i, BLACK)
            rect(p, x + 5 - i, y - i, x + 5 - i, y + i, BLACK)


def hairpin(p, opening_left):
    tip_x, wide_x = (30, 12) if opening_left else (12, 30)
    for x in range(min(tip_x, wide_x), max(tip_x, wide_x) + 1):
        half = abs(x - tip_x) * 5 // 18
        put(p, x, 22 - half, INK)
        put(p, x, 22 + half, INK)
    arrows(p, wide_x, 22, False, True)


def bend(p):
    for i in range(10):
        put(p, 11 + i, 27 - i, INK)
        put(p, 30 - i, 27 - i, INK)
    arrows(p, 21, 17, False, True)


def sign(kind):
    """The sign below the pointer for a cursor kind of the table below."""
    p = blank()
    if kind == "curve":
        curve(p)
    elif kind == "ends":
        curve(p, ends=True)
    elif kind == "both":
        curve(p)
        point(p, 14, 19)
        point(p, 26, 19)
        arrows(p, 20, 12, False, True)
    elif kind == "both-free":
        curve(p)
        point(p, 14, 19)
        point(p, 26, 19)
        arrows(p, 20, 12, True, True)
    elif kind in ("left", "left-symmetric"):
        curve(p)
        point(p, 14, 19)
        arrows(p, 14, 12, True, True)
        if kind == "left-symmetric":
            point(p, 26, 19)
    elif kind in ("right", "right-symmetric"):
        curve(p)
        point(p, 26, 19)
        arrows(p, 26, 12, True, True)
        if kind == "right-symmetric":
            point(p, 14, 19)
    elif kind == "opening-left":
        hairpin(p, True)
    elif kind == "opening-right":
        hairpin(p, False)
    elif kind == "height":
        bend(p)
    pointer(p)
    return p


# The handle kinds' cursors; the lyric window's word-extension handles use
# the same sign 7 ids lower.
CURSORS = {
    30: "curve",
    31: "ends",
    32: "opening-left",
    40: "both",
    41: "left",
    42: "right",
    43: "both-free",
    44: "left-symmetric",
    45: "right-symmetric",
    46: "height",
    47: "opening-right",
}


def lyric(p):
    rect(p, 10, 30, 30, 30, BLACK)
    return p


def write_png(path, pixels):
    raw = b"".join(b"\x00" + b"".join(bytes(c) for c in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    folder = os.path.join(args.root, "src", "resources", "cursors")
    os.makedirs(folder, exist_ok=True)
    for cursor_id, kind in CURSORS.items():
        write_png(os.path.join(folder, "%d.png" % cursor_id), sign(kind))
    for cursor_id in range(33, 40):
        write_png(os.path.join(folder, "%d.png" % cursor_id), lyric(sign(CURSORS[cursor_id + 7])))


if __name__ == "__main__":
    main()
