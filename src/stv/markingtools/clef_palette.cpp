/*
 * Draws the clef palette and the single-clef preview as custom dialog controls, and converts the
 * position and size values that clef dialogs show. A palette block owns the cells and the
 * selection; Init fills it, Attach creates one control per cell with that cell's address as its
 * data, and a click goes through SelectClefCell to move the highlight and notify the dialog. The
 * block must therefore stay at one address while its controls live. One flag for the whole program
 * decides whether cells show metatool keys.
 */
#include "stv/markingtools/clef_palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "velmar/expressions/metatools.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/draw_clef.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/platform_services.h"
#include "velmar/placed/position_helpers.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace {

// Read at each paint and shared by all palettes, so whoever changes it for one dialog has to put
// the old value back.
bool theShowClefMetatoolKeys = false;

constexpr COLORREF kClefCellBase = RGB(255, 255, 255);
constexpr COLORREF kClefCellDisabled = RGB(224, 224, 224);
constexpr COLORREF kClefCellHighlightA = RGB(0, 0, 160);
constexpr COLORREF kClefCellHighlightB = RGB(255, 200, 0);

// The squared distance in RGB is enough for comparing two colours, so no root is taken. Its
// largest value, 3 * 255 * 255 = 195075, fits the type easily.
int32_t ColourDistance(COLORREF a, COLORREF b)
{
    const int32_t r = int32_t(GetRValue(a)) - int32_t(GetRValue(b));
    const int32_t g = int32_t(GetGValue(a)) - int32_t(GetGValue(b));
    const int32_t bl = int32_t(GetBValue(a)) - int32_t(GetBValue(b));
    return r * r + g * g + bl * bl;
}

// The key's setting: the face of the cells' key letters.
constexpr SettingID kClefCellFontSetting = MakeSettingID(kSettingsSectionSettings, 3902);
constexpr int kClefCellFontDefaultName = 2102;
constexpr int kClefCellFontPixels = 14;
constexpr int kClefCellFontNameSize = 64;
constexpr int kClefCellMargin = 4;
// The key's band under the picture: the letters and a little air.
constexpr int kClefCellKeyBand = kClefCellFontPixels + 4;
constexpr int32_t kClefCellSpace = 24;  // VVPU between staff lines at size 100

// A staff across the rectangle, its middle line at the centre, and the
// clef near its left edge (the definition given, or the document's), at the
// scale.
void DrawStaffWithClef(HDC dc, const RECT& client, int16_t clef, const ClefDef* definition, float scale)
{
    if (!GlobalGState.BeginOutputToDC(dc, scale, kOutputScreen, false))
        return;
    // The displacement and Y base are global drawing state; they are kept here and put back after
    // EndOutput so that other drawing does not inherit the cell's values.
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    const int32_t keptBase = GlobalGState.GetDeviceYBase();
    // Both settings come before the DevToVvpu calls below, so that the staff is worked out with
    // the same origin it is drawn with.
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(client.bottom);
    const int32_t left = GlobalGState.DevToVvpuX(client.left + 2);
    const int32_t right = GlobalGState.DevToVvpuX(client.right - 2);
    const int32_t middle = GlobalGState.DevToVvpuY((client.top + client.bottom) / 2);
    // The middle line at the cell's centre: the top line two spaces above it.
    const int32_t top = middle + 2 * kClefCellSpace;
    DrawStaffSegment(top, left, right);
    // The margin is the difference of two converted points, which gives a width in VVPU free of
    // any origin offset.
    DrawClef(clef, 0, 0, 0, -1, left + GlobalGState.DevToVvpuX(kClefCellMargin) - GlobalGState.DevToVvpuX(0), top,
             100, true, nullptr, definition);
    GlobalGState.EndOutput();
    GlobalGState.SetHardDisplacement(keptX, keptY);
    GlobalGState.SetDeviceYBase(keptBase);
}

