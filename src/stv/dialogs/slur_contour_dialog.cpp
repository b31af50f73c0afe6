#include "stv/dialogs/slur_contour_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/document_options.h"
#include "velmar/shapes/slur_contour_path.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/dialog_bool.h"
#include "velmar/util/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "velmar/util/engine_math.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/view/selection_list.h"

namespace {

// The contour's inset counts in 1/2048 of the span; the inset field shows
// percent of that.
constexpr double kInsetUnits = 2048.0;
// The unit names of the span label: singular by unit 1 to 6, and the first
// plural (units 1 to 6 consecutive).
constexpr int kSingularUnitNames[6] = {7350, 7351, 7352, 7353, 7354, 7484};
constexpr int kFirstPluralUnitName = 7190;
constexpr size_t kUnitNameSize = 32;
constexpr size_t kSpanLabelSize = 64;
// How far the preview's slur lies above its notes, VVPU.
constexpr int32_t kPreviewSlurRaise = 12;
// The preview staff: five lines a space apart.
constexpr int32_t kStaffSpace = 24;
constexpr int32_t kStaffHeight = 4 * kStaffSpace;
constexpr int32_t kStepHeight = kStaffSpace / 2;
// The bottom line of the treble staff is e', two steps above middle c.
constexpr int16_t kBottomLinePitch = 2;
constexpr int32_t kNoteheadWidth = 28;
constexpr int32_t kNoteheadHeight = 22;
// The handle's half size, pixels.
constexpr int kHandleHalf = 3;
// The editor's one handle in its selection list.
constexpr int16_t kContourHandleKind = 2;
constexpr uint32_t kContourHandleKey = 1;

constexpr SlurPreviewNote kKind0Notes[] = {{1, 256, 10, 96}, {2, 256, 10, 132}, {0, 512, 10, 168}};
constexpr SlurPreviewMeasure kKind0Measures[] = {{288, kKind0Notes, 3}};
constexpr SlurPreviewNote kKind1Notes[] = {{1, 1024, 10, 60}, {0, 1024, 9, 204}, {2, 1024, 10, 348}};
constexpr SlurPreviewMeasure kKind1Measures[] = {{432, kKind1Notes, 3}};
constexpr SlurPreviewNote kKind2First[] = {{1, 2048, 10, 48}, {0, 2048, 9, 336}};
constexpr SlurPreviewNote kKind2Second[] = {{0, 2048, 8, 48}, {2, 2048, 10, 336}};
constexpr SlurPreviewMeasure kKind2Measures[] = {{576, kKind2First, 2}, {576, kKind2Second, 2}};
constexpr SlurPreviewNote kKind3First[] = {{1, 2048, 10, 48}, {0, 2048, 9, 240}};
constexpr SlurPreviewNote kKind3Second[] = {{0, 2048, 10, 48}, {0, 2048, 8, 240}};
constexpr SlurPreviewNote kKind3Third[] = {{0, 2048, 9, 48}, {2, 2048, 7, 240}};
constexpr SlurPreviewMeasure kKind3Measures[] = {
    {384, kKind3First, 2}, {384, kKind3Second, 2}, {384, kKind3Third, 2}};
constexpr SlurPreviewPassage kPassages[4] = {
    {kKind0Measures, 1}, {kKind1Measures, 1}, {kKind2Measures, 2}, {kKind3Measures, 3}};

// Remembered between runs.
int32_t g_slurDialogKind = 0;
int32_t g_slurDialogUnit = 0;

struct SlurContourState {
    HWND dialog = nullptr;
    SlurSpanRow backup[kSlurSpanRows] = {};
    SlurEditorLayout layout;
    int32_t handleX = 0;  // VVPU at the editor's zoom
    int32_t handleY = 0;
    POINT contour[4] = {};  // the path in VVPU
    bool closing = false;
    // The editor's handle list: one handle at the contour's control point.
    SelectionList handles;
};

int32_t Kind()
{
    return std::clamp<int32_t>(g_slurDialogKind, 0, kSlurSpanRows - 1);
}

SlurSpanRow& Row()
{
    return SlurShapeBySpanTable[Kind()];
}

// The client size of a control in VVPU at the zoom.
void ClientInVvpu(HWND control, float zoom, int32_t* width, int32_t* height)
{
    RECT client{};
    GetClientRect(control, &client);
    *width = 0;
    *height = 0;
    HDC dc = GetDC(control);
    if (dc && GlobalGState.BeginOutputToDC(dc, zoom, kOutputScreen, false)) {
        *width = GlobalGState.DevToVvpuX(client.right - client.left);
        *height = GlobalGState.DevToVvpuY(client.bottom - client.top);
        GlobalGState.EndOutput();
    }
    if (dc)
        ReleaseDC(control, dc);
}

// A page point (VVPU, y up from the top edge) in device pixels of the
// output in force.
POINT ToDevice(int32_t x, int32_t y)
{
    return POINT{GlobalGState.VvpuToDevX(x), -GlobalGState.VvpuToDevY(y)};
}

// The contour of a row between two ends at the same height.
SlurContourPoints RowContour(const SlurSpanRow& row, int32_t leftX, int32_t rightX, int32_t y)
{
    return ComputeSlurContour(EPOINT{leftX, y}, EPOINT{rightX, y}, row.inset, -row.inset, row.height, row.height,
                              100, 100);
}

void RebuildContour(SlurContourState& state)
{
    const SlurContourPoints path = RowContour(Row(), state.layout.leftX, state.layout.rightX, state.layout.endY);
    state.contour[0] = path.start;
    state.contour[1] = path.control1;
    state.contour[2] = path.control2;
    state.contour[3] = path.end;
}

POINT HandleOnDevice(HWND control, const SlurContourState& state);

void PlaceHandle(SlurContourState& state)
{
    SlurHandlePosition(state.layout, Row(), &state.handleX, &state.handleY);
    if (SELECTIONS* handle = state.handles.GetFirstItem())
        handle->point = HandleOnDevice(GetDlgItem(state.dialog, kSlurContourEditor), state);
}

void LayOutEditor(SlurContourState& state)
{
    int32_t width = 0, height = 0;
    ClientInVvpu(GetDlgItem(state.dialog, kSlurContourEditor), 100.0f, &width, &height);
    state.layout = LayOutSlurEditor(width, height, Kind(), Row());
    RebuildContour(state);
    PlaceHandle(state);
}

void RedrawControls(HWND dialog)
{
    RedrawWindowNow(GetDlgItem(dialog, kSlurContourEditor), true);
    RedrawWindowNow(GetDlgItem(dialog, kSlurContourPreview), true);
}

int32_t Unit()
{
    return g_slurDialogUnit;
}

std::string LibraryString(int id, size_t size)
{
    std::string text(size, '\0');
    LoadResString(id, text.data(), int(size));
    text.resize(std::strlen(text.c_str()));
    return text;
}

void ShowValues(SlurContourState& state)
{
    HWND dialog = state.dialog;
    const SlurSpanRow& row = Row();
    SetDlgItemDouble(dialog, kSlurContourInset, row.inset * 100.0 / kInsetUnits, 2);
    SetDlgItemMeasurementShort(dialog, kSlurContourHeight, row.height, Unit());
    std::string span;
    FormatMeasurement(Unit(), &span, double(row.span), 5, false);
    const int32_t unit = std::clamp<int32_t>(Unit(), 1, 6);
    const bool one = span == "1";
    const std::string name =
        LibraryString(one ? kSingularUnitNames[unit - 1] : kFirstPluralUnitName + unit - 1, kUnitNameSize);
    char label[kSpanLabelSize] = "";
    std::snprintf(label, sizeof label, "(%s %s)", span.c_str(), name.c_str());
    SetDlgItemTextA(dialog, kSlurContourSpanLabel, label);
}

int16_t InsetFromField(HWND dialog)
{
    return int16_t(RoundHalfAwayToInt32(GetDlgItemDouble(dialog, kSlurContourInset) * kInsetUnits / 100.0));
}

void ReadFields(SlurContourState& state)
{
    Row().inset = InsetFromField(state.dialog);
    Row().height = GetDlgItemMeasurementShort(state.dialog, kSlurContourHeight, Unit());
}

void PaintEditor(HWND control, HDC target, SlurContourState& state)
{
    RECT client{};
    GetClientRect(control, &client);
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
    if (GlobalGState.BeginOutputToDC(dc, float(state.layout.zoom), kOutputScreen, false)) {
        const POINT start = ToDevice(state.contour[0].x, state.contour[0].y);
        const POINT handle = ToDevice(state.handleX, state.handleY);
        POINT curve[4];
        for (int i = 0; i < 4; ++i)
            curve[i] = ToDevice(state.contour[i].x, state.contour[i].y);
        GlobalGState.EndOutput();
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        MoveToEx(dc, start.x, start.y, nullptr);
        LineTo(dc, handle.x, handle.y);
        PolyBezier(dc, curve, 4);
        RECT box{handle.x - kHandleHalf, handle.y - kHandleHalf, handle.x + kHandleHalf + 1,
                 handle.y + kHandleHalf + 1};
        FillRect(dc, &box, HBRUSH(GetStockObject(BLACK_BRUSH)));
        SelectObject(dc, oldPen);
    }
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// The handle's device position at the editor's zoom.
POINT HandleOnDevice(HWND control, const SlurContourState& state)
{
    POINT point{};
    HDC dc = GetDC(control);
    if (dc && GlobalGState.BeginOutputToDC(dc, float(state.layout.zoom), kOutputScreen, false)) {
        point = ToDevice(state.handleX, state.handleY);
        GlobalGState.EndOutput();
    }
    if (dc)
        ReleaseDC(control, dc);
    return point;
}

// One step of the handle's drag: the handle moves by the mouse's movement
// and the row follows its new place.
void DragHandleStep(int32_t dx, int32_t dy, void* context)
{
    auto& state = *static_cast<SlurContourState*>(context);
    SELECTIONS* handle = state.handles.GetFirstItem();
    if (!handle)
        return;
    handle->OffsetDevicePosition(dx, dy);
    HWND control = GetDlgItem(state.dialog, kSlurContourEditor);
    HDC dc = GetDC(control);
    if (dc && GlobalGState.BeginOutputToDC(dc, float(state.layout.zoom), kOutputScreen, false)) {
        state.handleX = GlobalGState.DevToVvpuX(handle->point.x);
        state.handleY = -GlobalGState.DevToVvpuY(handle->point.y);
        GlobalGState.EndOutput();
    }
    if (dc)
        ReleaseDC(control, dc);
    SlurRowFromHandle(state.layout, state.handleX, state.handleY, &Row());
    RebuildContour(state);
    RedrawWindowNow(control, true);
    SetDlgItemDouble(state.dialog, kSlurContourInset, Row().inset * 100.0 / kInsetUnits, 2);
    SetDlgItemMeasurementShort(state.dialog, kSlurContourHeight, Row().height, Unit());
}

INT_PTR SlurEditorProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* state = static_cast<SlurContourState*>(data);
    if (!state)
        return DefWindowProcA(control, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        if (dc)
            PaintEditor(control, dc, *state);
        EndPaint(control, &paint);
        ValidateRect(control, nullptr);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        const POINT mouse{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const SELECTIONS* hit = state->handles.HitTestAt(mouse, 0, 0, false);
        if (hit && hit->GetKey() == kContourHandleKey) {
            // Shift keeps the drag to one axis.
            TrackMouseDrag(control, mouse, DragHandleStep, state, kMouseDragShiftConstrains);
            RedrawControls(state->dialog);
        }
        return 0;
    }
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

// The preview: a staff, the passage's noteheads and barlines, and a slur in
// the current contour from the first to the last slurred note.
void PaintPreview(HWND control, HDC dc, SlurContourState& state)
{
    (void)state;
    RECT client{};
    GetClientRect(control, &client);
    FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
    const SlurPreviewPassage& passage = GetSlurPreviewPassage(Kind());
    int32_t total = 0;
    for (int32_t m = 0; m < passage.count; ++m)
        total += passage.measures[m].width;
    int32_t clientWidth = 0, clientHeight = 0;
    ClientInVvpu(control, 100.0f, &clientWidth, &clientHeight);
    const int32_t zoom = total > 0 ? std::min<int32_t>(100, RoundHalfAwayToInt32(clientWidth * 100.0 / total)) : 100;
    if (!GlobalGState.BeginOutputToDC(dc, float(std::max<int32_t>(1, zoom)), kOutputScreen, false))
        return;
    int32_t width = 0, height = 0;
    width = GlobalGState.DevToVvpuX(client.right - client.left);
    height = GlobalGState.DevToVvpuY(client.bottom - client.top);
    const int32_t left = (width - total) / 2;
    const int32_t staffTop = -(height - kStaffHeight) / 2;
    const int32_t staffBottom = staffTop - kStaffHeight;
    std::vector<POINT> lines;
    struct Head {
        POINT centre;
        int32_t role;
    };
    std::vector<Head> heads;
    int32_t origin = left;
    for (int32_t m = 0; m < passage.count; ++m) {
        const SlurPreviewMeasure& measure = passage.measures[m];
        for (int32_t n = 0; n < measure.count; ++n) {
            const SlurPreviewNote& note = measure.notes[n];
            heads.push_back({POINT{origin + note.x, staffBottom + (note.pitch - kBottomLinePitch) * kStepHeight},
                             note.role});
        }
        origin += measure.width;
        if (m + 1 < passage.count)
            lines.push_back(POINT{origin, 0});
    }
    // Everything in device pixels, then drawn with the pen and brush.
    const POINT staffLeft = ToDevice(left, staffTop);
    const POINT staffRight = ToDevice(left + total, staffBottom);
    const int space = std::max(1, int(GlobalGState.VvpuToDevY(kStaffSpace)));
    const int headWidth = std::max(2, int(GlobalGState.VvpuToDevX(kNoteheadWidth)));
    const int headHeight = std::max(2, int(GlobalGState.VvpuToDevY(kNoteheadHeight)));
    std::vector<POINT> barlines;
    for (const POINT& line : lines)
        barlines.push_back(ToDevice(line.x, 0));
    std::vector<Head> shownHeads;
    POINT slurStart{}, slurEnd{};
    bool hasStart = false, hasEnd = false;
    int32_t highest = staffTop;
    for (const Head& head : heads) {
        shownHeads.push_back({ToDevice(head.centre.x, head.centre.y), head.role});
        highest = std::max<int32_t>(highest, head.centre.y);
    }
    const SlurSpanRow& row = Row();
    const int32_t slurY = highest + kNoteheadHeight / 2 + kPreviewSlurRaise;
    for (const Head& head : heads) {
        if (head.role == 1) {
            slurStart = POINT{head.centre.x, slurY};
            hasStart = true;
        } else if (head.role == 2) {
            slurEnd = POINT{head.centre.x, slurY};
            hasEnd = true;
        }
    }
    POINT slur[4] = {};
    if (hasStart && hasEnd) {
        const SlurContourPoints path = RowContour(row, slurStart.x, slurEnd.x, slurY);
        slur[0] = ToDevice(path.start.x, path.start.y);
        slur[1] = ToDevice(path.control1.x, path.control1.y);
        slur[2] = ToDevice(path.control2.x, path.control2.y);
        slur[3] = ToDevice(path.end.x, path.end.y);
    }
    GlobalGState.EndOutput();

    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    for (int line = 0; line < 5; ++line) {
        MoveToEx(dc, staffLeft.x, staffLeft.y + line * space, nullptr);
        LineTo(dc, staffRight.x, staffLeft.y + line * space);
    }
    for (const POINT& bar : barlines) {
        MoveToEx(dc, bar.x, staffLeft.y, nullptr);
        LineTo(dc, bar.x, staffLeft.y + 4 * space);
    }
    for (const Head& head : shownHeads)
        Ellipse(dc, head.centre.x - headWidth / 2, head.centre.y - headHeight / 2, head.centre.x + headWidth / 2,
                head.centre.y + headHeight / 2);
    if (hasStart && hasEnd)
        PolyBezier(dc, slur, 4);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

INT_PTR SlurPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* state = static_cast<SlurContourState*>(data);
    if (!state)
        return DefWindowProcA(control, message, wParam, lParam);
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        if (dc)
            PaintPreview(control, dc, *state);
        EndPaint(control, &paint);
        ValidateRect(control, nullptr);
        return 0;
    }
    if (message == WM_LBUTTONDOWN) {
        ReadFields(*state);
        RebuildContour(*state);
        PlaceHandle(*state);
        RedrawControls(state->dialog);
        return 0;
    }
    return DefWindowProcA(control, message, wParam, lParam);
}

}  // namespace

const SlurPreviewPassage& GetSlurPreviewPassage(int32_t kind)
{
    return kPassages[std::clamp<int32_t>(kind, 0, 3)];
}

SlurEditorLayout LayOutSlurEditor(int32_t clientWidth100, int32_t clientHeight100, int32_t kind,
                                  const SlurSpanRow& row)
{
    const SlurSpanRow& defaults = DefaultSlurShapeBySpanTable[std::clamp<int32_t>(kind, 0, kSlurSpanRows - 1)];
    const int32_t xPercent =
        defaults.span ? RoundHalfAwayToInt32(clientWidth100 * 7.0 / 8.0 * 100.0 / defaults.span) : 100;
    const int32_t yPercent =
        defaults.height ? RoundHalfAwayToInt32((clientHeight100 / 2.0) * 100.0 / defaults.height) : 100;
    SlurEditorLayout layout;
    layout.zoom = int16_t(std::clamp<int32_t>(std::min(xPercent, yPercent), 1, kSlurEditorMaxZoom));
    // The ends at the zoom: lengths at 100 percent shrink by the zoom.
    const int32_t width = RoundHalfAwayToInt32(clientWidth100 * 100.0 / layout.zoom);
    const int32_t height = RoundHalfAwayToInt32(clientHeight100 * 100.0 / layout.zoom);
    layout.leftX = (width - row.span) / 2;
    layout.rightX = layout.leftX + row.span;
    layout.endY = -(row.height * 2 / 3 + height / 2);
    return layout;
}

void SlurHandlePosition(const SlurEditorLayout& layout, const SlurSpanRow& row, int32_t* x, int32_t* y)
{
    *x = layout.leftX + RoundHalfAwayToInt32(double(row.span) * row.inset / kInsetUnits);
    *y = layout.endY + row.height;
}

void SlurRowFromHandle(const SlurEditorLayout& layout, int32_t x, int32_t y, SlurSpanRow* row)
{
    const int32_t span = layout.rightX - layout.leftX;
    row->inset = int16_t(span ? RoundHalfAwayToInt32(double(x - layout.leftX) * kInsetUnits / span) : x - layout.leftX);
    row->height = int16_t(y - layout.endY);
}

int32_t GetSlurContourDialogKind()
{
    return g_slurDialogKind;
}

int32_t GetSlurContourDialogUnit()
{
    return g_slurDialogUnit;
}

void SetSlurContourDialogMemory(int32_t kind, int32_t unit)
{
    g_slurDialogKind = std::clamp<int32_t>(kind, 0, kSlurSpanRows - 1);
    g_slurDialogUnit = unit;
}

bool RunSlurContourDialog()
{
    SlurContourState state;
    std::copy(std::begin(SlurShapeBySpanTable), std::end(SlurShapeBySpanTable), state.backup);
    if (g_slurDialogUnit == 0)
        g_slurDialogUnit = GetMeasurementUnit();
    SaveDocumentOptions();
    StartUndoEdit(kSlurContourUndoId, 0, 0, nullptr, 0, "Slur Contours");
    const bool ok = RunDialogBoxBool(kSlurContourDialog, SlurContourDialogProc, nullptr, &state, nullptr);
    if (ok)
        SaveDocumentOptions();
    else
        std::copy(std::begin(state.backup), std::end(state.backup), SlurShapeBySpanTable);
    EndUndoEdit(1, 0);
    return ok;
}

INT_PTR SlurContourDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* state = static_cast<SlurContourState*>(userData);
    if (!state)
        return FALSE;
    if (message == WM_INITDIALOG) {
        state->dialog = dialog;
        FillComboFromResource(dialog, kSlurContourUnitCombo, kSlurContourUnitList);
        FillComboFromResource(dialog, kSlurContourKindCombo, kSlurContourKindList);
        CreateDispControl(dialog, kSlurContourPreview, SlurPreviewProc, state);
        CreateDispControl(dialog, kSlurContourEditor, SlurEditorProc, state);
        if (SELECTIONS* handle = state->handles.AddItems(1)) {
            handle->itemKind = kContourHandleKind;
            handle->SetKey(kContourHandleKey);
        }
        LayOutEditor(*state);
        SetComboSel(dialog, kSlurContourUnitCombo, Unit());
        SetComboSel(dialog, kSlurContourKindCombo, Kind() + 1);
        ShowValues(*state);
        SendDlgItemMessageA(dialog, kSlurContourHeight, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(dialog, kSlurContourHeight));
        return FALSE;  // the focus is set
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case IDOK:
        ReadFields(*state);
        state->closing = true;
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        state->closing = true;
        EndDialogBool(dialog, false);
        return TRUE;
    case kSlurContourDefault:
        Row() = DefaultSlurShapeBySpanTable[Kind()];
        ShowValues(*state);
        LayOutEditor(*state);
        RedrawControls(dialog);
        return TRUE;
    case kSlurContourKindCombo:
        if (code != CBN_SELCHANGE)
            return FALSE;
        ReadFields(*state);
        g_slurDialogKind = std::clamp(GetComboSel(dialog, kSlurContourKindCombo) - 1, 0, kSlurSpanRows - 1);
        ShowValues(*state);
        LayOutEditor(*state);
        RedrawControls(dialog);
        return TRUE;
    case kSlurContourUnitCombo:
        if (code != CBN_SELCHANGE)
            return FALSE;
        ReadFields(*state);
        g_slurDialogUnit = std::max(1, GetComboSel(dialog, kSlurContourUnitCombo));
        ShowValues(*state);
        return TRUE;
    case kSlurContourHeight:
    case kSlurContourInset: {
        if (code != EN_KILLFOCUS || state->closing)
            return FALSE;
        const bool changed = item == kSlurContourInset
                                 ? InsetFromField(dialog) != Row().inset
                                 : GetDlgItemMeasurementShort(dialog, kSlurContourHeight, Unit()) != Row().height;
        if (changed) {
            ReadFields(*state);
            PlaceHandle(*state);
            RebuildContour(*state);
            RedrawControls(dialog);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}
