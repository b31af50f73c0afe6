#include "stv/pagetools/name_position_dialogs.h"

#include <cstring>

#include "stv/pagetools/custom_line_text_position.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/layout/staff_names.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/util/dialog_bool.h"
#include "velmar/util/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kStaffSpaceVvpu = 24;
constexpr int32_t kStaffNameBuffer = 97;

int32_t AlignmentFromCombo(HWND dialog)
{
    const int sel = GetComboSel(dialog, kNamePositionAlignmentCombo);
    return sel >= 1 && sel <= 3 ? sel - 1 : 0;
}

int32_t JustificationFromCombo(HWND dialog)
{
    const int sel = GetComboSel(dialog, kNamePositionJustifyCombo);
    return sel >= 1 && sel <= 5 ? sel - 1 : 0;
}

void LayoutName(STAFFNAMESTUFF& stuff, const NAMEPOS& position)
{
    bool hidden = false;
    bool modified = false;
    LayoutStaffNameBlock(&stuff.block, stuff.staff ? stuff.staff : 1, 0, 0, stuff.abbreviated,
                         uint16_t(stuff.nameText), &hidden, &modified, true, position);
}

// The name position the controls describe.
NAMEPOS PositionFromControls(HWND dialog, STAFFNAMESTUFF& stuff)
{
    stuff.horizontal = GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0);
    stuff.vertical = GetDlgItemMeasurementLong(dialog, kTextPositionVertical, 0);
    NAMEPOS position;
    position.SetOffsets(int16_t(stuff.horizontal), int16_t(stuff.vertical));
    position.SetJustifyBits(JustificationFromCombo(dialog));
    position.SetAlignBits(AlignmentFromCombo(dialog));
    position.SetFlag15(IsDlgItemChecked(dialog, kNamePositionFlagBox));
    return position;
}

void RefreshPreview(HWND dialog, STAFFNAMESTUFF& stuff)
{
    LayoutName(stuff, PositionFromControls(dialog, stuff));
    if (stuff.preview)
        RedrawWindowNow(stuff.preview, true);
}

void PaintStaffNamePreview(HWND control, STAFFNAMESTUFF& stuff)
{
    HWND dialog = GetParent(control);
    stuff.horizontal = GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0);
    stuff.vertical = GetDlgItemMeasurementLong(dialog, kTextPositionVertical, 0);
    GSTATE_SCALES scales;
    scales.CaptureWithScale(100.0f, true);
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    const int32_t keptBase = GlobalGState.GetDeviceYBase();
    RECT client{};
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    const int32_t space = GlobalGState.VvpuToDevY(kStaffSpaceVvpu);
    const int32_t topLine = (client.top + client.bottom) / 2 - 2 * space;
    const int32_t x = (client.left + client.right) / 2;
    if (dc) {
        // The staff: five lines in the right half; the name's reference line at x.
        for (int32_t i = 0; i < 5; ++i) {
            MoveToEx(dc, x, topLine + i * space, nullptr);
            LineTo(dc, client.right, topLine + i * space);
        }
        MoveToEx(dc, x, client.top, nullptr);
        LineTo(dc, x, client.bottom - 1);
        ReleaseDC(control, dc);
    }
    // The origin at (x, top line): page coordinates there are (0, 0).
    GlobalGState.SetHardDisplacement(x, 0);
    GlobalGState.SetDeviceYBase(topLine);
    stuff.block.MoveTo(TextBlockPoint{stuff.horizontal, stuff.vertical});
    stuff.block.DrawTextBlockAt(0, nullptr, 0, 0);
    GlobalGState.SetDeviceYBase(keptBase);
    GlobalGState.SetHardDisplacement(keptX, keptY);
    scales.Restore();
}

struct NameDrag {
    HWND dialog = nullptr;
    HWND control = nullptr;
};

void NameDragStep(int32_t dx, int32_t dy, void* context)
{
    auto* drag = static_cast<NameDrag*>(context);
    SetDlgItemMeasurementLong(drag->dialog, kTextPositionHorizontal,
                              GetDlgItemMeasurementLong(drag->dialog, kTextPositionHorizontal, 0) + dx, 0);
    SetDlgItemMeasurementLong(drag->dialog, kTextPositionVertical,
                              GetDlgItemMeasurementLong(drag->dialog, kTextPositionVertical, 0) + dy, 0);
    RedrawWindowNow(drag->control, true);
}

INT_PTR NamePreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* stuff = static_cast<STAFFNAMESTUFF*>(userData);
    if (!stuff)
        return DefWindowProcA(control, message, wParam, lParam);
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        if (dc && GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false)) {
            PaintStaffNamePreview(control, *stuff);
            GlobalGState.EndOutput();
        }
        EndPaint(control, &paint);
        ValidateRect(control, nullptr);
        return 0;
    }
    if (message == WM_LBUTTONDOWN) {
        NameDrag drag{GetParent(control), control};
        TrackMouseDrag(control, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, NameDragStep, &drag,
                       kMouseDragShiftConstrains);
        return 0;
    }
    return DefWindowProcA(control, message, wParam, lParam);
}

}  // namespace

