// Curve geometry in page coordinates (VVPU doubles, y up): DPOINT and
// DRECT, the recorded path ePolyCurve of move, line and cubic-curve
// operations, the cubic Bezier FBezier with the transformations that shape
// editing needs, the slur outline FSlur, and BezierPoints for lengths,
// halving and splitting. Drawing belongs to the graphics context: these
// classes only build point sets and hand them over. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/dpoint.h"
#include "velmar/util/eangle.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

// Left, top, right, bottom; top is the larger y.
using DRECT = ERectD;
// A point of two 32-bit integers.
using EPOINT = POINT;

// Squared distance between two points.
double SquaredDistance(const DPOINT& a, const DPOINT& b);
// Each coordinate rounded half away from zero.
EPOINT RoundPoint(const DPOINT& p);
// A point in 1/64 VVPU as a VVPU double point.
DPOINT PointFrom64(const EPOINT& p64);
// The direction of (dx, dy), counter-clockwise from the +x axis: the
// angle that turns (length, 0) onto the vector.
EANGLE VectorDirection(double dx, double dy);
// Grows a rectangle by a point: right or else left, top or else bottom, so
// the rectangle must start as a point or a valid rectangle.
void GrowRectByPoint(DRECT& rect, const DPOINT& p);

class ePolyCurve {
public:
    enum : int32_t { kMove = 0, kLine = 1, kCurve = 2 };
    struct DRAW_OP {
        int32_t kind = kMove;
        DPOINT points[3];  // a move or a line uses the first; a curve: two controls, then the end
    };

    ePolyCurve() = default;
    ePolyCurve(const ePolyCurve& other) = default;
    ePolyCurve& operator=(const ePolyCurve& other) = default;
    virtual ~ePolyCurve() = default;

    // Clear, then MoveTo.
    virtual void Begin(const DPOINT& point);
    // (0, 0) when empty; the target of a last move or line, or the end of a
    // last curve.
    virtual void GetCurrentPoint(DPOINT& out) const;
    // Replaces a trailing move; else appends one.
    virtual void MoveTo(const DPOINT& point);
    virtual void LineTo(const DPOINT& point);
    // MoveTo the curve's start on an empty path, then CurveTo with the
    // points as stored.
    virtual void AppendBezier(const class FBezier& curve);
    // Nothing on an empty path: a curve needs a current point.
    virtual void CurveTo(const DPOINT& control1, const DPOINT& control2, const DPOINT& end);
    // Nothing is written for an empty path; a leading move starts the
    // rectangle, otherwise the caller's rectangle is the start. Curves grow
    // it by their control points too.
    virtual void GetBounds(DRECT& bounds) const;
    // Operations of a negative kind are skipped.
    virtual void Offset(double dx, double dy);
    virtual void Clear() { ops.SetCount(0); }
    virtual int32_t Count() const { return ops.GetCount(); }

    // Removes moves from the end until a line or curve is last.
    void TrimTrailingMoves();
    const DRAW_OP* GetOps() const { return ops.GetItems(); }

private:
    STVLIST<DRAW_OP> ops;
};

// A cubic Bezier: start, first control, second control, end. With the
// relative flag each point is stored relative to the one before it.
class FBezier {
public:
    FBezier() = default;
    FBezier(const DPOINT& p0, const DPOINT& p1, const DPOINT& p2, const DPOINT& p3, int32_t relativeFlag = 0)
        : points{p0, p1, p2, p3}, relative(relativeFlag)
    {
    }
    // Eight VVPU integers x0, y0 .. x3, y3.
    FBezier(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
            int32_t relativeFlag);
    // Four points in 1/64 VVPU.
    FBezier(const EPOINT points64[4], int32_t relativeFlag);
    // Four VVPU points.
    FBezier(const EPOINT& p0, const EPOINT& p1, const EPOINT& p2, const EPOINT& p3, int32_t relativeFlag);
    FBezier(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);
    FBezier(const FBezier&) = default;
    FBezier& operator=(const FBezier&) = default;

    // Called after every change of the points.
    virtual void Recompute() {}
    virtual ~FBezier() = default;
    // Appends the curve flattened by the current graphics context; answers
    // the number of points appended.
    virtual int32_t Flatten(STVLIST<DPOINT>& list) const;

    void SetPoints(const DPOINT p[4], int32_t relativeFlag);
    void SetPoints(const DPOINT p[4]);
    void SetPoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    void GetPoints(DPOINT out[4]) const;
    void GetIntPoints(EPOINT out[4]) const;
    // The rectangle of the four points, relative ones resolved on a copy.
    void GetControlBounds(DRECT& out) const;
    // 0: resolve relative points to absolute ones; 1: only mark absolute
    // numbers as relative. Recompute follows in every case.
    void SetRelative(int32_t mode);

