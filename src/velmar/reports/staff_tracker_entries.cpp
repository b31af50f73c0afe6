#include "velmar/reports/staff_tracker.h"

#include "velmar/entrydraw/tie_collector.h"
#include "velmar/measuredraw/page_drawer.h"

void IMTREPORTLIST::AddEntryReport(int16_t system, int16_t staff, int16_t measure, const ENTREPORT& report)
{
    for (EntryReportCell& cell : entryReports) {
        if (cell.system == system && cell.staff == staff && cell.measure == measure) {
            cell.reports.AddOrReplace(report);
            return;
        }
    }
    entryReports.push_back(EntryReportCell{system, staff, measure, {}});
    entryReports.back().reports.AddOrReplace(report);
}

const EntryReportList* IMTREPORTLIST::GetCellEntryReports(int16_t system, int16_t staff, int16_t measure) const
{
    for (const EntryReportCell& cell : entryReports) {
        if (cell.system == system && cell.staff == staff && cell.measure == measure)
            return &cell.reports;
    }
    return nullptr;
}

const ENTREPORT* IMTREPORTLIST::FindEntryReport(int16_t staff, int16_t measure, int32_t entry) const
{
    for (const EntryReportCell& cell : entryReports) {
        if (cell.staff != staff || cell.measure != measure)
            continue;
        for (const ENTREPORT& report : cell.reports) {
            if (report.entryNumber == entry)
                return &report;
        }
    }
    return nullptr;
}

std::vector<const ENTREPORT*> IMTREPORTLIST::GetEntryReports(int16_t staff, int16_t measure, int16_t layer) const
{
    std::vector<const ENTREPORT*> found;
    for (const EntryReportCell& cell : entryReports) {
        if (cell.staff != staff || cell.measure != measure)
            continue;
        for (const ENTREPORT& report : cell.reports) {
            if (layer == kEveryReportLayer || report.layer == layer)
                found.push_back(&report);
        }
    }
    return found;
}

std::vector<IMTREPORTLIST::SystemEntryReport> IMTREPORTLIST::GetSystemEntryReports(int16_t staff, int16_t measure,
                                                                                   int16_t layer) const
{
    std::vector<SystemEntryReport> found;
    for (const EntryReportCell& cell : entryReports) {
        if (cell.staff != staff || cell.measure != measure)
            continue;
        for (const ENTREPORT& report : cell.reports) {
            if (layer == kEveryReportLayer || report.layer == layer)
                found.push_back(SystemEntryReport{cell.system, &report});
        }
    }
    return found;
}

void IMTREPORTLIST::ClearTrackerEntryReports(int16_t system, int16_t staff, int16_t measure)
{
    for (EntryReportCell& cell : entryReports) {
        if (cell.system == system && cell.staff == staff && cell.measure == measure)
            cell.reports.SetCount(0);
    }
}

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
    PassEntryReportToTieCollector(system, staff, measure, report);
    if (!store || report.noteTable.empty())
        return;
    // A cell measured off the page keeps its own entry reports.
    if (MeasuringTracker) {
        if (EntryReportList* reports = GetMeasuringEntryReports())
            reports->AddOrReplace(report);
        return;
    }
    if (list && item) {
        list->AddEntryReport(item->system, item->staff, item->measure, report);
        return;
    }
    if (IMTREPORTLIST* current = GetCurrentTrackerList())
        current->AddEntryReport(system, staff, measure, report);
}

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
    if (IMTREPORTLIST* list = GetCurrentTrackerList())
        list->AddLyricReport(report);
}

bool GetEntryReport(int16_t staff, int16_t measure, int32_t entry, ENTREPORT* out, const IMTREPORTLIST* list)
{
    if (!list)
        list = GetCurrentTrackerList();
    const ENTREPORT* found = list ? list->FindEntryReport(staff, measure, entry) : nullptr;
    if (found && out)
        *out = *found;
    return found != nullptr;
}

bool GetLyricReport(int16_t staff, int16_t measure, int32_t entry, int16_t lyricNumber, uint16_t lyricTag,
                    Lyric_Object* out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const Lyric_Object* found = list ? list->FindLyricReport(staff, measure, entry, lyricNumber, lyricTag) : nullptr;
    if (found && out)
        *out = *found;
    return found != nullptr;
}
