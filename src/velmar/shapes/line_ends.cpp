/*
 * Puts arrowheads and other end shapes on straight lines, curves and character lines. The stroking
 * functions shorten the body by kLineEndInset at an end that has a shape, and pass the true tips
 * to DrawLineEnds. That reads kinds and shape numbers from the current pen, and DrawLineEnd turns
 * each shape along the line as seen on the device and draws it at the uniform scale. The work goes
 * through GlobalGState, whose scales are put back afterwards. StrokeLineWithEnds leaves its path
 * unstroked, while curves and drawn character lines flush theirs.
 */
#include "velmar/shapes/line_ends.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/stv_hit_test.h"
#include "velmar/shapes/custom_line_path.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"

namespace {

// Set while line ends are drawn: a line-end shape goes through the shape
// renderer again, and what it strokes gets no line ends of its own.
bool LineEndsBeingDrawn = false;

// The bounds words of the group that wraps a document shape used as a line
// end: the empty markers, as floats.
constexpr float kLineEndGroupBoundsLow = -2147483648.0f;
constexpr float kLineEndGroupBoundsHigh = 2147483648.0f;
// Scale words are in thousandths, so 1000 keeps the shape at its own size.
constexpr float kLineEndGroupScale = 1000.0f;

// The baseline offset of a character line is given in 1/250 of the font size.
constexpr double kCharLineShiftUnit = 250.0;
// The half height of the box a level character line reports, VVPU.
constexpr double kCharLineBoxHalfHeight = 12.0;

// Both drawing scales at the state's uniform scale for the life of the
// object, so that lengths and shapes come out the same on both axes; the
// scales and conversion factors are as they were afterwards. With `record`
// the changes go into a recording display list too.
class LineEndUniformScales {
public:
    // Leaves the state alone when the uniform scale is not positive or is already in force on both
    // axes; `changed` then stays false and the destructor does nothing either.
    explicit LineEndUniformScales(bool record) : record(record)
    {
        GState& state = GlobalGState;
        horizontal = state.horizontalScale;
        vertical = state.verticalScale;
        std::memcpy(factors, state.factors, sizeof(factors));
        const float uniform = state.uniformScale;
        if (uniform > 0.0f && (uniform != horizontal || uniform != vertical)) {
            state.SetScaleXY(uniform, uniform, record, false);
            changed = true;
        }
    }
    ~LineEndUniformScales()
    {
        if (!changed)
            return;
        GState& state = GlobalGState;
        state.SetScaleXY(horizontal, vertical, record, true);
        // The factors go back after the scales, since setting the scales can change them again.
        std::memcpy(state.factors, factors, sizeof(factors));
    }
    LineEndUniformScales(const LineEndUniformScales&) = delete;
    LineEndUniformScales& operator=(const LineEndUniformScales&) = delete;

private:
    bool record;
    bool changed = false;
    float horizontal = 0.0f;
    float vertical = 0.0f;
    float factors[12] = {};
};

DPOINT LineEndToDevice(const DPOINT& p)
{
    return DPOINT{GlobalGState.VvpuToDevXd(p.x), GlobalGState.VvpuToDevYd(p.y)};
}

DPOINT LineEndFromDevice(const DPOINT& p)
{
    return DPOINT{GlobalGState.DevToVvpuXd(p.x), GlobalGState.DevToVvpuYd(p.y)};
}

// A length in VVPU on the device, at the uniform scale.
double LineEndDeviceLength(double length)
{
    LineEndUniformScales uniform(false);
    return GlobalGState.VvpuToDevXd(length);
}

// Only the low 16 bits of the shape word count, as in the numbers GetPenLineEnds hands out:
// 0x10000 leaves 0 and means no end.
bool LineEndPresent(uint16_t kind, int32_t shape)
{
    return (kind == kLineEndPreset || kind == kLineEndShape) && (uint32_t(shape) & 0xFFFF) != 0;
}

EPOINT CharLineTurned(int32_t x64, int32_t y64, const EANGLE& angle)
{
    POINT p{x64, y64};
    angle.RotatePoint(&p, 1);
    return p;
}

// Points on the edge count as inside, and opposite sides may come in either order.
bool CharLineBoxHolds(const HITPOINTSTUFF& test, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return std::min(left, right) <= test.x && test.x <= std::max(left, right) && std::min(top, bottom) <= test.y &&
           test.y <= std::max(top, bottom);
}

void CharLineGrowSpan(const DPOINT& a, const DPOINT& b)
{
    GrowDrawBounds(float(std::max(a.y, b.y)), float(std::min(a.x, b.x)), float(std::min(a.y, b.y)),
                   float(std::max(a.x, b.x)));
}

}  // namespace

