/*
 * Runs the modal dialogs that edit a line's dash, width, shade and arrowheads and a value with its
 * unit, and draws their previews. Each Do function copies the caller's values into a data struct,
 * hands it to the dialog procedure as user data, and copies it back only when the dialog ends with
 * OK. Measurement fields hold text in the unit last shown, so a procedure reads them in the old
 * unit before it switches. Previews draw off-screen through the global graphics state, which the
 * sample drawing changes and then puts back.
 */
#include "stv/dialogs/line_option_dialogs.h"

#include "stv/dialogs/line_style_grid.h"
#include "stv/dialogs/shape_select_dialog.h"
#include "velmar/graphics/draw_rect_outline.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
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
// Indexed by kind minus 1. The item numbers do not follow the kinds: kind 4 is radio 40 but kind 5
// is radio 30.
constexpr int kUnitRadios[kLastUnitKind] = {50, 10, 20, 40, 30, 11, 60};

int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// The combo row is itself the unit number. Row 0 and an empty selection (negative) name no unit
// and fall back to the program's current one.
int32_t UnitOfCombo(HWND dialog, int combo)
{
    const int position = GetComboSel(dialog, combo);
    return position > 0 ? position : int32_t(GetMeasurementUnit());
}

// The pen style of the line sample: its width is not scaled.
constexpr uint32_t kLineSamplePenStyle = 1;
// Both widths are negative, so DrawLineSample takes them as 3 and 1 device pixels instead of 64ths
// of a VVPU.
constexpr int32_t kDashPreviewWidth = -3;
constexpr int32_t kArrowheadPreviewWidth = -1;
constexpr int32_t kShadePreviewFill = 1;

// Paints a preview: an off-screen bitmap cleared to white, the global
// graphics state on it at 100 percent while `draw` runs, then copied on.
template <typename Draw>
INT_PTR PaintPreview(HWND control, UINT message, WPARAM wParam, LPARAM lParam, Draw draw)
{
    if (message != WM_PAINT)
        return DefWindowProcA(control, message, wParam, lParam);
    PAINTSTRUCT paint{};
    HDC target = BeginPaint(control, &paint);
    RECT client{};
    GetClientRect(control, &client);
    HDC dc = target ? CreateCompatibleDC(target) : nullptr;
    // Made compatible with the target, not with the new memory DC: that one still holds its
    // initial monochrome bitmap and would give a black and white preview.
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(target, client.right, client.bottom) : nullptr;
    if (bitmap) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
        // When output cannot begin, draw is skipped and the white bitmap is still copied, so the
        // control shows an empty preview rather than stale pixels.
        if (GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false)) {
            draw(client);
            GlobalGState.EndOutput();
        }
        BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
    }
    if (dc)
        DeleteDC(dc);
    // Reached even when the DC or bitmap could not be made, because a BeginPaint needs its
    // EndPaint or the paint message keeps coming.
    EndPaint(control, &paint);
    ValidateRect(control, nullptr);
    return 0;
}

// The drawing state of a preview for as long as it lives: scale 100, no
// displacement, the device y base at the rectangle's bottom; put back after.
class PreviewDrawingState {
public:
    // The initialisers read the old displacement and y base before the body overwrites them;
    // reading them later would save the preview's own values.
    explicit PreviewDrawingState(const RECT& rect)
        : keptX(GlobalGState.GetHardDisplacementX()),
          keptY(GlobalGState.GetHardDisplacementY()),
          keptBase(GlobalGState.GetDeviceYBase())
    {
        scales.CaptureWithScale(100.0f, true);
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(rect.bottom);
    }
    // Undoes the constructor's changes in reverse order, on every way out of the drawing code that
    // holds the object.
    ~PreviewDrawingState()
    {
        GlobalGState.SetDeviceYBase(keptBase);
        GlobalGState.SetHardDisplacement(keptX, keptY);
        scales.Restore();
    }
    // A copy would put the saved state back a second time, so copying is ruled out.
    PreviewDrawingState(const PreviewDrawingState&) = delete;
    PreviewDrawingState& operator=(const PreviewDrawingState&) = delete;

private:
    GSTATE_SCALES scales;
    int32_t keptX;
    int32_t keptY;
    int32_t keptBase;
};

