/*
 * Checks a packed angle word, number helpers and three kinds of rectangle against results worked
 * out by hand. Many tests walk a local table and stream a row's label or input into the failure
 * message, so a wrong row names itself. Angles are built through small helpers, then read back,
 * converted, added or used to turn points, with tolerances that follow from the five decimals a
 * radian angle keeps. The rectangle tests cover y-up page, y-down device and half-open window
 * coordinates. One test changes the shared GlobalGState, so it saves that state first and restores
 * it at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "velmar/graphics/gstate.h"
#include "velmar/util/eangle.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/erect.h"

namespace engine_math_test {

namespace {

constexpr double kPi = kEnginePi;
// A stored radian angle keeps five decimals.
constexpr double kStoredPrecision = 1e-5;

// The expected word is unsigned because slope words use bit 31. Radian form sets bit 29 and holds
// hundred-thousandths of a radian: pi is 314159, or 0x4CB2F, giving 0x2004CB2F. Slope form holds
// the sine's magnitude times 1024, with bit 31 for a negative cosine and bit 30 for a negative
// sine.
struct StoredWordCase {
    const char* what;
    EANGLE angle;
    uint32_t word;
};

// Wrapping the setter in a function lets a table row or a larger expression hold a finished angle.
EANGLE Radians(double x)
{
    EANGLE a;
    a.SetRadians(x);
    return a;
}
EANGLE Degrees(double x)
{
    EANGLE a;
    a.SetDegrees(x);
    return a;
}
// A vector's angle runs clockwise from straight up: (0, 5) gives zero and (5, 0) a quarter turn.
// Its sine is therefore dx over the length and its cosine dy over the length.
EANGLE Vector(int32_t dx, int32_t dy)
{
    EANGLE a;
    a.SetFromVector(dx, dy);
    return a;
}
EANGLE SlopeFromRadians(double x)
{
    EANGLE a;
    a.SetSlopeFromRadians(x);
    return a;
}

}  // namespace

TEST(EngineAngle, SettersStoreTheEncodedWord)
{
    // Radians are cut to five decimals, not rounded: 3pi/2 is 4.712389, stored as 471238 or
    // 0x730C6. Angles are first brought into one turn, so -pi/2 and -90 degrees give the same
    // word. Zero has the single word 0, which is why bit 29 alone reads back as 0. In slope form
    // 30 degrees has the sine 0.5 and so the word 512, and 390 degrees wraps round to it.
    const StoredWordCase cases[] = {
        {"radians 0", Radians(0.0), 0},
        {"radians 2pi", Radians(2 * kPi), 0},
        {"radians -2pi", Radians(-2 * kPi), 0},
        {"radians pi", Radians(kPi), 0x2004CB2F},
        {"radians -pi/2", Radians(-kPi / 2), 0x200730C6},
        {"signed radians 3pi/2", [] { EANGLE a; a.SetRadiansSigned(3 * kPi / 2); return a; }(), 0x200730C6},
        {"degrees 0", Degrees(0.0), 0},
        {"degrees 180", Degrees(180.0), 0x2004CB2F},
        {"degrees 360", Degrees(360.0), 0},
        {"signed degrees -90", [] { EANGLE a; a.SetDegreesSigned(-90.0); return a; }(), 0x200730C6},
        {"vector up", Vector(0, 5), 0},
        {"vector right", Vector(5, 0), 0x20026597},
        {"vector down", Vector(0, -5), 0x2004CB2F},
        {"vector left", Vector(-5, 0), 0x200730C6},
        {"zero vector", Vector(0, 0), 0},
        {"raw bit 29 alone", EANGLE::FromRaw(0x20000000), 0},
        {"raw slope word", EANGLE::FromRaw(512), 512},
        {"slope quarter turn", SlopeFromRadians(kPi / 2), 1024},
        {"slope half turn", SlopeFromRadians(kPi), 0x80000000},
        {"slope three quarters", SlopeFromRadians(3 * kPi / 2), 0xC0000400},
        {"slope sixth of a half turn", SlopeFromRadians(kPi / 6), 512},
        {"slope of a full turn", SlopeFromRadians(2 * kPi), 0},
        {"slope degrees 30", [] { EANGLE a; a.SetSlopeFromDegrees(390.0); return a; }(), 512},
    };
    for (const StoredWordCase& c : cases)
        EXPECT_EQ(uint32_t(c.angle.GetRaw()), c.word) << c.what;
}

TEST(EngineAngle, VectorDirectionsReadBackAsRadians)
{
    // The seven vectors reach the three other axes and all four diagonals, so a swapped dx and dy
    // or a lost sign shows up. For example (3, -3) points right and down, which is 3pi/4 clockwise
    // from up.
    struct Case {
        int32_t dx, dy;
        double radians;
    } const cases[] = {
        {5, 0, kPi / 2}, {0, -5, kPi}, {-5, 0, 3 * kPi / 2}, {3, 3, kPi / 4}, {3, -3, 3 * kPi / 4},
        {-3, -3, 5 * kPi / 4}, {-3, 3, 7 * kPi / 4},
    };
    for (const Case& c : cases) {
        const EANGLE a = Vector(c.dx, c.dy);
        EXPECT_NEAR(a.GetRadians(), c.radians, kStoredPrecision) << c.dx << "," << c.dy;
        // The direction's own sine and cosine come back.
        const double length = std::hypot(double(c.dx), double(c.dy));
        // The stored angle can be short by almost 1e-5, so the sine and cosine get a wider margin.
        EXPECT_NEAR(std::sin(a.GetRadians()), c.dx / length, 1e-4);
        EXPECT_NEAR(std::cos(a.GetRadians()), c.dy / length, 1e-4);
    }
}

TEST(EngineAngle, SinCosFromEitherForm)
{
    // A direction of -1 flips the sign of the sine and leaves the cosine alone; GetRadians takes
    // no direction, so the mirrored rows keep their plain angle. Slope words take the cosine's
    // size from the sine: 512 is 0.5, so the cosine is sqrt(3)/2, negative when bit 31 is set. A
    // magnitude above 1024 would mean a sine above 1 and is held to 1024.
    struct Case {
        const char* what;
        int32_t word;
        int32_t direction;
        double cosine, sine, radians;
    } const cases[] = {
        {"no rotation", 0, 1, 1.0, 0.0, 0.0},
        {"radian quarter turn", 0x20026597, 1, 0.0, 1.0, kPi / 2},
        {"radian quarter turn mirrored", 0x20026597, -1, 0.0, -1.0, kPi / 2},
        {"direction other than -1 means 1", 0x20026597, 7, 0.0, 1.0, kPi / 2},
        {"slope magnitude 2000 reads as 1024", 2000, 1, 0.0, 1.0, kPi / 2},
        {"slope 2000 with negative sine", int32_t(2000 | 0x40000000), 1, 0.0, -1.0, 3 * kPi / 2},
        {"slope 512 cosine negative", int32_t(512 | 0x80000000u), 1, -std::sqrt(3.0) / 2, 0.5, 5 * kPi / 6},
        {"slope 512 both negative", int32_t(512 | 0xC0000000u), 1, -std::sqrt(3.0) / 2, -0.5, 7 * kPi / 6},
        {"slope 512 mirrored", 512, -1, std::sqrt(3.0) / 2, -0.5, kPi / 6},
        {"slope half turn", int32_t(0x80000000u), 1, -1.0, 0.0, kPi},
    };
    for (const Case& c : cases) {
        const EANGLE a = EANGLE::FromRaw(c.word);
        // No sine or cosine can be 9, so an output that SinCos leaves unwritten fails the checks
        // below.
        double cosine = 9.0, sine = 9.0;
        a.SinCos(c.direction, &cosine, &sine);
        EXPECT_NEAR(cosine, c.cosine, kStoredPrecision) << c.what;
        EXPECT_NEAR(sine, c.sine, kStoredPrecision) << c.what;
        // The single-value calls must agree with SinCos itself, not just with the table, so the
        // two paths cannot drift apart.
        EXPECT_DOUBLE_EQ(a.Cos(c.direction), cosine) << c.what;
        EXPECT_DOUBLE_EQ(a.Sin(c.direction), sine) << c.what;
        EXPECT_NEAR(a.GetRadians(), c.radians, 2e-5) << c.what;
    }
}

TEST(EngineAngle, ZeroTestAndDegreeReadings)
{
    EXPECT_TRUE(EANGLE().IsZero());
    EANGLE raw;
    // Bit 29 with no value behind it is turned into plain 0 when it is set, so a zero angle has
    // one form and the raw words of two zeros compare equal.
    raw.SetRaw(0x20000000);
    EXPECT_TRUE(raw.IsZero());
    EXPECT_EQ(raw.GetRaw(), 0);
    EXPECT_FALSE(EANGLE::FromRaw(1).IsZero());
    EXPECT_EQ(EANGLE().GetDegrees(), 0.0);

    const EANGLE threeQuarters = Radians(3 * kPi / 2);
    // 3pi/2 is stored as 4.71238, about 0.9e-5 short, which is about 0.0005 degrees; hence the
    // margin of 1e-3 for degrees.
    EXPECT_NEAR(threeQuarters.GetDegrees(), 270.0, 1e-3);
    EXPECT_NEAR(threeQuarters.GetDegreesSigned(), -90.0, 1e-3);
    EXPECT_NEAR(threeQuarters.GetRadiansSigned(), -kPi / 2, kStoredPrecision);
}

TEST(EngineAngle, FormConversionsKeepTheDirection)
{
    // 5pi/6 is 150 degrees: the sine is 0.5, so 512, and the negative cosine sets bit 31. Without
    // that bit the way back would give 30 degrees.
    EANGLE a = Radians(5 * kPi / 6);
    a.ToSlopeForm();
    EXPECT_TRUE(a.IsSlopeForm());
    EXPECT_EQ(uint32_t(a.GetRaw()), 512u | 0x80000000u);
    a.ToSlopeForm();  // already slope: unchanged
    EXPECT_EQ(uint32_t(a.GetRaw()), 512u | 0x80000000u);
    a.ToRadianForm();
    EXPECT_TRUE(a.IsRadianForm());
    EXPECT_NEAR(a.GetRadians(), 5 * kPi / 6, kStoredPrecision);

    // Zero belongs to both forms, so converting it either way must not add a form bit.
    EANGLE zero;
    zero.ToRadianForm();
    zero.ToSlopeForm();
    EXPECT_EQ(zero.GetRaw(), 0);
}

TEST(EngineAngle, SinCosOfBadLengthsGivesNoRotation)
{
    // The angle starts non-zero, so reading 0 afterwards proves that the failed call cleared it
    // rather than left it alone.
    EANGLE a = Radians(1.0);
    a.SetFromSinCos(3.0, 4.0, 0.0);
    EXPECT_EQ(a.GetRaw(), 0);
    a = Radians(1.0);
    a.SetFromSinCos(std::numeric_limits<double>::quiet_NaN(), 1.0, 2.0);
    EXPECT_EQ(a.GetRaw(), 0);
    // A length shorter than dx reads as a sine of 1, not as an undefined one.
    a.SetFromSinCos(int32_t(10), int32_t(0), int32_t(5));
    // 10 over 5 would be a sine of 2; held to 1 it gives a quarter turn, stored as 157079 or
    // 0x26597.
    EXPECT_EQ(uint32_t(a.GetRaw()), 0x20026597u);
}

TEST(EngineAngle, SumsDifferencesAndComparisons)
{
    const EANGLE quarter = Radians(kPi / 2);
    const EANGLE half = Radians(kPi);

    // Each operand may already be short by up to 1e-5, so sums and differences are allowed twice
    // that.
    EXPECT_NEAR((quarter + half).GetRadians(), 3 * kPi / 2, 2 * kStoredPrecision);
    // A quarter less a half is -pi/2, which wraps to 3pi/2 because results are kept within one
    // turn from zero upwards.
    EXPECT_NEAR((quarter - half).GetRadians(), 3 * kPi / 2, 2 * kStoredPrecision);
    EXPECT_NEAR((half + kPi / 2).GetRadians(), 3 * kPi / 2, 2 * kStoredPrecision);
    EXPECT_NEAR((quarter - kPi).GetRadians(), 3 * kPi / 2, 2 * kStoredPrecision);
    // Here the number stands on the left, so the angle is what gets taken away; swapping the
    // operands would give 3pi/2 instead.
    EXPECT_NEAR((kPi - quarter).GetRadians(), kPi / 2, 2 * kStoredPrecision);

    EANGLE a = quarter;
    a.Add(quarter);
    EXPECT_NEAR(a.GetRadians(), kPi, 2 * kStoredPrecision);
    a = half;
    a.Subtract(half);
    // Equal stored values cancel exactly, so the word itself can be compared with 0 and needs no
    // tolerance.
    EXPECT_EQ(a.GetRaw(), 0);
    a.AddRadians(-kPi / 2);
    EXPECT_NEAR(a.GetRadians(), 3 * kPi / 2, 2 * kStoredPrecision);
    a.SubtractRadians(kPi);
    EXPECT_NEAR(a.GetRadians(), kPi / 2, 2 * kStoredPrecision);

    EXPECT_TRUE(quarter < half);
    EXPECT_TRUE(quarter <= quarter);
    EXPECT_TRUE(half > quarter);
    EXPECT_TRUE(half >= half);
    // A number is normalised first: -3pi/2 is a quarter turn.
    EXPECT_TRUE(half > -3 * kPi / 2);
    // The stored 314159 reads as 3.14159, which equals that number but not the longer kPi. Code
    // that compares an angle with a number exactly has to allow for this.
    EXPECT_TRUE(half == 3.14159);
    EXPECT_TRUE(half != kPi);  // stored to five decimals
    EXPECT_TRUE(quarter < 3.0);
    // The right side normalises to 1.570796, just above the stored 1.57079; without that step the
    // sum would be compared as more than a full turn.
    EXPECT_TRUE(quarter <= 2 * kPi + 1.570796);
    EXPECT_TRUE(quarter >= 0.0);
}

TEST(EngineAngle, RotatePointTurnsAboutTheCentre)
{
    // A turn with direction 1 takes +x to +y, and -1 takes it to -y. The point is taken relative
    // to the centre, turned and moved back: (15, 5) about (5, 5) is (10, 0), becomes (0, 10) and
    // ends at (5, 15). The result is false when there is nothing to turn. In the rounding row pi/6
    // is stored as 0.52359, so (-3, 0) goes to (-2.598, -1.49998) and rounds to (-3, -1); cutting
    // would give -2.
    struct Case {
        const char* what;
        EANGLE angle;
        int32_t direction;
        POINT point, centre, expected;
        bool rotated;
    } const cases[] = {
        {"quarter turn", Radians(kPi / 2), 1, {10, 0}, {0, 0}, {0, 10}, true},
        {"quarter turn mirrored", Radians(kPi / 2), -1, {10, 0}, {0, 0}, {0, -10}, true},
        {"half turn", Radians(kPi), 1, {10, 0}, {0, 0}, {-10, 0}, true},
        {"about another centre", Radians(kPi / 2), 1, {15, 5}, {5, 5}, {5, 15}, true},
        {"slope quarter turn", EANGLE::FromRaw(1024), 1, {10, 0}, {0, 0}, {0, 10}, true},
        {"negative coordinates round to the nearest", Radians(kPi / 6), 1, {-3, 0}, {0, 0}, {-3, -1}, true},
        {"the centre itself", Radians(kPi / 2), 1, {5, 5}, {5, 5}, {5, 5}, false},
        {"zero angle", EANGLE(), 1, {10, 0}, {0, 0}, {10, 0}, false},
    };
    for (const Case& c : cases) {
        POINT p = c.point;
        EXPECT_EQ(c.angle.RotatePoint(&p, c.centre, c.direction), c.rotated) << c.what;
        EXPECT_EQ(p.x, c.expected.x) << c.what;
        EXPECT_EQ(p.y, c.expected.y) << c.what;
    }
}

TEST(EngineAngle, RotationFormsAgree)
{
    const EANGLE quarter = Radians(kPi / 2);

    // The floating-point forms are not rounded: the cosine of the stored quarter turn is about
    // 6e-6, which leaves x near 6e-5, within the 1e-4 margin.
    EPointD d{10.0, 0.0};
    EXPECT_TRUE(quarter.RotatePointF(&d, EPointD{0.0, 0.0}));
    EXPECT_NEAR(d.x, 0.0, 1e-4);
    EXPECT_NEAR(d.y, 10.0, 1e-4);

    EPointF f{10.0f, 0.0f};
    EXPECT_TRUE(quarter.RotatePointFloat(&f));
    EXPECT_NEAR(f.x, 0.0f, 1e-4f);
    EXPECT_NEAR(f.y, 10.0f, 1e-4f);

    // 1/64 units: 640 is ten whole units.
    POINT p64{640, 0};
    EXPECT_TRUE(quarter.RotatePoint64(&p64));
    EXPECT_EQ(p64.x, 0);
    EXPECT_EQ(p64.y, 640);
    POINT c64{640, 640};
    POINT q64{1280, 640};
    // Relative to the centre the point is (640, 0); turned it is (0, 640), and adding the centre
    // gives (640, 1280).
    EXPECT_TRUE(quarter.RotatePoint64(&q64, c64));
    EXPECT_EQ(q64.x, 640);
    EXPECT_EQ(q64.y, 1280);

    // About the origin: the origin itself, and a zero angle, are not rotated.
    POINT origin{0, 0};
    EXPECT_FALSE(quarter.RotatePoint(&origin));
    EPointD originD{};
    EXPECT_FALSE(quarter.RotatePointF(&originD));
    POINT unchanged{7, 3};
    EXPECT_FALSE(EANGLE().RotatePoint(&unchanged));
    EXPECT_EQ(unchanged.x, 7);
    // A null point is answered with false and must not be read.
    EXPECT_FALSE(quarter.RotatePoint(nullptr, POINT{0, 0}));
}

TEST(EngineAngle, RectCornersAndTheirBounds)
{
    const EANGLE quarter = Radians(kPi / 2);
    // The fields run left, top, right, bottom with y up, so this rectangle is 20 wide and 10 high.
    // A quarter turn maps (x, y) to (-y, x), which takes (20, 10) to (-10, 20).
    const ERectD rect{0.0, 10.0, 20.0, 0.0};
    EPointD corners[4];
    ASSERT_TRUE(quarter.RotateRectCorners(rect, corners, EPointD{0.0, 0.0}));
    // (left, bottom), (right, bottom), (right, top), (left, top), each turned.
    const double expected[4][2] = {{0, 0}, {0, 20}, {-10, 20}, {-10, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, expected[i][0], 1e-3) << i;
        EXPECT_NEAR(corners[i].y, expected[i][1], 1e-3) << i;
    }

    ERECT bounds;
    // The bounds start from exact corners, not the turned ones, whose tiny errors could be cut to
    // the wrong integer.
    const EPointD exact[4] = {{0, 0}, {0, 20}, {-10, 20}, {-10, 0}};
    BoundsOfCorners(&bounds, exact);
    EXPECT_EQ(bounds, ERECT(-10, 20, 0, 0));
    // Truncated towards zero, y up: top is the largest y.
    const EPointF fractional[4] = {{1.7f, -1.7f}, {-2.9f, 3.9f}, {0.5f, 0.5f}, {4.2f, -0.2f}};
    BoundsOfCorners(&bounds, fractional);
    // The extremes are x from -2.9 to 4.2 and y from -1.7 to 3.9; cutting towards zero gives -2,
    // 4, -1 and 3.
    EXPECT_EQ(bounds, ERECT(-2, 3, 4, -1));

    EPointF untouched[4] = {{9, 9}, {9, 9}, {9, 9}, {9, 9}};
    // A zero angle writes no corners, so a caller that gets false must use the plain rectangle
    // instead.
    EXPECT_FALSE(EANGLE().RotateRectCorners(ERectF{0, 1, 1, 0}, untouched, EPointF{}));
    EXPECT_EQ(untouched[0].x, 9.0f);
}

TEST(EngineAngle, VectorOfLengthPointsAlongTheAngle)
{
    const EANGLE quarter = Radians(kPi / 2);
    EPointD d;
    // Here zero points along +x and a quarter turn along +y, unlike SetFromVector, where zero
    // points up.
    quarter.VectorOfLength(&d, 10.0);
    EXPECT_NEAR(d.x, 0.0, 1e-3);
    EXPECT_NEAR(d.y, 10.0, 1e-3);
    EPointF f;
    EANGLE().VectorOfLength(&f, 10.0f);
    EXPECT_EQ(f.x, 10.0f);
    EXPECT_EQ(f.y, 0.0f);
    POINT p;
    quarter.VectorOfLength(&p, 640);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 640);
}

TEST(EngineMath, NormalizationRanges)
{
    // The ranges are half open: the signed forms run from -180 up to but not including 180, so 180
    // itself becomes -180, and the unsigned forms start at 0 and leave out the full turn. Values
    // that are not finite give 0, so they cannot spread into later sums.
    struct Case {
        const char* what;
        double (*normalize)(double);
        double input, expected;
    } const cases[] = {
        {"degrees signed 180", NormalizeDegreesSigned, 180.0, -180.0},
        {"degrees signed -180", NormalizeDegreesSigned, -180.0, -180.0},
        {"degrees signed 190", NormalizeDegreesSigned, 190.0, -170.0},
        {"degrees -90", NormalizeDegrees, -90.0, 270.0},
        {"degrees 360", NormalizeDegrees, 360.0, 0.0},
        {"degrees 720.5", NormalizeDegrees, 720.5, 0.5},
        {"radians 2pi", NormalizeRadians, 2 * kPi, 0.0},
        {"radians -pi/2", NormalizeRadians, -kPi / 2, 3 * kPi / 2},
        {"radians signed pi", NormalizeRadiansSigned, kPi, -kPi},
        {"radians signed 3pi/2", NormalizeRadiansSigned, 3 * kPi / 2, -kPi / 2},
        {"not a number", NormalizeRadians, std::numeric_limits<double>::quiet_NaN(), 0.0},
        {"infinity", NormalizeDegrees, std::numeric_limits<double>::infinity(), 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.normalize(c.input), c.expected, 1e-9) << c.what;
}

TEST(EngineMath, NormalizationTerminatesInsideItsRangeForAnyFiniteInput)
{
    // 1e300 minus 2pi is still 1e300 in a double, so a loop that subtracts full turns would not
    // end. -1e-17 plus 2pi rounds to 2pi itself, which lies just outside the half-open range. The
    // last input is the double nearest 2pi and must not come back unchanged.
    const double inputs[] = {-1e-17, 1e-300, -1e20, 1e20, 1e300, -1e300, 6.283185307179586};
    for (double x : inputs) {
        const double r = NormalizeRadians(x);
        EXPECT_GE(r, 0.0) << x;
        EXPECT_LT(r, kEngineTwoPi) << x;
        const double s = NormalizeRadiansSigned(x);
        EXPECT_GE(s, -kPi) << x;
        EXPECT_LT(s, kPi) << x;
        const double d = NormalizeDegreesSigned(x);
        EXPECT_GE(d, -180.0) << x;
        EXPECT_LT(d, 180.0) << x;
    }
}

TEST(EngineMath, RandomDrawsStayInsideTheirRangeAndCoverItEvenly)
{
    // The bounds may come in either order; lo and hi hold them sorted. The full 16-bit range has
    // 65536 values, one for each draw.
    struct Case {
        int16_t a, b, lo, hi;
    } const cases[] = {
        {1, 5, 1, 5}, {5, 1, 1, 5}, {7, 7, 7, 7}, {-3, 3, -3, 3}, {TWOBYTE_MIN, TWOBYTE_MAX, TWOBYTE_MIN, TWOBYTE_MAX},
        {TWOBYTE_MAX, 0, 0, TWOBYTE_MAX}, {-100, -1000, -1000, -100},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> hits(size_t(c.hi - c.lo + 1), 0);
        for (int32_t draw = 0; draw <= 65535; ++draw) {
            // The range checks are fatal because the result is used next as an index into hits.
            const int16_t v = RandomInRangeFromDraw(c.a, c.b, draw);
            ASSERT_GE(v, c.lo) << c.a << ".." << c.b << " draw " << draw;
            ASSERT_LE(v, c.hi) << c.a << ".." << c.b << " draw " << draw;
            ++hits[size_t(v - c.lo)];
        }
        // Both ends are reached, and no value is drawn more than once more
        // often than another.
        EXPECT_EQ(RandomInRangeFromDraw(c.a, c.b, 0), c.lo);
        EXPECT_EQ(RandomInRangeFromDraw(c.a, c.b, 65535), c.hi);
        const auto [least, most] = std::minmax_element(hits.begin(), hits.end());
        // 65536 draws over five values leave a remainder of one: one value gets 13108 hits and the
        // others 13107, so a spread of one is the best possible.
        EXPECT_LE(*most - *least, 1) << c.a << ".." << c.b;
    }
    // Draws outside 0..65535 are held to its ends.
    EXPECT_EQ(RandomInRangeFromDraw(1, 5, -7), 1);
    EXPECT_EQ(RandomInRangeFromDraw(1, 5, 70000), 5);
}

TEST(EngineMath, RandomInRangeDrawsFromTheHostSource)
{
    for (int i = 0; i < 2000; ++i) {
        const int16_t v = RandomInRange(5, 1);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 5);
    }
}

TEST(EngineRect, DivideByScaleRoundsHalfAwayFromZero)
{
    // The scale counts in ten-thousandths, so 20000 halves: 3 becomes 1.5 and then 2, -3 becomes
    // -2 and 1 becomes 1. A scale of 0 leaves the rectangle alone instead of dividing by it. With
    // scale 1, 300000 would grow to 3000000000, which does not fit in 32 bits and is held at
    // INT32_MAX.
    struct Case {
        int32_t scale;
        ERECT before, after;
    } const cases[] = {
        {0, {3, -3, 7, 1}, {3, -3, 7, 1}},
        {10000, {3, -3, 7, 1}, {3, -3, 7, 1}},
        {20000, {3, -3, 7, 1}, {2, -2, 4, 1}},
        {5000, {3, -3, 7, 1}, {6, -6, 14, 2}},
        {-10000, {3, -3, 7, 1}, {-3, 3, -7, -1}},
        {1, {300000, 0, 0, 0}, {INT32_MAX, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ERECT r = c.before;
        r.DivideByScale(c.scale);
        EXPECT_EQ(r, c.after) << "scale " << c.scale;
    }
}

TEST(EngineRect, DeviceRectangleTestsIncludeTheirEdges)
{
    const ERECT r(10, 20, 30, 40);
    EXPECT_TRUE(r.ContainsPoint(10, 20));
    EXPECT_TRUE(r.ContainsPoint(30, 40));
    EXPECT_FALSE(r.ContainsPoint(31, 40));
    EXPECT_FALSE(r.ContainsPoint(10, 19));

    ERECT d = r;
    d.Deflate(2, 3);
    EXPECT_EQ(d, ERECT(12, 23, 28, 37));
    d.Inflate(2, 3);
    EXPECT_EQ(d, r);

    // Overlap needs shared area, so touching edges do not count even though ContainsPoint includes
    // the edges. Both argument orders are tried because the answer must not depend on them.
    struct Case {
        ERECT a, b;
        bool overlap;
    } const cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  // a shared edge only
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ERectsOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(ERectsOverlap(c.b, c.a), c.overlap);
    }
}

TEST(EngineRect, PageRectangleBecomesDeviceRectangle)
{
    // The conversion reads the global state unless another is passed. The checks in this test are
    // non-fatal, so a failure still reaches the restoring line at the end.
    const GState saved = GlobalGState;
    GlobalGState.SetScaleXY(150.0f, 150.0f, false, true);
    GlobalGState.SetHardDisplacement(7, -5);
    GlobalGState.SetDeviceYBase(1000);

    const ERECT page(288, 576, 864, 144);  // y up: top above bottom
    ERECT device;
    EXPECT_EQ(MakeDeviceRect(&device, page), &device);
    EXPECT_EQ(device.left, GlobalGState.VvpuToDevX(288) + 7);
    EXPECT_EQ(device.right, GlobalGState.VvpuToDevX(864) + 7);
    // Page y grows upwards and device y downwards, so the scaled y is taken from the base of 1000
    // before the displacement is added.
    EXPECT_EQ(device.top, 1000 - GlobalGState.VvpuToDevY(576) - 5);
    EXPECT_EQ(device.bottom, 1000 - GlobalGState.VvpuToDevY(144) - 5);
    EXPECT_LE(device.top, device.bottom);  // y down

    // Converting a rectangle in place reads it before writing it.
    ERECT inPlace = page;
    inPlace.PageToDevice(inPlace);
    EXPECT_EQ(inPlace, device);
    EXPECT_EQ(MakeDeviceRect(nullptr, page), nullptr);

    // At a 288-per-inch device a VVPU is a device unit.
    GState exact;
    exact.SetScaleXY(-1.0f, -1.0f, false, true);
    exact.SetDeviceYBase(100);
    ERECT one;
    one.PageToDevice(ERECT(1, 50, 2, 10), exact);
    // With the base at 100, y 50 stays 50 and y 10 becomes 90. The global state still has a
    // displacement of 7, so a left edge of 1 shows that the passed state was used.
    EXPECT_EQ(one, ERECT(1, 50, 2, 90));

    GlobalGState = saved;
}

TEST(EngineRect, WindowRectanglesExcludeRightAndBottom)
{
    const RECT r{10, 20, 30, 40};
    EXPECT_TRUE(RectContainsXY(&r, 10, 20));
    EXPECT_FALSE(RectContainsXY(&r, 30, 20));
    EXPECT_FALSE(RectContainsXY(&r, 10, 40));
    EXPECT_TRUE(RectContainsPoint(&r, POINT{29, 39}));
    const POINT inside{15, 25};
    EXPECT_TRUE(RectContainsPoint(&r, &inside));
    EXPECT_FALSE(RectContainsPoint(&r, static_cast<const POINT*>(nullptr)));
    EXPECT_FALSE(RectContainsXY(nullptr, 15, 25));

    RECT g = r;
    InflateRectBy(&g, 2, 3);
    EXPECT_EQ(g.left, 8);
    EXPECT_EQ(g.bottom, 43);
    DeflateRectBy(&g, 2, 3);
    EXPECT_EQ(g.left, 10);
    EXPECT_EQ(g.bottom, 40);
    InflateRectBy(nullptr, 1, 1);

    RECT out{1, 1, 1, 1};
    const RECT overlapping{25, 35, 50, 60};
    EXPECT_TRUE(IntersectRects(&out, &r, &overlapping));
    EXPECT_EQ(out.left, 25);
    EXPECT_EQ(out.top, 35);
    EXPECT_EQ(out.right, 30);
    EXPECT_EQ(out.bottom, 40);
    const RECT touching{30, 20, 40, 40};
    EXPECT_FALSE(IntersectRects(&out, &r, &touching));
    // The four fields combined with OR are 0 only if each of them is 0, so this checks that a
    // failed intersection clears its output.
    EXPECT_EQ(out.left | out.top | out.right | out.bottom, 0);
    EXPECT_FALSE(IntersectRects(nullptr, &r, &touching));

    const RECT empty{5, 5, 5, 9};
    // The zero-width rectangle is ignored; if it took part, the left edge would be 5 instead of
    // 10.
    UnionRects(&out, &r, &empty);
    EXPECT_EQ(out.left, 10);
    EXPECT_EQ(out.bottom, 40);
    UnionRects(&out, &r, &overlapping);
    EXPECT_EQ(out.left, 10);
    EXPECT_EQ(out.top, 20);
    EXPECT_EQ(out.right, 50);
    EXPECT_EQ(out.bottom, 60);
    UnionRects(&out, &empty, &empty);
    EXPECT_EQ(out.left | out.top | out.right | out.bottom, 0);
}

}  // namespace engine_math_test
