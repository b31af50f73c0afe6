/*
 * Runs the dialogs that edit a mid-measure clef entry and pick a palette clef, and keeps the items
 * of the clef definition editor in step with its working copies. Each modal dialog works on a
 * local block handed to its procedure as user data; the caller's values are written only after OK.
 * Both procedures fill the palette block at WM_INITDIALOG and read its selection afterwards, while
 * the palette cells keep that selection current. The definition editor has no message loop of its
 * own: its owner calls it to show, read and enable items.
 */
#include "stv/markingtools/clef_dialogs.h"

#include <algorithm>
#include <cmath>

#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

constexpr int16_t kMidClefShowModes = 3;
constexpr int kBeatDecimals = 6;

void ShowClefPosition(HWND dialog, const MidMeasureClefDialogData& data, int32_t vdu)
{
    if (data.positionUnit == kClefPositionBeats)
        SetDlgItemDouble(dialog, kMidClefPosition,
                         ClefPositionToUnit(vdu, kClefPositionBeats, data.staff, data.measure), kBeatDecimals);
    else
        SetDlgItemLong(dialog, kMidClefPosition, vdu);
}

// The text is read in data.positionUnit, so that field must still name the unit on screen when
// this is called. Negative results become 0.
int32_t ReadClefPosition(HWND dialog, const MidMeasureClefDialogData& data)
{
    const double typed = GetDlgItemDouble(dialog, kMidClefPosition);
    return std::max<int32_t>(0, ClefPositionFromUnit(typed, data.positionUnit, data.staff, data.measure));
}

// Rebuilds the entry from the items, except for the clef, which comes from the palette block
// because the cells store their choice there.
void ReadMidMeasureClef(HWND dialog, MidMeasureClefDialogData& data)
{
    CLEFENUM& entry = data.entry;
    // clefVdu has 16 bits, so a larger position is held at the limit instead of wrapping: 40000
    // becomes 32767.
    entry.clefVdu = int16_t(std::min<int32_t>(ReadClefPosition(dialog, data), INT16_MAX));
    entry.clef = data.palette.selected;
    entry.offset = GetDlgItemMeasurementShort(dialog, kMidClefHorizontal, 0);
    entry.yOffset = GetDlgItemMeasurementShort(dialog, kMidClefVertical, 0);
    entry.percent = ClefSizeFromDialog(GetDlgItemShort(dialog, kMidClefSize));
    // The flags start from zero so that a box left unchecked leaves its bit off.
    entry.flags = 0;
    if (IsDlgItemChecked(dialog, kMidClefMovable))
        entry.flags |= kClefEntryChangeOption;
    if (IsDlgItemChecked(dialog, kMidClefOption))
        entry.flags |= kClefEntryShownAtStart;
    // Mode 0 stands when no button is checked; i is both the mode and the offset from the first
    // button's id.
    int16_t mode = 0;
    for (int16_t i = 0; i < kMidClefShowModes; ++i)
        if (IsDlgItemChecked(dialog, kMidClefShowChanged + i))
            mode = i;
    entry.SetShowMode(mode);
}

}  // namespace

INT_PTR MidMeasureClefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<MidMeasureClefDialogData*>(userData);
    if (!data)
        return FALSE;
    const CLEFENUM& entry = data->entry;
    if (message == WM_INITDIALOG) {
        ClefPalette::Init(&data->palette);
        // Init sets the selection to 0, so the entry's clef is put in after it and before Attach,
        // which highlights the selected cell. A clef outside the palette is moved to the nearest
        // cell, and OK then stores that cell's clef.
        data->palette.selected = std::clamp<int16_t>(entry.clef, 0, kClefPaletteCells - 1);
        ClefPalette::Attach(&data->palette, dialog, kMidClefFirstCell, true);
        FillComboFromResource(dialog, kMidClefUnit, kClefPositionUnitList);
        SetComboSel(dialog, kMidClefUnit, kClefPositionBeats);
        // ShowClefPosition picks its format by this field, so it is set before the position is
        // shown.
        data->positionUnit = kClefPositionBeats;
        ShowClefPosition(dialog, *data, entry.clefVdu);
        SetDlgItemMeasurementShort(dialog, kMidClefVertical, entry.yOffset, 0);
        SetDlgItemMeasurementShort(dialog, kMidClefHorizontal, entry.offset, 0);
        SetDlgItemShort(dialog, kMidClefSize, entry.percent);
        CheckDlgButton(dialog, kMidClefMovable, (entry.flags & kClefEntryChangeOption) ? BST_CHECKED : BST_UNCHECKED);
        const int16_t mode = entry.GetShowMode();
        for (int16_t i = 0; i < kMidClefShowModes; ++i)
            CheckDlgButton(dialog, kMidClefShowChanged + i, i == mode ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kMidClefOption, (entry.flags & kClefEntryShownAtStart) ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    // Other notices of the combo go on to the switch below, where its id has no case.
    if (item == kMidClefUnit && HIWORD(wParam) == CBN_SELCHANGE) {
        const int16_t unit = int16_t(GetComboSel(dialog, kMidClefUnit));
        if (unit == kClefPositionBeats || unit == kClefPositionVdu) {
            // Read in the unit shown so far, shown again in the new one.
            const int32_t vdu = ReadClefPosition(dialog, *data);
            data->positionUnit = unit;
            ShowClefPosition(dialog, *data, vdu);
        }
        return TRUE;
    }
    switch (item) {
    // Takes the same path as OK; the flag alone tells the caller to apply the entry as a clef
    // change.
    case kMidClefAsChange:
        data->applyAsClefChange = true;
        [[fallthrough]];
    case IDOK:
        ReadMidMeasureClef(dialog, *data);
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    default:
        return FALSE;
    }
}

namespace {

INT_PTR ClefChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* palette = static_cast<ClefPaletteBlock*>(userData);
    if (!palette)
        return FALSE;
    if (message == WM_INITDIALOG) {
        // The caller's pick is carried over Init, which resets the selection to 0.
        const int16_t picked = palette->selected;
        ClefPalette::Init(palette);
        palette->selected = picked;
        ClefPalette::Attach(palette, dialog, kClefChooserFirstCell, true);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    default:
        // The cells report their choice; the block keeps it.
        return FALSE;
    }
}

}  // namespace

