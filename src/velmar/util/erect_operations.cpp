// Scaling, union, normalising and the page/device conversions of the
// integer and float rectangles.
#include <algorithm>
#include <cmath>
#include <utility>

#include "velmar/graphics/gstate.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/erect.h"

namespace {

// Half away from zero; a value the 32-bit range cannot hold becomes INT_MIN,
// which marks the coordinate as lost rather than clamping it to a plausible one.
int32_t ScaledCoordinate(int32_t value, double factor)
{
    const double scaled = double(value) * factor;
    const double rounded = std::trunc(scaled < 0.0 ? scaled - 0.5 : scaled + 0.5);
    if (!(rounded >= double(INT_MIN) && rounded <= double(INT_MAX)))
        return INT_MIN;
    return int32_t(rounded);
}

// A scale pair changes nothing when the old scale is 0 or equals the new one.
bool ScalePairApplies(float newScale, float oldScale)
{
    return oldScale != 0.0f && oldScale != newScale;
}

// Both coordinates of one axis times new / old, unless old is 0 or equals new.
template <typename T, typename Scaled>
void ScalePair(T& a, T& b, float newScale, float oldScale, Scaled scaled)
{
    if (!ScalePairApplies(newScale, oldScale))
        return;
    const double factor = double(newScale) / double(oldScale);
    a = scaled(a, factor);
    b = scaled(b, factor);
}

int32_t RoundedOrUnset(float value, float unset, int32_t unsetResult, double factor = 1.0)
{
    return value == unset ? unsetResult : RoundHalfAwayToInt32(double(value) * factor);
}

// 1/64 VVPU to whole VVPU, half away from zero; the coordinate's own empty
// value passes unchanged.
int32_t WholeVvpuOrUnset(int32_t value, int32_t unset)
{
    if (value == unset)
        return value;
    const int64_t v = value;
    return int32_t(v >= 0 ? (v + 32) / 64 : (v - 32) / 64);
}

}  // namespace

void ERECT::Scale(float newScale, float oldScale)
{
    ScaleXY(newScale, oldScale, newScale, oldScale);
}

void ERECT::ScaleXY(float newX, float oldX, float newY, float oldY)
{
    if (IsEmpty())
        return;
    ScalePair(left, right, newX, oldX, ScaledCoordinate);
    ScalePair(top, bottom, newY, oldY, ScaledCoordinate);
}

void ERECT::Union(const ERECT& other)
{
    left = std::min(left, other.left);
    top = std::max(top, other.top);
    right = std::max(right, other.right);
    bottom = std::min(bottom, other.bottom);
}

void ERECT::Normalize()
{
    if (top < bottom)
        std::swap(top, bottom);
    if (right < left)
        std::swap(left, right);
}

bool ERECT::NormalizeIfNotEmpty()
{
    if (IsEmpty())
        return false;
    Normalize();
    return true;
}

void ERECT::ToDevice(ERECT& out) const
{
    const GState& g = GlobalGState;
    const ERECT source = *this;
    out.left = g.Vvpu64ToDevX(source.left) + g.xDisplacement;
    out.right = g.Vvpu64ToDevX(source.right) + g.xDisplacement;
    out.top = g.yBase + g.yDisplacement - g.Vvpu64ToDevY(source.top);
    out.bottom = g.yBase + g.yDisplacement - g.Vvpu64ToDevY(source.bottom);
}

void ERECT::ToDeviceSize(ERECT& out) const
{
    const GState& g = GlobalGState;
    const ERECT source = *this;
    out.left = g.Vvpu64ToDevX(source.left);
    out.right = g.Vvpu64ToDevX(source.right);
    out.top = g.Vvpu64ToDevY(source.top);
    out.bottom = g.Vvpu64ToDevY(source.bottom);
}