// Each pointer may be null. Without a current context the answer is 0 and nothing is written, so
// callers preset their variables. Kinds and shape numbers are written even for an end that is not
// present; only the returned bits tell whether there is something to draw.
int32_t GetPenLineEnds(uint16_t* startShape, uint16_t* endShape, uint16_t* startKind, uint16_t* endKind)
{
    const EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return 0;
    const PenLineEnds& ends = context->pen.lineEnds;
    const uint16_t sk = uint16_t(ends.startKind), ek = uint16_t(ends.endKind);
    if (startShape)
        *startShape = uint16_t(uint32_t(ends.startShape) & 0xFFFF);
    if (endShape)
        *endShape = uint16_t(uint32_t(ends.endShape) & 0xFFFF);
    if (startKind)
        *startKind = sk;
    if (endKind)
        *endKind = ek;
    return (LineEndPresent(sk, ends.startShape) ? kPenHasStartEnd : 0) |
           (LineEndPresent(ek, ends.endShape) ? kPenHasEndEnd : 0);
}

// In each pair the first point only gives the direction and the tip gives the place. A pair for an
// end the pen does not have is ignored, so callers can pass both regardless.
void DrawLineEnds(const DPOINT& startFrom, const DPOINT& startTip, const DPOINT& endFrom, const DPOINT& endTip)
{
    if (LineEndsBeingDrawn)
        return;
    uint16_t startShape = 0, endShape = 0, startKind = 0, endKind = 0;
    const int32_t ends = GetPenLineEnds(&startShape, &endShape, &startKind, &endKind);
    LineEndsBeingDrawn = true;
    if (ends & kPenHasStartEnd)
        DrawLineEnd(startFrom, startTip, startKind, startShape);
    if (ends & kPenHasEndEnd)
        DrawLineEnd(endFrom, endTip, endKind, endShape);
    LineEndsBeingDrawn = false;
}

void DrawLineEnd(const DPOINT& from, const DPOINT& tip, uint16_t kind, uint16_t shape)
{
    // The device angle and the old scales have to be taken before `uniform` changes the state
    // further down.
    GState& state = GlobalGState;
    // The direction as the line appears on the device.
    const EANGLE angle =
        VectorDirection(state.VvpuToDevXd(tip.x - from.x), state.VvpuToDevYd(tip.y - from.y));
    const double sx = state.horizontalScale, sy = state.verticalScale, u = state.uniformScale;
    DPOINT at = tip;
    // The tip must land on the same device point under the new scale: x = 100 at a horizontal
    // scale of 0.5 becomes 50 when the uniform scale is 1. LineEndUniformScales makes the same
    // test, so without a positive uniform scale neither the point nor the scales change.
    if (u > 0.0) {
        // Where the line ends on the device, in units of the uniform scale.
        at = DPOINT{tip.x * sx / u, tip.y * sy / u};
    }
    LineEndUniformScales uniform(true);
    DrawLineEndShape(at, angle, kind, shape);
}

void DrawLineEndShape(const DPOINT& tip, const EANGLE& angle, uint16_t kind, uint16_t shape)
{
    SHAPEDEF definition;
    if (BuildLineEndShape(definition, angle, kind, shape))
        definition.Draw(TruncateToInt32(tip.x), TruncateToInt32(tip.y), true);
}

// For a preset, `shape` is the arrowhead number; for kLineEndShape it is the number of a stored
// definition, which is wrapped in a group that carries the angle. False means there is nothing to
// draw: an unknown kind, an unknown preset or a definition that does not load.
bool BuildLineEndShape(SHAPEDEF& definition, const EANGLE& angle, uint16_t kind, uint16_t shape)
{
    if (kind == kLineEndPreset)
        return BuildPresetArrowhead(definition, shape, 0.0f, 0.0f, angle);
    if (kind != kLineEndShape)
        return false;
    SHAPEDEF loaded;
    if (!loaded.Load(shape))
        return false;
    definition.SetFloatData(true);
    const float words[8] = {0.0f,
                            0.0f,
                            kLineEndGroupBoundsHigh,
                            kLineEndGroupBoundsLow,
                            kLineEndGroupBoundsLow,
                            kLineEndGroupBoundsHigh,
                            kLineEndGroupScale,
                            kLineEndGroupScale};
    definition.AddGroupStartF(kPathStartGroup, words, angle.GetRaw(), 0.0f, 0.0f);
    definition.AppendShape(loaded);
    definition.AppendInstruction(kPathEndGroup, {});
    definition.AppendEnd();
    return true;
}

