/*
 * Lets the user edit a tuplet ratio and choose whether to keep it as the default. DoModal hands
 * the callback a copy of the ratio, and the copy replaces the member only after OK. The combo
 * boxes work with 1-based positions, which the two conversion functions map to durations and back
 * through one table.
 */
#include "stv/entrytools/sc_simple_tuplet_dialog.h"

#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

// The order must match the strings of the unit list resource, since a combo position is the sole
// link between the two. Durations count 1024 to the quarter note, so 768 is the dotted eighth.
constexpr int16_t kSimpleTupletUnits[] = {0, 2048, 1536, 1024, 768, 512, 384, 256, 192, 128, 64};
// Where a unit the table lacks is shown: the dotted eighth.
constexpr int32_t kSimpleTupletUnknownUnitIndex = 5;
constexpr int32_t kSimpleTupletUnitCount = int32_t(sizeof kSimpleTupletUnits / sizeof kSimpleTupletUnits[0]);

// Items of dialog 63609.
constexpr int kStNumberItem = 63614;
constexpr int kStNumberUnitItem = 63613;
constexpr int kStSpaceItem = 63612;
constexpr int kStSpaceUnitItem = 63611;
constexpr int kStSaveAsDefaultItem = 63615;

// Both pointers refer to locals of DoModal and are valid while the dialog runs.
struct StDialogData {
    TupletDef* def = nullptr;
    bool* saveAsDefault = nullptr;
};

INT_PTR StDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<StDialogData*>(userData);
    if (!data || !data->def)
        return FALSE;
    TupletDef& def = *data->def;
    if (message == WM_INITDIALOG) {
        FillComboFromResource(dialog, kStNumberUnitItem, kSimpleTupletUnitList);
        FillComboFromResource(dialog, kStSpaceUnitItem, kSimpleTupletUnitList);
        SetDlgItemUShort(dialog, kStNumberItem, uint16_t(def.tupNum));
        SetComboSel(dialog, kStNumberUnitItem, SimpleTupletIndexFromUnit(def.tupSymDur));
        SetDlgItemUShort(dialog, kStSpaceItem, uint16_t(def.refNum));
        SetComboSel(dialog, kStSpaceUnitItem, SimpleTupletIndexFromUnit(def.refDur));
        CheckDlgButton(dialog, kStSaveAsDefaultItem, BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        def.tupNum = int16_t(GetDlgItemUShort(dialog, kStNumberItem));
        def.tupSymDur = SimpleTupletUnitFromIndex(GetComboSel(dialog, kStNumberUnitItem));
        def.refNum = int16_t(GetDlgItemUShort(dialog, kStSpaceItem));
        def.refDur = SimpleTupletUnitFromIndex(GetComboSel(dialog, kStSpaceUnitItem));
        if (data->saveAsDefault)
            *data->saveAsDefault = IsDlgButtonChecked(dialog, kStSaveAsDefaultItem) == BST_CHECKED;
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// Position 4 gives 1024 and position 1 gives 0. Positions 0 and 12 lie outside the eleven entries
// and also give 0.
int16_t SimpleTupletUnitFromIndex(int32_t index)
{
    return index >= 1 && index <= kSimpleTupletUnitCount ? kSimpleTupletUnits[index - 1] : 0;
}

// The reverse lookup: 1024 gives 4 and 0 gives 1, while a value such as 4096 is not in the table
// and gives 5.
int32_t SimpleTupletIndexFromUnit(int16_t unit)
{
    for (int32_t i = 0; i < kSimpleTupletUnitCount; ++i)
        if (kSimpleTupletUnits[i] == unit)
            return i + 1;
    return kSimpleTupletUnknownUnitIndex;
}

int32_t SCSimpleTupletDialog::DoModal()
{
    // Editing a copy keeps a half-made change out of the member when the dialog is cancelled.
    TupletDef edited = def;
    bool save = false;
    StDialogData data{&edited, &save};
    if (!RunDialogBoxBool(kSimpleTupletDialogId, StDialogCallback, parent, &data, nullptr))
        return 0;
    def = edited;
    saveAsDefault = save;
    return 1;
}
