#!/usr/bin/env python3
"""Draws the mixer strip pictures: the strip and master backgrounds, the
pan knob and its state dots, the menu and scroll-arrow buttons, the master
volume indicator and the master button. Plain shapes in flat colours."""
import struct
import sys
import zlib
from pathlib import Path


def write_png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
                     + chunk(b"IEND", b""))


def panel(width, height, ground, edge):
    def pixel(x, y):
        if x == 0 or y == 0 or x == width - 1 or y == height - 1:
            return edge
        return ground
    return width, height, pixel


def disc(size, ground, face, rim):
    centre = (size - 1) / 2.0

    def pixel(x, y):
        d = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
        if d > size / 2.0 - 0.5:
            return ground
        if d > size / 2.0 - 2.5:
            return rim
        return face
    return size, size, pixel


def arrow(size, ground, ink, left):
    def pixel(x, y):
        mid = size // 2
        reach = x if not left else size - 1 - x
        if 3 <= reach <= size - 4 and abs(y - mid) <= (size - 4 - reach) // 2 + 0:
            return ink if not left else ink
        return ground
    return size, size, pixel


def bar(width, height, colour):
    return width, height, lambda x, y: colour


PICTURES = {
    61029: panel(58, 320, (96, 100, 108), (40, 42, 46)),
    61032: panel(84, 320, (84, 88, 100), (40, 42, 46)),
    61046: disc(36, (96, 100, 108), (180, 184, 190), (60, 60, 64)),
    61020: disc(6, (180, 184, 190), (120, 120, 120), (120, 120, 120)),
    61021: disc(6, (180, 184, 190), (150, 150, 150), (150, 150, 150)),
    61022: disc(6, (180, 184, 190), (40, 40, 40), (40, 40, 40)),
    61023: disc(6, (180, 184, 190), (0, 0, 0), (0, 0, 0)),
    61024: disc(6, (180, 184, 190), (40, 200, 60), (40, 200, 60)),
    61025: disc(6, (180, 184, 190), (80, 240, 100), (80, 240, 100)),
    61019: panel(20, 14, (200, 200, 200), (60, 60, 60)),
    61047: panel(12, 14, (200, 200, 200), (60, 60, 60)),
    61037: arrow(14, (140, 140, 150), (20, 20, 20), True),
    61038: arrow(14, (190, 190, 200), (20, 20, 20), True),
    61039: arrow(14, (140, 140, 150), (20, 20, 20), False),
    61040: arrow(14, (190, 190, 200), (20, 20, 20), False),
    61036: bar(6, 113, (60, 200, 80)),
    61035: bar(6, 113, (70, 70, 70)),
    61034: bar(6, 113, (200, 180, 60)),
    61027: panel(40, 16, (170, 170, 180), (50, 50, 50)),
    61028: panel(40, 16, (210, 210, 220), (50, 50, 50)),
    61026: panel(40, 16, (120, 120, 130), (50, 50, 50)),
}


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src/resources/bitmaps"
    for ident, (width, height, pixel) in PICTURES.items():
        write_png(folder / f"{ident}.png", width, height, pixel)


if __name__ == "__main__":
    main()
