/*
 * Chooses default control points for slurs and other smart shapes, maps shape types to traits and
 * tool ids, and draws a finished slur curve. For a slur, ComputeDefaultSlurControls resolves the
 * segment's ends and passes them to SlurControlsFromSpan, which reads inset and height from a
 * table by the distance between them. DrawSlurCurve changes the global graphics state, so it saves
 * scales, colour and pen first and puts them back before returning.
 */
#include "velmar/shapes/slur_drawing.h"

#include <cmath>

#include "velmar/options/slur_options.h"
#include "velmar/options/slur_span_table.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/shapes/smart_shape_feedback_hooks.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/smart_shape_context.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/util/engine_math.h"

namespace {

// A slur's interpolated value between two rows, rounded; below 1 it is 0.
int32_t SlurSpanInterpolate(int32_t from, int32_t to, int32_t span, int32_t fromSpan, int32_t width)
{
    // Going from 40 to 60 over a width of 200, a span 50 past the lower row gives 45. The floor at
    // 0 keeps extrapolation along falling rows from turning negative.
    const int32_t value = from + RoundHalfAwayToInt32(double(to - from) * double(span - fromSpan) / double(width));
    return value < 1 ? 0 : value;
}

bool SlurDrawingIsDashed(int16_t type)
{
    return type == kSmartShapeDashedSlurDown || type == kSmartShapeDashedSlurUp || type == kSmartShapeDashedSlurAuto;
}

// The pen width of a hairline in device pixels.
constexpr float kSlurControlPolygonWidth = -1.0f;
constexpr uint32_t kSlurDashedPenStyle = 3;
constexpr uint32_t kSlurSolidPenStyle = 1;

}  // namespace

// Finds the pair of rows around the span, which needs the table in ascending order, and
// interpolates between them. The result tells whether the context is a slur's; out may be null.
bool SlurControlsFromSpan(const SSDRAWCONTEXT& context, const EPOINT& start, const EPOINT& end, SsCtlPtAdj* out)
{
    if (context.kind != kSsContextSlur)
        return false;
    const double dx = double(end.x) - double(start.x);
    const double dy = double(end.y) - double(start.y);
    const int32_t span = RoundHalfAwayToInt32(std::sqrt(dx * dx + dy * dy));
    const SlurSpanRow* rows = SlurShapeBySpanTable;
    int32_t inset = 0;
    int32_t height = 0;
    // Spans up to the first row take its values unchanged, with no extrapolation downwards.
    if (span <= rows[0].span) {
        inset = rows[0].inset;
        height = rows[0].height;
    } else {
        // Spans beyond the last row extrapolate along the last two rows.
        int32_t r = 2;
        if (span <= rows[1].span)
            r = 0;
        else if (span <= rows[2].span)
            r = 1;
        const SlurSpanRow& low = rows[r];
        const SlurSpanRow& high = rows[r + 1];
        int32_t width = int32_t(high.span) - int32_t(low.span);
        // Two rows with the same span would otherwise cause a division by zero.
        if (width == 0)
            width = 1;
        height = SlurSpanInterpolate(low.height, high.height, span, low.span, width);
        inset = SlurSpanInterpolate(low.inset, high.inset, span, low.span, width);
    }
    // The table holds heights for a slur above, so a slur below negates them; insets do not depend
    // on the side.
    if (context.direction == -1)
        height = -height;
    SSCONNECTION side;
    context.GetEndConnection(side, -1);
    if (out) {
        out->x1offset = int16_t(inset);
        out->y1offset = int16_t(height);
        // Negated because the second control point is offset from the end and has to point back
        // towards the start.
        out->x2offset = int16_t(-inset);
        out->y2offset = int16_t(height);
        out->flag = uint16_t(kSmartShapeAdjUserSet | (uint32_t(side.side) & kSmartShapeAdjSideMask));
    }
    return true;
}

