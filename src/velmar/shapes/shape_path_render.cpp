// The shape renderer: drawing and measuring a whole definition, the fill
// routine (a group's outline collected in a path, or written straight to
// the PostScript context, then filled in its shade; slurs and ties as
// filled outlines) and the stroke routine. Every piece goes to the hit test
// when one is given, and every point to the shape designer's hooks.
#include <algorithm>
#include <climits>
#include <cmath>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/db/current_state.h"
#include "velmar/measuredraw/stv_hit_test.h"
#include "velmar/placed/graphic_id.h"
#include "velmar/shapes/line_ends.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shape_path_walker.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/text/raw_text.h"
#include "velmar/util/engine_math.h"

namespace {

// The record type of graphics placed in shape definitions.
constexpr int16_t kShapeGraphicRecordType = 216;

int32_t RenderRound(double v)
{
    return RoundHalfAwayToInt32(v);
}

// The value is rounded to a whole unit before it is multiplied: 2.6 gives 192, not 166. A result
// at either integer limit is passed on unchanged, because multiplying it would overflow.
int32_t RenderRound64(double v)
{
    const int32_t r = RenderRound(v);
    if (r == INT_MAX || r == INT_MIN)
        return r;
    return r * 64;
}

// The rectangle of a box instruction in whole units, its sides in order
// whatever the signs of the width and height.
ERECT RenderBoxRect(const DPOINT& corner, double width, double height)
{
    // Here y grows upward, so the top is the corner plus the height. A corner of (10, 20) with
    // width -4 and height 6 first gives left 640 and right 384; the swaps leave left 384, top
    // 1664, right 640 and bottom 1280.
    ERECT box(RenderRound64(corner.x), RenderRound64(corner.y + height), RenderRound64(corner.x + width),
              RenderRound64(corner.y));
    if (box.left > box.right)
        std::swap(box.left, box.right);
    if (box.bottom > box.top)
        std::swap(box.bottom, box.top);
    return box;
}

// What both routines share: the hit test, drawing or measuring, the path.
class ShapeRenderSink : public ShapePathSink {
public:
    // The kind decides how the test pointer is used: with kShapeTestNone it is dropped, and with
    // kShapeTestPoint it has to refer to a HITPOINTSTUFF, because the cast is unchecked. The
    // context may be null, so the methods test it before use.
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
            // A start point is written just for an empty path. Later pieces continue from the
            // path's current point, so a jump between them has to be entered as a move.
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
        const ERECT box = RenderBoxRect(corner, width, height);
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
        // The font is set long enough to obtain its metrics and put back before they are read.
        // Without metrics the height is 0.
        const FONTSPEC saved = context->fontState.font;
        SetDrawFont(font);
        const REALISEDFONTMETRICS* metrics = context->GetRealizedFont();
        SetDrawFont(saved);
        return metrics ? double(metrics->lineHeight) : 0.0;
    }
    double Character(int32_t index, const FONTSPEC& font, uint16_t character, const DPOINT& at) override
    {
        // Answering the incoming x means no advance, so text that is not drawn here does not shift
        // what follows.
        if (!context || !drawsCharacters)
            return at.x;
        const FONTSPEC saved = context->fontState.font;
        SetDrawFont(font);
        const REALISEDFONTMETRICS* metrics = context->GetRealizedFont();
        const int32_t ascent = metrics ? metrics->ascent : 0;
        const int32_t descent = metrics ? metrics->descent : 0;
        const uint8_t keptMeasureOnly = GlobalGState.measureOnly;
        // With measureOnly set, the same call that draws also serves for measuring, so both give
        // the same advance. The previous value is kept because the flag is global.
        if (!draw)
            GlobalGState.measureOnly = 1;
        const float after = context->DrawCharColored(character, float(at.x), float(at.y), draw, 1, 0.0f);
        GlobalGState.measureOnly = keptMeasureOnly;
        SetDrawFont(saved);
        const int32_t left = RenderRound(at.x), right = RenderRound(after);
        // The ascent is added and the descent subtracted since y grows upward: a baseline at 100
        // with ascent 12 and descent 4 gives a box from 112 down to 96.
        const int32_t top = RenderRound(at.y) + ascent, bottom = RenderRound(at.y) - descent;
        if (trackBounds)
            AddRectToDrawBounds(top, left, bottom, right);
        // All four edges count as inside. Where characters overlap, the later one overwrites the
        // index.
        if (pointTest && left <= pointTest->x && pointTest->x <= right && bottom <= pointTest->y &&
            pointTest->y <= top)
            pointTest->hitId = int16_t(index);
        return double(after);
    }

protected:
    // The end points are rounded to whole units for the test, while the drawing keeps the
    // fractions.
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
        // The bounds grow here just when measuring. FillSegment in the fill sink has its own copy
        // of this step that also grows them when drawing.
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
    // Taken from GlobalGState when the sink is made, so the drawing target has to be chosen before
    // that.
    EGraphicsContext* context;
    // The stroke sink collects its lines here. The fill sink gathers its outline in its
    // collector's path instead.
    ePolyCurve path;
    int16_t shade = 0;
    // Tells the fill's Finish whether there is an outline to paint.
    bool drew = false;
    // Turned off by the stroke sink when it outlines a group that has been filled, so the
    // characters do not appear twice.
    bool drawsCharacters = true;
};

// The fill-path collector: the outline of one filled group, gathered in
// a path (mode 3) or written straight to the PostScript context (mode 0).
class ShapeFillPath {
public:
    enum : int32_t { kModePostScript = 0, kModePath = 3 };

