/*
 * Supplies two selection grids on top of SelectDialog, which calls the overrides here to size the
 * grid, draw cells and edit items. The custom line grid identifies a line by its document id,
 * loads it afresh for each cell drawn, and wraps an edit in an undo block. The preset arrowhead
 * grid has no stored records, so an item's id is simply its index from 0 to 4. Both Do functions
 * run the dialog and hand the selection back on OK.
 */
#include "stv/dialogs/line_style_grid.h"

#include <algorithm>

#include "stv/dialogs/custom_line_dialog.h"
#include "stv/dialogs/custom_line_sample.h"
#include "stv/dialogs/draw_shape_in_rect.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/custom_line_path.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/dialogs/dialog_items.h"

namespace {

constexpr int32_t kZoomMinimum = 0;
constexpr int32_t kZoomMaximum = 3;
constexpr int kFixedGridButtons[] = {kSelectDelete, kSelectMoveTowardStart, kSelectMoveTowardEnd};

}  // namespace

SmartLineStylesSelectDialog::SmartLineStylesSelectDialog(const SelectionDialogItem& selection, bool singleSelect)
    : SelectDialog(selection, singleSelect)
{
}

SmartLineStylesSelectDialog::SmartLineStylesSelectDialog(HWND parent, const SelectionDialogItem& selection,
                                                         bool singleSelect)
    : SelectDialog(parent, kLineStyleSelectTitle, 0, selection, singleSelect)
{
}

int32_t SmartLineStylesSelectDialog::GetRecordKind() const
{
    return kCustomLineTag;
}

void SmartLineStylesSelectDialog::SetupZoomRange()
{
    zoomMinimum = kZoomMinimum;
    zoomMaximum = kZoomMaximum;
    // The stored setting is clamped because GetGridSize derives its rows and columns from it; a
    // saved zoom of 9 becomes 3.
    zoom = std::clamp(LoadZoomSetting(), zoomMinimum, zoomMaximum);
}

// Higher zoom values give more and smaller cells: zoom 0 is 4 rows by 1 column, zoom 3 is 7 by 4.
void SmartLineStylesSelectDialog::GetGridSize(int16_t* outRows, int16_t* outColumns)
{
    *outRows = static_cast<int16_t>(std::max(1, zoom + 4));
    *outColumns = static_cast<int16_t>(std::max(1, zoom + 1));
}

bool SmartLineStylesSelectDialog::DrawItem(HDC, int32_t, const SelectionDialogItem& item, const RECT& cell)
{
    if (item.id == kNoSelectionItem)
        return false;
    const CustomLine line(item.id);
    if (GlobalGState.GetCurrentContext())
        DrawCustomLinePreview(line, cell, kCustomLinePreviewWhole);
    return true;
}

// Every path after StartUndoEdit has to reach EndUndoEdit, so a cancelled dialog still closes the
// block. The item is rewritten only after the line has been saved.
bool SmartLineStylesSelectDialog::EditItem(SelectionDialogItem* item, bool isNew)
{
    if (!item)
        return false;
    StartUndoEdit(isNew ? kLineStyleNewUndoId : kLineStyleEditUndoId, 0, 0, nullptr, 0, nullptr);
    CustomLine line;
    // An id without a stored line leaves the default-constructed line as the starting point of the
    // edit.
    if (item->id != 0 && CustomLineExists(item->id))
        line.Load(item->id);
    uint16_t id = item->id;
    if (isNew && id == 0)
        id = NewCustomLineID();
    // Id 0 means there is no line to save to, so the dialog is not opened and the call returns
    // false.
    const bool confirmed = id != 0 && EditCustomLine(window, line);
    if (confirmed) {
        line.Save(id);
        *item = SelectionDialogItem{id, kCustomLineTag};
    }
    EndUndoEdit(0, 0);
    return confirmed;
}

bool DoSmartLineStylesSelectDialog(HWND parent, SelectionDialogItem* item, bool* changed, bool singleSelect)
{
    if (!item)
        return false;
    SmartLineStylesSelectDialog dialog(parent, *item, singleSelect);
    const bool ok = dialog.Run();
    if (ok)
        *item = dialog.GetSelection();
    // Written after a cancel too, since definitions can be edited inside the grid before it is
    // cancelled.
    if (changed)
        *changed = dialog.WasChanged();
    return ok;
}

PresetArrowheadSelectDialog::PresetArrowheadSelectDialog(const SelectionDialogItem& selection)
    : SelectDialog(selection, true)
{
    multiSelect = false;
}

PresetArrowheadSelectDialog::PresetArrowheadSelectDialog(HWND parent, const SelectionDialogItem& selection)
    : SelectDialog(parent, kArrowheadSelectTitle, 7, selection, true)
{
    multiSelect = false;
}

void PresetArrowheadSelectDialog::Init(HWND dialog, bool restoreZoom)
{
    SelectDialog::Init(dialog, restoreZoom);
    for (int item : kFixedGridButtons)
        DestroyDlgItem(dialog, item);
}

SelectionDialogItem PresetArrowheadSelectDialog::GetItemAt(int32_t index) const
{
    if (index < 0 || index >= kPresetArrowheadItems)
        return SelectionDialogItem{kNoSelectionItem, kPresetArrowheadKind};
    return SelectionDialogItem{uint16_t(index), kPresetArrowheadKind};
}

int32_t PresetArrowheadSelectDialog::FindItem(const SelectionDialogItem& item) const
{
    return item.id < kPresetArrowheadItems ? int32_t(item.id) : -1;
}

bool PresetArrowheadSelectDialog::DrawItem(HDC, int32_t, const SelectionDialogItem& item, const RECT& cell)
{
    if (item.id >= kPresetArrowheadItems)
        return false;
    SHAPEDEF shape;
    // Item ids count from 0 but the builder's presets count from 1, so id 4 draws preset 5.
    if (GlobalGState.GetCurrentContext() && BuildPresetArrowhead(shape, uint32_t(item.id) + 1, 0.0f, 0.0f, EANGLE()))
        DrawShapeFitted(shape, cell);
    return true;
}

bool DoPresetArrowheadSelectDialog(HWND parent, SelectionDialogItem* item, bool* changed)
{
    if (!item)
        return false;
    PresetArrowheadSelectDialog dialog(parent, *item);
    const bool ok = dialog.Run();
    if (ok)
        *item = dialog.GetSelection();
    if (changed)
        *changed = dialog.WasChanged();
    return ok;
}
