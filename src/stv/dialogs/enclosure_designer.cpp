#include "stv/dialogs/enclosure_designer.h"

#include <algorithm>

#include "stv/dialogs/repeat_dialogs.h"
#include "velmar/expressions/enclosure.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/dialog_bool.h"
#include "velmar/util/dialog_items.h"
#include "win32/winuser.h"

namespace {

enum : int {
    kPreview = 10,
    kFixedSize = 11,
    kLineWidth = 12,
    kHeight = 13,
    kWidth = 14,
    kOffsetX = 15,
    kOffsetY = 16,
    kDefaultButton = 17,
    kOpaque = 18,
    kMarginRule = 19,
    kRemovedAtStart = 20,
    kShape = 108,
};

struct DesignerData {
    uint16_t tag = 0;
    uint16_t id = 0;
    ENCLCALLBACK* preview = nullptr;
    bool showButton17 = false;
    bool busy = false;
    int32_t pointX = 0;
    int32_t pointY = 0;
};

int16_t Clamp16(int32_t v)
{
    return int16_t(std::clamp<int32_t>(v, -32768, 32767));
}

void Apply(HWND dialog, DesignerData& data)
{
    if (data.busy)
        return;
    Enclosure e;
    e.Load(data.tag, data.id);
    e.xAdd = GetDlgItemMeasurementShort(dialog, kOffsetX, 0);
    e.yAdd = GetDlgItemMeasurementShort(dialog, kOffsetY, 0);
    e.yMargin = Clamp16(GetDlgItemMeasurementShort(dialog, kHeight, 0) / 2);
    e.xMargin = Clamp16(GetDlgItemMeasurementShort(dialog, kWidth, 0) / 2);
    const int shape = std::max(1, GetComboSel(dialog, kShape)) - 1;
    e.flag = uint16_t((e.flag & ~kEnclosureShapeMask) | (shape & kEnclosureShapeMask));
    e.flag = IsDlgItemChecked(dialog, kFixedSize) ? uint16_t(e.flag | kEnclosureFixedSize)
                                                  : uint16_t(e.flag & ~kEnclosureFixedSize);
    e.flag = IsDlgItemChecked(dialog, kOpaque) ? uint16_t(e.flag | kEnclosureOpaque)
                                               : uint16_t(e.flag & ~kEnclosureOpaque);
    EnableDlgItem(dialog, kOpaque);
    e.flag = uint16_t(e.flag & ~(kEnclosureWidthAtLeastHeight | kEnclosureEqualSides));
    const int rule = GetComboSel(dialog, kMarginRule);
    if (rule == 2)
        e.flag = uint16_t(e.flag | kEnclosureWidthAtLeastHeight);
    else if (rule == 3)
        e.flag = uint16_t(e.flag | kEnclosureEqualSides);
    e.lineWidth = GetDlgItemMeasurementFixedShort(dialog, kLineWidth, 0);
    e.Save(data.tag, data.id);
    if (HWND preview = GetDlgItem(dialog, kPreview))
        RedrawWindowNow(preview, true);
}

// The preview: the caller draws its item around the control's centre.
INT_PTR PreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<DesignerData*>(userData);
    if (message != WM_PAINT || !data)
        return DefWindowProcA(control, message, wParam, lParam);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(control, &paint);
    if (dc && data->preview && GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false)) {
        const int32_t keptX = GlobalGState.GetHardDisplacementX();
        const int32_t keptY = GlobalGState.GetHardDisplacementY();
        const int32_t keptBase = GlobalGState.GetDeviceYBase();
        RECT client{};
        GetClientRect(control, &client);
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(client.bottom);
        ERECT box{};
        data->preview->Update(GlobalGState.DevToVvpuX(client.right / 2), GlobalGState.DevToVvpuY(client.bottom / 2),
                              &box);
        GlobalGState.EndOutput();
        GlobalGState.SetHardDisplacement(keptX, keptY);
        GlobalGState.SetDeviceYBase(keptBase);
    }
    EndPaint(control, &paint);
    ValidateRect(control, nullptr);
    return 0;
}

void Init(HWND dialog, DesignerData& data)
{
    if (!data.showButton17)
        if (HWND b = GetDlgItem(dialog, kDefaultButton))
            DestroyWindow(b);
    Enclosure e;
    if (!e.Load(data.tag, data.id) || (e.flag & kEnclosureShapeMask) == 0)
        e.Init();
    CreateDispControl(dialog, kPreview, PreviewProc, &data);
    data.busy = true;
    FillComboFromResource(dialog, kShape, kEnclosureDesignerShapeList);
    SetComboSel(dialog, kShape, (e.flag & kEnclosureShapeMask) + 1);
    FillComboFromResource(dialog, kMarginRule, kEnclosureDesignerMarginRuleList);
    SetComboSel(dialog, kMarginRule,
                (e.flag & kEnclosureEqualSides) ? 3 : ((e.flag & kEnclosureWidthAtLeastHeight) ? 2 : 1));
    SetDlgItemMeasurementFixedShort(dialog, kLineWidth, e.lineWidth, 0);
    SetDlgItemMeasurementShort(dialog, kOffsetX, e.xAdd, 0);
    SetDlgItemMeasurementShort(dialog, kOffsetY, e.yAdd, 0);
    SetDlgItemMeasurementShort(dialog, kHeight, Clamp16(e.yMargin * 2), 0);
    SetDlgItemMeasurementShort(dialog, kWidth, Clamp16(e.xMargin * 2), 0);
    CheckDlgButton(dialog, kFixedSize, (e.flag & kEnclosureFixedSize) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kOpaque, (e.flag & kEnclosureOpaque) ? BST_CHECKED : BST_UNCHECKED);
    if (HWND removed = GetDlgItem(dialog, kRemovedAtStart))
        DestroyWindow(removed);
    data.busy = false;
    Apply(dialog, data);
}

INT_PTR DesignerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<DesignerData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        Init(dialog, *data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    switch (item) {
    case IDOK: {
        Enclosure e;
        e.Load(data->tag, data->id);
        e.lineWidth = GetDlgItemMeasurementFixedShort(dialog, kLineWidth, 0);
        e.Save(data->tag, data->id);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
    case kDefaultButton:
        EndDialog(dialog, item);
        return TRUE;
    case kFixedSize:
    case kLineWidth:
    case kHeight:
    case kWidth:
    case kOffsetX:
    case kOffsetY:
    case kOpaque:
    case kMarginRule:
    case kShape:
        if (item == kFixedSize || item == kOpaque || item == kMarginRule || item == kShape ||
            HIWORD(wParam) == EN_CHANGE)
            Apply(dialog, *data);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool RunEnclosureDesigner(HWND owner, uint16_t tag, uint16_t id, ENCLCALLBACK* preview, bool* ended17)
{
    DesignerData data;
    data.tag = tag;
    data.id = id;
    data.preview = preview;
    data.showButton17 = ended17 != nullptr;
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    GlobalGState.SetHardDisplacement(0, 0);
    Enclosure kept;
    const bool existed = kept.Load(tag, id);
    const int result = RunDialogBox(kEnclosureDesignerDialog, DesignerProc, owner, &data, nullptr);
    if (result == IDCANCEL || result < 0) {
        // The record goes back to what it was, absent included.
        if (existed)
            kept.Save(tag, id);
        else
            Enclosure::Delete(tag, id);
    } else if (ended17) {
        *ended17 = result == kDefaultButton;
    }
    GlobalGState.SetHardDisplacement(keptX, keptY);
    return result != IDCANCEL && result >= 0;
}
