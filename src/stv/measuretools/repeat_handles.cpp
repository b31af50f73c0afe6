// The repeat tool's handles and where they sit.
#include "stv/measuretools/repeat_handles.h"

#include <cmath>

#include "stv/measuretools/repeat_items.h"
#include "velmar/entry/separates.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/options/repeat_bar_options.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {

// A tracker cell whose staff has this number gets no repeat handles; BuildRepeatCellHandles
// returns before it reads the measure.
constexpr int16_t kRhPlaceholderStaff = 32767;
// Taken off both ending text offsets.
constexpr int32_t kRhEndingTextInset = 24;

// A horizontal record value across the cell: b * h / a, 0 for a measure
// without a stored width.
int32_t RhAcrossCell(int32_t h, int32_t cellWidth, int32_t measureWidth)
{
    // Guards the division below. Without a stored width the horizontal offsets vanish, and a
    // handle keeps just its base edge.
    if (measureWidth <= 0)
        return 0;
    // The product is taken in 64 bits so that it cannot overflow before the division, which
    // truncates toward zero. With a cell 300 wide, a stored width of 600 and h = 72 the result is
    // 36.
    return int32_t(int64_t(cellWidth) * h / measureWidth);
}

int32_t RhDevV(int32_t v)
{
    return GlobalGState.VvpuToDevY(v);
}

// The per-staff offsets of a mark (words 2-5 of its placement) when the mark
// is placed per staff and the staff has a placement.
struct RhPlacementOffsets {
    int32_t w[4] = {0, 0, 0, 0};
};

// Hands back four zeros when the mark is not placed per staff or the lookup gives a negative
// result, so callers add the offsets without a test. Bars and endings use the measure as cmper
// with subKey -1; text repeats use the definition id, with the measure as subKey.
RhPlacementOffsets RhLoadPlacement(SEPARATES& placement, bool individual, uint16_t cmper, int16_t staff, int16_t subKey)
{
    RhPlacementOffsets offsets;
    if (individual && placement.FindOrInitForStaff(cmper, staff, subKey) >= 0)
        for (int i = 0; i < 4; ++i)
            offsets.w[i] = placement.words[i + 2];
    return offsets;
}

// A multimeasure rest starting from this measure takes precedence over the measure's own spec.
// When neither loads the result is 0, which RhAcrossCell turns into no horizontal offset.
int32_t RhMeasureStoredWidth(int16_t measure)
{
    MultiMeasRest rest;
    if (rest.Load(measure))
        return rest.measureWidth;
    MSPEC spec;
    return spec.Load(measure) ? spec.record.measpace : 0;
}

}  // namespace

// Must agree with the numbering BuildRepeatCellHandles hands out: for a backward repeat, staffWord
// 0 is the bar and 1 or 2 is an end of its bracket. An ending's four handles share one report
// kind.
int32_t RepeatReportKindOfHandle(const SELECTIONS& handle)
{
    switch (handle.itemKind) {
    case kRepeatHandleForward:
        return kRepeatReportForwardBar;
    case kRepeatHandleBackward:
        return handle.staffWord == 0 ? kRepeatReportBackwardBar : kRepeatReportBackBracket;
    case kRepeatHandleEnding:
        return kRepeatReportEnding;
    default:
        return kRepeatReportTextRepeat;
    }
}

// The argument order differs from ReportSelectionHandle's, so take care when changing a call. For
// a text repeat measureWord carries the definition id and subKind the assignment index, not a
// measure.
SELECTIONS* AddRepeatHandle(int16_t measureWord, int16_t staffWord, int16_t kind, int16_t subKind, int16_t staff)
{
    return ReportSelectionHandle(uint16_t(measureWord), uint16_t(subKind), kind, staffWord, staff);
}

// Builds a probe with the identifying fields of the wanted report and looks up its stored
// counterpart in the tracker cell. The index and word count for text repeats alone and are zeroed
// for other kinds, so that they cannot spoil the match. 0 means no drawn object was found.
uint32_t FindRepeatReportKey(int32_t reportKind, int16_t staff, int16_t measure, int16_t index, int16_t word)
{
    const int32_t tracker = FindStaffTracker(staff, measure, nullptr);
    if (tracker < 0)
        return 0;
    Repeat_Object probe(staff, measure, reportKind, reportKind == kRepeatReportTextRepeat ? word : int16_t(0), 0);
    probe.assignmentIndex = reportKind == kRepeatReportTextRepeat ? index : int16_t(0);
    ITEMREF item(probe);
    item.SetIndex(tracker);
    const Report_Object* stored = FindStoredReport(item);
    const Repeat_Object* repeat = dynamic_cast<const Repeat_Object*>(stored);
    return repeat ? repeat->displayObjectId : 0;
}

