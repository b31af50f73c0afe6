// The path recipes of smart shapes drawn as shape definitions: slur
// outlines (option previews, the line-style editor), angled and curved
// tablature bends, and glissandi and tablature slides (custom lines). The
// builder that picks one for a shape's segment is
// SMARTSHAPE::BuildSegmentPath; custom lines themselves are in
// custom_line_path.h and custom smart shapes in custom_smart_shape.h.
//
// Each recipe appends to a definition the caller has emptied and put in
// float mode. Control points are offsets from their own ends (VVPU, y up).
#pragma once

#include <cstdint>

#include "velmar/shapes/poly_curve.h"

class SHAPEDEF;
class CustomLine;
struct SmartShapeSegment;

// The width (1/64 VVPU) of a glissando or slide whose line is missing.
constexpr int16_t kMissingGlissandoLineWidth = 224;

// A slur from the segment's start: turned along its chord (rotated) or
// with its control points raised by the chord's slope; a dashed slur is
// stroked with the smart-shape dash and line width, a solid one is filled.
void AppendSlurPath(SHAPEDEF& shape, const SmartShapeSegment& segment, bool rotated, bool dashed);
// An inverted V of height `height` over the segment, turned along it; the
// apex (rounded page point) goes to *apex when given.
void AppendBendAnglePath(SHAPEDEF& shape, const SmartShapeSegment& segment, int32_t height, EPOINT* apex);
// A curve from the segment's start over at least 1 VVPU to the right, in
// the line's pen and with its line ends (never hooks).
void AppendBendCurvePath(SHAPEDEF& shape, const SmartShapeSegment& segment, const CustomLine& line);
// The custom line `lineId` (a solid line 224/64 VVPU wide when it does not
// load) from the segment's start to its end.
void AppendGlissandoPath(SHAPEDEF& shape, const SmartShapeSegment& segment, int32_t kind, const float scales[2],
                         uint16_t lineId, bool level);
