#include "stv/markingtools/select_dialog_item_editing.h"

#include "stv/dialogs/expression_designer.h"
#include "stv/shapetools/shape_designer_dialog.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/expressions/expression_def_store.h"
#include "velmar/expressions/marking_category.h"
#include "velmar/expressions/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace {

// The shape definition word that a selection-dialog edit sets.
constexpr uint16_t kShapeDefinitionEditedFlag = 0x0800;
// A category of this type keeps no font or placement bits on its members.
constexpr int16_t kPlainCategoryType = 7;
constexpr uint16_t kCategoryTopBits = 0xC000;
constexpr uint16_t kExecShapeUnit = 0x0101;

bool RunDesignerSheet(TextExpression& text, ShapeExpression& shape, uint8_t* textKind)
{
    SCExpressionDesignerDlg sheet;
    sheet.SetExpression(text, shape, textKind, -1);
    if (sheet.DoModal() != IDOK)
        return false;
    sheet.GetExpression(text, shape, textKind);
    return true;
}

ExpressionDesignerProc Designer = &RunDesignerSheet;
ExecShapeDialogProc ExecShapeDialog = &RunExecShapeDialog;

struct ExecShapeDialogData {
    ExecShapeRecord record;
    bool accepted = false;
};

INT_PTR CALLBACK ExecShapeDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* data = reinterpret_cast<ExecShapeDialogData*>(GetWindowLongPtrA(dialog, DWLP_USER));
    ExecShapeRecord* record = data ? &data->record : nullptr;
    switch (message) {
    case WM_INITDIALOG:
        data = reinterpret_cast<ExecShapeDialogData*>(lParam);
        record = &data->record;
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetDlgItemInt(dialog, kExecShapeShapeField, UINT(uint16_t(record->shape)), FALSE);
        SetDlgItemInt(dialog, kExecShapeRepeatField, UINT(uint16_t(record->repeatCount)), FALSE);
        SetDlgItemInt(dialog, kExecShapeStepField, UINT(record->GetDefaultStep()), FALSE);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && record) {
            constexpr UINT kLargest = 0x7FFF;
            BOOL shapeRead = FALSE;
            BOOL repeatRead = FALSE;
            BOOL stepRead = FALSE;
            const UINT shape = GetDlgItemInt(dialog, kExecShapeShapeField, &shapeRead, FALSE);
            const UINT repeat = GetDlgItemInt(dialog, kExecShapeRepeatField, &repeatRead, FALSE);
            const UINT step = GetDlgItemInt(dialog, kExecShapeStepField, &stepRead, FALSE);
            // A value that does not fit its word keeps the dialog open.
            if (!shapeRead || !repeatRead || !stepRead || shape > kLargest || repeat > kLargest || step > kLargest)
                return TRUE;
            record->shape = int16_t(shape);
            record->repeatCount = int16_t(repeat);
            record->defaultStep = uint16_t(step);
            data->accepted = true;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

int32_t EditUndoId(bool request)
{
    return request ? kSelectItemRequestUndoId : kSelectItemEditUndoId;
}

// Joins the transactions made since `mark` (the designer's and ours) into
// one step with the id.
void JoinSince(uint32_t mark, int32_t undoId)
{
    const uint32_t now = GetLastUndoTransactionNumber();
    if (now == mark)
        return;
    const uint32_t first = GetNextUndoTransactionNumber(mark, 1);
    if (first != 0 && first != now)
        MergeUndoTransactions(first, now, undoId);
}

void PrepareNewDefinition(ExprDefWords& words, int16_t category)
{
    if (category == 0)
        return;
    if (MarkingCategory(category).GetCategoryType() == kPlainCategoryType)
        words.category = uint16_t(words.category & ~kCategoryTopBits);
}

// Every assignment of the old definition names the new one of the other
// kind.
void RepointAssignments(int16_t oldId, bool oldText, int16_t newId, bool newText)
{
    int16_t measure = 0;
    int16_t index = 0;
    while (FindMeasExprAssign(measure, index)) {
        MEASEXPRASSIGN assign;
        if (!assign.Load(measure, index))
            continue;
        const bool text = (assign.flag & kExprAssignShape) == 0;
        if (assign.dynumber != oldId || text != oldText)
            continue;
        assign.dynumber = newId;
        if (newText)
            assign.flag = uint16_t(assign.flag & ~kExprAssignShape);
        else
            assign.flag = uint16_t(assign.flag | kExprAssignShape);
        assign.Save(measure, index);
    }
}

// The old key replaced by the new one; the other items of the old kind
// above the old id move down one.
void RenumberItems(STVLIST<SelectionDialogItem>& items, SelectionDialogItem oldKey, SelectionDialogItem newKey)
{
    for (int32_t i = 0; i < items.GetCount(); ++i) {
        SelectionDialogItem& item = items.GetItems()[i];
        if (item == oldKey)
            item = newKey;
        else if (item.tag == oldKey.tag && item.id > oldKey.id)
            --item.id;
    }
}

}  // namespace

