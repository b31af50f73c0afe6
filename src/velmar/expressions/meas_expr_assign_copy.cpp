// Whole-measure and single-assignment copies of measure expression
// assignments, for the measure moves and the paste of measure items.
#include "velmar/db/record_access_other.h"
#include "velmar/expressions/meas_expr_assign.h"
#include "velmar/playback/playback_data_change.h"

int16_t MEASEXPRASSIGN::GetPlacementStaff(int16_t system, bool raw) const
{
    // Staff system lists carry the system's number.
    return GetStaff(system > 0 ? uint16_t(system) : uint16_t(0), raw);
}

bool DeleteMeasExprAssigns(int16_t measure)
{
    if (measure <= 0 || !DeleteOtherRecords(kMeasExprAssignTag, uint16_t(measure), 0, 0x7FFF))
        return false;
    PlaybackDataChanged(0, 0);
    return true;
}

bool MoveMeasExprAssigns(int16_t from, int16_t to)
{
    if (from <= 0 || to <= 0 || !MoveOtherCmper(kMeasExprAssignTag, uint16_t(from), uint16_t(to)))
        return false;
    PlaybackDataChanged(0, 0);
    return true;
}

int16_t CopyMeasExprAssign(int16_t measure, int16_t index, int16_t to)
{
    MEASEXPRASSIGN assign;
    if (to <= 0 || !assign.Load(measure, index))
        return -1;
    const int16_t copied = assign.Save(to, -1);
    if (copied >= 0)
        PlaybackDataChanged(0, 0);
    return copied;
}