bool DefaultShapeControls(const ShapeTypeOption& option, int32_t direction, int16_t bendInterval, int32_t* x1,
                          int32_t* y1, int32_t* x2, int32_t* y2)
{
    *x1 = *y1 = *x2 = *y2 = 0;
    // The outputs are already zeroed here, so a caller that ignores a false result still reads
    // defined values.
    if (!option.hasType)
        return false;
    const int32_t type = option.shapeType;
    if (type == kSmartShapeDecrescendo || type == kSmartShapeCrescendo) {
        *y1 = HairpinDefaultOpening;
        return true;
    }
    if (type == kSmartShapeBendAngled) {
        *y1 = direction == 1 ? HairpinDefaultOpening : -HairpinDefaultOpening;
        return true;
    }
    if (type == kSmartShapeBendCurved) {
        *x1 = 2048;
        *y1 = 0;
        *x2 = 0;
        *y2 = bendInterval < 0 ? 1024 : -1024;
        return true;
    }
    if (IsSlurTypeOption(option)) {
        // No end points are known here, so one fixed row stands in for the lookup by span.
        const SlurSpanRow& row = SlurShapeBySpanTable[2];
        *x1 = row.inset;
        *y1 = direction == 1 ? row.height : -row.height;
        *x2 = -*x1;
        *y2 = *y1;
        return true;
    }
    return false;
}

bool IsSlurTypeOption(const ShapeTypeOption& option)
{
    // The range is checked before the cast, so a number too large for 16 bits cannot wrap round to
    // a slur type.
    return option.hasType && option.shapeType >= 0 && option.shapeType < kSmartShapeTypeCount &&
           SMARTSHAPE::IsSlurType(int16_t(option.shapeType));
}

void GetShapeTypeTraits(const ShapeTypeOption& option, uint8_t* a, uint8_t* b, uint8_t* c)
{
    *a = 1;
    *b = 0;
    *c = 0;
    if (!option.hasType)
        return;
    const int32_t type = option.shapeType;
    if (type == kSmartShapeGlissando || type == kSmartShapeBendCurved) {
        *c = 1;
    } else if (type == kSmartShapeTabSlide) {
        *a = 0;
        *c = 1;
    } else if (IsSlurTypeOption(option) || type == kSmartShapeBendAngled) {
        *b = 1;
    }
}

int32_t ToolIdForShapeType(const ShapeTypeOption& option)
{
    if (!option.hasType)
        return 0;
    // Paired types share one tool. The result is 0 for unlisted numbers, as for an option without
    // a type.
    switch (option.shapeType) {
    case 0: case 1: case 15: return 33200;
    case 8: case 9: case 16: return 33201;
    case 2: return 33202;
    case 3: return 33203;
    case 14: return 33204;
    case 17: return 33205;
    case 4: case 5: return 33206;
    case 20: case 21: return 33207;
    case 18: case 19: return 33208;
    case 22: case 23: return 33209;
    case 12: case 13: return 33210;
    case 6: case 7: return 33211;
    case 11: return 33212;
    case 10: return 33213;
    case 25: return 33214;
    case 28: return 33215;
    case 27: return 33216;
    case 26: return 33217;
    case 29: return 33218;
    case 38: case 39: return 33015;
    default: return 0;
    }
}

bool SMARTSHAPE::ComputeDefaultSlurControls(SSDRAWCONTEXT& context, int32_t kind, const SmartShapeSystemSpan& span,
                                            SsCtlPtAdj* out, const StaffSpec& startSpec,
                                            const StaffSpec& endSpec) const
{
    if (!IsSlur())
        return false;
    SmartShapeSegment segment;
    float scales[2] = {100.0f, 100.0f};
    // The call needs scales to write to or read from, but the slur's controls depend on the
    // segment's ends alone.
    ResolveSegmentEnds(nullptr, kind, context, span, startSpec, endSpec, segment, scales);
    return SlurControlsFromSpan(context, segment.start, segment.end, out);
}

