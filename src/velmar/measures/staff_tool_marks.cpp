/*
 * Keeps the staff tool's state in file-wide variables that live as long as the program. Marks
 * collect in one shared list, which nothing here empties. During a drag the drawn systems are
 * counted against StaffDrawLimit, and passing it turns live redraw off.
 */
#include "velmar/measures/staff_tool_marks.h"

namespace {

bool recording = false;
bool dragActive = false;
bool liveRedraw = false;
bool showDistances = false;
int32_t drawnSystems = 0;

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

// Neither the recording switch nor the system and right edge are looked at here, so a slot that
// joins a record keeps the first mark's values.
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

int32_t StaffDrawLimit = 400;

bool StaffDragActive()
{
    return dragActive;
}

void SetStaffDragActive(bool on)
{
    dragActive = on;
}

bool StaffDragLiveRedraw()
{
    return liveRedraw;
}

void SetStaffDragLiveRedraw(bool on)
{
    liveRedraw = on;
    drawnSystems = 0;
}

void NoteStaffDragSystem()
{
    if (!dragActive)
        return;
    ++drawnSystems;
    // The test is strict: with a limit of 400 the 401st system turns live redraw off, until
    // SetStaffDragLiveRedraw sets it again.
    if (StaffDrawLimitReached())
        liveRedraw = false;
}

bool StaffDrawLimitReached()
{
    return drawnSystems > StaffDrawLimit;
}

bool ShowStaffDistances()
{
    return showDistances;
}

void SetShowStaffDistances(bool on)
{
    showDistances = on;
}
