/*
 * Draws what spans a whole system: staff lines, staff names, audio tracks, group brackets and,
 * while the staff tool records, dashed marks for score staves the system leaves out.
 * DrawSystemStaves leads: for each staff slot it walks the staff-style ranges, has
 * ComputeStaffLineSegment turn each unhidden one into x positions, and once all slots are done
 * calls DrawRemovedStaffMarks and DrawSystemGroups. The x positions come from the staff trackers,
 * so the system's measures must be placed before this runs. Colour, pen and font are shared
 * drawing state, saved before a change so that they can be put back.
 */
#include "velmar/measuredraw/page_drawer_staves.h"

#include <algorithm>
#include <string>

#include "velmar/measuredraw/staff_tool_marks.h"
#include "velmar/options/default_font_table.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/output_progress_hook.h"
#include "velmar/settings/use_color.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "velmar/util/format_measurement.h"
#include "velmar/db/current_state.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/measuredraw/audio_clip_markers.h"
#include "velmar/measuredraw/group_drawer.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/measuredraw/staff_names.h"
#include "velmar/layout/staff_style_ranges.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/font_table.h"
#include "win32/wingdi.h"

namespace {

constexpr COLORREF kStaffDistanceColour = 0x808080;
constexpr COLORREF kRemovedStaffColour = 0xC0C0C0;
constexpr int32_t kRemovedStaffDash = 10;
constexpr int16_t kStaffDistanceFontSize = 12;
constexpr uint16_t kStaffDistanceFontEffects = 2;
constexpr int32_t kStaffDistanceOffsetX = 15;
constexpr int32_t kStaffDistanceOffsetY = 50;
constexpr uint16_t kStudioViewScoreList = 65400;
constexpr uint16_t kScreenOutputBit = 0x1;

// The lookup may answer with a neighbouring measure's tracker, so only an exact match on the
// measure counts as found.
bool TrackerOf(int16_t system, int16_t measure, IMTRACKER* tracker)
{
    return FindNearestStaffTracker(system, measure, tracker) != 0 && tracker->measure == measure;
}

// 1/64 VVPU back to whole VVPU, half away from zero.
int32_t Whole(int32_t value64)
{
    // Integer division truncates toward zero, so the half is added with the sign of the value: 96
    // gives 128 / 64 = 2, and -96 gives -128 / 64 = -2.
    return value64 >= 0 ? (value64 + 32) / 64 : (value64 - 32) / 64;
}

// The measures a slot's own range limits the staff to; 0 when it runs from
// the start or to the end of the score.
int16_t SlotShownFrom(const INSTUSED& inst)
{
    return inst.range.start.measure > 1 ? inst.range.start.measure : 0;
}

int16_t SlotShownUntil(const INSTUSED& inst)
{
    return inst.range.end.measure > 0 && inst.range.end.measure < kLastMeasure ? inst.range.end.measure : 0;
}

// Whether the view shows the score's own staff list, the only one whose
// missing staves the staff tool can mark.
bool ViewShowsScoreList()
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    // The current tracker list's own view mode wins; the program's current mode serves only when
    // no list is set.
    const int16_t mode = list ? list->GetViewMode() : int16_t(GetCurrentViewMode());
    if (mode == kPageViewMode)
        return GetPageViewIUListID() == 0;
    if (mode == kScrollViewMode)
        return GetScrollViewIUListID() == 0;
    // Compared as unsigned 16 bits, because 65400 held in a signed 16-bit value reads as -136.
    if (mode == kStudioViewMode)
        return uint16_t(GetAltScrollViewIUListID()) == kStudioViewScoreList;
    return false;
}

}  // namespace

