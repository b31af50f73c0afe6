/*
 * Packs rotations into a 32-bit word, unpacks them again and turns points with them. The setters
 * that take an angle bring it into one turn and store it in the radian or the slope form.
 * GetRadians and SinCos read both forms back, so sums and comparisons can mix the two. Each point
 * rotation, whatever the point type, ends in the RotatePointF that takes a centre and works in
 * doubles; the other types convert to it and back. The word is the only state, and no call has to
 * come before another.
 */
#include "velmar/util/eangle.h"

#include <algorithm>
#include <cmath>

#include "velmar/util/engine_math.h"
#include "velmar/util/erect.h"

namespace {

// Integer points in 1/64 units are rotated in whole units.
constexpr double kSixtyFourths = 64.0;

// Only -1 mirrors; 0, 2 or -5 all count as 1.
double Mirror(int32_t direction)
{
    return direction == -1 ? -1.0 : 1.0;
}

// The stored radian word of an angle already in [0, 2pi).
int32_t RadianWord(double normalized)
{
    // The product is cut, not rounded: pi/2 becomes 157079 and the word 0x20026597, which reads
    // back as 1.57079. Just under 2pi gives 628318, which fits easily in the 29 bits of the mask.
    const uint32_t hundredThousandths = uint32_t(normalized * kEAngleRadianScale) & kEAngleRadianMask;
    // An angle below 0.00001 is cut to 0 and stored as a plain 0, so the form bit never stands
    // alone.
    return hundredThousandths == 0 ? 0 : int32_t(kEAngleRadianForm | hundredThousandths);
}

// Shared by the four rotations that take no centre. The type of `rotate` selects the overload with
// a centre, and the value-initialised Point is the origin.
template <typename Point>
bool RotateAboutOrigin(const EANGLE& angle, Point* point, int32_t direction,
                       bool (EANGLE::*rotate)(Point*, const Point&, int32_t) const)
{
    if (!point || angle.IsZero() || (point->x == 0 && point->y == 0))
        return false;
    return (angle.*rotate)(point, Point{}, direction);
}

}  // namespace

void EANGLE::SetRaw(int32_t word)
{
    value = (uint32_t(word) == kEAngleRadianForm) ? 0 : word;
}

bool EANGLE::IsZero() const
{
    return value == 0 || uint32_t(value) == kEAngleRadianForm;
}

void EANGLE::SetRadians(double radians)
{
    value = RadianWord(NormalizeRadians(radians));
}

void EANGLE::SetRadiansSigned(double radians)
{
    // The sign does not survive storing: -pi/2 is normalised again and kept as 3pi/2.
    SetRadians(NormalizeRadiansSigned(radians));
}

void EANGLE::SetDegrees(double degrees)
{
    if (degrees == 0.0) {
        value = 0;
        return;
    }
    SetRadians(degrees * kEngineTwoPi / kDegreesPerTurn);
}

void EANGLE::SetDegreesSigned(double degrees)
{
    SetDegrees(NormalizeDegreesSigned(degrees));
}

void EANGLE::SetSlopeFromRadians(double radians)
{
    const double x = NormalizeRadians(radians);
    if (x == 0.0) {
        value = 0;
        return;
    }
    const double sine = std::sin(x);
    const double cosine = std::cos(x);
    // At 210 degrees the sine is -0.5 and the cosine about -0.87, so the magnitude is 512, both
    // sign bits are set and the word is 0xC0000200. As |sin| is at most 1, the magnitude stays
    // within 1024 and cannot reach bit 29, which would mark the radian form.
    uint32_t word = uint32_t(RoundHalfAwayToInt32(kEAngleSlopeUnit * std::fabs(sine))) & kEAngleSlopeMask;
    if (sine < 0.0)
        word |= kEAngleSineNegative;
    if (cosine < 0.0)
        word |= kEAngleCosineNegative;
    value = int32_t(word);
}

void EANGLE::SetSlopeFromDegrees(double degrees)
{
    const double x = NormalizeDegrees(degrees);
    if (x == 0.0) {
        value = 0;
        return;
    }
    SetSlopeFromRadians(x * kEngineTwoPi / kDegreesPerTurn);
}

void EANGLE::ToRadianForm()
{
    // Zero and a radian form are left alone, so an angle already cut to hundred-thousandths is not
    // cut again.
    if (IsSlopeForm())
        SetRadians(GetRadians());
}

// This loses precision, most of all near 90 and 270 degrees where the sine hardly changes: 89
// degrees has the sine 0.99985, which rounds to 1024 and reads back as 90 degrees.
void EANGLE::ToSlopeForm()
{
    if (IsRadianForm())
        SetSlopeFromRadians(GetRadians());
}

