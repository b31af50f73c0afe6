// Where a note sits on the staff: its step and vertical position, computed by
// TENTRY::CalcLayout, and the cross-staff branch that places a note on
// another staff of the system.
#pragma once

#include <cstdint>

class TENTRY;
struct ENOTE;

// The staff a cross-staff note moves to, when that staff has a slot in the
// instruments-used list: its distance from the system top (VVPU), its clef's
// middle-C step under the clef shown at (measure, elapsed), and that step
// times half its line spacing. 0 (outputs 0) when the note has no cross-staff
// record or its staff has no slot.
int16_t CrossStaffTarget(int32_t entryNumber, int32_t elapsed, const ENOTE& note, int16_t measure, uint16_t listId,
                         int32_t* targetDistance, int32_t* targetClefOffset, int16_t* targetClefStep);

// The position of a cross-staff note whose offset from its own clef-free
// position is dy (VVPU): on its target staff, in the coordinates of the list's
// distances; a target that the list does not hold leaves the note on its own
// staff, with its own clef and spacing, from referenceY. The clef step is
// added to *step; the position class is set only for a target staff.
int32_t CrossStaffNoteY(const TENTRY& entry, const ENOTE& note, int32_t dy, int16_t* step, uint16_t listId,
                        int16_t system, int16_t staff, int16_t measure, int32_t referenceY, int32_t* positionClass);

// The top of the system in the coordinates of the list's distances, as the
// tracker of its measure recorded it: the tracked staff's position less its
// slot's distance. False when the measure has no tracker.
bool PositionsTrackedSystemTop(int16_t system, int16_t measure, uint16_t listId, int32_t* top);
