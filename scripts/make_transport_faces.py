#!/usr/bin/python3
"""Draws the faces of the playback bar's transport buttons as PNG images
into src/resources/bitmaps:

- 1738, 1739 and 1740: the face strips (normal, pressed, disabled) of the
  interface style the program draws, 153 x 26; each button shows its slice
  (go to start at 0, rewind at 11, stop at 37, play at 57, pause at 77, fast
  forward at 116, go to end at 142; the same offsets and widths as the bar's
  slice table). A face is light grey with a dark frame; a pressed face is
  darker with its sign one pixel down and right; a disabled face has a grey
  sign.
- 1735, 1736 and 1737: the tempo button's face strips (normal, pressed,
  disabled) in the same style, nine cells of 39 x 26, one per beat unit of
  the tempo menu (whole, half, quarter, eighth and sixteenth note, then the
  dotted half, quarter, eighth and sixteenth): the note alone (the bar's
  label beside the button is the "=" before the tempo).
- 1510 to 1516 and 1519: the plain pictures of the plain interface style,
  black signs on white (white is the transparent colour), 20 high: play,
  stop, record, go to start, go to end, rewind, fast forward, pause.

Run by hand when a design changes; uses only the standard library.

    scripts/make_transport_faces.py [--root DIR]
"""

import argparse
import os
import struct
import zlib

STRIP_WIDTH = 153
STRIP_HEIGHT = 26
FACE = (224, 224, 224)
PRESSED_FACE = (176, 176, 176)
FRAME = (96, 96, 96)
INK = (40, 40, 40)
DISABLED_INK = (160, 160, 160)
RECORD_INK = (200, 0, 0)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

# The slices of the strips: (sign, x, width).
SLICES = [
    ("start", 0, 11),
    ("rewind", 11, 26),
    ("stop", 37, 20),
    ("play", 57, 20),
    ("pause", 77, 19),
    ("forward", 116, 26),
    ("end", 142, 11),
]

# The tempo button's strips: nine cells, one per beat unit.
TEMPO_CELL_WIDTH = 39
TEMPO_CELLS = 9

# The plain pictures: id -> (sign, width).
PLAIN = {
    1510: ("play", 20),
    1511: ("stop", 20),
    1512: ("record", 20),
    1513: ("start", 20),
    1514: ("end", 20),
    1515: ("rewind", 24),
    1516: ("forward", 24),
    1519: ("pause", 20),
}
PLAIN_HEIGHT = 20


class Picture:
    def __init__(self, width, height, colour):
        self.width = width
        self.height = height
        self.rows = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def rect(self, left, top, right, bottom, colour):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.put(x, y, colour)


def triangle(p, left, middle, half, pointing_right, colour):
    """A filled triangle 2 * half + 1 high and half + 1 wide whose tip points
    left or right, its flat side at `left` (pointing right) or its tip at
    `left` (pointing left)."""
    for i in range(half + 1):
        reach = half - i if pointing_right else i
        x = left + i
        p.rect(x, middle - reach, x, middle + reach, colour)