void EANGLE::SetFromVector(int32_t dx, int32_t dy)
{
    SetFromVectorD(double(dx), double(dy));
}

void EANGLE::SetFromVectorF(float dx, float dy)
{
    SetFromVectorD(double(dx), double(dy));
}

void EANGLE::SetFromVectorD(double dx, double dy)
{
    if (dx == 0.0 && dy > 0.0) {
        value = 0;
        return;
    }
    SetFromSinCos(dx, dy, std::hypot(dx, dy));
}

void EANGLE::SetFromSinCos(int32_t dx, int32_t dy, int32_t length)
{
    SetFromSinCos(double(dx), double(dy), double(length));
}

void EANGLE::SetFromSinCos(double dx, double dy, double length)
{
    if (length == 0.0 || !std::isfinite(length) || !std::isfinite(dx) || !std::isfinite(dy) ||
        (dx == 0.0 && dy > 0.0)) {
        value = 0;
        return;
    }
    // A sine a hair outside [-1, 1] (rounding, or a length shorter than dx)
    // would make the arcsine undefined.
    const double f = std::asin(std::clamp(dx / length, -1.0, 1.0));
    // The arcsine answers only within [-pi/2, pi/2], so the signs of dx and dy choose between f
    // and pi - f, which has the same sine. For (-1, -1) f is -pi/4 and theta is 5pi/4; for (-1, 1)
    // theta is f + 2pi = 7pi/4.
    const double g = kEnginePi - f;
    double theta;
    if (dx >= 0.0 && dy < 0.0)
        theta = g;
    else if (dx < 0.0 && dy >= 0.0)
        theta = f + kEngineTwoPi;
    else if (dx < 0.0 && dy < 0.0)
        theta = g;
    else
        theta = f;
    SetRadians(theta);
}

double EANGLE::GetRadians() const
{
    if (IsZero())
        return 0.0;
    if (IsRadianForm())
        return double(uint32_t(value) & kEAngleRadianMask) / kEAngleRadianScale;
    // SinCos calls GetRadians for the radian form only, and that form has already returned above,
    // so the two do not call each other endlessly.
    double cosine = 0.0;
    double sine = 0.0;
    SinCos(1, &cosine, &sine);
    const double x = std::asin(sine);
    // The cosine is tested first because pi - x is right for either sign of the sine. The word
    // 0xC0000200 gives the sine -0.5, x = -pi/6 and so 7pi/6, 210 degrees.
    if (cosine < 0.0)
        return kEnginePi - x;
    if (sine < 0.0)
        return x + kEngineTwoPi;
    return x;
}

double EANGLE::GetRadiansSigned() const
{
    return NormalizeRadiansSigned(GetRadians());
}

double EANGLE::GetDegrees() const
{
    if (IsZero())
        return 0.0;
    // The cut made on storing shows here: 90 degrees kept in the radian form comes back as about
    // 89.9996.
    return GetRadians() * kDegreesPerTurn / kEngineTwoPi;
}

double EANGLE::GetDegreesSigned() const
{
    return NormalizeDegreesSigned(GetDegrees());
}

void EANGLE::SinCos(int32_t direction, double* cosine, double* sine) const
{
    const double mirror = Mirror(direction);
    double c = 1.0;
    double s = 0.0;
    if (IsZero()) {
        // no rotation
    } else if (IsRadianForm()) {
        const double theta = GetRadians() * mirror;
        c = std::cos(theta);
        s = std::sin(theta);
    } else {
        const uint32_t word = uint32_t(value);
        // The cap keeps the number under the square root below from going negative when a raw word
        // holds more than 1024.
        const int32_t magnitude = int32_t(std::min<uint32_t>(word & kEAngleSlopeMask, kEAngleSlopeUnit));
        const double unit = double(kEAngleSlopeUnit);
        const double signedMagnitude = (word & kEAngleSineNegative) ? -double(magnitude) : double(magnitude);
        s = mirror * signedMagnitude / unit;
        // The word keeps only the sign of the cosine; its size follows from the sine. A magnitude
        // of 512 gives sqrt(1024 * 1024 - 512 * 512) / 1024, about 0.866. Mirroring leaves the
        // cosine as it is.
        c = std::sqrt(unit * unit - double(magnitude) * double(magnitude)) / unit;
        if (word & kEAngleCosineNegative)
            c = -c;
    }
    if (cosine)
        *cosine = c;
    if (sine)
        *sine = s;
}