// Here a is the measure's stored width, b the cell's device width, and c and d the device widths
// of the forward and backward repeat, as PlaceRepeatHandle computes them. Horizontal record values
// are scaled by b / a, while vertical ones go through the graphics state, so its scale must
// already suit the staff. Both outputs are preset to the left edge at mid-staff, which is what an
// early return leaves behind.
void RepeatHandlePosition(const SELECTIONS& handle, const IMTRACKER& tracker, int32_t a, int32_t b, int32_t c,
                          int32_t d, int32_t* x, int32_t* y)
{
    const RepeatItemFields f = ReadRepeatItem(handle);
    const RepeatEndingOptions& o = GetRepeatEndingOptions();
    const int32_t L = tracker.DevLeftX();
    const int32_t R = tracker.DevRightX();
    const int32_t T = tracker.DevStaffY(GlobalGState.GetDeviceYBase());
    const int32_t M = (tracker.DevTopLineY(GlobalGState.GetDeviceYBase()) +
                       tracker.DevBottomLineY(GlobalGState.GetDeviceYBase())) /
                      2;
    const int32_t H = GetHandleHeight();
    const uint16_t measure = uint16_t(f.measure);
    *x = L;
    *y = M;
    switch (f.kind) {
    case kRepeatHandleForward:
        return;
    case kRepeatHandleBackward: {
        RepeatBack back;
        // Handle 0 is the barline itself and sits on the right edge at mid-staff. A bracket end
        // whose record cannot be loaded falls back to the same point.
        if (f.handle < 1 || f.handle > 2 || !back.Load(measure)) {
            *x = R;
            return;
        }
        SEPARATES_RepeatBack placement;
        const RhPlacementOffsets p = RhLoadPlacement(placement, f.individual, measure, f.staff, -1);
        if (f.handle == 1) {
            const int32_t h = back.GetPos1() - o.bracketRightInset + p.w[0];
            const int32_t v = back.GetLine1() + o.endingBracketHeight - o.endingLeftHookLength + p.w[1];
            *x = RhAcrossCell(h, b, a) + d + R;
            *y = T - RhDevV(v);
        } else {
            // This end is measured from the left edge, moved left by c, whereas handle 1 is
            // measured from the right edge plus d.
            const int32_t h = back.GetPos2() + o.bracketLeftInset + p.w[2];
            const int32_t v = back.GetLine2() + o.endingBracketHeight + p.w[3];
            *x = RhAcrossCell(h, b, a) + L - c;
            *y = T - RhDevV(v);
        }
        return;
    }
    case kRepeatHandleEnding: {
        RepeatEndingStart ending;
        if (!ending.Load(measure))
            return;
        SEPARATES_RepeatEndingLine line;
        SEPARATES_RepeatEndingText text;
        const RhPlacementOffsets pl = RhLoadPlacement(line, f.individual, measure, f.staff, -1);
        const RhPlacementOffsets pt = RhLoadPlacement(text, f.individual, measure, f.staff, -1);
        switch (f.handle) {
        case 1: {
            // Cases 1 and 3 share this horizontal value. Subtracting H from x here keeps the two
            // handles one handle height apart, even when their vertical values coincide.
            const int32_t h = ending.GetPos2() - o.bracketRightInset + pl.w[2];
            const int32_t v = ending.GetLine2() + o.endingBracketHeight + pl.w[3];
            *x = RhAcrossCell(h, b, a) + d + R - H;
            *y = T - RhDevV(v);
            return;
        }
        case 2: {
            // The text hangs on the ending's first point, found by its keys:
            // the items of a list are not always in the order they were made.
            const int32_t h = ending.GetTextPos() + o.endingTextX - kRhEndingTextInset + pt.w[0];
            const int32_t v = ending.GetTextLine() + o.endingTextY - kRhEndingTextInset + pt.w[1];
            SELECTIONS origin;
            // The search includes the staff, so each staff's text follows its own first point.
            // That point must already have its position; after it moves, the text handle has to be
            // placed again. If it is not found, the cell's left edge and staff top stand in.
            const bool found = FindSelection(-1, handle.keyHigh, handle.keyLow, kRepeatHandleEnding, 0, 0, &origin,
                                             0, f.staff) >= 0;
            const POINT at = found ? origin.point : POINT{L, T};
            *x = RhAcrossCell(h, b, a) + at.x;
            *y = at.y - RhDevV(v);
            return;
        }
        case 3: {
            const int32_t h = ending.GetPos2() - o.bracketRightInset + pl.w[2];
            const int32_t v = ending.GetEndLine() + o.endingBracketHeight - o.endingRightHookLength + pt.w[3];
            *x = RhAcrossCell(h, b, a) + d + R;
            *y = T - RhDevV(v);
            return;
        }
        // Handle 0, the ending's first point, comes through here. Case 2 reads its stored position
        // as the origin of the text.
        default: {
            const int32_t h = ending.GetPos() + o.bracketLeftInset + pl.w[0];
            const int32_t v = ending.GetLine() + o.endingBracketHeight - o.endingLeftHookLength + pl.w[1];
            *x = RhAcrossCell(h, b, a) + L - c;
            *y = T - RhDevV(v);
            return;
        }
        }
    }
    case kRepeatHandleText: {
        TextRepeatAssign assign;
        if (!assign.Load(measure, f.index))
            return;
        TextRepeatDef definition;
        // A missing definition is tolerated here: justification stays 0 and the text is measured
        // from the left edge.
        const bool haveDefinition = definition.Load(uint16_t(assign.GetRepnum()));
        SEPARATES_TextRepeat placement;
        const RhPlacementOffsets p =
            RhLoadPlacement(placement, f.individual, uint16_t(assign.GetRepnum()), f.staff, int16_t(measure));
        const int32_t h = assign.GetHorzPos() + p.w[0];
        const int32_t v = assign.GetVertPos() + p.w[1];
        const int32_t justification = haveDefinition ? definition.GetFlagField0to1() : 0;
        // The base is the left edge, the right edge plus d, or the middle between those two. With
        // L = 100, R = 400 and d = 20, justification 0 gives 100, 1 gives 420 and 2 gives 260.
        int32_t base = L;
        if (justification == 1)
            base = d + R;
        else if (justification == 2)
            base = (d + R + L) / 2;
        *x = RhAcrossCell(h, b, a) + base;
        *y = T - RhDevV(v);
        return;
    }
    default:
        return;
    }
}

