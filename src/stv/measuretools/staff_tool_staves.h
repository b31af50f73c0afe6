// Removing and adding staves and staff groups for the staff tool: the
// staves of the marked staff handles leave the current view's list (and
// with it the score, every part and every staff system), groups follow
// their staves, and new staves go into the score's list and every system
// list at a position. These run inside the caller's undoable edit; the
// caller redraws.
#pragma once

#include <cstdint>

// Removes the staff of every marked staff handle from the current view's
// list. Each handle names its staff before anything is removed, and each
// staff goes once by its slot in the list as it stands then. True when a
// staff went.
bool DeleteSelectedStaves(bool closeGap);
// Removes a staff's slot from a list; for the score's lists (0 and 65400,
// with the score current) from every part as well, a part left empty being
// deleted.
void RemoveStaffFromList(uint16_t list, int16_t slot, int16_t staff, int16_t slotKind, bool closeGap);
// The removal in the current part: groups adjusted, the slot removed, and
// for the score's lists the staff's records, its slots in the other lists
// and (in the score) its music.
void RemoveStaffSlot(uint16_t list, int16_t slot, int16_t staff, int16_t slotKind, bool closeGap);
// Keeps the groups right when the staff at the slot of the list leaves it:
// a group of that staff alone is deleted, a group bounded by it takes the
// neighbouring slot's staff as its bound.
void AdjustGroupsForRemovedSlot(uint16_t list, int16_t slot, int16_t staff);
// Deletes (or, with clearWordOnly, clears the bracket item of) the
// groups of the marked group handles; with a non-empty region and neither
// flag, removes the groups over the region's staves from its measures.
bool DeleteSelectedGroups(bool clearWordOnly, bool force);

// The insert command in one undoable edit (mode 1: one non-staff slot in
// the scroll view's list).
void InsertStavesCommand(int16_t count, int32_t distanceStep, int16_t position, int32_t mode);
// Inserts `count` new staves at the slot position of list 0 (0: at the
// end); the last new staff, 0 when none could be made.
int16_t InsertStaves(int16_t count, int32_t distanceStep, int16_t position, bool updateLayout);
// The staff's playback and staff records (the non-staff flag set for a
// non-staff slot).
void CreateStaffRecords(int16_t staff, bool nonStaff);
// The new staff's slot into list 0 and, unless list 0 was empty, into every
// system list; inserted at a position, the staves below move down by the
// step.
void InsertStaffSlot(int16_t position, int32_t distanceStep, int16_t staff, bool atPosition);
// In every list that holds the staff, the slots below it move down by the
// step.
void ShiftSlotsBelow(int16_t staff, int32_t distanceStep);
// The new-staff command: without a non-staff slot in the scroll view's
// list one is inserted at slot 2 and the view shows view mode 3; with one,
// and remove set, the non-staff slot at slot 2 is taken out again (one
// undoable edit).
void NewStaffCommand(bool remove);
// Replaces a stored staff list by the staves of the marked staff handles,
// keeping their separations. Lists 0 and 65400 are refused.
bool MakeStaffListFromSelection(uint16_t listId);