double EANGLE::Cos(int32_t direction) const
{
    double c = 0.0;
    SinCos(direction, &c, nullptr);
    return c;
}

double EANGLE::Sin(int32_t direction) const
{
    double s = 0.0;
    SinCos(direction, nullptr, &s);
    return s;
}

void EANGLE::Add(const EANGLE& other)
{
    // The sum is wrapped into one turn: 270 plus 180 degrees is stored as 90. The result is in the
    // radian form even if this angle was in the slope form.
    SetRadians(GetRadians() + other.GetRadians());
}

void EANGLE::Subtract(const EANGLE& other)
{
    SetRadians(GetRadians() - other.GetRadians());
}

void EANGLE::AddRadians(double radians)
{
    SetRadians(GetRadians() + radians);
}

void EANGLE::SubtractRadians(double radians)
{
    SetRadians(GetRadians() - radians);
}

bool EANGLE::RotatePointF(EPointD* point, const EPointD& centre, int32_t direction) const
{
    if (!point || IsZero() || (point->x == centre.x && point->y == centre.y))
        return false;
    // Both offsets are taken before the point is written, since each new coordinate needs both old
    // ones.
    const double dx = point->x - centre.x;
    const double dy = point->y - centre.y;
    double c = 1.0;
    double s = 0.0;
    SinCos(direction, &c, &s);
    point->x = dx * c - dy * s + centre.x;
    point->y = dx * s + dy * c + centre.y;
    return true;
}

bool EANGLE::RotatePoint(POINT* point, const POINT& centre, int32_t direction) const
{
    if (!point)
        return false;
    // Doubles hold 32-bit integers exactly, so the result is rounded once, at the end. A point
    // that rounds back to its old place still returns true.
    EPointD p{double(point->x), double(point->y)};
    if (!RotatePointF(&p, EPointD{double(centre.x), double(centre.y)}, direction))
        return false;
    point->x = RoundHalfAwayToInt32(p.x);
    point->y = RoundHalfAwayToInt32(p.y);
    return true;
}

bool EANGLE::RotatePoint64(POINT* point, const POINT& centre, int32_t direction) const
{
    if (!point)
        return false;
    // Dividing by a double keeps the fraction: 96 becomes 1.5.
    EPointD p{point->x / kSixtyFourths, point->y / kSixtyFourths};
    if (!RotatePointF(&p, EPointD{centre.x / kSixtyFourths, centre.y / kSixtyFourths}, direction))
        return false;
    point->x = RoundHalfAwayToInt32(p.x * kSixtyFourths);
    point->y = RoundHalfAwayToInt32(p.y * kSixtyFourths);
    return true;
}

bool EANGLE::RotatePointFloat(EPointF* point, const EPointF& centre, int32_t direction) const
{
    if (!point)
        return false;
    EPointD p{double(point->x), double(point->y)};
    if (!RotatePointF(&p, EPointD{double(centre.x), double(centre.y)}, direction))
        return false;
    point->x = float(p.x);
    point->y = float(p.y);
    return true;
}

bool EANGLE::RotatePointF(EPointD* point, int32_t direction) const
{
    return RotateAboutOrigin<EPointD>(*this, point, direction, &EANGLE::RotatePointF);
}

bool EANGLE::RotatePoint(POINT* point, int32_t direction) const
{
    return RotateAboutOrigin<POINT>(*this, point, direction, &EANGLE::RotatePoint);
}

bool EANGLE::RotatePoint64(POINT* point, int32_t direction) const
{
    return RotateAboutOrigin<POINT>(*this, point, direction, &EANGLE::RotatePoint64);
}

bool EANGLE::RotatePointFloat(EPointF* point, int32_t direction) const
{
    return RotateAboutOrigin<EPointF>(*this, point, direction, &EANGLE::RotatePointFloat);
}

bool EANGLE::RotateRectCorners(const ERectF& rect, EPointF* corners, const EPointF& centre, int32_t direction) const
{
    if (!corners || IsZero())
        return false;
    corners[0] = EPointF{rect.left, rect.bottom};
    corners[1] = EPointF{rect.right, rect.bottom};
    corners[2] = EPointF{rect.right, rect.top};
    corners[3] = EPointF{rect.left, rect.top};
    // The results are ignored on purpose: a corner that lies on the centre returns false but is
    // already in its right place.
    for (int i = 0; i < 4; ++i)
        RotatePointFloat(&corners[i], centre, direction);
    return true;
}

