/*
 * Runs a modal dialog that edits one character per duration class and note of a notehead shape
 * list. EditNoteShapes loads the list into a NoteShapeDialogData on its stack, the dialog
 * procedure turns control messages into calls on that data, and the list is saved only after OK.
 * The character field shows one entry at a time, so ShowNote and OK both put its text back into
 * the list before that entry is left. Notes and classes count from 1, while the rows of the list
 * count from 0.
 */
#include "stv/dialogs/notehead_shape_dialog.h"

#include <algorithm>

#include "stv/dialogs/symbol_grids.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/key_format.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

// A class outside 2 to 4 falls to the quarter column, so an unexpected number still gives a valid
// column.
uint16_t NoteShapeColumnOfClass(int16_t noteClass)
{
    switch (noteClass) {
    case kNoteShapeBreveClass: return kNoteShapesDwhole;
    case kNoteShapeWholeClass: return kNoteShapesWhole;
    case kNoteShapeHalfClass: return kNoteShapesHalf;
    default: return kNoteShapesQuarter;
    }
}

// Shifts by two and wraps at the end of the sequence. With 7 notes, note 1 is item 3, note 5 is
// item 7, and note 6 gives 8, which wraps to item 1.
int32_t NoteShapeNameItemForNote(int32_t note, int32_t count)
{
    const int32_t item = note + 2;
    return item > count ? item - count : item;
}

// Inverse of NoteShapeNameItemForNote for the same count: with 7 notes, item 3 is note 1 and item
// 1 is 1 + 7 - 2 = 6.
int32_t NoteShapeNoteForNameItem(int32_t item, int32_t count)
{
    return item >= 3 ? item - 2 : item + count - 2;
}

int16_t NoteShapeNoteCount()
{
    // A key format may claim more notes than a list holds.
    return int16_t(std::min<int32_t>(GetMaxKeyFormatSteps(), kNoteShapesEntryCount));
}

namespace {

void SelectNoteName(HWND dialog, int16_t note, int16_t count)
{
    SetComboSel(dialog, kNoteShapeNameCombo, NoteShapeNameItemForNote(note, count));
}

void SetNoteSpin(HWND dialog, int16_t note)
{
    SendDlgItemMessageA(dialog, kNoteShapeSpin, UDM_SETPOS, 0, MAKELPARAM(note, 0));
}

}  // namespace

void NoteShapeDialogData::UpdateChooser()
{
    EnableDlgItemIf(dialog, kNoteShapeNumberField, !chooseByName);
    EnableDlgItemIf(dialog, kNoteShapeNameCombo, chooseByName != 0);
    // chooseByName must be set before this point: clearing the number field can send a command for
    // it, which NumberTyped ignores only in name mode. In number mode the emptied field would be
    // clamped to a note and shown.
    if (chooseByName)
        ClearDlgItemText(dialog, kNoteShapeNumberField);
    else
        SetDlgItemShort(dialog, kNoteShapeNumberField, currentNote);
}

void NoteShapeDialogData::ShowNote(int16_t noteClass, int16_t note)
{
    // The character field still belongs to the old class and note here, so it is stored before
    // either changes. On the first call, from InitNoteShapeDialog, both are equal and the still
    // unfilled field cannot overwrite the first entry.
    if (noteClass != currentClass || note != currentNote)
        StoreNote();
    // Set before the controls are written: a command from the number field then finds its number
    // equal to currentNote, and NumberTyped does not call back in here.
    currentClass = noteClass;
    currentNote = note;
    const uint8_t character = uint8_t(list.GetChar(note - 1, NoteShapeColumnOfClass(noteClass)));
    SetComboSel(dialog, kNoteShapeClassCombo, noteClass);
    SetDlgItemChar(dialog, kNoteShapeCharField, &character);
    if (chooseByName) {
        SelectNoteName(dialog, note, noteCount);
        ClearDlgItemText(dialog, kNoteShapeNumberField);
    } else {
        SetDlgItemShort(dialog, kNoteShapeNumberField, note);
        SetNoteSpin(dialog, note);
    }
}

void NoteShapeDialogData::StoreNote()
{
    uint8_t typed[2] = {};
    GetDlgItemChar(dialog, kNoteShapeCharField, typed);
    list.SetChar(currentNote - 1, NoteShapeColumnOfClass(currentClass), typed[0]);
}