void SetExpressionDesigner(ExpressionDesignerProc proc)
{
    Designer = proc ? proc : &RunDesignerSheet;
}

void SetExecShapeDialog(ExecShapeDialogProc proc)
{
    ExecShapeDialog = proc ? proc : &RunExecShapeDialog;
}

bool RunExecShapeDialog(uint16_t, ExecShapeRecord* record)
{
    if (!record)
        return false;
    ExecShapeDialogData working;
    working.record = *record;
    const INT_PTR result = DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kExecShapeDialogId),
                                           MainWindowHandle, &ExecShapeDialogProcedure,
                                           reinterpret_cast<LPARAM>(&working));
    // Only an OK the dialog itself accepted counts.
    if (result != IDOK || !working.accepted)
        return false;
    *record = working.record;
    return true;
}

bool RunShapeDesigner(int16_t* shapeNumber, bool newShape, int32_t)
{
    if (!shapeNumber)
        return false;
    SHAPEDEF shape;
    if (!newShape && *shapeNumber != 0 && !shape.Load(uint16_t(*shapeNumber)))
        return false;
    if (!RunShapeDesignerDialog(MainWindowHandle, &shape))
        return false;
    // A new shape takes the number its caller chose, or the next free one.
    const uint16_t saved = shape.Save(uint16_t(*shapeNumber > 0 ? *shapeNumber : 0));
    if (saved == 0)
        return false;
    *shapeNumber = int16_t(saved);
    return true;
}

bool EditShapeDefinition(HWND, int16_t* shapeNumber, int32_t shapeKind)
{
    if (!shapeNumber)
        return false;
    if (*shapeNumber != 0 && !ShapeHeaderExists(uint16_t(*shapeNumber)))
        return false;
    StartUndoEdit(kEditShapeDefinitionUndoId, 0, 0, nullptr, 0, nullptr);
    int16_t number = *shapeNumber;
    if (RunShapeDesigner(&number, *shapeNumber == 0, shapeKind))
        *shapeNumber = number;
    EndUndoEdit(0, 0);
    return true;
}

bool EditShapeItemDefinition(bool request, int16_t* shapeNumber, int32_t shapeKind)
{
    if (!shapeNumber)
        return false;
    StartUndoEdit(EditUndoId(request), 0, 0, nullptr, 0, nullptr);
    const bool isNew = *shapeNumber == 0;
    int16_t number = isNew ? int16_t(NewShapeNumber()) : *shapeNumber;
    const bool accepted = RunShapeDesigner(&number, isNew, shapeKind);
    if (accepted)
        *shapeNumber = number;
    EndUndoEdit(0, 0);
    return accepted;
}

bool EditExecShapeItemDefinition(bool request, int16_t* id)
{
    if (!id)
        return false;
    StartUndoEdit(EditUndoId(request), 0, 0, nullptr, 0, nullptr);
    ExecShapeRecord record;
    if (*id == 0 || !LoadExecShape(&record, uint16_t(*id))) {
        if (*id == 0)
            *id = int16_t(FindFreeExecShapeId());
        record = ExecShapeRecord();
        record.timeScale = kExecShapeUnit;
        record.valueScale = kExecShapeUnit;
        record.defaultStep = 1;
    }
    const bool accepted = *id > 0 && ExecShapeDialog(uint16_t(*id), &record);
    if (accepted)
        SaveExecShape(record, uint16_t(*id));
    EndUndoEdit(0, 0);
    return accepted;
}

