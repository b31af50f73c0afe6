/*
 * Edits the definitions behind selection-dialog items: text and shape expressions, shapes and
 * executable shapes. An edit runs a dialog on working objects, stores the result after an accepted
 * OK and gathers the changes into an undo step. The expression designer and the executable-shape
 * dialog are reached through two replaceable procedure pointers that the whole process shares. The
 * expression path is the most involved: the designer may turn a text expression into a shape
 * expression or back, so assignments, stored definitions and the dialog's two item lists have to
 * be renumbered together and in a fixed order.
 */
#include "stv/markingtools/select_dialog_item_editing.h"

#include "stv/dialogs/expression_designer.h"
#include "stv/dialogs/shape_grid.h"
#include "stv/dialogs/shape_select_dialog.h"
#include "stv/shapetools/shape_designer_dialog.h"
#include "stv/ui/number_list_dialog.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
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
// Both bytes are 1, so a new record shows 1 and 1 in the two fields of a scale.
constexpr uint16_t kExecShapeUnit = 0x0101;

// textKind goes in and out: nonzero means the text expression is the one in use, 0 the shape
// expression. Both objects travel through the sheet because the person may switch kind there.
bool RunDesignerSheet(TextExpression& text, ShapeExpression& shape, uint8_t* textKind)
{
    SCExpressionDesignerDlg sheet;
    sheet.SetExpression(text, shape, textKind, -1);
    if (sheet.DoModal() != IDOK)
        return false;
    sheet.GetExpression(text, shape, textKind);
    return true;
}

// Edits call through these two pointers, so a replacement set below takes effect at the next edit.
ExpressionDesignerProc Designer = &RunDesignerSheet;
ExecShapeDialogProc ExecShapeDialog = &RunExecShapeDialog;

// The dialog's working state. The record is a copy, so switches toggled before a cancel do not
// reach the caller's record.
struct ExecShapeDialogData {
    uint16_t id = 0;
    ExecShapeRecord record;
    bool accepted = false;
};

// A scale word shown as its two bytes.
void ShowScale(HWND dialog, int highItem, int lowItem, uint16_t scale)
{
    SetDlgItemInt(dialog, highItem, UINT(scale >> 8), FALSE);
    SetDlgItemInt(dialog, lowItem, UINT(scale & 0xFF), FALSE);
}

// A field read as a signed number within [lowest, highest]; false when it
// holds something else.
bool ReadField(HWND dialog, int item, int32_t lowest, int32_t highest, int32_t* out)
{
    // GetDlgItemInt returns 0 for unreadable text as well as for a real 0; the read flag tells
    // them apart.
    BOOL read = FALSE;
    const int32_t value = int32_t(GetDlgItemInt(dialog, item, &read, TRUE));
    if (!read || value < lowest || value > highest)
        return false;
    *out = value;
    return true;
}

// Packs two fields into one word, the reverse of ShowScale. A byte may be typed signed or
// unsigned: high 1 with low -1 gives 0x0100 | 0xFF = 0x01FF, which is shown again as 1 and 255.
// Masking the low value keeps its sign bits out of the high byte.
bool ReadScale(HWND dialog, int highItem, int lowItem, uint16_t* scale)
{
    int32_t high = 0;
    int32_t low = 0;
    if (!ReadField(dialog, highItem, -128, 255, &high) || !ReadField(dialog, lowItem, -128, 255, &low))
        return false;
    *scale = uint16_t((high << 8) | (low & 0xFF));
    return true;
}

// Sets the three boxes from the record's flags, whatever state a click left them in. Handlers call
// it after changing a flag, and the samples editor calls it after a cancel too.
void ShowSwitches(HWND dialog, const ExecShapeRecord& record)
{
    CheckDlgButton(dialog, kExecShapeEveryStepBox, (record.flags & kExecShapeEveryStep) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kExecShapeStopAtEndBox,
                   (record.flags & kExecShapeStopAtListEnd) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kExecShapeSamplesBox, (record.flags & kExecShapeHasStepList) ? BST_CHECKED : BST_UNCHECKED);
}

