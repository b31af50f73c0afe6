// Custom lines as shape paths: one segment of a line-like smart shape turned
// into a shape definition (pen, line ends, hooks and up to three placed
// texts), the five preset arrowheads pens put at line ends, the measuring of
// a line's texts, and the drawing of a finished segment path in the
// smart-shape colour at its staff's scale.
//
// Points are page coordinates in VVPU, y growing upwards. Every group built
// here has the unset bounds, scales 1000 and 1000 and its further words 0.
#pragma once

#include <cstdint>

#include "velmar/shapes/poly_curve.h"
#include "velmar/util/eangle.h"

class SHAPEDEF;
class CustomLine;

// The raw-text kind of smart-shape texts.
constexpr uint16_t kCustomLineRawTextKind = 2005;
// Preset arrowhead styles run from 1 to this.
constexpr uint32_t kPresetArrowheadCount = 5;

// Appends the path of one segment of a custom line to a definition the
// caller has emptied and put in float mode: an 'sr' group holding the pen,
// the line ends, the line and its hooks, then the left, end and centre
// texts, then the end instruction. `kind` is the segment kind (1 whole, 2
// first, 3 last, 4 middle); scales are the (horizontal, vertical) percents;
// a level line takes P's y for Q's.
void AppendCustomLinePath(SHAPEDEF& shape, const EPOINT& p, const EPOINT& q, int32_t kind, const float scales[2],
                          const CustomLine& line, bool level);

// The pen of a line: 'lw' (and 'sd' for a dashed line) or 'sf' for a
// character line. Answers the width hooks are drawn with (1/64 VVPU).
int32_t AppendCustomLinePen(SHAPEDEF& shape, const CustomLine& line);
// The line-end settings ('sa') of a line for the ends the segment holds;
// hooks are never line ends. Nothing is appended when no end is left.
void AppendCustomLineEnds(SHAPEDEF& shape, const CustomLine& line, bool holdsStart, bool holdsEnd);

// Where the drawn line starts (*s) and ends (*e): past the left text and
// before the end text when the line's flags ask, moved by the line's
// adjustments. A text that cannot be measured leaves its end alone.
void AdjustCustomLineEnds(EPOINT* s, EPOINT* e, const EPOINT& p, const EPOINT& q, int32_t kind,
                          const CustomLine& line);

// The centre text that fits into `length` VVPU: 3 (full), else 4
// (abbreviated), else -1. A text id of 0 or a text that cannot be measured
// never fits.
int32_t ChooseCenterText(int32_t length, uint16_t full, uint16_t abbreviated);

// The width (VVPU) of raw text (kind, id) laid out in the smart-shape text
// font; -1 when the text is missing or cannot be laid out.
int32_t GetRawTextWidth(uint16_t kind, uint16_t id);

// Empties the definition, puts it in float mode and builds preset
// arrowhead `style` (1 to 5) with its tip at (x, y) pointing along the
// angle. False, the definition left empty, for any other style.
bool BuildPresetArrowhead(SHAPEDEF& shape, uint32_t style, float x, float y, EANGLE angle);

// Draws (draw non-zero) or measures a segment path at `position` with the
// graphics state's scales set to the pair and the drawing colour set to the
// smart-shape colour (lighter when hidden, the part colour when it
// differs). Scales and colour are put back; answers what restoring the
// scales answers.
bool DrawSegmentPath(SHAPEDEF& shape, const EPOINT& position, const float scales[2], uint8_t draw, bool hidden,
                     bool differs);
