/*
 * Answers questions about entries by staff, measure and position: which positions are occupied or
 * can take an attachment, which reports stand at a position, and what a walk across several
 * measures meets. The answers come from the current tracker list, first from its drawn cells and,
 * for some queries, from cells it measures off screen. Position queries can be redirected to an
 * installed lookup, and reports collected at a position pass through the tie collector. Walks hand
 * reports to a callback, whose false answer ends the whole walk.
 */
#include "velmar/reports/entry_report_queries.h"

#include <algorithm>
#include <cstdlib>

#include "velmar/reports/entry_report.h"
#include "velmar/entrydraw/tie_collector.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/timesig.h"
#include "velmar/placed/position_helpers.h"

namespace {

DrawnEntryVDUsLookup drawnEntryLookup = nullptr;
constexpr int16_t kEntryQueryLayers = 4;

}  // namespace

// While a lookup is set, it replaces the tracker cells as the source of entry positions for every
// caller; setting null goes back to the cells. The measure's end in the attachment candidates is
// still read from the cells.
void SetDrawnEntryVDUsLookup(DrawnEntryVDUsLookup lookup)
{
    drawnEntryLookup = lookup;
}

namespace {

bool EntryQueryLayerPasses(int16_t layerFilter, int16_t layer)
{
    // Any negative filter takes every layer, not just one particular value.
    return layerFilter < 0 || layerFilter == layer;
}

// The drawn entry positions of a staff's cell in the current tracker list.
bool EntryQueryCellVDUs(int16_t staff, int16_t measure, int16_t layerFilter, STVLIST<int32_t>& out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const int32_t cell = list ? list->FindStaffTracker(staff, measure, nullptr) : -1;
    // False means that the staff measure has no cell. A cell that exists but holds no entry of the
    // layer answers true and adds nothing.
    if (cell < 0)
        return false;
    if (const EntryReportList* entries = list->GetCellEntryReportsAt(cell))
        for (int32_t i = 0; i < entries->GetCount(); ++i)
            if (EntryQueryLayerPasses(layerFilter, entries->GetItems()[i].layer))
                out.Add(entries->GetItems()[i].elapsed);
    return true;
}

void EntryQuerySort(STVLIST<int32_t>& out)
{
    // The whole list is sorted, including positions the caller had in it before. Duplicates stay:
    // two layers with an entry at 1024 give 1024 twice.
    std::sort(out.GetItems(), out.GetItems() + out.GetCount());
}

}  // namespace

bool GetEntryVDUsInMeasure(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter)
{
    // Staff 0 skips the lookup and answers false, but `out` is sorted all the same.
    const int16_t staff = GetStaffAtSlotPair(point);
    bool found = false;
    if (staff != 0)
        found = drawnEntryLookup ? drawnEntryLookup(staff, point.measure, layerFilter, out)
                                 : EntryQueryCellVDUs(staff, point.measure, layerFilter, out);
    EntryQuerySort(out);
    return found;
}

namespace {

// The attachment candidates of a staff measure (CollectAttachmentVDUs).
void EntryQueryAttachmentVDUs(int16_t staff, int16_t measure, int16_t layerFilter, bool addEnd,
                              STVLIST<int32_t>& out)
{
    // For staff 0 neither entries nor the end are added, which leaves the beats as the only
    // candidates.
    if (staff != 0) {
        if (drawnEntryLookup)
            drawnEntryLookup(staff, measure, layerFilter, out);
        else
            EntryQueryCellVDUs(staff, measure, layerFilter, out);
    }
    const TIMESIG time(staff, measure);
    const int32_t duration = time.GetMeasureDuration();
    // The beats by the beat-duration word as it stands (for a composite
    // signature that is the composite record's id); a step of 0 or less
    // would never reach the measure's end: no beats then.
    const int32_t step = time.beatDuration;
    // The measure's end is not a beat: a step of 1024 in a duration of 4096 adds 0, 1024, 2048 and
    // 3072. The end comes from the block below, and only when it was asked for.
    if (step > 0)
        for (int32_t at = 0; at < duration; at += step)
            out.Add(at);
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    // The end needs a cell in the tracker list; for a measure without one, `addEnd` has no effect.
    const int32_t cell = (addEnd && list && staff != 0) ? list->FindStaffTracker(staff, measure, nullptr) : -1;
    if (cell >= 0) {
        const EntryReportList* entries = list->GetCellEntryReportsAt(cell);
        if (!entries || entries->GetCount() == 0) {
            out.Add(duration);
        } else {
            // The end is where the last stored entry stops, whatever its layer, since the layer
            // filter is not applied here: an entry at 3072 lasting 512 gives 3584 even in a
            // measure of 4096.
            const ENTREPORT& last = entries->GetItems()[entries->GetCount() - 1];
            out.Add(last.elapsed + last.duration);
        }
    }
    EntryQuerySort(out);
}

}  // namespace