// The six samples edited in the number-list dialog: on OK the old samples
// go, and six new ones are stored when the first is not zero.
void EditExecShapeSamples(HWND dialog, ExecShapeDialogData& data)
{
    int16_t values[kExecShapeStepsPerRecord] = {};
    if (data.record.flags & kExecShapeHasStepList) {
        STVLIST<int16_t> stored;
        LoadExecShapeSteps(data.id, stored, kExecShapeStepsPerRecord);
        // Fewer stored samples than fields leave the remaining values at 0.
        for (int32_t i = 0; i < stored.GetCount() && i < kExecShapeStepsPerRecord; ++i)
            values[i] = stored.GetItems()[i];
    }
    if (RunNumberListDialog(dialog, values, kExecShapeStepsPerRecord, kNumberListDialogTemplate, data.id)) {
        // The first value decides alone: 0, 5, 5 removes the stored list and clears the flag,
        // although later values are not zero.
        DeleteOtherRecords(kExecShapeStepsTag, data.id, 0, kIncidentAfterLast);
        if (values[0] != 0) {
            data.record.flags = uint16_t(data.record.flags | kExecShapeHasStepList);
            SaveOtherRecord(kExecShapeStepsTag, data.id, 0, values);
        } else {
            data.record.flags = uint16_t(data.record.flags & ~kExecShapeHasStepList);
        }
    }
    ShowSwitches(dialog, data.record);
}

// An existing shape goes to the shape designer; otherwise the person picks
// one from the document's shapes.
void ChooseExecShapeShape(HWND dialog)
{
    BOOL read = FALSE;
    // Text that is no number, or a number above 0x7FFF, counts as 0 and leads to the selection
    // dialog, since shape numbers are held as signed 16-bit values.
    const UINT shown = GetDlgItemInt(dialog, kExecShapeShapeField, &read, FALSE);
    int16_t number = read && shown <= 0x7FFF ? int16_t(shown) : 0;
    if (number != 0 && ShapeHeaderExists(uint16_t(number))) {
        StartUndoEdit(kEditShapeDefinitionUndoId, 0, 0, nullptr, 0, nullptr);
        // The field needs no update here: the existing shape is saved under the number it was
        // loaded from.
        RunShapeDesigner(&number, false, kExecShapeKindArgument);
        EndUndoEdit(0, 0);
        return;
    }
    // The pair carries the number and the kind into the dialog; after OK its first word is the
    // chosen shape.
    uint16_t pair[2] = {uint16_t(number), uint16_t(kExecShapeKindArgument)};
    if (DoShapeSelectDialog(dialog, kExecShapeChooseTitle, kExecShapeKindArgument, pair))
        SetDlgItemInt(dialog, kExecShapeShapeField, UINT(pair[0]), FALSE);
}

