#include "stv/dialogs/line_option_dialogs.h"

#include "velmar/util/dialog_bool.h"
#include "velmar/util/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace lineoptions {

constexpr int32_t kShadeMax = 100;
constexpr int32_t kShadeLineStep = 1;
constexpr int32_t kShadePageStep = 25;
constexpr int32_t kFirstUnitKind = 1;
constexpr int32_t kLastUnitKind = 7;
constexpr int32_t kUnitNameBase = 7189;
constexpr int kUnitRadios[kLastUnitKind] = {50, 10, 20, 40, 30, 11, 60};

int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

int32_t UnitOfCombo(HWND dialog, int combo)
{
    const int position = GetComboSel(dialog, combo);
    return position > 0 ? position : int32_t(GetMeasurementUnit());
}

struct DashData {
    int32_t dash = 0;
    int32_t gap = 0;
    int32_t unit = 0;
    bool filling = false;
};

void ShowDash(HWND dialog, DashData& data)
{
    data.filling = true;
    SetDlgItemMeasurementLong(dialog, kDashLengthField, data.dash, data.unit);
    SetDlgItemMeasurementLong(dialog, kDashGapField, data.gap, data.unit);
    data.filling = false;
}

INT_PTR DashProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<DashData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        data->unit = int32_t(GetMeasurementUnit());
        FillComboFromResource(dialog, kDashUnitCombo, kUnitListResource);
        SetComboSel(dialog, kDashUnitCombo, data->unit);
        ShowDash(dialog, *data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (item == kDashUnitCombo && code == CBN_SELCHANGE) {
        data->dash = GetDlgItemMeasurementLong(dialog, kDashLengthField, data->unit);
        data->gap = GetDlgItemMeasurementLong(dialog, kDashGapField, data->unit);
        data->unit = UnitOfCombo(dialog, kDashUnitCombo);
        ShowDash(dialog, *data);
        return TRUE;
    }
    if (item == kDashGapField && code == EN_CHANGE && !data->filling) {
        if (GetDlgItemMeasurementLong(dialog, kDashGapField, data->unit) < 0) {
            data->filling = true;
            SetDlgItemMeasurementLong(dialog, kDashGapField, kDefaultDashLength, data->unit);
            data->filling = false;
        }
        return TRUE;
    }
    if (item == kDashDefaultButton && code == BN_CLICKED) {
        data->dash = kDefaultDashLength;
        data->gap = kDefaultDashLength;
        ShowDash(dialog, *data);
        return TRUE;
    }
    if (item == IDOK) {
        data->dash = GetDlgItemMeasurementLong(dialog, kDashLengthField, data->unit);
        data->gap = GetDlgItemMeasurementLong(dialog, kDashGapField, data->unit);
        NormaliseDash(&data->dash, &data->gap);
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (item == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

struct WidthData {
    int32_t width64 = 0;
    int32_t unit = 0;
};

INT_PTR LineWidthProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<WidthData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        data->unit = int32_t(GetMeasurementUnit());
        FillComboFromResource(dialog, kLineWidthUnitCombo, kUnitListResource);
        SetComboSel(dialog, kLineWidthUnitCombo, data->unit);
        SetDlgItemMeasurementFixed(dialog, kLineWidthField, data->width64, data->unit);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    if (item == kLineWidthUnitCombo && HIWORD(wParam) == CBN_SELCHANGE) {
        data->width64 = GetDlgItemMeasurementFixed(dialog, kLineWidthField, data->unit);
        data->unit = UnitOfCombo(dialog, kLineWidthUnitCombo);
        SetDlgItemMeasurementFixed(dialog, kLineWidthField, data->width64, data->unit);
        return TRUE;
    }
    if (item == IDOK) {
        data->width64 = GetDlgItemMeasurementFixed(dialog, kLineWidthField, data->unit);
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (item == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

struct ShadeData {
    int32_t percent = 0;
    uint8_t flag = 0;
    bool filling = false;
};

void ShowShade(HWND dialog, ShadeData& data, int32_t shown, bool select)
{
    data.filling = true;
    SetDlgItemInt(dialog, kShadeField, UINT(shown), TRUE);
    data.filling = false;
    if (select)
        SendDlgItemMessageA(dialog, kShadeField, EM_SETSEL, 0, -1);
    SetScrollPos(GetDlgItem(dialog, kShadeScrollBar), SB_CTL, shown, TRUE);
}

INT_PTR ShadeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<ShadeData*>(userData);
    if (!data)
        return FALSE;
    HWND bar = GetDlgItem(dialog, kShadeScrollBar);
    if (message == WM_INITDIALOG) {
        data->percent = Clamp(data->percent, 0, kShadeMax);
        SetScrollRange(bar, SB_CTL, 0, kShadeMax, FALSE);
        ShowShade(dialog, *data, kShadeMax - data->percent, false);
        CheckDlgButton(dialog, kShadeFlagCheck, data->flag ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message == WM_HSCROLL) {
        const int32_t shown = ShadeScrollPosition(GetScrollPos(bar, SB_CTL), LOWORD(wParam), HIWORD(wParam));
        ShowShade(dialog, *data, shown, true);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    if (item == kShadeField && HIWORD(wParam) == EN_CHANGE && !data->filling) {
        const int32_t typed = int32_t(GetDlgItemInt(dialog, kShadeField, nullptr, TRUE));
        const int32_t kept = Clamp(typed, 0, kShadeMax);
        if (kept != typed) {
            data->filling = true;
            SetDlgItemInt(dialog, kShadeField, UINT(kept), TRUE);
            data->filling = false;
        }
        SetScrollPos(bar, SB_CTL, kept, TRUE);
        return TRUE;
    }
    if (item == IDOK) {
        const int32_t shown = Clamp(int32_t(GetDlgItemInt(dialog, kShadeField, nullptr, TRUE)), 0, kShadeMax);
        data->percent = kShadeMax - shown;
        data->flag = IsDlgButtonChecked(dialog, kShadeFlagCheck) == BST_CHECKED ? 1 : 0;
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (item == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

struct ValueData {
    int32_t value = 0;
    int32_t kind = kFirstUnitKind;
};

void ShowValue(HWND dialog, const ValueData& data)
{
    SetDlgItemMeasurementLong(dialog, kValueField, data.value, data.kind);
    CheckDlgButton(dialog, ValueUnitRadio(data.kind), BST_CHECKED);
    char name[64] = {};
    LoadResString(kUnitNameBase + data.kind, name, int(sizeof name));
    SetDlgItemTextA(dialog, kValueUnitName, name);
}

INT_PTR ValueWithUnitProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<ValueData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        if (data->kind < kFirstUnitKind || data->kind > kLastUnitKind)
            data->kind = kFirstUnitKind;
        ShowValue(dialog, *data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    for (int32_t kind = kFirstUnitKind; kind <= kLastUnitKind; ++kind) {
        if (item != ValueUnitRadio(kind) || HIWORD(wParam) != BN_CLICKED)
            continue;
        data->value = GetDlgItemMeasurementLong(dialog, kValueField, data->kind);
        CheckDlgButton(dialog, ValueUnitRadio(data->kind), BST_UNCHECKED);
        data->kind = kind;
        ShowValue(dialog, *data);
        return TRUE;
    }
    if (item == IDOK) {
        const int32_t value = GetDlgItemMeasurementLong(dialog, kValueField, data->kind);
        data->value = value <= 0 ? 1 : value;
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (item == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace lineoptions

void NormaliseDash(int32_t* dash, int32_t* gap)
{
    if (*gap < 0) {
        *dash = kDefaultDashLength;
        *gap = -1;
    } else if (*dash == 0 || *gap == 0) {
        *dash = kDefaultDashLength;
        *gap = 0;
    }
}

bool DoDashDialog(HWND parent, int32_t* dash, int32_t* gap)
{
    if (!dash || !gap)
        return false;
    lineoptions::DashData data;
    data.dash = *dash;
    data.gap = *gap;
    if (!RunDialogBoxBool(kDashDialog, lineoptions::DashProc, parent, &data, nullptr))
        return false;
    *dash = data.dash;
    *gap = data.gap;
    return true;
}

bool DoLineWidthDialog(HWND parent, int32_t* width64)
{
    if (!width64)
        return false;
    lineoptions::WidthData data;
    data.width64 = *width64;
    if (!RunDialogBoxBool(kLineWidthDialog, lineoptions::LineWidthProc, parent, &data, nullptr))
        return false;
    *width64 = data.width64;
    return true;
}

int32_t ShadeScrollPosition(int32_t position, int code, int32_t thumb)
{
    using namespace lineoptions;
    switch (code) {
    case SB_LINELEFT: position -= kShadeLineStep; break;
    case SB_LINERIGHT: position += kShadeLineStep; break;
    case SB_PAGELEFT: position -= kShadePageStep; break;
    case SB_PAGERIGHT: position += kShadePageStep; break;
    case SB_LEFT: position -= kShadeMax; break;
    case SB_RIGHT: position += kShadeMax; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = thumb; break;
    default: break;
    }
    return Clamp(position, 0, kShadeMax);
}

bool DoShadeDialog(HWND parent, int16_t* percent, uint8_t* flag)
{
    if (!percent || !flag)
        return false;
    lineoptions::ShadeData data;
    data.percent = *percent;
    data.flag = *flag;
    if (!RunDialogBoxBool(kShadeDialog, lineoptions::ShadeProc, parent, &data, nullptr))
        return false;
    *percent = int16_t(data.percent);
    *flag = data.flag;
    return true;
}

int ValueUnitRadio(int32_t kind)
{
    using namespace lineoptions;
    if (kind < kFirstUnitKind || kind > kLastUnitKind)
        kind = kFirstUnitKind;
    return kUnitRadios[kind - kFirstUnitKind];
}

bool DoValueWithUnitDialog(HWND parent, int32_t* value, int32_t* unitKind)
{
    if (!value || !unitKind)
        return false;
    lineoptions::ValueData data;
    data.value = *value;
    data.kind = *unitKind;
    if (!RunDialogBoxBool(kValueWithUnitDialog, lineoptions::ValueWithUnitProc, parent, &data, nullptr))
        return false;
    const bool changed = data.value != *value || data.kind != *unitKind;
    *value = data.value;
    *unitKind = data.kind;
    return changed;
}

void SetArrowhead(ArrowheadRecord& record, bool start, int16_t style, int16_t shape)
{
    if (start) {
        record.startStyle = style;
        record.startShape = shape;
        record.startExtra = 0;
    } else {
        record.endStyle = style;
        record.endShape = shape;
        record.endExtra = 0;
    }
}
