/*
 * Runs a modal dialog in which the user picks a kind and a row of smart shape placements and
 * changes the start and end values by typing or by dragging in a preview.
 * RunSmartShapePlacementDialog keeps one PdDialog on its stack and hands it to the callback, which
 * passes it on to the list and preview procedures, so the three share one state. Typed text is
 * taken into that state before the row or kind changes, and the controls are then refreshed from
 * it. The run is held in an undo edit and restores the curve settings it changes.
 */
#include "stv/tools/smart_shape_placement_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "stv/tools/smart_shape_placement_preview.h"
#include "stv/tools/smart_shape_placement_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/curve_resolution.h"
#include "velmar/options/document_options.h"
#include "velmar/options/slur_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/services/view_services.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/platform_services.h"
#include "win32/windows.h"

namespace {

// Items of dialog 57371.
constexpr int kPdUnits = 13;
constexpr int kPdPreview = 14;
constexpr int kPdList = 15;
constexpr int kPdScroll = 16;
constexpr int kPdKind = 19;
constexpr int kPdDescription = 20;
constexpr int kPdFactory = 3;
constexpr int kPdUnitList = 1004;
constexpr int kPdEditItems[] = {kPlacementStartX, kPlacementStartY, kPlacementEndX, kPlacementEndY};
// The list notifies the dialog of a new selection with this code.
constexpr int kPdListSelected = 1;

constexpr double kPdBendFactor = 0.68;
// The first situation picture of each kind; one picture a row.
constexpr int32_t kPdFirstPicture[kPlacementKinds] = {160, 180, 200, 210};
constexpr int32_t kPdMostRows = 15;
// What the run sets for itself: curves flattened finely, slurs not bent
// round obstacles.
constexpr int16_t kPdCurveResolution = 128;

// Points into the running dialog's stack object, so it must be null again before that function
// returns; otherwise GetCurrentPlacementState would hand out a dead pointer.
SmartShapePlacementState* PdCurrent = nullptr;

struct PdDialog {
    SmartShapePlacementState state;
    HWND dialog = nullptr;
    int32_t unit = 0;
    // The situation pictures of the four kinds, a row each; null where a
    // picture is missing.
    HBITMAP pictures[kPlacementKinds][kPdMostRows] = {};
    // The preview drag: the region held and the last accepted point.
    int32_t dragRegion = -1;
    POINT dragLast{0, 0};
};

// Device pixels per VVPU of the preview at its scale.
double PdPixelsPerVvpu(HDC dc)
{
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
    // Without a DC or a usable resolution, 96 dpi is assumed. At 96 dpi and a preview scale of
    // 100, a VVPU is 96 / 288, a third of a pixel.
    if (dpi <= 0)
        dpi = 96;
    return kPlacementPreviewScale / 100.0 * dpi / 288.0;
}

double PdFactor(const SmartShapePlacementState& state)
{
    return state.kind == kStylePairBendCurve ? kPdBendFactor : 1.0;
}

void PdShowValues(PdDialog& pd)
{
    HWND dialog = pd.dialog;
    const int sel = GetComboSel(dialog, kPdUnits);
    // A selection that is not positive keeps the unit in use. The styles hold their values apart
    // from the unit, so a change of unit alters the text and not the placement.
    pd.unit = sel > 0 ? sel : pd.unit;
    SmartShapePlacementMemo.unit = pd.unit;
    for (const int item : kPdEditItems) {
        const SSCONNECTROW* style = pd.state.StyleOfItem(item);
        if (style) {
            const int16_t value = (item == kPlacementStartX || item == kPlacementEndX) ? style->x : style->y;
            SetDlgItemMeasurementShort(dialog, item, value, pd.unit);
        } else {
            SetDlgItemTextA(dialog, item, "");
        }
    }
    // Starts empty so that a kind other than the tab slide clears the description left by it.
    char text[256] = "";
    if (pd.state.kind == kStylePairTabSlide)
        // The descriptions are texts of the resource library.
        LoadResString(kTabSlideDescriptionStrings + pd.state.selectedRow, text, int(sizeof text));
    SetDlgItemTextA(dialog, kPdDescription, text);
}

void PdEnableItems(PdDialog& pd)
{
    HWND dialog = pd.dialog;
    const bool start = pd.state.StartEditable();
    const bool end = pd.state.EndEditable();
    // Items 4 to 7 belong to the start and 8 to 11 to the end. A side that cannot be edited is
    // hidden, and its fields are disabled as well, so that they cannot take the focus while
    // hidden.
    for (int item = 4; item <= 7; ++item)
        ShowWindow(GetDlgItem(dialog, item), start ? SW_SHOW : SW_HIDE);
    for (int item = 8; item <= 11; ++item)
        ShowWindow(GetDlgItem(dialog, item), end ? SW_SHOW : SW_HIDE);
    EnableWindow(GetDlgItem(dialog, kPlacementStartX), start ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kPlacementStartY), start ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kPlacementEndX), end ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kPlacementEndY), end ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kPdFactory), (start || end) ? TRUE : FALSE);
}