INT_PTR CALLBACK ExecShapeDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* data = reinterpret_cast<ExecShapeDialogData*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        data = reinterpret_cast<ExecShapeDialogData*>(lParam);
        // Later messages find the working state through this slot. Until it is set the pointer is
        // null, which the WM_COMMAND branch checks for.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        ExecShapeRecord& record = data->record;
        SetDlgItemInt(dialog, kExecShapeShapeField, UINT(uint16_t(record.shape)), FALSE);
        ShowScale(dialog, kExecShapeTimeHighField, kExecShapeTimeLowField, record.timeScale);
        ShowScale(dialog, kExecShapeLevelHighField, kExecShapeLevelLowField, record.valueScale);
        SetDlgItemInt(dialog, kExecShapeRateField, UINT(record.defaultStep), FALSE);
        SetDlgItemInt(dialog, kExecShapeRepeatField, UINT(uint16_t(record.repeatCount)), FALSE);
        // Samples that have gone missing are no longer claimed.
        if ((record.flags & kExecShapeHasStepList) && !OtherRecordExists(kExecShapeStepsTag, data->id, 0))
            record.flags = uint16_t(record.flags & ~kExecShapeHasStepList);
        ShowSwitches(dialog, record);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!data)
            return FALSE;
        ExecShapeRecord& record = data->record;
        switch (LOWORD(wParam)) {
        case IDOK: {
            // The shape and the repeat count are stored in signed 16-bit fields, so larger numbers
            // would turn negative.
            constexpr int32_t kLargest = 0x7FFF;
            int32_t shape = 0, rate = 0, repeat = 0;
            uint16_t timeScale = 0, levelScale = 0;
            // A value that does not fit its word keeps the dialog open.
            if (!ReadField(dialog, kExecShapeShapeField, 0, kLargest, &shape) ||
                !ReadScale(dialog, kExecShapeTimeHighField, kExecShapeTimeLowField, &timeScale) ||
                !ReadScale(dialog, kExecShapeLevelHighField, kExecShapeLevelLowField, &levelScale) ||
                !ReadField(dialog, kExecShapeRateField, 0, kLargest, &rate) ||
                !ReadField(dialog, kExecShapeRepeatField, 0, kLargest, &repeat))
                return TRUE;
            // The record is written after all fields have passed, so a refused value leaves no
            // half-updated record behind.
            record.shape = int16_t(shape);
            record.timeScale = timeScale;
            record.valueScale = levelScale;
            record.defaultStep = uint16_t(rate);
            record.repeatCount = int16_t(repeat);
            data->accepted = true;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case kExecShapeChooseButton: ChooseExecShapeShape(dialog); return TRUE;
        case kExecShapeSamplesBox: EditExecShapeSamples(dialog, *data); return TRUE;
        case kExecShapeEveryStepBox:
            // The flag in the record is what counts, not the button's state: the click flips the
            // bit and ShowSwitches brings the box in line.
            record.flags = uint16_t(record.flags ^ kExecShapeEveryStep);
            ShowSwitches(dialog, record);
            return TRUE;
        case kExecShapeStopAtEndBox:
            record.flags = uint16_t(record.flags ^ kExecShapeStopAtListEnd);
            ShowSwitches(dialog, record);
            return TRUE;
        default: return FALSE;
        }
    }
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
    // Example: with mark 10, the designer's transaction 11 and ours 12, transactions 11 to 12
    // become one step. With 11 alone, first equals now and there is nothing to merge.
    const uint32_t now = GetLastUndoTransactionNumber();
    if (now == mark)
        return;
    const uint32_t first = GetNextUndoTransactionNumber(mark, 1);
    if (first != 0 && first != now)
        MergeUndoTransactions(first, now, undoId);
}