    ShapeFillPath() : state(GlobalGState) {}
    void Reset()
    {
        // The mode is chosen once for the whole group. In PostScript mode each piece is written as
        // it arrives and Finish issues the painting operator; in path mode nothing reaches the
        // context until Finish.
        mode = (GlobalGState.contextFlags & kGStatePostScriptContextCurrent) ? kModePostScript : kModePath;
        path.Clear();
    }
    void MoveTo(const DPOINT& point)
    {
        if (mode == kModePostScript)
            PostScriptGraphicsContext.PutMoveTo(GlobalGState.VvpuToDevXf(float(point.x)),
                                                float(GlobalGState.VvpuToDevYd(point.y)), true, true, 1);
        else
            path.MoveTo(point);
    }
    void Finish(int16_t shade, bool nonZero, bool draw, bool strokeOnly)
    {
        if (draw) {
            if (mode == kModePostScript) {
                // A group marked as stroke-only is stroked here even though it came through the
                // fill routine. The fill call takes the opposite of nonZero.
                if (strokeOnly)
                    PostScriptGraphicsContext.PutStroke();
                else
                    PostScriptGraphicsContext.FillPathWithShade(shade, !nonZero);
            } else if (path.Count() > 0) {
                // For a stroke-only group both the closing and the filling argument are false, so
                // an open curve stays open.
                if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
                    context->PolyCurve(path, !strokeOnly, !strokeOnly, shade);
            }
        }
        // The collector is emptied even when nothing was drawn, and the mode returns to path mode.
        // Reset is needed before it can serve a PostScript context again.
        path.Clear();
        mode = kModePath;
    }

    ePolyCurve path;
    int32_t mode = kModePath;
    GState state;  // as the collector found it
    int16_t reserved[3] = {0, 0, 0};
};

class ShapeFillSink : public ShapeRenderSink {
public:
    ShapeFillSink(SHAPEDEF& shape, int32_t first, int32_t horizontalScale, int32_t verticalScale, int32_t groupAngle,
                  int32_t draw, bool trackBounds, int32_t testKind, STVHITTEST* test)
        : ShapeRenderSink(true, draw, trackBounds, testKind, test),
          shape(shape),
          first(first),
          hs(horizontalScale),
          vs(verticalScale),
          groupAngle(groupAngle)
    {
        // This reads the context flags, so the sink has to be created while the context it is to
        // draw on is current.
        collector.Reset();
    }

