#!/usr/bin/python3
"""Draws the button strips of the tool palettes of the resource library as
PNG images into src/resources/bitmaps: for each palette the classic strip of
20-pixel buttons (bitmap n + 3) and the true-colour strips n, n + 1 and
n + 2 of 26-pixel buttons (normal, hot and disabled): the main palette
(n = 1600), the simple-entry palette (1604) and its rests (1616). The
pictures stand in the order of the palettes' buttons (src/stv/shell/
sc_tool_bar.cpp). Black on the button grey (192, 192, 192), as the bar
pictures of make_bar_bitmaps.py. Run by hand when a design changes; uses
only the standard library.

    scripts/make_tool_palette_bitmaps.py [--output-dir DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_bar_bitmaps import BLACK, BLUE, DARK, GREY, WHITE, blank, rect, write_png  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUTPUT = os.path.join(HERE, "..", "src", "resources", "bitmaps")


class Cell:
    """One button's picture: coordinates from 0 to 1 across the cell."""

    def __init__(self, pixels, x0, size, ink):
        self.pixels = pixels
        self.x0 = x0
        self.s = size
        self.ink = ink

    def px(self, u):
        return int(round(u * (self.s - 1)))

    def dot(self, x, y, colour=None):
        if 0 <= x < self.s and 0 <= y < self.s:
            self.pixels[y][self.x0 + x] = colour or self.ink

    def box(self, u0, v0, u1, v1, colour=None):
        x0, y0, x1, y1 = self.px(u0), self.px(v0), self.px(u1), self.px(v1)
        rect(self.pixels, self.x0 + max(0, x0), max(0, y0), self.x0 + min(self.s - 1, x1), min(self.s - 1, y1),
             colour or self.ink)

    def line(self, u0, v0, u1, v1, width=1, colour=None):
        x0, y0, x1, y1 = u0 * (self.s - 1), v0 * (self.s - 1), u1 * (self.s - 1), v1 * (self.s - 1)
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
        half = (width - 1) / 2.0
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(-int(half + 0.5), int(half + 0.5) + 1):
                for dy in range(-int(half + 0.5), int(half + 0.5) + 1):
                    if abs(dx) <= half + 0.01 and abs(dy) <= half + 0.01:
                        self.dot(int(round(x + dx)), int(round(y + dy)), colour)

    def ellipse(self, cu, cv, ru, rv, filled=True, tilt=0.0, colour=None, thickness=0.09):
        cx, cy = cu * (self.s - 1), cv * (self.s - 1)
        rx, ry = ru * (self.s - 1), rv * (self.s - 1)
        c, s = math.cos(tilt), math.sin(tilt)
        for y in range(self.s):
            for x in range(self.s):
                dx, dy = x - cx, y - cy
                ex = (dx * c + dy * s) / max(rx, 0.5)
                ey = (-dx * s + dy * c) / max(ry, 0.5)
                d = ex * ex + ey * ey
                inner = (1 - thickness * 4) if not filled else -1
                if d <= 1.0 and d >= inner:
                    self.dot(x, y, colour)

    def curve(self, points, width=1, colour=None):
        for (u0, v0), (u1, v1) in zip(points, points[1:]):
            self.line(u0, v0, u1, v1, width, colour)

    def text(self, u, v, word, scale=1):
        """Letters of a 3x5 font, their top left at (u, v)."""
        x = self.px(u)
        y = self.px(v)
        for ch in word:
            rows = FONT.get(ch)
            if rows is None:
                x += 2 * scale
                continue
            for r, row in enumerate(rows):
                for c, bit in enumerate(row):
                    if bit == "#":
                        for a in range(scale):
                            for b in range(scale):
                                self.dot(x + c * scale + a, y + r * scale + b)
            x += (len(rows[0]) + 1) * scale