bool EANGLE::RotateRectCorners(const ERectD& rect, EPointD* corners, const EPointD& centre, int32_t direction) const
{
    if (!corners || IsZero())
        return false;
    corners[0] = EPointD{rect.left, rect.bottom};
    corners[1] = EPointD{rect.right, rect.bottom};
    corners[2] = EPointD{rect.right, rect.top};
    corners[3] = EPointD{rect.left, rect.top};
    for (int i = 0; i < 4; ++i)
        RotatePointF(&corners[i], centre, direction);
    return true;
}

void EANGLE::VectorOfLength(EPointF* out, float length) const
{
    if (!out)
        return;
    *out = EPointF{length, 0.0f};
    // The vector starts along the x axis, while SetFromVector measures from straight up, so the
    // two are not inverses: length 10 at 30 degrees gives about (8.66, 5), which SetFromVector
    // reads as 60 degrees.
    RotatePointFloat(out, 1);
}

void EANGLE::VectorOfLength(EPointD* out, double length) const
{
    if (!out)
        return;
    *out = EPointD{length, 0.0};
    // False needs no handling here: for a zero angle or a zero length, (length, 0) is already the
    // answer.
    RotatePointF(out, 1);
}

void EANGLE::VectorOfLength(POINT* out, int32_t length64) const
{
    if (!out)
        return;
    *out = POINT{length64, 0};
    RotatePoint64(out, 1);
}

EANGLE operator+(const EANGLE& a, const EANGLE& b)
{
    EANGLE sum = a;
    sum.Add(b);
    return sum;
}

EANGLE operator+(const EANGLE& a, double radians)
{
    EANGLE sum = a;
    sum.AddRadians(radians);
    return sum;
}

EANGLE operator-(const EANGLE& a, const EANGLE& b)
{
    EANGLE difference = a;
    difference.Subtract(b);
    return difference;
}

EANGLE operator-(const EANGLE& a, double radians)
{
    EANGLE difference = a;
    difference.SubtractRadians(radians);
    return difference;
}

EANGLE operator-(double radians, const EANGLE& a)
{
    // The difference wraps too: 0 minus an angle of 90 degrees gives 270.
    return EANGLE::FromRadians(radians - a.GetRadians());
}

bool operator<(const EANGLE& a, const EANGLE& b)
{
    // Angles are ordered by their place in the turn, so 350 degrees is greater than 10, and equal
    // angles in different forms can be compared although their words differ.
    return a.GetRadians() < b.GetRadians();
}

bool operator<=(const EANGLE& a, const EANGLE& b)
{
    return a.GetRadians() <= b.GetRadians();
}

bool operator>(const EANGLE& a, const EANGLE& b)
{
    return a.GetRadians() > b.GetRadians();
}

bool operator>=(const EANGLE& a, const EANGLE& b)
{
    return a.GetRadians() >= b.GetRadians();
}

bool operator<(const EANGLE& a, double radians)
{
    // A negative number is wrapped before the comparison, so -pi/2 counts as 3pi/2. It keeps its
    // full precision while a stored radian form is cut: an angle set from pi/2 reads 1.57079 and
    // is less than pi/2.
    return a.GetRadians() < NormalizeRadians(radians);
}

bool operator<=(const EANGLE& a, double radians)
{
    return a.GetRadians() <= NormalizeRadians(radians);
}

bool operator>(const EANGLE& a, double radians)
{
    return a.GetRadians() > NormalizeRadians(radians);
}

bool operator>=(const EANGLE& a, double radians)
{
    return a.GetRadians() >= NormalizeRadians(radians);
}

bool operator==(const EANGLE& a, double radians)
{
    return a.GetRadians() == NormalizeRadians(radians);
}

bool operator!=(const EANGLE& a, double radians)
{
    return !(a == radians);
}

namespace {

// Takes float and double corners alike; the explicit double in min and max lets both types
// through. It reads exactly four corners, in whatever order they come.
template <typename Point>
void BoundsOf(ERECT* out, const Point* corners)
{
    if (!out || !corners)
        return;
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min<double>(minX, corners[i].x);
        maxX = std::max<double>(maxX, corners[i].x);
        minY = std::min<double>(minY, corners[i].y);
        maxY = std::max<double>(maxY, corners[i].y);
    }
    out->left = TruncateToInt32(minX);
    out->right = TruncateToInt32(maxX);
    // y grows upward on the page, so the largest y is the top.
    out->top = TruncateToInt32(maxY);
    out->bottom = TruncateToInt32(minY);
}

}  // namespace

void BoundsOfCorners(ERECT* out, const EPointF* corners)
{
    BoundsOf(out, corners);
}

void BoundsOfCorners(ERECT* out, const EPointD* corners)
{
    BoundsOf(out, corners);
}
