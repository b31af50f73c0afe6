// The selection grids of line styles. The document's custom lines: each
// cell shows its line as the custom line dialog previews it, New and Edit
// open that dialog, and duplicates, moves and deletions act on the line
// definitions. The five preset arrowheads: built in, so only chosen.
#pragma once

#include <cstdint>

#include "stv/dialogs/select_dialog.h"
#include "resources/resource_ids.h"

constexpr int32_t kLineStyleSelectTitle = IDS_LINE_STYLE_SELECT_TITLE;
constexpr int32_t kArrowheadSelectTitle = IDS_ARROWHEAD_SELECT_TITLE;
// The record kind of a preset arrowhead item, and how many there are.
constexpr uint16_t kPresetArrowheadKind = 2;
constexpr int32_t kPresetArrowheadItems = 5;
// The shape grid over the shapes drawn as arrowheads: their title, and the
// kind argument that keeps only shapes whose usage is an arrowhead's.
constexpr int32_t kCustomArrowheadSelectTitle = IDS_CUSTOM_ARROWHEAD_SELECT_TITLE;
constexpr int32_t kCustomArrowheadShapeKind = 7;
// Undo texts of a new and of an edited line.
constexpr int32_t kLineStyleNewUndoId = IDS_LINE_STYLE_NEW_UNDO;
constexpr int32_t kLineStyleEditUndoId = IDS_LINE_STYLE_EDIT_UNDO;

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

class PresetArrowheadSelectDialog : public SelectDialog {
public:
    explicit PresetArrowheadSelectDialog(const SelectionDialogItem& selection);
    PresetArrowheadSelectDialog(HWND parent, const SelectionDialogItem& selection);

    using SelectDialog::Init;
    // Nothing can be deleted or moved: those buttons go.
    void Init(HWND dialog, bool restoreZoom) override;
    int32_t GetRecordKind() const override { return kPresetArrowheadKind; }
    uint16_t GetZoomSettingKey() const override { return 613; }
    uint16_t GetWindowSettingKey() const override { return 614; }
    bool IsItemValid(const SelectionDialogItem& item) const override { return item.id != kNoSelectionItem; }
    bool BuildItemList() override { return true; }
    SelectionDialogItem GetItemAt(int32_t index) const override;
    int32_t FindItem(const SelectionDialogItem& item) const override;
    int32_t GetItemCount() const override { return kPresetArrowheadItems; }
    // The arrowhead fitted into the whole cell.
    bool DrawItem(HDC dc, int32_t index, const SelectionDialogItem& item, const RECT& cell) override;
};

// True for OK with the chosen arrowhead (identifier 0 to 4) in `item`.
bool DoPresetArrowheadSelectDialog(HWND parent, SelectionDialogItem* item, bool* changed);

// True for OK with the chosen line in `item`; `changed` (may be null) tells
// whether definitions were changed.
bool DoSmartLineStylesSelectDialog(HWND parent, SelectionDialogItem* item, bool* changed, bool singleSelect);
