// Creating and editing the definitions behind the items of the symbol
// selection dialogs: expressions (text and shape) through the expression
// designer, shapes through the shape designer, executable shapes through
// their dialog. Every edit is one undoable edit (5800 when the caller asks
// for a new item, 5801 otherwise). This system has no shape designer: its
// edits answer false and store nothing.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/expressions/expression_order_list.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class ShapeExpression;
class TextExpression;
struct ExecShapeRecord;

constexpr int32_t kSelectItemRequestUndoId = IDS_LINE_STYLE_NEW_UNDO;
constexpr int32_t kSelectItemEditUndoId = IDS_LINE_STYLE_EDIT_UNDO;
constexpr int32_t kEditShapeDefinitionUndoId = IDS_TEXT_FRAME_SHAPE_UNDO;
// The executable-shape dialog.
constexpr int32_t kExecShapeDialogId = IDD_EXEC_SHAPE;

// The expression designer on a text and a shape expression with the
// text-or-shape choice in/out (non-zero: text); true for OK. The default
// runs the designer sheet; tests install their answers.
using ExpressionDesignerProc = bool (*)(TextExpression& text, ShapeExpression& shape, uint8_t* textKind);
void SetExpressionDesigner(ExpressionDesignerProc proc);
// The executable-shape dialog on an id and its record; true for OK. The
// dialog's window answers unless another answer is installed (tests
// install theirs).
using ExecShapeDialogProc = bool (*)(uint16_t id, ExecShapeRecord* record);
void SetExecShapeDialog(ExecShapeDialogProc proc);
enum : int {
    kExecShapeChooseButton = 10,
    kExecShapeShapeField = 11,
    kExecShapeTimeHighField = 21,  // the time scale's high byte
    kExecShapeTimeLowField = 22,   // and its low byte
    kExecShapeLevelHighField = 31,
    kExecShapeLevelLowField = 32,
    kExecShapeRateField = 41,      // the step taken without samples
    kExecShapeSamplesBox = 42,     // the record has samples; a click edits them
    kExecShapeRepeatField = 50,
    kExecShapeEveryStepBox = 60,   // kExecShapeEveryStep
    kExecShapeStopAtEndBox = 61,   // kExecShapeStopAtListEnd
};
// The title of the shape selection the choose button runs.
constexpr int32_t kExecShapeChooseTitle = IDS_SHAPE_PICKER_TITLE;
// Dialog 138 on the record of the id: the shape number, the two bytes of
// each scale, the sample rate, the repeat count and the three switches
// shown and, on OK, taken back (shape, rate and repeat count each 0 to
// 32767, a byte -128 to 255; anything else refuses the OK). The samples
// are edited in the number-list dialog and stored at once under the id.
bool RunExecShapeDialog(uint16_t id, ExecShapeRecord* record);

// The shape designer on the shape (a new one for newShape); on OK the shape
// is saved under its number, a new shape under the number given (the next
// free one for 0), which comes back. False on Cancel or when it could not
// be stored.
bool RunShapeDesigner(int16_t* shapeNumber, bool newShape, int32_t shapeKind);
// For the option dialogs: a nonzero number must name a stored shape
// (else false); otherwise the designer is run inside undo 5703, the number
// stored back when it accepted, and the answer is true.
bool EditShapeDefinition(HWND owner, int16_t* shapeNumber, int32_t shapeKind);

// The editors behind the shape grids' New and Edit: a shape number 0 takes
// a new number and the designer is asked for a new shape (told what the
// shape is for); an executable shape that does not load starts as a new
// record under the first free number when the id is 0. Each is one
// undoable edit (5800 when asked for a new item, else 5801) and answers
// what its editor answered.
bool EditShapeItemDefinition(bool request, int16_t* shapeNumber, int32_t shapeKind);
bool EditExecShapeItemDefinition(bool request, int16_t* id);

class ExprDefinitionEditor {
public:
    // The item's expression (a new one for id 0 or a missing definition)
    // edited in the expression designer and stored on OK; an expression
    // turned from text into shape (or back) takes a new id of its kind,
    // its assignments with it, and the items of its old kind above it move
    // down one id. The key is updated in place; the designer's answer.
    bool EditItemDefinition(SelectionDialogItem* key, bool request);

    // The dialog's current marking category (0 none).
    int16_t category = 0;
    // The items of the dialog's grid and of its whole list.
    STVLIST<SelectionDialogItem> gridItems;
    STVLIST<SelectionDialogItem> allItems;
};

// The items of both lists refreshed after an edit: with `renumbered` the
// expressions' items are checked against the stored definitions.
void UpdateExpressionItems(STVLIST<SelectionDialogItem>& items, bool renumbered);
