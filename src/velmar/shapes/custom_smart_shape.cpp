// Custom smart shapes: the record of shape numbers and the loading of the
// definition drawn for one segment.
#include "velmar/shapes/custom_smart_shape.h"

#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/shapes/smart_shape_placement.h"

// The test for both ends has to come first: an unbroken shape also holds the start and would
// otherwise get the drawing meant for a first segment.
uint16_t CustomSmartShapeRecord::ShapeForSegment(bool holdsStart, bool holdsEnd) const
{
    int32_t word = 2;  // a middle segment
    if (holdsStart && holdsEnd)
        word = 0;
    else if (holdsStart)
        word = 1;
    else if (holdsEnd)
        word = 3;
    return uint16_t(shapeNumbers[word]);
}

bool LoadCustomShapePath(SHAPEDEF& shape, uint16_t id, const SmartShapeSegment& segment, bool holdsStart,
                         bool holdsEnd)
{
    CustomSmartShapeRecord record;
    if (!record.Load(id, 0))
        return false;
    const uint16_t number = record.ShapeForSegment(holdsStart, holdsEnd);
    if (number == 0 || !shape.Load(number))
        return false;
    const PATHINST* first = shape.GetInstruction(0);
    // The group must have enough data words to include the scale word that is overwritten below.
    if (!first || !IsShapeGroupStart(first->tag) || first->numData <= kStartObjectScaleWord)
        return false;
    // The scale is in thousandths of the 288-wide drawing: a segment 432 wide gives 1500, and one
    // running to the left gives a negative scale.
    const double width = (double(segment.end.x) - double(segment.start.x)) * 1000.0 / kCustomSmartShapeUnitWidth;
    return shape.SetDataWordInMode(first->dataOff + kStartObjectScaleWord, width);
}