void CollectAttachmentVDUs(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter, bool addEnd)
{
    EntryQueryAttachmentVDUs(GetStaffAtSlotPair(point), point.measure, layerFilter, addEnd, out);
}

// ---- Entry reports at a position -----------------------------------------

namespace {

bool EntryQueryVoicePasses(int16_t voiceFilter, const ENTREPORT& report)
{
    if (voiceFilter < 0)
        return true;
    // Filter 1 selects voice two; 0 and any higher number select the entries without that flag.
    return ((report.entryFlags & kEntryReportVoiceTwo) != 0) == (voiceFilter == 1);
}

// The attachment position nearest to `position` among the cell staff's
// candidates (entries of every layer, beats, the end); the position itself
// when the measure offers none. The earlier of two equally near ones wins.
int32_t EntryQuerySnap(const IMTRACKER& tracker, int16_t layerFilter, int32_t position)
{
    STVLIST<int32_t> candidates;
    // A layer filter of 0 or more narrows the entry candidates to that layer, while the beats and
    // the end take part regardless.
    EntryQueryAttachmentVDUs(tracker.staff, tracker.measure, layerFilter < -1 ? kEveryLayer : layerFilter, true,
                             candidates);
    int32_t best = position;
    int64_t bestDistance = -1;
    for (int32_t i = 0; i < candidates.GetCount(); ++i) {
        // The subtraction is done in 64 bits so that two far apart positions cannot overflow it.
        const int64_t distance = std::llabs(int64_t(candidates.GetItems()[i]) - position);
        // The candidates arrive sorted, so the strict comparison keeps the earlier of two equal
        // ones: position 1500 between 1000 and 2000 snaps to 1000. The -1 marks that nothing has
        // been chosen yet.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = candidates.GetItems()[i];
        }
    }
    return best;
}

// The entry's report as the tie drawing keeps it (a hidden one note-less),
// appended to `out`.
bool EntryQueryAppendKept(const IMTRACKER& tracker, int32_t entry, STVLIST<ENTREPORT>& out)
{
    // Outside tie drawing no collector is current, and an empty local one answers instead. The
    // report found may lie in the collector or in `copy`, so it is added to `out` before either
    // goes out of scope.
    TieCollector local;
    const TieCollector& collector = CurrentTieCollector ? *CurrentTieCollector : local;
    ENTREPORT copy;
    const ENTREPORT* found = collector.GetEntryReport(tracker.staff, tracker.measure, entry, &copy);
    if (!found)
        return false;
    out.Add(*found);
    return true;
}

}  // namespace

