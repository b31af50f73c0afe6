#include "velmar/measures/staff_tool_marks.h"

namespace {

bool recording = false;
bool dragInProgress = false;
bool showDistances = false;
bool redrawTooSlow = false;

}  // namespace

int16_t StaffToolPosition::LastStaff() const
{
    return slots.empty() ? 0 : slots.back();
}

bool IsStaffToolRecordingOn()
{
    return recording;
}

void SetStaffToolRecording(bool on)
{
    recording = on;
}

std::vector<StaffToolPosition>& GetStaffToolPositions()
{
    static std::vector<StaffToolPosition> positions;
    return positions;
}

void RecordStaffToolPosition(uint16_t system, int16_t slot, int32_t left, int32_t right, int32_t top)
{
    std::vector<StaffToolPosition>& positions = GetStaffToolPositions();
    for (StaffToolPosition& kept : positions) {
        if (kept.left == left && kept.top == top) {
            kept.slots.push_back(slot);
            return;
        }
    }
    positions.push_back(StaffToolPosition{system, {slot}, left, right, top});
}

bool IsStaffDragInProgress()
{
    return dragInProgress;
}

void SetStaffDragInProgress(bool on)
{
    dragInProgress = on;
}

bool ShowStaffDistances()
{
    return showDistances;
}

void SetShowStaffDistances(bool on)
{
    showDistances = on;
}

bool StaffDragAllowsFullDraw()
{
    return !(dragInProgress && redrawTooSlow);
}

void SetLastRedrawTooSlow(bool slow)
{
    redrawTooSlow = slow;
}