void RedrawPreview(HWND dialog, int item)
{
    RedrawWindowNow(GetDlgItem(dialog, item), true);
}

// What DashProc and its preview share. The unit is the one the field texts are written in at the
// moment, and must change only together with those texts; filling is true while the program itself
// writes the fields, so that the EN_CHANGE this raises is not taken for typing.
struct DashData {
    int32_t dash = 0;
    int32_t gap = 0;
    int32_t unit = 0;
    bool filling = false;
    HWND dialog = nullptr;
};

// Draws from the texts in the fields, not from data.dash and data.gap, which are brought up to
// date only on a unit change, the default button and OK.
INT_PTR DashPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<DashData*>(userData);
    return PaintPreview(control, message, wParam, lParam, [&](const RECT& client) {
        if (!data || !data->dialog)
            return;
        DrawLineSample(kDashPreviewWidth, GetDlgItemMeasurementLong(data->dialog, kDashLengthField, data->unit),
                       GetDlgItemMeasurementLong(data->dialog, kDashGapField, data->unit), client, nullptr);
    });
}

// Without the flag, a stored gap of -1 would reach the negative gap check in DashProc as if typed
// and be replaced by the default length.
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
        // The preview draws nothing while this is null, so it is set before the preview control is
        // created.
        data->dialog = dialog;
        data->unit = int32_t(GetMeasurementUnit());
        FillComboFromResource(dialog, kDashUnitCombo, kLineOptionUnitList);
        SetComboSel(dialog, kDashUnitCombo, data->unit);
        ShowDash(dialog, *data);
        CreateDispControl(dialog, kLinePreview, DashPreviewProc, data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (item == kDashUnitCombo && code == CBN_SELCHANGE) {
        // Both fields are read in the old unit before the unit changes. In the other order a text
        // of 2 would be taken as 2 of the new unit and the length itself would change.
        data->dash = GetDlgItemMeasurementLong(dialog, kDashLengthField, data->unit);
        data->gap = GetDlgItemMeasurementLong(dialog, kDashGapField, data->unit);
        data->unit = UnitOfCombo(dialog, kDashUnitCombo);
        ShowDash(dialog, *data);
        return TRUE;
    }
    if (item == kDashLengthField && code == EN_CHANGE && !data->filling) {
        RedrawPreview(dialog, kLinePreview);
        return TRUE;
    }
    if (item == kDashGapField && code == EN_CHANGE && !data->filling) {
        // A typed negative gap is replaced by the default length. The flag is set around the write
        // because the write raises EN_CHANGE for this same field.
        if (GetDlgItemMeasurementLong(dialog, kDashGapField, data->unit) < 0) {
            data->filling = true;
            SetDlgItemMeasurementLong(dialog, kDashGapField, kDefaultDashLength, data->unit);
            data->filling = false;
            RedrawPreview(dialog, kLinePreview);
        }
        return TRUE;
    }
    if (item == kDashDefaultButton && code == BN_CLICKED) {
        data->dash = kDefaultDashLength;
        data->gap = kDefaultDashLength;
        ShowDash(dialog, *data);
        // ShowDash silenced the change messages of both fields, so the preview has to be redrawn
        // here.
        RedrawPreview(dialog, kLinePreview);
        return TRUE;
    }
    if (item == IDOK) {
        data->dash = GetDlgItemMeasurementLong(dialog, kDashLengthField, data->unit);
        data->gap = GetDlgItemMeasurementLong(dialog, kDashGapField, data->unit);
        // Only the accepted pair is normalised; while the dialog is open the fields may hold
        // combinations such as a zero dash.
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

// The width is in 64ths of a VVPU, so 96 is 1.5 VVPU. As in the dash dialog, the unit is the one
// the field text is written in.
struct WidthData {
    int32_t width64 = 0;
    int32_t unit = 0;
    HWND dialog = nullptr;
};

INT_PTR WidthPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<WidthData*>(userData);
    return PaintPreview(control, message, wParam, lParam, [&](const RECT& client) {
        // The width comes from the field in its present unit, so the sample follows the typing
        // before anything is stored.
        if (data && data->dialog)
            DrawLineSample(GetDlgItemMeasurementFixed(data->dialog, kLineWidthField, data->unit), 1, 0, client,
                           nullptr);
    });
}

INT_PTR LineWidthProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<WidthData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        data->unit = int32_t(GetMeasurementUnit());
        FillComboFromResource(dialog, kLineWidthUnitCombo, kLineOptionUnitList);
        SetComboSel(dialog, kLineWidthUnitCombo, data->unit);
        SetDlgItemMeasurementFixed(dialog, kLineWidthField, data->width64, data->unit);
        data->dialog = dialog;
        CreateDispControl(dialog, kLinePreview, WidthPreviewProc, data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    if (item == kLineWidthField && HIWORD(wParam) == EN_CHANGE) {
        RedrawPreview(dialog, kLinePreview);
        return TRUE;
    }
    if (item == kLineWidthUnitCombo && HIWORD(wParam) == CBN_SELCHANGE) {
        // Read in the old unit, then written in the new one, so the line keeps its width and only
        // the text changes.
        data->width64 = GetDlgItemMeasurementFixed(dialog, kLineWidthField, data->unit);
        data->unit = UnitOfCombo(dialog, kLineWidthUnitCombo);
        // The new unit is stored before this write: there is no filling flag here, so the write
        // raises EN_CHANGE, and the redraw it causes reads the field in data->unit.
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

// The percent runs opposite to the number in the dialog: a stored 30 is shown as 70. The field and
// the scroll bar both hold the shown number.
struct ShadeData {
    int32_t percent = 0;
    uint8_t flag = 0;
    bool filling = false;
    HWND dialog = nullptr;
};

INT_PTR ShadePreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<ShadeData*>(userData);
    return PaintPreview(control, message, wParam, lParam, [&](const RECT& client) {
        if (!data || !data->dialog)
            return;
        // A text that is no number reads as 0, and the clamp keeps the fill below within 0 to 100
        // while the user is still typing.
        const int32_t shown = Clamp(int32_t(GetDlgItemInt(data->dialog, kShadeField, nullptr, TRUE)), 0, kShadeMax);
        const PreviewDrawingState state(client);
        // The fill is passed in the stored sense, so a shown 70 is drawn with 30.
        DrawRectOutline(GlobalGState.GetCurrentContext(), HitDeviceRectToPage(client), 0, kShadePreviewFill,
                        kShadeMax - shown);
    });
}

// Sets the field and the scroll bar to the same number. The flag keeps ShadeProc from handling the
// write as typing; with select, the whole text is marked so that the next key replaces it.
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
        // Clamped before it is turned round, so a stored 130 becomes 100 and shows as 0 instead of
        // -30.
        data->percent = Clamp(data->percent, 0, kShadeMax);
        SetScrollRange(bar, SB_CTL, 0, kShadeMax, FALSE);
        ShowShade(dialog, *data, kShadeMax - data->percent, false);
        CheckDlgButton(dialog, kShadeFlagCheck, data->flag ? BST_CHECKED : BST_UNCHECKED);
        data->dialog = dialog;
        CreateDispControl(dialog, kShadePreview, ShadePreviewProc, data);
        return TRUE;
    }
    if (message == WM_HSCROLL) {
        // The thumb position arrives in 16 bits, which is ample for a range of 0 to 100. The other
        // scroll codes start from the bar's present position.
        const int32_t shown = ShadeScrollPosition(GetScrollPos(bar, SB_CTL), LOWORD(wParam), HIWORD(wParam));
        ShowShade(dialog, *data, shown, true);
        RedrawPreview(dialog, kShadePreview);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    if (item == kShadeField && HIWORD(wParam) == EN_CHANGE && !data->filling) {
        const int32_t typed = int32_t(GetDlgItemInt(dialog, kShadeField, nullptr, TRUE));
        const int32_t kept = Clamp(typed, 0, kShadeMax);
        // The text is rewritten only when out of range, 150 to 100 or -5 to 0. Rewriting it on
        // each key would move the caret, and an emptied field, which reads as 0, would fill up
        // again at once.
        if (kept != typed) {
            data->filling = true;
            SetDlgItemInt(dialog, kShadeField, UINT(kept), TRUE);
            data->filling = false;
        }
        SetScrollPos(bar, SB_CTL, kept, TRUE);
        RedrawPreview(dialog, kShadePreview);
        return TRUE;
    }
    if (item == IDOK) {
        const int32_t shown = Clamp(int32_t(GetDlgItemInt(dialog, kShadeField, nullptr, TRUE)), 0, kShadeMax);
        // Turned back into the stored sense: a shown 70 is kept as 30.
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

// The kind is the unit of the field's text and runs from 1 to 7; ValueWithUnitProc brings any
// other kind back to 1 before it shows anything.
struct ValueData {
    int32_t value = 0;
    int32_t kind = kFirstUnitKind;
};

void ShowValue(HWND dialog, const ValueData& data)
{
    SetDlgItemMeasurementLong(dialog, kValueField, data.value, data.kind);
    // Only checks the radio of the present kind. The caller has to clear the previous one.
    CheckDlgButton(dialog, ValueUnitRadio(data.kind), BST_CHECKED);
    char name[64] = {};
    // The unit names lie in the string resources in the order of the kinds: kind 3 is string 7192.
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
    // Finds the kind whose radio was clicked by going through the table; a command from any other
    // item falls through to the OK and Cancel tests.
    for (int32_t kind = kFirstUnitKind; kind <= kLastUnitKind; ++kind) {
        if (item != ValueUnitRadio(kind) || HIWORD(wParam) != BN_CLICKED)
            continue;
        // The text still belongs to the old kind, so it is read before data->kind changes;
        // ShowValue then writes the same value in the new unit.
        data->value = GetDlgItemMeasurementLong(dialog, kValueField, data->kind);
        CheckDlgButton(dialog, ValueUnitRadio(data->kind), BST_UNCHECKED);
        data->kind = kind;
        ShowValue(dialog, *data);
        return TRUE;
    }
    if (item == IDOK) {
        const int32_t value = GetDlgItemMeasurementLong(dialog, kValueField, data->kind);
        // The smallest value accepted is 1, so 0, a negative number or one that rounds down to 0
        // is returned as 1.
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

// The record is a working copy that the combos and shape buttons change at once; DoArrowheadDialog
// gives it to the caller only after OK.
struct ArrowheadData {
    ArrowheadRecord record;
    HWND dialog = nullptr;
};

INT_PTR ArrowheadPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<ArrowheadData*>(userData);
    return PaintPreview(control, message, wParam, lParam, [&](const RECT& client) {
        if (data)
            DrawLineSample(kArrowheadPreviewWidth, 1, 0, client, &data->record);
    });
}

int16_t StyleOf(const ArrowheadRecord& record, bool start)
{
    return start ? record.startStyle : record.endStyle;
}

void ShowArrowheads(HWND dialog, const ArrowheadData& data)
{
    // A combo row is the style plus 1, and ChooseArrowheadStyle takes the 1 off again: style 1 is
    // row 2.
    SetComboSel(dialog, kArrowheadStartCombo, data.record.startStyle + 1);
    SetComboSel(dialog, kArrowheadEndCombo, data.record.endStyle + 1);
    // The shape button of an end is off while that end has no arrowhead, as there is no shape to
    // choose.
    EnableDlgItemIf(dialog, kArrowheadStartShape, data.record.startStyle != kArrowheadNone);
    EnableDlgItemIf(dialog, kArrowheadEndShape, data.record.endStyle != kArrowheadNone);
    RedrawPreview(dialog, kArrowheadPreview);
}

// Asks for the arrowhead of a style at one end: a preset from the preset
// grid (shapes 1 to 5) or a shape from the arrowhead shapes. False when
// the choice was cancelled; the end is then left as it was.
bool AskArrowhead(HWND dialog, int16_t style, int16_t current, int16_t* shape)
{
    if (style == kArrowheadPreset) {
        // Preset shapes count from 1 and the grid from 0. A current shape of 3 opens on item 2,
        // and choosing item 4 returns shape 5; a current shape outside the presets opens on the
        // first item.
        const int16_t preset = current >= 1 && current <= kPresetArrowheadItems ? int16_t(current - 1) : int16_t(0);
        SelectionDialogItem item{uint16_t(preset), kPresetArrowheadKind};
        if (!DoPresetArrowheadSelectDialog(dialog, &item, nullptr))
            return false;
        *shape = int16_t(item.id + 1);
        return true;
    }
    if (style == kArrowheadShape) {
        // Shape number 0 means no shape, so it opens the dialog without one, and a 0 coming back
        // counts as a cancelled choice.
        uint16_t pair[2] = {uint16_t(current > 0 ? current : 0), 0};
        if (!DoShapeSelectDialog(dialog, kCustomArrowheadSelectTitle, kCustomArrowheadShapeKind, pair) ||
            pair[0] == 0)
            return false;
        *shape = int16_t(pair[0]);
        return true;
    }
    return false;
}

// Handles a new choice in a style combo. A style with an arrowhead needs a shape, so it is stored
// only once one has been picked; picking the style already set changes nothing.
void ChooseArrowheadStyle(HWND dialog, ArrowheadData& data, bool start)
{
    const int combo = start ? kArrowheadStartCombo : kArrowheadEndCombo;
    const int16_t style = int16_t(GetComboSel(dialog, combo) - 1);
    const int16_t current = StyleOf(data.record, start);
    if (style <= kArrowheadNone) {
        SetArrowhead(data.record, start, kArrowheadNone, 0);
    } else if (style != current) {
        int16_t shape = 0;
        if (AskArrowhead(dialog, style, 0, &shape))
            SetArrowhead(data.record, start, style, shape);
    }
    // Also after a cancelled choice: the record is unchanged then, and this sets the combo back to
    // the style it still holds.
    ShowArrowheads(dialog, data);
}

// Picks another shape for the style the end already has. The present shape is passed in as the
// starting choice and the same variable takes the answer.
void ChooseArrowheadShape(HWND dialog, ArrowheadData& data, bool start)
{
    const int16_t style = StyleOf(data.record, start);
    int16_t shape = start ? data.record.startShape : data.record.endShape;
    if (AskArrowhead(dialog, style, shape, &shape))
        SetArrowhead(data.record, start, style, shape);
    ShowArrowheads(dialog, data);
}

INT_PTR ArrowheadProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<ArrowheadData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        data->dialog = dialog;
        // The lists have to be filled before ShowArrowheads selects rows in them, and the preview
        // has to exist before it is redrawn.
        FillComboFromResource(dialog, kArrowheadStartCombo, kArrowheadStyleList);
        FillComboFromResource(dialog, kArrowheadEndCombo, kArrowheadStyleList);
        CreateDispControl(dialog, kArrowheadPreview, ArrowheadPreviewProc, data);
        ShowArrowheads(dialog, *data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if ((item == kArrowheadStartCombo || item == kArrowheadEndCombo) && code == CBN_SELCHANGE) {
        ChooseArrowheadStyle(dialog, *data, item == kArrowheadStartCombo);
        return TRUE;
    }
    if (item == kArrowheadStartShape || item == kArrowheadEndShape) {
        ChooseArrowheadShape(dialog, *data, item == kArrowheadStartShape);
        return TRUE;
    }
    if (item == IDOK || item == IDCANCEL) {
        EndDialogBool(dialog, item == IDOK ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace lineoptions

// Works on a copy of the record, so Cancel leaves the caller's arrowheads as they were even after
// several choices in the dialog.
bool DoArrowheadDialog(HWND parent, ArrowheadRecord* record)
{
    if (!record)
        return false;
    lineoptions::ArrowheadData data;
    data.record = *record;
    if (!RunDialogBoxBool(kArrowheadDialog, lineoptions::ArrowheadProc, parent, &data, nullptr))
        return false;
    *record = data.record;
    return true;
}

// Draws one horizontal line across the middle of the rectangle. Without arrowheads it is a plain
// pen stroke; with them a shape path is built, since the line ends are path instructions. A width
// of 0 or more is in 64ths of a VVPU, so 128 gives a pen of 2.
void DrawLineSample(int32_t width, int32_t dash, int32_t gap, const RECT& rect, const ArrowheadRecord* arrowheads)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    // Has to stand before the conversions below, which depend on the scale and y base it sets.
    const lineoptions::PreviewDrawingState state(rect);
    const int32_t middle = (rect.top + rect.bottom) / 2;
    const float y = float(GlobalGState.DevToVvpuY(rect.bottom - middle));
    const float left = float(GlobalGState.DevToVvpuX(rect.left + kLineSampleInset));
    const float right = float(GlobalGState.DevToVvpuX(rect.right - kLineSampleInset));
    EPEN kept;
    // The pen is saved here and restored at the end, so the sample leaves the context's pen as it
    // found it.
    kept.SaveCurrent();
    if (!arrowheads) {
        // A negative width is a pen of that many device pixels.
        const float penWidth = width < 0 ? float(width) : float(width) / 64.0f;
        context->SetPen(lineoptions::kLineSamplePenStyle, penWidth, float(dash), float(gap), 0);
        context->Line(left, y, right, y);
    } else {
        // The path takes its width in 64ths of a VVPU and not in pixels, so -1 is turned into the
        // VVPU width of one device pixel times 64.
        const int32_t width64 = width < 0 ? GlobalGState.DevToVvpuX(-width) * 64 : width;
        SHAPEDEF path;
        path.ClearLists();
        path.SetFloatData(true);
        path.AppendGroupAtF(kPathStartGroup, 0.0f, 0.0f, 0);
        path.AppendPlainGroup();
        path.AddLineWidthF(float(width64));
        path.AddDashF(float(dash), float(gap));
        // The first word packs the start style into the low 16 bits and the end style into the
        // high 16: styles 1 and 2 give 0x00020001. The casts to uint16_t keep a negative start
        // style from spilling its sign into the end style.
        const int32_t ends[3] = {int32_t(uint32_t(uint16_t(arrowheads->startStyle)) |
                                         (uint32_t(uint16_t(arrowheads->endStyle)) << 16)),
                                 arrowheads->startShape, arrowheads->endShape};
        if (arrowheads->startStyle != kArrowheadNone || arrowheads->endStyle != kArrowheadNone)
            path.AddLineEnds(ends);
        // The path starts at its own origin and runs by the length of the line; Draw then places
        // it at the left end.
        path.AddRelLineF(right - left, 0.0f);
        path.AppendInstruction(kPathStroke, {});
        path.AppendEnd();
        path.Draw(int32_t(left), int32_t(y), true);
    }
    kept.RestoreCurrent();
}

// Brings a pair to one of three forms. A negative gap becomes exactly -1 and a zero dash or gap
// becomes gap 0, both with the default dash; other pairs stay, such as 12 and 8. The negative gap
// is tested first, so dash 0 with gap -3 ends with gap -1, not 0.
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

// The dialog writes into its copy on each unit change, so after Cancel that copy is dropped and
// the caller keeps the old pair.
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

// Gives the new scroll bar position, held within 0 to 100: a page right from 90 makes 115 and ends
// at 100. The jumps to either end move by the whole range and let the clamp stop them, so left
// from 60 gives -40 and then 0. Codes not listed, such as the end of scrolling, keep the position.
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

// The percent fits int16_t on the way back because OK leaves it within 0 to 100. Any nonzero flag
// checks the box and comes back as 1.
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

// Kind 4 gives the table's index 3, radio 40. A kind out of range, such as 0 or 9, is treated as
// kind 1 and gives radio 50, so the table is not read outside its bounds.
int ValueUnitRadio(int32_t kind)
{
    using namespace lineoptions;
    if (kind < kFirstUnitKind || kind > kLastUnitKind)
        kind = kFirstUnitKind;
    return kUnitRadios[kind - kFirstUnitKind];
}

// True only when OK left something different. Opening with value 0 and pressing OK returns true,
// since the value is raised to 1, and so does a kind that had to be brought back into range.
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

// Sets style and shape of one end together, so that a shape number is not read under another
// style, and clears that end's extra value. The other end is not touched.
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