    void StartGroup(int32_t, const ShapeWalkState&) override { shade = 0; }
    void Line(int32_t index, const DPOINT& from, const DPOINT& to) override
    {
        // Each line is tested, added to the outline and reported to the hook. Its end point is
        // number 0, as it is for a move, because the start belongs to the instruction before.
        TestSegment(index, from, to);
        FillSegment(from, to);
        PointHook(index, 0, RoundPoint(to));
    }
    void Move(int32_t index, const DPOINT& from, const DPOINT& to, bool started) override
    {
        // The segment is tested whether or not an outline has started; just the drawing below
        // depends on that.
        TestSegment(index, from, to);
        // Within a started outline a move is an edge of it.
        if (started || fillStarted)
            FillSegment(from, to);
        PointHook(index, 0, RoundPoint(to));
    }
    void Curve(int32_t index, const FBezier& curve) override
    {
        // The walker passes the index and the curve but not the tag, which is needed to tell slurs
        // and ties from plain curves. A missing instruction counts as a plain curve.
        const PATHINST* inst = shape.GetInstruction(index);
        const uint16_t tag = inst ? inst->tag : kPathRelCurve;
        bool outline = tag == kPathSlur || tag == kPathTie;
        int16_t start[2] = {0, 0}, end[2] = {0, 0};
        double tip = 0.0;
        if (tag == kPathSlur) {
            // A slur takes its thickness from the document options, with an x and a y part at each
            // end.
            start[0] = DocShapeCurveOptions.slurStart[0];
            start[1] = DocShapeCurveOptions.slurStart[1];
            end[0] = DocShapeCurveOptions.slurEnd[0];
            end[1] = DocShapeCurveOptions.slurEnd[1];
            tip = DocShapeCurveOptions.slurTip;
        } else if (tag == kPathTie) {
            const PATHDATA* w = shape.GetInstructionData(index);
            // A tie carries its own vertical thicknesses in words 6 and 7. With fewer than eight
            // words they stay 0, and the tie is then treated as a plain curve.
            if (w && inst->numData >= 8) {
                start[1] = int16_t(w[6].l);
                end[1] = int16_t(w[7].l);
            }
            tip = DocShapeCurveOptions.tieTip;
        }
        // All four parts have to be zero; one nonzero value is enough to keep the filled outline.
        // The strokeOnly flag stays set for the rest of the group, because Finish paints the whole
        // group in one operation.
        if (outline && start[0] == 0 && start[1] == 0 && end[0] == 0 && end[1] == 0) {
            // No thickness: a plain curve, and the group is stroked.
            outline = false;
            strokeOnly = true;
        }
        // The slur is built for every curve but used just where outline is true.
        const FSlur slur(curve, start, end, tip);
        const bool postScript = collector.mode == ShapeFillPath::kModePostScript;
        if (draw) {
            EGraphicsContext* current = GlobalGState.GetCurrentContext();
            PostScriptAreaScope area(PostScriptGraphicsContext);
            if (!outline) {
                if (strokeOnly || postScript) {
                    // PostScript needs the starting point written before the first piece. Once the
                    // outline has started, the previous piece has left the current point there.
                    if (!fillStarted && postScript)
                        collector.MoveTo(curve.points[0]);
                    // A curve that is to be stroked, or goes to PostScript, is sent to the current
                    // context directly; other plain curves join the collected path and are filled
                    // in Finish.
                    if (current)
                        current->DoCurveTo(curve);
                } else {
                    collector.path.AppendBezier(curve);
                }
            } else {
                if (postScript && !fillStarted)
                    collector.MoveTo(curve.points[0]);
                // In PostScript mode the slur draws itself here. Otherwise its outline joins the
                // collected path and is painted together with the rest of the group.
                if (postScript)
                    slur.Draw();
                else
                    slur.AppendOutline(collector.path);
            }
        } else if (trackBounds) {
            double points[8];
            for (int32_t k = 0; k < 4; ++k) {
                points[2 * k] = curve.points[k].x;
                points[2 * k + 1] = curve.points[k].y;
            }
            GrowDrawBoundsByPoints(points);
        }
        if (test) {
            if (outline)
                test->TestSlur(int16_t(index), slur);
            else
                test->TestCurve(int16_t(index), curve, true);
        }
        // Point 0 of the curve is the end of the previous piece and is left out, so points 1 to 3
        // are reported as 0 to 2. AddShapePointHandle depends on this order to find both control
        // points before the end point arrives.
        for (int32_t k = 1; k < 4; ++k)
            PointHook(index, k - 1, RoundPoint(curve.points[k]));
        fillStarted = true;
        // A PostScript slur has already been output by its own Draw. Leaving drew unchanged keeps
        // Finish from painting an empty path when the group holds nothing else.
        if (!(outline && postScript))
            drew = true;
    }
    void Close(int32_t index, const DPOINT& from, const DPOINT& start, bool) override
    {
        // The fill closes the outline; only the test sees the closing edge.
        if (test)
            test->TestLine(int16_t(index), RenderRound(from.x), RenderRound(from.y), RenderRound(start.x),
                           RenderRound(start.y), true);
    }
    void GoToOrigin(int32_t, const DPOINT& to) override
    {
        // A move of the collector has no effect on the bounds, so it is skipped when measuring.
        if (draw)
            collector.MoveTo(to);
    }
    void Box(int32_t index, uint16_t tag, const DPOINT& corner, double width, double height) override
    {
        // The rounded box serves the bounds and the rectangle test; drawing works from the
        // unrounded corner and size.
        const ERECT box = RenderBoxRect(corner, width, height);
        if (draw && context && tag == kPathEllipse) {
            // The centre is truncated: from the float point in float mode,
            // from the truncated corner plus half the integer size otherwise.
            double cx, cy;
            // The two ways can differ by a unit: a corner at 10.7 with width 5 gives trunc(13.2) =
            // 13 in float mode, and 10 + 2 = 12 otherwise.
            if (shape.floatData) {
                cx = std::trunc(corner.x + width / 2.0);
                cy = std::trunc(corner.y + height / 2.0);
            } else {
                cx = std::trunc(corner.x) + double(int32_t(width) / 2);
                cy = std::trunc(corner.y) + double(int32_t(height) / 2);
            }
            context->Ellipse(float(cx), float(cy), float(width), float(height), 0.0f, true, shade);
        } else if (draw && context && tag == kPathRectangle) {
            FRECT r(float(corner.x), float(corner.y + height), float(corner.x + width), float(corner.y));
            // A negative width or height turns the sides round, and they are put in order before
            // the rectangle is drawn.
            if (r.left > r.right)
                std::swap(r.left, r.right);
            if (r.bottom > r.top)
                std::swap(r.bottom, r.top);
            context->Rectangle(r, 0.0f, true, shade);
        } else if (draw && tag == kPathGraphic) {
            // A placed graphic of the shape, from the document's cache; one
            // missing or of no size is skipped.
            const PATHDATA* w = shape.GetInstructionData(index);
            const PATHINST* inst = shape.GetInstruction(index);
            GraphicGroup* graphics = GetGraphicGroup();
            // A graphic is skipped when width and height are both 0; with one of them nonzero it
            // is still passed on. Three words are needed because the third holds the graphic's
            // number.
            if ((width != 0.0 || height != 0.0) && graphics && w && inst && inst->numData >= 3) {
                const int16_t graphic = int16_t(shape.ReadShadeWord(w[2]));
                graphics->DrawById(GraphicID(CurrentDocumentNumber, kShapeGraphicRecordType, graphic, -2, 0), 0, 0,
                                   TruncateToInt32(corner.x), TruncateToInt32(corner.y), int32_t(width),
                                   int32_t(height));
            }
        } else if (!draw && trackBounds) {
            GrowDrawBoundsVvpu64(box.top, box.left, box.bottom, box.right);
        }
        // The corner is truncated for the hook, whereas the points of lines and curves are
        // rounded.
        PointHook(index, 0, EPOINT{TruncateToInt32(corner.x), TruncateToInt32(corner.y)});
        if (!test)
            return;
        // The ellipse is tested with its unrounded measures. Any other box, a placed graphic
        // included, is tested as its rounded rectangle.
        if (tag == kPathEllipse)
            test->TestEllipse(int16_t(index), corner.x, corner.y, width, height, true);
        else
            test->TestRect(int16_t(index), box, true);
    }
    double Character(int32_t index, const FONTSPEC& font, uint16_t character, const DPOINT& at) override
    {
        // The point hook gets the character's origin before the drawing, and the character hook
        // its extent afterwards, since the right edge is known just from the returned advance.
        PointHook(index, 0, RoundPoint(at));
        const double after = ShapeRenderSink::Character(index, font, character, at);
        CharHook(index, font, at.x, after, at.y);
        return after;
    }
    double LineHeight(const FONTSPEC& font) override { return ShapeRenderSink::LineHeight(font); }
    // Has to be called after the walk, because it paints what the walk collected. It does nothing
    // visible when measuring or when no outline was gathered.
    void Finish(bool nonZero)
    {
        collector.Finish(shade, nonZero, draw && drew, strokeOnly);
    }

private:
    // The path and PostScript modes share the rule that the first segment supplies the starting
    // point and later ones add just their end.
    void FillSegment(const DPOINT& from, const DPOINT& to)
    {
        if (draw) {
            if (!fillStarted)
                collector.MoveTo(from);
            if (collector.mode == ShapeFillPath::kModePostScript) {
                PostScriptAreaScope area(PostScriptGraphicsContext);
                PostScriptGraphicsContext.PutLineTo(GlobalGState.VvpuToDevXf(float(to.x)),
                                                    float(GlobalGState.VvpuToDevYd(to.y)), true, true, 1);
            } else {
                if (collector.path.Count() == 0)
                    collector.path.Begin(from);
                collector.path.LineTo(to);
            }
        }
        // The bounds grow both when drawing and when measuring, unlike those of curves in this
        // sink, which grow here just when measuring.
        if (trackBounds)
            GrowDrawBounds(float(std::max(from.y, to.y)), float(std::min(from.x, to.x)),
                           float(std::min(from.y, to.y)), float(std::max(from.x, to.x)));
        // Set when measuring too, so that a later move counts as an edge in both passes and the
        // measured bounds match the drawn outline.
        fillStarted = true;
        drew = true;
    }
    void PointHook(int32_t index, int32_t point, const EPOINT& at)
    {
        // The group is identified to the hook by its first instruction. The scales and the angle
        // go along so that the handle can later undo them.
        if (ShapePointHook)
            ShapePointHook(&shape, first, index, point, at.x, at.y, hs, vs, groupAngle);
    }
    void CharHook(int32_t index, const FONTSPEC& font, double before, double after, double y)
    {
        if (!ShapeCharHook || !context)
            return;
        const FONTSPEC saved = context->fontState.font;
        SetDrawFont(font);
        const REALISEDFONTMETRICS* metrics = context->GetRealizedFont();
        SetDrawFont(saved);
        const int32_t ascent = metrics ? metrics->ascent : 0;
        const int32_t descent = metrics ? metrics->descent : 0;
        // The hook receives the character's box as left, top, right and bottom in whole units.
        // With no metrics the box has no height.
        ShapeCharHook(index, RenderRound(before), RenderRound(y) + ascent, RenderRound(after),
                      RenderRound(y) - descent);
    }