// From (0, 0) towards (30, 40), a distance of 10 gives (6, 8). The distance is not limited to the
// gap between the points, and coinciding points give `from` back instead of dividing by zero.
DPOINT PointTowards(const DPOINT& from, const DPOINT& to, double distance)
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    if (length == 0.0 || !std::isfinite(length))
        return from;
    return DPOINT{from.x + distance * dx / length, from.y + distance * dy / length};
}

// The step is made on the device because the two axes may be scaled differently; there the inset
// looks equally long whatever way the line runs.
DPOINT InsetPointOnDevice(const DPOINT& from, const DPOINT& to, double length)
{
    const double deviceLength = LineEndDeviceLength(length);
    return LineEndFromDevice(PointTowards(LineEndToDevice(from), LineEndToDevice(to), deviceLength));
}

void TrimBezierStart(FBezier& curve, double length)
{
    BezierPoints points;
    for (int32_t k = 0; k < 4; ++k)
        points.p[k] = LineEndToDevice(curve.points[k]);
    double remaining = LineEndDeviceLength(length);
    const double t = points.ParameterAtLength(remaining, 0.5);
    BezierPoints first;
    // The piece before t goes into `first` and is dropped; `points` keeps the rest, which becomes
    // the new curve.
    points.SplitAt(t, first);
    for (int32_t k = 0; k < 4; ++k)
        curve.points[k] = LineEndFromDevice(points.p[k]);
    curve.Recompute();
}

// Rounds to the nearest whole number of repeats and spreads the difference over the gaps between
// them. A length of 100 with unit 30 gives 3 repeats and 5 extra per gap, so they start at 0, 35
// and 70 and the last ends at 100. For a length of 80 the extra is -5 and they overlap. Fewer than
// two repeats have no gap, and a unit of zero or less gives none.
void SpreadRepeats(int32_t* count, bool* spread, double length, double unit, double* extra)
{
    int32_t n = 0;
    if (unit > 0.0)
        n = RoundHalfAwayToInt32(double(float(length) / float(unit)));
    const bool between = n >= 2;
    if (count)
        *count = n;
    if (spread)
        *spread = between;
    if (extra)
        *extra = between ? (length - unit * n) / double(n - 1) : 0.0;
}

EPOINT ToEPOINT64(const DPOINT& p)
{
    return EPOINT{RoundHalfAwayToInt32(p.x * 64.0), RoundHalfAwayToInt32(p.y * 64.0)};
}

EPointF ToFloatPoint64(const EPOINT& p64)
{
    return EPointF{float(p64.x / 64.0), float(p64.y / 64.0)};
}

void StrokeLineWithEnds(LineEndStroke& stroke, const DPOINT& start, const DPOINT& end, int32_t ends)
{
    ePolyCurve& path = stroke.StrokedPath();
    DPOINT from = start, to = end;
    if (ends & kPenHasStartEnd) {
        from = InsetPointOnDevice(start, end, kLineEndInset);
        path.MoveTo(from);
    }
    if (ends & kPenHasEndEnd)
        to = InsetPointOnDevice(end, start, kLineEndInset);
    // Only an empty path is begun here; otherwise the line goes on from where the path stands and
    // stays joined to what came before.
    if (path.Count() == 0)
        path.Begin(from);
    path.LineTo(to);
    // The path goes on from the true end point.
    if (ends & kPenHasEndEnd)
        path.MoveTo(end);
    // The shortened line is stroked later with the rest of the path.
    DrawLineEnds(end, start, start, end);
}

