// Default control points of smart shapes and small lookups on shape types:
// the slur's control points from the document's shape-by-span table, the
// fixed defaults of the other curved or opening shapes, whether a type is a
// slur, which attachment modes the smart-shape tool offers for a type and
// which tool owns it. The slur's drawing is SMARTSHAPE::DrawSlurCurve
// (slur_drawing.cpp).
#pragma once

#include <cstdint>

#include "velmar/shapes/poly_curve.h"
#include "velmar/entry/smart_shape.h"

class SSDRAWCONTEXT;

// The type of the shape about to be made, as the tools carry it.
struct ShapeTypeOption {
    uint8_t hasType = 0;
    int32_t shapeType = 0;
};

// The span table's control points for a chord between two end points: the
// inset along the chord and the height (negative when the slur lies below),
// flagged as in force for the context's side. False, nothing written, for a
// context that is not a slur's.
bool SlurControlsFromSpan(const SSDRAWCONTEXT& context, const EPOINT& start, const EPOINT& end, SsCtlPtAdj* out);
// The fixed default control offsets of a type; all four 0 first. False
// without a type or for a type that has none.
bool DefaultShapeControls(const ShapeTypeOption& option, int32_t direction, int16_t bendInterval, int32_t* x1,
                          int32_t* y1, int32_t* x2, int32_t* y2);
bool IsSlurTypeOption(const ShapeTypeOption& option);
// The attachment modes 0, 1 and 2 the smart-shape tool offers for a type.
void GetShapeTypeTraits(const ShapeTypeOption& option, uint8_t* a, uint8_t* b, uint8_t* c);
// The tool that owns shapes of the type; 0 for none.
int32_t ToolIdForShapeType(const ShapeTypeOption& option);

// The element colour kind of smart shapes.
constexpr int32_t kSmartShapeElementColour = 12;