    SHAPEDEF& shape;
    int32_t first;
    int32_t hs;
    int32_t vs;
    int32_t groupAngle;
    ShapeFillPath collector;
    // True once the outline has its first segment or curve. It decides both whether a starting
    // point is written and whether a move counts as an edge.
    bool fillStarted = false;
    bool strokeOnly = false;
};

// The second base gives the line-end routines access to this sink: they ask whether it draws, add
// to its path and flush it when a piece needs separate painting.
class ShapeStrokeSink : public ShapeRenderSink, public LineEndStroke {
public:
    ShapeStrokeSink(int32_t strokeMode, int32_t draw, bool trackBounds, int32_t testKind, STVHITTEST* test)
        : ShapeRenderSink(false, draw, trackBounds, testKind, test), stroking(strokeMode != 0)
    {
        // The outline of a filled group leaves its characters to the fill.
        drawsCharacters = strokeMode != 0;
        // Every stroked group starts solid, 4 VVPU wide, without line ends.
        if (context) {
            // The destructor puts this pen back, so line widths, dashes and ends set by one group
            // do not reach the next. Finish has to run before that.
            savedPen = context->pen;
            context->SetPen(3, float(kStrokeStartWidth64) / 64.0f, 0.0f, 0.0f, 0);
        }
    }
    ~ShapeStrokeSink() override
    {
        if (context)
            context->pen = savedPen;
    }

