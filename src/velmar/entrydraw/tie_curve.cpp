/*
 * Shapes and draws a single tie as a curve with four points. ComputeTieControlPoints takes insets
 * and heights from the tie's alteration or from the document's contour table, AvoidStaffLines may
 * then shift the two control points, and RenderTieCurve turns the result into a shape path and
 * draws it. ComputeSignatureGap separately finds the rectangle around the next measure's
 * signatures that RenderTieCurve leaves blank. Heights grow upward, and both control heights are
 * measured from the start point until BuildTiePath slopes them along the chord.
 */
#include "velmar/entrydraw/tie_curve.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/staff_spec.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"

namespace {

// A relative inset of 2048 stands for the whole span, so 512 is a quarter of it.
constexpr int32_t kTieInsetUnit = 2048;
constexpr int32_t kTieShapeScale = 1000;

// For a span of 400, a relative inset of 512 gives 100 units.
int32_t TieCurveInsetFromRelative(int32_t relative, int32_t span)
{
    return RoundHalfAwayToInt32(double(relative) * span / kTieInsetUnit);
}

// Inverse of TieCurveInsetFromRelative, up to rounding. A zero span has no ratio, so it answers 0
// instead of dividing by zero.
int32_t TieCurveRelativeFromInset(int32_t inset, int32_t span)
{
    return span == 0 ? 0 : RoundHalfAwayToInt32(double(inset) * kTieInsetUnit / span);
}

// Straight-line interpolation between two table rows: values 10 and 20 at spans 100 and 200 give
// 15 at span 150. Rows with equal spans would divide by zero, hence the divisor of 1.
int16_t TieCurveInterpolate(int16_t lower, int16_t upper, int32_t span, int32_t lowerSpan, int32_t upperSpan)
{
    int32_t divisor = upperSpan - lowerSpan;
    if (divisor == 0)
        divisor = 1;
    return int16_t(lower + RoundHalfAwayToInt32(double(upper - lower) * (span - lowerSpan) / divisor));
}

// Compares the sums, and so the averages, of the control heights and the end heights. A flat curve
// counts as not over.
bool TieCurveIsOver(const TieCurve& curve)
{
    const TiePoint* p = curve.points;
    return p[1].y + p[2].y > p[0].y + p[3].y;
}

// The drawing scales of a tie: uniform `uniform`, font scaling `font`, axes
// (scaleX, scaleY).
void ApplyTieScales(float uniform, float font, float scaleX, float scaleY)
{
    GlobalGState.SetScale(uniform, true, false);
    GlobalGState.SetFontScaling(font, true);
    GlobalGState.SetScaleXY(scaleX, scaleY, true, true);
}

int32_t TieCurveVvpuFrom64(int32_t v)
{
    return v >= 0 ? (v + 32) / 64 : (v - 32) / 64;
}

}  // namespace

TieContourSide InterpolateContourSide(int32_t span, bool rightSide, const TieContour& lower, const TieContour& upper)
{
    const TieContourSide& a = rightSide ? lower.right : lower.left;
    const TieContourSide& b = rightSide ? upper.right : upper.left;
    return TieContourSide{TieCurveInterpolate(a.relativeInset, b.relativeInset, span, lower.span, upper.span),
                          TieCurveInterpolate(a.height, b.height, span, lower.span, upper.span),
                          TieCurveInterpolate(a.fixedInset, b.fixedInset, span, lower.span, upper.span)};
}

