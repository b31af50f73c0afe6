// The selection grids whose cells are stored shapes: the document's shapes
// (all of them, or only those made for one use such as arrowheads), the
// shapes for clefs, and the executable shapes, each drawn fitted into its
// cell with its number. New and Edit open the shape's editor (this program
// has no shape designer yet, so they change nothing) or the executable
// shape's dialog; duplicates, deletions and moves act on the definitions.
#pragma once

#include <cstdint>

#include "stv/dialogs/select_dialog.h"
#include "resources/resource_ids.h"

constexpr uint16_t kShapeItemKind = 214;
constexpr uint16_t kExecShapeItemKind = 136;
constexpr int32_t kClefShapeSelectTitle = IDS_SHAPE_PICKER_TITLE;
constexpr int32_t kExecShapeSelectTitle = IDS_EXEC_SHAPE_SELECT_TITLE;
// The kind arguments that keep only the shapes of one use; any other keeps
// every shape.
constexpr int32_t kShapeListArrowheads = 7;
constexpr int32_t kShapeListUsage8 = 8;
constexpr int32_t kClefShapeKindArgument = 9;
constexpr int32_t kExecShapeKindArgument = 3;

class ShapeSelectDialog : public SelectDialog {
public:
    ShapeSelectDialog(const SelectionDialogItem& selection, bool singleSelect, int32_t kindArgument);
    ShapeSelectDialog(HWND parent, int32_t titleStringId, int32_t kindArgument, const SelectionDialogItem& selection,
                      bool singleSelect);

    int32_t GetRecordKind() const override { return kShapeItemKind; }
    uint16_t GetZoomSettingKey() const override { return 615; }
    uint16_t GetWindowSettingKey() const override { return 616; }
    void SetupZoomRange() override;
    // The shapes of the document; with an arrowhead or usage-8 kind
    // argument only those whose header says that use (a shape without a
    // header stays).
    bool BuildItemList() override;
    // A new shape joins in its place of the rebuilt list.
    void AddItem(const SelectionDialogItem&) override { Rebuild(); }
    // The shape fitted 6 pixels inside the cell, then its number; false for
    // a shape that is gone.
    bool DrawItem(HDC dc, int32_t index, const SelectionDialogItem& item, const RECT& cell) override;
    // The shape editor on the item's shape (a new number for identifier 0)
    // as one undoable edit; its answer.
    bool EditItem(SelectionDialogItem* item, bool isNew) override;
    int32_t GetKindArgument() const { return kindArgument; }

protected:
    // What the shape editor is told the shape is for.
    virtual int32_t EditorUsage() const { return kindArgument; }
};

class ClefShapeSelectDialog : public ShapeSelectDialog {
public:
    ClefShapeSelectDialog(const SelectionDialogItem& selection, bool singleSelect, int16_t usage);
    ClefShapeSelectDialog(HWND parent, int16_t usage, const SelectionDialogItem& selection, bool singleSelect);

    uint16_t GetZoomSettingKey() const override { return 617; }
    uint16_t GetWindowSettingKey() const override { return 618; }

protected:
    int32_t EditorUsage() const override { return usage; }

private:
    int16_t usage = 0;
};

class ExecShapeSelectDialog : public SelectDialog {
public:
    ExecShapeSelectDialog(const SelectionDialogItem& selection, bool singleSelect);
    ExecShapeSelectDialog(HWND parent, const SelectionDialogItem& selection, bool singleSelect);

    int32_t GetRecordKind() const override { return kExecShapeItemKind; }
    uint16_t GetZoomSettingKey() const override { return 609; }
    uint16_t GetWindowSettingKey() const override { return 610; }
    void SetupZoomRange() override;
    // The record's shape fitted 6 pixels inside the cell, then its number;
    // false when the record does not load.
    bool DrawItem(HDC dc, int32_t index, const SelectionDialogItem& item, const RECT& cell) override;
    // The executable shape (a new one under the first free number when the
    // record does not load) edited in its dialog and saved on OK, as one
    // undoable edit; the dialog's answer.
    bool EditItem(SelectionDialogItem* item, bool isNew) override;
};

// The launchers: each runs its grid, writes the chosen item back on OK,
// stores the changed flag when `changed` is given and answers true for OK.
bool DoShapeGridDialog(HWND parent, int32_t titleStringId, int32_t kindArgument, SelectionDialogItem* item,
                       bool* changed, bool singleSelect);
bool DoClefShapeSelectDialog(HWND parent, int16_t usage, SelectionDialogItem* item, bool* changed,
                             bool singleSelect);
bool DoExecShapeSelectDialog(HWND parent, SelectionDialogItem* item, bool* changed, bool singleSelect);

// The shape grid as the program's answer to every shape question
// (SetShapeSelectChooser): the pair is the shape number and its kind word.
bool RunShapeSelectGrid(HWND parent, int32_t titleStringId, int32_t kindArgument, uint16_t pair[2]);