    void Move(int32_t index, const DPOINT&, const DPOINT& to, bool) override
    {
        // A move adds neither bounds nor a tested segment here; in the fill it can be an edge of
        // the outline.
        if (draw)
            path.MoveTo(to);
        StrokePointHook(index, 0, RoundPoint(to));
    }
    // Lines and curves drawn with a pen that carries line ends are
    // shortened at those ends and get their shapes.
    void Line(int32_t index, const DPOINT& from, const DPOINT& to) override
    {
        StrokePointHook(index, 0, RoundPoint(to));
        // Line ends are looked up just when drawing. A measuring pass takes the plain branch and
        // uses the line at its full length.
        const int32_t ends = draw ? GetPenLineEnds(nullptr, nullptr, nullptr, nullptr) : 0;
        if (ends == 0) {
            ShapeRenderSink::Line(index, from, to);
            return;
        }
        // The test uses the unshortened line, so the part covered by an end shape can still be
        // hit.
        TestSegment(index, from, to);
        StrokeLineWithEnds(*this, from, to, ends);
        drew = true;
    }
    void Curve(int32_t index, const FBezier& curve) override
    {
        // Points are numbered as in the fill sink, 0 and 1 for the controls and 2 for the end, so
        // the hook cannot tell the two passes apart.
        for (int32_t k = 1; k < 4; ++k)
            StrokePointHook(index, k - 1, RoundPoint(curve.points[k]));
        const int32_t ends = draw ? GetPenLineEnds(nullptr, nullptr, nullptr, nullptr) : 0;
        if (ends == 0) {
            ShapeRenderSink::Curve(index, curve);
            return;
        }
        StrokeCurveWithEnds(*this, curve, ends);
        drew = true;
        if (test)
            test->TestCurve(int16_t(index), curve, fill);
    }
    bool CharacterLine(int32_t index, const DPOINT& start, const DPOINT& end, bool slanted, int32_t shift,
                       uint16_t character, const FONTSPEC& font, DPOINT* moved) override
    {
        // Just the start of the line is reported, as point 0.
        if (stroking && ShapePointHook && hookShape)
            ShapePointHook(hookShape, hookFirst, index, 0, RenderRound(start.x), RenderRound(start.y), hookHs,
                           hookVs, groupAngle);
        CharacterLineSpec line;
        line.index = index;
        line.start = start;
        line.end = end;
        line.slanted = slanted;
        line.shift = shift;
        line.character = character;
        line.font = font;
        line.trackBounds = trackBounds;
        line.stroke = stroking;
        line.pointTest = pointTest;
        // The answer and the point in moved come from DrawCharacterLine and are handed straight
        // back to the walker.
        const bool wasMoved = DrawCharacterLine(*this, line, moved);
        if (draw)
            drew = true;
        return wasMoved;
    }
    bool Drawing() const override { return draw; }
    ePolyCurve& StrokedPath() override { return path; }
    void FlushStroke() override { Flush(); }
    void GoToOrigin(int32_t, const DPOINT& to) override
    {
        if (draw)
            path.MoveTo(to);
    }
    void Close(int32_t index, const DPOINT& from, const DPOINT& start, bool closes) override
    {
        // Without a closing edge the path just returns to the start, so later pieces begin there
        // and no line is drawn back.
        if (!closes) {
            if (draw)
                path.MoveTo(start);
            return;
        }
        // The closing edge is added as a real line, and the closed flag then tells the next
        // PolyCurve call to join the ends. The flag is cleared by Flush so that it does not reach
        // a later piece.
        TestSegment(index, from, start);
        AddLine(from, start);
        if (draw)
            closed = true;
    }
    double Character(int32_t index, const FONTSPEC& font, uint16_t character, const DPOINT& at) override
    {
        // In this case drawsCharacters is false, so the base answers at.x without drawing, and the
        // hooks are not called a second time after the fill.
        if (!stroking)
            return ShapeRenderSink::Character(index, font, character, at);
        StrokePointHook(index, 0, RoundPoint(at));
        const double after = ShapeRenderSink::Character(index, font, character, at);
        if (ShapeCharHook && context) {
            const FONTSPEC saved = context->fontState.font;
            SetDrawFont(font);
            const REALISEDFONTMETRICS* metrics = context->GetRealizedFont();
            SetDrawFont(saved);
            const int32_t ascent = metrics ? metrics->ascent : 0;
            const int32_t descent = metrics ? metrics->descent : 0;
            ShapeCharHook(index, RenderRound(at.x), RenderRound(at.y) + ascent, RenderRound(after),
                          RenderRound(at.y) - descent);
        }
        return after;
    }
    void Box(int32_t index, uint16_t tag, const DPOINT& corner, double width, double height) override
    {
        StrokePointHook(index, 0, EPOINT{TruncateToInt32(corner.x), TruncateToInt32(corner.y)});
        // Outlines of ellipses and rectangles take the group's line width.
        const ERECT box = RenderBoxRect(corner, width, height);
        // The width comes from the sink's own record in 1/64 units, so 256 gives 4. The shape is
        // drawn at once and does not pass through the collected path.
        const float penWidth = float(lineWidth) / 64.0f;
        if (draw && context && tag == kPathEllipse) {
            context->Ellipse(float(corner.x + width / 2.0), float(corner.y + height / 2.0), float(width),
                             float(height), penWidth, false, -1);
        } else if (draw && context && tag == kPathRectangle) {
            FRECT r(float(corner.x), float(corner.y + height), float(corner.x + width), float(corner.y));
            if (r.left > r.right)
                std::swap(r.left, r.right);
            if (r.bottom > r.top)
                std::swap(r.bottom, r.top);
            context->Rectangle(r, penWidth, false, -1);
        } else if (!draw && trackBounds) {
            GrowDrawBoundsVvpu64(box.top, box.left, box.bottom, box.right);
        }
        if (!test)
            return;
        // Just ellipses and rectangles are tested here; a placed graphic is left to the fill's
        // test.
        if (tag == kPathEllipse)
            test->TestEllipse(int16_t(index), corner.x, corner.y, width, height, false);
        else if (tag == kPathRectangle)
            test->TestRect(int16_t(index), box, false);
    }
    // A pen change strokes what was collected with the pen it was collected with.
    void LineWidth(int32_t width64) override
    {
        Flush();
        // Kept beside the pen's width because Box passes the width explicitly.
        lineWidth = width64;
        if (context)
            context->pen.width = float(width64) / 64.0f;
    }
    void Dash(float length, float gap) override
    {
        // The dash pattern belongs to the pen and applies to a whole PolyCurve call, so lines
        // collected before the change have to be painted first.
        Flush();
        if (context) {
            context->pen.dashLength = length;
            context->pen.dashGap = gap;
        }
    }
    // The pen carries the ends for the rest of the group: start kind in the
    // low half of the first word, end kind in the high half.
    void LineEnds(int32_t kinds, int32_t startShape, int32_t endShape) override
    {
        if (!context)
            return;
        // No flush is needed, because Line and Curve ask the pen for its ends at each piece. Kinds
        // of 0x00020001 give start kind 1 and end kind 2; the unsigned shift keeps a negative word
        // from spreading its sign.
        context->pen.lineEnds.startKind = int16_t(kinds & 0xFFFF);
        context->pen.lineEnds.endKind = int16_t((uint32_t(kinds) >> 16) & 0xFFFF);
        context->pen.lineEnds.startShape = startShape;
        context->pen.lineEnds.endShape = endShape;
    }
    bool CharactersAtCurrentPoint() const override { return drawsCharacters; }
    void CharacterMovedTo(const DPOINT& at) override
    {
        if (draw)
            path.MoveTo(at);
    }
    DPOINT TurnedCharacter(int32_t index, const FONTSPEC& font, uint16_t character, const DPOINT& at,
                           int32_t angle) override;
    void TextBlock(int32_t, const int32_t* words, const DPOINT& at) override;
    // Strokes what the path holds and starts it again at its current point.
    void Flush()
    {
        // Nothing is painted when measuring, since the path stays empty then.
        if (!draw || path.Count() == 0)
            return;
        // The current point is read before the trailing moves are cut off, because such a move may
        // be what set it. The restarted path has to go on from there.
        DPOINT current{};
        path.GetCurrentPoint(current);
        path.TrimTrailingMoves();
        // If the path held nothing but moves it is empty now and stays so; the next line then
        // begins it at its own starting point.
        if (path.Count() > 0 && context) {
            context->PolyCurve(path, closed, false, 0);
            // The closed flag applied to the piece just painted. Left set, it would join the ends
            // of the next one.
            closed = false;
            path.Clear();
            path.Begin(current);
        }
    }
    void Finish()
    {
        if (!draw || !context)
            return;
        // The last part of the group is painted as in Flush, but the path is not begun again
        // because the group is over.
        path.TrimTrailingMoves();
        if (path.Count() > 0)
            context->PolyCurve(path, closed, false, 0);
        path.Clear();
    }

private:
    static constexpr int32_t kStrokeStartWidth64 = 256;
    // The designer's point hook sees each point of a stroked group once;
    // the outline after a fill leaves them to the fill.
    void StrokePointHook(int32_t index, int32_t point, const EPOINT& at)
    {
        // All three conditions are needed: after a fill the points have been reported already, the
        // designer may have no hook installed, and hookShape is null until StrokePath sets it.
        if (stroking && ShapePointHook && hookShape)
            ShapePointHook(hookShape, hookFirst, index, point, at.x, at.y, hookHs, hookVs, groupAngle);
    }

public:
    int32_t groupAngle = 0;  // texts placed in the group are turned by it
    // What the shape designer's point hook is told about the group.
    SHAPEDEF* hookShape = nullptr;
    // The index of the group's first instruction, passed to the hook as the group. The scales
    // beside it are per mille and start at 1000, unscaled.
    int32_t hookFirst = 0;
    int32_t hookHs = 1000;
    int32_t hookVs = 1000;

private:
    // The default-font entry of texts placed in shapes.
    static constexpr int32_t kStrokeTextBlockFontEntry = 8;
    // Starts at the width the constructor gives the pen, so a box before any line-width
    // instruction matches the lines around it.
    int32_t lineWidth = kStrokeStartWidth64;
    bool stroking;
    bool closed = false;
    EPEN savedPen;
};

