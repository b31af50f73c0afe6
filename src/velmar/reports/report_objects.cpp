#include "velmar/reports/report_objects.h"

#include <cfloat>
#include <climits>

Report_Object::Report_Object() : left(FLT_MAX), top(-FLT_MAX), right(-FLT_MAX), bottom(FLT_MAX) {}

void Report_Object::SetBoundsFromFixedRect(const ERECT& rect)
{
    if (rect.left == INT_MAX || rect.left > rect.right) {
        left = FLT_MAX;
        top = -FLT_MAX;
        right = -FLT_MAX;
        bottom = FLT_MAX;
        return;
    }
    left = float(rect.left) / 64.0f;
    top = float(rect.top) / 64.0f;
    right = float(rect.right) / 64.0f;
    bottom = float(rect.bottom) / 64.0f;
}

Page_Object::Page_Object(int16_t number, int32_t x, int32_t y, float scale)
    : pageNumber(number), offsetX(x), offsetY(y), scalePercent(scale)
{
}