namespace {

void InitNoteShapeDialog(HWND dialog, NoteShapeDialogData& data)
{
    data.dialog = dialog;
    FillComboFromResource(dialog, kNoteShapeClassCombo, kNoteShapeClassList);
    FillComboFromResource(dialog, kNoteShapeNameCombo, kNoteShapeNameList);
    // UDM_SETRANGE takes the upper limit in the low word and the lower one in the high word, so
    // this is 1 to noteCount.
    SendDlgItemMessageA(dialog, kNoteShapeSpin, UDM_SETRANGE, 0, MAKELPARAM(data.noteCount, 1));
    data.currentClass = kNoteShapeQuarterClass;
    data.currentNote = 1;
    ::CheckRadioButton(dialog, kNoteShapeByNumberRadio, kNoteShapeByNameRadio,
                     data.chooseByName ? kNoteShapeByNameRadio : kNoteShapeByNumberRadio);
    data.UpdateChooser();
    // ShowNote selects a name only in name mode, so in number mode the disabled combo gets its
    // first selection here.
    if (!data.chooseByName)
        SelectNoteName(dialog, data.currentNote, data.noteCount);
    data.ShowNote(kNoteShapeQuarterClass, 1);
}

void NumberTyped(NoteShapeDialogData& data)
{
    if (data.chooseByName)
        return;
    const int16_t typed = GetDlgItemShort(data.dialog, kNoteShapeNumberField);
    // With 7 notes a typed 9 becomes 7 and a 0 becomes 1; the corrected number goes back into the
    // field.
    const int16_t note = std::clamp<int16_t>(typed, 1, data.noteCount);
    if (note != typed)
        SetDlgItemShort(data.dialog, kNoteShapeNumberField, note);
    if (note != data.currentNote)
        data.ShowNote(data.currentClass, note);
}

// The chosen symbol goes only into the character field and reaches the list later through
// StoreNote, like a typed one.
void PickFromGrid(NoteShapeDialogData& data)
{
    uint8_t shown[2] = {};
    GetDlgItemChar(data.dialog, kNoteShapeCharField, shown);
    uint8_t character = shown[0];
    if (DoSymbolSelectDialog(data.dialog, &character, data.font))
        SetDlgItemChar(data.dialog, kNoteShapeCharField, &character);
}

}  // namespace

INT_PTR NoteShapeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<NoteShapeDialogData*>(userData);
    if (!data)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        InitNoteShapeDialog(dialog, *data);
        return TRUE;
    case WM_NOTIFY: {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (!change || change->hdr.idFrom != UINT_PTR(kNoteShapeSpin) || change->hdr.code != UDN_DELTAPOS)
            return FALSE;
        // With 7 notes, a step of 1 from 7 gives 8, so the result is 1, which makes the up-down
        // control refuse the change. Windows uses the value in DWLP_MSGRESULT only because TRUE is
        // returned.
        const int next = change->iPos + change->iDelta;
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, next < 1 || next > data->noteCount ? 1 : 0);
        return TRUE;
    }
    case WM_VSCROLL:
        if (LOWORD(wParam) == SB_THUMBPOSITION && reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kNoteShapeSpin)) {
            const int16_t note = int16_t(HIWORD(wParam));
            if (note >= 1 && note <= data->noteCount)
                data->ShowNote(data->currentClass, note);
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    const int code = HIWORD(wParam);
    switch (LOWORD(wParam)) {
    case IDOK:
        // The entry on display is stored only when it is left, so the last edit would be lost
        // without this call.
        data->StoreNote();
        data->chooseByName = IsDlgButtonChecked(dialog, kNoteShapeByNameRadio) == BST_CHECKED ? 1 : 0;
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case kNoteShapeByNumberRadio:
    case kNoteShapeByNameRadio:
        if (code == BN_CLICKED) {
            data->chooseByName = LOWORD(wParam) == kNoteShapeByNameRadio ? 1 : 0;
            data->UpdateChooser();
        }
        return TRUE;
    case kNoteShapeClassCombo:
        if (code == CBN_SELCHANGE) {
            const int selected = GetComboSel(dialog, kNoteShapeClassCombo);
            if (selected >= 1)
                data->ShowNote(int16_t(selected), data->currentNote);
        }
        return TRUE;
    case kNoteShapeNumberField:
        NumberTyped(*data);
        return TRUE;
    case kNoteShapeGridButton:
        if (code == BN_CLICKED)
            PickFromGrid(*data);
        return TRUE;
    case kNoteShapeNameCombo:
        if (code == CBN_SELCHANGE) {
            const int item = GetComboSel(dialog, kNoteShapeNameCombo);
            if (item >= 1)
                data->ShowNote(data->currentClass, int16_t(NoteShapeNoteForNameItem(item, data->noteCount)));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

namespace {

// The choose-by-name choice holds from one opening to the next.
uint8_t& NoteShapeChooseByName()
{
    static uint8_t byName = 0;
    return byName;
}

// A list that does not load, or Cancel, returns false with nothing saved and the remembered name
// choice unchanged. After OK the result is that of the save, and the undo edit is closed whether
// or not it succeeded.
bool EditNoteShapes(HWND parent, uint16_t tag, uint16_t id, const FONTSPEC& font)
{
    NoteShapeDialogData data;
    data.font = font;
    data.noteCount = NoteShapeNoteCount();
    data.chooseByName = NoteShapeChooseByName();
    if (!data.list.Load(tag, id))
        return false;
    if (!RunDialogBoxBool(kNoteShapeDialogTemplate, NoteShapeDialogProc, parent, &data, nullptr))
        return false;
    NoteShapeChooseByName() = data.chooseByName;
    StartUndoEdit(kNoteShapeUndo, 0, 0, nullptr, 0, nullptr);
    const bool saved = data.list.Save(tag, id);
    EndUndoEdit(0, 0);
    return saved;
}

}  // namespace

bool EditStaffNoteShapes(HWND parent, uint16_t id, const FONTSPEC& font)
{
    return EditNoteShapes(parent, kStaffNoteShapesTag, id, font);
}

bool EditNoteShapesOfKind1063(HWND parent, uint16_t id, const FONTSPEC& font)
{
    return EditNoteShapes(parent, kStaffStyleNoteShapesTag, id, font);
}
