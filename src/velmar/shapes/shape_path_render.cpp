// The shape renderer's fill and stroke routines in their least form: a
// group's path is collected from the walker and filled or stroked through
// the current graphics context (or only measured into the drawn bounds),
// and every piece goes to the hit test when one is given. Slurs and ties
// are followed as plain curves, placed graphics and dash settings wait for
// the full renderer.
#include <algorithm>
#include <climits>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/stv_hit_test.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shape_path_walker.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"

namespace {

int32_t RenderRound(double v)
{
    return RoundHalfAwayToInt32(v);
}

int32_t RenderRound64(double v)
{
    const int32_t r = RenderRound(v);
    if (r == INT_MAX || r == INT_MIN)
        return r;
    return r * 64;
}

// What both routines share: the hit test, drawing or measuring, the path.
class ShapeRenderSink : public ShapePathSink {
public:
    ShapeRenderSink(bool fill, int32_t draw, bool trackBounds, int32_t testKind, STVHITTEST* test)
        : fill(fill),
          draw(draw != 0),
          trackBounds(trackBounds),
          test(testKind != kShapeTestNone ? test : nullptr),
          pointTest(testKind == kShapeTestPoint ? static_cast<HITPOINTSTUFF*>(test) : nullptr),
          context(GlobalGState.GetCurrentContext())
    {
    }

    void Line(int32_t index, const DPOINT& from, const DPOINT& to) override
    {
        TestSegment(index, from, to);
        AddLine(from, to);
    }
    void Curve(int32_t index, const FBezier& curve) override
    {
        if (draw) {
            if (path.Count() == 0)
                path.Begin(curve.points[0]);
            path.CurveTo(curve.points[1], curve.points[2], curve.points[3]);
        } else if (trackBounds) {
            double points[8];
            for (int32_t k = 0; k < 4; ++k) {
                points[2 * k] = curve.points[k].x;
                points[2 * k + 1] = curve.points[k].y;
            }
            GrowDrawBoundsByPoints(points);
        }
        drew = true;
        if (test)
            test->TestCurve(int16_t(index), curve, fill);
    }
    void Box(int32_t index, uint16_t tag, const DPOINT& corner, double width, double height) override
    {
        ERECT box(RenderRound64(corner.x), RenderRound64(corner.y + height), RenderRound64(corner.x + width),
                  RenderRound64(corner.y));
        if (box.left > box.right)
            std::swap(box.left, box.right);
        if (box.bottom > box.top)
            std::swap(box.bottom, box.top);
        if (draw && context && tag == kPathEllipse) {
            context->Ellipse(float(corner.x + width / 2.0), float(corner.y + height / 2.0), float(width),
                             float(height), 0.0f, fill, shade);
        } else if (draw && context && tag == kPathRectangle) {
            FRECT r(float(corner.x), float(corner.y + height), float(corner.x + width), float(corner.y));
            if (r.left > r.right)
                std::swap(r.left, r.right);
            if (r.bottom > r.top)
                std::swap(r.bottom, r.top);
            context->Rectangle(r, 0.0f, fill, shade);
        } else if (trackBounds) {
            GrowDrawBoundsVvpu64(box.top, box.left, box.bottom, box.right);
        }
        if (!test)
            return;
        if (tag == kPathEllipse)
            test->TestEllipse(int16_t(index), corner.x, corner.y, width, height, fill);
        else
            test->TestRect(int16_t(index), box, fill);
    }
    void Shade(int16_t value) override { shade = value; }
    double LineHeight(const FONTSPEC& font) override
    {
        if (!context)
            return 0.0;
        const FONTSPEC saved = context->fontState.font;
        SetDrawFont(font);
        const REALISEDFONTMETRICS* metrics = context->GetRealizedFont();
        SetDrawFont(saved);
        return metrics ? double(metrics->lineHeight) : 0.0;
    }
    double Character(int32_t index, const FONTSPEC& font, uint16_t character, const DPOINT& at) override
    {
        if (!context || !drawsCharacters)
            return at.x;
        const FONTSPEC saved = context->fontState.font;
        SetDrawFont(font);
        const REALISEDFONTMETRICS* metrics = context->GetRealizedFont();
        const int32_t ascent = metrics ? metrics->ascent : 0;
        const int32_t descent = metrics ? metrics->descent : 0;
        const uint8_t keptMeasureOnly = GlobalGState.measureOnly;
        if (!draw)
            GlobalGState.measureOnly = 1;
        const float after = context->DrawCharColored(character, float(at.x), float(at.y), draw, 1, 0.0f);
        GlobalGState.measureOnly = keptMeasureOnly;
        SetDrawFont(saved);
        const int32_t left = RenderRound(at.x), right = RenderRound(after);
        const int32_t top = RenderRound(at.y) + ascent, bottom = RenderRound(at.y) - descent;
        if (trackBounds)
            AddRectToDrawBounds(top, left, bottom, right);
        if (pointTest && left <= pointTest->x && pointTest->x <= right && bottom <= pointTest->y &&
            pointTest->y <= top)
            pointTest->hitId = int16_t(index);
        return double(after);
    }

protected:
    void TestSegment(int32_t index, const DPOINT& from, const DPOINT& to)
    {
        if (test)
            test->TestLine(int16_t(index), RenderRound(from.x), RenderRound(from.y), RenderRound(to.x),
                           RenderRound(to.y), fill);
    }
    void AddLine(const DPOINT& from, const DPOINT& to)
    {
        if (draw) {
            if (path.Count() == 0)
                path.Begin(from);
            path.LineTo(to);
        }
        if (trackBounds && !draw)
            GrowDrawBounds(float(std::max(from.y, to.y)), float(std::min(from.x, to.x)),
                           float(std::min(from.y, to.y)), float(std::max(from.x, to.x)));
        drew = true;
    }

