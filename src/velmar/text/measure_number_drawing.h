// Drawing (or only measuring) one measure number as a measure-number region
// formats it, in the region's number font.
//
// Still waiting: the enclosures drawn around numbers (enclosure geometry
// comes with the expression enclosures) and the page object reports with
// their screen trackers; the display-list marker is opened without a report.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

struct MeasNumbRegion;
struct Enclosure;

// Draws the number of `measure` at (x, y) page VVPU, or with `measureOnly`
// only measures it. The font is the half in effect's multimeasure-rest font
// for a rest (not the second position) whose half asks for rest settings,
// else its start font at a system start when the half asks for start
// settings (unless only the every-n number is enclosed and this is one of
// them), else its every-n font; `keepFont` or a font of size 0 keeps the
// current font. The caller's font is current again afterwards. Answers the
// right edge: x plus the rounded width of the text.
int32_t DrawMeasureNumber(const MeasNumbRegion& region, int16_t staff, int32_t measure, bool mmRest,
                          bool secondPosition, bool atSystemStart, bool multiple, int32_t x, int32_t y, bool hidden,
                          bool partLinked, bool keepFont, bool measureOnly, int32_t enclosureKind, bool useScoreHalf,
                          Enclosure* enclosureOut, const STVLIST<int16_t>* measureList);