void PdSetScroll(PdDialog& pd)
{
    HWND bar = GetDlgItem(pd.dialog, kPdScroll);
    // The range is set without a redraw and goes first, since a scroll position is held within the
    // range in force when it is set.
    SetScrollRange(bar, SB_CTL, pd.state.ScrollMin(), pd.state.ScrollMax(), FALSE);
    SetScrollPos(bar, SB_CTL, pd.state.topRow, TRUE);
    EnableWindow(bar, pd.state.ScrollEnabled() ? TRUE : FALSE);
}

void PdRepaint(PdDialog& pd, int item)
{
    if (HWND control = GetDlgItem(pd.dialog, item))
        RedrawWindowNow(control, true);
}

// A typed item's value into its style; with `redraw` the values and the
// preview follow a change.
void PdApplyItem(PdDialog& pd, int item, bool redraw)
{
    if (!pd.state.StyleOfItem(item))
        return;
    pd.state.TypeValue(item, GetDlgItemMeasurement(pd.dialog, item, pd.unit));
    // ApplyEdit stands before the redraw test, so the value is applied even when no redraw is
    // asked for.
    if (pd.state.ApplyEdit(item) && redraw) {
        PdShowValues(pd);
        PdRepaint(pd, kPdPreview);
    }
}

// Must run before the selected row or kind changes: the items find their styles through the
// current state, so afterwards the typed text would land in the styles of the new selection.
void PdApplyAll(PdDialog& pd)
{
    for (const int item : kPdEditItems)
        PdApplyItem(pd, item, false);
}

void PdAfterListChange(PdDialog& pd)
{
    PdSetScroll(pd);
    PdShowValues(pd);
    PdEnableItems(pd);
    PdRepaint(pd, kPdList);
    PdRepaint(pd, kPdPreview);
}

// ---- The situation list ----

// A picture drawn centred in a cell.
void PdDrawPicture(HDC dc, HBITMAP picture, const RECT& cell)
{
    BITMAP info{};
    if (!picture || GetObjectA(picture, int(sizeof info), &info) == 0)
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ kept = SelectObject(source, picture);
    // A picture 40 wide in a cell 100 wide starts at 30; one wider than the cell starts to the
    // left of it.
    const int32_t x = cell.left + (cell.right - cell.left - info.bmWidth) / 2;
    const int32_t y = cell.top + (cell.bottom - cell.top - info.bmHeight) / 2;
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    // The picture is taken out of the DC again because a bitmap can be selected into one DC at a
    // time and cannot be deleted while selected.
    SelectObject(source, kept);
    DeleteDC(source);
}

