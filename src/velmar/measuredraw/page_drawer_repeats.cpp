// The repeat signs of a system at one barline: a forward sign at the start of
// a measure and a backward sign at the end of the one before, drawn on every
// staff that shows repeat signs (through staff groups whose barlines run
// through them), each in a repeat-barline marker with its report.
#include <algorithm>
#include <optional>
#include <vector>

#include "velmar/options/repeat_bar_options.h"
#include "velmar/reports/repeat_reports.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/repeat_bars.h"

namespace {

constexpr uint16_t kRepeatBarsStaffHidesSigns = 0x0040;
constexpr int32_t kRepeatBarsDotFontKind = 23;
constexpr int32_t kRepeatBarsColour = 10;
// The flags argument combines these three bits: 0x3 draws at a system start, while 0x4 alone only
// measures at a system end.
constexpr uint16_t kRepeatBarsDraw = 0x1;
constexpr uint16_t kRepeatBarsAtSystemStart = 0x2;
constexpr uint16_t kRepeatBarsAtSystemEnd = 0x4;
constexpr int32_t kRepeatBarsBoundsKind = 50;

// The index of the screen tracker of (system, staff, measure); -1 when the
// page has none.
int32_t RepeatBarsTrackerIndex(const IMTREPORTLIST& list, int16_t system, int16_t staff, int16_t measure)
{
    // A linear search in which the first match wins. The index returned is the one AddRepeatReport
    // needs to file a sign's report.
    for (int32_t i = 0; i < list.GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = list.GetTracker(i);
        if (tracker->system == system && tracker->staff == staff && tracker->measure == measure)
            return i;
    }
    return -1;
}

}  // namespace