// Intersects the slot's own measure range with one style range and the system's measures first to
// end - 1, then turns the result into x positions. In the measure limits 0 means no limit on that
// side.
StaffLineSegment ComputeStaffLineSegment(const StaffSystemInfo& system, const IMTStaffInfo& info,
                                         const MeasRange& styleRange, int32_t left, int32_t right, int16_t first,
                                         int32_t end)
{
    StaffLineSegment segment;
    const int16_t last = int16_t(end - 1);
    const MeasPos& styleStart = styleRange.start;
    const MeasPos& styleEnd = styleRange.end;
    // A style that begins at or before the system's first position sets no limit. With first = 5,
    // a start at measure 5, position 0 gives styleFrom 0, while measure 5 at a later position
    // gives 5.
    const bool styleStartsInside = styleStart.measure > first || (styleStart.measure == first && styleStart.position != 0);
    const bool styleEndsInside =
        styleEnd.measure < last || (styleEnd.measure == last && styleEnd.position != kEndOfMeasure);
    const int16_t styleFrom = styleStartsInside ? styleStart.measure : 0;
    const int16_t styleUntil = styleEndsInside ? styleEnd.measure : 0;
    const int16_t slotFrom = SlotShownFrom(info.inst);
    const int16_t slotUntil = SlotShownUntil(info.inst);

    // The later start wins; 0 is the smallest value, so an absent limit drops out by itself.
    const int16_t shownFrom = std::max(slotFrom, styleFrom);
    // The staff begins after this system, and later style ranges begin no earlier, so the caller
    // can leave this staff.
    if (shownFrom != 0 && shownFrom >= end) {
        segment.stop = true;
        return segment;
    }
    // Unlike the start, a missing end cannot go through a plain min: a slot ending at 12 with an
    // open style would give 0, that is no limit at all.
    int16_t shownUntil = styleUntil;
    if (slotUntil != 0)
        shownUntil = styleUntil != 0 ? std::min(slotUntil, styleUntil) : slotUntil;
    // This range is over before the system begins. Stop stays false, so the caller goes on to the
    // next range.
    if (shownUntil != 0 && shownUntil < first)
        return segment;
    segment.shown = true;
    segment.shownAtStart = shownFrom == 0 || shownFrom <= first;

    // No limit on either side: the line spans the system and no tracker is needed.
    if (shownFrom == 0 && shownUntil == 0) {
        segment.start = left;
        segment.end = right;
        segment.draws = left != right;
        return segment;
    }

    const int16_t j = std::max(shownFrom, first);
    int16_t k = std::min(shownUntil != 0 ? shownUntil : last, last);
    // Keeps k from falling below first. When end equals first, as in a system holding only part of
    // a split measure, last is first - 1 and this brings k back to first.
    k = std::max({k, j, first});
    IMTRACKER opening;
    // Counted in 32 bits, so that a system ending at the last measure a
    // score can have ends the search.
    int32_t at = j;
    // DrawSystems adds trackers only at the measure where each item begins, so a measure swallowed
    // by a longer item has none and the search moves on to the next.
    while (at <= k && !TrackerOf(system.system, int16_t(at), &opening))
        ++at;
    // Nothing to draw, but shown and shownAtStart stay set, so the staff can still get its name.
    if (at > k)
        return segment;
    const int16_t from = int16_t(at);

    const int16_t staff = info.inst.inst;
    // A start within a measure is offset from that measure's left edge. Otherwise the system's
    // first measure uses the system's left edge, so the line also runs under the clefs and
    // signatures ahead of the music.
    if (from == styleStart.measure && styleStart.position != 0)
        segment.start = opening.left + VduToMeasPos(staff, from, styleStart.position, system.system, 0, 0);
    else if (from == first)
        segment.start = left;
    else
        segment.start = opening.left;

    IMTRACKER closing;
    // Measure k has no tracker of its own, so the line runs to the left edge of the next measure
    // that has one, or to the system's right edge if none follows.
    if (!TrackerOf(system.system, k, &closing)) {
        segment.end = right;
        for (int32_t n = k + 1; n < end; ++n) {
            if (TrackerOf(system.system, int16_t(n), &closing)) {
                segment.end = closing.left;
                break;
            }
        }
    } else if (k < end) {
        // A style ending within the measure cuts the line there. Otherwise the system's last
        // measure reaches the right edge, and an earlier one includes its backward repeat and
        // barline, so that the line meets the next segment.
        if (k == styleEnd.measure && styleEnd.position != kEndOfMeasure)
            segment.end = closing.left + VduToMeasPos(staff, k, styleEnd.position, system.system, 0, 0);
        else if (k == last)
            segment.end = right;
        else
            segment.end = closing.left + closing.width + closing.backwardRepeatWidth + closing.barlineWidth;
    } else {
        // Reached when k is not below end, which happens when the system has no whole measure and
        // k was raised to first.
        segment.end = k == 0 ? left : right;
    }
    segment.draws = segment.start != segment.end;
    return segment;
}