// Handles two separate jobs: painting, which needs draw and a graphics context, and reporting the
// outline, which happens in either case. Hit areas and feedback are therefore available without
// drawing.
bool SMARTSHAPE::DrawSlurCurve(int16_t id1, int16_t id2, const FBezier& curve, const float scales[2],
                               bool showControls, bool draw, STVLIST<EPOINT>& outline, void* hookContext) const
{
    const bool dashed = SlurDrawingIsDashed(GetShapeType());
    GSTATE_SCALES kept;
    // Captured before the scale calls below, which alter the global state; Restore at the end
    // undoes them and supplies the return value.
    kept.CaptureCurrent();
    GlobalGState.SetScale(scales[1], false, true);
    GlobalGState.SetFontScaling(scales[1], false);
    GlobalGState.SetScaleXY(scales[0], scales[1], true, false);
    COLORREF keptColour = 0;
    GetDrawColor(&keptColour);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();

    if (draw && context) {
        const bool differs = CompareSmartShapeWithScore(GetLoadedId(), CheckAttachFlags()) != 2;
        SetElementColor(kSmartShapeElementColour, IsHidden(), differs ? 1 : 0);
        if (dashed) {
            EPEN keptPen;
            keptPen.SaveCurrent();
            // The line width is stored in 64ths: 128 becomes a pen width of 2.
            context->SetPen(kSlurDashedPenStyle, float(SmartShapeLineWidth) / 64.0f, float(SmartShapeDashLength),
                            float(SmartShapeDashGap), 0);
            context->Bezier(curve);
            keptPen.RestoreCurrent();
        } else {
            const FSlur slur(curve, SlurOptions.leftThickness, SlurOptions.rightThickness,
                             double(SlurTipWidth) / 10000.0);
            context->Slur(slur);
        }
    }

    const DPOINT* p = curve.points;
    const auto rounded = [](double x, double y) { return EPOINT{RoundHalfAwayToInt32(x), RoundHalfAwayToInt32(y)}; };
    // Whatever outline held before is discarded.
    outline.SetCount(0);
    // The points run round the control polygon: middle of the chord, end, second control, middle
    // between the controls, first control, start. The hook receives its handles in this same
    // order.
    outline.Add(rounded((p[0].x + p[3].x) / 2.0, (p[0].y + p[3].y) / 2.0));
    outline.Add(rounded(p[3].x, p[3].y));
    outline.Add(rounded(p[2].x, p[2].y));
    outline.Add(rounded((p[1].x + p[2].x) / 2.0, (p[1].y + p[2].y) / 2.0));
    outline.Add(rounded(p[1].x, p[1].y));
    outline.Add(rounded(p[0].x, p[0].y));

    const SmartShapeFeedbackHooks& hooks = GetSmartShapeFeedbackHooks();
    if (hooks.slur) {
        SmartShapeHandleList handles;
        for (int32_t i = 0; i < outline.GetCount(); ++i)
            handles.push_back(SmartShapeHandle{outline[i].x, outline[i].y});
        // A context passed by the caller takes precedence over the one registered with the hooks.
        hooks.slur(GetLoadedId(), startTermSeg.endPt.inst, id1, id2, handles,
                   hookContext ? hookContext : hooks.context);
    }

    if (showControls && context) {
        COLORREF polygonColour = 0;
        // The colour is read again because drawing the slur may have changed it since keptColour
        // was taken.
        GetDrawColor(&polygonColour);
        EPEN keptPen;
        keptPen.SaveCurrent();
        context->SetPen(kSlurSolidPenStyle, kSlurControlPolygonWidth, 0.0f, 0.0f, 0);
        STVLIST<DPOINT> polygon;
        for (int32_t i = 0; i < 4; ++i)
            polygon.Add(p[i]);
        // Repeating the first point closes the polygon along the chord.
        polygon.Add(p[0]);
        context->Polyline(polygon);
        keptPen.RestoreCurrent();
        SetDrawColor(polygonColour);
    }

    // Runs on both the drawing and the non-drawing path, since there is no earlier return.
    SetDrawColor(keptColour);
    return kept.Restore();
}
