// The trackers a system drawing or walk records: one per shown staff per
// measure, keyed by system, measure and staff, with the measure's geometry as
// laid out; the measure numbers the view shows.
#include "velmar/reports/staff_tracker.h"

#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/spacing/column_info.h"

namespace {

// Whether the system shows the measure's cells already: an exact match of
// its first slot, or the cell the search lands on is of that system and
// measure.
bool HasMeasureCells(const IMTREPORTLIST& list, int16_t system, int16_t measure)
{
    int32_t at = 0;
    if (list.SearchCell(system, 1, measure, &at))
        return true;
    const IMTRACKER* cell = list.GetTracker(at);
    return cell && cell->system == system && cell->measure == measure;
}

// What a cell keeps of its staff's line set-up.
void SetCellStaffLook(IMTRACKER& tracker, const StaffSpec& spec)
{
    tracker.lineSpacing = CellLineSpacing(spec.record.lineSpacing);
    tracker.notationKind = CellNotationKind(spec.record.flagsA);
}

}  // namespace

const IMTRACKER* IMTREPORTLIST::GetSystemMeasureTracker(int16_t system, int16_t measure) const
{
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        const IMTRACKER* tracker = &cells.GetItems()[i].tracker;
        if (tracker->system == system && tracker->measure == measure)
            return tracker;
    }
    return nullptr;
}

void AddStaffTrackers(IMTREPORTLIST* list, int16_t page, const StaffSystemInfo& system, int16_t measure)
{
    if (!list)
        return;
    if (HasMeasureCells(*list, system.system, measure))
        return;
    for (const IMTStaffInfo& info : system.staffInfos) {
        if (info.hidden)
            continue;
        IMTRACKER tracker;
        tracker.staff = info.inst.inst;
        tracker.slot = info.slot;
        tracker.staffList = system.staffListId;
        tracker.nonStaffSlot = info.inst.IsNonStaffSlot() ? 1 : 0;
        tracker.staffSpec = info.staffSpec;
        tracker.measure = measure;
        tracker.system = system.system;
        tracker.page = page;
        tracker.systemTop = system.top;
        tracker.staffY = Vvpu64ToVvpu(info.topY);
        tracker.topLineY = Vvpu64ToVvpu(info.topY);
        tracker.bottomLineY = Vvpu64ToVvpu(info.barlineBottomY);
        SetCellStaffLook(tracker, info.staffSpec);
        list->AddTracker(tracker);
    }
}

void SetStaffTrackerHeights(IMTREPORTLIST& list, int16_t system, int16_t measure, const StaffSystemInfo& info)
{
    int32_t at = 0;
    list.SearchCell(system, 1, measure, &at);
    for (; at < list.GetTrackerCount(); ++at) {
        IMTRACKER* tracker = list.GetTrackerToChange(at);
        if (tracker->system != system || tracker->measure != measure)
            break;
        for (const IMTStaffInfo& staff : info.staffInfos) {
            if (staff.slot != tracker->slot)
                continue;
            tracker->systemTop = info.top;
            tracker->staffY = Vvpu64ToVvpu(staff.topY);
            tracker->topLineY = Vvpu64ToVvpu(staff.topY);
            tracker->bottomLineY = Vvpu64ToVvpu(staff.barlineBottomY);
            break;
        }
    }
}

IMTRACKER* IMTREPORTLIST::GetTrackerToChange(int32_t index)
{
    if (index < 0 || index >= cells.GetCount())
        return nullptr;
    return &cells.GetItems()[index].tracker;
}

void AddStaffTrackers(IMTREPORTLIST& list, int16_t page, int16_t system, int16_t measure, const IULIST& staffList)
{
    if (HasMeasureCells(list, system, measure))
        return;
    for (int32_t i = 0; i < staffList.GetCount(); ++i) {
        const INSTUSED& slot = staffList.GetItems()[i];
        if (slot.inst == 0)
            break;
        // Hidden by its own record and at the measure: no cell. A staff
        // style that shows it at the measure keeps its cell.
        const StaffSpec own(slot);
        StaffSpec atMeasure(slot);
        if (!slot.IsNonStaffSlot())
            atMeasure.UpdateAtPoint(measure, 0);
        if (!slot.IsNonStaffSlot() && own.IsStaffHidden() && atMeasure.IsStaffHidden())
            continue;
        IMTRACKER tracker;
        SetCellStaffLook(tracker, atMeasure);
        tracker.staff = slot.inst;
        tracker.slot = int16_t(i + 1);
        tracker.staffList = staffList.GetID();
        tracker.nonStaffSlot = slot.IsNonStaffSlot() ? 1 : 0;
        tracker.measure = measure;
        tracker.system = system;
        tracker.page = page;
        list.AddTracker(tracker);
    }
}

void SetStaffTrackerMeasure(IMTREPORTLIST& list, const StaffTrackerMeasure& geometry)
{
    for (int32_t t = 0; t < list.GetTrackerCount(); ++t) {
        IMTRACKER* tracker = list.GetTrackerToChange(t);
        if (tracker->system != geometry.system || tracker->measure != geometry.measure)
            continue;
        tracker->page = geometry.page;
        tracker->left = geometry.x;
        tracker->width = int16_t(geometry.width);
        tracker->forwardRepeatWidth = geometry.forwardRepeatWidth;
        tracker->backwardRepeatWidth = geometry.backwardRepeatWidth;
        tracker->barlineWidth = geometry.barlineWidth;
        tracker->flags = geometry.flags;
        tracker->continuedOffset = geometry.continuedOffset;
        tracker->splitWidth = geometry.splitWidth;
        tracker->cellLeft = geometry.barlineX;
        // As a report the cell covers the measure between its staff's top
        // and barline bottom.
        if (tracker->topLineY != tracker->bottomLineY) {
            const ERECT staffMeasure(tracker->left * 64, tracker->topLineY * 64,
                                     (tracker->left + tracker->width) * 64, tracker->bottomLineY * 64);
            tracker->SetBoundsFromFixedRect(staffMeasure);
            // What measure drawing draws later grows the staff measure.
            tracker->cellRect = staffMeasure;
        }
    }
}

void SetStaffTrackerMeasure(IMTREPORTLIST* list, int16_t page, const StaffSystemInfo& system, int16_t measure,
                            StaffTrackerMeasure geometry)
{
    if (!list)
        return;
    geometry.page = page;
    geometry.system = system.system;
    geometry.measure = measure;
    SetStaffTrackerMeasure(*list, geometry);
}

bool GetSystemMeasureTracker(const IMTREPORTLIST& list, int16_t system, int16_t measure, IMTRACKER* out)
{
    const IMTRACKER* tracker = list.GetSystemMeasureTracker(system, measure);
    if (tracker && out)
        *out = *tracker;
    return tracker != nullptr;
}