DPOINT ShapeStrokeSink::TurnedCharacter(int32_t, const FONTSPEC& font, uint16_t character, const DPOINT& at,
                                        int32_t angle)
{
    // Without a context there is no font to measure, so the character takes no room.
    if (!context)
        return at;
    const FONTSPEC saved = context->fontState.font;
    SetDrawFont(font);
    const REALISEDFONTMETRICS* metrics = context->GetRealizedFont();
    const double ascent = metrics ? metrics->ascent : 0;
    const double descent = metrics ? metrics->descent : 0;
    const uint8_t keptMeasureOnly = GlobalGState.measureOnly;
    if (!draw)
        GlobalGState.measureOnly = 1;
    const WCHAR unit = WCHAR(character);
    float ignored = 0.0f;
    // The end point has moved in both directions when the text is turned, so the whole point is
    // answered and not just an x. Setting measureOnly makes the same call serve for measuring.
    const DPOINT after = context->DrawRotatedStringW(&unit, 1, at, angle, draw != 0, 0, &ignored);
    GlobalGState.measureOnly = keptMeasureOnly;
    SetDrawFont(saved);
    if (trackBounds) {
        // The upright box of the character turned about its start; its
        // enclosing rectangle, truncated, goes into the bounds.
        const double advance = std::hypot(after.x - at.x, after.y - at.y);
        // The length of the way from start to end is the advance along the turned baseline: an end
        // at (3, 4) from the start gives 5. The box is laid out upright with that width and then
        // turned.
        const EANGLE turn = EANGLE::FromRaw(angle);
        DPOINT corners[4] = {{at.x, at.y + ascent},
                             {at.x + advance, at.y + ascent},
                             {at.x + advance, at.y - descent},
                             {at.x, at.y - descent}};
        double left = 0, right = 0, top = 0, bottom = 0;
        for (int32_t k = 0; k < 4; ++k) {
            // The turn is about the character's start, which keeps the baseline's beginning in
            // place. The first corner supplies the initial limits, so the zeros above never enter
            // the result.
            turn.RotatePointF(&corners[k], at, 1);
            left = k ? std::min(left, corners[k].x) : corners[k].x;
            right = k ? std::max(right, corners[k].x) : corners[k].x;
            top = k ? std::max(top, corners[k].y) : corners[k].y;
            bottom = k ? std::min(bottom, corners[k].y) : corners[k].y;
        }
        AddRectToDrawBounds(TruncateToInt32(top), TruncateToInt32(left), TruncateToInt32(bottom),
                            TruncateToInt32(right));
    }
    if (draw)
        drew = true;
    return after;
}

