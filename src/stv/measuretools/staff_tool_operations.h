// The staff tool's small operations: what its handles mean (the item kinds
// and key words of staff, name, group and staff-position handles), the slot
// lookups between the score's list and the others, the current-part-only
// modifiers, the systems of a region and the non-staff slot of the scroll
// view's list. The tool's handlers, its removal and insertion of staves and
// the page drawing share them. UI thread only.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

struct EREGION;
struct SELECTIONS;
struct StaffToolPosition;

// Item kinds of the staff tool's handles.
enum : int16_t {
    kStaffHandleKind = 159,
    kAbbrevNameHandleKind = 179,   // 179 and 180: abbreviated names
    kAbbrevNameHandleKind2 = 180,
    kFullNameHandleKind = 181,     // 181 and 182: full names
    kFullNameHandleKind2 = 182,
    kGroupHandleKind = 1057,
    kStaffPositionHandleKind = 18515,
};

// The tool's id, under which its edits are recorded.
constexpr int32_t kStaffToolId = STID_Staff;

bool IsAbbreviatedNameItem(int16_t kind);
bool IsFullNameItem(int16_t kind);
bool IsNamePosItem(int16_t kind);

// A staff handle: key 1 the staff list (scroll view) or the system (page
// view), key 2 0 (scroll view) or 1 (page view), key 3 the slot; the
// second extra word 1 for a non-staff slot, the third the system's first
// measure (page view). The first extra word is a key the refresh matches
// and stays 0.
uint16_t StaffHandleList(const SELECTIONS& handle);
int16_t StaffHandleSlot(const SELECTIONS& handle);
bool StaffHandleIsNonStaff(const SELECTIONS& handle);
void SetStaffHandleKeys(SELECTIONS& handle, uint16_t list, bool pageView, int16_t slot, int16_t measure,
                        bool nonStaff);
// The staff that a staff handle's slot holds in its list now; 0 when none.
int16_t StaffOfStaffHandle(const SELECTIONS& handle);

// The staff list that the current view edits: page view's list, or the
// scroll-type view's active list.
uint16_t CurrentStaffToolList();

// Walking the score list from the score slot on, the slot in `list` of the
// first staff that the list holds; 0 when the score list runs out first.
int16_t FindScoreSlotInList(uint16_t list, int16_t scoreSlot);
// The first selected staff handle's slot, translated into the score list
// when the handle belongs to another list; 0 when none is selected.
int16_t GetSelectedStaffScoreSlot();
// Ctrl and Shift held together: the edit keeps to the current part (or
// the score).
bool IsCurrentPartOnlyModifierDown();
bool IsCurrentPartOnlyKey(bool control, bool shift);
// The systems of the region's first and last measure; the layout is
// brought up to date (one undo step) when either has none. Nothing for an
// empty region.
void GetRegionSystems(const EREGION& region, int16_t* firstSystem, int16_t* lastSystem);
// Inserts a new non-staff slot into the scroll view's list at the
// position (appended for 0) and sets up the staff behind it; the new
// staff, or 0 when no staff id is free.
int16_t InsertStaffIntoScrollList(int16_t position);

// The mask with one more bit set: the highest clear bit below the highest
// set one (starting from 0x4000); 0 stays 0.
int32_t SetTopFreeBit(int32_t mask);
