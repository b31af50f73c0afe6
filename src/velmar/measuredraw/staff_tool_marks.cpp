/*
 * Keeps the staff tool's recording and drag state in file-level variables and one function-local
 * list, reached through plain functions. While a drag is active, NoteStaffDragSystem raises the
 * highest system number seen and may switch live redraw off; outside a drag it replaces that
 * number. StaffDrawLimitReached compares the same number with the draw limit.
 */
#include "velmar/measuredraw/staff_tool_marks.h"

#include <algorithm>

namespace {

bool recording = false;
bool dragActive = false;
bool liveRedraw = false;
bool showDistances = false;
uint32_t systemsSeen = 0;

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
        // The first mark fixes the record's system and right edge; a later mark at the same left
        // and top adds just its slot.
        if (kept.left == left && kept.top == top) {
            kept.slots.push_back(slot);
            return;
        }
    }
    positions.push_back(StaffToolPosition{system, {slot}, left, right, top});
}

uint32_t StaffDrawLimit = 400;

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
}

void NoteStaffDragSystem(int32_t system)
{
    // The continuous views number their one system below 1: it counts as
    // none, so a drag there is never cut down to the handles.
    const uint32_t number = system > 0 ? uint32_t(system) : 0;
    if (!dragActive) {
        systemsSeen = number;
        return;
    }
    // Tested before the update, so the system that first passes the limit is only noted: from 400,
    // system 401 raises the number and 402 then stops live redraw.
    if (systemsSeen > StaffDrawLimit && number > StaffDrawLimit)
        liveRedraw = false;
    systemsSeen = std::max(systemsSeen, number);
}

bool StaffDrawLimitReached()
{
    return !dragActive || StaffDrawLimit >= systemsSeen;
}

bool ShowStaffDistances()
{
    return showDistances;
}

void SetShowStaffDistances(bool on)
{
    showDistances = on;
}