    bool fill;
    bool draw;
    bool trackBounds;
    STVHITTEST* test;
    HITPOINTSTUFF* pointTest;
    EGraphicsContext* context;
    ePolyCurve path;
    int16_t shade = 0;
    bool drew = false;
    bool drawsCharacters = true;
};

class ShapeFillSink : public ShapeRenderSink {
public:
    using ShapeRenderSink::ShapeRenderSink;

    void StartGroup(int32_t, const ShapeWalkState&) override { shade = 0; }
    void Move(int32_t index, const DPOINT& from, const DPOINT& to, bool started) override
    {
        TestSegment(index, from, to);
        // Within a started outline a move is an edge of it.
        if (started)
            AddLine(from, to);
    }
    void Close(int32_t index, const DPOINT& from, const DPOINT& start, bool) override
    {
        // The fill closes the outline; only the test sees the closing edge.
        TestSegment(index, from, start);
    }
    void GoToOrigin(int32_t, const DPOINT& to) override
    {
        if (draw)
            path.MoveTo(to);
    }
    void Finish()
    {
        if (draw && drew && context && path.Count() > 0)
            context->PolyCurve(path, true, true, shade);
    }
};

class ShapeStrokeSink : public ShapeRenderSink {
public:
    ShapeStrokeSink(int32_t strokeMode, int32_t draw, bool trackBounds, int32_t testKind, STVHITTEST* test)
        : ShapeRenderSink(false, draw, trackBounds, testKind, test)
    {
        // The outline of a filled group leaves its characters to the fill.
        drawsCharacters = strokeMode != 0;
    }

    void Move(int32_t, const DPOINT&, const DPOINT& to, bool) override
    {
        if (draw)
            path.MoveTo(to);
    }
    void GoToOrigin(int32_t, const DPOINT& to) override
    {
        if (draw)
            path.MoveTo(to);
    }
    void Close(int32_t index, const DPOINT& from, const DPOINT& start, bool closes) override
    {
        if (!closes) {
            if (draw)
                path.MoveTo(start);
            return;
        }
        TestSegment(index, from, start);
        AddLine(from, start);
        closed = true;
    }
    void LineWidth(int32_t width64) override { lineWidth = width64; }
    void Finish()
    {
        if (!draw || !drew || !context || path.Count() == 0)
            return;
        const EPEN saved = context->pen;
        if (lineWidth > 0)
            context->pen.width = float(lineWidth) / 64.0f;
        context->PolyCurve(path, closed, false, 0);
        context->pen = saved;
    }

private:
    int32_t lineWidth = 0;
    bool closed = false;
};

ShapeWalkParams RenderParams(const SHAPEDEF& shape, int32_t horizontalScale, int32_t verticalScale,
                             int32_t outerAngle, int32_t groupAngle, int32_t originX, int32_t originY)
{
    ShapeWalkParams params;
    params.horizontalScale = horizontalScale;
    params.verticalScale = verticalScale;
    params.outerAngle = outerAngle;
    params.groupAngle = groupAngle;
    params.groupOrigin = DPOINT{double(originX), double(originY)};
    params.rotateCenter = DPOINT{shape.rotateCenterX, shape.rotateCenterY};
    params.startObject = DPOINT{shape.startObjectX, shape.startObjectY};
    return params;
}

void KeepWalkState(SHAPEDEF& shape, const ShapeWalkState& state)
{
    shape.curpntX = state.curpnt.x;
    shape.curpntY = state.curpnt.y;
    shape.startPointX = state.startPoint.x;
    shape.startPointY = state.startPoint.y;
    shape.objectOriginX = state.objectOrigin.x;
    shape.objectOriginY = state.objectOrigin.y;
}

}  // namespace

void SHAPEDEF::FillPath(int32_t first, int32_t end, bool /*nonZero*/, int32_t horizontalScale, int32_t verticalScale,
                        int32_t outerAngle, int32_t groupAngle, int32_t originX, int32_t originY, int32_t draw,
                        bool trackBounds, int32_t testKind, STVHITTEST* test)
{
    // Filled primitives get no outline of their own.
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    EPEN saved;
    if (context) {
        saved = context->pen;
        context->pen.width = 0.0f;
    }
    HITPOINTSTUFF* point = testKind == kShapeTestPoint ? static_cast<HITPOINTSTUFF*>(test) : nullptr;
    if (point)
        point->crossings = 0;
    ShapeFillSink sink(true, draw, trackBounds, testKind, test);
    ShapeWalkState state;
    WalkShapePath(*this, first, end,
                  RenderParams(*this, horizontalScale, verticalScale, outerAngle, groupAngle, originX, originY), sink,
                  &state);
    KeepWalkState(*this, state);
    // An odd number of crossings puts the point inside: the group is hit.
    if (point && (point->crossings & 1))
        point->hitId = int16_t(first);
    sink.Finish();
    if (context)
        context->pen = saved;
}

void SHAPEDEF::StrokePath(int32_t first, int32_t end, int32_t strokeMode, int32_t horizontalScale,
                          int32_t verticalScale, int32_t outerAngle, int32_t groupAngle, int32_t originX,
                          int32_t originY, int32_t draw, bool trackBounds, int32_t testKind, STVHITTEST* test)
{
    ShapeStrokeSink sink(strokeMode, draw, trackBounds, testKind, test);
    ShapeWalkState state;
    WalkShapePath(*this, first, end,
                  RenderParams(*this, horizontalScale, verticalScale, outerAngle, groupAngle, originX, originY), sink,
                  &state);
    KeepWalkState(*this, state);
    sink.Finish();
}
