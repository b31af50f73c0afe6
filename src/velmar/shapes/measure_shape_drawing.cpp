/*
 * Passes the span on unchanged to the routine for mirrored smart shapes.
 */
#include "velmar/shapes/measure_shape_drawing.h"

#include "velmar/shapes/smart_shape_list.h"

void DrawRangeMeasureShapes(const SmartShapeSystemSpan& span)
{
    DrawMirroredSmartShapes(span);
}
