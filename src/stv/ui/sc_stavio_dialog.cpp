#include "stv/ui/sc_stavio_dialog.h"

#include "velmar/util/dialog_items.h"
#include "velmar/util/resource_text.h"
#include "win32/winuser.h"

SCStavioDialog::SCStavioDialog(UINT templateId, CWnd* parent) : SCWinDialog(templateId, parent, true) {}

SCStavioDialog::~SCStavioDialog() = default;

void SCStavioDialog::OnOK()
{
    SCWinDialog::OnOK();
}

void SCStavioDialog::OnCancel()
{
    SCWinDialog::OnCancel();
}

HWND SCStavioDialog::GetItem(int item)
{
    return ::GetDlgItem(GetSafeHwnd(), item);
}

void SCStavioDialog::SetItemStringID(int item, int stringId)
{
    SetDlgItemStringID(GetSafeHwnd(), item, stringId);
}

void SCStavioDialog::SetItemText(int item, const char* text)
{
    SetDlgItemTextA(GetSafeHwnd(), item, text);
}

int SCStavioDialog::GetItemText(int item, char* buffer, int16_t size)
{
    return int(GetDlgItemTextA(GetSafeHwnd(), item, buffer, size));
}

void SCStavioDialog::ClearItemText(int item)
{
    ClearDlgItemText(GetSafeHwnd(), item);
}

bool SCStavioDialog::IsItemTextEmpty(int item)
{
    return IsDlgItemTextEmpty(GetSafeHwnd(), item);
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

int16_t SCStavioDialog::GetItemShort(int item)
{
    return GetDlgItemShort(GetSafeHwnd(), item);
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

int SCStavioDialog::GetItemTextLength(int item)
{
    return GetWindowTextLengthA(GetItem(item));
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

void SCStavioDialog::SetItemCharByte(int item, uint8_t byte)
{
    SetDlgItemCharByte(GetSafeHwnd(), item, byte);
}

void SCStavioDialog::SetItemCharWord(int item, uint16_t word)
{
    SetDlgItemCharWord(GetSafeHwnd(), item, word);
}

void SCStavioDialog::ShowItem(int item)
{
    ::ShowWindow(GetItem(item), SW_SHOW);
}

void SCStavioDialog::HideItem(int item)
{
    HideDlgItem(GetSafeHwnd(), item);
}

void SCStavioDialog::DisableItem(int item)
{
    DisableDlgItem(GetSafeHwnd(), item);
}
