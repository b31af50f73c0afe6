/*
 * Takes in the entry and lyric reports that drawing produces, keeps them with the tracker cells,
 * and finds them again. StoreEntryReport passes a report to the tie collector and then to one
 * destination at most: the list of a cell being measured, the cell of a given tracker, or the
 * current list. Lyrics can be found in two places, inside the note table of an entry report and in
 * a list of their own, and GetLyricReport asks them in that order. The searches walk the cells in
 * stored order, and those that return pointers point into the list, so a result must not outlive
 * the report it names. A cell has to exist before a report can be stored in it.
 */
#include "velmar/reports/staff_tracker.h"

#include "velmar/entrydraw/tie_collector.h"
#include "velmar/measuredraw/page_drawer.h"

// A report for a position without a cell is dropped. AddOrReplace lets a redraw of the same cell
// take the place of what it stored before.
void IMTREPORTLIST::AddEntryReport(int16_t system, int16_t staff, int16_t measure, const ENTREPORT& report)
{
    const int32_t index = FindTracker(system, staff, measure, nullptr);
    if (index >= 0)
        cells.GetItems()[index].Entries().AddOrReplace(report);
}

// An empty list counts as none here, whereas GetCellEntryReportsAt returns it as it is. A caller
// that gets a pointer from this one has at least one report.
const EntryReportList* IMTREPORTLIST::GetCellEntryReports(int16_t system, int16_t staff, int16_t measure) const
{
    const int32_t index = FindTracker(system, staff, measure, nullptr);
    const EntryReportList* reports = GetCellEntryReportsAt(index);
    return reports && reports->GetCount() > 0 ? reports : nullptr;
}

const EntryReportList* IMTREPORTLIST::GetCellEntryReportsAt(int32_t index) const
{
    if (index < 0 || index >= cells.GetCount())
        return nullptr;
    return &cells.GetItems()[index].Entries();
}

// Compares no system, so the cells of a measure in several systems are gone through in order and
// the first report of the entry wins. Staff and measure must both match, with no wildcard.
const ENTREPORT* IMTREPORTLIST::FindEntryReport(int16_t staff, int16_t measure, int32_t entry) const
{
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        const IMTREPORT& cell = cells.GetItems()[i];
        if (cell.tracker.staff != staff || cell.tracker.measure != measure)
            continue;
        for (const ENTREPORT& report : cell.Entries()) {
            if (report.entryNumber == entry)
                return &report;
        }
    }
    return nullptr;
}

// Here 0 for staff or measure matches every cell. `cell` is written only on success, so the
// caller's starting value survives a miss.
const ENTREPORT* IMTREPORTLIST::FindEntryReportCell(int16_t staff, int16_t measure, int32_t entry,
                                                    int32_t* cell) const
{
    if (entry <= 0)
        return nullptr;
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        const IMTREPORT& held = cells.GetItems()[i];
        if ((staff != 0 && held.tracker.staff != staff) || (measure != 0 && held.tracker.measure != measure))
            continue;
        if (const ENTREPORT* found = held.Entries().FindEntryReport(entry)) {
            if (cell)
                *cell = i;
            return found;
        }
    }
    return nullptr;
}

// Keeps the order of GetSystemEntryReports and drops the system from each result.
std::vector<const ENTREPORT*> IMTREPORTLIST::GetEntryReports(int16_t staff, int16_t measure, int16_t layer) const
{
    std::vector<const ENTREPORT*> found;
    for (const SystemEntryReport& one : GetSystemEntryReports(staff, measure, layer))
        found.push_back(one.report);
    return found;
}

// The system goes along with each report because one staff measure can have cells in more than one
// system, and the report pointer alone would not tell which.
std::vector<IMTREPORTLIST::SystemEntryReport> IMTREPORTLIST::GetSystemEntryReports(int16_t staff, int16_t measure,
                                                                                   int16_t layer) const
{
    std::vector<SystemEntryReport> found;
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        const IMTREPORT& cell = cells.GetItems()[i];
        if (cell.tracker.staff != staff || cell.tracker.measure != measure)
            continue;
        for (const ENTREPORT& report : cell.Entries()) {
            if (layer == kEveryReportLayer || report.layer == layer)
                found.push_back(SystemEntryReport{cell.tracker.system, &report});
        }
    }
    return found;
}

// Empties the reports but keeps the cell and its tracker, so indexes held elsewhere still fit.
void IMTREPORTLIST::ClearTrackerEntryReports(int16_t system, int16_t staff, int16_t measure)
{
    const int32_t index = FindTracker(system, staff, measure, nullptr);
    if (index >= 0)
        cells.GetItems()[index].Entries().SetCount(0);
}

// Edges come in, but left, bottom and sizes are stored. Left 100, right 130, top 40 and bottom 10
// become left 100, width 30, bottom 10 and height 30. An index outside the list changes nothing.
void IMTREPORTLIST::SetTrackerKeySigBounds(int32_t index, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    if (IMTRACKER* tracker = GetTrackerToChange(index)) {
        tracker->keySigLeft = left;
        tracker->keySigWidth = right - left;
        tracker->keySigBottom = bottom;
        tracker->keySigHeight = top - bottom;
    }
}

void IMTREPORTLIST::SetTrackerTimeSigBounds(int32_t index, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    if (IMTRACKER* tracker = GetTrackerToChange(index)) {
        tracker->timeSigLeft = left;
        tracker->timeSigWidth = right - left;
        tracker->timeSigBottom = bottom;
        tracker->timeSigHeight = top - bottom;
    }
}

