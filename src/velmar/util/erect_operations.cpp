// Scaling, union and normalising of the integer and float rectangles (their
// page/device conversions stand with the graphics state).
#include <algorithm>
#include <cmath>
#include <utility>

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

bool ERECT::Intersect(const ERECT& a, const ERECT& b)
{
    // Page rectangles: y grows upwards, so the top is the larger y.
    const int32_t l = std::max(a.left, b.left);
    const int32_t r = std::min(a.right, b.right);
    const int32_t t = std::min(a.top, b.top);
    const int32_t bo = std::max(a.bottom, b.bottom);
    if (l >= r || bo >= t)
        return false;
    left = l;
    top = t;
    right = r;
    bottom = bo;
    return true;
}
