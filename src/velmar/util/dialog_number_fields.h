// The number fields of an open dialog, each with the range of the record
// field it is stored in. A dialog's OK (or the leaving of a property page)
// checks them first: a typed number beyond its field's range is refused with
// a message naming the range, the field takes the focus with its text
// selected, and the dialog stays open, storing nothing, instead of storing
// the number clipped or wrapped round.
//
// The item setters note the fields as they fill them (SetDlgItemShort,
// SetDlgItemUShort, SetDlgItemMeasurementShort); the dialog layers check
// them on OK and forget them when the dialog is made or goes.
#pragma once

#include <cstdint>

#include "win32/winuser.h"

// A whole-number field of [low, high]; a range the dialog named stays.
void NoteDialogWholeNumberField(HWND dialog, int item, int32_t low, int32_t high);
// A length field holding [low, high] VVPU, shown in `unit`.
void NoteDialogLengthField(HWND dialog, int item, int32_t low, int32_t high, int32_t unit);
// The dialog narrows the field's range (it stays so while the dialog is open).
void SetDialogWholeNumberRange(HWND dialog, int item, int32_t low, int32_t high);
// The dialog checks or raises the field in its own OK.
void LeaveDialogNumberFieldToOK(HWND dialog, int item);
// Every field of the dialog forgotten.
void ForgetDialogNumberFields(HWND dialog);
// False (after the message) when a visible, enabled field of the dialog holds
// a number beyond its range. Text that starts with no number is left to the
// field's reader.
bool CheckDialogNumberFields(HWND dialog);
