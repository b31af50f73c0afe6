// What the staff tool learns from a repaint: while it records, the page
// drawer marks the staves of the score that a system leaves out, and keeps
// one position record per mark so that the tool can hit them. Also the
// staff drag's state that drawing reads.
#pragma once

#include <cstdint>
#include <vector>

struct StaffToolPosition {
    uint16_t system = 0;
    std::vector<int16_t> slots;  // slots of the score's list (list 0) marked here
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;

    // The last staff number marked here; 0 when none is.
    int16_t LastStaff() const;
};

bool IsStaffToolRecordingOn();
void SetStaffToolRecording(bool on);
// The records of the last repaint, in drawing order.
std::vector<StaffToolPosition>& GetStaffToolPositions();
// A mark at the left and top of a record already kept adds its slot there;
// any other mark adds a record.
void RecordStaffToolPosition(uint16_t system, int16_t slot, int32_t left, int32_t right, int32_t top);

// The staff drag: whether one is in progress, whether the tool shows the
// distances between staves, and whether the view may draw in full during it
// (false while a drag is in progress and the last redraw was too slow).
bool IsStaffDragInProgress();
void SetStaffDragInProgress(bool on);
bool ShowStaffDistances();
void SetShowStaffDistances(bool on);
bool StaffDragAllowsFullDraw();
void SetLastRedrawTooSlow(bool slow);
