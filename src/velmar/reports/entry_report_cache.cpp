// Cells of staff measures that are not on the drawn page: measured off
// screen the first time a query needs them and kept until the list is reset,
// so that a tool asking again about a measure scrolled out of view does not
// lay it out again.
#include "velmar/reports/staff_tracker.h"

#include "velmar/reports/entry_report_queries.h"
#include "velmar/measuredraw/measure_draw_options.h"
#include "velmar/measuredraw/page_drawer.h"

int32_t IMTREPORTLIST::FindCacheCell(int16_t staff, int16_t measure) const
{
    for (int32_t i = 0; i < cacheCells.GetCount(); ++i) {
        const IMTRACKER& tracker = cacheCells.GetItems()[i].tracker;
        if (tracker.staff == staff && tracker.measure == measure)
            return i;
    }
    return -1;
}

int32_t IMTREPORTLIST::AppendCell(int16_t staff, int16_t measure)
{
    IMTRACKER tracker;
    tracker.staff = staff;
    tracker.measure = measure;
    return cacheCells.Add(IMTREPORT(tracker));
}

int32_t IMTREPORTLIST::FindOrBuildCacheCell(int16_t staff, int16_t measure)
{
    if (staff <= 0 || measure <= 0)
        return -1;
    const int32_t found = FindCacheCell(staff, measure);
    if (found >= 0)
        return found;
    const int32_t index = AppendCell(staff, measure);
    if (index < 0)
        return -1;
    // The layout of the cell must not arm the tools' drawing hooks, and it
    // asks for entry reports whatever the screen's drawing asked for.
    const bool keptMode = GetMeasureDrawingMode();
    SetMeasureDrawingMode(false);
    const uint16_t keptFlags = SetDrawFlags(0x200);
    IMTREPORT& cell = cacheCells.GetItems()[index];
    cell.tracker.MeasureCell(staff, measure, kEveryLayer, &cell.Entries());
    SetDrawFlags(keptFlags);
    SetMeasureDrawingMode(keptMode);
    return index;
}

const IMTREPORT* IMTREPORTLIST::GetCacheCell(int32_t index) const
{
    if (index < 0 || index >= cacheCells.GetCount())
        return nullptr;
    return &cacheCells.GetItems()[index];
}

const IMTREPORT* IMTREPORTLIST::GetCell(int32_t index) const
{
    if (index < 0 || index >= cells.GetCount())
        return nullptr;
    return &cells.GetItems()[index];
}

namespace {

struct CachedEntryHolder {
    bool found = false;
    int32_t entry = 0;
    ENTREPORT report;
};

bool CachedEntryHolderStep(const ENTREPORT& report, int16_t, int16_t, const float[2], bool, int32_t, void* context)
{
    auto& holder = *static_cast<CachedEntryHolder*>(context);
    if (report.entryNumber != holder.entry)
        return true;
    holder.report = report;
    holder.found = true;
    return false;
}

}  // namespace

bool IMTREPORTLIST::GetCachedEntryReport(int16_t staff, int16_t measure, int32_t entry, ENTREPORT* out)
{
    if (entry <= 0)
        return false;
    const IMTREPORT* cell = GetCacheCell(FindOrBuildCacheCell(staff, measure));
    if (!cell)
        return false;
    CachedEntryHolder holder;
    holder.entry = entry;
    ForEachCellEntryReport(*cell, staff, measure, kEveryLayer, kEveryVoice, false, kEntryWalkCache, true,
                           CachedEntryHolderStep, &holder);
    if (holder.found && out)
        *out = holder.report;
    return holder.found;
}