// Rows 0 to 2 of the table must be in order of rising span; row 3 is for end pieces when that
// option is on. If the spans were 100, 300 and 600, a span of 80 would use row 0 and 700 row 2,
// while 200 would be interpolated between rows 0 and 1. With interpolation off, everything between
// the extremes uses row 1.
void LookupTieContour(const TieCurve& curve, int32_t endX, bool over, bool endPiece, TieContourSide* left,
                      TieContourSide* right)
{
    const int32_t span = endX - curve.points[0].x;
    const TieContour* chosen = nullptr;
    if (endPiece && DocTieOptions.fixedEndPieceContour)
        chosen = &TieContours[3];
    else if (span <= TieContours[0].span)
        chosen = &TieContours[0];
    else if (span >= TieContours[2].span)
        chosen = &TieContours[2];
    if (chosen) {
        *left = chosen->left;
        *right = chosen->right;
    } else if (DocTieOptions.interpolateContours) {
        // Spans at or beyond the outer rows were handled above, so i - 1 and i always bracket the
        // span.
        const int32_t i = span <= TieContours[1].span ? 1 : 2;
        *left = InterpolateContourSide(span, false, TieContours[i - 1], TieContours[i]);
        *right = InterpolateContourSide(span, true, TieContours[i - 1], TieContours[i]);
    } else {
        *left = TieContours[1].left;
        *right = TieContours[1].right;
    }
    // One table serves both directions, so a tie that curves under gets the heights with their
    // sign turned.
    if (!over) {
        left->height = int16_t(-left->height);
        right->height = int16_t(-right->height);
    }
}

// Converts the pair in place, using the span's size without its sign: {512, 1024} over a span of
// 400 becomes {100, 200}.
void RelativeToFixedInsets(const TieCurve& curve, int32_t endX, int32_t insets[2])
{
    const int32_t span = std::abs(endX - curve.points[0].x);
    if (insets[0] == insets[1]) {
        insets[0] = insets[1] = TieCurveInsetFromRelative(insets[0], span);
        return;
    }
    insets[0] = TieCurveInsetFromRelative(insets[0], span);
    insets[1] = TieCurveInsetFromRelative(insets[1], span);
}

void FixedToRelativeInsets(const TieCurve& curve, int32_t endX, int32_t insets[2])
{
    const int32_t span = std::abs(endX - curve.points[0].x);
    insets[0] = TieCurveRelativeFromInset(insets[0], span);
    insets[1] = TieCurveRelativeFromInset(insets[1], span);
}

// An alteration in force replaces the table completely, for insets and heights alike. Whichever
// form the insets come in, the other is derived from it: the curve needs fixed insets, while the
// reported contour carries both forms.
void ComputeTieContour(const TieCurve& curve, int32_t endX, const TIEALTER* alter, bool over,
                       TieControlOffsets* offsets, TieReportedContour* reported, bool endPiece)
{
    int32_t insets[2] = {0, 0};
    int32_t heights[2] = {0, 0};
    bool relative = true;
    if (alter && (alter->cpFlag & kTieContourInForce)) {
        insets[0] = alter->insetRatio1;
        insets[1] = alter->insetRatio2;
        heights[0] = over ? alter->height1 : -alter->height1;
        heights[1] = over ? alter->height2 : -alter->height2;
        relative = !(alter->cpFlag & kTieContourFixedInsets);
    } else {
        TieContourSide left{};
        TieContourSide right{};
        LookupTieContour(curve, endX, over, endPiece, &left, &right);
        // In the document's options insetMode 1 selects relative insets; any other value selects
        // the fixed ones.
        relative = DocTieOptions.insetMode == 1;
        insets[0] = relative ? left.relativeInset : left.fixedInset;
        insets[1] = relative ? right.relativeInset : right.fixedInset;
        heights[0] = left.height;
        heights[1] = right.height;
    }
    // Both arrays start with the same values and only one is converted, so the form that was given
    // passes through without rounding.
    int32_t relativeInsets[2] = {insets[0], insets[1]};
    int32_t fixedInsets[2] = {insets[0], insets[1]};
    if (relative)
        RelativeToFixedInsets(curve, endX, fixedInsets);
    else
        FixedToRelativeInsets(curve, endX, relativeInsets);
    offsets->leftInset = fixedInsets[0];
    offsets->rightInset = fixedInsets[1];
    offsets->leftHeight = heights[0];
    offsets->rightHeight = heights[1];
    // Reported heights lose their sign, so a reader must learn the tie's direction from elsewhere.
    // A null `reported` is allowed.
    if (reported) {
        reported->words[0] = int16_t(relativeInsets[0]);
        reported->words[1] = int16_t(std::abs(heights[0]));
        reported->words[2] = int16_t(fixedInsets[0]);
        reported->words[3] = int16_t(relativeInsets[1]);
        reported->words[4] = int16_t(std::abs(heights[1]));
        reported->words[5] = int16_t(fixedInsets[1]);
    }
}