// Returns false and leaves x and y untouched when there is no current tracker list; otherwise it
// reports true, even if the mark's record is missing and the fallback point was used.
bool PlaceRepeatHandle(const SELECTIONS& handle, const IMTRACKER& tracker, int32_t* x, int32_t* y)
{
    if (!GetCurrentTrackerList())
        return false;
    const int32_t a = RhMeasureStoredWidth(tracker.measure);
    // Has to precede the conversions of c and d and stay in scope through RepeatHandlePosition,
    // which converts vertical values through the same graphics state.
    StGStateScales atStaff(tracker.staffScale);
    const int32_t b = tracker.DevRightX() - tracker.DevLeftX();
    const int32_t c = GlobalGState.VvpuToDevX(tracker.forwardRepeatWidth);
    const int32_t d = GlobalGState.VvpuToDevX(tracker.backwardRepeatWidth);
    RepeatHandlePosition(handle, tracker, a, b, c, d, x, y);
    return true;
}

// Handles are created in a fixed order: forward bar, backward bar with its bracket, ending, text
// repeats. The measure's flag bits decide which records are read, and the first handle that cannot
// be created ends the work for this cell.
void BuildRepeatCellHandles(const IMTRACKER& tracker, bool itemEdit)
{
    if (tracker.staff == kRhPlaceholderStaff || tracker.nonStaffSlot == 1 || !GetCurrentTrackerList())
        return;
    MSPEC spec;
    if (!spec.Load(tracker.measure))
        return;
    const uint16_t flags = spec.record.meflag;
    const int16_t measure = tracker.measure;
    const int16_t staff = tracker.staff;
    // Creates one handle, completes its item fields, links it to its drawn report and positions
    // it. False means that no handle was obtained.
    auto place = [&](int16_t measureWord, int16_t staffWord, int16_t kind, int16_t subKind, bool individual,
                     int32_t reportKind, int16_t word) {
        SELECTIONS* handle = AddRepeatHandle(measureWord, staffWord, kind, subKind, staff);
        if (!handle)
            return false;
        // The fields are read first so that the ones not set here survive the write. They must be
        // written back before PlaceRepeatHandle, which reads staff, measure and the individual
        // flag from the handle again.
        RepeatItemFields f = ReadRepeatItem(*handle);
        f.staff = staff;
        f.measure = measure;
        f.individual = individual;
        WriteRepeatItem(*handle, f);
        // In item editing the handle is hidden but still linked and positioned, so it remains
        // usable as a selection item.
        if (itemEdit)
            handle->handleKind = kHandleHidden;
        handle->drawnObject = FindRepeatReportKey(reportKind, staff, measure, subKind, word);
        int32_t x = 0;
        int32_t y = 0;
        PlaceRepeatHandle(*handle, tracker, &x, &y);
        handle->point = POINT{x, y};
        return true;
    };
    if ((flags & kMeflagForwardRepeat) && !place(measure, 0, kRepeatHandleForward, 0, false, kRepeatReportForwardBar, 0))
        return;
    if (flags & kMeflagBackwardRepeat) {
        RepeatBack back;
        if (back.Load(uint16_t(measure))) {
            const bool individual = back.TestFlag1();
            if (!place(measure, 0, kRepeatHandleBackward, 0, individual, kRepeatReportBackwardBar, 0))
                return;
            // The bracket's two end handles need the ending bit as well as the backward bit; a
            // plain backward repeat gets its bar handle alone.
            if (flags & kMeflagRepeatEnding)
                for (int16_t end = 1; end <= 2; ++end)
                    if (!place(measure, end, kRepeatHandleBackward, 0, individual, kRepeatReportBackBracket, 0))
                        return;
        }
    }
    if (flags & kMeflagRepeatEnding) {
        RepeatEndingStart ending;
        if (ending.Load(uint16_t(measure))) {
            const bool individual = ending.TestFlag1();
            // Point 0 has to come first, because point 2, the text, looks up its position while
            // being placed.
            for (int16_t point = 0; point <= 3; ++point)
                if (!place(measure, point, kRepeatHandleEnding, 0, individual, kRepeatReportEnding, 0))
                    return;
        }
    }
    if (flags & kMeflagTextRepeats) {
        for (int16_t n = 0;; ++n) {
            TextRepeatAssign assign;
            // Assignments are read by consecutive index, and the first index without a record ends
            // the loop. An assignment whose definition is missing is merely skipped, and later
            // ones keep their own index.
            if (!assign.Load(uint16_t(measure), n))
                break;
            TextRepeatDef definition;
            const int16_t id = assign.GetRepnum();
            if (!definition.Load(uint16_t(id)))
                continue;
            // The definition id goes in where the other kinds pass the measure; the lambda then
            // stores the real measure in the item fields.
            if (!place(id, 0, kRepeatHandleText, n, assign.TestFlag1(), kRepeatReportTextRepeat, id))
                return;
        }
    }
}