    // Turn all points about a centre; false, nothing changed, for a zero
    // angle.
    bool Rotate(const DPOINT& centre, const EANGLE& angle, int32_t direction);
    bool Rotate(const EPOINT& centre, const EANGLE& angle, int32_t direction);
    bool Rotate64(const EPOINT& centre64, const EANGLE& angle, int32_t direction);
    bool RotateAboutStart(const EANGLE& angle, int32_t direction);
    bool RotateAboutEnd(const EANGLE& angle, int32_t direction);
    // Turns the chord by the change about one end while the other end keeps
    // its horizontal distance.
    bool PivotAboutStart(const EANGLE& change, int32_t direction);
    bool PivotAboutEnd(const EANGLE& change, int32_t direction);
    void MoveStartVertically(double dy);
    void MoveEndVertically(double dy);
    // Per-mille scale about the origin.
    void Scale(double xPerMille, double yPerMille);
    void Offset(double dx, double dy);
    void Offset(const DPOINT& d) { Offset(d.x, d.y); }
    void Offset(const EPOINT& d) { Offset(double(d.x), double(d.y)); }
    void Offset64(const EPOINT& d64) { Offset(double(d64.x) / 64.0, double(d64.y) / 64.0); }
    // Swaps the ends and the controls; no Recompute.
    void Reverse();
    // The current graphics context's Bezier operation.
    void Draw() const;

    DPOINT points[4];  // start, first control, second control, end
    int32_t relative = 0;

private:
    bool PivotAbout(bool atStart, const EANGLE& change, int32_t direction);
    void MoveVertically(bool atStart, double dy);
};

// A slur outline: the base's four points are the outer curve, `inner` the
// inner one stored from the end side back to the start side, so that the
// outer then the inner curve run once round the outline.
class FSlur : public FBezier {
public:
    FSlur() = default;
    FSlur(const DPOINT p[4], const int16_t startOffset[2], const int16_t endOffset[2], double tipWidth,
          int32_t relativeFlag);
    FSlur(const FBezier& outer, const int16_t startOffset[2], const int16_t endOffset[2], double tipWidth);

    // Builds the inner curve from the outer one, the offsets and the tips.
    void Recompute() override;
    // Outer then inner curve, both flattened by the current context.
    int32_t Flatten(STVLIST<DPOINT>& list) const override;

    void SetTipWidth(double width);
    void GetInnerPoints(DPOINT out[4]) const;
    // The eight control points: the outer curve's, then the inner curve's.
    void GetControlPoints(DPOINT out[8]) const;
    void Offset(double dx, double dy);
    // The context's Slur operation unless only measuring; the drawn bounds
    // grow by the outer curve's control points in every case.
    void Draw() const;
    // The closed outline into a path.
    void AppendOutline(ePolyCurve& path) const;
    bool ArcsLeft() const { return arcsLeft != 0; }

    DPOINT inner[4];
    int16_t startThickness[2] = {0, 0};  // horizontal, vertical
    int16_t endThickness[2] = {0, 0};
    double tip = 0.0;
    EANGLE startNormal;
    EANGLE endNormal;
    EANGLE chordAngle;
    uint8_t arcsLeft = 0;
};

// Four absolute points of a cubic curve and its measurements.
class BezierPoints {
public:
    BezierPoints() = default;
    explicit BezierPoints(const FBezier& curve) { FromBezier(curve); }

    void FromBezier(const FBezier& curve);
    void ToIntPoints(EPOINT out[4]) const;
    // De Casteljau at one half.
    void SplitHalf(BezierPoints& first, BezierPoints& second) const;
    // `first` receives [0, t]; this keeps [t, 1].
    void SplitAt(double t, BezierPoints& first);
    // The length by halving until the control polygon is within the
    // tolerance of the chord. A curve with a point that is not finite has no
    // length (0); halving stops at kBezierMaxDepth.
    double ArcLength(double tolerance) const;
    // The parameter where the curve reaches `length`; the length goes down
    // by the part consumed (the whole curve when it is shorter). Points that
    // are not finite answer 0 and consume nothing.
    double ParameterAtLength(double& length, double tolerance) const;
    double ParameterAtLength(uint32_t& length) const;

    DPOINT p[4];
};

// Halving never goes deeper than this (2^-16 of the parameter range): a
// tolerance of 0 or less would otherwise halve a curved piece until the
// doubles run out, some 2^26 pieces.
constexpr int32_t kBezierMaxDepth = 16;

// Where the segment (x1, y1)-(x2, y2) crosses the horizontal at y: false
// when both ends lie strictly on one side or the segment is horizontal;
// with testOnly true at that point, otherwise the crossing x is written and
// the answer is whether it lies within [left, right].
bool SegmentCrossesHorizontal(float* x, bool testOnly, float left, float y, float right, float x1, float y1, float x2,
                              float y2);