void DrawSystemStaves(StaffSystemInfo& system, int32_t top, int32_t left, int32_t right, bool showNames,
                      int16_t first, int32_t end)
{
    if (OutputProgressHook)
        OutputProgressHook(kProgressItemSystemStaves, system.system, 0, 0, 0);
    NoteStaffDragSystem(system.system);
    // The y of the staff last shown, used for the distance label; audio tracks and hidden ranges
    // leave it alone.
    int32_t previousY = 0;
    bool drawnBefore = false;
    for (const IMTStaffInfo& info : system.staffInfos) {
        const int32_t y = top + info.inst.separ;
        if (info.inst.IsNonStaffSlot()) {
            DrawAudioTrack(y, left, right, system.system, first, end, info);
            continue;
        }
        const int16_t staff = info.inst.inst;
        COLORREF keptColour = 0;
        GetDrawColor(&keptColour);
        const bool placeholder = staff == kInstSlotPlaceholder;
        if (placeholder)
            SetElementColor(kElementColorPlaceholderStaff, false, 0);

        // The first range draws with the system's own spec of the slot; later
        // ranges with the spec in force where they begin.
        MeasRange range;
        StaffSpec spec;
        bool named = false;
        bool more = FindStaffStyleRange(staff, MeasPos(first, 0), &range, &spec);
        // Must follow the lookup, which writes its own spec into the same variable.
        spec = info.staffSpec;
        while (more) {
            if (!spec.IsStaffHidden()) {
                IMTStaffInfo ranged = info;
                ranged.staffSpec = spec;
                const StaffLineSegment segment =
                    ComputeStaffLineSegment(system, ranged, range, left, right, first, end);
                if (segment.stop)
                    break;
                if (segment.shown) {
                    const int32_t topLine = spec.TopLinePosVvpu64(y, info.sizePercent);
                    const int32_t barBottom = spec.BottomBarlinePos(y, info.sizePercent);
                    // A clip result of 0 means visible. The horizontal test takes the whole
                    // system's width, not the segment's.
                    if (segment.draws && GlobalGState.ClipTestVertVvpu64(topLine, barBottom) == 0 &&
                        GlobalGState.ClipTestHorz(left, right) == 0) {
                        spec.DrawStaffLines(segment.start, y, segment.end - segment.start, info.sizePercent);
                        // With y growing upward, a lower staff gives a positive distance:
                        // previousY -200 and y -500 make 300.
                        if (drawnBefore && StaffDragActive() && ShowStaffDistances())
                            DrawStaffDistanceLabel(previousY - y, segment.start, y);
                    }
                    // Independent of clipping and of whether a line was drawn; named keeps a staff
                    // with several style ranges from being named twice.
                    if (segment.shownAtStart && showNames && !named) {
                        DrawStaffNameInSystem(system, staff, left, y, !SystemShowsFullNames(system.system), nullptr);
                        named = true;
                    }
                    previousY = y;
                    drawnBefore = true;
                }
            }
            if (StaffStyleRangeIsOpen(range))
                break;
            // Continues just past the range's end. The measure test comes before the lookup, so a
            // range starting beyond the system is not fetched.
            MeasPos next = range.end;
            more = next.StepForward() && next.measure < end && FindStaffStyleRange(staff, next, &range, &spec);
        }
        if (placeholder && UseColor())
            SetDrawColor(keptColour);
    }
    DrawRemovedStaffMarks(system, left, right);
    DrawSystemGroups(system, top, left);
}

void DrawSystemGroups(StaffSystemInfo& system, int32_t top, int32_t left)
{
    int16_t id = 0;
    GroupSpec group;
    // The id starts at 0 and is advanced by each call, which also fills in the group.
    while (NextGroupAtMeasure(system.firstMeasure, &id, &group)) {
        GroupDrawer drawer;
        if (!drawer.LoadFromSystem(system, id, top, left))
            continue;
        // A group cut short by this system's staff list: while undo records,
        // the groups that still count this system's measures take real
        // measure numbers, so the step undoes to what was shown.
        if (UndoRecordingState == kUndoRecordingOn &&
            (system.staffList.GetSlotFromInst(group.startInst) == 0 ||
             system.staffList.GetSlotFromInst(group.endInst) == 0))
            ConvertSystemGroupRanges(system.system, false, false);
        drawer.DrawBracket(nullptr);
        drawer.DrawName(nullptr);
    }
}