void ShapeStrokeSink::TextBlock(int32_t, const int32_t* words, const DPOINT& at)
{
    const char* text = nullptr;
    // The low halves of the first two words identify the text. The entry stays locked while text
    // is in use, so the unlock at the end has to be reached by every path that got past this test.
    RawTextCacheEntry* entry = LockRawTextString(uint16_t(words[0] & 0xFFFF), uint16_t(words[1] & 0xFFFF), &text);
    if (!entry)
        return;
    const int32_t x = TruncateToInt32(at.x);
    const int32_t y = TruncateToInt32(at.y);
    FONTSPEC font{};
    font.SetFromDefault(kStrokeTextBlockFontEntry);
    ALIGNED_TEXT_BLOCK block;
    // Words 2 and 3 give the frame and word 4 one further setting. If the block cannot be set up,
    // nothing is drawn or measured, but the text is still unlocked.
    if (text && block.SetTextAndFrame(text, x, y, words[2], words[3], font, words[4], 0)) {
        // The anchor is taken as the baseline at the text start: the block
        // moves up by the distance from the anchor down to it.
        TextLineMetrics first;
        block.GetLineMetricsAt(0, false, &first);
        // With the anchor at 100 and the first baseline at 88 the block moves to 112, which brings
        // the baseline to 100.
        block.MoveTo(TextBlockPoint{block.anchorX, block.anchorY + (block.anchorY - first.baseline)});
        block.rotation = groupAngle;
        // The turn is about the original position, not about the anchor just moved, so the start
        // of the baseline stays where the shape placed it.
        block.rotationOrigin = TextBlockPosition{x, y};
        if (draw && context) {
            // The text takes the colour in force for the drawing, not one from the default font
            // entry.
            COLORREF colour = 0;
            GetDrawColor(&colour);
            block.defaultStyle.color = colour;
            block.DrawTextBlockAt(0, nullptr, 0, 0);
        }
        // The text bounds are relative to the anchor, so it is added back to get positions in the
        // drawing.
        if (trackBounds) {
            const ERECT& b = block.textBounds;
            GrowDrawBounds(float(b.top + block.anchorY), float(b.left + block.anchorX),
                           float(b.bottom + block.anchorY), float(b.right + block.anchorX));
        }
    }
    UnlockRawText(entry);
}

ShapeWalkParams RenderParams(const SHAPEDEF& shape, int32_t horizontalScale, int32_t verticalScale,
                             int32_t outerAngle, int32_t groupAngle, int32_t originX, int32_t originY)
{
    ShapeWalkParams params;
    params.horizontalScale = horizontalScale;
    params.verticalScale = verticalScale;
    params.outerAngle = outerAngle;
    params.groupAngle = groupAngle;
    params.groupOrigin = DPOINT{double(originX), double(originY)};
    // Both values are read from the shape itself, so startObject has to be set before a routine
    // runs; Draw does this before its first instruction.
    params.rotateCenter = shape.rotateCenter;
    params.startObject = shape.startObject;
    return params;
}

void KeepWalkState(SHAPEDEF& shape, const ShapeWalkState& state)
{
    // The walker works on its own state. Copying its end position back lets the next group or
    // instruction continue from there.
    shape.curpnt = state.curpnt;
    shape.startPoint = state.startPoint;
    shape.objectOrigin = state.objectOrigin;
}

}  // namespace

void SHAPEDEF::FillPath(int32_t first, int32_t end, bool nonZero, int32_t horizontalScale, int32_t verticalScale,
                        int32_t outerAngle, int32_t groupAngle, int32_t originX, int32_t originY, int32_t draw,
                        bool trackBounds, int32_t testKind, STVHITTEST* test)
{
    // Filled primitives get no outline of their own, and zero-width lines
    // are not dropped.
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // The pen is kept because its width is set to 0 for the fill; it is put back once Finish has
    // painted the group.
    EPEN saved;
    if (context) {
        saved = context->pen;
        context->pen.width = 0.0f;
    }
    HITPOINTSTUFF* point = testKind == kShapeTestPoint ? static_cast<HITPOINTSTUFF*>(test) : nullptr;
    // The count has to start at 0 for each group, since its parity decides the hit: three
    // crossings put the point inside, two put it outside. A hit on the whole group replaces one
    // found on a single character.
    if (point)
        point->crossings = 0;
    ShapeFillSink sink(*this, first, horizontalScale, verticalScale, groupAngle, draw, trackBounds, testKind, test);
    ShapeWalkState state;
    WalkShapePath(*this, first, end,
                  RenderParams(*this, horizontalScale, verticalScale, outerAngle, groupAngle, originX, originY), sink,
                  &state);
    KeepWalkState(*this, state);
    // An odd number of crossings puts the point inside: the group is hit as
    // a whole and reports its first instruction.
    if (point && (point->crossings & 1))
        point->hitId = int16_t(first);
    // This comes before the pen is restored, because the filled outline must not be painted with
    // the earlier line width.
    sink.Finish(nonZero);
    if (context)
        context->pen = saved;
}

void SHAPEDEF::StrokePath(int32_t first, int32_t end, int32_t strokeMode, int32_t horizontalScale,
                          int32_t verticalScale, int32_t outerAngle, int32_t groupAngle, int32_t originX,
                          int32_t originY, int32_t draw, bool trackBounds, int32_t testKind, STVHITTEST* test)
{
    // The sink sets the group's starting pen when it is created and restores the earlier one when
    // this function ends, so its lifetime spans the whole stroke.
    ShapeStrokeSink sink(strokeMode, draw, trackBounds, testKind, test);
    // These fields have to be filled in before the walk, which already calls the hook and places
    // texts.
    sink.groupAngle = groupAngle;
    sink.hookShape = this;
    sink.hookFirst = first;
    sink.hookHs = horizontalScale;
    sink.hookVs = verticalScale;
    ShapeWalkState state;
    WalkShapePath(*this, first, end,
                  RenderParams(*this, horizontalScale, verticalScale, outerAngle, groupAngle, originX, originY), sink,
                  &state);
    KeepWalkState(*this, state);
    // The path still holds what was added since the last pen change; without this call it would
    // never be painted.
    sink.Finish();
}

