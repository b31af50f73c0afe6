// Drawing a time signature on one staff, or measuring it without drawing:
// two stacked numbers, the common or cut time symbol, or the groups of a
// composite signature joined by plus signs.
#include <algorithm>
#include <climits>
#include <optional>

#include "velmar/options/time_sig_options.h"
#include "velmar/reports/signature_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/timesig.h"
#include "velmar/records/composite_time_sig.h"
#include "velmar/text/number_drawing.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"

namespace {

constexpr int32_t kTimeSigBoundsKind = 29;
constexpr int16_t kTimeSigPlaceholderStaff = 0x7FFF;
constexpr int32_t kTimeSigPlaceholderColour = 23;
// 4/4 and 2/2 as durations.
constexpr int16_t kTimeSigQuarter = 1024;
constexpr int16_t kTimeSigHalf = 2048;

// Callers check for a context first, since this changes the current font. TimeSigDrawState puts
// the earlier one back.
void TimeSigSelectFont(int16_t kind)
{
    FONTSPEC font{0, 0, 0};
    font.SetFromDefault(kind);
    SetDrawFont(font);
}

// One character at (x, y); the x after it (rounded to VVPU).
int32_t TimeSigDrawChar(EGraphicsContext* context, uint16_t character, int32_t x, int32_t y)
{
    // Character 0 takes no width, so an option without a symbol leaves x where it was.
    if (!context || character == 0)
        return x;
    return RoundHalfAwayToInt32(context->DrawCharColored(character, float(x), float(y), true, 0, 0.0f));
}

// Puts back what a time signature changes: the font, the font scaling, the
// measuring switch, the drawing colour and the scale.
class TimeSigDrawState {
public:
    // Takes its copies when constructed, so it has to exist before Draw touches the font scaling,
    // the measuring switch or the font.
    TimeSigDrawState()
        : context(GlobalGState.GetCurrentContext()),
          fontScaling(GlobalGState.fontScaling),
          measureOnly(GlobalGState.measureOnly)
    {
        if (context) {
            font = context->fontState.font;
            context->GetColor(&colour);
        }
    }
    ~TimeSigDrawState()
    {
        // The scale goes back first and the font last, once the caller's font scaling is in force
        // again. Every return from Draw passes through here.
        scales.reset();
        GlobalGState.measureOnly = measureOnly;
        GlobalGState.SetFontScaling(fontScaling, false);
        if (context) {
            SetDrawFont(font);
            if (colourChanged)
                context->SetColor(colour);
        }
    }
    // A copy would put the same state back a second time.
    TimeSigDrawState(const TimeSigDrawState&) = delete;
    TimeSigDrawState& operator=(const TimeSigDrawState&) = delete;

    EGraphicsContext* context;
    // Empty unless Draw scales. Draw ends it early to leave the scaled units, and the destructor's
    // second reset then does nothing.
    std::optional<StGStateScales> scales;
    bool colourChanged = false;

private:
    FONTSPEC font{0, 0, 0};
    COLORREF colour = 0;
    float fontScaling;
    uint8_t measureOnly;
};

}  // namespace

