// The rule by which runs of empty measures become multimeasure rests, and
// the tests of one staff measure and one measure that the rule asks.
//
// Two choices where the rule leaves room: a run is broken by a measure
// number that a region shows at the measure on any notated staff of the
// list (not only on the staff the emptiness check looked at last), and every
// shown layer of a staff measure is examined (a layer of several entries none
// of which is drawn does not end the search), so content in a later layer
// always breaks the run.
#include <algorithm>

#include "velmar/options/multi_meas_rest_options.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/current_state.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/records/entry_flags.h"

namespace {

// Draw flags: drawn, lyrics drawn, articulations drawn.
constexpr uint16_t kMultiRestDrawShown = 0x0001;
constexpr uint16_t kMultiRestDrawLyrics = 0x0004;
constexpr uint16_t kMultiRestDrawArticulations = 0x0008;
constexpr int16_t kMultiRestWholeDuration = 4096;
// The position field of a text repeat definition that ends a run after its
// measure; any other value breaks a run before it.
constexpr int32_t kMultiRestTextRepeatEndsAfter = 1;

// Whether an entry of a layer of several is drawn, or draws lyrics,
// articulations or smart-shape marks.
bool MultiRestEntryIsContent(const TENTRY& entry)
{
    return (entry.layoutFlags & kMultiRestDrawShown) != 0 ||
           ((entry.layoutFlags & kMultiRestDrawLyrics) && (entry.flags & kEntryHasLyrics)) ||
           ((entry.layoutFlags & kMultiRestDrawArticulations) && (entry.flags & kEntryHasArticulations)) ||
           (entry.flags2 & kEntryFlags2HasEntryMarks) != 0;
}

bool IsLoneWholeRest(const TENTRY& entry)
{
    return (entry.flags & kEntryValid) != 0 && (entry.flags & kEntryIsNote) == 0 &&
           entry.notatedDuration == kMultiRestWholeDuration;
}

// Whether one of the measure's text repeats has a definition whose position
// field is (is not, with `equal` false) the value.
bool MeasureHasTextRepeatAt(const MSPEC& spec, int32_t position, bool equal)
{
    if ((spec.record.meflag & kMeflagTextRepeats) == 0)
        return false;
    const uint16_t measure = spec.measure;
    for (int16_t index = 0;; ++index) {
        TextRepeatAssign assign;
        if (!assign.Load(measure, index))
            return false;
        const TextRepeatDef definition(uint16_t(assign.GetRepnum()));
        if ((definition.GetFlagField0to1() == position) == equal)
            return true;
    }
}

// The staves of the list's notated slots, up to its first empty slot.
std::vector<int16_t> MultiRestListStaves(const StaffSystemInfo& tracker)
{
    std::vector<int16_t> staves;
    for (const IMTStaffInfo& info : tracker.staffInfos) {
        if (info.inst.inst == 0)
            break;
        if (!info.inst.IsNonStaffSlot())
            staves.push_back(info.inst.inst);
    }
    return staves;
}

// Whether any notated staff of the list keeps the measure from a rest.
bool MultiRestMeasureBreaks(const std::vector<int16_t>& staves, int16_t measure)
{
    for (int16_t staff : staves) {
        bool wholeRest = false;
        if (StaffMeasureBreaksMultiRest(staff, measure, &wholeRest))
            return true;
    }
    return false;
}

// Whether a measure-number region shows a number at the measure on a staff
// of the list.
bool MultiRestMeasureShowsNumber(const StaffSystemInfo& tracker, const std::vector<int16_t>& staves,
                                 const MSPEC& spec)
{
    const int16_t measure = int16_t(spec.measure);
    MeasNumbRegionList regions(measure, false);
    for (int32_t i = 0; i < regions.GetCount(); ++i) {
        MeasNumbRegion region;
        if (!regions.GetRegion(i, &region))
            continue;
        for (int16_t staff : staves) {
            const StaffSpec staffSpec(staff, measure, 0);
            if (region.ShowsNumberAt(tracker.staffList, staff, measure, &spec, &staffSpec, nullptr))
                return true;
        }
    }
    return false;
}

// What ends a run before `measure` (its spec given) beyond its staves.
bool MultiRestRunEndsBefore(const StaffSystemInfo& tracker, const std::vector<int16_t>& staves, const MSPEC& spec)
{
    const int16_t measure = int16_t(spec.measure);
    if (spec.record.meflag & kMeflagForwardRepeat)
        return true;
    if (MeasureHasTextRepeatAt(spec, kMultiRestTextRepeatEndsAfter, false))
        return true;
    if (MeasureHasBreakingExpression(measure, tracker.staffListId))
        return true;
    if (MultiRestMeasureShowsNumber(tracker, staves, spec))
        return true;
    // The system's key and time passes, drawing nothing, tell whether a
    // signature shows at the measure.
    IMTREPORTLIST scratch;
    PageDrawer drawer(scratch);
    bool shown = false;
    drawer.DrawSystemKeySigs(tracker, measure, 0, 0, false, false, &shown, false);
    if (shown)
        return true;
    drawer.DrawSystemTimeSigs(tracker, measure, 0, 0, false, false, &shown);
    if (shown)
        return true;
    return (spec.record.meflag & kMeflagRepeatEnding) && RepeatEndingStartExists(uint16_t(measure));
}

// What ends a run after `measure`.
bool MultiRestRunEndsAfter(const MSPEC& spec)
{
    return (spec.record.meflag & (kMeflagMultiRestBreak | kMeflagBackwardRepeat)) != 0 ||
           MeasureHasTextRepeatAt(spec, kMultiRestTextRepeatEndsAfter, true);
}

// The numbering threshold of the default settings. A stored value below 1
// counts as 1: a run must hold a measure to become a rest.
int16_t MultiRestRunThreshold()
{
    return std::max<int16_t>(DefaultMultiMeasRest.numberThreshold, 1);
}

uint16_t MultiRestListFor(int16_t listSelector)
{
    return listSelector == kMultiRestPageViewSelector ? kSpecialPageViewList : uint16_t(0);
}

// Whether the one-measure region over every slot of the list holds music.
bool MultiRestMeasureUsed(uint16_t list, int16_t slots, int16_t measure)
{
    EREGION region;
    region.SetIUList(list);
    region.SetStart(1, measure, 0);
    region.SetEnd(slots, measure, kEndOfMeasure);
    return GetUsedLayersInRegion(region) != 0;
}

}  // namespace