// ---- Drawing a whole definition -------------------------------------------------------

ShapePointHookFn ShapePointHook = nullptr;
// Like ShapePointHook, this is a global that the sinks test for null. Code that sets it for one
// run should put the earlier value back.
ShapeCharHookFn ShapeCharHook = nullptr;
// Read by the fill for the thickness and tip of slurs and for the tip of ties.
ShapeCurveOptions DocShapeCurveOptions;

// The whole definition is run once, drawing or measuring, and the shape's bounds are replaced by
// what the run covered. GetWidth therefore describes the latest run.
int16_t SHAPEDEF::Draw(int32_t x, int32_t y, bool draw)
{
    StDrawContext device;
    GState& state = GlobalGState;
    // The scales in force are recorded for the unscaling at the end. BuildHandles sets the shape's
    // own percentages beforehand so that this does not change them.
    horzPerc = state.horizontalScale;
    vertPerc = state.verticalScale;
    EGraphicsContext* context = state.GetCurrentContext();
    EPEN saved;
    if (context) {
        saved = context->pen;
        context->ResetPen();
    }
    startObject = DPOINT{double(x), double(y)};
    startPoint = startObject;
    DrawBounds frame;
    frame.Init();
    frame.Begin(kDrawBoundsPolyline);
    // The outermost level runs unscaled, at 1000 per mille, and unrotated. Bounds are tracked in
    // both modes.
    const int32_t stop = RunInstructions(0, CountInstructions(), 1000, 1000, 0, 0, x, y, draw ? 1 : 0, true,
                                         kShapeTestNone, nullptr);
    EndDrawBounds(frame, draw);
    if (context)
        context->pen = saved;
    // Nested runs move the draw position to their own origins.
    startObject = DPOINT{double(x), double(y)};
    ERECT rect = frame.GetRect();
    // The limits are the markers of a frame that nothing has grown, so they are treated like an
    // empty rectangle.
    if (!rect.IsEmpty() && rect.left != INT_MAX && rect.right != INT_MIN) {
        if (rect.left > rect.right)
            std::swap(rect.left, rect.right);
        if (rect.bottom > rect.top)
            std::swap(rect.bottom, rect.top);
        // A percent of 0 leaves the rectangle as it is (counts as 100).
        UnscaleRectByPercent(rect, horzPerc, vertPerc);
        // Stored without the view's scale and in 1/64 units, so the width does not change with the
        // zoom.
        boundRect = rect;
    } else {
        // Nothing drawn: the zero-size rectangle at the position.
        boundRect.left = x == INT_MAX ? INT_MAX : x * 64;
        // A position of 10 gives 640 on both sides, and so a width of 0. An integer limit is
        // passed on as a marker because multiplying it would overflow.
        boundRect.right = x == INT_MIN ? INT_MIN : x * 64;
        boundRect.top = y == INT_MIN ? INT_MIN : y * 64;
        boundRect.bottom = y == INT_MAX ? INT_MAX : y * 64;
    }
    return int16_t(stop);
}

// Loads a shape, draws or measures it at a percentage of the current scale and answers its bounds,
// in 1/64 units with the scale taken out. The global scales are as before when it returns.
ERECT DrawShapeAtScale(ERECT* bounds, int32_t x, int32_t y, uint16_t number, const ShapeHeader* header,
                       int32_t flags, float horizontalPercent, float verticalPercent)
{
    SHAPEDEF shape;
    ShapeHeader given = header ? *header : ShapeHeader{};
    // Without a header the shape loads its own. A given one is copied first, so the caller's stays
    // unchanged. A failed load answers the zero rectangle.
    const bool loaded = header ? shape.LoadFromRecords(number, given) : shape.Load(number);
    ERECT rect(0, 0, 0, 0);
    if (loaded) {
        GState& state = GlobalGState;
        GSTATE_SCALES saved;
        saved.CaptureCurrent();
        // A percent of 0 counts as 100: no scale divides by zero.
        const float hp = horizontalPercent > 0.0f ? horizontalPercent : 100.0f;
        const float vp = verticalPercent > 0.0f ? verticalPercent : 100.0f;
        const float oldH = state.horizontalScale;
        const float oldV = state.verticalScale;
        // The percentage applies on top of the scale in force: a scale of 80 with 50 percent gives
        // 40.
        const float newH = oldH * hp / 100.0f;
        const float newV = oldV * vp / 100.0f;
        if (newH > 0.0f && newV > 0.0f && (newH != oldH || newV != oldV)) {
            state.SetScaleXY(newH, newV, true, false);
            // The position is converted so that it stays at the same place on the device: at half
            // the scale, an x of 100 becomes 200. The old scale has to be read before SetScaleXY
            // changes it.
            x = RoundHalfAwayToInt32(double(x) * oldH / newH);
            y = RoundHalfAwayToInt32(double(y) * oldV / newV);
        }
        // Flags of 0 run the shape for its bounds alone.
        shape.Draw(x, y, flags != 0);
        rect = shape.boundRect;
        saved.Restore();
    }
    if (bounds)
        *bounds = rect;
    return rect;
}
