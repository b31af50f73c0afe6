// The chord grids. The suffix grid shows the document's chord suffixes, each
// drawn in the chord-suffix font with its number; in its fretboard form it
// lists only the suffixes that have fretboards, the two groups of chords
// without a suffix first. The fretboard grid shows the fretboard diagrams of
// one chord and duplicates, deletes and exchanges them, the chord metatools
// following. UI thread only.
#pragma once

#include <cstdint>

#include "stv/dialogs/select_dialog.h"
#include "velmar/chords/chord_assign.h"
#include "resources/resource_ids.h"

constexpr int32_t kChordSelectDialogTemplate = kSelectDialogTemplate;
constexpr int32_t kFretboardSelectDialogTemplate = IDD_FRETBOARD_SELECT;
constexpr uint16_t kChordSuffixItemKind = 125;
constexpr uint16_t kFretboardItemKind = 148;
constexpr int32_t kChordSelectTitle = IDS_CHORD_SELECT_TITLE;
// The title that turns the suffix grid into its fretboard form.
constexpr int32_t kChordFretboardModeTitle = IDS_CHORD_FRETBOARD_MODE_TITLE;
// The fretboard grid's titles: the one that offers control 22, and the one
// that only shows (no Cancel, OK reads string 62513, clicks select nothing).
constexpr int32_t kFretboardChooseTitle = IDS_FRETBOARD_CHOOSE_TITLE;
constexpr int32_t kFretboardViewOnlyTitle = IDS_FRETBOARD_VIEW_ONLY_TITLE;
constexpr int32_t kFretboardViewOnlyOkText = IDS_FRETBOARD_VIEW_ONLY_OK_TEXT;
constexpr int32_t kFretboardMoveUndoId = IDS_MOVE_UNDO_TEXT;
// Controls of template 57106 beyond the plain grid's.
constexpr int kFretboardChooseButton = 22;
constexpr int kFretboardChooseLabel = 23;

class ChordSelectDialog : public SelectDialog {
public:
    ChordSelectDialog(const SelectionDialogItem& selection, bool singleSelect, int32_t titleStringId);
    ChordSelectDialog(HWND parent, int32_t titleStringId, const SelectionDialogItem& selection, bool singleSelect);

    int32_t GetRecordKind() const override { return kChordSuffixItemKind; }
    uint16_t GetZoomSettingKey() const override { return 605; }
    uint16_t GetWindowSettingKey() const override { return 606; }
    void SetupZoomRange() override;
    void GetGridSize(int16_t* rows, int16_t* columns) override;
    bool BuildItemList() override;
    bool IsItemValid(const SelectionDialogItem& item) const override;
    // The suffix from a sixth of the cell's width on a baseline at two
    // thirds of its height, then its number; the groups without a suffix
    // as their three lines of text.
    bool DrawItem(HDC dc, int32_t index, const SelectionDialogItem& item, const RECT& cell) override;
    void SwapItemReferences(int32_t a, int32_t b) override;
    void RemoveItemReferences(const SelectionDialogItem& item, int32_t index) override;
    bool IsFretboardMode() const { return titleStringId == kChordFretboardModeTitle; }
};

class FretboardSelectDialog : public SelectDialog {
public:
    FretboardSelectDialog(const SelectionDialogItem& selection, bool singleSelect, int32_t titleStringId,
                          const ChordAssign& chord, uint16_t keyCode);
    FretboardSelectDialog(HWND parent, int32_t titleStringId, const SelectionDialogItem& selection,
                          bool singleSelect, const ChordAssign& chord, uint16_t keyCode);

    using SelectDialog::Init;
    void Init(HWND dialog, bool restoreZoom) override;
    bool HandleCommand(int32_t controlId, bool shiftDown) override;
    int32_t GetTemplateID() const override { return kFretboardSelectDialogTemplate; }
    int32_t GetRecordKind() const override { return kFretboardItemKind; }
    uint16_t GetZoomSettingKey() const override { return 611; }
    uint16_t GetWindowSettingKey() const override { return 612; }
    void SetupZoomRange() override;
    void GetGridSize(int16_t* rows, int16_t* columns) override;
    // Items 1 .. the chord's number of fretboards.
    bool BuildItemList() override;
    bool IsItemValid(const SelectionDialogItem& item) const override { return item.id != kNoSelectionItem; }
    int32_t SelectCellAtPoint(int32_t x, int32_t y) override;
    // A grid shown only to look at marks no cell, not even the opening one.
    void InvertCell(HDC dc, int32_t index) override;
    // The chord's diagram of the item drawn into the cell; always true.
    bool DrawItem(HDC dc, int32_t index, const SelectionDialogItem& item, const RECT& cell) override;
    bool DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem* copy) override;
    bool DeleteItem(HWND window, const SelectionDialogItem& item, bool* changed, uint32_t* answer) override;
    void SwapItems(int32_t a, int32_t b) override;
    void SwapItemReferences(int32_t a, int32_t b) override;
    void RemoveItemReferences(const SelectionDialogItem& item, int32_t index) override;
    const char* GetTitle() const { return title; }
    bool IsViewOnly() const { return titleStringId == kFretboardViewOnlyTitle; }

private:
    ChordAssign chord;
    uint16_t keyCode = 0;
};

// The suffix grid with `*suffixId` selected; on OK the chosen suffix is
// written back and true answered. `changed` (when given) tells whether
// definitions were changed.
bool DoChordSelectDialog(HWND parent, int16_t* suffixId, bool* changed, bool singleSelect);
// The fretboard grid of the chord (a default chord when null), named with
// the chord's symbol spelled in the key.
bool DoFretboardSelectDialog(HWND parent, int32_t titleStringId, SelectionDialogItem* item, bool* changed,
                             bool singleSelect, const ChordAssign* chord, uint16_t keyCode);
