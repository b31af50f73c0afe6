#!/usr/bin/python3
"""Writes the small font fixtures of the platform font tests (testdata/fonts/).

Run by hand when a fixture changes; the tests use the committed files. Needs
python3-fonttools for the TrueType fixture.

- LongNameFace.ttf: a TrueType face whose family name is longer than a
  logical font's face name field holds.
- FixtureOne.pfa: a Type 1 program in one piece with a hexadecimal encrypted
  part; FixtureTwo.t1: the same kind of program with a binary encrypted part.
  Each has the glyphs .notdef and A (a plain rectangle).
"""

import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(os.path.dirname(HERE), "testdata", "fonts")
FIXED_TIMESTAMP = 3786825600

LONG_FAMILY = "Cambrel Fixture Face With A Family Name Of Fifty"


def long_name_face(path):
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef", "space", "A"])
    builder.setupCharacterMap({0x20: "space", 0x41: "A"})
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((500, 700))
    pen.lineTo((500, 0))
    pen.closePath()
    builder.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "space": TTGlyphPen(None).glyph(), "A": pen.glyph()})
    builder.setupHorizontalMetrics({".notdef": (500, 0), "space": (250, 0), "A": (600, 100)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": LONG_FAMILY, "styleName": "Regular", "psName": "CambrelFixtureLong"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                     ulCodePageRange1=1)
    builder.setupPost()
    head = builder.font["head"]
    head.created = head.modified = FIXED_TIMESTAMP
    builder.font.recalcTimestamp = False
    builder.save(path)


def encrypt(data, key):
    out = bytearray()
    for byte in data:
        cipher = byte ^ (key >> 8)
        key = ((cipher + key) * 52845 + 22719) & 0xFFFF
        out.append(cipher)
    return bytes(out)


def number(value):
    if -107 <= value <= 107:
        return bytes([value + 139])
    if 108 <= value <= 1131:
        value -= 108
        return bytes([(value >> 8) + 247, value & 0xFF])
    if -1131 <= value <= -108:
        value = -value - 108
        return bytes([(value >> 8) + 251, value & 0xFF])
    return bytes([255]) + value.to_bytes(4, "big", signed=True)


def charstring(*items):
    out = bytearray()
    for item in items:
        out += number(item) if isinstance(item, int) else bytes([int(item[1:])])
    return encrypt(b"\0\0\0\0" + bytes(out), 4330)


def type1_program(font_name, family, hex_part):
    notdef = charstring(0, 500, "c13", "c14")
    glyph_a = charstring(100, 600, "c13", 0, 0, "c21", 400, "c6", 700, "c7", -400, "c6", "c9", "c14")
    private = (
        b"dup /Private 8 dict dup begin\n"
        b"/RD {string currentfile exch readstring pop} executeonly def\n"
        b"/ND {noaccess def} executeonly def\n"
        b"/NP {noaccess put} executeonly def\n"
        b"/BlueValues [] def\n/MinFeature {16 16} def\n/password 5839 def\n/lenIV 4 def\n"
        b"2 index /CharStrings 2 dict dup begin\n"
        + b"/.notdef %d RD " % len(notdef) + notdef + b" ND\n"
        + b"/A %d RD " % len(glyph_a) + glyph_a + b" ND\n"
        b"end\nend\nreadonly put\nnoaccess put\n"
        b"dup /FontName get exch definefont pop\nmark currentfile closefile\n"
    )
    encrypted = encrypt(b"\0\0\0\0" + private, 55665)
    clear = (
        "%%!PS-AdobeFont-1.0: %s 001.000\n"
        "12 dict begin\n"
        "/FontInfo 3 dict dup begin\n"
        "/FamilyName (%s) readonly def\n/FullName (%s) readonly def\n/Weight (Regular) readonly def\n"
        "end readonly def\n"
        "/FontName /%s def\n"
        "/Encoding 256 array 0 1 255 {1 index exch /.notdef put} for dup 65 /A put readonly def\n"
        "/PaintType 0 def\n/FontType 1 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
        "/FontBBox {0 0 600 700} readonly def\n"
        "currentdict end\ncurrentfile eexec\n" % (font_name, family, family, font_name)
    ).encode("ascii")
    if hex_part:
        text = encrypted.hex().upper()
        body = "\n".join(text[i:i + 64] for i in range(0, len(text), 64)).encode("ascii") + b"\n"
    else:
        body = encrypted + b"\n"
    trailer = b"".join([b"0" * 64 + b"\n"] * 8) + b"cleartomark\n"
    return clear, encrypted, clear + body + trailer


def main():
    os.makedirs(OUTPUT, exist_ok=True)
    long_name_face(os.path.join(OUTPUT, "LongNameFace.ttf"))
    for name, family, hex_part, file_name in (("CambrelFixtureOne", "Cambrel Fixture One", True, "FixtureOne.pfa"),
                                              ("CambrelFixtureTwo", "Cambrel Fixture Two", False, "FixtureTwo.t1")):
        _, _, program = type1_program(name, family, hex_part)
        with open(os.path.join(OUTPUT, file_name), "wb") as handle:
            handle.write(program)
    print("fixtures written to %s" % OUTPUT)


if __name__ == "__main__":
    main()
