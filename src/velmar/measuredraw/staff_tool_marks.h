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

// The staff drag: whether its tracking loop runs, whether each step changes
// the document and redraws the score (set at the drag's first step), and
// whether the tool shows the distances between staves. The page drawing
// reports every system it draws: outside a drag the number is kept as the
// systems seen; during a drag, a system beyond the draw limit reported when
// the systems seen are past it already turns the live redraw off, so a long
// score falls back to moving the handles alone and changes the document
// once at the release.
bool StaffDragActive();
void SetStaffDragActive(bool on);
bool StaffDragLiveRedraw();
void SetStaffDragLiveRedraw(bool on);
void NoteStaffDragSystem(int32_t system);
// True outside a drag; during one, whether the systems seen are still within
// the draw limit.
bool StaffDrawLimitReached();
// The draw limit (400 at start); the developer menu reads and sets it.
extern uint32_t StaffDrawLimit;
bool ShowStaffDistances();
void SetShowStaffDistances(bool on);
