// temporary: replaced by the real routine
#include "velmar/shapes/custom_line_path.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/shapes/smart_shape.h"
#include "velmar/shapes/smart_shape_placement.h"

// Leaves the path and the apex as they came, so SegDrawPathSegment goes on with the middle point
// it set beforehand.
bool SMARTSHAPE::BuildSegmentPath(SHAPEDEF&, int32_t, const SmartShapeSegment&, const float[2], EPOINT*) const
{
    return true;
}

bool DrawSegmentPath(SHAPEDEF&, int32_t, int32_t, const float[2], uint8_t, bool, bool)
{
    return true;
}
