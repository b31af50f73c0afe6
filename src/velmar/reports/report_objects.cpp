/*
 * Converts fixed rectangles to float bounds, clears reports and compares two drawings.
 */
#include "velmar/reports/report_objects.h"

#include <cfloat>
#include <climits>

namespace {

float FloatCoordinate(int32_t value, int32_t unset, float unsetResult)
{
    // 160 becomes 2.5; the unset value is mapped apart, since INT_MAX / 64 would pass for a real
    // coordinate.
    return value == unset ? unsetResult : float(value) / 64.0f;
}

}  // namespace

void Report_Object::SetBoundsFromFixedRect(const ERECT& rect)
{
    bounds.left = FloatCoordinate(rect.left, INT_MAX, FLT_MAX);
    bounds.top = FloatCoordinate(rect.top, INT_MIN, -FLT_MAX);
    bounds.right = FloatCoordinate(rect.right, INT_MIN, -FLT_MAX);
    bounds.bottom = FloatCoordinate(rect.bottom, INT_MAX, FLT_MAX);
}

void Report_Object::Reset()
{
    bounds.SetEmpty();
    displayObjectId = 0;
}

bool Report_Object::operator==(const Report_Object& other) const
{
    // GetRectCopy is virtual, so a class that overrides it decides which rectangle is compared.
    return displayObjectId == other.displayObjectId && GetRectCopy() == other.GetRectCopy();
}

Page_Object::Page_Object(int16_t number, int32_t x, int32_t y, float scale)
    : pageNumber(number), offsetX(x), offsetY(y), scalePercent(scale)
{
}
