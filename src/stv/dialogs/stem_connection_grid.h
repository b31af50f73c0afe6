// The selection grid of the stem-connection table: one cell per entry in
// use, its notehead character drawn in its font with the entry's number and
// the font's name. New and Edit open the stem-connection editor; duplicates,
// deletions and moves act on the table. Each change is stored in the
// document's options inside its own undoable edit, so undo brings the table
// back and the next load keeps it.
#pragma once

#include <cstdint>

#include "stv/dialogs/select_dialog.h"
#include "resources/resource_ids.h"

constexpr int32_t kStemConnectionSelectTitle = IDS_STEM_CONNECTION_SELECT_TITLE;
// The record kind of the grid's items: they are table indices.
constexpr uint16_t kStemConnectionItemKind = 3;
// What OK shows.
constexpr int32_t kStemConnectionOkText = IDS_STEM_CONNECTION_OK_TEXT;
// Undo texts of a new entry, an edit and a move.
constexpr int32_t kStemConnectionNewUndoId = IDS_LINE_STYLE_NEW_UNDO;
constexpr int32_t kStemConnectionEditUndoId = IDS_LINE_STYLE_EDIT_UNDO;
constexpr int32_t kStemConnectionMoveUndoId = IDS_MOVE_UNDO_TEXT;
// The size of the characters at zoom level 0, and of the font names.
constexpr int32_t kStemConnectionCharacterPoints = 24;
constexpr int32_t kStemConnectionFontNamePoints = 9;

class StemConnectionSelectDialog : public SelectDialog {
public:
    explicit StemConnectionSelectDialog(const SelectionDialogItem& selection);
    StemConnectionSelectDialog(HWND parent, const SelectionDialogItem& selection);

    using SelectDialog::Init;
    void Init(HWND dialog, bool restoreZoom) override;
    int32_t GetRecordKind() const override { return kStemConnectionItemKind; }
    uint16_t GetZoomSettingKey() const override { return 623; }
    uint16_t GetWindowSettingKey() const override { return 624; }
    void SetupZoomRange() override;
    void GetGridSize(int16_t* rows, int16_t* columns) override;
    bool IsItemValid(const SelectionDialogItem& item) const override { return item.id != kNoSelectionItem; }
    bool BuildItemList() override { return GetItemCount() > 0; }
    void AddItem(const SelectionDialogItem&) override {}
    void InsertItemSorted(const SelectionDialogItem&, int32_t) override { selected.AppendBit(false); }
    SelectionDialogItem GetItemAt(int32_t index) const override;
    int32_t FindItem(const SelectionDialogItem& item) const override;
    int32_t GetItemCount() const override;
    bool DrawItem(HDC dc, int32_t index, const SelectionDialogItem& item, const RECT& cell) override;
    // The editor on the entry (the next free one for a new entry); false,
    // nothing changed, when all entries are in use.
    bool EditItem(SelectionDialogItem* item, bool isNew) override;
    bool DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem* copy) override;
    bool DeleteItem(HWND window, const SelectionDialogItem& item, bool* changed, uint32_t* answer) override;
    void RemoveItemReferences(const SelectionDialogItem&, int32_t) override {}
    void SwapItems(int32_t a, int32_t b) override;
};

// True for OK with the chosen entry in `item`; `changed` (may be null)
// tells whether the table was changed. One entry is chosen at a time.
bool DoStemConnectionSelectDialog(HWND parent, SelectionDialogItem* item, bool* changed, bool singleSelect);
