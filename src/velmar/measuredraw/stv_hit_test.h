// Questions asked of a shape's drawn geometry without drawing it: which
// piece lies under a point, where a horizontal line crosses the outline, how
// high the outline is at an x, whether it touches a rectangle. The shape
// path runner hands the object to the fill and stroke routines, which pass
// it every straight segment, ellipse, rectangle and flattened curve; the run
// stops as soon as IsHit answers true.
//
// Coordinates are VVPU with y growing upward; doubles are rounded half away
// from zero before integer arithmetic. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class FBezier;
class FSlur;

class STVHITTEST {
public:
    virtual ~STVHITTEST() = default;
    // A segment; `fill` is set for the pieces of a filled outline.
    virtual bool TestLine(int16_t piece, double x1, double y1, double x2, double y2, bool fill) = 0;
    // The ellipse in the box with corner (x, y).
    virtual bool TestEllipse(int16_t piece, double x, double y, double width, double height, bool fill) = 0;
    // A rectangle in 1/64 VVPU.
    virtual bool TestRect(int16_t piece, const ERECT& rect64, bool fill) = 0;
    virtual bool IsHit() = 0;

    // The curve flattened by the current graphics context, each pair of
    // points in turn as a segment until one answers true.
    bool TestCurve(int16_t piece, const FBezier& curve, bool fill);
    // Both curves of the slur and the two segments joining the end of each
    // to the start of the other.
    bool TestSlur(int16_t piece, const FSlur& slur);
};

// Which piece lies under a point: on its outline within the tolerance, or
// inside a filled outline (an odd number of crossings of the leftward ray).
class HITPOINTSTUFF : public STVHITTEST {
public:
    HITPOINTSTUFF(int32_t x, int32_t y, float tolerance) : x(x), y(y), tolerance(tolerance) {}

    bool TestLine(int16_t piece, double x1, double y1, double x2, double y2, bool fill) override;
    bool TestEllipse(int16_t piece, double ex, double ey, double width, double height, bool fill) override;
    bool TestRect(int16_t piece, const ERECT& rect64, bool fill) override;
    // Never: every piece is visited and the last hit wins.
    bool IsHit() override { return false; }

    int32_t x;
    int32_t y;
    float tolerance;
    int16_t hitId = -1;
    int16_t crossings = 0;

private:
    // The tolerance radius: the larger of half the current pen and the
    // tolerance, truncated.
    int32_t Radius() const;
};

// Where a horizontal line crosses the shape: x values appended to the
// caller's list. Never a hit.
class HITLINESTUFF : public STVHITTEST {
public:
    HITLINESTUFF(STVLIST<int32_t>* list, int32_t y) : list(list), y(y) {}

    bool TestLine(int16_t piece, double x1, double y1, double x2, double y2, bool fill) override;
    bool TestEllipse(int16_t piece, double ex, double ey, double width, double height, bool fill) override;
    bool TestRect(int16_t piece, const ERECT& rect64, bool fill) override;
    bool IsHit() override { return false; }

    STVLIST<int32_t>* list;
    int32_t y;
};

// The height of the shape at an x: the first piece found there answers.
class HITYINTERCEPTSTUFF : public STVHITTEST {
public:
    explicit HITYINTERCEPTSTUFF(int32_t x) : x(x) {}

    bool TestLine(int16_t piece, double x1, double y1, double x2, double y2, bool fill) override;
    // The upper crossing of the ellipse with the vertical at x.
    bool TestEllipse(int16_t piece, double ex, double ey, double width, double height, bool fill) override;
    bool TestRect(int16_t piece, const ERECT& rect64, bool fill) override;
    bool IsHit() override { return found != 0; }

    int32_t x;
    int32_t y = 0;
    uint8_t found = 0;
};

// Whether the outline meets a rectangle (VVPU, top the larger y).
class HITRECTSTUFF : public STVHITTEST {
public:
    explicit HITRECTSTUFF(const ERECT& rect) : rect(rect) {}

    bool TestLine(int16_t piece, double x1, double y1, double x2, double y2, bool fill) override;
    bool TestEllipse(int16_t, double, double, double, double, bool) override { return false; }
    bool TestRect(int16_t, const ERECT&, bool) override { return false; }
    bool IsHit() override { return hit != 0; }

    ERECT rect;
    uint8_t hit = 0;
};

// Whether the segment p-q meets the rectangle: true with both ends inside,
// false with both outside (even when it crosses), otherwise whether it
// crosses one of the edges.
bool SegmentMeetsRect(int32_t px, int32_t py, int32_t qx, int32_t qy, const ERECT& rect);
// Segments p1-p2 and p3-p4 intersect (touching counts).
bool SegmentsIntersect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                       int32_t y4);

// Each coordinate x 100 / percent, rounded half away from zero (x by the
// horizontal, y by the vertical percent); the empty markers and a percent of
// 0 leave a coordinate as it is.
void UnscaleRectByPercent(ERECT& rect, float horizontalPercent, float verticalPercent);
