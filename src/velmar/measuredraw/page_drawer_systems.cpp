// System drawing: walks a staff system from left to right (opening barline,
// clefs, signatures, then measure after measure) computing each measure's x
// and width from the stored widths and the system's stretch, and stores that
// geometry in the staff trackers. With drawing off nothing is drawn but every
// position is still computed, so the trackers are the same.
#include <algorithm>
#include <climits>

#include "velmar/graphics/drawing_hooks.h"
#include "velmar/options/repeat_spacing_options.h"
#include "velmar/entrydraw/edit_handle_hooks.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/view/view_position.h"
#include "velmar/chords/measure_chord_drawing.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entrydraw/tie_collector.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/records/mspec.h"
#include "velmar/measuredraw/page_drawer_staves.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/repeat_bars.h"
#include "velmar/util/engine_math.h"
#include "velmar/shapes/measure_shape_drawing.h"
#include "velmar/shapes/smart_shape_list.h"
#include "win32/winuser.h"

namespace {

StaffTrackerMeasure MeasureGeometry(int32_t top, int32_t width, int32_t forwardRepeat, int32_t x, uint16_t flags)
{
    StaffTrackerMeasure geometry;
    geometry.top = top;
    geometry.width = width;
    geometry.forwardRepeatWidth = forwardRepeat;
    geometry.x = x;
    geometry.flags = flags;
    return geometry;
}

// Icon numbers of the page-layout marks beside a system.
constexpr int32_t kLayoutIconNewPage = 17;
constexpr int32_t kLayoutIconNewSystem = 18;
constexpr int32_t kLayoutIconLockedMeasures = 19;
// Device pixels between the icons and the system's left edge, and between two icons.
constexpr int32_t kLayoutIconMargin = 5;
constexpr int32_t kLayoutIconGap = 10;

// On screen (and in layout passes drawn there), with the option on, the
// system's first measure shows whether it begins a new page or a new system,
// left of the system, and whether its measures are locked together, at the
// system's right edge.
void DrawSystemLayoutIcons(const StaffSystemInfo& element, const MSPEC& first, int16_t firstMeasure, bool draw)
{
    const GState& gs = GlobalGState;
    if (!draw || GetProgramOption(kOptionShowPageLayoutIcons) == 0 ||
        (gs.outputKind & (kOutputScreen | kOutputLayoutPass)) == 0)
        return;
    const int32_t x = element.left - gs.DevToVvpuY(GetSystemMetrics(SM_CXICON)) - kLayoutIconMargin;
    int32_t y = element.top;
    if ((first.record.newflag & kNewflagNewPage) && DrawPageIcon(x, y, kLayoutIconNewPage))
        y -= gs.DevToVvpuY(GetSystemMetrics(SM_CYICON) + kLayoutIconGap);
    if (first.record.meflag & kMeflagNewSystem)
        DrawPageIcon(x, y, kLayoutIconNewSystem);
    FreezeMeasures lock;
    if (lock.Load(firstMeasure))
        DrawPageIcon(element.right, element.top, kLayoutIconLockedMeasures);
}

}  // namespace

int32_t PageDrawer::DrawSystemStartBarline(const StaffSystemInfo& element, int32_t x, int16_t first, bool draw)
{
    int32_t highest = INT_MIN;
    int32_t lowest = INT_MAX;
    int32_t count = 0;
    for (const IMTStaffInfo& info : element.staffInfos) {
        if (info.hidden)
            continue;
        highest = std::max(highest, info.topLineY);
        lowest = std::min(lowest, info.barlineBottomY);
        ++count;
    }
    const SystemSignatureOptions& opts = GetSystemSignatureOptions();
    if (count == 0 || !(count == 1 ? opts.openingBarlineSingleStaff : opts.openingBarlineSeveralStaves))
        return x;
    int16_t style = 0x10;
    int16_t shape = 0;
    MSPEC spec;
    if (spec.Load(first)) {
        style = int16_t(spec.record.newflag & kNewflagLeftBarlineMask);
        shape = spec.record.customLeftBarShape;
        if (style == 0xF0) {
            if (!opts.leftBarlineFromPrevious) {
                style = 0x10;
            } else if (first == 1) {
                style = 0;
            } else {
                MSPEC prev;
                prev.Load(int16_t(first - 1));
                style = int16_t(prev.record.meflag & kMeflagBarlineMask);
                shape = prev.record.customBarShape;
                if (style == 0x60)
                    style = 0x10;
            }
        }
    }
    const int32_t width64 = DrawBarline(style, shape, highest, lowest, x * 64, 0, draw, 1);
    return x + RoundHalfAway(width64 / 64.0);
}

