#include "stv/markingtools/clef_palette.h"

#include <algorithm>
#include <cmath>

#include "velmar/options/clef_and_tab_options.h"
#include "velmar/placed/position_helpers.h"
#include "velmar/util/dialog_items.h"
#include "win32/windows.h"

namespace {

bool theShowClefMetatoolKeys = false;

constexpr COLORREF kClefCellBase = RGB(255, 255, 255);
constexpr COLORREF kClefCellDisabled = RGB(224, 224, 224);
constexpr COLORREF kClefCellHighlightA = RGB(0, 0, 160);
constexpr COLORREF kClefCellHighlightB = RGB(255, 200, 0);

int32_t ColourDistance(COLORREF a, COLORREF b)
{
    const int32_t r = int32_t(GetRValue(a)) - int32_t(GetRValue(b));
    const int32_t g = int32_t(GetGValue(a)) - int32_t(GetGValue(b));
    const int32_t bl = int32_t(GetBValue(a)) - int32_t(GetBValue(b));
    return r * r + g * g + bl * bl;
}

void PaintClefCell(HWND window, const ClefPaletteCell& cell)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc) {
        RECT client;
        GetClientRect(window, &client);
        const bool enabled = IsWindowEnabled(window) != FALSE;
        const COLORREF base = enabled ? kClefCellBase : kClefCellDisabled;
        HBRUSH background = CreateSolidBrush(base);
        FillRect(dc, &client, background);
        DeleteObject(background);
        if (cell.highlighted && enabled) {
            const COLORREF highlight = ColourDistance(kClefCellHighlightA, base) >=
                                               ColourDistance(kClefCellHighlightB, base)
                                           ? kClefCellHighlightA
                                           : kClefCellHighlightB;
            HBRUSH frame = CreateSolidBrush(highlight);
            FrameRect(dc, &client, frame);
            DeleteObject(frame);
        }
        // A five-line staff, its middle line at the cell's centre.
        const int32_t middle = (client.top + client.bottom) / 2;
        const int32_t gap = std::max<int32_t>(2, (client.bottom - client.top) / 10);
        for (int32_t line = -2; line <= 2; ++line) {
            MoveToEx(dc, client.left + 2, middle + line * gap, nullptr);
            LineTo(dc, client.right - 2, middle + line * gap);
        }
    }
    EndPaint(window, &paint);
}

INT_PTR ClefCellProc(HWND window, UINT message, WPARAM wParam, LPARAM, void* data)
{
    ClefPaletteCell* cell = static_cast<ClefPaletteCell*>(data);
    if (!cell)
        return 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        SetCapture(window);
        SelectClefCell(window, cell, cell->palette);
        return 1;
    case WM_LBUTTONUP:
        if (GetCapture() == window)
            ReleaseCapture();
        return 1;
    case WM_LBUTTONDBLCLK:
        if (cell->palette && cell->palette->doubleClickConfirms) {
            if (GetCapture() == window)
                ReleaseCapture();
            PostMessageA(GetParent(window), WM_COMMAND, IDOK, 0);
        }
        return 1;
    case WM_NCHITTEST:
        return HTCLIENT;
    case BM_SETCHECK: {
        const bool wanted = wParam == BST_CHECKED;
        if (wanted != cell->highlighted) {
            cell->highlighted = wanted;
            InvalidateRect(window, nullptr, TRUE);
            UpdateWindow(window);
        }
        return 1;
    }
    case WM_PAINT:
        PaintClefCell(window, *cell);
        return 1;
    default:
        return 0;
    }
}

INT_PTR ClefPreviewProc(HWND, UINT, WPARAM, LPARAM, void*)
{
    return 0;
}

}  // namespace

void ClefPalette::Init(ClefPaletteBlock* palette)
{
    for (int16_t i = 0; i < kClefPaletteCells; ++i) {
        ClefPaletteCell& cell = palette->cells[i];
        cell.palette = palette;
        cell.highlighted = false;
        cell.index = i;
        if (const ClefDef* definition = GetClefDef(i))
            cell.definition = *definition;
    }
    palette->selected = 0;
    palette->firstItem = 0;
    palette->doubleClickConfirms = true;
}