FONT = {
    "C": ["###", "#..", "#..", "#..", "###"], "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "a": ["...", "##.", "..#", "###", "###"], "f": [".##", "#..", "##.", "#..", "#.."],
    "l": ["#.", "#.", "#.", "#.", "##"], "m": [".....", "####.", "#.#.#", "#.#.#", "#.#.#"],
    "3": ["###", "..#", ".##", "..#", "###"], "4": ["#.#", "#.#", "###", "..#", "..#"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
}


# ---- Music pieces ------------------------------------------------------------

def note(c, u, v, filled=True, stem=True, flags=0, up=True, small=False):
    """A notehead centred at (u, v) with its stem and flags."""
    r = 0.13 if small else 0.17
    c.ellipse(u, v, r, r * 0.7, filled, tilt=-0.45)
    if not stem:
        return
    if up:
        x = u + r * 0.85
        c.line(x, v - 0.04, x, v - 0.62)
        for f in range(flags):
            top = v - 0.62 + f * 0.14
            c.line(x, top, x + 0.2, top + 0.22, 2)
    else:
        x = u - r * 0.85
        c.line(x, v + 0.04, x, v + 0.62)
        for f in range(flags):
            bottom = v + 0.62 - f * 0.14
            c.line(x, bottom, x + 0.2, bottom - 0.22, 2)


def staff(c, v0=0.25, v1=0.75, u0=0.05, u1=0.95, lines=5):
    for i in range(lines):
        v = v0 + (v1 - v0) * i / (lines - 1)
        c.line(u0, v, u1, v, 1, DARK if c.ink == BLACK else c.ink)


def sharp(c, u, v, h=0.5):
    c.line(u - 0.06, v - h / 2, u - 0.06, v + h / 2 + 0.05)
    c.line(u + 0.08, v - h / 2 - 0.05, u + 0.08, v + h / 2)
    c.line(u - 0.18, v - 0.06, u + 0.2, v - 0.14, 2)
    c.line(u - 0.18, v + 0.14, u + 0.2, v + 0.06, 2)


def flat(c, u, v, h=0.6):
    c.line(u - 0.08, v - h / 2, u - 0.08, v + h / 2)
    c.curve([(u - 0.08, v + 0.04), (u + 0.08, v - 0.02), (u + 0.14, v + 0.06), (u + 0.06, v + 0.2),
             (u - 0.08, v + h / 2)], 2)


def natural(c, u, v, h=0.6):
    c.line(u - 0.08, v - h / 2, u - 0.08, v + 0.12)
    c.line(u + 0.08, v - 0.12, u + 0.08, v + h / 2)
    c.line(u - 0.08, v - 0.02, u + 0.08, v - 0.08, 2)
    c.line(u - 0.08, v + 0.12, u + 0.08, v + 0.06, 2)


def arrow(c, u0, v0, u1, v1, head=0.18):
    c.line(u0, v0, u1, v1, 2)
    a = math.atan2(v1 - v0, u1 - u0)
    for da in (2.6, -2.6):
        c.line(u1, v1, u1 + head * math.cos(a + da), v1 + head * math.sin(a + da), 2)


def rest_glyph(c, value):
    """Rests: 0 double whole ... 8 the 128th."""
    if value == 0:
        c.box(0.42, 0.3, 0.58, 0.55)
        c.line(0.2, 0.3, 0.8, 0.3, 1, DARK if c.ink == BLACK else c.ink)
        c.line(0.2, 0.55, 0.8, 0.55, 1, DARK if c.ink == BLACK else c.ink)
    elif value == 1:
        c.line(0.15, 0.38, 0.85, 0.38, 1, DARK if c.ink == BLACK else c.ink)
        c.box(0.3, 0.38, 0.7, 0.52)
    elif value == 2:
        c.line(0.15, 0.56, 0.85, 0.56, 1, DARK if c.ink == BLACK else c.ink)
        c.box(0.3, 0.42, 0.7, 0.56)
    elif value == 3:
        c.curve([(0.4, 0.12), (0.6, 0.35), (0.42, 0.5), (0.62, 0.7), (0.42, 0.68), (0.52, 0.88)], 2)
    else:
        hooks = value - 3
        top = 0.5 - hooks * 0.09
        for h in range(hooks):
            v = top + h * 0.18
            c.ellipse(0.38 - h * 0.04, v + 0.04, 0.08, 0.07)
            c.line(0.38 - h * 0.04, v + 0.08, 0.66 - h * 0.04, v, 2)
        c.line(0.66, top, 0.44 - hooks * 0.04, 0.92, 2)


# ---- The main palette -----------------------------------------------------------

def selection(c):
    pts = [(0.3, 0.12), (0.3, 0.8), (0.46, 0.64), (0.58, 0.9), (0.68, 0.85), (0.56, 0.6), (0.78, 0.6)]
    c.curve(pts + [pts[0]], 2)
    for k in range(12):
        c.line(0.32, 0.18 + k * 0.05, 0.32 + min(k * 0.04, 0.36), 0.18 + k * 0.05, 1, WHITE)


def hand_grabber(c):
    arrow(c, 0.5, 0.5, 0.5, 0.1)
    arrow(c, 0.5, 0.5, 0.5, 0.9)
    arrow(c, 0.5, 0.5, 0.1, 0.5)
    arrow(c, 0.5, 0.5, 0.9, 0.5)


def zoom(c):
    c.ellipse(0.4, 0.4, 0.26, 0.26, False, thickness=0.06)
    c.line(0.6, 0.6, 0.88, 0.88, 3)
    c.line(0.28, 0.4, 0.52, 0.4, 2)
    c.line(0.4, 0.28, 0.4, 0.52, 2)


def simple_entry(c):
    note(c, 0.4, 0.72, flags=1)
    c.line(0.62, 0.9, 0.9, 0.6, 2)  # a pencil
    c.line(0.86, 0.56, 0.94, 0.64, 2)


def rapid_entry(c):
    note(c, 0.32, 0.72)
    note(c, 0.66, 0.6)
    c.line(0.1, 0.92, 0.9, 0.92, 2)


def capturio(c):
    c.box(0.08, 0.3, 0.92, 0.85, WHITE)
    c.curve([(0.08, 0.3), (0.92, 0.3), (0.92, 0.85), (0.08, 0.85), (0.08, 0.3)])
    for k in range(1, 6):
        c.line(0.08 + k * 0.14, 0.3, 0.08 + k * 0.14, 0.85)
    for k in (1, 2, 4, 5):
        c.box(0.02 + k * 0.14, 0.3, 0.12 + k * 0.14, 0.6)


def tuplet(c):
    c.curve([(0.1, 0.45), (0.1, 0.3), (0.35, 0.3)])
    c.curve([(0.65, 0.3), (0.9, 0.3), (0.9, 0.45)])
    c.text(0.42, 0.2, "3")
    note(c, 0.2, 0.82, stem=False, small=True)
    note(c, 0.5, 0.82, stem=False, small=True)
    note(c, 0.8, 0.82, stem=False, small=True)


def note_mover(c):
    note(c, 0.3, 0.65)
    arrow(c, 0.45, 0.35, 0.9, 0.35)


def special_tools(c):
    note(c, 0.35, 0.7)
    for u, v in ((0.6, 0.1), (0.8, 0.3), (0.6, 0.5)):
        c.box(u - 0.06, v - 0.06, u + 0.06, v + 0.06)


def staff_tool(c):
    staff(c)
    c.line(0.05, 0.25, 0.05, 0.75, 2)


def measure(c):
    staff(c)
    c.line(0.5, 0.25, 0.5, 0.75, 2)
    c.line(0.95, 0.25, 0.95, 0.75, 2)


def key_signature(c):
    sharp(c, 0.32, 0.4)
    sharp(c, 0.68, 0.6)


def time_signature(c):
    c.text(0.38, 0.08, "4", 2)
    c.text(0.38, 0.52, "4", 2)


def clef(c):
    c.curve([(0.55, 0.95), (0.55, 0.05), (0.7, 0.15), (0.6, 0.35), (0.35, 0.5), (0.35, 0.7), (0.55, 0.78),
             (0.72, 0.66), (0.62, 0.5), (0.45, 0.58)], 2)


def repeat(c):
    c.line(0.4, 0.15, 0.4, 0.85, 2)
    c.line(0.55, 0.15, 0.55, 0.85, 1)
    c.box(0.2, 0.33, 0.28, 0.41)
    c.box(0.2, 0.59, 0.28, 0.67)
    c.box(0.68, 0.33, 0.76, 0.41)
    c.box(0.68, 0.59, 0.76, 0.67)


def smart_shapes(c):
    note(c, 0.22, 0.72, stem=False, small=True)
    note(c, 0.78, 0.72, stem=False, small=True)
    c.curve([(0.18, 0.55), (0.35, 0.3), (0.65, 0.3), (0.82, 0.55)], 2)


def articulation(c):
    note(c, 0.45, 0.75, stem=False)
    c.curve([(0.25, 0.18), (0.75, 0.32), (0.25, 0.46)], 2)


def expression(c):
    c.text(0.12, 0.3, "mf", 2)


def chord(c):
    c.text(0.18, 0.3, "C7", 2)


def lyrics(c):
    note(c, 0.45, 0.4)
    c.text(0.2, 0.66, "la")


def text(c):
    c.text(0.25, 0.22, "T", 3)


def tempo(c):
    c.curve([(0.3, 0.9), (0.45, 0.1), (0.55, 0.1), (0.7, 0.9), (0.3, 0.9)], 2)
    c.line(0.5, 0.8, 0.7, 0.3, 2)


def midi(c):
    c.ellipse(0.5, 0.5, 0.4, 0.4, False, thickness=0.05)
    for a in (200, 240, 270, 300, 340):
        t = math.radians(a)
        c.box(0.5 + 0.24 * math.cos(t) - 0.04, 0.5 - 0.24 * math.sin(t) - 0.04,
              0.5 + 0.24 * math.cos(t) + 0.04, 0.5 - 0.24 * math.sin(t) + 0.04)
    c.box(0.44, 0.76, 0.56, 0.86)


def mirror(c):
    for k in range(7):
        c.box(0.48, 0.05 + k * 0.14, 0.52, 0.1 + k * 0.14)
    note(c, 0.25, 0.65)
    note(c, 0.75, 0.65, up=False)


def resize(c):
    c.curve([(0.1, 0.1), (0.6, 0.1), (0.6, 0.6), (0.1, 0.6), (0.1, 0.1)])
    arrow(c, 0.45, 0.45, 0.9, 0.9)


def page_layout(c):
    c.box(0.18, 0.05, 0.82, 0.95, WHITE)
    c.curve([(0.18, 0.05), (0.82, 0.05), (0.82, 0.95), (0.18, 0.95), (0.18, 0.05)])
    for v in (0.25, 0.45, 0.65):
        c.line(0.28, v, 0.72, v)
        c.line(0.28, v + 0.06, 0.72, v + 0.06)


MAIN = [selection, hand_grabber, zoom, simple_entry, rapid_entry, capturio, tuplet, note_mover, special_tools,
        staff_tool, measure, key_signature, time_signature, clef, repeat, smart_shapes, articulation, expression,
        chord, lyrics, text, tempo, midi, mirror, resize, page_layout]


# ---- The simple-entry palettes ------------------------------------------------------

def eraser(c):
    c.curve([(0.15, 0.6), (0.5, 0.25), (0.85, 0.55), (0.5, 0.9), (0.15, 0.6)], 2)
    c.line(0.32, 0.42, 0.68, 0.72, 2)
    for k in range(6):
        c.line(0.5 + k * 0.04, 0.3 + k * 0.04, 0.2 + k * 0.04, 0.6 + k * 0.04, 1, WHITE)


def duration(value):
    """Notes: 0 double whole ... 8 the 128th."""
    def draw(c):
        if value == 0:
            note(c, 0.5, 0.5, filled=False, stem=False)
            c.line(0.25, 0.35, 0.25, 0.65)
            c.line(0.75, 0.35, 0.75, 0.65)
        elif value == 1:
            note(c, 0.5, 0.55, filled=False, stem=False)
        elif value == 2:
            note(c, 0.42, 0.75, filled=False)
        else:
            note(c, 0.36, 0.78, flags=value - 3)
    return draw


def dot(c):
    note(c, 0.38, 0.75)
    c.ellipse(0.78, 0.72, 0.08, 0.08)


def half_step(up):
    def draw(c):
        note(c, 0.3, 0.6 if up else 0.4, stem=False, small=True)
        arrow(c, 0.68, 0.85 if up else 0.15, 0.68, 0.15 if up else 0.85)
    return draw


def tie(c):
    note(c, 0.2, 0.45, stem=False, small=True)
    note(c, 0.8, 0.45, stem=False, small=True)
    c.curve([(0.18, 0.62), (0.35, 0.8), (0.65, 0.8), (0.82, 0.62)], 2)


def simple_tuplet(c):
    c.text(0.4, 0.1, "3", 2)
    c.curve([(0.1, 0.62), (0.1, 0.5), (0.3, 0.5)])
    c.curve([(0.7, 0.5), (0.9, 0.5), (0.9, 0.62)])
    note(c, 0.3, 0.85, stem=False, small=True)
    note(c, 0.7, 0.85, stem=False, small=True)


def repitch(c):
    note(c, 0.3, 0.7, stem=False, small=True)
    c.curve([(0.45, 0.7), (0.6, 0.3), (0.8, 0.2)], 2)
    arrow(c, 0.7, 0.25, 0.85, 0.18, 0.12)


def grace(c):
    note(c, 0.38, 0.72, flags=1, small=True)
    c.line(0.25, 0.5, 0.7, 0.22, 1)


SIMPLE = [eraser, duration(1), duration(2), duration(3), duration(4), duration(5), duration(6), dot,
          lambda c: sharp(c, 0.5, 0.5), lambda c: flat(c, 0.5, 0.5), lambda c: natural(c, 0.5, 0.5), tie,
          simple_tuplet, duration(0), duration(7), duration(8), repitch, half_step(True), half_step(False), grace]
RESTS = [lambda c, v=v: rest_glyph(c, v) for v in (1, 2, 3, 4, 5, 6, 0, 7, 8)]


def strip(glyphs, size, ink):
    pixels = blank(len(glyphs) * size, size)
    for i, glyph in enumerate(glyphs):
        glyph(Cell(pixels, i * size, size, ink))
    return pixels


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--output-dir", default=DEFAULT_OUTPUT)
    args = parser.parse_args()
    out = args.output_dir
    os.makedirs(out, exist_ok=True)
    for first, glyphs in ((1600, MAIN), (1604, SIMPLE), (1616, RESTS)):
        write_png(os.path.join(out, "%d.png" % (first + 3)), strip(glyphs, 20, BLACK))
        write_png(os.path.join(out, "%d.png" % first), strip(glyphs, 26, BLACK))
        write_png(os.path.join(out, "%d.png" % (first + 1)), strip(glyphs, 26, BLUE))
        write_png(os.path.join(out, "%d.png" % (first + 2)), strip(glyphs, 26, DARK))


if __name__ == "__main__":
    main()