void RebuildRepeatHandles(bool draw, bool itemEdit)
{
    BeginSelectionRefresh();
    IMTRACKER cell;
    // Cells whose scale rounds to zero percent are skipped: 0.004 gives 0 and is left out, 0.01
    // gives 1 and is built.
    for (int32_t i = 0; GetTrackerAt(i, &cell); ++i)
        if (std::lround(cell.staffScale * 100.0f) != 0)
            BuildRepeatCellHandles(cell, itemEdit);
    // Comes after the last cell, since handles not reported again since BeginSelectionRefresh
    // count as stale, and before drawing, so that they are not painted.
    RemoveStaleSelections();
    if (draw)
        DrawSelections();
}

// A mark placed alike on every staff is one item with a handle per staff, so its counterparts are
// marked along with the given handle. An individually placed one marks nothing else. Marks are
// only set here, never cleared.
void MarkSameItemHandles(const SELECTIONS& handle)
{
    const RepeatItemFields f = ReadRepeatItem(handle);
    if (f.individual)
        return;
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (item == &handle)
            continue;
        const RepeatItemFields g = ReadRepeatItem(*item);
        // Bars, brackets and endings must also match in handle number, so marking one end of a
        // bracket leaves the other end alone.
        if (g.kind == f.kind && g.key == f.key && g.index == f.index && g.measure == f.measure &&
            (f.kind == kRepeatHandleText || g.handle == f.handle))
            item->marked = true;
    }
}

// Gathers the drawn objects that belong to the selected handles, across every cell of the current
// list showing the same measure, whatever its staff. Keys already in the list are kept and not
// repeated.
void CollectRepeatDragKeys(STVLIST<uint32_t>& keys, bool includeIndividual)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        const RepeatItemFields f = ReadRepeatItem(*item);
        if (f.individual && !includeIndividual)
            continue;
        const int32_t kind = RepeatReportKindOfHandle(*item);
        for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
            const IMTREPORT* cell = list->GetCell(i);
            if (!cell || cell->tracker.measure != f.measure)
                continue;
            for (const Repeat_Object& report : cell->reports.repeats) {
                // An id of 0 identifies no drawn object, matching the 0 that FindRepeatReportKey
                // returns.
                if (report.kind != kind || report.displayObjectId == 0)
                    continue;
                if (kind == kRepeatReportTextRepeat) {
                    // A measure can hold several text repeats, so the kind alone is not enough;
                    // definition and assignment index must both agree.
                    if (report.definitionId != f.key || report.assignmentIndex != f.index)
                        continue;
                } else if (report.separatePlacement && !includeIndividual) {
                    continue;
                }
                // Several handles can lead to one report: with all four handles of an ending
                // selected, its report is met four times but its key is added once.
                bool known = false;
                for (const uint32_t key : keys)
                    known |= key == report.displayObjectId;
                if (!known)
                    keys.Add(report.displayObjectId);
            }
        }
    }
}