// For a category of the plain type, clears the two highest bits of the category word, so 0xC003
// becomes 0x0003. Category 0 means none and leaves the words alone.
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
    // The loop body does not advance measure and index, not even on continue; it relies on the
    // find call to move them to the next assignment.
    while (FindMeasExprAssign(measure, index)) {
        MEASEXPRASSIGN assign;
        if (!assign.Load(measure, index))
            continue;
        // Text and shape definitions are numbered separately, so the same number can exist in both
        // kinds. The flag bit must match as well as the number.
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
    // Example: text 3 becomes shape 9. The item for text 3 now reads shape 9, text 5 becomes text
    // 4, and shape items keep their ids. The keys are passed by value, so changing items cannot
    // disturb the comparison.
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

bool RunExecShapeDialog(uint16_t id, ExecShapeRecord* record)
{
    if (!record)
        return false;
    ExecShapeDialogData working;
    working.id = id;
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

// Loads, edits and saves one shape without opening an undo step; the callers here wrap it in one.
// A new shape, or number 0, starts from a default SHAPEDEF. The number is written back after a
// successful save and is untouched on cancel or failure.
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

// True also covers a cancelled designer, with the number left as it was. False means a null
// pointer or a nonzero number without a stored shape.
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

// Unlike EditShapeDefinition, returns whether the edit was accepted and stored.
bool EditShapeItemDefinition(bool request, int16_t* shapeNumber, int32_t shapeKind)
{
    if (!shapeNumber)
        return false;
    StartUndoEdit(EditUndoId(request), 0, 0, nullptr, 0, nullptr);
    const bool isNew = *shapeNumber == 0;
    // The number for a new shape is picked before the designer opens. isNew must go along with it,
    // or RunShapeDesigner would try to load a shape that does not exist yet and fail.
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
    // An id of 0 asks for a free one; a nonzero id whose record does not load keeps its id and
    // starts from the defaults.
    if (*id == 0 || !LoadExecShape(&record, uint16_t(*id))) {
        if (*id == 0)
            *id = int16_t(FindFreeExecShapeId());
        record = ExecShapeRecord();
        record.timeScale = kExecShapeUnit;
        record.valueScale = kExecShapeUnit;
        record.defaultStep = 1;
    }
    // If the free id is 0, or too large for a signed 16-bit value and so negative, the dialog is
    // skipped and the result is false.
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
        // Items with a tag other than these two are kept unchecked.
        const bool exists = item.tag == kTextExprDefTag     ? TextExprDefExists(item.id)
                            : item.tag == kShapeExprDefTag ? ShapeExprDefExists(item.id)
                                                           : true;
        if (!exists)
            items.RemoveAt(i);
    }
}

// Runs the designer for the key's expression and stores the outcome. There are three results to
// handle: cancelled, switched to the other kind, or kept or newly created. On a switch *key is
// replaced by the new id and tag, so the caller must go on with the updated key.
bool ExprDefinitionEditor::EditItemDefinition(SelectionDialogItem* key, bool request)
{
    if (!key)
        return false;
    TextExpression text;
    TextExpression storedText;
    ShapeExpression shape;
    ShapeExpression storedShape;
    if (category != 0) {
        // Both kinds receive the category, because the designer may return either one.
        SetExprCategory(text, uint16_t(category), false);
        SetExprCategory(shape, uint16_t(category), false);
    }
    uint8_t textKind = 1;
    bool existing = false;
    if (key->tag == kTextExprDefTag) {
        if (key->id != 0 && text.Load(key->id)) {
            // A second, unedited copy is kept so that the placement before and after the designer
            // can be compared later.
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
            // A new shape key also opens the designer on the text kind; only a shape that was
            // loaded opens as a shape.
            textKind = 1;
        }
    }
    const bool wasText = key->tag != kShapeExprDefTag;
    // Taken before the designer runs, since it may record transactions of its own. The mark
    // separates those from earlier work, both for undoing them on cancel and for joining them with
    // ours on OK.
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
    // A switch applies to a stored definition alone; a new one has no assignments or old record to
    // move and simply takes the chosen kind below.
    if (existing && chosenText != wasText) {
        // The new id comes from the other kind's numbering, so removing the old definition does
        // not shift it. When no id is free, 0 comes back and the old definition stays.
        const uint16_t newId = chosenText ? NewTextExprDefID() : NewShapeExprDefID();
        if (newId != 0) {
            // This must come before the deletion. Deleting text 3 moves text 4 down to 3, and a
            // search for 3 after that would catch the assignments of the wrong definition.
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
            // Copied because *key is overwritten below while both lists still need the old value.
            const SelectionDialogItem oldKey = *key;
            const SelectionDialogItem newKey{newId, chosenText ? kTextExprDefTag : kShapeExprDefTag};
            RenumberItems(gridItems, oldKey, newKey);
            RenumberItems(allItems, oldKey, newKey);
            *key = newKey;
            // The existence check has to follow the renumbering. With texts 1 to 5 and 3 removed,
            // records 1 to 4 remain; a list not yet renumbered would lose its item 5, whose
            // definition lives on as 4.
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
        // A requested new item gets its id and kind now, after the designer has settled which kind
        // it is, and joins the grid list.
        if (request && key->id == 0) {
            key->id = chosenText ? NewTextExprDefID() : NewShapeExprDefID();
            key->tag = chosenText ? kTextExprDefTag : kShapeExprDefTag;
            gridItems.Add(*key);
            UpdateExpressionItems(gridItems, false);
        }
        // An id that is still 0 has no record to write to, so nothing is stored for it.
        if (key->id != 0) {
            if (chosenText) {
                text.Save(key->id);
            } else {
                // The old records go first, so that none of them remains beside the newly saved
                // ones.
                DeleteShapeExpressionRecords(key->id);
                shape.flag = uint16_t(shape.flag | kShapeDefinitionEditedFlag);
                shape.Save(key->id);
            }
        }
    }
    EndUndoEdit(0, 0);
    // Runs after our own edit is closed, so that the joined range takes it in along with the
    // designer's transactions.
    JoinSince(mark, undoId);
    return true;
}
