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

class ShapeExpression;
class TextExpression;
struct ExecShapeRecord;

constexpr int32_t kSelectItemRequestUndoId = 5800;
constexpr int32_t kSelectItemEditUndoId = 5801;
constexpr int32_t kEditShapeDefinitionUndoId = 5703;
// The executable-shape dialog.
constexpr int32_t kExecShapeDialogId = 138;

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
    kExecShapeShapeField = 10,
    kExecShapeRepeatField = 11,
    kExecShapeStepField = 12,
};
// Dialog 138: the shape number, repeat count and step of the record shown
// and, on OK, taken back (each 0 to 32767; anything else refuses the OK).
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
