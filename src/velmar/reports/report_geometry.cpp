// The rectangles a report hands out, grown for small items to the size of a
// selection handle on the screen, and the point test built on them.
#include "velmar/reports/report_objects.h"

#include <cmath>
#include <cstdlib>

#include "velmar/graphics/gstate.h"
#include "velmar/view/handle_size.h"

namespace {

// Scale factors that bring a rectangle from the current drawing scales to
// 100 percent and back; one factor for both axes when they agree.
struct AxisScales {
    float x;
    float y;
    bool Uniform() const { return std::fabs(x - y) <= kGraphicsFloatTolerance; }
};

AxisScales CurrentAxisScales()
{
    return AxisScales{GlobalGState.horizontalScale, GlobalGState.verticalScale};
}

template <class Rect>
void ToFullScale(Rect& rect, const AxisScales& scales)
{
    if (scales.Uniform())
        rect.Scale(100.0f, scales.x);
    else
        rect.ScaleXY(100.0f, scales.x, 100.0f, scales.y);
}

template <class Rect>
void FromFullScale(Rect& rect, const AxisScales& scales)
{
    if (scales.Uniform())
        rect.Scale(scales.x, 100.0f);
    else
        rect.ScaleXY(scales.x, 100.0f, scales.y, 100.0f);
}

// The vertical extent is held against the handle width and the horizontal
// one against the handle height; the odd pixel goes below and to the right.
void GrowToHandle(ERECT& device)
{
    const int32_t width = GetHandleWidth();
    const int32_t height = GetHandleHeight();
    const int64_t h = std::llabs(int64_t(device.top) - device.bottom);
    if (h < width) {
        const int32_t d = int32_t(width - h);
        device.top += d / 2;
        device.bottom -= d / 2 + (d % 2);
    }
    const int64_t w = std::llabs(int64_t(device.right) - device.left);
    if (w < height) {
        const int32_t d = int32_t(height - w);
        device.left -= d / 2;
        device.right += d / 2 + (d % 2);
    }
}

}  // namespace

ERECT Report_Object::GetRect() const
{
    return bounds.ToVvpu64();
}

ERECT Report_Object::GetRectCopy() const
{
    return bounds.ToVvpu64();
}

FRECT Report_Object::GetRawBounds() const
{
    return bounds;
}

FRECT Report_Object::GetFloatRect() const
{
    return bounds;
}

ERECT Report_Object::GetScaledRect(bool grow) const
{
    ERECT rect = GetRect();
    if (!grow || rect.IsEmpty())
        return rect;
    const AxisScales scales = CurrentAxisScales();
    ToFullScale(rect, scales);
    ERECT device;
    rect.ToDeviceSize(device);
    GrowToHandle(device);
    rect.FromDeviceSize(device);
    FromFullScale(rect, scales);
    return rect;
}

FRECT Report_Object::GetScaledFloatRect(bool grow) const
{
    FRECT rect = GetRawBounds();
    if (!grow || rect.IsEmpty())
        return rect;
    const AxisScales scales = CurrentAxisScales();
    ToFullScale(rect, scales);
    ERECT device;
    rect.ToDeviceSize(device);
    GrowToHandle(device);
    rect.FromDeviceSize(device);
    FromFullScale(rect, scales);
    return rect;
}

ERECT Report_Object::GetDeviceRect(bool grow) const
{
    return GetScaledRect(grow);
}

FRECT Report_Object::GetDeviceFloatRect(bool grow) const
{
    return GetScaledFloatRect(grow);
}

bool Report_Object::HitTest(int32_t x, int32_t y) const
{
    const ERECT rect = GetDeviceRect(true).FromVvpu64();
    return !rect.IsEmpty() && rect.DistanceToPoint(x, y) == 0;
}
