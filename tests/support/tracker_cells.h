// Cells for tests that hand entry reports to a tracker list themselves: the
// list keeps a report only in the cell of its system, staff and measure.
#pragma once

#include <cstdint>

#include "velmar/reports/staff_tracker.h"

// The cell of the staff (in the slot of its number) in the measure of the
// system, put at its place in the layout order unless the list has one.
inline void EnsureTrackerCell(IMTREPORTLIST& list, int16_t system, int16_t staff, int16_t measure)
{
    if (list.FindTracker(system, staff, measure, nullptr) >= 0)
        return;
    IMTRACKER cell;
    cell.system = system;
    cell.staff = staff;
    cell.slot = staff;
    cell.measure = measure;
    list.InsertTracker(cell);
}

// The report stored in that cell, the cell made first when missing.
inline void AddCellEntryReport(IMTREPORTLIST& list, int16_t system, int16_t staff, int16_t measure,
                               const ENTREPORT& report)
{
    EnsureTrackerCell(list, system, staff, measure);
    list.AddEntryReport(system, staff, measure, report);
}