void ComputeTieControlPoints(TieCurve* curve, TieReportedContour* reported, int32_t startX, int32_t endX,
                             int32_t startY, int32_t endY, bool over, const TIEALTER* alter, bool endPiece)
{
    TiePoint* p = curve->points;
    // The end points must be stored first, because ComputeTieContour reads the start's x from the
    // curve to get the span.
    p[0] = TiePoint{startX, startY};
    p[3] = TiePoint{endX, endY};
    TieControlOffsets offsets;
    ComputeTieContour(*curve, endX, alter, over, &offsets, reported, endPiece);
    p[1] = TiePoint{p[0].x + offsets.leftInset, p[0].y + offsets.leftHeight};
    // The right control height is counted from the start's y, not the end's; BuildTiePath relies
    // on this when it adds the slope. From (100, 50) to (500, 50), insets of 100 and heights of 30
    // give (200, 80) and (400, 80).
    p[2] = TiePoint{p[3].x - offsets.rightInset, p[0].y + offsets.rightHeight};
}

// Estimates where the middle of the tie lies between two staff lines and, if that is too close to
// a line, shifts both control points by the same amount. The end points stay on their notes.
void AvoidStaffLines(TieCurve* curve, int32_t staffRefY, const TIEALTER* alter, int16_t staffId, int16_t measure)
{
    const TieOptions& o = DocTieOptions;
    if (o.avoidStaffLines == 0 || (alter && (alter->flag & kTieAlterKeepsOut)))
        return;
    TiePoint* p = curve->points;
    const bool over = TieCurveIsOver(*curve);
    const double thickness = o.firstThickness == o.secondThickness
                                 ? double(o.firstThickness)
                                 : (double(o.firstThickness) + o.secondThickness) / 2.0;
    const double t = thickness * 3.0 / 8.0;
    // A cubic curve whose control points share one height reaches three quarters of it in the
    // middle. The thickness term moves from there to the inner edge: with p[0].y 0, p[1].y 40 and
    // thickness 8, an over tie gives 30 - 3 = 27.
    const double edge = p[0].y + (p[1].y - p[0].y) * 3.0 / 4.0 + (over ? -t : t);

    const StaffSpec spec = (staffId > 0 && measure > 0) ? StaffSpec(staffId, measure, 0) : StaffSpec();
    const int32_t r = spec.GetLineSpacing();
    const double half = r / 2;
    if (o.avoidOnlyInStaff) {
        // Finds the nearest line, counted downward from staffRefY. With half spaces of 12 and the
        // edge 27 below the reference, m is 2 and the line is (2 + 1) / 2 = 1, the one 24 below.
        // If the staff has no such line, the tie is left alone.
        const int32_t m = int32_t((staffRefY - edge) / half);
        const int32_t line = edge >= staffRefY ? (m - 1) / 2 : (m + 1) / 2;
        if (!spec.HasLineAt(line))
            return;
    }
    // Height of the edge above the line beneath it, from 0 up to r. fmod keeps the sign, so an
    // edge below the reference needs r added: at -27 with r 24 the remainder is -3, which becomes
    // 21.
    double fromLine = std::fmod((edge - staffRefY) / r, 1.0) * r;
    if (fromLine < 0)
        fromLine += r;
    // The default aim is the middle of the space. Mode 2 moves the edge only as far as the
    // clearance asks: with r 24 and clearance 5, an edge at 3 goes to 5, one at 21 goes to 19 and
    // one at 10 stays. A clearance of half a space or more falls back to the middle.
    double target = half;
    if (o.avoidStaffLines == 2) {
        const int32_t c = o.staffLineClearance;
        if (c < 1)
            return;
        if (c < half) {
            if (fromLine < c)
                target = c;
            else if (fromLine > r - c)
                target = r - c;
            else
                return;
        }
    }
    // The middle moves three quarters as far as the control points, so the distance is multiplied
    // by 4/3: raising the edge by 9 takes 12.
    const int32_t delta = RoundHalfAwayToInt32((target - fromLine) * 4.0 / 3.0);
    if (delta == 0)
        return;
    TieCurve moved = *curve;
    moved.points[1].y += delta;
    moved.points[2].y += delta;
    // A shift toward the ends can flatten or turn the tie. It is then replaced by one into the
    // neighbouring space on the tie's own side: for an over tie with fromLine 21, target 12 and r
    // 24, the shift of -12 becomes (-9 + 24) * 4/3 = 20.
    if (TieCurveIsOver(moved) != over) {
        const int32_t other = RoundHalfAwayToInt32((target - fromLine + (over ? r : -r)) * 4.0 / 3.0);
        moved = *curve;
        moved.points[1].y += other;
        moved.points[2].y += other;
    }
    *curve = moved;
}