bool ChooseClef(HWND parent, int16_t* clef)
{
    if (!clef)
        return false;
    ClefPaletteBlock palette;
    palette.selected = *clef >= 0 && *clef < kClefPaletteCells ? *clef : int16_t(0);
    // Cancel returns here before *clef is written, so the caller keeps its old value.
    if (!RunDialogBoxBool(kClefChooserDialogId, ClefChooserProc, parent, &palette, nullptr))
        return false;
    *clef = palette.selected;
    return true;
}

bool EditMidMeasureClefEntry(CLEFENUM* entry, bool* applyAsClefChange, int16_t staff, int16_t measure)
{
    if (!entry)
        return false;
    MidMeasureClefDialogData data;
    data.entry = *entry;
    data.staff = staff;
    data.measure = measure;
    // The key letters are a setting shared by all palettes, so it is turned on for this dialog
    // only and put back before the result is looked at, on OK and Cancel alike.
    const bool keptKeys = SetShowClefMetatoolKeys(true);
    const bool ok = RunDialogBoxBool(kMidMeasureClefDialogId, MidMeasureClefDlgProc, nullptr, &data, nullptr);
    SetShowClefMetatoolKeys(keptKeys);
    // The dialog edited a copy, so after Cancel both the entry and *applyAsClefChange are
    // unchanged.
    if (!ok)
        return false;
    *entry = data.entry;
    // A caller with no interest in the clef change choice may pass null.
    if (applyAsClefChange)
        *applyAsClefChange = data.applyAsClefChange;
    return true;
}

// Copies the document's definitions into the working array, so edits stay apart from the document.
// A clef without a definition keeps its zeroed copy.
ClefDefEditor::ClefDefEditor(HWND dialog) : window(dialog)
{
    for (int16_t i = 0; i < kClefPaletteCells; ++i)
        if (const ClefDef* definition = GetClefDef(i))
            working[i] = *definition;
}

void ClefDefEditor::ShowCurrent()
{
    const ClefDef& def = working[current];
    const bool shape = (def.flag & kClefDefShape) != 0;
    CheckDlgButton(window, kClefDefAsShape, shape ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, kClefDefAsCharacter, shape ? BST_UNCHECKED : BST_CHECKED);
    SetDlgItemUShort(window, kClefDefShapeId, uint16_t(def.shapeID));
    // The box is the reverse of the flag: it is checked when the clef has no font of its own.
    CheckDlgButton(window, kClefDefDocumentFont, (def.flag & kClefDefOwnFont) ? BST_UNCHECKED : BST_CHECKED);
    SetDlgItemCharWord(window, kClefDefCharacter, uint16_t(def.clefChar));
    SetDlgItemShort(window, kClefDefMiddleC, def.adjust);
    SetDlgItemShort(window, kClefDefBaseline, def.clefYdisp);
    SetDlgItemMeasurementFixedShort(window, kClefDefFineOffset, def.baseAdjust, 0);
}

// Writes into the copy that `current` names, so it has to run before `current` moves to another
// clef; otherwise the typed values land in the wrong definition.
void ClefDefEditor::ReadCurrent()
{
    ClefDef& def = working[current];
    def.clefChar = int16_t(GetDlgItemCharWord(window, kClefDefCharacter));
    def.shapeID = int16_t(GetDlgItemUShort(window, kClefDefShapeId));
    def.adjust = GetDlgItemShort(window, kClefDefMiddleC);
    def.clefYdisp = GetDlgItemShort(window, kClefDefBaseline);
    def.baseAdjust = GetDlgItemMeasurementFixedShort(window, kClefDefFineOffset, 0);
}

// Compares the working copies with the document, so values still only typed into the items count
// after ReadCurrent has stored them.
void ClefDefEditor::UpdateButtons()
{
    // Enabling an item may send notices that come back here.
    if (updating)
        return;
    updating = true;
    const ClefDef& def = working[current];
    const ClefDef* document = GetClefDef(current);
    EnableDlgItemIf(window, kClefDefResetOne, document && !ClefDefsEqual(def, *document));
    bool anyChanged = false;
    // Reset all looks at all the palette clefs, since a clef other than the current one may have
    // been edited.
    for (int16_t i = 0; i < kClefPaletteCells; ++i) {
        const ClefDef* stored = GetClefDef(i);
        if (stored && !ClefDefsEqual(working[i], *stored))
            anyChanged = true;
    }
    EnableDlgItemIf(window, kClefDefResetAll, anyChanged);
    const bool shape = (def.flag & kClefDefShape) != 0;
    EnableDlgItemIf(window, kClefDefSelectShape, shape);
    EnableDlgItemIf(window, kClefDefShapeId, shape);
    // Shape id 0 leaves nothing to edit, though a shape can still be selected.
    EnableDlgItemIf(window, kClefDefEditShape, shape && def.shapeID != 0);
    for (const int item : {kClefDefCharacterLabel, kClefDefCharacter, kClefDefDocumentFont, kClefDefFontButton})
        EnableDlgItemIf(window, item, !shape);
    updating = false;
}