void DrawRemovedStaffMarks(StaffSystemInfo& system, int32_t left, int32_t right)
{
    if (!IsStaffToolRecordingOn() || (GlobalGState.GetOutputKind() & kScreenOutputBit) == 0)
        return;
    // The empty test also guards the front() and back() calls below.
    if (!ViewShowsScoreList() || system.staffInfos.empty())
        return;
    const IULIST score(kScoreIUList);
    if (score.GetCount() == system.staffList.GetCount())
        return;

    COLORREF keptColour = 0;
    GetDrawColor(&keptColour);
    EPEN keptPen;
    keptPen.SaveCurrent();
    SetDrawColor(kRemovedStaffColour);
    SetDrawPen(0, 0, kRemovedStaffDash, kRemovedStaffDash, 0);

    const size_t infoCount = system.staffInfos.size();
    const IMTStaffInfo& firstStaff = system.staffInfos.front();
    const IMTStaffInfo& lastStaff = system.staffInfos.back();
    // One more than the number of score slots met so far that the system keeps, so staffInfos[g -
    // 2] is the staff above the gap and staffInfos[g - 1] the one below. If the score has A, B, C,
    // D and the system keeps A and C, then B has g = 2 and lies between them, while D has g = 3,
    // past infoCount, and goes below.
    size_t g = 1;
    for (int32_t s = 1; s <= score.GetCount(); ++s) {
        const INSTUSED& inst = score.GetItems()[s - 1];
        if (system.staffList.GetSlotFromInst(inst.inst) > 0) {
            ++g;
            continue;
        }
        // A staff the current part hides was not removed from the system, so it gets no mark.
        if (StaffSpec(inst.inst, system.firstMeasure, 0).IsHiddenInCurrentPart())
            continue;
        int32_t y = 0;
        if (g == 1) {
            // One staff height above the first staff: top -100 and bottom -196 give -200 + 196 =
            // -4, which is 96 above the top line. The branch for the bottom mirrors this below the
            // last staff.
            y = 2 * (firstStaff.topLineY / 64) - firstStaff.barlineBottomY / 64;
        } else if (g > infoCount) {
            y = 2 * (lastStaff.barlineBottomY / 64) - lastStaff.topLineY / 64;
        } else {
            const IMTStaffInfo& above = system.staffInfos[g - 2];
            const IMTStaffInfo& below = system.staffInfos[g - 1];
            y = (above.barlineBottomY / 64 + below.topLineY / 64) / 2;
        }
        // Collects the extent of the lines drawn until EndDrawBounds; the rectangle is in 1/64
        // VVPU, hence Whole below.
        DrawBounds frame;
        frame.Begin(0);
        DrawPageLine(left, y, right, y);
        if (g == 1)
            DrawPageLine(left, y, left, firstStaff.topLineY / 64);
        else if (g > infoCount)
            DrawPageLine(left, y, left, lastStaff.barlineBottomY / 64);
        EndDrawBounds(frame, true);
        const ERECT bounds = frame.GetRect();
        // Recorded under the slot's 1-based place in the score list, since the staff has no slot
        // in this system.
        RecordStaffToolPosition(uint16_t(system.system), int16_t(s), Whole(bounds.left), Whole(bounds.right),
                                Whole(bounds.top));
    }
    keptPen.RestoreCurrent();
    SetDrawColor(keptColour);
}

void DrawStaffDistanceLabel(int32_t distance, int32_t x, int32_t y)
{
    std::string text;
    FormatMeasurement(kUnitCurrent, &text, double(distance), 2, false);
    // The label's face is asked for by name; a document or a machine without
    // it falls back to the program's default font.
    int16_t font = FontNameToNumIfPresent(kStaffDistanceFontName, 1);
    if (font < 1 || !StvFontFamilyInstalled(kStaffDistanceFontName))
        font = DefaultFonts[0].fontId;
    // Kept by value, so the saved font survives the SetDrawFont call that follows.
    const FONTSPEC kept = GlobalGState.GetCurrentContext()->fontState.font;
    SetDrawFont(FONTSPEC{font, kStaffDistanceFontSize, kStaffDistanceFontEffects});
    COLORREF keptColour = 0;
    GetDrawColor(&keptColour);
    if (UseColor())
        SetDrawColor(kStaffDistanceColour);
    DrawPageText(x + kStaffDistanceOffsetX, y + kStaffDistanceOffsetY, text);
    SetDrawColor(keptColour);
    SetDrawFont(kept);
}
