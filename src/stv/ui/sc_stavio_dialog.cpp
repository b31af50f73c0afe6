/*
 * Gives dialog classes their item operations by passing the dialog's own window handle, with the
 * item id, to shared helper functions or straight to the platform. Most methods are a single
 * forwarded call and keep no state in the object. The number field ranges are the exception in
 * behaviour: they are kept by helpers under the window handle, and WindowProc ties them to the
 * dialog's life by dropping them at the start and end and checking them when OK is clicked.
 * GetItemShortChecked is a separate check that dialog code calls for one field.
 */
#include "stv/ui/sc_stavio_dialog.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "velmar/util/platform_services.h"

#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/dialog_number_fields.h"
#include "velmar/util/dialog_items_wide.h"
#include "velmar/util/resource_text.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

SCStavioDialog::SCStavioDialog(UINT templateId, CWnd* parent, bool notifyParent)
    : SCWinDialog(templateId, parent, notifyParent)
{
}

SCStavioDialog::~SCStavioDialog() = default;

// The number field check is made in WindowProc, on the OK button's message. Code that calls this
// method directly goes to the base class without that check.
void SCStavioDialog::OnOK()
{
    SCWinDialog::OnOK();
}

void SCStavioDialog::OnCancel()
{
    SCWinDialog::OnCancel();
}

// Gives null when the dialog has no such item, so callers that use the handle must test it.
HWND SCStavioDialog::GetItem(int item)
{
    return ::GetDlgItem(GetSafeHwnd(), item);
}

void SCStavioDialog::ClearItemText(int item)
{
    ClearDlgItemText(GetSafeHwnd(), item);
}

bool SCStavioDialog::IsItemTextEmpty(int item)
{
    return IsDlgItemTextEmpty(GetSafeHwnd(), item);
}

// Answers the id of the checked button, or 0 when none from `first` to `last` is checked. The
// group's ids must therefore form one run.
int SCStavioDialog::GetCheckedRadio(int first, int last)
{
    return GetCheckedRadioButton(GetSafeHwnd(), first, last);
}

void SCStavioDialog::FocusItem(int item)
{
    FocusDlgItem(GetSafeHwnd(), item);
}

void SCStavioDialog::UncheckItem(int item)
{
    UncheckDlgItem(GetSafeHwnd(), item);
}

void SCStavioDialog::CheckItem(int item)
{
    CheckDlgItem(GetSafeHwnd(), item);
}

namespace {

// "Enter a whole number from %d to %d."
constexpr int kWholeNumberRangeMessage = IDS_WHOLE_NUMBER_RANGE_MESSAGE;

}  // namespace

int16_t SCStavioDialog::GetItemShort(int item)
{
    return GetDlgItemShort(GetSafeHwnd(), item);
}

// Parses the text itself just to see whether it fits 16 bits, then lets GetItemShort produce the
// value. `low` and `high` go only into the message: with 1 and 100, a typed 500 is accepted and
// 40000 is refused. On refusal `*value` is left as it was, so callers must not use it after false.
bool SCStavioDialog::GetItemShortChecked(int item, int32_t low, int32_t high, int16_t* value)
{
    char text[64] = "";
    ::GetDlgItemTextA(GetSafeHwnd(), item, text, int(sizeof text));
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // otherwise make a good number look too large.
    errno = 0;
    const long long typed = std::strtoll(text, &end, 10);
    // 32767 and -32768 pass, 32768 does not. ERANGE catches numbers too long even for 64 bits.
    // When no digits were read, `end` equals `text` and the field is not refused here.
    const bool tooLarge = end != text && (errno == ERANGE || typed > INT16_MAX || typed < INT16_MIN);
    if (tooLarge) {
        StvMessageBox(GetSafeHwnd(), MB_ICONINFORMATION, kWholeNumberRangeMessage, int(low), int(high));
        // Done after the message box closes, because the box takes the focus while it is up. With
        // the whole text selected, the next typing replaces the refused number.
        FocusItem(item);
        ::SendDlgItemMessageA(GetSafeHwnd(), item, EM_SETSEL, 0, -1);
        return false;
    }
    *value = GetItemShort(item);
    return true;
}

// The range is filed under the window handle, so the window must exist. Call it while the dialog
// handles WM_INITDIALOG or later: WindowProc drops the ranges as that message arrives, and one set
// earlier would be lost.
void SCStavioDialog::SetItemWholeNumberRange(int item, int32_t low, int32_t high)
{
    SetDialogWholeNumberRange(GetSafeHwnd(), item, low, high);
}

// Also to be called during or after WM_INITDIALOG, for the same reason as SetItemWholeNumberRange.
void SCStavioDialog::LeaveItemRangeToOK(int item)
{
    LeaveDialogNumberFieldToOK(GetSafeHwnd(), item);
}

