/*
 * Lets the user place one text of a custom line by typing two offsets or dragging the text in a
 * preview. EditCustomLineTextPosition fills a SmartShapeTextStuff on its stack, and the dialog and
 * preview procedures both receive it as user data. The two offset fields hold the current state:
 * painting and OK read them, and a drag writes them. The caller's line changes only after the
 * dialog is confirmed.
 */
#include "stv/pagetools/custom_line_text_position.h"

#include "stv/dialogs/custom_line_sample.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// The middle texts share their place; the preview shows only the edited one.
constexpr int32_t kFullMiddleText = 3;
constexpr int32_t kShortMiddleText = 4;
constexpr int kUnusedItems[] = {6, 7, 8, 13, 14, 15};

// The fields are read first, so a typed offset shows at the next paint without a separate update.
// The displacement and the Y base belong to the global graphics state, so they are kept and put
// back around the drawing; otherwise later drawing would inherit the preview's origin.
void PaintPreview(HWND control, SmartShapeTextStuff& stuff, HWND dialog)
{
    ReadTextPositionOffsets(dialog, stuff);
    GSTATE_SCALES scales;
    scales.CaptureWithScale(100.0f, true);
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    const int32_t keptBase = GlobalGState.GetDeviceYBase();
    GlobalGState.SetHardDisplacement(0, 0);
    RECT client{};
    GetClientRect(control, &client);
    GlobalGState.SetDeviceYBase(client.bottom);
    DrawCustomLineSample(CustomLineTextPreviewLine(stuff), client);
    GlobalGState.SetDeviceYBase(keptBase);
    GlobalGState.SetHardDisplacement(keptX, keptY);
    scales.Restore();
}

// Lives on PreviewProc's stack, so pointers to it are good only until TrackMouseDrag returns.
struct PreviewDrag {
    HWND dialog = nullptr;
    HWND control = nullptr;
    SmartShapeTextStuff* stuff = nullptr;
};

// Each call adds to what the fields show now, so dx and dy count as movement since the previous
// call: from 10, steps of 3 and 2 end at 15.
void PreviewDragStep(int32_t dx, int32_t dy, void* context)
{
    auto* drag = static_cast<PreviewDrag*>(context);
    // The offsets move by the pixels the mouse moved, whatever the scale.
    const int32_t h = GetDlgItemMeasurementLong(drag->dialog, kTextPositionHorizontal, 0) + dx;
    const int32_t v = GetDlgItemMeasurementLong(drag->dialog, kTextPositionVertical, 0) + dy;
    SetDlgItemMeasurementLong(drag->dialog, kTextPositionHorizontal, h, 0);
    SetDlgItemMeasurementLong(drag->dialog, kTextPositionVertical, v, 0);
    drag->stuff->horizontal = h;
    drag->stuff->vertical = v;
    RedrawWindowNow(drag->control, true);
}

INT_PTR PreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* stuff = static_cast<SmartShapeTextStuff*>(userData);
    HWND dialog = GetParent(control);
    if (!stuff)
        return DefWindowProcA(control, message, wParam, lParam);
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        // When output cannot begin, the drawing is skipped, but EndPaint below still runs, since
        // each BeginPaint needs its match.
        if (dc && GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false)) {
            PaintPreview(control, *stuff, dialog);
            GlobalGState.EndOutput();
        }
        EndPaint(control, &paint);
        ValidateRect(control, nullptr);
        return 0;
    }
    if (message == WM_LBUTTONDOWN) {
        PreviewDrag drag{dialog, control, stuff};
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        TrackMouseDrag(control, at, PreviewDragStep, &drag, kMouseDragShiftConstrains);
        return 0;
    }
    return DefWindowProcA(control, message, wParam, lParam);
}

}  // namespace

void ReadTextPositionOffsets(HWND dialog, XYPOSSTUFF& stuff)
{
    stuff.horizontal = GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0);
    stuff.vertical = GetDlgItemMeasurementLong(dialog, kTextPositionVertical, 0);
}

// Works on a copy, so clearing the other middle text's reference here never reaches stuff.line or
// the caller's line. For text 3 it is text 4 that disappears, and the reverse.
CustomLine CustomLineTextPreviewLine(const SmartShapeTextStuff& stuff)
{
    CustomLine shown = stuff.line;
    shown.SetTextOffset(stuff.textIndex, TextOffset{stuff.horizontal, stuff.vertical});
    if (stuff.textIndex == kFullMiddleText)
        shown.SetTextRef(kShortMiddleText, 0);
    else if (stuff.textIndex == kShortMiddleText)
        shown.SetTextRef(kFullMiddleText, 0);
    return shown;
}

INT_PTR CustomLineTextPositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* stuff = static_cast<SmartShapeTextStuff*>(userData);
    if (!stuff)
        return FALSE;
    if (message == WM_INITDIALOG) {
        char title[128] = "";
        if (LoadResString(int(stuff->title), title, int(sizeof title)))
            SetWindowTextA(dialog, title);
        stuff->preview = CreateDispControl(dialog, kTextPositionPreview, PreviewProc, stuff);
        SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, stuff->horizontal, 0);
        SetDlgItemMeasurementLong(dialog, kTextPositionVertical, stuff->vertical, 0);
        // Items the template lacks are passed over.
        for (int item : kUnusedItems)
            if (HWND unused = GetDlgItem(dialog, item))
                DestroyWindow(unused);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    if (item == IDOK) {
        ReadTextPositionOffsets(dialog, *stuff);
        EndDialogBool(dialog, true);
        return TRUE;
    }
    if (item == IDCANCEL) {
        EndDialogBool(dialog, false);
        return TRUE;
    }
    // Leaving a field only asks for a redraw; the paint itself fetches the new offsets from the
    // fields.
    if ((item == kTextPositionHorizontal || item == kTextPositionVertical) && HIWORD(wParam) == EN_KILLFOCUS) {
        if (stuff->preview)
            RedrawWindowNow(stuff->preview, true);
        return TRUE;
    }
    return FALSE;
}

// The dialog works on a copy of the line, and only the edited text's offset is written back. A
// confirmed offset of 70000 is stored as 4464, its low 16 bits read as a signed value.
bool EditCustomLineTextPosition(HWND parent, int32_t textIndex, CustomLine& line)
{
    SmartShapeTextStuff stuff;
    stuff.kind = kCustomLineRecordKind;
    stuff.title = kCustomLineTextPositionTitle;
    stuff.textIndex = textIndex;
    const TextOffset offset = line.GetTextOffset(textIndex);
    stuff.horizontal = offset.horizontal;
    stuff.vertical = offset.vertical;
    stuff.line = line;
    if (!RunDialogBoxBool(kTextPositionDialogId, CustomLineTextPositionProc, parent, &stuff, nullptr))
        return false;
    // The line keeps 16-bit offsets: a longer value is cut to its low word.
    line.SetTextOffset(textIndex, TextOffset{int16_t(stuff.horizontal), int16_t(stuff.vertical)});
    return true;
}