bool CollectCellEntryReports(int32_t cellIndex, const IMTRACKER& tracker, int16_t layerFilter, int32_t position,
                             STVLIST<ENTREPORT>& out, int32_t offset, bool snap, bool voiceTwo)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const EntryReportList* entries = (list && cellIndex >= 0) ? list->GetCellEntryReportsAt(cellIndex) : nullptr;
    if (!entries)
        return false;
    // Snapping happens once, before the search, and the entries must then match the target
    // exactly. A position snapped to a beat without an entry therefore collects nothing.
    const int32_t target = snap ? EntryQuerySnap(tracker, layerFilter, position) : position;
    const int32_t countBefore = out.GetCount();
    const int32_t count = entries->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const ENTREPORT& report = entries->GetItems()[i];
        // Layer and voice are both checked here, and `voiceTwo` is a strict choice: there is no
        // value that takes both voices in one call.
        if (report.elapsed != target || !EntryQueryLayerPasses(layerFilter, report.layer) ||
            ((report.entryFlags & kEntryReportVoiceTwo) != 0) != voiceTwo)
            continue;
        if (offset > 0) {
            // The report `offset - 1` places on, or the match itself when
            // that place lies outside the cell.
            const int32_t at = i + offset - 1;
            // An offset of 1 means the first match itself; with the match at index 4, an offset of
            // 3 takes index 6. The step counts stored reports of any layer or voice, and the first
            // match may be a grace entry because the grace check comes later.
            const ENTREPORT& taken = at < count ? entries->GetItems()[at] : report;
            if (taken.entryNumber > 0)
                EntryQueryAppendKept(tracker, taken.entryNumber, out);
            break;
        }
        // Grace entries can share the position of the entry they lead to, so they are passed over
        // to reach that entry.
        if (report.entryFlags & kEntryReportGrace)
            continue;
        // With one layer asked for, the first report kept is the answer. With kEveryLayer the loop
        // goes on, so that each layer can add its entries at the position. A report the collector
        // does not deliver does not end the search.
        if (report.entryNumber > 0 && EntryQueryAppendKept(tracker, report.entryNumber, out) &&
            layerFilter != kEveryLayer)
            break;
    }
    // The caller's list may already hold reports from earlier calls, so success is judged by its
    // growth, not by its being non-empty.
    return out.GetCount() > countBefore;
}

bool CollectEntryReports(int16_t staff, int16_t measure, int16_t layerFilter, int32_t position,
                         STVLIST<ENTREPORT>& out, int32_t offset, bool snap, bool voiceTwo)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    IMTRACKER tracker;
    // Without a list or a cell the index is -1, which CollectCellEntryReports turns away before it
    // reads the tracker.
    const int32_t index = list ? list->FindStaffTracker(staff, measure, &tracker) : -1;
    return CollectCellEntryReports(index, tracker, layerFilter, position, out, offset, snap, voiceTwo);
}

bool CollectEntryReportsAt(int32_t cellIndex, int16_t layerFilter, int32_t position, STVLIST<ENTREPORT>& out,
                           int32_t offset, bool snap)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    IMTRACKER tracker;
    if (!list || cellIndex < 0 || !list->GetTrackerAt(cellIndex, &tracker))
        return false;
    // The last argument limits this form to the entries that are not in voice two.
    return CollectCellEntryReports(cellIndex, tracker, layerFilter, position, out, offset, snap, false);
}

// ---- One entry's report on and off the drawn page -----------------------

const ENTREPORT* FindTrackerOfEntry(int16_t staff, int16_t measure, int32_t entry, IMTRACKER* outTracker)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    int32_t cell = -1;
    // The report stays in the tracker list; the pointer holds only as long as its cell is not
    // changed. `outTracker` is written only when the entry was found.
    const ENTREPORT* found = list ? list->FindEntryReportCell(staff, measure, entry, &cell) : nullptr;
    if (found && outTracker)
        list->GetTrackerAt(cell, outTracker);
    return found;
}

const ENTREPORT* FindTrackerEntryReport(int32_t cellIndex, int32_t entry, IMTRACKER* outTracker)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list || cellIndex < 0 || entry <= 0)
        return nullptr;
    const EntryReportList* entries = list->GetCellEntryReportsAt(cellIndex);
    const ENTREPORT* found = entries ? entries->FindEntryReport(entry) : nullptr;
    if (found && outTracker)
        list->GetTrackerAt(cellIndex, outTracker);
    return found;
}

