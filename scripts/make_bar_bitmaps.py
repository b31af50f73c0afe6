#!/usr/bin/python3
"""Draws the bar pictures of the resource library as PNG images into
src/resources/bitmaps: the File toolbar's button strips (the classic strip
1703 of 20-pixel buttons; the true-colour strips 1700, 1701 and 1702 of
26-pixel buttons: normal, hot and disabled) and the tempo pictures (the
menu items 29101 to 29109, 24x16 each, and the tempo button's strips 29120,
29121 and 29122: normal, pressed and disabled, nine cells of 24x16), and
the splash and About pictures 116 and 117 (400x250). The
pictures are black on the button grey (192, 192, 192), the colours the
programs map for a disabled picture. Run by hand when a design changes;
uses only the standard library.

    scripts/make_bar_bitmaps.py [--output-dir DIR]
"""

import argparse
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUTPUT = os.path.join(HERE, "..", "src", "resources", "bitmaps")

GREY = (192, 192, 192)
BLACK = (0, 0, 0)
DARK = (128, 128, 128)
WHITE = (255, 255, 255)
BLUE = (32, 64, 160)


def blank(width, height, colour=GREY):
    return [[colour] * width for _ in range(height)]


def rect(pixels, left, top, right, bottom, colour):
    for y in range(max(0, top), min(len(pixels), bottom + 1)):
        for x in range(max(0, left), min(len(pixels[0]), right + 1)):
            pixels[y][x] = colour


def write_png(path, pixels):
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\x00" + b"".join(bytes(c) for c in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as handle:
        handle.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                     chunk(b"IEND", b""))


def file_glyphs(pixels, x0, size, ink):
    """New (a sheet), open (a folder), zoom (a lens) and help (a question mark)."""
    s = size
    m = s // 5
    # New: a sheet with a folded corner.
    rect(pixels, x0 + m, m, x0 + s - m - 1, s - m - 1, WHITE)
    rect(pixels, x0 + m, m, x0 + m, s - m - 1, ink)
    rect(pixels, x0 + s - m - 1, m, x0 + s - m - 1, s - m - 1, ink)
    rect(pixels, x0 + m, m, x0 + s - m - 1, m, ink)
    rect(pixels, x0 + m, s - m - 1, x0 + s - m - 1, s - m - 1, ink)
    # Open: a folder.
    x1 = x0 + s
    rect(pixels, x1 + m, 2 * m, x1 + s - m - 1, s - m - 1, ink)
    rect(pixels, x1 + m + 1, 2 * m + 2, x1 + s - m - 2, s - m - 2, (224, 192, 64))
    # Zoom: a lens and its handle.
    x2 = x0 + 2 * s
    rect(pixels, x2 + m, m, x2 + 3 * m, 3 * m, ink)
    rect(pixels, x2 + m + 1, m + 1, x2 + 3 * m - 1, 3 * m - 1, WHITE)
    for d in range(m + 1):
        rect(pixels, x2 + 3 * m + d, 3 * m + d, x2 + 3 * m + d + 1, 3 * m + d + 1, ink)
    # Help: a question mark.
    x3 = x0 + 3 * s
    rect(pixels, x3 + 2 * m, m, x3 + 3 * m, m, ink)
    rect(pixels, x3 + 3 * m, m, x3 + 3 * m, 2 * m, ink)
    rect(pixels, x3 + 2 * m + 1, 2 * m + 1, x3 + 3 * m - 1, 3 * m - 1, ink)
    rect(pixels, x3 + 2 * m + 1, s - m - 2, x3 + 3 * m - 1, s - m - 1, ink)


def file_strip(size, ink, background=GREY):
    pixels = blank(4 * size, size, background)
    file_glyphs(pixels, 0, size, ink)
    return pixels


def tempo_note(pixels, x0, index, ink):
    """A note worth the tempo's beat: heads, stems and flags or a dot."""
    head_y = 11
    rect(pixels, x0 + 6, head_y, x0 + 10, head_y + 3, ink)
    if index != 0:  # every beat but the whole note has a stem
        rect(pixels, x0 + 10, 2, x0 + 10, head_y + 1, ink)
    if index in (2, 3, 4, 7, 8):  # flags
        rect(pixels, x0 + 11, 2, x0 + 13, 3, ink)
    if index in (4, 8):
        rect(pixels, x0 + 11, 5, x0 + 13, 6, ink)
    if index >= 5:  # dotted beats
        rect(pixels, x0 + 13, head_y + 1, x0 + 14, head_y + 2, ink)
    # "= " after the note.
    rect(pixels, x0 + 17, 7, x0 + 22, 7, ink)
    rect(pixels, x0 + 17, 10, x0 + 22, 10, ink)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--output-dir", default=DEFAULT_OUTPUT)
    args = parser.parse_args()
    out = args.output_dir
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "1703.png"), file_strip(20, BLACK))
    write_png(os.path.join(out, "1700.png"), file_strip(26, BLACK))
    write_png(os.path.join(out, "1701.png"), file_strip(26, BLUE))
    write_png(os.path.join(out, "1702.png"), file_strip(26, DARK))
    for index in range(9):
        pixels = blank(24, 16)
        tempo_note(pixels, 0, index, BLACK)
        write_png(os.path.join(out, "%d.png" % (29101 + index)), pixels)
    # The splash (116) and About (117) pictures: a staff across a dark
    # ground, the light text of the dialog drawn over them.
    for picture in (116, 117):
        pixels = blank(400, 250, (24, 40, 96))
        for line in range(5):
            rect(pixels, 40, 60 + 12 * line, 360, 60 + 12 * line, WHITE)
        rect(pixels, 120, 90, 130, 98, WHITE)
        rect(pixels, 130, 50, 131, 96, WHITE)
        rect(pixels, 220, 78, 230, 86, WHITE)
        rect(pixels, 230, 40, 231, 84, WHITE)
        write_png(os.path.join(out, "%d.png" % picture), pixels)
    for strip, ink, background in ((29120, BLACK, GREY), (29121, BLACK, DARK), (29122, DARK, GREY)):
        pixels = blank(9 * 24, 16, background)
        for index in range(9):
            tempo_note(pixels, index * 24, index, ink)
        write_png(os.path.join(out, "%d.png" % strip), pixels)


if __name__ == "__main__":
    main()