// "(K)" centred in the key's band: the first metatool key of the clef.
void DrawClefCellKey(HDC dc, const RECT& band, const ClefPaletteCell& cell)
{
    // Only a key that fits in one byte can be printed as a letter; with no key or a larger code
    // the band stays empty.
    const uint16_t key = FindClefMetatool(cell.index, 0);
    if (key == 0 || key > 0xFF)
        return;
    char fallback[kClefCellFontNameSize] = {};
    // The resource string is the face to use when the setting has none.
    LoadResString(kClefCellFontDefaultName, fallback, sizeof fallback);
    char face[kClefCellFontNameSize] = {};
    GetSettingString(kClefCellFontSetting, fallback, face, sizeof face);
    HFONT font = CreateFontA(kClefCellFontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, face);
    // The stock system font stands in when the font can't be created, and it is not deleted
    // afterwards.
    HGDIOBJ keptFont = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    const int keptMode = SetBkMode(dc, TRANSPARENT);
    const UINT keptAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
    char text[8] = {};
    snprintf(text, sizeof text, "(%c)", char(key));
    // In the full 18 pixel band the letters start 2 pixels down; in a lower band the offset stops
    // at 0 so the text doesn't start above it.
    const int top = band.top + std::max(0, (band.bottom - band.top - kClefCellFontPixels) / 2);
    TextOutA(dc, (band.left + band.right) / 2, top, text, int(strlen(text)));
    SetTextAlign(dc, keptAlign);
    SetBkMode(dc, keptMode);
    // The old font goes back into the device context first, because a GDI font must not be deleted
    // while it is selected.
    SelectObject(dc, keptFont);
    if (font)
        DeleteObject(font);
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
        // A disabled cell shows no frame even when it is the selected one.
        if (cell.highlighted && enabled) {
            // Takes the candidate that stands out more from the background. Against white, the
            // blue scores 139075 and the yellow 68050, so the blue is used.
            const COLORREF highlight = ColourDistance(kClefCellHighlightA, base) >=
                                               ColourDistance(kClefCellHighlightB, base)
                                           ? kClefCellHighlightA
                                           : kClefCellHighlightB;
            HBRUSH frame = CreateSolidBrush(highlight);
            FrameRect(dc, &client, frame);
            DeleteObject(frame);
        }
        const ClefCellPlaces places = ClefCellLayout(client, theShowClefMetatoolKeys);
        DrawStaffWithClef(dc, places.picture, cell.index, &cell.definition, 100.0f);
        if (theShowClefMetatoolKeys)
            DrawClefCellKey(dc, places.key, cell);
    }
    // EndPaint pairs with BeginPaint even when no device context came back.
    EndPaint(window, &paint);
}

// Handles one cell's messages; a result of 0 marks a message as not handled here. The highlight
// follows BM_SETCHECK alone, while the selection itself is kept in the palette block.
INT_PTR ClefCellProc(HWND window, UINT message, WPARAM wParam, LPARAM, void* data)
{
    ClefPaletteCell* cell = static_cast<ClefPaletteCell*>(data);
    if (!cell)
        return 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        // With the capture, the button's release reaches this cell even when the mouse has left
        // it.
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
            // The first click of the pair has already selected the cell. IDOK is posted, not sent,
            // so the dialog handles it after this procedure has returned.
            PostMessageA(GetParent(window), WM_COMMAND, IDOK, 0);
        }
        return 1;
    // The whole cell counts as client area, so clicks anywhere in it arrive as the button messages
    // above.
    case WM_NCHITTEST:
        return HTCLIENT;
    case BM_SETCHECK: {
        const bool wanted = wParam == BST_CHECKED;
        // An unchanged state is not repainted, which avoids flicker.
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

// The preview's staff is drawn smaller than the palette's.
constexpr float kClefPreviewScale = 67.0f;

INT_PTR ClefPreviewProc(HWND window, UINT message, WPARAM, LPARAM, void*)
{
    if (message != WM_PAINT)
        return 0;
    PAINTSTRUCT paint;
    if (HDC dc = BeginPaint(window, &paint)) {
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        // The low 16 bits are the clef and bit 16 says that one was set. Clef 0 is stored as
        // 0x10000 and so differs from an empty word, for which only the background is painted.
        const intptr_t word = reinterpret_cast<intptr_t>(GetWindowUserWord(window));
        if (word & 0x10000)
            DrawStaffWithClef(dc, client, int16_t(word & 0xFFFF), nullptr, kClefPreviewScale);
    }
    EndPaint(window, &paint);
    return 1;
}

}  // namespace

