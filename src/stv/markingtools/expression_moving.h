// Moving the selected measure expressions by a device delta, live during a
// drag or in one step for an arrow-key nudge. A move changes the
// assignment's page offsets; where the beat-attach option allows it, the
// expression also takes a new beat and possibly another measure or staff.
// The copies of a staff-list group follow their leader. The reports that
// hit testing uses and the handles keep their incidences in step without a
// new layout. The caller holds the undo step.
// UI thread only.
#pragma once

#include <cstdint>

struct ExprPlacement;
struct IMTRACKER;
struct MEASEXPRASSIGN;
struct SELECTIONS;
class UpdateRectList;

// A horizontal place: the position in VDU and the page offset (VVPU).
struct ExprMovePosition {
    int32_t vdu = 0;
    int16_t page = 0;
};

// Every marked valid handle moved by (dx, dy) device pixels: from the
// stored offsets with `fromRecord` (a nudge), else from the handles'
// snapshots (a drag step); with `snap` the grid and guides may catch the
// move. The areas to redraw go into the list when one is given.
void MoveExpressionSelection(int32_t dx, int32_t dy, bool fromRecord, bool snap, UpdateRectList* updateList);
// After a move, in the score only: the copies of every marked group leader
// follow it (offsets by the leader's change, its position and measure).
void MoveGroupCopies();

// The target of a move that left the from tracker's measure: it stays with
// the from tracker until the handle has passed the middle of the new cell
// (modes 0, 1, 2, 7 and 8 moving left, mode 6 moving right).
void ChooseTargetTracker(int32_t fromTracker, int32_t* toTracker, int32_t x, int32_t horizontalMode);
// The page x (VVPU) an expression's horizontal offset counts from at an
// attachment position (VDU) of the tracker's cell: the beat's x, the x the
// placement puts the item at by the entry there, or the measure's.
int32_t HorizontalOrigin(SELECTIONS& handle, const IMTRACKER& tracker, const ExprPlacement& placement,
                         bool beatAttached, int32_t position, int16_t layer);
// The new position and page offset of a handle's expression in the target
// tracker: the attachment nearest `beatX` (the page x its beat has been
// moved to) and the offset that puts the expression at page x `x`.
ExprMovePosition ComputeHorizontalPlacement(SELECTIONS& handle, const IMTRACKER& toTracker,
                                            const ExprPlacement& placement, bool beatAttached, int32_t beatX,
                                            int32_t x);
// A nudge keeps the page offset in step with its own dx.
void KeepPageOffsetOnNudge(const MEASEXPRASSIGN& assign, int32_t pageDx, ExprMovePosition* position);
// Gives the assignment its new place; a new measure takes it as its next
// incidence there (the layer fitted to the staff's layers unless it has a
// staff list). The incidence afterwards.
int16_t UpdateAssignmentForMove(MEASEXPRASSIGN& assign, int16_t oldMeasure, int16_t inci, int16_t newStaff,
                                int16_t newMeasure, const ExprMovePosition& position, bool followsStaff);
// The layer index (0-3, -1 none) an assignment gets on a staff in a
// measure: its own when the staff uses it there, else the one layer used,
// else none.
int16_t FitExpressionLayer(int16_t layer, int16_t staff, int16_t measure);

// A marked valid handle of the measure with that incidence.
bool IsAssignmentSelected(int16_t measure, int16_t inci);
// The handles of the measure above the incidence move down one.
void ShiftSelectedIncis(int16_t measure, int16_t inci);
// The reports of the measure's assignments above the incidence move down
// one, in every cell of the measure.
void ShiftReportIncis(int16_t measure, int16_t inci);
// The drawn reports of one assignment go from every cell of its measure,
// and the later assignments' reports move down one incidence.
void ForgetAssignmentReports(int16_t measure, int16_t inci, int16_t expressionId);
