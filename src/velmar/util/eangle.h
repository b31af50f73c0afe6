// EANGLE: a rotation held in one signed 32-bit word, in one of two forms.
//
//   0                  no rotation
//   bit 29 set         radian form: bits 0-28 hold the angle in [0, 2pi)
//                      times 100000, truncated (0x20000000 alone is stored as 0)
//   bit 29 clear       slope form: bits 0-29 hold |sin| in 1/1024 (read as at
//                      most 1024), bit 30 = the sine is negative, bit 31 = the
//                      cosine is negative
//
// A direction vector (dx, dy) of length r has dx = r sin t and dy = r cos t:
// straight up is 0. Computations store the radian form; shape definitions
// are saved in the slope form. A direction of -1 mirrors the angle (the sine
// changes sign); any other direction means 1.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct ERECT;

enum : uint32_t {
    kEAngleRadianForm = 0x20000000,
    kEAngleRadianMask = 0x1FFFFFFF,
    kEAngleSlopeMask = 0x3FFFFFFF,
    kEAngleSineNegative = 0x40000000,
    kEAngleCosineNegative = 0x80000000,
};
// Radians are kept as hundred-thousandths; the slope as 1024ths.
constexpr double kEAngleRadianScale = 100000.0;
constexpr int32_t kEAngleSlopeUnit = 1024;

struct EPointF {
    float x = 0.0f;
    float y = 0.0f;
};
struct EPointD {
    double x = 0.0;
    double y = 0.0;
};
// Rectangles of floats or doubles, in the ERECT order.
struct ERectF {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};
struct ERectD {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

class EANGLE {
public:
    EANGLE() = default;
    static EANGLE FromRaw(int32_t word)
    {
        EANGLE angle;
        angle.SetRaw(word);
        return angle;
    }
    static EANGLE FromRadians(double radians)
    {
        EANGLE angle;
        angle.SetRadians(radians);
        return angle;
    }

    int32_t GetRaw() const { return value; }
    // Stores the word as given, except that 0x20000000 becomes 0.
    void SetRaw(int32_t word);
    // The word is 0 or 0x20000000.
    bool IsZero() const;
    bool IsRadianForm() const { return (uint32_t(value) & kEAngleRadianForm) != 0; }
    bool IsSlopeForm() const { return value != 0 && !IsRadianForm(); }

    // Radian form of the normalised angle; 0 when that is 0.
    void SetRadians(double radians);
    void SetFromRadians(double radians) { SetRadians(radians); }
    void SetRadiansSigned(double radians);
    void SetDegrees(double degrees);
    void SetDegreesSigned(double degrees);
    // Slope form of the normalised angle; 0 when that is 0.
    void SetSlopeFromRadians(double radians);
    void SetSlopeFromDegrees(double degrees);
    // Re-stores a non-zero slope form in the radian form and a radian form in
    // the slope form.
    void ToRadianForm();
    void ToSlopeForm();

    // The direction of the vector: 0 for (0, dy > 0) and for the zero vector.
    void SetFromVector(int32_t dx, int32_t dy);
    void SetFromVectorD(double dx, double dy);
    void SetFromVectorF(float dx, float dy);
    // The direction whose sine is dx / length, on the side dy gives; 0 for a
    // length of 0 (or not finite) and for dx = 0 with dy > 0.
    void SetFromSinCos(double dx, double dy, double length);
    void SetFromSinCos(int32_t dx, int32_t dy, int32_t length);

    double GetRadians() const;         // [0, 2pi)
    double GetRadiansSigned() const;   // [-pi, pi)
    double GetDegrees() const;         // [0, 360)
    double GetDegreesSigned() const;   // [-180, 180)
    double Cos(int32_t direction = 1) const;
    double Sin(int32_t direction = 1) const;
    // Null outputs are skipped.
    void SinCos(int32_t direction, double* cosine, double* sine) const;

    // Radian form of the sum or difference, normalised.
    void Add(const EANGLE& other);
    void Subtract(const EANGLE& other);
    void AddRadians(double radians);
    void SubtractRadians(double radians);

    // Rotation about a centre: false, point unchanged, for a zero angle or a
    // point on the centre (or a null point). x' = dx cos - dy sin,
    // y' = dx sin + dy cos, measured from the centre.
    bool RotatePointF(EPointD* point, const EPointD& centre, int32_t direction = 1) const;
    // Integer points, each coordinate rounded half away from zero.
    bool RotatePoint(POINT* point, const POINT& centre, int32_t direction = 1) const;
    // Integer points in 1/64 units: rotated in whole units, rounded in 1/64.
    bool RotatePoint64(POINT* point, const POINT& centre, int32_t direction = 1) const;
    bool RotatePointFloat(EPointF* point, const EPointF& centre, int32_t direction = 1) const;
    // About the origin: also false for the point (0, 0).
    bool RotatePointF(EPointD* point, int32_t direction = 1) const;
    bool RotatePoint(POINT* point, int32_t direction = 1) const;
    bool RotatePoint64(POINT* point, int32_t direction = 1) const;
    bool RotatePointFloat(EPointF* point, int32_t direction = 1) const;

    // The corners (left, bottom), (right, bottom), (right, top), (left, top)
    // rotated about the centre into corners[0..3]; false, nothing written,
    // for a zero angle or null corners.
    bool RotateRectCorners(const ERectF& rect, EPointF* corners, const EPointF& centre, int32_t direction = 1) const;
    bool RotateRectCorners(const ERectD& rect, EPointD* corners, const EPointD& centre, int32_t direction = 1) const;

    // The point (length, 0) rotated about the origin: unrotated for a zero
    // angle. The POINT form is in 1/64 units, rounded half away from zero.
    void VectorOfLength(EPointF* out, float length) const;
    void VectorOfLength(EPointD* out, double length) const;
    void VectorOfLength(POINT* out, int32_t length64) const;

private:
    int32_t value = 0;
};
static_assert(sizeof(EANGLE) == 4);

// Sums and differences as new angles, and radians minus an angle.
EANGLE operator+(const EANGLE& a, const EANGLE& b);
EANGLE operator+(const EANGLE& a, double radians);
EANGLE operator-(const EANGLE& a, const EANGLE& b);
EANGLE operator-(const EANGLE& a, double radians);
EANGLE operator-(double radians, const EANGLE& a);

// Comparisons by GetRadians; a number of radians is normalised first.
bool operator<(const EANGLE& a, const EANGLE& b);
bool operator<=(const EANGLE& a, const EANGLE& b);
bool operator>(const EANGLE& a, const EANGLE& b);
bool operator>=(const EANGLE& a, const EANGLE& b);
bool operator<(const EANGLE& a, double radians);
bool operator<=(const EANGLE& a, double radians);
bool operator>(const EANGLE& a, double radians);
bool operator>=(const EANGLE& a, double radians);
bool operator==(const EANGLE& a, double radians);
bool operator!=(const EANGLE& a, double radians);

// The integer bounds of four points in page orientation: left = smallest x,
// right = largest x, top = largest y, bottom = smallest y, each truncated.
// Nothing for a null argument.
void BoundsOfCorners(ERECT* out, const EPointF* corners);
void BoundsOfCorners(ERECT* out, const EPointD* corners);