void PdPaintList(HWND control, HDC dc, const PdDialog& pd)
{
    const SmartShapePlacementState& state = pd.state;
    RECT client{};
    GetClientRect(control, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const int32_t rowHeight = int32_t(std::lround((client.bottom - client.top) / double(kPlacementVisibleRows)));
    for (int32_t k = 0; k < kPlacementVisibleRows; ++k) {
        // Rows count from 1, so with topRow 3 the second line shows row 4, and its picture is at
        // index 3.
        const int32_t row = state.topRow + k;
        if (row > state.rowCount)
            break;
        const RECT cell{client.left, client.top + k * rowHeight, client.right, client.top + (k + 1) * rowHeight};
        // A missing picture leaves its row empty.
        if (state.kind >= 1 && state.kind <= kPlacementKinds && row <= kPdMostRows)
            PdDrawPicture(dc, pd.pictures[state.kind - 1][row - 1], cell);
        if (row == state.selectedRow) {
            HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
            HGDIOBJ keptPen = SelectObject(dc, pen);
            HGDIOBJ keptBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
            Rectangle(dc, cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1);
            SelectObject(dc, keptBrush);
            SelectObject(dc, keptPen);
            DeleteObject(pen);
        }
    }
}

INT_PTR PdListProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* pd = static_cast<PdDialog*>(data ? data : GetWindowUserWord(control));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        // BeginPaint and EndPaint run even without dialog data, since an update region left
        // standing would bring the next WM_PAINT at once.
        HDC dc = BeginPaint(control, &paint);
        if (dc && pd)
            PdPaintList(control, dc, *pd);
        EndPaint(control, &paint);
        ValidateRect(control, nullptr);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        if (!pd)
            return 0;
        RECT client{};
        GetClientRect(control, &client);
        const int32_t height = std::max<int32_t>(1, client.bottom - client.top);
        const int32_t y = int16_t(HIWORD(lParam));
        // Maps the height to a visible row counted from 1: with 5 rows in 200 pixels, y 90 gives
        // 90 * 5 / 200 + 1 = 3.
        const int32_t cursor = std::clamp<int32_t>(y * kPlacementVisibleRows / height + 1, 1, kPlacementVisibleRows);
        pd->state.cursorRow = cursor;
        const int32_t row = pd->state.topRow + cursor - 1;
        // The dialog makes the selection, not this control, so that typed fields are applied
        // first. It reads cursorRow, which must therefore be stored before this message is sent. A
        // click on the selected row or below the last row sends nothing.
        if (row <= pd->state.rowCount && row != pd->state.selectedRow)
            SendMessageA(pd->dialog, WM_COMMAND, MAKEWPARAM(kPdList, kPdListSelected), LPARAM(control));
        return 0;
    }
    case WM_VSCROLL:
        if (pd && pd->state.Scroll(LOWORD(wParam), int16_t(HIWORD(wParam)))) {
            PdSetScroll(*pd);
            RedrawWindowNow(control, true);
        }
        return 0;
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

// ---- The preview ----