void ERECT::FromDevice(const ERECT& device)
{
    const GState& g = GlobalGState;
    const ERECT source = device;
    left = g.DevToVvpu64X(source.left - g.xDisplacement);
    right = g.DevToVvpu64X(source.right - g.xDisplacement);
    top = g.DevToVvpu64Y(g.yBase + g.yDisplacement - source.top);
    bottom = g.DevToVvpu64Y(g.yBase + g.yDisplacement - source.bottom);
}

void ERECT::FromDeviceSize(const ERECT& device)
{
    const GState& g = GlobalGState;
    const ERECT source = device;
    left = g.DevToVvpu64X(source.left);
    right = g.DevToVvpu64X(source.right);
    top = g.DevToVvpu64Y(source.top);
    bottom = g.DevToVvpu64Y(source.bottom);
}

void FRECT::Normalize()
{
    if (bottom > top)
        std::swap(top, bottom);
    if (left > right)
        std::swap(left, right);
}

void FRECT::Scale(float newScale, float oldScale)
{
    ScaleXY(newScale, oldScale, newScale, oldScale);
}

void FRECT::ScaleXY(float newX, float oldX, float newY, float oldY)
{
    if (IsEmpty())
        return;
    const auto scaled = [](float value, double factor) { return float(double(value) * factor); };
    ScalePair(left, right, newX, oldX, scaled);
    ScalePair(top, bottom, newY, oldY, scaled);
}

ERECT FRECT::ToERECT() const
{
    return ERECT(RoundedOrUnset(left, FLT_MAX, INT_MAX), RoundedOrUnset(top, -FLT_MAX, INT_MIN),
                 RoundedOrUnset(right, -FLT_MAX, INT_MIN), RoundedOrUnset(bottom, FLT_MAX, INT_MAX));
}

ERECT FRECT::ToVvpu64() const
{
    return ERECT(RoundedOrUnset(left, FLT_MAX, INT_MAX, 64.0), RoundedOrUnset(top, -FLT_MAX, INT_MIN, 64.0),
                 RoundedOrUnset(right, -FLT_MAX, INT_MIN, 64.0), RoundedOrUnset(bottom, FLT_MAX, INT_MAX, 64.0));
}

ERECT ERECT::FromVvpu64() const
{
    return ERECT(WholeVvpuOrUnset(left, INT_MAX), WholeVvpuOrUnset(top, INT_MIN), WholeVvpuOrUnset(right, INT_MIN),
                 WholeVvpuOrUnset(bottom, INT_MAX));
}

int32_t ERECT::DistanceToPoint(int32_t x, int32_t y) const
{
    const int64_t dx = std::max<int64_t>(
        {int64_t(std::min(left, right)) - x, int64_t(x) - std::max(left, right), 0});
    const int64_t dy = std::max<int64_t>(
        {int64_t(y) - std::max(top, bottom), int64_t(std::min(top, bottom)) - y, 0});
    const double distance = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    return distance >= double(INT_MAX) ? INT_MAX : int32_t(distance);
}

bool ERECT::IntersectWith(const ERECT& other)
{
    return Intersect(*this, other);
}

bool ERECT::Overlaps(const ERECT& other) const
{
    return std::max(left, other.left) < std::min(right, other.right) &&
           std::max(bottom, other.bottom) < std::min(top, other.top);
}

void FRECT::ToDeviceSize(ERECT& out) const
{
    const GState& g = GlobalGState;
    out.left = RoundHalfAwayToInt32(double(g.VvpuToDevXf(left)));
    out.top = RoundHalfAwayToInt32(double(g.VvpuToDevYf(top)));
    out.right = RoundHalfAwayToInt32(double(g.VvpuToDevXf(right)));
    out.bottom = RoundHalfAwayToInt32(double(g.VvpuToDevYf(bottom)));
}

void FRECT::FromDeviceSize(const ERECT& device)
{
    const GState& g = GlobalGState;
    left = g.DevToVvpuXf(float(device.left));
    top = g.DevToVvpuYf(float(device.top));
    right = g.DevToVvpuXf(float(device.right));
    bottom = g.DevToVvpuYf(float(device.bottom));
}