LRESULT SCStavioDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This comes before the base class sees the message, so that fields filled by the dialog's own
    // initialisation are recorded after the clearing and not wiped by it.
    if (message == WM_INITDIALOG)
        ForgetDialogNumberFields(GetSafeHwnd());
    // Returning here keeps the click from the base class, so OnOK does not run and the dialog
    // stays open. Cancel and other notifications from the OK button are not held up by the check.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED &&
        !CheckDialogNumberFields(GetSafeHwnd()))
        return 0;
    // The platform may give the same handle value to a later window, which must not inherit this
    // dialog's ranges.
    if (message == WM_DESTROY)
        ForgetDialogNumberFields(GetSafeHwnd());
    return SCWinDialog::WindowProc(message, wParam, lParam);
}

void SCStavioDialog::SetItemShort(int item, int16_t value)
{
    SetDlgItemShort(GetSafeHwnd(), item, value);
}

uint16_t SCStavioDialog::GetItemUShort(int item)
{
    return GetDlgItemUShort(GetSafeHwnd(), item);
}

void SCStavioDialog::SetItemUShort(int item, uint16_t value)
{
    SetDlgItemUShort(GetSafeHwnd(), item, value);
}

int32_t SCStavioDialog::GetItemLong(int item)
{
    return GetDlgItemLong(GetSafeHwnd(), item);
}

void SCStavioDialog::SetItemLong(int item, int32_t value)
{
    SetDlgItemLong(GetSafeHwnd(), item, value);
}

uint32_t SCStavioDialog::GetItemULong(int item)
{
    return GetDlgItemULong(GetSafeHwnd(), item);
}

void SCStavioDialog::SetItemULong(int item, uint32_t value)
{
    SetDlgItemULong(GetSafeHwnd(), item, value);
}

float SCStavioDialog::GetItemFloat(int item)
{
    return GetDlgItemFloat(GetSafeHwnd(), item);
}

void SCStavioDialog::SetItemFloat(int item, float value, int16_t decimals)
{
    SetDlgItemFloat(GetSafeHwnd(), item, value, decimals);
}

double SCStavioDialog::GetItemDouble(int item)
{
    return GetDlgItemDouble(GetSafeHwnd(), item);
}

void SCStavioDialog::SetItemDouble(int item, double value, int decimals)
{
    SetDlgItemDouble(GetSafeHwnd(), item, value, decimals);
}

void SCStavioDialog::SetItemStringID(int item, int stringId)
{
    SetDlgItemStringID(GetSafeHwnd(), item, stringId);
}

void SCStavioDialog::SetItemCharString(int item, const Tutorix::CharString& text)
{
    SetDlgItemCharString(GetSafeHwnd(), item, text);
}

void SCStavioDialog::SetItemTextN(int item, const char* text, int16_t length)
{
    SetDlgItemTextN(GetSafeHwnd(), item, text, length);
}

void SCStavioDialog::SetItemText(int item, const char* text)
{
    ::SetDlgItemTextA(GetSafeHwnd(), item, text);
}

// `size` is the whole buffer with its terminating null, so a size of 32 reads at most 31
// characters. GetItemTextW counts differently: its maximum leaves the terminator out.
int SCStavioDialog::GetItemText(int item, char* buffer, int16_t size)
{
    return int(::GetDlgItemTextA(GetSafeHwnd(), item, buffer, size));
}

void SCStavioDialog::SetItemTextW(int item, const icu::UnicodeString& text)
{
    SetDlgItemUnicode(GetSafeHwnd(), item, text);
}

// A maximum of 10 is passed on as 11 to make room for the terminator. Zero goes through unchanged,
// as the request for the whole text, and so does 32767, since one more would not fit in int16_t.
int SCStavioDialog::GetItemTextW(int item, icu::UnicodeString& out, int16_t maximum)
{
    // `maximum` counts characters here, the helper's its buffer.
    return GetDlgItemUnicode(GetSafeHwnd(), item, out, maximum > 0 && maximum < 32767 ? int16_t(maximum + 1) : maximum);
}

void SCStavioDialog::GetItemCharString(int item, Tutorix::CharString& out)
{
    GetDlgItemCharString(GetSafeHwnd(), item, out);
}

// The terminator is not counted, so a buffer for GetItemText needs one more byte. A missing item
// gives 0, the same as an empty one.
int SCStavioDialog::GetItemTextLength(int item)
{
    return ::GetWindowTextLengthA(::GetDlgItem(GetSafeHwnd(), item));
}