// All three numbers must match exactly, and the first such tracker wins. `out` is left alone when
// there is none.
int32_t IMTREPORTLIST::FindTrackerInRange(int16_t system, int16_t staff, int16_t measure, IMTRACKER* out) const
{
    for (int32_t i = 0; i < GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = GetTracker(i);
        if (tracker->system != system || tracker->staff != staff || tracker->measure != measure)
            continue;
        if (out)
            *out = *tracker;
        return i;
    }
    return -1;
}

int32_t FindTrackerInRange(int16_t system, int16_t staff, int16_t measure, IMTRACKER* out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->FindTrackerInRange(system, staff, measure, out) : -1;
}

void StoreEntryReport(int16_t system, int16_t staff, int16_t measure, const ENTREPORT& report, bool store,
                      IMTREPORTLIST* list, const IMTRACKER* item)
{
    constexpr uint16_t kDrawEntryReports = 0x200;
    if (!(GetDrawFlags() & kDrawEntryReports))
        return;
    // Comes before the store test, so ties also learn of reports that are not kept, such as those
    // with an empty note table.
    PassEntryReportToTieCollector(system, staff, measure, report);
    if (!store || report.noteTable.empty())
        return;
    // A cell measured off the page keeps its own entry reports.
    if (MeasuringTracker) {
        // Without a list to fill the report is dropped. Either way the return below keeps it out
        // of the page's cells.
        if (EntryReportList* reports = GetMeasuringEntryReports())
            reports->AddOrReplace(report);
        return;
    }
    // The tracker's own position is used here, not the arguments. Both list and item are needed;
    // with just one of them the report goes to the current list.
    if (list && item) {
        list->AddEntryReport(item->system, item->staff, item->measure, report);
        return;
    }
    if (IMTREPORTLIST* current = GetCurrentTrackerList())
        current->AddEntryReport(system, staff, measure, report);
}

// Staff, measure, entry and IsSameItem together decide what counts as the same lyric. A repeat
// overwrites the kept one in place, so redrawing neither lengthens the list nor changes its order.
void IMTREPORTLIST::AddLyricReport(const Lyric_Object& report)
{
    for (Lyric_Object& kept : lyricReports) {
        if (kept.staff == report.staff && kept.measure == report.measure && kept.entry == report.entry &&
            kept.IsSameItem(report)) {
            kept = report;
            return;
        }
    }
    lyricReports.push_back(report);
}

const Lyric_Object* IMTREPORTLIST::FindLyricReport(int16_t staff, int16_t measure, int32_t entry,
                                                   int16_t lyricNumber, uint16_t lyricTag) const
{
    for (const Lyric_Object& kept : lyricReports) {
        if (kept.staff == staff && kept.measure == measure && kept.entry == entry &&
            kept.lyricNumber == lyricNumber && kept.lyricTag == lyricTag)
            return &kept;
    }
    return nullptr;
}

void StoreLyricReport(const Lyric_Object& report)
{
    constexpr uint16_t kDrawLyricReports = 0x200;
    if (!(GetDrawFlags() & kDrawLyricReports))
        return;
    // With no current list the lyric is dropped.
    if (IMTREPORTLIST* list = GetCurrentTrackerList())
        list->AddLyricReport(report);
}

// A null `list` means the current one. Both outputs are optional and stay unchanged when false is
// returned. Staff and measure 0 match any cell, as in FindEntryReportCell.
bool GetEntryReport(int16_t staff, int16_t measure, int32_t entry, ENTREPORT* out, IMTRACKER* outTracker,
                    const IMTREPORTLIST* list)
{
    if (!list)
        list = GetCurrentTrackerList();
    int32_t cell = -1;
    const ENTREPORT* found = list ? list->FindEntryReportCell(staff, measure, entry, &cell) : nullptr;
    if (!found)
        return false;
    if (out)
        *out = *found;
    if (outTracker)
        list->GetTrackerAt(cell, outTracker);
    return true;
}

// First looks through the entry reports of the matching cells, then in the separate lyric list.
// Entry numbers of 0 or less are refused before either search.
bool GetLyricReport(int16_t staff, int16_t measure, int32_t entry, int16_t lyricNumber, uint16_t lyricTag,
                    Lyric_Object* out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list || entry <= 0)
        return false;
    for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = list->GetTracker(i);
        if ((staff != 0 && tracker->staff != staff) || (measure != 0 && tracker->measure != measure))
            continue;
        const EntryReportList* entries = list->GetCellEntryReportsAt(i);
        const ENTREPORT* report = entries ? entries->FindEntryReport(entry) : nullptr;
        if (!report)
            continue;
        const std::vector<Lyric_Object>& lyrics = report->noteTable.lyrics;
        for (const Lyric_Object& lyric : lyrics) {
            if (lyric.lyricNumber == lyricNumber && lyric.lyricTag == lyricTag) {
                if (out)
                    *out = lyric;
                return lyricNumber != 0;
            }
        }
        // The first report of the entry that has lyrics settles this stage, even if none of them
        // matches. A report without lyrics lets the search go on to the next cell.
        if (!lyrics.empty())
            break;
    }
    const Lyric_Object* kept = list->FindLyricReport(staff, measure, entry, lyricNumber, lyricTag);
    if (kept && out)
        *out = *kept;
    return kept != nullptr;
}