bool PageDrawer::GetSystemEndCourtesy(const StaffSystemInfo& element, int16_t m, int16_t next, const MSPEC& spec,
                                      int16_t end, int16_t splitEnd, bool* keyCourtesy, bool* timeCourtesy)
{
    *keyCourtesy = true;
    *timeCourtesy = true;
    if (next != end || end == splitEnd)
        return false;
    *keyCourtesy = false;
    *timeCourtesy = false;
    bool hidden = (spec.record.auxflag & kAuxflagNoCourtesy) != 0;
    if (next != m + 1) {
        MSPEC lastOfRest;
        if (lastOfRest.Load(int16_t(next - 1)))
            hidden = (lastOfRest.record.auxflag & kAuxflagNoCourtesy) != 0;
    }
    const SystemSignatureOptions& opts = GetSystemSignatureOptions();
    if (hidden || (!opts.courtesyKeys && !opts.courtesyTimes))
        return true;
    MSPEC nextSpec;
    if (!nextSpec.Load(next))
        return true;
    bool answer = true;
    bool shown = false;
    if (opts.courtesyKeys) {
        DrawSystemKeySigs(element, next, element.top, 0, false, false, &shown, false);
        if (shown) {
            *keyCourtesy = true;
            answer = false;
        }
    }
    if (opts.courtesyTimes) {
        shown = false;
        DrawSystemTimeSigs(element, next, element.top, 0, false, false, &shown);
        if (shown) {
            *timeCourtesy = true;
            answer = false;
        }
    }
    return answer;
}

