// The selection grid of the document's custom lines: each cell shows its
// line as the custom line dialog previews it, New and Edit open that
// dialog, and duplicates, moves and deletions act on the line definitions.
#pragma once

#include <cstdint>

#include "stv/dialogs/select_dialog.h"

constexpr int32_t kLineStyleSelectTitle = 7161;
// Undo texts of a new and of an edited line.
constexpr int32_t kLineStyleNewUndoId = 5800;
constexpr int32_t kLineStyleEditUndoId = 5801;

class SmartLineStylesSelectDialog : public SelectDialog {
public:
    SmartLineStylesSelectDialog(const SelectionDialogItem& selection, bool singleSelect);
    SmartLineStylesSelectDialog(HWND parent, const SelectionDialogItem& selection, bool singleSelect);

    void SetupZoomRange() override;
    int32_t GetRecordKind() const override;
    void GetGridSize(int16_t* rows, int16_t* columns) override;
    uint16_t GetZoomSettingKey() const override { return 619; }
    uint16_t GetWindowSettingKey() const override { return 620; }
    // The line across the cell; a line that no longer loads still takes
    // its cell, so the row goes on.
    bool DrawItem(HDC dc, int32_t index, const SelectionDialogItem& item, const RECT& cell) override;
    // The line of the item (a new id for a new one) edited in the custom
    // line dialog and saved on OK, as one undoable edit.
    bool EditItem(SelectionDialogItem* item, bool isNew) override;
};

// True for OK with the chosen line in `item`; `changed` (may be null) tells
// whether definitions were changed.
bool DoSmartLineStylesSelectDialog(HWND parent, SelectionDialogItem* item, bool* changed, bool singleSelect);