def sign(p, kind, left, width, top, height, colour):
    """The sign of a button kind centred in the box."""
    middle = top + height // 2
    half = max(3, height // 5)
    centre = left + width // 2
    if kind == "play":
        triangle(p, centre - half // 2, middle, half, True, colour)
    elif kind == "stop":
        p.rect(centre - half, middle - half, centre + half - 1, middle + half - 1, colour)
    elif kind == "pause":
        p.rect(centre - half, middle - half, centre - half + 2, middle + half, colour)
        p.rect(centre + half - 2, middle - half, centre + half, middle + half, colour)
    elif kind == "record":
        for y in range(-half, half + 1):
            for x in range(-half, half + 1):
                if x * x + y * y <= half * half:
                    p.put(centre + x, middle + y, colour)
    elif kind in ("rewind", "forward"):
        right = kind == "forward"
        start = centre - half - 1
        triangle(p, start, middle, half, right, colour)
        triangle(p, start + half + 1, middle, half, right, colour)
    elif kind == "start":
        # A bar at the left of a triangle pointing left.
        start = centre - (half + 3) // 2
        p.rect(start, middle - half, start + 1, middle + half, colour)
        triangle(p, start + 2, middle, half, False, colour)
    elif kind == "end":
        start = centre - (half + 3) // 2
        triangle(p, start, middle, half, True, colour)
        p.rect(start + half + 1, middle - half, start + half + 2, middle + half, colour)


def strip(state):
    face = PRESSED_FACE if state == "pressed" else FACE
    ink = DISABLED_INK if state == "disabled" else INK
    shift = 1 if state == "pressed" else 0
    p = Picture(STRIP_WIDTH, STRIP_HEIGHT, face)
    for kind, x, width in SLICES:
        # The frame of the button: a line round the slice.
        p.rect(x, 0, x + width - 1, 0, FRAME)
        p.rect(x, STRIP_HEIGHT - 1, x + width - 1, STRIP_HEIGHT - 1, FRAME)
        p.rect(x, 0, x, STRIP_HEIGHT - 1, FRAME)
        p.rect(x + width - 1, 0, x + width - 1, STRIP_HEIGHT - 1, FRAME)
        sign(p, kind, x + shift, width, shift, STRIP_HEIGHT, ink)
    return p


def tempo_note(p, left, top, index, colour):
    """The note of beat unit `index` (0 whole ... 4 sixteenth, 5 to 8 the
    dotted half to the dotted sixteenth) in the middle of a cell whose top
    left is (left, top). The "=" between it and the tempo is the bar's label
    beside the button, so the face carries the note alone."""
    head_top = top + 15
    head_left = left + 14
    # An open head for the whole and half notes, a filled one otherwise.
    p.rect(head_left, head_top, head_left + 6, head_top + 4, colour)
    if index in (0, 1, 5):
        p.rect(head_left + 2, head_top + 1, head_left + 4, head_top + 3, None)
    if index != 0:
        stem = head_left + 6
        p.rect(stem, top + 4, stem, head_top + 2, colour)
        flags = {3: 1, 4: 2, 7: 1, 8: 2}.get(index, 0)
        for k in range(flags):
            p.rect(stem + 1, top + 4 + 3 * k, stem + 4, top + 5 + 3 * k, colour)
    if index >= 5:
        p.rect(head_left + 9, head_top + 2, head_left + 10, head_top + 3, colour)


def tempo_strip(state):
    face = PRESSED_FACE if state == "pressed" else FACE
    ink = DISABLED_INK if state == "disabled" else INK
    shift = 1 if state == "pressed" else 0
    width = TEMPO_CELL_WIDTH
    p = Picture(TEMPO_CELLS * width, STRIP_HEIGHT, face)
    for index in range(TEMPO_CELLS):
        x = index * width
        p.rect(x, 0, x + width - 1, 0, FRAME)
        p.rect(x, STRIP_HEIGHT - 1, x + width - 1, STRIP_HEIGHT - 1, FRAME)
        p.rect(x, 0, x, STRIP_HEIGHT - 1, FRAME)
        p.rect(x + width - 1, 0, x + width - 1, STRIP_HEIGHT - 1, FRAME)
        # The note is drawn on a clear cell (None: nothing drawn), so that
        # an open head shows the face through it, then copied inside the
        # frame.
        cell = Picture(width, STRIP_HEIGHT, None)
        tempo_note(cell, 0, 0, index, ink)
        for cy in range(1, STRIP_HEIGHT - 1):
            for cx in range(1, width - 1):
                if cell.rows[cy][cx] is not None:
                    p.put(x + cx + shift, cy + shift, cell.rows[cy][cx])
    return p


def plain(kind, width):
    p = Picture(width, PLAIN_HEIGHT, WHITE)
    sign(p, kind, 0, width, 0, PLAIN_HEIGHT, RECORD_INK if kind == "record" else BLACK)
    return p


def write_png(path, picture):
    raw = b"".join(b"\x00" + b"".join(bytes(c) for c in row) for row in picture.rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    folder = os.path.join(args.root, "src", "resources", "bitmaps")
    os.makedirs(folder, exist_ok=True)
    for bitmap_id, state in ((1738, "normal"), (1739, "pressed"), (1740, "disabled")):
        write_png(os.path.join(folder, "%d.png" % bitmap_id), strip(state))
    for bitmap_id, state in ((1735, "normal"), (1736, "pressed"), (1737, "disabled")):
        write_png(os.path.join(folder, "%d.png" % bitmap_id), tempo_strip(state))
    for bitmap_id, (kind, width) in PLAIN.items():
        write_png(os.path.join(folder, "%d.png" % bitmap_id), plain(kind, width))


if __name__ == "__main__":
    main()