// The alteration's modes win over the document's options, separately for key and time signatures.
// `gap` is written only when the answer is true, and may be null when only the answer matters.
bool ComputeSignatureGap(const TIEINFO& tie, ERECT* gap, const TIEALTER* alter)
{
    if (tie.kind != kTieIntoNextMeasure)
        return false;
    const TieOptions& o = DocTieOptions;
    const int16_t keyMode = alter ? alter->GetFlagBits3to4Mode() : int16_t(kTieModeDocument);
    const int16_t timeMode = alter ? alter->GetFlagBits1to2Mode() : int16_t(kTieModeDocument);
    const bool breakKey = keyMode == kTieModeDocument ? o.breakAtKeySig : keyMode == kTieModeOn;
    const bool breakTime = timeMode == kTieModeDocument ? o.breakAtTimeSig : timeMode == kTieModeOn;
    if (!breakKey && !breakTime)
        return false;
    IMTRACKER next;
    if (FindTrackerInRange(tie.systemId, tie.staffId, int16_t(tie.measure + 1), &next) < 0)
        return false;
    bool made = false;
    ERECT rect;
    if (next.keySigWidth > 0 && breakKey) {
        rect = ERECT(next.keySigLeft - o.keySigGapLeft, next.keySigBottom + next.keySigHeight,
                     next.keySigLeft + next.keySigWidth + o.keySigGapRight, next.keySigBottom);
        made = true;
    }
    if (next.timeSigWidth > 0 && breakTime) {
        const int32_t top = next.timeSigBottom + next.timeSigHeight;
        const int32_t bottom = next.timeSigBottom;
        // With both signatures, one rectangle covers them and the space between, high enough for
        // the taller extents. A key at 100 with left gap 5 and a time signature at 140, 20 wide
        // with right gap 5, give 95 to 165.
        if (made) {
            rect.top = std::max(rect.top, top);
            rect.bottom = std::min(rect.bottom, bottom);
        } else {
            rect = ERECT(next.timeSigLeft - o.timeSigGapLeft, top, 0, bottom);
        }
        rect.right = next.timeSigLeft + next.timeSigWidth + o.timeSigGapRight;
        made = true;
    }
    if (made && gap)
        *gap = rect;
    return made;
}