bool StaffMeasureHasShownEntries(int16_t staff, int16_t measure, bool* wholeRest)
{
    const bool wholeRestAllowed = wholeRest && *wholeRest;
    if (wholeRest)
        *wholeRest = false;
    if (!GFHOLDExists(uint16_t(staff), uint16_t(measure)))
        return false;
    MSPEC spec;
    spec.Load(measure);
    const KeySpec keySpec(uint16_t(spec.record.key));
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(staff, measure, spec);
    const StaffSpec staffSpec(staff, measure, 0);
    bool wholeRestSeen = false;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        if (!IsLayerShown(layer, nullptr))
            continue;
        TGRAF frame;
        const uint16_t frameId = frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, nullptr,
                                                      staffSpec.IsPercussionStyle(), true, &keySpec);
        if (frameId == 0)
            continue;
        // The frame's own options (hidden rests among them) as drawing uses them.
        frame.ApplyFrameOptions(frameId, uint16_t(staff), uint16_t(measure), &timeSig, &keySpec, false);
        const int32_t count = frame.GetEntryCount();
        if (count == 0)
            continue;
        if (count == 1) {
            const TENTRY& only = *frame.GetEntry(0);
            if (wholeRestAllowed && IsLoneWholeRest(only)) {
                wholeRestSeen = true;
                continue;
            }
            return true;
        }
        for (int32_t i = 0; i < count; ++i)
            if (MultiRestEntryIsContent(*frame.GetEntry(i)))
                return true;
    }
    if (wholeRest)
        *wholeRest = wholeRestSeen;
    return false;
}

bool StaffMeasureHasRestBreakingNotation(int16_t staff, int16_t measure)
{
    MeasPos position(measure, 0);
    for (;;) {
        StaffAttrMask info;
        MeasRange holds;
        if (!FindNotationInfoRange(staff, position, &info, &holds))
            return false;
        if (info.kind != 0 && info.kind != 2 && info.kind != 5)
            return true;
        MeasPos next = holds.end;
        // Only a step past the current position keeps the walk going.
        if (CompareMeasPos(&next, &position) < 0 || !next.StepForward() || next.measure != measure)
            return false;
        position = next;
    }
}

bool StaffMeasureBreaksMultiRest(int16_t staff, int16_t measure, bool* wholeRest)
{
    return StaffMeasureHasShownEntries(staff, measure, wholeRest) ||
           StaffMeasureHasRestBreakingNotation(staff, measure) || StaffMeasureHasChords(staff, measure);
}

