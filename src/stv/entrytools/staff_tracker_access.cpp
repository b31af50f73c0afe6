/*
 * Answers which measure of which staff is being worked on and where in it a position attaches,
 * always from the one current tracker list. A region search turns slots into staves and hands each
 * staff and measure to the list's own finder. The attachment search works in two units: it moves
 * the target in horizontal measure positions, converts it back to VDU to compare it with the
 * candidates, and converts the winner again to report the remaining distance. Setting a null list
 * falls back to an empty built-in one.
 */
#include "stv/entrytools/staff_tracker_access.h"

#include <algorithm>
#include <cstdlib>

#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/layout/iulist.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/eregion.h"

namespace {

// Made current when a caller makes no list current.
IMTREPORTLIST& SeBuiltInTrackerList()
{
    static IMTREPORTLIST list;
    return list;
}

// The end of the last entry drawn in the cell; 0 when it has none.
int32_t SeCellFilledLength(const IMTREPORTLIST& list, int16_t staff, int16_t measure)
{
    // Starting at 0 and keeping the maximum makes the result independent of the report order and
    // spans every layer: entries ending at 1024 and 3072 give 3072.
    int32_t end = 0;
    for (const ENTREPORT* report : list.GetEntryReports(staff, measure, kEveryReportLayer))
        end = std::max<int32_t>(end, report->elapsed + report->duration);
    return end;
}

}  // namespace

IMTREPORTLIST* GetTrackerList()
{
    return GetCurrentTrackerList();
}

void SetTrackerList(IMTREPORTLIST* list)
{
    SetCurrentTrackerList(list ? list : &SeBuiltInTrackerList());
}

int32_t GetTrackerCount()
{
    const IMTREPORTLIST* list = GetTrackerList();
    return list ? list->GetTrackerCount() : 0;
}

int32_t FindTrackerInRegion(const EREGION& region, IMTRACKER* out)
{
    if (!GetTrackerList())
        return -1;
    IULIST staves(region.GetIUList());
    staves.Load(region.GetIUList());
    // Slots and measures counted in 32 bits: a 16-bit count wraps past 32767
    // and a region ending at the last measure would never end.
    for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
        // A slot that yields no positive staff number is passed over, so it does not end the
        // search of the later slots.
        const int16_t staff = staves.GetInstFromSlot(slot);
        if (staff <= 0)
            continue;
        for (int32_t m = region.GetStartMeas(); m <= region.GetEndMeas(); ++m) {
            const int32_t index = FindStaffTracker(staff, int16_t(m), out);
            if (index >= 0)
                return index;
        }
    }
    return -1;
}

void GetNearestAttachmentPoint(const IMTRACKER& tracker, int16_t layer, int32_t position, int32_t adjustment,
                               int32_t* outPosition, int32_t* outOffset,
                               const std::vector<const ENTREPORT*>* reports, bool includeEnd)
{
    if (outPosition)
        *outPosition = -1;
    if (outOffset)
        *outOffset = -1;
    const IMTREPORTLIST* list = GetTrackerList();
    std::vector<int32_t> candidates;
    if (reports) {
        for (const ENTREPORT* report : *reports)
            candidates.push_back(report->elapsed);
    } else if (list) {
        for (const ENTREPORT* report : list->GetEntryReports(tracker.staff, tracker.measure, layer))
            candidates.push_back(report->elapsed);
        if (includeEnd)
            candidates.push_back(SeCellFilledLength(*list, tracker.staff, tracker.measure));
    }
    std::sort(candidates.begin(), candidates.end());
    // The filled length covers all layers even when the candidates come from one, and both
    // conversions below get the same value so that they stay comparable.
    const int32_t filled = list ? SeCellFilledLength(*list, tracker.staff, tracker.measure) : 0;
    const auto toX = [&](int32_t vdu) {
        return VduToMeasPos(tracker.staff, tracker.measure, vdu, tracker.system, 8, filled);
    };
    // The effective target: the position moved by the adjustment (1/64 VVPU).
    const int32_t targetX = toX(position) + adjustment / 64;
    const int32_t target = MeasPosToVdu(tracker.width, targetX, tracker.staff, tracker.measure, 8, filled);
    int32_t previous = 0;
    bool hasNext = false;
    int32_t next = 0;
    // The candidates are sorted, so the first one beyond the target ends the walk, leaving its two
    // neighbours in previous and next. With no candidate at or before the target, previous stays
    // 0, the measure start.
    for (const int32_t candidate : candidates) {
        if (candidate <= target) {
            previous = candidate;
        } else {
            next = candidate;
            hasNext = true;
            break;
        }
    }
    // With 1024 and 2048 around a target of 1536 both distances are 512, the strict comparison
    // fails and 2048 is chosen.
    const int32_t chosen =
        (!hasNext || std::abs(target - previous) < std::abs(next - target)) ? previous : next;
    if (outPosition)
        *outPosition = chosen;
    if (outOffset)
        *outOffset = targetX - toX(chosen);
}