int32_t GetEntryReportAnywhere(int16_t staff, int16_t measure, int32_t entry, ENTREPORT* out)
{
    // The answer names the source: 1 for a drawn cell, 2 for one measured off screen, 0 for
    // neither. The drawn page goes first because it needs no layout.
    if (GetEntryReport(staff, measure, entry, out))
        return 1;
    IMTREPORTLIST* list = GetCurrentTrackerList();
    // If the measure is not cached yet, this call lays it out and leaves the new cell in the list,
    // so even a search that fails can add to the cache.
    if (list && list->GetCachedEntryReport(staff, measure, entry, out))
        return 2;
    return 0;
}

bool GetEntryReportFromList(int16_t staff, int16_t measure, int32_t entry, ENTREPORT* out, IMTRACKER* outTracker,
                            bool reset, IMTREPORTLIST* list)
{
    IMTREPORTLIST temporary;
    // With a null list the cells live only for this call and the caller keeps just the copies in
    // `out` and `outTracker`. Passing a list, without `reset`, lets later calls reuse the cells
    // already built.
    IMTREPORTLIST& use = list ? *list : temporary;
    if (reset)
        use.Reset();
    int32_t cell = use.FindStaffTracker(staff, measure, nullptr);
    if (cell < 0)
        cell = use.BuildOffscreenCells(staff, measure);
    // The cells are built before the entry number is checked, so a passed list is filled even when
    // the entry is 0 and the answer false.
    if (cell < 0 || entry <= 0)
        return false;
    return GetEntryReport(staff, measure, entry, out, outTracker, &use);
}

void RedrawEntryReport(int16_t staff, int16_t measure, int32_t entry, int32_t kind, UpdateRectList* list)
{
    // The drawing works on a copy of the report, and an entry without a report in the tracker list
    // draws nothing.
    ENTREPORT report;
    if (GetEntryReport(staff, measure, entry, &report))
        report.RedrawPart(kEntryPartWhole, kind, list);
}

void RedrawEntryNotes(int16_t staff, int16_t measure, int32_t entry, int16_t noteId, int32_t kind)
{
    ENTREPORT report;
    if (GetEntryReport(staff, measure, entry, &report))
        report.RedrawNotes(kind, noteId);
}

// ---- Walks over the reports of a staff -----------------------------------

bool ForEachCellEntryReport(const IMTREPORT& cell, int16_t staff, int16_t measure, int16_t layerFilter,
                            int16_t voiceFilter, bool includeHidden, EntryWalkMode mode, bool resolveSplit,
                            EntryReportWalkCallback callback, void* context)
{
    const EntryReportList& entries = cell.Entries();
    // True means that the walk may go on, so an empty cell does not stop a walk over several
    // measures.
    if (entries.GetCount() == 0 || !callback)
        return true;
    const IMTRACKER& tracker = cell.tracker;
    // A nonzero split start or end marks a cell that shows only part of its measure.
    const bool split = tracker.splitStart != 0 || tracker.splitEnd != 0;
    const bool onPage = mode == kEntryWalkScreen;
    float scales[2];
    tracker.GetScales(scales);
    bool answer = true;
    for (int32_t i = 0; i < entries.GetCount() && answer; ++i) {
        const ENTREPORT& report = entries.GetItems()[i];
        // Walks that resolve split cells are the smart shapes' end searches,
        // which must see the rests between their ends; any other walk ends
        // at a rest on the page.
        if (onPage && !resolveSplit && !report.IsNoteEntry())
            return false;
        // The rest check above runs before these filters, so on the page a rest in a layer or
        // voice not asked for ends the walk as well. In cache mode rests are not checked and reach
        // the callback like notes.
        if (!EntryQueryLayerPasses(layerFilter, report.layer) || !EntryQueryVoicePasses(voiceFilter, report) ||
            (!includeHidden && report.IsHidden()) || report.entryNumber == 0)
            continue;
        if (resolveSplit && split) {
            // The entry is looked up again by number in the current tracker list, and the cell's
            // own report serves when it is not there. The system, scales and staff origin still
            // come from this cell.
            const ENTREPORT* whole = FindTrackerOfEntry(staff, measure, report.entryNumber, nullptr);
            answer = callback(whole ? *whole : report, tracker.system, measure, scales, true, tracker.staffY,
                              context);
        } else {
            answer = callback(report, tracker.system, measure, scales, onPage, tracker.staffY, context);
        }
    }
    return answer;
}