INT_PTR StaffNamePositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* stuff = static_cast<STAFFNAMESTUFF*>(userData);
    if (!stuff)
        return FALSE;
    if (message == WM_INITDIALOG) {
        char title[128] = "";
        if (LoadResString(int(stuff->title), title, int(sizeof title)))
            SetWindowTextA(dialog, title);
        stuff->preview = CreateDispControl(dialog, kTextPositionPreview, NamePreviewProc, stuff);
        SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, stuff->horizontal, 0);
        SetDlgItemMeasurementLong(dialog, kTextPositionVertical, stuff->vertical, 0);
        FillComboFromResource(dialog, kNamePositionAlignmentCombo, kNameAlignmentList);
        FillComboFromResource(dialog, kNamePositionJustifyCombo, kNameJustifyList);
        SetComboSel(dialog, kNamePositionAlignmentCombo,
                    stuff->alignment == 1 || stuff->alignment == 2 ? stuff->alignment + 1 : 1);
        SetComboSel(dialog, kNamePositionJustifyCombo,
                    stuff->justification >= 1 && stuff->justification <= 4 ? stuff->justification + 1 : 1);
        CheckDlgButton(dialog, kNamePositionFlagBox, stuff->nameFlag ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case IDOK:
        stuff->horizontal = GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0);
        stuff->vertical = GetDlgItemMeasurementLong(dialog, kTextPositionVertical, 0);
        stuff->alignment = AlignmentFromCombo(dialog);
        stuff->justification = JustificationFromCombo(dialog);
        stuff->nameFlag = IsDlgItemChecked(dialog, kNamePositionFlagBox);
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case kNamePositionAlignmentCombo:
        if (code == CBN_SELCHANGE) {
            const int32_t alignment = AlignmentFromCombo(dialog);
            if (alignment != stuff->alignment) {
                // Another side: the name starts again at that side.
                stuff->alignment = alignment;
                stuff->horizontal = 0;
                SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0, 0);
            }
            SetComboSel(dialog, kNamePositionJustifyCombo, alignment + 1);
            RefreshPreview(dialog, *stuff);
        }
        return TRUE;
    case kNamePositionJustifyCombo:
        if (code == CBN_SELCHANGE)
            RefreshPreview(dialog, *stuff);
        return TRUE;
    case kTextPositionHorizontal:
    case kTextPositionVertical:
        if (code == EN_KILLFOCUS && stuff->preview)
            RedrawWindowNow(stuff->preview, true);
        return TRUE;
    case kNamePositionFlagBox:
        RefreshPreview(dialog, *stuff);
        return TRUE;
    default:
        return FALSE;
    }
}

bool RunStaffNamePositionDialog(HWND parent, bool abbreviated, NAMEPOS& position, int16_t nameText, int16_t staff,
                                uint32_t title)
{
    STAFFNAMESTUFF stuff;
    stuff.kind = kStaffNameStuffKind;
    int16_t h = 0;
    int16_t v = 0;
    position.GetOffsets(&h, &v);
    stuff.horizontal = h;
    stuff.vertical = v;
    stuff.justification = position.GetJustifyBits();
    stuff.alignment = position.GetAlignBits();
    stuff.nameFlag = position.GetFlag15();
    stuff.nameText = nameText;
    stuff.staff = staff;
    stuff.abbreviated = abbreviated;
    stuff.title = title;
    LayoutName(stuff, position);
    if (!RunDialogBoxBool(kTextPositionDialogId, StaffNamePositionProc, parent, &stuff, nullptr))
        return false;
    position.SetOffsets(int16_t(stuff.horizontal), int16_t(stuff.vertical));
    position.SetJustifyBits(stuff.justification);
    position.SetAlignBits(stuff.alignment);
    position.SetFlag15(stuff.nameFlag);
    return true;
}

bool EditStaffNamePosition(HWND parent, bool abbreviated, NAMEPOS& position, int16_t nameText, int16_t staff)
{
    return RunStaffNamePositionDialog(parent, abbreviated, position, nameText, staff,
                                      abbreviated ? kStaffAbbrNameTitle : kStaffNameTitle);
}

int16_t ChooseDefaultNamePreviewStaff(bool abbreviated)
{
    IULIST list(0);
    int16_t best = 0;
    int32_t longest = 0;
    for (int32_t slot = 1;; ++slot) {
        const int16_t staff = list.GetInstFromSlot(slot);
        if (staff == 0)
            break;
        char name[kStaffNameBuffer] = "";
        const int32_t length = GetStaffNameAt(staff, 1, name, kStaffNameBuffer, !abbreviated);
        if (length > longest) {
            longest = length;
            best = staff;
        }
    }
    if (best == 0)
        best = GetInstFromSlot(0, 1);
    return best ? best : 1;
}

bool EditDefaultStaffNamePosition(HWND parent, bool abbreviated, NAMEPOS& position)
{
    const int16_t staff = ChooseDefaultNamePreviewStaff(abbreviated);
    const StaffSpec spec(staff);
    return RunStaffNamePositionDialog(parent, abbreviated, position, int16_t(spec.GetNameBlock(abbreviated)), staff,
                                      abbreviated ? kDefaultStaffAbbrNameTitle : kDefaultStaffNameTitle);
}