// Points are made relative to the start, because DrawTiePath places the shape there.
void BuildTiePath(SHAPEDEF& shape, const TieCurve& curve)
{
    const TiePoint* p = curve.points;
    const int32_t dx = p[3].x - p[0].x;
    const int32_t dy = p[3].y - p[0].y;
    // The path is kept at least one unit wide, even when both ends share an x.
    const int32_t w = dx > 1 ? dx : 1;
    TiePoint a1{p[1].x - p[0].x, p[1].y - p[0].y};
    TiePoint a2{p[2].x - p[0].x, p[2].y - p[0].y};
    int32_t e = 0;
    if (dx != 0) {
        // The heights were measured from the start; shear them along the chord.
        a1.y += int32_t(int64_t(a1.x) * dy / dx);
        // The product is formed in 64 bits so that long ties cannot overflow it. With dx 400 and
        // dy 40, control points at x 100 and 300 with height 30 rise to 40 and 60.
        a2.y += int32_t(int64_t(a2.x) * dy / dx);
        e = dy;
    }
    shape.AppendInstruction(kPathStartObject,
                            {0, 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX, kTieShapeScale, kTieShapeScale, 0, 0, 0});
    // Each pair is a step from the point before, not from the start, so the three steps add up to
    // (w, e).
    shape.AppendInstruction(kPathTie, {a1.x, a1.y, a2.x - a1.x, a2.y - a1.y, w - a2.x, e - a2.y,
                                       DocTieOptions.firstThickness, DocTieOptions.secondThickness});
    shape.AppendInstruction(kPathFill, {});
    shape.AppendEnd();
}

void DrawTiePath(SHAPEDEF& shape, const TieCurve& curve, int32_t draw, float scaleX, float scaleY)
{
    const StGStateScales keep;
    ApplyTieScales(scaleX, scaleY, scaleX, scaleY);
    shape.Draw(curve.points[0].x, curve.points[0].y, draw);
}

// Draws the whole path twice, each time clipped to one side of the gap. The shape must already
// have been through a drawing pass, since its drawn bounds form the outer limits of the clips.
void DrawTiePathAroundGap(SHAPEDEF& shape, const TieCurve& curve, int32_t draw, const ERECT& gap, float scaleX,
                          float scaleY)
{
    const ERECT drawn = shape.GetDrawnBounds();
    const ERECT bounds(TieCurveVvpuFrom64(drawn.left), TieCurveVvpuFrom64(drawn.top),
                       TieCurveVvpuFrom64(drawn.right), TieCurveVvpuFrom64(drawn.bottom));
    ERECT halves[2] = {bounds, bounds};
    // Bounds from 100 to 500 and a gap from 250 to 300 leave clips of 100 to 250 and 300 to 500.
    halves[0].right = gap.left;
    halves[1].left = gap.right;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    for (const ERECT& clip : halves) {
        {
            const StGStateScales keep;
            ApplyTieScales(scaleY, scaleY, scaleX, scaleY);
            if (context)
                context->ClipSet(clip);
        }
        DrawTiePath(shape, curve, draw, scaleX, scaleY);
        // Each ClipSet is paired with a restore before the next strip, so the second clip does not
        // add to the first.
        if (context)
            context->ClipRestore();
    }
}

// Collects the bounds of all drawing done between Begin and EndDrawBounds and returns them, so
// every pass has to stay between those two calls.
ERECT RenderTieCurve(const TieCurve& curve, const ERECT* gap, float scaleX, float scaleY)
{
    DrawBounds frame;
    frame.Begin(kDrawBoundsTie);
    SHAPEDEF shape;
    BuildTiePath(shape, curve);
    if (!gap) {
        DrawTiePath(shape, curve, 1, scaleX, scaleY);
    } else {
        // With a gap, a pass with draw 0 goes first, ahead of the hit test and of the drawn bounds
        // that DrawTiePathAroundGap reads. A tie that misses the gap is then drawn whole.
        DrawTiePath(shape, curve, 0, scaleX, scaleY);
        if (shape.HitTestRect(*gap))
            DrawTiePathAroundGap(shape, curve, 1, *gap, scaleX, scaleY);
        else
            DrawTiePath(shape, curve, 1, scaleX, scaleY);
    }
    EndDrawBounds(frame, false);
    return frame.GetRect();
}
