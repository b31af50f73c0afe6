#!/usr/bin/python3
"""Builds the music font "Cambrel" (fonts/Cambrel.ttf) from two SIL-OFL fonts.

Run by hand when the character map changes (it writes fonts/OFL.txt too); the build and the tests use the
committed font. Needs python3-fonttools (the Debian package; this script runs
on the system Python):

    scripts/make_cambrel_font.py [--source-dir DIR] [--output FILE]

The drawing code addresses music characters by one-byte codes. Each code of
scripts/cambrel_map.csv names the standard music symbol (its code point in the
private use area and its name) that the code draws; the outline comes from the
primary source font and, for a symbol that font lacks, from the secondary one.
Both sources have 1000 units per em and 4 staff spaces to the em, and so has
Cambrel. Outlines become quadratic so that the face is a TrueType face with
'glyf' outlines, as the PostScript output expects.

The font is a symbol font: a (3,0) character map from 0xF000 + code, a (1,0)
format-0 map from the byte code itself, 'post' format 2 glyph names, the
symbol code page and a decorative PANOSE class. The name table carries the
sources' copyright lines and the licence, and no reserved font name.
"""

import argparse
import csv
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_classes
from fontTools.ttLib.tables.O_S_2f_2 import Panose

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
MAP_FILE = os.path.join(HERE, "cambrel_map.csv")
DEFAULT_SOURCES = os.path.join(ROOT, "..", "..", "shared", "fonts")
DEFAULT_OUTPUT = os.path.join(ROOT, "fonts", "Cambrel.ttf")

FAMILY = "Cambrel"
VERSION = "Version 1.000"
UNITS_PER_EM = 1000
SPACE_ADVANCE = 250  # one staff space
MAX_CURVE_ERROR = 1.0  # font units allowed between a cubic and its quadratic
# A fixed date (seconds since 1904) keeps the output the same on every run.
FIXED_TIMESTAMP = 3786825600

# The drawing code places all rests of a staff at one vertical position, the
# staff line a half rest stands on; a whole rest hangs from the line above it,
# so its outline is raised by one staff space.
RAISED = {"restWhole": SPACE_ADVANCE}

LICENCE_NOTICE = (
    "This Font Software is licensed under the SIL Open Font License, Version 1.1. "
    "This license is available with a FAQ at: https://openfontlicense.org"
)
LICENCE_URL = "https://openfontlicense.org"


def read_map(path):
    rows = []
    with open(path, newline="", encoding="utf-8") as handle:
        for row in csv.DictReader(handle):
            code = int(row["code"])
            if not 32 <= code <= 255:
                sys.exit("code %d outside 32-255 in %s" % (code, path))
            point = int(row["codepoint"][2:], 16) if row["codepoint"] else None
            rows.append((code, point, row["name"]))
    codes = [code for code, _, _ in rows]
    if len(codes) != len(set(codes)):
        sys.exit("a code appears twice in %s" % path)
    return rows


def copyright_line(font):
    """The source's copyright notice, without its reserved-name clause."""
    text = str(font["name"].getDebugName(0) or "")
    text = text.split("\n")[0]
    cut = text.find(", with Reserved Font Name")
    return text[:cut] if cut >= 0 else text


def quadratic_glyph(source, glyph_name, raise_by=0):
    glyph_set = source.getGlyphSet()
    pen = TTGlyphPen(None)
    target = Cu2QuPen(pen, MAX_CURVE_ERROR, reverse_direction=True)
    if raise_by:
        target = TransformPen(target, (1, 0, 0, 1, 0, raise_by))
    glyph_set[glyph_name].draw(target)
    return pen.glyph()


def empty_glyph():
    return TTGlyphPen(None).glyph()


def write_licence(source_dir, font_path):
    """OFL.txt beside the font: both sources' copyright headers, then the licence."""
    headers = []
    body = None
    for folder in ("leland", "bravura"):
        with open(os.path.join(source_dir, folder, "LICENSE.txt"), encoding="utf-8") as handle:
            text = handle.read()
        start = text.find("This Font Software is licensed")
        if start < 0:
            sys.exit("the licence of %s has an unexpected form" % folder)
        headers.append(text[:start].strip())
        if body is None:
            body = text[start:]
    intro = (
        "%s is a Modified Version of the two Font Software works whose copyright\n"
        "notices follow. It uses none of their Reserved Font Names.\n" % FAMILY
    )
    path = os.path.join(os.path.dirname(os.path.abspath(font_path)), "OFL.txt")
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(intro + "\n" + "\n\n".join(headers) + "\n\n" + body)


