/*
 * Supplies the shape and executable-shape versions of the selection grid, together with the
 * functions that launch them. The classes fill in what the base grid leaves open: the zoom range,
 * which shapes are listed, how a cell is drawn and which editor opens. Each launcher builds a
 * dialog on the stack from the caller's item, runs it, and hands the result to Finish, which
 * copies the selection back only on OK. RunShapeSelectGrid wraps one launcher for callers that
 * keep a plain shape number.
 */
#include "stv/dialogs/shape_grid.h"

#include <algorithm>

#include "stv/dialogs/draw_shape_in_rect.h"
#include "stv/dialogs/shape_select_dialog.h"
#include "stv/markingtools/select_dialog_item_editing.h"
#include "velmar/graphics/gstate.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/shapes/shapedef.h"

namespace {

constexpr int32_t kZoomMinimum = -8;
constexpr int32_t kZoomMaximum = 9;
constexpr int32_t kShapeCellInset = 6;

// Takes 6 off each side, so a cell from 0 to 50 leaves 6 to 44 for the shape.
RECT Inset(const RECT& cell)
{
    return RECT{cell.left + kShapeCellInset, cell.top + kShapeCellInset, cell.right - kShapeCellInset,
                cell.bottom - kShapeCellInset};
}

void SetShapeZoomRange(int32_t* minimum, int32_t* maximum)
{
    *minimum = kZoomMinimum;
    *maximum = kZoomMaximum;
}

// A launcher's common end: the chosen item back on OK, the changed flag
// whenever it is asked for.
bool Finish(SelectDialog& dialog, bool ok, SelectionDialogItem* item, bool* changed)
{
    if (ok)
        *item = dialog.GetSelection();
    if (changed)
        *changed = dialog.WasChanged();
    return ok;
}

}  // namespace

ShapeSelectDialog::ShapeSelectDialog(const SelectionDialogItem& initial, bool single, int32_t kind)
    : SelectDialog(initial, single)
{
    // The base constructor used here takes no kind, so it is stored afterwards; BuildItemList
    // reads it to filter the list.
    kindArgument = kind;
}

ShapeSelectDialog::ShapeSelectDialog(HWND parent, int32_t titleId, int32_t kind, const SelectionDialogItem& initial,
                                     bool single)
    : SelectDialog(parent, titleId, kind, initial, single)
{
}

void ShapeSelectDialog::SetupZoomRange()
{
    SetShapeZoomRange(&zoomMinimum, &zoomMaximum);
    // The limits must be set before this line, since the clamp reads them. A stored level of 12
    // becomes 9; a missing setting loads as 0, which lies within -8 to 9 and stays.
    zoom = std::clamp(LoadZoomSetting(), zoomMinimum, zoomMaximum);
}

bool ShapeSelectDialog::BuildItemList()
{
    SelectDialog::BuildItemList();
    if (kindArgument == kShapeListArrowheads || kindArgument == kShapeListUsage8) {
        // Walked from the end so removals leave the places still to visit.
        for (int32_t i = items.GetCount() - 1; i >= 0; --i) {
            ShapeHeader header;
            // An item is removed only when its header loads and shows another kind; one whose
            // header fails to load stays in the list.
            if (LoadShapeHeader(&header, items[i].id) && header.shapeKind != kindArgument)
                items.RemoveAt(i);
        }
    }
    // Counted again because the filter may have emptied a list that the base class had filled.
    return items.GetCount() > 0;
}

bool ShapeSelectDialog::DrawItem(HDC dc, int32_t, const SelectionDialogItem& item, const RECT& cell)
{
    // False tells PaintGrid that there is nothing here, which ends the row. A missing graphics
    // context does not count as that: the number is still drawn and the cell kept.
    if (item.id == kNoSelectionItem || !ShapeHeaderExists(item.id))
        return false;
    if (GlobalGState.GetCurrentContext())
        DrawShapeInCell(item.id, Inset(cell));
    DrawNumberLabel(dc, item.id, cell);
    return true;
}

bool ShapeSelectDialog::EditItem(SelectionDialogItem* item, bool isNew)
{
    if (!item)
        return false;
    // The editor works on a signed number, and the cast back restores the same 16 bits: 40000 goes
    // in as -25536 and returns as 40000. The item is rewritten only after the editor succeeds.
    int16_t number = int16_t(item->id);
    if (!EditShapeItemDefinition(isNew, &number, EditorUsage()))
        return false;
    *item = SelectionDialogItem{uint16_t(number), kShapeItemKind};
    return true;
}

