// The number fields of an open dialog, each with the range of the record
// field it is stored in. A dialog's OK (or the leaving of a property page)
// checks them first: a typed number beyond its field's range is refused with
// a message naming the range, the field takes the focus with its text
// selected, and the dialog stays open, storing nothing, instead of storing
// the number clipped or wrapped round.
//
// The item setters note the fields as they fill them (SetDlgItemShort,
// SetDlgItemUShort, SetDlgItemLong, the measurement and percentage setters);
// a dialog that shows a decimal of its own notes it with its scale. The
// dialog layers check them on OK and forget them when the dialog is made or
// goes.
#pragma once

#include <cstdint>
#include <string>

#include "win32/winuser.h"

// A whole-number field of [low, high]; a range the dialog named stays.
void NoteDialogWholeNumberField(HWND dialog, int item, int32_t low, int32_t high);
// A length field holding [low, high] VVPU, shown in `unit`.
void NoteDialogLengthField(HWND dialog, int item, int32_t low, int32_t high, int32_t unit);
// A decimal field: the typed number times `scale` (100 for hundredths),
// rounded, is stored in a record field of [low, high].
void NoteDialogDecimalField(HWND dialog, int item, int32_t low, int32_t high, int32_t scale);
// The dialog narrows the field's range (it stays so while the dialog is open).
void SetDialogWholeNumberRange(HWND dialog, int item, int32_t low, int32_t high);
// The dialog checks or raises the field in its own OK.
void LeaveDialogNumberFieldToOK(HWND dialog, int item);
// The text of the smallest number beyond the top of a noted whole-number or
// decimal field's range (a decimal to its scale's places); false for a field
// not noted, or a length.
bool DialogNumberBeyondField(HWND dialog, int item, std::string* text);
// Every field of the dialog forgotten.
void ForgetDialogNumberFields(HWND dialog);
// False (after the message) when a visible, enabled field of the dialog holds
// a number beyond its range. Text that starts with no number is left to the
// field's reader.
bool CheckDialogNumberFields(HWND dialog);
