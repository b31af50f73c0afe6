#!/usr/bin/python3
"""Draws the page-layout icons (src/stv/shell/icons/<id>.png) shown beside a
system on screen: 17 the system begins a new page, 18 it begins a new system,
19 its measures are locked together. Run by hand when a design changes; uses
only the standard library.

    scripts/make_layout_icons.py [--output-dir DIR]
"""

import argparse
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUTPUT = os.path.join(os.path.dirname(HERE), "src", "stv", "shell", "icons")
SIZE = 32
INK = (32, 64, 160, 255)      # the icons' blue
FILL = (255, 255, 255, 255)   # paper inside the page icon
CLEAR = (0, 0, 0, 0)


def blank():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def rect(pixels, left, top, right, bottom, colour):
    for y in range(max(0, top), min(SIZE, bottom + 1)):
        for x in range(max(0, left), min(SIZE, right + 1)):
            pixels[y][x] = colour


def frame(pixels, left, top, right, bottom, width, colour):
    rect(pixels, left, top, right, top + width - 1, colour)
    rect(pixels, left, bottom - width + 1, right, bottom, colour)
    rect(pixels, left, top, left + width - 1, bottom, colour)
    rect(pixels, right - width + 1, top, right, bottom, colour)


def new_page():
    """A sheet with a folded corner and lines of music on it."""
    p = blank()
    rect(p, 6, 2, 25, 29, FILL)
    frame(p, 6, 2, 25, 29, 2, INK)
    for i in range(7):  # the folded corner
        rect(p, 19 + i, 2, 25, 2 + i, CLEAR)
        p[2 + i][19 + i] = INK
        p[2 + i][18 + i] = INK
    rect(p, 19, 8, 25, 9, INK)
    for y in (12, 17, 22):
        rect(p, 10, y, 21, y, INK)
    return p


def new_system():
    """A return arrow: down the right, then left to an arrowhead."""
    p = blank()
    rect(p, 22, 4, 25, 20, INK)
    rect(p, 9, 17, 25, 20, INK)
    for i in range(7):
        rect(p, 3 + i, 18 - i, 3 + i, 19 + i, INK)
    return p


def lock():
    """A padlock."""
    p = blank()
    frame(p, 9, 3, 22, 16, 3, INK)
    rect(p, 12, 6, 19, 16, CLEAR)
    rect(p, 6, 14, 25, 29, INK)
    rect(p, 15, 19, 16, 25, FILL)
    return p


def write_png(path, pixels):
    raw = b"".join(b"\x00" + b"".join(bytes(c) for c in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as handle:
        handle.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                     chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--output-dir", default=DEFAULT_OUTPUT)
    args = parser.parse_args()
    os.makedirs(args.output_dir, exist_ok=True)
    for icon, draw in ((17, new_page), (18, new_system), (19, lock)):
        write_png(os.path.join(args.output_dir, "%d.png" % icon), draw())


if __name__ == "__main__":
    main()