void UpdateExpressionItems(STVLIST<SelectionDialogItem>& items, bool renumbered)
{
    if (!renumbered)
        return;
    // An item whose definition went is dropped.
    for (int32_t i = items.GetCount() - 1; i >= 0; --i) {
        const SelectionDialogItem item = items.GetItems()[i];
        const bool exists = item.tag == kTextExprDefTag     ? TextExprDefExists(item.id)
                            : item.tag == kShapeExprDefTag ? ShapeExprDefExists(item.id)
                                                           : true;
        if (!exists)
            items.RemoveAt(i);
    }
}

bool ExprDefinitionEditor::EditItemDefinition(SelectionDialogItem* key, bool request)
{
    if (!key)
        return false;
    TextExpression text;
    TextExpression storedText;
    ShapeExpression shape;
    ShapeExpression storedShape;
    if (category != 0) {
        SetExprCategory(text, uint16_t(category), false);
        SetExprCategory(shape, uint16_t(category), false);
    }
    uint8_t textKind = 1;
    bool existing = false;
    if (key->tag == kTextExprDefTag) {
        if (key->id != 0 && text.Load(key->id)) {
            storedText.Load(key->id);
            existing = true;
        } else {
            PrepareNewDefinition(text, category);
            if (category != 0)
                text.ApplyCategoryFonts(category);
        }
        textKind = 1;
    } else if (key->tag == kShapeExprDefTag) {
        if (key->id != 0 && shape.Load(key->id)) {
            storedShape.Load(key->id);
            existing = true;
            textKind = 0;
        } else {
            shape.flag = uint16_t(shape.flag | kShapeDefinitionEditedFlag);
            PrepareNewDefinition(shape, category);
            textKind = 1;
        }
    }
    const bool wasText = key->tag != kShapeExprDefTag;
    const uint32_t mark = GetLastUndoTransactionNumber();
    const bool accepted = Designer(text, shape, &textKind);
    if (!accepted) {
        // What the designer recorded goes again.
        if (GetLastUndoTransactionNumber() != mark) {
            const uint32_t first = GetNextUndoTransactionNumber(mark, 1);
            if (first != 0)
                UndoToLevel(first);
        }
        return false;
    }
    const int32_t undoId = EditUndoId(request);
    StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr);
    const bool chosenText = textKind != 0;
    if (existing && chosenText != wasText) {
        const uint16_t newId = chosenText ? NewTextExprDefID() : NewShapeExprDefID();
        if (newId != 0) {
            RepointAssignments(int16_t(key->id), wasText, int16_t(newId), chosenText);
            if (chosenText) {
                text.Save(newId);
            } else {
                shape.flag = uint16_t(shape.flag | kShapeDefinitionEditedFlag);
                shape.Save(newId);
            }
            if (wasText)
                DeleteTextExpressionAndRenumber(key->id);
            else
                DeleteShapeExpressionAndCompact(key->id);
            const SelectionDialogItem oldKey = *key;
            const SelectionDialogItem newKey{newId, chosenText ? kTextExprDefTag : kShapeExprDefTag};
            RenumberItems(gridItems, oldKey, newKey);
            RenumberItems(allItems, oldKey, newKey);
            *key = newKey;
            UpdateExpressionItems(gridItems, true);
            UpdateExpressionItems(allItems, true);
        }
    } else {
        // An existing expression keeps its assignments in step with what
        // changed in its placement.
        if (existing && chosenText)
            ResetAssignmentsOfChangedDefinition(storedText, text, key->id);
        else if (existing)
            ResetAssignmentsOfChangedShapeDefinition(storedShape, shape, key->id);
        if (request && key->id == 0) {
            key->id = chosenText ? NewTextExprDefID() : NewShapeExprDefID();
            key->tag = chosenText ? kTextExprDefTag : kShapeExprDefTag;
            gridItems.Add(*key);
            UpdateExpressionItems(gridItems, false);
        }
        if (key->id != 0) {
            if (chosenText) {
                text.Save(key->id);
            } else {
                DeleteShapeExpressionRecords(key->id);
                shape.flag = uint16_t(shape.flag | kShapeDefinitionEditedFlag);
                shape.Save(key->id);
            }
        }
    }
    EndUndoEdit(0, 0);
    JoinSince(mark, undoId);
    return true;
}