// Resets the selection as well as the cells, so a caller sets its own choice after this call and
// before Attach.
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

// The back pointers are set again here so that they name the block actually attached. The
// highlight comes last, since its message needs the controls to exist.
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

// Only turns the highlight on, and sends nothing for a selection outside the palette.
void ClefPalette::CheckSelected(const ClefPaletteBlock* palette, HWND dialog, int32_t firstItem)
{
    if (palette->selected >= 0 && palette->selected < kClefPaletteCells)
        SendDlgItemMessageA(dialog, firstItem + palette->selected, BM_SETCHECK, BST_CHECKED, 0);
}

// Moves the selection to the clicked cell. With first item 5 and clef 2 selected, a click on clef
// 4 clears item 7, stores 4, highlights the clicked cell and posts WM_COMMAND for item 9.
void SelectClefCell(HWND cellWindow, ClefPaletteCell* cell, ClefPaletteBlock* palette)
{
    if (!cell || !palette)
        return;
    HWND dialog = GetParent(cellWindow);
    // Clicking the selected cell again skips this step, so its highlight doesn't blink off and on.
    if (palette->selected >= 0 && palette->selected < kClefPaletteCells && palette->selected != cell->index)
        SendDlgItemMessageA(dialog, palette->firstItem + palette->selected, BM_SETCHECK, BST_UNCHECKED, 0);
    palette->selected = cell->index;
    SendMessageA(cellWindow, BM_SETCHECK, BST_CHECKED, 0);
    // Posted after the block is updated, so the dialog already finds the new clef in `selected`
    // when it handles the notice.
    PostMessageA(dialog, WM_COMMAND, WPARAM(palette->firstItem + cell->index), LPARAM(cellWindow));
}

// Splits the cell into a picture above and a key band below that meet without a gap. Without keys
// the band has no height and the picture fills the cell.
ClefCellPlaces ClefCellLayout(const RECT& client, bool withKey)
{
    ClefCellPlaces places{client, RECT{client.left, client.bottom, client.right, client.bottom}};
    if (!withKey)
        return places;
    // A cell too low for both keeps half of itself for the picture.
    const LONG height = std::max<LONG>(0, client.bottom - client.top);
    // A cell 60 high gives 18 to the band and 42 to the picture; one 20 high gives 10 to each.
    const LONG band = std::min<LONG>(kClefCellKeyBand, height / 2);
    places.picture.bottom = client.bottom - band;
    places.key.top = places.picture.bottom;
    return places;
}

// Returns the old value for the caller to restore. Nothing is repainted here; open cells follow at
// their next paint.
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
    // The cast to uint16_t keeps a negative clef from filling the upper bits: -1 becomes 0x1FFFF,
    // and its low word reads back as -1.
    if (control)
        SetWindowUserWord(control, reinterpret_cast<void*>(intptr_t(uint16_t(clef)) | intptr_t(0x10000)));
    return control;
}

// Replaces the control's word and repaints at once; an item that isn't in the dialog is ignored.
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

// Beats are shown counted from 1, while the beat index starts at 0: index 1.5 appears as 2.5.
double ClefPositionToUnit(int32_t vdu, int16_t unit, int16_t staff, int16_t measure)
{
    if (unit == kClefPositionBeats)
        return MeasurePosToBeatIndex(staff, measure, vdu, true) + 1.0;
    return double(vdu);
}

// The inverse of ClefPositionToUnit: a typed beat of 2.5 is looked up as index 1.5. The result
// isn't limited here, so a caller has to deal with values below zero.
int32_t ClefPositionFromUnit(double value, int16_t unit, int16_t staff, int16_t measure)
{
    if (unit == kClefPositionBeats)
        return BeatIndexToMeasurePos(staff, measure, value - 1.0, true);
    // Rounds to the nearest whole VDU, with halves going away from zero: 1023.5 becomes 1024.
    return int32_t(std::lround(value));
}

int16_t ClefSizeFromDialog(int32_t typed)
{
    // An empty or senseless size must not give a clef of no height, so zero and negative values
    // become the default percent; a typed 75 stays 75.
    return typed <= 0 ? kDefaultClefChangePercent : int16_t(typed);
}
