// Moving staves up and down in the staff tool: the limits a move over the
// region's staves keeps to, the move itself (a slot's distance, or for the
// top staff of a later system the system's distance above it), the copy of
// the dragged system's separations to the region's other systems, and the
// arrow-key nudge of staves and names. Distances are VVPU, y upwards.
#pragma once

#include <cstdint>

struct EREGION;
struct SELECTIONS;
struct TM_MOUSECLICK_DATA;

constexpr int32_t kNoUpperStaffLimit = 0x7FFFFFFF;
constexpr int32_t kNoLowerStaffLimit = INT32_MIN;

// The largest upward and downward total move of the region's staves over
// its list (scroll view) or its systems (page view).
void GetStaffDragLimits(int32_t* upper, int32_t* lower);
// Holds a move within the limits given the total moved so far; true when
// the move only pushes against a limit (nothing moves).
bool ClampStaffMove(int32_t total, int32_t upper, int32_t lower, int32_t* move);
// Moves the staves of the marked staff handles, then the region's other
// staves in the systems that hold a marked one.
void ApplyStaffMove(int32_t move);
// The separations of the region's staves in the dragged system go to the
// region's other systems; with carry the staves below a change follow it.
void PropagateStaffSeparations(const EREGION& region, int16_t system, bool carry);
// The arrow-key nudge (1/64 VVPU, y upwards; the device direction decides
// a move that rounds to nothing): the marked staves in one undoable edit,
// or else the marked staff names. Alt keeps the staves below in place.
// True when anything moved.
// 1/64 VVPU to VVPU, halves away from zero; a move that rounds to nothing
// goes one unit the way the device moved (device y grows downwards; flipped
// turns it round).
int32_t NudgeUnits(int32_t value64, int32_t device, bool flipped);
bool NudgeSelectedStaffItems(int32_t nudgeX64, int32_t nudgeY64, int32_t deviceX, int32_t deviceY, bool alt);
// After a drag in page view: the staves of the clicked handle's system at
// or below it (or marked; only the marked ones when the staves below were
// not carried) snap to the grid and guides, each held between its
// neighbours.
void SnapDraggedStaves(const SELECTIONS& clicked, bool carry);
// A click on a staff handle: selects its staff (with its measures in page
// view) and drags it, in one undoable edit, carrying the staves below unless
// Alt keeps them; in page view the region's other systems take the new
// separations. True when handled.
bool ClickStaffHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle);
// Backspace: moved names go back to their default places and brackets to
// the default offset with no adjustments, in one undoable edit.
bool ResetSelectedNamePositions();