def build(source_dir, output):
    primary = TTFont(os.path.join(source_dir, "leland", "leland.otf"))
    secondary = TTFont(os.path.join(source_dir, "bravura", "bravura.otf"))
    for source in (primary, secondary):
        if source["head"].unitsPerEm != UNITS_PER_EM:
            sys.exit("a source font does not have %d units per em" % UNITS_PER_EM)
    maps = [(primary, primary.getBestCmap()), (secondary, secondary.getBestCmap())]

    glyph_order = [".notdef"]
    glyphs = {".notdef": empty_glyph()}
    metrics = {".notdef": (SPACE_ADVANCE, 0)}
    code_to_glyph = {}
    by_point = {}
    for code, point, name in read_map(MAP_FILE):
        if point is None:
            if name not in glyphs:
                glyph_order.append(name)
                glyphs[name] = empty_glyph()
                metrics[name] = (SPACE_ADVANCE, 0)
            code_to_glyph[code] = name
            continue
        if point in by_point:
            code_to_glyph[code] = by_point[point]
            continue
        for source, cmap in maps:
            if point in cmap:
                break
        else:
            sys.exit("no source font has U+%04X (%s)" % (point, name))
        if name in glyphs:
            sys.exit("glyph name %s stands for two symbols" % name)
        source_name = cmap[point]
        glyphs[name] = quadratic_glyph(source, source_name, RAISED.get(name, 0))
        glyphs[name].recalcBounds(None)
        advance = source["hmtx"][source_name][0]
        metrics[name] = (advance, getattr(glyphs[name], "xMin", 0))
        glyph_order.append(name)
        by_point[point] = name
        code_to_glyph[code] = name

    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(glyph_order)
    builder.setupCharacterMap({})
    builder.setupGlyf(glyphs)
    glyf = builder.font["glyf"]
    y_max = max(getattr(glyf[name], "yMax", 0) for name in glyph_order)
    y_min = min(getattr(glyph, "yMin", 0) for glyph in (glyf[name] for name in glyph_order))
    builder.setupHorizontalMetrics(
        {name: (advance, getattr(glyf[name], "xMin", 0)) for name, (advance, _) in metrics.items()}
    )
    builder.setupHorizontalHeader(ascent=y_max, descent=y_min)

    names = {
        "copyright": "; ".join([copyright_line(primary), copyright_line(secondary)]),
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": "%s;%s" % (FAMILY, VERSION),
        "fullName": FAMILY,
        "version": VERSION,
        "psName": FAMILY,
        "description": "Music symbols by one-byte code, drawn from two SIL-OFL music fonts.",
        "licenseDescription": LICENCE_NOTICE,
        "licenseInfoURL": LICENCE_URL,
    }
    builder.setupNameTable(names, mac=True)
    # Symbol fonts name themselves in the symbol encoding as well.
    name_table = builder.font["name"]
    for record in list(name_table.names):
        if record.platformID == 3 and record.platEncID == 1:
            name_table.setName(record.toUnicode(), record.nameID, 3, 0, 0x409)

    builder.setupOS2(
        version=4,
        usWeightClass=400,
        usWidthClass=5,
        fsType=0,
        achVendID="NONE",
        fsSelection=0x40,
        sTypoAscender=y_max,
        sTypoDescender=y_min,
        sTypoLineGap=0,
        usWinAscent=y_max,
        usWinDescent=-y_min,
        ulUnicodeRange1=0,
        ulUnicodeRange2=0,
        ulUnicodeRange3=0,
        ulUnicodeRange4=0,
        ulCodePageRange1=1 << 31,  # symbol character set
        ulCodePageRange2=0,
        usFirstCharIndex=0xF000 + min(code_to_glyph),
        usLastCharIndex=0xF000 + max(code_to_glyph),
        sxHeight=0,
        sCapHeight=0,
        usDefaultChar=0,
        usBreakChar=0xF020,
        usMaxContext=0,
    )
    panose = Panose()
    for field in ("bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast", "bStrokeVariation",
                  "bArmStyle", "bLetterForm", "bMidline", "bXHeight"):
        setattr(panose, field, 0)
    panose.bFamilyType = 4  # decorative
    builder.font["OS/2"].panose = panose
    builder.setupPost(keepGlyphNames=True, underlinePosition=-100, underlineThickness=50)
    builder.font["post"].formatType = 2.0

    cmap = newTable("cmap")
    cmap.tableVersion = 0
    symbol = cmap_classes[4](4)
    symbol.platformID, symbol.platEncID, symbol.language = 3, 0, 0
    symbol.cmap = {0xF000 + code: name for code, name in code_to_glyph.items()}
    byte_map = cmap_classes[0](0)
    byte_map.platformID, byte_map.platEncID, byte_map.language = 1, 0, 0
    byte_map.cmap = dict(code_to_glyph)
    cmap.tables = [byte_map, symbol]
    builder.font["cmap"] = cmap

    head = builder.font["head"]
    head.created = head.modified = FIXED_TIMESTAMP
    head.fontRevision = 1.0
    builder.font.recalcTimestamp = False

    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    builder.save(output)
    write_licence(source_dir, output)
    print("%s: %d glyphs for %d codes" % (output, len(glyph_order), len(code_to_glyph)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source-dir", default=DEFAULT_SOURCES,
                        help="folder holding leland/ and bravura/ (default: %(default)s)")
    parser.add_argument("--output", default=DEFAULT_OUTPUT, help="font to write (default: %(default)s)")
    args = parser.parse_args()
    build(args.source_dir, args.output)


if __name__ == "__main__":
    main()
