// Staff optimisation: system by system, the staves without music in the
// system's measures are hidden (their slots removed from the system's own
// staff list) and shown again once they hold music. Staff groups decide
// whether their staves hide one by one, only all together, or never; a
// system always keeps at least one staff.
//
// The callers own the edit pair; every change goes through the current
// document and part.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

class IULIST;
class StaffSystemSpec;

// One staff to hide in a system: its slot in the system's list and the
// staff group whose all-or-nothing rule holds it (0: none).
struct DeleteSlot {
    int16_t slot = 0;
    int16_t groupID = 0;
};
STV_LIST_RELOCATABLE(DeleteSlot);

// The staves to hide in one system, ascending by slot.
class DeleteSlotList : public STVLIST<DeleteSlot> {};

// A staff group that spans a whole system and takes part in optimisation.
struct GroupTrack {
    int16_t groupId = 0;
    int16_t firstSlot = 0;  // of its staves in the system's list
    int16_t lastSlot = 0;
    int32_t mode = 0;       // 1 all or nothing, 2 never hidden, 3 one by one
};
STV_LIST_RELOCATABLE(GroupTrack);

// Group optimisation modes.
enum : int32_t {
    kOptGroupIgnored = 0,
    kOptGroupAllOrNothing = 1,
    kOptGroupNeverHidden = 2,
    kOptGroupStaffByStaff = 3,
};

// The program-wide automatic staff-visibility switch the page layout tests
// (on when the program options are loaded).
bool GetAutoStaffVisibility();
void SetAutoStaffVisibility(bool on);

// ---- One staff over measures first .. last ----
// No chord assignment and no note entry in layers 1 to 4 (rests alone leave
// a staff empty).
bool IsStaffEmpty(int16_t staff, int16_t first, int16_t last);
// Whether the frame's stored entries, as the frame loader loads them (its
// ranges along the entry chain), include a note; false for a frame that
// loads no entries (absent, a header without ranges, or more entries than a
// loaded frame can hold).
bool FrameHoldsNote(uint16_t frameId);
// The staff's never-hide flag is set somewhere in the range.
bool IsStaffKeptShown(int16_t staff, int16_t first, int16_t last);
// The staff's hide mode hides it over the whole range (mode 2 always, mode 1
// only while the score is the current part).
bool IsStaffHiddenByAttributes(int16_t staff, int16_t first, int16_t last);

// The measures a system covers: its first measure to its end measure - 1,
// or to the measure split at its end.
void GetSystemMeasureRange(const StaffSystemSpec& system, int16_t* first, int16_t* last);

// ---- Hiding ----
// Slots are slots of the score's list (1 to 0x7FFF for all). True when at
// least one staff was hidden.
bool OptimizeSystemStaves(uint16_t listId, int16_t first, int16_t last, int16_t firstSlot, int16_t lastSlot);
bool OptimizeSystem(const StaffSystemSpec& system, int16_t firstSlot, int16_t lastSlot);
// Systems first .. last (0 and 0: all); true when any system changed.
bool OptimizeStavesInSystems(int16_t firstSystem, int16_t lastSystem, int16_t firstSlot, int16_t lastSlot);
void BuildOptGroupList(STVLIST<GroupTrack>* out, const IULIST& systemList, int16_t first, int16_t last);
void BuildHiddenStaffList(DeleteSlotList* out, int16_t slotCount, uint16_t listId, int16_t first, int16_t last,
                          int16_t firstSlot, int16_t lastSlot);
void ProcessOptGroupList(const STVLIST<GroupTrack>& groups, DeleteSlotList* slots);
void ProcessOptStaffList(DeleteSlotList* slots, int16_t slotCount);

// ---- Showing again ----
// Puts hidden staves back into the system where they hold music (all of
// them with force, except those their hide mode hides); how many.
int16_t RestoreHiddenStaves(const StaffSystemSpec& system, bool force, int16_t firstSlot, int16_t lastSlot);

// Removes a slot of a stored list; with closeGap the staves below move up
// by the room the removed staff took. False when there is no such slot.
bool RemoveInstSlot(uint16_t listId, int32_t slot, bool closeGap);
// The same on a list in memory.
bool RemoveSlotClosingGap(IULIST& list, int32_t slot, bool closeGap);