ClefShapeSelectDialog::ClefShapeSelectDialog(const SelectionDialogItem& initial, bool single, int16_t usageValue)
    : ShapeSelectDialog(initial, single, kClefShapeKindArgument), usage(usageValue)
{
}

ClefShapeSelectDialog::ClefShapeSelectDialog(HWND parent, int16_t usageValue, const SelectionDialogItem& initial,
                                             bool single)
    : ShapeSelectDialog(parent, kClefShapeSelectTitle, kClefShapeKindArgument, initial, single), usage(usageValue)
{
}

ExecShapeSelectDialog::ExecShapeSelectDialog(const SelectionDialogItem& initial, bool single)
    : SelectDialog(initial, single)
{
    kindArgument = kExecShapeKindArgument;
}

ExecShapeSelectDialog::ExecShapeSelectDialog(HWND parent, const SelectionDialogItem& initial, bool single)
    : SelectDialog(parent, kExecShapeSelectTitle, kExecShapeKindArgument, initial, single)
{
}

void ExecShapeSelectDialog::SetupZoomRange()
{
    SetShapeZoomRange(&zoomMinimum, &zoomMaximum);
    zoom = std::clamp(LoadZoomSetting(), zoomMinimum, zoomMaximum);
}

bool ExecShapeSelectDialog::DrawItem(HDC dc, int32_t, const SelectionDialogItem& item, const RECT& cell)
{
    ExecShapeRecord record;
    if (item.id == kNoSelectionItem || !LoadExecShape(&record, item.id))
        return false;
    // A record without a shape still gets its cell, showing just the number. That number is the
    // record's own id, not the id of the shape drawn.
    if (GlobalGState.GetCurrentContext() && record.shape > 0)
        DrawShapeInCell(uint16_t(record.shape), Inset(cell));
    DrawNumberLabel(dc, item.id, cell);
    return true;
}

bool ExecShapeSelectDialog::EditItem(SelectionDialogItem* item, bool isNew)
{
    if (!item)
        return false;
    int16_t id = int16_t(item->id);
    if (!EditExecShapeItemDefinition(isNew, &id))
        return false;
    *item = SelectionDialogItem{uint16_t(id), kExecShapeItemKind};
    return true;
}

bool DoShapeGridDialog(HWND parent, int32_t titleStringId, int32_t kindArgument, SelectionDialogItem* item,
                       bool* changed, bool singleSelect)
{
    if (!item)
        return false;
    ShapeSelectDialog dialog(parent, titleStringId, kindArgument, *item, singleSelect);
    // Run is an argument of the call, so the dialog has ended before Finish reads its selection
    // and changed flag.
    return Finish(dialog, dialog.Run(), item, changed);
}

bool DoClefShapeSelectDialog(HWND parent, int16_t usage, SelectionDialogItem* item, bool* changed,
                             bool singleSelect)
{
    if (!item)
        return false;
    ClefShapeSelectDialog dialog(parent, usage, *item, singleSelect);
    return Finish(dialog, dialog.Run(), item, changed);
}

bool DoExecShapeSelectDialog(HWND parent, SelectionDialogItem* item, bool* changed, bool singleSelect)
{
    if (!item)
        return false;
    ExecShapeSelectDialog dialog(parent, *item, singleSelect);
    return Finish(dialog, dialog.Run(), item, changed);
}

bool RunShapeSelectGrid(HWND parent, int32_t titleStringId, int32_t kindArgument, uint16_t pair[2])
{
    if (!pair)
        return false;
    // The caller's 0 stands for no shape and becomes kNoSelectionItem, while 7 stays 7. Only
    // pair[0] is read or written.
    SelectionDialogItem item{pair[0] == 0 ? kNoSelectionItem : pair[0], kShapeItemKind};
    bool edited = false;
    const bool ok = DoShapeGridDialog(parent, titleStringId, kindArgument, &item, &edited, true);
    // Comes before the test of ok because definitions can be edited in a dialog that is then
    // cancelled.
    if (edited)
        NoteShapesEdited();
    // OK with nothing selected counts as no choice, so pair[0] keeps its old value and never
    // receives 0xFFFF.
    if (!ok || item.id == kNoSelectionItem)
        return false;
    pair[0] = item.id;
    return true;
}
