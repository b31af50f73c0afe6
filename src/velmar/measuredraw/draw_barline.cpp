/*
 * Measures or draws a single barline and decides whether a staff takes one. DrawBarline works out
 * the width from the barline options before it touches the pen, so measuring and drawing agree on
 * it; a custom shape is instead measured by a trial run of the shape drawing. Lines go to the
 * current context of GlobalGState, with the caller's pen saved first and put back at the end.
 * Positions and widths stay in 1/64 VVPU and are divided by 64 on the way to the context.
 */
#include "velmar/measuredraw/draw_barline.h"

#include <climits>

#include "velmar/options/barline_options.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/staff_spec.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"

namespace {

// Staff display word: no barlines; hides repeat signs.
constexpr uint16_t kBarlineStaffNoBarlines = 0x0080;
constexpr uint16_t kBarlineStaffHidesRepeats = 0x0040;
// Vertical-line placement codes: the line lies right (left) of x.
constexpr int32_t kBarlineLineRightOfX = 3;
constexpr int32_t kBarlineLineLeftOfX = 2;
// A custom barline shape is drawn at its own size for a span of 96 VVPU.
constexpr double kBarlineShapeSpan = 96.0;

void BarlineVerticalLine(EGraphicsContext* context, int32_t x, int32_t top, int32_t bottom, bool towardLeft)
{
    if (context)
        context->VerticalLine(float(x) / 64.0f, float(top) / 64.0f, float(bottom) / 64.0f,
                              towardLeft ? kBarlineLineLeftOfX : kBarlineLineRightOfX);
}

// A custom barline: the shape measured at (x, top) at its own size, then,
// when drawing, stretched to the span and placed against x.
int32_t DrawCustomBarline(int16_t shape, int32_t top, int32_t bottom, int32_t x, bool towardLeft, bool draw)
{
    if (shape <= 0)
        return 0;
    GState& state = GlobalGState;
    const uint8_t measureOnly = state.measureOnly;
    // The trial run fills the bounds with output switched off. The earlier value is put back
    // rather than 0, so a caller that is itself measuring stays in that mode during the second
    // call.
    state.measureOnly = 1;
    ERECT bounds{};
    DrawShapeAtScale(&bounds, RoundHalfAwayToInt32(x / 64.0), RoundHalfAwayToInt32(top / 64.0), uint16_t(shape), nullptr, 1,
                100.0f, 100.0f);
    state.measureOnly = measureOnly;
    const int32_t width = bounds.right - bounds.left;
    if (draw && width > 0) {
        const int32_t height = RoundHalfAwayToInt32((top - bottom) / 64.0);
        // Only the height is stretched; the width stays at 100 percent. With top 0 and bottom
        // -12288 the span is 192 VVPU, which gives 200 percent.
        const float vertical = float(double(height) * 100.0 / kBarlineShapeSpan);
        // Moves the shape so that its inked edge, not its origin, lies on x: with x 640 and bounds
        // from 704 to 1024, a rightward barline is shifted by -64.
        const int32_t shift = towardLeft ? x - bounds.right : x - bounds.left;
        DrawShapeAtScale(nullptr, RoundHalfAwayToInt32((x + shift) / 64.0), RoundHalfAwayToInt32(top / 64.0),
                    uint16_t(shape), nullptr, 1, 100.0f, vertical);
    }
    return width > 0 ? width : 0;
}

}  // namespace

// Saves and restores the pen around its own, so the thin pen DrawBarline has set is back in place
// for the thin line of a final barline. The width is answered even when nothing is drawn.
int32_t DrawThickBarlineLine(int32_t top, int32_t bottom, int32_t x, bool towardLeft, bool draw)
{
    const BarlineOptions& options = GetBarlineOptions();
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (draw && context) {
        EPEN kept;
        kept.SaveCurrent();
        context->SetPen(kPenScalesWithUniform, float(options.barlineThickWidth) / 64.0f, 0.0f, kPenGapSolid, 0);
        BarlineVerticalLine(context, x, top, bottom, towardLeft);
        kept.RestoreCurrent();
    }
    return options.barlineThickWidth;
}

