/*
 * Keeps a combo box and an edit item in step through the number stored with each combo entry.
 * After Bind, Read carries the edit item's number to the combo and Write carries the selection
 * back.
 */
#include "stv/midifile/dialog_int_field.h"

#include <algorithm>

#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

bool DialogIntField::Bind(HWND dialog, int comboItem, int editItem)
{
    dialog_ = dialog;
    editItem_ = editItem;
    if (!GetDlgItem(dialog, comboItem) || !GetDlgItem(dialog, editItem))
        return false;
    combo_.Attach(dialog, comboItem, kNamedMidiNumberList);
    // Each entry of the list starts with its number.
    const int count = combo_.GetCount();
    for (int position = 1; position <= count; ++position) {
        int32_t number = kUnnamedMidiNumberValue;
        GetComboItemNumber(dialog, comboItem, position, &number);
        combo_.SetItemValue(position, number);
    }
    // Added after the loop, so its text is never parsed for a number.
    combo_.AddStringItemWithValue(kUnnamedMidiNumberString, kUnnamedMidiNumberValue);
    return true;
}

int32_t DialogIntField::Read()
{
    // A typed 200 selects and returns 127, while the edit item keeps its text.
    const int32_t value = std::min<int32_t>(GetDlgItemUShort(dialog_, editItem_), 127);
    SetValue(value);
    return value;
}

bool DialogIntField::Write()
{
    if (combo_.GetSel() == 0)
        return false;
    const int32_t value = combo_.GetSelValue();
    if (value == kUnnamedMidiNumberValue)
        return false;
    SetDlgItemLong(dialog_, editItem_, value);
    return true;
}

void DialogIntField::SetValue(int32_t value)
{
    // The mask makes 263 look up 7; a result of 0 means no entry matched.
    if (combo_.SelectValue(value & 0xFF) == 0)
        combo_.SelectValue(kUnnamedMidiNumberValue);
}