// Trims a copy, because the true end points of `curve` are still needed as tips. The arrowheads
// point from the trimmed ends to the true ones, so they follow the curve where it arrives rather
// than the chord.
void StrokeCurveWithEnds(LineEndStroke& stroke, const FBezier& curve, int32_t ends)
{
    ePolyCurve& path = stroke.StrokedPath();
    FBezier trimmed(curve.points[0], curve.points[1], curve.points[2], curve.points[3]);
    if (ends & kPenHasStartEnd)
        TrimBezierStart(trimmed, kLineEndInset);
    if (ends & kPenHasEndEnd) {
        // TrimBezierStart shortens only the start, so the curve is turned round for the other end
        // and then back to its drawing direction.
        trimmed.Reverse();
        TrimBezierStart(trimmed, kLineEndInset);
        trimmed.Reverse();
    }
    if (ends & kPenHasStartEnd)
        path.MoveTo(trimmed.points[0]);
    path.AppendBezier(trimmed);
    stroke.FlushStroke();
    if (ends & kPenHasEndEnd)
        path.MoveTo(curve.points[3]);
    DrawLineEnds(trimmed.points[0], curve.points[0], trimmed.points[3], curve.points[3]);
}

// True when at least one character was placed; only then is `moved` written, with the position
// after the last one. A line too short for a single character still gets its line ends when
// drawing.
bool DrawCharacterLine(LineEndStroke& stroke, const CharacterLineSpec& line, DPOINT* moved)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return false;
    const bool draw = stroke.Drawing();
    const FONTSPEC keptFont = context->fontState.font;
    const bool ownFont = line.font.size != 0;
    if (ownFont)
        SetDrawFont(line.font);
    // The size is read after the line's own font is set, because the shift is a share of it: a
    // shift of 125 at size 24 gives 125 * 64 * 24 / 250 = 768, which is 12 VVPU.
    const double fontSize = context->fontState.font.size;
    const int32_t shift64 = RoundHalfAwayToInt32(double(line.shift) * 64.0 * fontSize / kCharLineShiftUnit);

    const DPOINT& s = line.start;
    const DPOINT& e = line.end;
    const int32_t ends = GetPenLineEnds(nullptr, nullptr, nullptr, nullptr);
    DPOINT from = s, to = e;
    if (ends & kPenHasStartEnd) {
        from = InsetPointOnDevice(s, e, kLineEndInset);
        if (draw)
            stroke.StrokedPath().MoveTo(from);
    }
    if (ends & kPenHasEndEnd)
        to = InsetPointOnDevice(e, s, kLineEndInset);

    // A character narrower than one VVPU (or of no width) is spaced at one.
    double w = context->GetCharWidth(line.character);
    if (w <= 1.0)
        w = 1.0;
    const int32_t w64 = RoundHalfAwayToInt32(w * 64.0);
    // A level line counts only its run to the right, so one that ends left of its start has a
    // negative length and gets no characters.
    const double length = line.slanted ? std::hypot(to.x - from.x, to.y - from.y) : to.x - from.x;
    int32_t n = 0;
    double extra = 0.0;
    SpreadRepeats(&n, nullptr, length, w, &extra);
    const bool hitTest = line.stroke && line.pointTest;
    const uint8_t keptMeasureOnly = GlobalGState.measureOnly;
    if (!draw)
        GlobalGState.measureOnly = 1;
    bool wasMoved = false;
    DPOINT current = s;

    if (!line.slanted) {
        double x = from.x;
        const int32_t left = RoundHalfAwayToInt32(s.x);
        const int32_t top = RoundHalfAwayToInt32(s.y + kCharLineBoxHalfHeight);
        const int32_t bottom = RoundHalfAwayToInt32(s.y - kCharLineBoxHalfHeight);
        for (int32_t k = 0; k < n; ++k) {
            context->DrawCharVVPU64(line.character, RoundHalfAwayToInt32(x * 64.0),
                                    RoundHalfAwayToInt32(from.y * 64.0) + shift64, !draw, 1, 0);
            double next = x + w + extra;
            // At least one VVPU of progress, however the spacing came out.
            if (next <= x)
                next = x + 1.0;
            // `left` stays at the start of the line, so the box grows with each character and a
            // hit between two characters counts too.
            const int32_t right = RoundHalfAwayToInt32(next);
            if (line.trackBounds)
                AddRectToDrawBounds(top, left, bottom, right);
            x = next;
            current = DPOINT{next, s.y};
            wasMoved = true;
            if (hitTest && CharLineBoxHolds(*line.pointTest, left, top, right, bottom))
                line.pointTest->hitId = int16_t(line.index);
            if (draw)
                stroke.StrokedPath().MoveTo(DPOINT{next, current.y});
        }
        if (line.trackBounds)
            AddRectToDrawBounds(top, left, bottom, RoundHalfAwayToInt32(e.x));
    } else {
        EPOINT p = ToEPOINT64(from);
        const double sx = GlobalGState.horizontalScale, sy = GlobalGState.verticalScale;
        // Characters are turned by the angle seen on the screen but stepped along the line in
        // VVPU. For a run and rise of 100 at scales 1.0 and 0.5, the characters lean as 100 by 50
        // while their positions follow 100 by 100.
        const EANGLE screenAngle = VectorDirection(e.x - s.x, sx != 0.0 ? (e.y - s.y) * sy / sx : e.y - s.y);
        const EANGLE lineAngle = VectorDirection(e.x - s.x, e.y - s.y);
        const EPOINT perp = CharLineTurned(0, shift64, lineAngle);
        const EPOINT extraStep = CharLineTurned(RoundHalfAwayToInt32(extra * 64.0), 0, lineAngle);
        const EPOINT advance = CharLineTurned(w64, 0, lineAngle);
        FRECT box;
        context->GetCharBoxAt(box, line.character, float(from.x), float(from.y));
        double boxRight = box.right;
        int32_t k64 = 0;
        for (int32_t k = 0; k < n; ++k) {
            const EPOINT previous = p;
            p.x += perp.x;
            p.y += perp.y;
            const EPointF at = ToFloatPoint64(p);
            context->DrawCharAtPointColored(line.character, DPOINT{at.x, at.y}, screenAngle.GetRaw(), !draw);
            // The baseline shift added before drawing is taken off again with the advance;
            // otherwise each character would drift further from the line.
            p.x += advance.x + extraStep.x - perp.x;
            p.y += advance.y + extraStep.y - perp.y;
            // At least some progress along the line, however the rounding came out.
            while (p.x == previous.x && p.y == previous.y) {
                k64 += 64;
                const EPOINT step = CharLineTurned(k64, 0, lineAngle);
                p.x += step.x;
                p.y += step.y;
            }
            current = DPOINT{p.x / 64.0, p.y / 64.0};
            wasMoved = true;
            boxRight += w;
            // The box so far, turned along the line about its start.
            DPOINT corners[4] = {{box.left, box.bottom}, {boxRight, box.bottom}, {boxRight, box.top},
                                 {box.left, box.top}};
            double l = 0, r = 0, t = 0, b = 0;
            // The turned box is reported as the upright rectangle around its four corners, with
            // the first corner seeding the limits.
            for (int32_t c = 0; c < 4; ++c) {
                lineAngle.RotatePointF(&corners[c], from, 1);
                l = c ? std::min(l, corners[c].x) : corners[c].x;
                r = c ? std::max(r, corners[c].x) : corners[c].x;
                t = c ? std::max(t, corners[c].y) : corners[c].y;
                b = c ? std::min(b, corners[c].y) : corners[c].y;
            }
            const int32_t left = TruncateToInt32(l), right = TruncateToInt32(r);
            const int32_t top = TruncateToInt32(t), bottom = TruncateToInt32(b);
            if (line.trackBounds)
                AddRectToDrawBounds(top, left, bottom, right);
            if (hitTest && CharLineBoxHolds(*line.pointTest, left, top, right, bottom))
                line.pointTest->hitId = int16_t(line.index);
            if (draw)
                stroke.StrokedPath().MoveTo(current);
        }
        if (line.trackBounds)
            CharLineGrowSpan(s, e);
    }
    // Measuring mode and font go back before the line ends are drawn, since those shapes are drawn
    // through the same global state.
    GlobalGState.measureOnly = keptMeasureOnly;
    if (ownFont)
        SetDrawFont(keptFont);

    if (draw) {
        stroke.FlushStroke();
        if (ends & kPenHasEndEnd)
            stroke.StrokedPath().MoveTo(e);
        // Line ends are drawn only when drawing: a measuring run (bounds, hit
        // tests) must not put arrowheads on the device.
        DrawLineEnds(e, s, s, e);
    }
    if (moved && wasMoved)
        *moved = current;
    return wasMoved;
}
