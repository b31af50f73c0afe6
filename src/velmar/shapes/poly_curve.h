// Paths and curves that the graphics contexts draw and that display-list
// records carry: DPOINT and DRECT (doubles, VVPU, y up), the recorded path
// ePolyCurve of move, line and cubic-curve operations, the cubic Bezier
// FBezier and the slur outline FSlur.
//
// Least forms: the operations the graphics output needs; the smart-shape
// editing transformations arrive with the smart shapes.
#pragma once

#include "velmar/util/dpoint.h"
#include <cstdint>

#include "velmar/util/stvlist.h"


// Left, top, right, bottom; top is the larger y.
struct DRECT {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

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
    virtual void GetCurrentPoint(DPOINT& out) const;
    // Replaces a trailing move; else appends one.
    virtual void MoveTo(const DPOINT& point);
    virtual void LineTo(const DPOINT& point);
    // Nothing on an empty path: a curve needs a current point.
    virtual void CurveTo(const DPOINT& control1, const DPOINT& control2, const DPOINT& end);
    // Nothing is written for an empty path; a leading move starts the
    // rectangle, otherwise the caller's rectangle is the start.
    virtual void GetBounds(DRECT& bounds) const;
    virtual void Offset(double dx, double dy);
    virtual void Clear() { ops.SetCount(0); }
    virtual int32_t Count() const { return ops.GetCount(); }

    const DRAW_OP* GetOps() const { return ops.GetItems(); }

private:
    STVLIST<DRAW_OP> ops;
};

class FBezier {
public:
    FBezier() = default;
    FBezier(const DPOINT& p0, const DPOINT& p1, const DPOINT& p2, const DPOINT& p3) : points{p0, p1, p2, p3} {}
    virtual ~FBezier() = default;

    // Appends the curve flattened by the current graphics context; answers
    // the number of points appended.
    virtual int32_t Flatten(STVLIST<DPOINT>& list) const;
    void Offset(double dx, double dy);

    DPOINT points[4];  // start, first control, second control, end
    int32_t relative = 0;
};

// A slur outline: the base's four points are the outer curve, `inner` the
// inner one stored from the end side back to the start side.
class FSlur : public FBezier {
public:
    FSlur() = default;
    // Outer then inner curve, both flattened by the current context.
    int32_t Flatten(STVLIST<DPOINT>& list) const override;
    // The eight control points: the outer curve's, then the inner curve's.
    void GetControlPoints(DPOINT out[8]) const;
    void Offset(double dx, double dy);

    DPOINT inner[4];
};
