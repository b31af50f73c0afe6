// Custom smart shapes: a shape whose type word is not a built-in type names
// a record of four shape numbers, one for each kind of segment. The shape
// stored there is drawn one inch (288 VVPU) wide and is stretched to each
// segment by the horizontal scale of its leading group.
#pragma once

#include <cstdint>

#include "velmar/records/typed_record.h"
#include "velmar/shapes/poly_curve.h"

class SHAPEDEF;
struct SmartShapeSegment;

constexpr uint16_t kCustomSmartShapeTag = 129;  // other record, cmper = the shape's type word
// The width a custom smart shape's definition is drawn for.
constexpr int32_t kCustomSmartShapeUnitWidth = 288;

// Other record 129, incident 0.
struct CustomSmartShapeRecord : TypedOtherRecord<CustomSmartShapeRecord, kCustomSmartShapeTag> {
    // Shapes for a segment holding both ends, a first, a middle and a last
    // segment; 0 names none.
    int16_t shapeNumbers[4] = {};
    int16_t reserved[2] = {};

    // The shape number for a segment holding the start and/or the end.
    uint16_t ShapeForSegment(bool holdsStart, bool holdsEnd) const;
};
static_assert(sizeof(CustomSmartShapeRecord) == 12);

// Loads the definition record `id` names for the segment into `shape` and
// stretches its leading group to the segment's width. False when the
// record or the definition is missing, names shape 0, or the definition
// does not open with a group ('so' or 'sr').
bool LoadCustomShapePath(SHAPEDEF& shape, uint16_t id, const SmartShapeSegment& segment, bool holdsStart,
                         bool holdsEnd);
