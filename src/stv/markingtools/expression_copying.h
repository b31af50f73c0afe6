// Copying a placed measure expression to other staves of its system: one
// staff, every other staff, or exactly the staves of a staff list. A copy is
// the same assignment with another staff; an assignment of a staff-list
// group is never copied this way. Each copy is drawn at once and its handle
// marked.
// UI thread only.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

struct MEASEXPRASSIGN;
struct ExprPlaceResult;

// The same expression at the same place and with the same words (the VVPU
// offsets are not compared); the staff too unless `ignoreStaff`.
bool SameAssignment(const MEASEXPRASSIGN& a, const MEASEXPRASSIGN& b, bool ignoreStaff);
// The staff has the assignment afterwards: an equal one already there, or a
// new copy saved, drawn and given a handle; the copy's handle is marked.
// False for a staff of 0 or below or an assignment with a staff list.
bool CopyAssignmentToStaff(int16_t staff, int16_t measure, MEASEXPRASSIGN assignment);
// Every notated slot of the system's instruments-used list but `ownSlot`;
// the walk stops at the first copy refused. The last copy's answer.
bool CopyToAllStaves(const MEASEXPRASSIGN& assignment, int16_t system, int16_t ownSlot, int16_t measure);
// The slots above `ownSlot` up to the first notated one (only the next with
// `onlyOne`), or below it down to the last; the walk stops at the first copy
// refused. The last copy's answer (false when there was no slot).
bool CopyToStavesAbove(const MEASEXPRASSIGN& assignment, int16_t system, int16_t ownSlot, int16_t measure,
                       bool onlyOne);
bool CopyToStavesBelow(const MEASEXPRASSIGN& assignment, int16_t system, int16_t ownSlot, int16_t measure,
                       bool onlyOne);
// The keys of the copy commands: Up the staff above, Home every staff above,
// Down the staff below, End every staff below. Each marked expression is
// copied, in one undo step; the copies' handles are marked.
void CopySelectedToAdjacentStaves(int32_t key);
void CopySelectedToAllStaves();
// Each marked expression given exactly the staves of a stored staff list in
// its system: copied to the list's staves, its equal copies on the other
// staves deleted (or their handles queued into `deleteQueue` when given).
// List 0 asks the user with the assign-staves dialog first; a cancel
// changes nothing.
class SelectionList;
void AssignSelectedToStaffList(int16_t list, SelectionList* deleteQueue);

// The assign-staves dialog (57146): the staff list chosen into *list; its
// result (1 OK). The dialog's window answers unless another answer is
// installed (tests install theirs).
using AssignStavesDialogProc = int32_t (*)(int16_t* list);
void SetAssignStavesDialog(AssignStavesDialogProc proc);
int32_t RunAssignStavesDialog(int16_t* list);
constexpr int32_t kAssignStavesDialogId = IDD_ASSIGN_STAVES;
constexpr int32_t kAssignStavesUndoId = IDS_ASSIGN_STAVES_UNDO;
// The placed assignment given exactly the staves of a stored staff list that
// lie in its system: deleted from its own staff when the list does not hold
// it, copied to every other staff of the list. False when the assignment
// does not load.
bool AssignPlacedToStaffList(const ExprPlaceResult& placed, int16_t staffList);