void SCStavioDialog::LimitItemText(int item, int16_t maximum)
{
    LimitDlgItemText(GetSafeHwnd(), item, maximum);
}

double SCStavioDialog::GetItemMeasurement(int item, int32_t unit)
{
    return GetDlgItemMeasurement(GetSafeHwnd(), item, unit);
}

int32_t SCStavioDialog::GetItemMeasurementLong(int item, int32_t unit)
{
    return GetDlgItemMeasurementLong(GetSafeHwnd(), item, unit);
}

int16_t SCStavioDialog::GetItemMeasurementShort(int item, int32_t unit)
{
    return GetDlgItemMeasurementShort(GetSafeHwnd(), item, unit);
}

int32_t SCStavioDialog::GetItemMeasurementFixed(int item, int32_t unit)
{
    return GetDlgItemMeasurementFixed(GetSafeHwnd(), item, unit);
}

int16_t SCStavioDialog::GetItemMeasurementFixedShort(int item, int32_t unit)
{
    return GetDlgItemMeasurementFixedShort(GetSafeHwnd(), item, unit);
}

void SCStavioDialog::SetItemMeasurement(int item, double value, int32_t unit)
{
    SetDlgItemMeasurement(GetSafeHwnd(), item, value, unit);
}

void SCStavioDialog::SetItemMeasurementLong(int item, int32_t value, int32_t unit)
{
    SetDlgItemMeasurementLong(GetSafeHwnd(), item, value, unit);
}

void SCStavioDialog::SetItemMeasurementShort(int item, int16_t value, int32_t unit)
{
    SetDlgItemMeasurementShort(GetSafeHwnd(), item, value, unit);
}

void SCStavioDialog::SetItemMeasurementFixed(int item, int32_t value, int32_t unit)
{
    SetDlgItemMeasurementFixed(GetSafeHwnd(), item, value, unit);
}

void SCStavioDialog::SetItemMeasurementFixedShort(int item, int16_t value, int32_t unit)
{
    SetDlgItemMeasurementFixedShort(GetSafeHwnd(), item, value, unit);
}

uint8_t SCStavioDialog::GetItemCharByte(int item)
{
    return GetDlgItemCharByte(GetSafeHwnd(), item);
}

uint16_t SCStavioDialog::GetItemCharWord(int item)
{
    return GetDlgItemCharWord(GetSafeHwnd(), item);
}

uint8_t SCStavioDialog::GetItemChar(int item, uint8_t out[2])
{
    return GetDlgItemChar(GetSafeHwnd(), item, out);
}

void SCStavioDialog::SetItemCharByte(int item, uint8_t byte)
{
    SetDlgItemCharByte(GetSafeHwnd(), item, byte);
}

void SCStavioDialog::SetItemCharWord(int item, uint16_t word)
{
    SetDlgItemCharWord(GetSafeHwnd(), item, word);
}

void SCStavioDialog::SetItemChar(int item, const uint8_t* byte)
{
    SetDlgItemChar(GetSafeHwnd(), item, byte);
}

bool SCStavioDialog::ShowItem(int item)
{
    return ShowDlgItem(GetSafeHwnd(), item);
}

bool SCStavioDialog::HideItem(int item)
{
    return HideDlgItem(GetSafeHwnd(), item);
}

bool SCStavioDialog::ShowItemIf(int item, bool show)
{
    return ShowDlgItemIf(GetSafeHwnd(), item, show);
}

bool SCStavioDialog::InvalidateItem(int item, bool erase, bool now)
{
    return InvalidateDlgItem(GetSafeHwnd(), item, erase, now);
}

bool SCStavioDialog::DisableItem(int item)
{
    return DisableDlgItem(GetSafeHwnd(), item);
}

bool SCStavioDialog::EnableItemOn(int item)
{
    return EnableDlgItem(GetSafeHwnd(), item);
}

void SCStavioDialog::DestroyItem(int item)
{
    DestroyDlgItem(GetSafeHwnd(), item);
}

// Uses the same helper as SetItemShort, but takes any dialog's handle. Since it does not go
// through the object, a derived class's override of SetItemShort is not run.
void SetDlgItemShortAlias(HWND dialog, int item, int16_t value)
{
    SetDlgItemShort(dialog, item, value);
}

int16_t GetDlgItemShortAlias(HWND dialog, int item)
{
    return GetDlgItemShort(dialog, item);
}

int32_t GetDlgItemLongAlias(HWND dialog, int item)
{
    return GetDlgItemLong(dialog, item);
}

// Like the other free functions here, this passes by the virtual method, in this case SetItemLong.
void SetDlgItemLongAlias(HWND dialog, int item, int32_t value)
{
    SetDlgItemLong(dialog, item, value);
}