int32_t DrawBarline(int16_t kind, int16_t shape, int32_t top, int32_t bottom, int32_t x, bool towardLeft, bool draw,
                    bool thickFirst)
{
    const BarlineOptions& options = GetBarlineOptions();
    GState& state = GlobalGState;
    // Clipping and a missing context both turn the call into a measuring one instead of leaving
    // early, so the caller still gets the width to advance by.
    if (draw && (state.ClipTestVertVvpu64(top, bottom) != 0 || state.ClipTestHorzVvpu64(x, x) != 0))
        draw = false;
    EGraphicsContext* context = draw ? state.GetCurrentContext() : nullptr;
    if (!context)
        draw = false;

    const int32_t thin = options.barlineThinWidth;
    const int32_t thick = options.barlineThickWidth;
    const int32_t step = towardLeft ? -1 : 1;
    int32_t width = 0;
    switch (kind) {
    case kBarlineKindNormal:
    case kBarlineKindTick:
    case kBarlineKindDashed:
        width = thin;
        break;
    case kBarlineKindDouble:
        // The space runs between the same edges of the two lines, so one thin width completes it:
        // with space 300 and thin 100 the second line covers 300 to 400 from x.
        width = options.barlineDoubleSpace + thin;
        break;
    case kBarlineKindThick:
        width = thick;
        break;
    case kBarlineKindFinal:
        width = thick + options.barlineFinalSpace;
        break;
    case kBarlineKindCustom:
        break;
    default:
        return 0;
    }
    if (!draw)
        return kind == kBarlineKindCustom ? DrawCustomBarline(shape, top, bottom, x, towardLeft, false) : width;

    EPEN kept;
    kept.SaveCurrent();
    context->SetPen(kPenScalesWithUniform, float(thin) / 64.0f, 0.0f, kPenGapSolid, 0);
    {
        // The inner block ends the marker before the caller's pen is put back.
        StObjectMarker marker(kObjectMarkerBarline, 0u);
        switch (kind) {
        case kBarlineKindNormal:
        case kBarlineKindTick:
            BarlineVerticalLine(context, x, top, bottom, towardLeft);
            break;
        case kBarlineKindDouble:
            BarlineVerticalLine(context, x, top, bottom, towardLeft);
            BarlineVerticalLine(context, x + step * options.barlineDoubleSpace, top, bottom, towardLeft);
            break;
        case kBarlineKindDashed:
            context->SetPen(kPenScalesWithUniform, float(thin) / 64.0f, float(options.barlineDashLength),
                            float(options.barlineDashGap), 0);
            BarlineVerticalLine(context, x, top, bottom, towardLeft);
            break;
        case kBarlineKindThick:
            DrawThickBarlineLine(top, bottom, x, towardLeft, true);
            break;
        case kBarlineKindFinal:
            if (towardLeft) {
                DrawThickBarlineLine(top, bottom, x, true, true);
                BarlineVerticalLine(context, x - (thick + options.barlineFinalSpace), top, bottom, true);
            } else if (thickFirst) {
                DrawThickBarlineLine(top, bottom, x, false, true);
                BarlineVerticalLine(context, x + thick + options.barlineFinalSpace, top, bottom, false);
            } else {
                // Here the final space is counted from the thin line's left edge, so with space
                // 200 and thick 500 the thick line covers 200 to 700 from x. In the two orders
                // above, the thin line begins 700 from x.
                BarlineVerticalLine(context, x, top, bottom, false);
                DrawThickBarlineLine(top, bottom, x + options.barlineFinalSpace, false, true);
            }
            break;
        case kBarlineKindCustom:
            width = DrawCustomBarline(shape, top, bottom, x, towardLeft, true);
            break;
        default:
            break;
        }
    }
    kept.RestoreCurrent();
    return width;
}

int32_t DrawBarlineVvpu(int16_t kind, int16_t shape, int32_t top, int32_t bottom, int32_t x, bool towardLeft)
{
    // The width is rounded after the drawing, and thickFirst is fixed to false, so a rightward
    // final barline comes out thin line first.
    return RoundHalfAwayToInt32(DrawBarline(kind, shape, top, bottom, x, towardLeft, true, false) / 64.0);
}

bool IsBarlineStaff(const StaffSpec& spec, bool backwardRepeat)
{
    if ((spec.record.flagsB & kBarlineStaffNoBarlines) || spec.IsStaffHidden())
        return false;
    // Without a backward repeat the repeat flag plays no part; with one, a staff passes only if
    // the flag is set.
    return !(backwardRepeat && (spec.record.flagsB & kBarlineStaffHidesRepeats) == 0);
}

bool IsBarlineStaffInEither(const StaffSpec& thisMeasure, const StaffSpec& nextMeasure, bool backwardRepeat)
{
    // Both display flags are read from this measure alone; the next measure counts only for the
    // hidden test.
    if (thisMeasure.record.flagsB & kBarlineStaffNoBarlines)
        return false;
    if (thisMeasure.IsStaffHidden() && nextMeasure.IsStaffHidden())
        return false;
    return !(backwardRepeat && (thisMeasure.record.flagsB & kBarlineStaffHidesRepeats) == 0);
}