bool ForEachEntryReportInRange(int16_t staff, int16_t firstMeasure, int16_t lastMeasure, int16_t layerFilter,
                               int16_t voiceFilter, bool includeHidden, bool resolveSplit,
                               EntryReportWalkCallback callback, void* context)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    const int32_t count = list ? list->GetTrackerCount() : 0;
    // A tracker list without cells ends the walk at once with true; the off-screen cells are not
    // tried then.
    if (count == 0 || !callback)
        return true;
    // Taking the first and last cells as the bounds relies on the trackers being stored in rising
    // measure order.
    const int16_t lo = list->GetTracker(0)->measure;
    const int16_t hi = list->GetTracker(count - 1)->measure;
    int32_t walk = 0;  // kept from one measure to the next: the cells lie in layout order
    bool answer = true;
    // The counter is wider than the measure numbers, so a last measure of 32767 still ends the
    // loop instead of wrapping round.
    for (int32_t m = firstMeasure; m <= lastMeasure && answer; ++m) {
        const int16_t measure = int16_t(m);
        const IMTREPORT* drawn = nullptr;
        if (measure >= lo && measure <= hi) {
            // `walk` stops at the first cell of the measure and the staff search runs on its own
            // index, so the next measure resumes from here without starting over at cell 0.
            while (walk < count && list->GetTracker(walk)->measure < measure)
                ++walk;
            for (int32_t at = walk; at < count && list->GetTracker(at)->measure == measure; ++at) {
                if (list->GetTracker(at)->staff == staff) {
                    drawn = list->GetCell(at);
                    break;
                }
            }
        }
        // A drawn cell is used only when it is whole and has entries; an empty one is also
        // answered from the off-screen cell below.
        if (drawn && drawn->Entries().GetCount() > 0 && drawn->tracker.splitStart == 0 &&
            drawn->tracker.splitEnd == 0) {
            answer = ForEachCellEntryReport(*drawn, staff, measure, layerFilter, voiceFilter, includeHidden,
                                            kEntryWalkScreen, resolveSplit, callback, context);
            continue;
        }
        // A measure off the page, or shown only in parts: its cell measured
        // off screen holds it whole.
        const IMTREPORT* cached = list->GetCacheCell(list->FindOrBuildCacheCell(staff, measure));
        // No cell comes back for a staff or measure of 0 or less; that measure is passed over and
        // the walk goes on. The pointer is fetched anew for each measure because building a cell
        // appends to the list it points into.
        if (cached)
            answer = ForEachCellEntryReport(*cached, staff, measure, layerFilter, voiceFilter, includeHidden,
                                            kEntryWalkCache, resolveSplit, callback, context);
    }
    return answer;
}

namespace {

bool EntryQueryVisit(const ENTREPORT& report, int16_t system, int16_t measure, const float scales[2], bool fromPage,
                     int32_t staffOrigin, void* context)
{
    // The context must have been passed as an EntryReportVisitor pointer, as
    // ForEachEntryReportInRangeObj does; a pointer to a derived class turned straight into void
    // would not be valid here.
    return static_cast<EntryReportVisitor*>(context)->Visit(report, system, measure, scales, fromPage,
                                                            staffOrigin);
}

}  // namespace

bool ForEachEntryReportInRangeObj(int16_t staff, int16_t firstMeasure, int16_t lastMeasure, int16_t layerFilter,
                                  int16_t voiceFilter, bool includeHidden, bool resolveSplit,
                                  EntryReportVisitor& visitor)
{
    // The visitor is borrowed for the length of the call, and its Visit ends the walk by answering
    // false, just as a callback does.
    return ForEachEntryReportInRange(staff, firstMeasure, lastMeasure, layerFilter, voiceFilter, includeHidden,
                                     resolveSplit, EntryQueryVisit, &visitor);
}
