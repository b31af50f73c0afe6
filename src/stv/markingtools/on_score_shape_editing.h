// Editing a shape expression where it stands in the score: the points of
// its shape are nudged (or dragged) while the expression's assignment keeps
// its place; moving the shape's anchor does not distort the shape: the
// anchor stays and the assignment moves instead, possibly to another beat.
// One context is the current shape edit for the whole program.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/meas_expr_assign.h"
#include "velmar/shapes/shapedef.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct SELECTIONS;
class UpdateRectList;

// The context of one edited (or redrawn) assignment.
struct OnScoreShapeStuff {
    int16_t system = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t inci = 0;
    int16_t shapeNumber = 0;  // 0 when none is edited
    SHAPEDEF shape;           // the working copy
    uint32_t drawnItem = 0;
    MEASEXPRASSIGN assign;
    double originX = 0.0;     // the shape's origin in page units
    double originY = 0.0;
    // The instruction whose point is selected; -1 none.
    int32_t selectedInstruction = -1;

    // The context's assignment drawn alone, as the expression tool draws a
    // placed one, with a device for the call; in scroll and studio view the
    // score's special-staff switch is off while it draws and back as it was
    // afterwards. What the drawing covered goes to `updateList` when given.
    // The flag and the handle are the tool's own: a shape edit saves its
    // working copy before it redraws, so the stored shape is the one drawn.
    void Draw(bool redrawFlag, UpdateRectList* updateList, const SELECTIONS* handle) const;
    // The drawing itself, in the view mode's state as it stands.
    void DrawCore(bool redrawFlag, UpdateRectList* updateList) const;
};

// The undo texts of a point nudge and a point drag.
constexpr int32_t kShapePointNudgeUndoId = IDS_NUDGE_EXPRESSION_UNDO;
constexpr int32_t kShapePointDragUndoId = IDS_REHEARSAL_VALUE_UNDO;
// A definition with this flag is not edited on the score.
constexpr uint16_t kShapeExprNoScoreEdit = 0x0200;

OnScoreShapeStuff& CurrentShapeEdit();
// 1 while a shape is edited on the score.
int32_t GetShapeEditFlag();
void SetShapeEditFlag(int32_t value);

// System, staff, measure, inci and drawn item from an expression handle.
void BuildOnScoreShapeStuffFromSel(OnScoreShapeStuff& context, const SELECTIONS& handle);
// Starts editing the shape of the handle's shape expression with the
// shape's first group (its anchor) selected; false (nothing started) when
// the assignment has no shape expression whose definition lets it be edited.
bool BeginShapeEdit(const SELECTIONS& handle);
void EndShapeEdit();
// Selects an instruction's point of the edited shape (-1 clears); false
// outside the shape.
bool SelectEditedShapePoint(int32_t instruction);
// An arrow key moves the selected point by the nudge step inside one undo
// step, the anchor moving the assignment instead; false for any other key
// (nothing changes).
bool NudgeEditedShapePoint(int32_t key);
// The selected point dragged with the mouse from the click point inside one
// undo step, the anchor moving the assignment instead; true when it moved.
bool DragEditedShapePoint(POINT click);
// Moves the assignment by (dx, dy) page units: the nearest attachment of
// its new x gives its beat and offset; its vertical offset grows by dy.
void ShiftAssignment(int32_t dx, int32_t dy);
// The anchor data point put back to (oldX, oldY); its move goes to the
// shape's stored position and, scaled by the shape's scale over the
// drawing scale, to the assignment.
void RecomputeAnchor(int32_t oldX, int32_t oldY);
// The working shape saved under its number, then the assignment.
bool SaveShapeEdit();
// The shape's first path group (its start holds the anchor); -1 none.
int32_t FirstShapeGroup(const SHAPEDEF& shape);
// The working shape's stored position.
void GetShapePosition(double* x, double* y);

// The point handles of the edited shape: items of the selection list of
// the shape-expression record's kind, keyed by shape number and
// instruction.
constexpr int16_t kShapePointHandleKind = 235;
// The selection list holds one handle per point of the working shape (the
// group start, and the end of each line, move and curve) at its place on
// the screen, the selected point's marked; the handles' count.
int32_t ShowEditedShapePointHandles();
// The instruction a point handle stands for; -1 for any other item.
int32_t ShapePointHandleInstruction(const SELECTIONS& item);
// A press on a point handle: the point is selected and dragged, and the
// handles follow. False (nothing done) for any other item.
bool PressShapePointHandle(const SELECTIONS& item, POINT click);