// Works in three stages: set up state and scale, lay out one of the three forms while moving x
// along, then return to page units and report. The measuring and drawing paths share the same x
// arithmetic, so both answer the same end.
int32_t TIMESIG::Draw(int16_t staff, int16_t measure, bool previousMeasure, int32_t x, int32_t y, bool measureOnly,
                      int32_t percent, int32_t lineSpacing, int32_t trackerIndex, ERECT* extent) const
{
    const TimeSigOptions& options = CurrentTimeSigOptions();
    GState& state = GlobalGState;
    const float startScaling = state.fontScaling;
    TimeSigDrawState kept;
    // Without a graphics context the call counts as measuring, whatever `measureOnly` says.
    const bool drawing = !measureOnly && kept.context;
    Time_Sig_Object report;
    report.staff = staff;
    report.measure = measure;
    report.previousMeasure = previousMeasure ? measure : int16_t(0);
    // The marker is given the address of `report`, so `report` is declared before it and outlives
    // it. Both end before `kept` restores the state.
    std::optional<StObjectMarker> marker;
    DrawBounds frame;
    if (drawing) {
        frame.Begin(kTimeSigBoundsKind);
        marker.emplace(kObjectMarkerTimeSig, &report);
        report.displayObjectId = marker->GetObjectId();
        if (staff == kTimeSigPlaceholderStaff) {
            SetElementColor(kTimeSigPlaceholderColour, false, 0);
            kept.colourChanged = true;
        }
    } else {
        state.measureOnly = 1;
    }
    const int32_t p = percent > 0 ? percent : 100;
    // The percentage applies on top of the caller's scaling: 1.5 at 50 percent becomes 0.75.
    state.SetFontScaling(float(double(p) * startScaling / 100.0), false);
    if (kept.context)
        TimeSigSelectFont(options.numbersFontKind);

    x += options.timeSpaceBefore;
    // The left edge is fixed here in 64ths, after the space before the signature and before x
    // changes to scaled units.
    ERECT drawn{x * 64, INT_MIN, x * 64, INT_MAX};
    const bool scaled = p != 100;
    if (scaled) {
        // The position is divided by the percentage because the scale set below multiplies it
        // again: x 300 at 75 percent becomes 400, which lands on 300.
        x = RoundHalfAwayToInt32(double(x) * 100.0 / p);
        y = RoundHalfAwayToInt32(double(y) * 100.0 / p);
        kept.scales.emplace();
        state.SetScale(float(double(kept.scales->Get().uniform) * p / 100.0), false, true);
    }
    drawn.top = y * 64;
    drawn.bottom = (y - 4 * lineSpacing) * 64;
    const int32_t middle = y - 2 * lineSpacing;

    // The flag alone is not enough: only 4 beats of 1024 or 2 beats of 2048 have a symbol. A
    // flagged 3/4 falls through to the numbers.
    const bool symbol = (flags & kTimeSigSymbol) && !IsComposite() &&
                        ((beats == 4 && beatDuration == kTimeSigQuarter) || (beats == 2 && beatDuration == kTimeSigHalf));
    CompositeTimeSig composite;
    if (symbol) {
        const uint16_t character = beats == 4 ? options.timeSymCommon : options.timeSymCut;
        const int32_t symbolY = middle + options.timeSymbolOffset;
        x = TimeSigDrawChar(kept.context, character, x, symbolY);
        // A symbol reaches one line spacing above and below its own position, which replaces the
        // four spacings assumed for stacked numbers.
        drawn.top = (symbolY + lineSpacing) * 64;
        drawn.bottom = (symbolY - lineSpacing) * 64;
    } else if (IsComposite() && composite.LoadFor(*this)) {
        // Groups are drawn in pairs, so with three upper and two lower groups the third upper one
        // is left out. A composite whose lists fail to load is drawn as plain numbers instead.
        const int32_t pairs = std::min(composite.CountUpperGroups(), composite.CountLowerGroups());
        for (int32_t i = 0; i < pairs; ++i) {
            if (i > 0) {
                if (kept.context)
                    TimeSigSelectFont(options.plusFontKind);
                // The plus sign has its own font, so the numbers font must be selected again
                // before the next pair is measured.
                x = TimeSigDrawChar(kept.context, options.symPlusForTimeSig, x, middle + options.timeSymbolOffset);
                if (kept.context)
                    TimeSigSelectFont(options.numbersFontKind);
            }
            const int32_t topY = y - lineSpacing + options.timeTopOffset;
            const int32_t bottomY = y - 3 * lineSpacing + options.timeBottomOffset;
            // The group calls answer an end position, so x is subtracted to get a width. Their
            // last argument is true to draw, the reverse of DrawNumber's below.
            const int32_t wt = composite.DrawUpperGroup(i, x, topY, false) - x;
            const int32_t wb = composite.DrawLowerGroup(i, x, bottomY, false) - x;
            const int32_t w = std::max(wt, wb);
            if (drawing) {
                // The narrower group is centred under or over the wider: widths 40 above and 20
                // below give a pair 40 wide, with the lower group moved right by 10.
                composite.DrawLowerGroup(i, x + (w - wb) / 2, bottomY, true);
                composite.DrawUpperGroup(i, x + (w - wt) / 2, topY, true);
            }
            x += w;
        }
    } else {
        int32_t multiplier = 1;
        const int32_t denominator = TimeSigDenominator(beatDuration, &multiplier);
        // The denominator call may set a multiplier for the beat count: 2 beats with a multiplier
        // of 3 show 6 on top.
        const int32_t numerator = int32_t(beats) * multiplier;
        const int32_t topY = y - lineSpacing + options.timeTopOffset;
        const int32_t bottomY = y - 3 * lineSpacing + options.timeBottomOffset;
        // DrawNumber answers a width, not an end position, and its last argument is true to
        // measure.
        const int32_t wt = DrawNumber(numerator, x, topY, true);
        // A denominator of 0 has no width and is not drawn, which leaves the numerator alone.
        const int32_t wb = denominator != 0 ? DrawNumber(denominator, x, bottomY, true) : 0;
        const int32_t w = std::max(wt, wb);
        if (drawing) {
            if (denominator != 0)
                DrawNumber(denominator, x + (w - wb) / 2, bottomY, false);
            DrawNumber(numerator, x + (w - wt) / 2, topY, false);
        }
        x += w;
    }

    if (scaled) {
        // The scale ends before x is converted back: a scaled end of 440 at 75 percent is 330 on
        // the page.
        kept.scales.reset();
        x = RoundHalfAwayToInt32(double(x) * p / 100.0);
    }
    // The extent stops at the signature itself, while the x returned also includes the space after
    // it.
    drawn.right = x * 64;
    x += options.timeSpaceAfter;

    if (drawing) {
        // The frame has to be closed before its rectangle is read for the report. Staff 0, measure
        // 0 or a negative tracker index adds no report.
        EndDrawBounds(frame, true);
        if (staff != 0 && measure != 0 && trackerIndex >= 0) {
            if (IMTREPORTLIST* list = GetCurrentTrackerList()) {
                report.SetBoundsFromFixedRect(frame.GetRect());
                list->AddTimeSigReport(trackerIndex, report);
            }
        }
    }
    if (extent)
        *extent = drawn;
    return x;
}