// Returns the width of the forward sign and hands the backward one out through backwardWidth, each
// the widest found over the groups and the single staves. Without the draw bit, or without a
// graphics context, the same path runs as a measuring pass: widths are still computed, but no
// marker is opened and no report is stored by the staff loop.
int32_t PageDrawer::DrawRepeatBars(const StaffSystemInfo& element, int16_t forwardMeasure, int16_t backwardMeasure,
                                   int32_t top, int32_t x, int32_t backwardOffset, uint16_t flags, bool split,
                                   int32_t pieceStart, int32_t pieceEnd, int32_t* backwardWidth)
{
    // Cleared first, so the early return below also leaves a defined width.
    if (backwardWidth)
        *backwardWidth = 0;
    bool forwardJoined = false;
    bool backwardJoined = false;
    // The return value decides whether this side has a sign to handle at all; whether it is joined
    // comes back separately through the last argument.
    const bool forward = ForwardRepeatJoinsBackward(forwardMeasure, split, pieceStart,
                                                    (flags & kRepeatBarsAtSystemStart) != 0, &forwardJoined);
    const bool backward = BackwardRepeatJoinsForward(backwardMeasure, split, pieceEnd,
                                                     (flags & kRepeatBarsAtSystemEnd) != 0, &backwardJoined);
    if (!forward && !backward)
        return 0;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const bool draw = (flags & kRepeatBarsDraw) != 0 && context;
    FONTSPEC savedFont{0, 0, 0};
    COLORREF savedColour = 0;
    // The dot font is selected for measuring passes too, so the restore at the end depends on the
    // context and not on draw.
    if (context) {
        savedFont = context->fontState.font;
        context->GetColor(&savedColour);
        SetDrawFontOfKind(kRepeatBarsDotFontKind);
    }
    int32_t forwardResult = 0;
    int32_t backwardResult = 0;
    // Staff groups whose barlines run through them take their signs first.
    std::vector<uint8_t> forwardDone(element.staffInfos.size(), 0);
    // Both lists run parallel to element.staffInfos. They are kept apart per direction, so a staff
    // served by its group for one sign can still get the other from the loop below.
    std::vector<uint8_t> backwardDone(element.staffInfos.size(), 0);
    if (forward)
        forwardResult = DrawGroupRepeatBars(element, forwardMeasure, top, x, backwardOffset, draw, forwardJoined,
                                            false, forwardDone);
    if (backward)
        backwardResult = DrawGroupRepeatBars(element, backwardMeasure, top, x, backwardOffset, draw,
                                             backwardJoined, true, backwardDone);
    for (size_t i = 0; i < element.staffInfos.size(); ++i) {
        const IMTStaffInfo& info = element.staffInfos[i];
        if (info.hidden || info.inst.IsNonStaffSlot() || info.inst.inst <= 0)
            continue;
        // Both directions use the tracker of forwardMeasure, so a backward report is filed there
        // although it carries backwardMeasure itself. A staff without that tracker adds no width
        // either.
        const int32_t tracker = RepeatBarsTrackerIndex(list, element.system, info.inst.inst, forwardMeasure);
        if (tracker < 0)
            continue;
        const int32_t y = top + info.inst.separ;
        // A size of zero or less counts as full size.
        const int32_t percent = info.sizePercent > 0 ? info.sizePercent : 100;
        // Pass 0 is the forward sign, pass 1 the backward one.
        for (int32_t pass = 0; pass < 2; ++pass) {
            const bool isBackward = pass == 1;
            if (isBackward ? !backward : !forward)
                continue;
            if ((isBackward ? backwardDone : forwardDone)[i])
                continue;
            const int16_t measure = isBackward ? backwardMeasure : forwardMeasure;
            // Loaded for the sign's own measure, so a staff whose settings change at the barline
            // can show one sign and hide the other.
            const StaffSpec spec(info.inst.inst, measure, 0);
            if (spec.IsStaffHidden() || (spec.record.flagsB & kRepeatBarsStaffHidesSigns))
                continue;
            const int32_t high = spec.TopBarlinePos(y, percent);
            const int32_t low = spec.BottomBarlinePos(y, percent);
            const bool joined = isBackward ? backwardJoined : forwardJoined;
            // With x 1000 and backwardOffset 300, the forward lines stand at 1000 and the backward
            // ones at 1300.
            const int32_t lineX = isBackward ? x + backwardOffset : x;
            Repeat_Object report(info.inst.inst, measure,
                                 isBackward ? kRepeatReportBackwardBar : kRepeatReportForwardBar, 0, 0);
            int32_t width = 0;
            {
                // The report is declared outside this block because the marker holds its address
                // and must not outlive it.
                DrawBounds frame;
                std::optional<StObjectMarker> marker;
                if (draw) {
                    frame.Begin(kRepeatBarsBoundsKind);
                    marker.emplace(kObjectMarkerRepeatBarline, &report);
                    SetElementColor(kRepeatBarsColour, false, 0);
                }
                // The lines come first, since their result is an input for placing the dots; the
                // dots call then yields the sign's width.
                const int32_t lines = isBackward ? DrawBackwardRepeatBarAtVvpu(high, low, lineX, draw, joined)
                                                 : DrawForwardRepeatBarAtVvpu(high, low, lineX, draw, joined);
                width = DrawRepeatDots(spec, x, backwardOffset, lines, y, percent, draw, isBackward);
                if (draw) {
                    // draw implies a context, so the pointer needs no test here. The marker closes
                    // before the bounds that were begun ahead of it, and the report takes its
                    // rectangle from the finished bounds before it joins the list.
                    context->SetColor(savedColour);
                    marker.reset();
                    EndDrawBounds(frame, true);
                    report.SetBoundsFromFixedRect(frame.GetRect());
                    list.AddRepeatReport(tracker, report);
                }
            }
            // Staff widths of 30, 42 and 38 after a group result of 35 give 42.
            if (isBackward)
                backwardResult = std::max(backwardResult, width);
            else
                forwardResult = std::max(forwardResult, width);
        }
    }
    if (context)
        SetDrawFont(savedFont);
    if (backwardWidth)
        *backwardWidth = backwardResult;
    return forwardResult;
}