INT_PTR PdPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* pd = static_cast<PdDialog*>(data ? data : GetWindowUserWord(control));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        if (dc && pd) {
            // Drawn off screen at the client's size, then copied over.
            RECT client{};
            GetClientRect(control, &client);
            const int32_t width = client.right - client.left;
            const int32_t height = client.bottom - client.top;
            HDC memory = CreateCompatibleDC(dc);
            // The bitmap is made from the window's DC because a fresh memory DC holds a monochrome
            // one, and a bitmap compatible with that would lose the colours. Its sides are at
            // least 1.
            HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max(1, width), std::max(1, height));
            HGDIOBJ kept = SelectObject(memory, bitmap);
            PlacementPreviewLayout layout;
            DrawPlacementPreview(pd->state, memory, width, height, &layout);
            BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
            SelectObject(memory, kept);
            DeleteObject(bitmap);
            DeleteDC(memory);
            pd->state.previewReports[0] = layout.reports[0];
            pd->state.previewReports[1] = layout.reports[1];
            // The regions follow the ends as drawn; with no ends in the layout the former regions
            // stay.
            if (layout.ends)
                pd->state.ComputeRegions(layout.start.x, layout.end.x, width, height, PdFactor(pd->state));
        }
        EndPaint(control, &paint);
        ValidateRect(control, nullptr);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        if (!pd)
            return 0;
        RECT client{};
        GetClientRect(control, &client);
        POINT start{};
        POINT end{};
        // The ends are measured afresh so that the hit test fits the present state; if that fails,
        // the regions computed before are used.
        if (PlacementPreviewEnds(pd->state, client.right, client.bottom, &start, &end))
            pd->state.ComputeRegions(start.x, end.x, client.right, client.bottom, PdFactor(pd->state));
        const int32_t x = int16_t(LOWORD(lParam));
        const int32_t y = int16_t(HIWORD(lParam));
        pd->dragRegion = -1;
        // Region 0 moves the start, 2 the end and 1 both. Where regions overlap, the lowest number
        // wins.
        for (int32_t r = 0; r < 3; ++r)
            if (pd->state.regions[r].Contains(x, y)) {
                pd->dragRegion = r;
                break;
            }
        pd->dragLast = POINT{x, y};
        // The capture keeps the moves and the button release coming here when the pointer leaves
        // the control.
        if (pd->dragRegion >= 0)
            SetCapture(control);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!pd || pd->dragRegion < 0 || !(wParam & MK_LBUTTON))
            return 0;
        const POINT now{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
        HDC dc = GetDC(control);
        const double perVvpu = PdPixelsPerVvpu(dc);
        ReleaseDC(control, dc);
        // VVPU since the last accepted step, y up.
        const auto dx = int32_t(std::lround((now.x - pd->dragLast.x) / perVvpu));
        // At 0.5 pixels per VVPU, a move from y 50 to y 48 gives 2 / 0.5 = 4 up.
        const auto dy = int32_t(std::lround((pd->dragLast.y - now.y) / perVvpu));
        const bool moved = pd->dragRegion == 0   ? pd->state.StepStart(dx, dy)
                           : pd->dragRegion == 2 ? pd->state.StepEnd(dx, dy)
                                                 : pd->state.StepBoth(dx, dy);
        if (moved) {
            // The reference point advances only with an accepted step, so moves too small to be
            // taken add up until one is.
            pd->dragLast = now;
            PdShowValues(*pd);
            RedrawWindowNow(control, true);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (pd && pd->dragRegion >= 0) {
            pd->dragRegion = -1;
            ReleaseCapture();
            RedrawWindowNow(control, true);
        }
        return 0;
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

// ---- The dialog ----

INT_PTR PdDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* pd = static_cast<PdDialog*>(userData);
    if (!pd)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        pd->dialog = dialog;
        FillComboFromResource(dialog, kPdUnits, kPdUnitList);
        FillComboFromStrings(dialog, kPdKind, kSmartShapePlacementKindStrings);
        // A remembered unit of 0 means that none is set yet, and the measurement unit in force is
        // taken.
        if (SmartShapePlacementMemo.unit == 0)
            SmartShapePlacementMemo.unit = int32_t(GetMeasurementUnit());
        pd->unit = SmartShapePlacementMemo.unit;
        SetComboSel(dialog, kPdUnits, pd->unit);
        SetComboSel(dialog, kPdKind, SmartShapePlacementMemo.kind);
        CreateDispControl(dialog, kPdList, PdListProc, pd);
        CreateDispControl(dialog, kPdPreview, PdPreviewProc, pd);
        pd->state.Open();
        PdSetScroll(*pd);
        PdShowValues(*pd);
        PdEnableItems(*pd);
        SendDlgItemMessageA(dialog, kPlacementStartX, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(dialog, kPlacementStartX));
        // FALSE tells the dialog manager to leave the focus where it was just set.
        return FALSE;
    }
    case WM_VSCROLL:
        if (HWND(lParam) == GetDlgItem(dialog, kPdScroll))
            SendDlgItemMessageA(dialog, kPdList, WM_VSCROLL, wParam, 0);
        return TRUE;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            PdApplyAll(*pd);
            pd->state.MoveSelection(wParam == VK_UP ? -1 : 1);
            PdAfterListChange(*pd);
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case IDOK:
        // Pressing Enter does not move the focus, so the field being typed in has sent no
        // EN_KILLFOCUS yet and must be taken here.
        PdApplyAll(*pd);
        pd->state.Ok();
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        pd->state.Cancel();
        EndDialogBool(dialog, 0);
        return TRUE;
    case kPdFactory:
        // Typed text is not applied first, since the restored values are about to replace it.
        pd->state.RestoreFactory();
        PdShowValues(*pd);
        PdRepaint(*pd, kPdPreview);
        return TRUE;
    case kPdUnits:
        // Leaving a field for this list applies its text first, still read in the old unit,
        // because pd.unit changes in PdShowValues.
        if (code == CBN_SELCHANGE)
            PdShowValues(*pd);
        return TRUE;
    case kPdKind:
        if (code == CBN_SELCHANGE) {
            PdApplyAll(*pd);
            const int kind = GetComboSel(dialog, kPdKind);
            if (kind >= 1 && kind <= kPlacementKinds)
                pd->state.SelectKind(kind);
            PdAfterListChange(*pd);
        }
        return TRUE;
    case kPdList:
        if (code == kPdListSelected) {
            PdApplyAll(*pd);
            pd->state.SelectRow(pd->state.topRow + pd->state.cursorRow - 1);
            PdAfterListChange(*pd);
        }
        return TRUE;
    case kPlacementStartX:
    case kPlacementStartY:
    case kPlacementEndX:
    case kPlacementEndY:
        // A field is taken when it is left, not while the dialog closes.
        if (code == EN_KILLFOCUS && !pd->state.closing)
            PdApplyItem(*pd, item, true);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

SmartShapePlacementState* GetCurrentPlacementState()
{
    return PdCurrent;
}

bool PlacementPreviewEnds(const SmartShapePlacementState& state, int32_t width, int32_t height, POINT* start,
                          POINT* end)
{
    // An empty area fails at once, and no output is written on failure.
    if (width <= 0 || height <= 0)
        return false;
    // Drawn once where nobody sees it: the ends are where the drawing put
    // them.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ kept = SelectObject(dc, bitmap);
    PlacementPreviewLayout layout;
    // This costs a full drawing. The bitmap and both DCs are released before the result is looked
    // at, so both returns below leave nothing behind.
    DrawPlacementPreview(state, dc, width, height, &layout);
    SelectObject(dc, kept);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    if (!layout.ends)
        return false;
    if (start)
        *start = layout.start;
    if (end)
        *end = layout.end;
    return true;
}

void PaintPlacementPreview(const SmartShapePlacementState& state, HDC dc, int32_t width, int32_t height)
{
    // With no layout passed, neither the drag regions nor the preview reports are updated here.
    DrawPlacementPreview(state, dc, width, height, nullptr);
}

bool RunSmartShapePlacementDialog(HWND parent)
{
    PdDialog pd;
    PdCurrent = &pd.state;
    HINSTANCE library = reinterpret_cast<HINSTANCE>(ResourceLibraryHandle);
    for (int32_t kind = 1; kind <= kPlacementKinds; ++kind) {
        // With 180 as the first picture of kind 2, its row 3 loads bitmap 182.
        const int32_t rows = std::min(GetStylePairCount(kind), kPdMostRows);
        for (int32_t row = 1; row <= rows; ++row)
            pd.pictures[kind - 1][row - 1] =
                LoadBitmapA(library, MAKEINTRESOURCEA(kPdFirstPicture[kind - 1] + row - 1));
    }
    SaveDocumentOptions();
    StartUndoEdit(kSmartShapePlacementUndoId, 0, 0, nullptr, 0, nullptr);
    const int16_t keptResolution = GetCurveResolution();
    const bool keptAvoidance = SlurOptions.avoidCollisions;
    // A finer setting is kept: 200 stays 200, while 32 is raised to 128.
    SetCurveResolution(std::max(keptResolution, kPdCurveResolution));
    SlurOptions.avoidCollisions = false;
    const bool ok = RunDialogBoxBool(kSmartShapePlacementDialogId, PdDialogCallback, parent, &pd, nullptr);
    // The run's own settings go before anything is stored.
    SetCurveResolution(keptResolution);
    SlurOptions.avoidCollisions = keptAvoidance;
    if (ok) {
        SaveDocumentOptions();
        UpdateDocumentViews(0);
    }
    // The undo edit is ended on both outcomes, with 0 after a cancel.
    EndUndoEdit(ok ? 1 : 0, 0);
    // The list paints from these pictures while the dialog is open, so they are freed once it has
    // closed.
    for (auto& kind : pd.pictures)
        for (HBITMAP& picture : kind)
            if (picture) {
                DeleteObject(picture);
                picture = nullptr;
            }
    PdCurrent = nullptr;
    return ok;
}