bool PageDrawer::DrawSystems(StaffSystemInfo& element, bool draw, bool firstOnPage)
{
    if (!element.owner)
        return true;
    GState& gs = GlobalGState;
    const StaffSystemSpec& sys = element.spec;
    const double stretch = sys.GetHorzPercent() / 100.0;  // percent
    const int16_t first = sys.mestart;
    const int16_t end = sys.mend;
    // The measure after the system as a number: 32768 after the last measure
    // a score can have, whose 16-bit form `end` (like each item's next
    // measure) holds as 0x8000.
    const int32_t endAt = sys.GetMeasureEnd();
    const SplitMeasureRec& split = element.splitMeasure;
    const int32_t top = element.top;
    const int16_t page = list.pageNumber;
    auto visible = [&](int32_t a, int32_t b) { return draw && gs.ClipTestHorz(a, b) == 0; };

    MSPEC current;
    current.Load(first);
    DrawSystemLayoutIcons(element, current, first, draw);
    AddStaffTrackers(&list, page, element, first);
    // The notes of the system's measures hand their ties to this collector;
    // they are drawn once every measure is placed.
    TieCollector ties;
    StCurrentTieCollector tieGuard(&ties);
    // Each measure's music is drawn staff by staff once its place is known.
    SetMeasureSystem(&element);
    ViewPosition position;
    position.page = page;
    position.systemId = element.system;
    position.systemId2 = element.system;
    position.firstMeasure = first;
    position.endMeasure = endAt;
    position.splitEndMeasure = split.splitMeasure;
    position.splitStartMeasure = split.continuedMeasure;
    // A measure's contents are drawn when it is visible, or when ties
    // collected in the measure before continue into it.
    auto drawContents = [&](int16_t m, const MSPEC& spec, const IMTRACKER& tracker, bool piece, int32_t from,
                            int32_t to) {
        const bool shown = (tracker.flags & kMeasVisible) != 0;
        if (!shown && !ties.HasPendingTiesFrom(m))
            return;
        position.measure = uint16_t(m);
        DrawSystemMeasuresDefault(position, top, tracker.left, spec, float(stretch), shown, piece, from, to, true);
        if (shown && (spec.record.newflag & kNewflagChords))
            DrawMeasureChords(element, m);
        if (shown && (spec.record.meflag & kMeflagExpressions))
            DrawTrackerMeasureExpressions(element, tracker, top, piece, from, to,
                                          RoundHalfAwayToInt32(stretch * 100.0), nullptr);
    };

    int32_t x = DrawSystemStartBarline(element, element.left, first, draw);
    x = DrawSystemClefs(element, first, top, x, visible(x, x), firstOnPage);
    bool somethingPrecedes = x != element.left;
    const SystemSignatureOptions& opts = GetSystemSignatureOptions();
    bool keyDrawn = false;
    if (opts.keySpaceAtStart != 0) {
        bool shown = false;
        DrawSystemKeySigs(element, first, top, 0, false, true, &shown, firstOnPage);
        if (shown)
            x += opts.keySpaceAtStart;
    }
    x = DrawSystemKeySigs(element, first, top, x, visible(x, x), true, &keyDrawn, firstOnPage);
    bool timeDrawn = false;
    if (split.continuedMeasure != first || first == 0) {
        const int32_t space = keyDrawn ? opts.timeSpaceAfterKey : opts.timeSpaceWithoutKey;
        if (space != 0) {
            bool shown = false;
            DrawSystemTimeSigs(element, first, top, 0, false, true, &shown);
            if (shown)
                x += space;
        }
        x = DrawSystemTimeSigs(element, first, top, x, visible(x, x), true, &timeDrawn);
    }
    x += sys.extraStartSystemSpace;
    int32_t previousBarline = 0;
    const int32_t musicStart = x;
    int32_t barlineX = x;
    const int32_t repeatPercent = RepeatSignStaffPercent(element);

    for (int16_t m = first; m < endAt;) {
        const SystemMeasureItem item = GetSystemMeasureItem(m, current.record.measpace);
        // In its 16-bit form, as `end` is.
        const int16_t next = int16_t(item.next);
        const bool continued = split.continuedMeasure == m && m != 0;
        const int32_t offset = continued ? split.continuedOffset : 0;
        bool keyCourtesy = true, timeCourtesy = true;
        bool last = false;
        if (sys.extraEndSystemSpace == 0 || (sys.staveflag & kStaveflagCourtesyWithEndSpace) != 0)
            last = GetSystemEndCourtesy(element, m, next, current, end, split.splitMeasure, &keyCourtesy,
                                        &timeCourtesy);
        const bool toRightEdge =
            last && !(sys.extraEndSystemSpace != 0 && (sys.staveflag & kStaveflagCourtesyWithEndSpace) != 0);
        uint16_t kind = m == first ? 2 : 0;
        if (last)
            kind |= 4;
        int32_t F = 0, B = 0;
        GetRepeatSignWidths(m, int16_t(next - 1), kind, continued, offset, offset + split.continuedWidth, &F, &B,
                            repeatPercent);
        if (F != 0) {
            // The document's room between a forward repeat and what stands
            // before it at the system's start, as the scroll view keeps it.
            const RepeatSpacingOptions& gaps = GetRepeatSpacingOptions();
            if (timeDrawn)
                x += gaps.afterTime - 48;
            else if (keyDrawn)
                x += gaps.afterKey - 48;
            else if (somethingPrecedes)
                x += gaps.afterClef - 48;
        }
        timeDrawn = keyDrawn = somethingPrecedes = false;
        int32_t width;
        if (last) {
            const int32_t E = DrawSystemBarlines(element, m, 0, x, false, true, false);
            if (toRightEdge)
                width = element.right - x - F - std::max(E, B);
            else
                width = RoundHalfAway(stretch * item.width / 100.0);
            if (F == 0 && x != musicStart)
                width -= previousBarline;
        } else {
            width = RoundHalfAway(stretch * (continued ? split.continuedWidth : item.width) / 100.0);
        }
        const int32_t total = F + B + width;
        if (F == 0 && x != musicStart)
            x += previousBarline;
        if ((F != 0 || B != 0) && visible(x, x + total))
            DrawRepeatBars(element, m, int16_t(next - 1), top, x, total, uint16_t(kind | 1), continued, offset,
                           offset + split.continuedWidth, nullptr);
        x += F;
        uint16_t flags = 0;
        if (visible(x, x + total))
            flags |= kMeasVisible;
        if (m == first)
            flags |= kMeasFirstOfSystem;
        if (next == end)
            flags |= kMeasBeforeEnd;
        if (continued)
            flags |= kMeasContinued;
        if (last)
            flags |= kMeasLastOfSystem;
        const int32_t measureX = x;
        x = last ? element.right : x + width + B;
        previousBarline =
            DrawSystemBarlines(element, int16_t(next - 1), top, x, draw && (last || B > 0), next == end, visible(x, x));
        StaffTrackerMeasure geometry = MeasureGeometry(top, width, F, measureX, flags);
        geometry.backwardRepeatWidth = B;
        geometry.continuedOffset = offset;
        geometry.splitWidth = continued ? split.continuedWidth : 0;
        geometry.barlineWidth = previousBarline;
        geometry.barlineX = barlineX;
        SetStaffTrackerMeasure(&list, page, element, m, geometry);
        if (draw)
            TellMeasureDrawn(m);
        if (draw && GetEditHandleHooks().measure) {
            for (const IMTStaffInfo& info : element.staffInfos) {
                if (!info.hidden)
                    GetEditHandleHooks().measure(info.inst.inst, m, element.system, measureX, measureX + width);
            }
        }
        m = next;
        if (last)
            break;
        if (!current.Load(m))
            break;
        if (m < endAt)
            AddStaffTrackers(&list, page, element, m);
        barlineX = x;
        int32_t L = x + previousBarline;
        if (keyCourtesy)
            L = DrawSystemKeySigs(element, m, top, L, visible(L, L), false, &keyDrawn, false);
        if (timeCourtesy)
            L = DrawSystemTimeSigs(element, m, top, L, visible(L, L), false, &timeDrawn);
        if (L != x + previousBarline)
            x = L;
    }

    // The part of a split measure at the end of the system, or the continued
    // part when the system holds nothing else.
    MSPEC endSpec;
    if (end > 0 && endSpec.Load(end)) {
        int32_t width = -1;
        uint16_t flags = 0;
        int32_t F = 0;
        if (split.continuedMeasure == end) {
            width = RoundHalfAway(stretch * split.continuedWidth / 100.0);
            flags = kMeasContinuedIsEnd;
        } else if (split.splitMeasure == end) {
            width = RoundHalfAway(stretch * split.splitWidth / 100.0);
            flags = first == end ? uint16_t(kMeasSplitAtEnd | kMeasFirstOfSystem) : uint16_t(kMeasSplitAtEnd);
            int32_t B = 0;
            GetRepeatSignWidths(end, end, first == end ? 2 : 0, false, 0, split.splitWidth, &F, &B, repeatPercent);
        }
        if (width >= 0) {
            if (visible(x, x + width))
                flags |= kMeasVisible;
            AddStaffTrackers(&list, page, element, end);
            SetStaffTrackerMeasure(&list, page, element, end, MeasureGeometry(top, width, F, x, flags));
        }
    }

    if (!draw) {
        SetMeasureSystem(nullptr);
        return true;
    }
    // Every measure is placed: the staves, then each measure's music, which
    // finds the measures after it (for ties and beams that run on) in the
    // trackers.
    DrawSystemStaves(element, top, element.left, element.right, (sys.staveflag & kStaveflagNoStaffNames) == 0, first,
                     endAt);
    // The system's smart shapes, found through the marks of its measures:
    // the measure-attached ones under the music, the entry-attached and
    // lyric ones over it. Their placement reads this page's trackers.
    IMTREPORTLIST* const callerTrackers = GetCurrentTrackerList();
    SetCurrentTrackerList(&list);
    SmartShapeSystemSpan shapeSpan;
    const bool hasShapeSpan = list.GetSystemSpan(element.system, &shapeSpan);
    SmartShapeList shapes;
    if (hasShapeSpan) {
        shapes.Build(shapeSpan);
        shapes.DrawAll(kSmartShapeGroupMeasure);
    }
    for (int32_t at = first; at < endAt; ++at) {
        const int16_t m = int16_t(at);
        IMTRACKER tracker;
        if (!GetSystemMeasureTracker(list, element.system, m, &tracker))
            break;
        MSPEC spec;
        if (!spec.Load(m))
            continue;
        const bool continued = split.continuedMeasure == m && m != 0;
        const int32_t offset = continued ? split.continuedOffset : 0;
        drawContents(m, spec, tracker, continued, offset, offset + split.continuedWidth);
    }
    IMTRACKER endTracker;
    if (end > 0 && endSpec.Load(end) && GetSystemMeasureTracker(list, element.system, end, &endTracker)) {
        if (split.continuedMeasure == end)
            drawContents(end, endSpec, endTracker, true, split.continuedOffset,
                         split.continuedOffset + split.continuedWidth);
        else if (split.splitMeasure == end)
            drawContents(end, endSpec, endTracker, true, 0, split.splitWidth);
    }
    SetMeasureSystem(nullptr);
    // Ties run across measures: they are drawn once every measure's notes are.
    ties.DrawAllTies();
    if (hasShapeSpan) {
        shapes.DrawAll(kSmartShapeGroupEntry | kSmartShapeGroupLyric);
        DrawRangeMeasureShapes(shapeSpan);
    }
    SetCurrentTrackerList(callerTrackers);
    return true;
}