bool MeasureHasBreakingExpression(int16_t measure, uint16_t staffList)
{
    const bool inScore = GetCurrentRecordPartID() == 0;
    const IULIST list(staffList);
    const int16_t count = CountMeasExprAssigns(measure);
    for (int16_t index = 0; index < count; ++index) {
        MEASEXPRASSIGN assign;
        if (!assign.Load(measure, index))
            continue;
        if (assign.flag & (inScore ? kExprAssignHiddenInScore : kExprAssignHiddenInParts))
            continue;
        int16_t category = 0;
        bool breaks = false;
        if (assign.flag & kExprAssignShape) {
            const ShapeExprDef definition(uint16_t(assign.dynumber));
            breaks = definition.BreaksMultiMeasRest();
            category = GetExprCategoryID(definition);
        } else {
            const TextExprDef definition(uint16_t(assign.dynumber));
            breaks = definition.BreaksMultiMeasRest();
            category = GetExprCategoryID(definition);
        }
        if (!breaks)
            continue;
        const int16_t staff = assign.GetStaff(staffList, false);
        if (staff <= 0 || list.GetSlotFromInst(staff) <= 0)
            continue;
        const StaffSpec staffSpec(staff, measure, 0);
        const int16_t context = int16_t(int16_t(assign.flag & kExprAssignLayerMask) - 1);
        if (staffSpec.UsesStaffListForCategory(category, context))
            return true;
    }
    return false;
}

bool CreateMultiMeasRestsInRange(int16_t listSelector, int16_t first, int16_t last)
{
    const uint16_t list = MultiRestListFor(listSelector);
    int16_t start = first;
    if (first == 1 && GetPickupValue(1) != 0)
        start = 2;
    const int16_t measures = GetMeasureCount();
    start = std::min(start, measures);
    last = std::min(last, measures);
    bool changed = DeleteMultiMeasRestsInRange(start, last, nullptr, nullptr);

    MSPEC startSpec;
    if (start < 1 || !startSpec.Load(start))
        return changed;
    StaffSystemInfo tracker;
    tracker.Load(-1, list, start, 100.0f);
    const std::vector<int16_t> staves = MultiRestListStaves(tracker);
    const MultiMeasRest settings = DefaultMultiMeasRest;
    const int16_t threshold = MultiRestRunThreshold();

    // Counted in 32 bits, so that a walk to the last measure a score can
    // have (32767) ends.
    int32_t cur = start;
    while (cur <= last) {
        int32_t runStart = cur;
        if (MultiRestMeasureBreaks(staves, int16_t(cur))) {
            ++cur;
            runStart = cur;
        } else {
            for (;;) {
                const int16_t previous = int16_t(cur);
                ++cur;
                if (cur > last)
                    break;
                MSPEC previousSpec;
                previousSpec.Load(previous);
                if (MultiRestRunEndsAfter(previousSpec))
                    break;
                MSPEC spec;
                if (!spec.Load(int16_t(cur)) || MultiRestRunEndsBefore(tracker, staves, spec) ||
                    MultiRestMeasureBreaks(staves, int16_t(cur)))
                    break;
            }
        }
        // A rest stores the measure after its last one in 16 bits: a run
        // reaching the last measure a score can have makes its rest end one
        // measure before it, and that measure stays on its own.
        const int32_t end = std::min<int32_t>(cur, kLastMeasure);
        if (end - runStart >= threshold) {
            MultiMeasRest rest = settings;
            rest.endMeasure = int16_t(end);
            rest.Save(int16_t(runStart));
            changed = true;
        }
    }
    return changed;
}

bool EnsureMultiMeasRestsAt(int16_t mode, int16_t first, int16_t last, bool relayout, int16_t* page)
{
    int16_t spanStart = first;
    int16_t spanEnd = last;
    int16_t deletedStart = 0;
    int16_t deletedEnd = 0;
    const bool deleted = DeleteMultiMeasRestsInRange(first, last, &deletedStart, &deletedEnd);
    bool widened = false;
    if (deleted) {
        spanStart = deletedStart;
        spanEnd = deletedEnd;
    } else if (mode == 1) {
        const uint16_t list = kSpecialPageViewList;
        const int16_t slots = IULIST(list).CountSlots();
        const int16_t measures = GetMeasureCount();
        while (spanStart > 1 && !MultiRestMeasureUsed(list, slots, int16_t(spanStart - 1)))
            --spanStart;
        while (spanEnd < measures && !MultiRestMeasureUsed(list, slots, int16_t(spanEnd + 1)))
            ++spanEnd;
        widened = true;
    }
    bool created = false;
    if (deleted || widened) {
        created = CreateMultiMeasRestsInRange(mode, spanStart, spanEnd);
        if (created) {
            const int16_t startPage = GetPageOfMeasure(spanStart);
            if (relayout)
                UpdateLayout(mode, startPage, false, -1, false, false, false);
            if (page)
                *page = startPage;
        }
    }
    return created || deleted || widened;
}