void ClefPalette::Attach(ClefPaletteBlock* palette, HWND dialog, int32_t firstItem, bool doubleClickConfirms)
{
    palette->firstItem = firstItem;
    palette->doubleClickConfirms = doubleClickConfirms;
    for (int16_t i = 0; i < kClefPaletteCells; ++i) {
        palette->cells[i].palette = palette;
        CreateDispControl(dialog, firstItem + i, ClefCellProc, &palette->cells[i]);
    }
    CheckSelected(palette, dialog, firstItem);
}

void ClefPalette::CheckSelected(const ClefPaletteBlock* palette, HWND dialog, int32_t firstItem)
{
    if (palette->selected >= 0 && palette->selected < kClefPaletteCells)
        SendDlgItemMessageA(dialog, firstItem + palette->selected, BM_SETCHECK, BST_CHECKED, 0);
}

void SelectClefCell(HWND cellWindow, ClefPaletteCell* cell, ClefPaletteBlock* palette)
{
    if (!cell || !palette)
        return;
    HWND dialog = GetParent(cellWindow);
    if (palette->selected >= 0 && palette->selected < kClefPaletteCells && palette->selected != cell->index)
        SendDlgItemMessageA(dialog, palette->firstItem + palette->selected, BM_SETCHECK, BST_UNCHECKED, 0);
    palette->selected = cell->index;
    SendMessageA(cellWindow, BM_SETCHECK, BST_CHECKED, 0);
    PostMessageA(dialog, WM_COMMAND, WPARAM(palette->firstItem + cell->index), LPARAM(cellWindow));
}

bool SetShowClefMetatoolKeys(bool on)
{
    const bool previous = theShowClefMetatoolKeys;
    theShowClefMetatoolKeys = on;
    return previous;
}

bool GetShowClefMetatoolKeys()
{
    return theShowClefMetatoolKeys;
}

HWND ClefPreview::Attach(HWND dialog, int item, int16_t clef)
{
    // The window's data word holds the clef itself.
    HWND control = CreateDispControl(dialog, item, ClefPreviewProc, nullptr);
    if (control)
        SetWindowUserWord(control, reinterpret_cast<void*>(intptr_t(uint16_t(clef)) | intptr_t(0x10000)));
    return control;
}

void ClefPreview::Set(HWND dialog, int item, int16_t clef)
{
    HWND control = GetDlgItem(dialog, item);
    if (!control)
        return;
    SetWindowUserWord(control, reinterpret_cast<void*>(intptr_t(uint16_t(clef)) | intptr_t(0x10000)));
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
}

uint16_t ClefPreview::Get(HWND dialog, int item)
{
    HWND control = dialog ? GetDlgItem(dialog, item) : nullptr;
    if (!control)
        return kNoClefPreview;
    const intptr_t word = reinterpret_cast<intptr_t>(GetWindowUserWord(control));
    // Bit 16 marks data that was set; a control without it has none.
    if (!(word & 0x10000))
        return kNoClefPreview;
    return uint16_t(word & 0xFFFF);
}

double ClefPositionToUnit(int32_t vdu, int16_t unit, int16_t staff, int16_t measure)
{
    if (unit == kClefPositionBeats)
        return MeasurePosToBeatIndex(staff, measure, vdu, true) + 1.0;
    return double(vdu);
}

int32_t ClefPositionFromUnit(double value, int16_t unit, int16_t staff, int16_t measure)
{
    if (unit == kClefPositionBeats)
        return BeatIndexToMeasurePos(staff, measure, value - 1.0, true);
    return int32_t(std::lround(value));
}

int16_t ClefSizeFromDialog(int32_t typed)
{
    return typed <= 0 ? kDefaultClefChangePercent : int16_t(typed);
}
