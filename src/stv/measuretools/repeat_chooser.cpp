/*
 * Runs a modal dialog that yields one repeat code, and hands that code on to AddRepeatItem.
 * RunRepeatChooser keeps a RepeatChooser on its stack and passes its address to the dialog
 * procedure and, through InitChooser, to the list's own procedure, so both share the selection,
 * the window handles and the row geometry. Mouse and key messages end in SetSelection, which moves
 * the highlight, and the scroll bar's position is the one record of the top row.
 * AddRepeatAtSelection and AddRepeatAtClick settle the code before anything in the document
 * changes.
 */
#include "stv/measuretools/repeat_chooser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "stv/measuretools/repeat_commands.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/expressions/metatools.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/placed/position_helpers.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/view/current_selection.h"
#include "velmar/options/default_fonts.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/eregion.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr int kBuiltInCodes = 4;
// The key label's size and effects, in the standard label font.
constexpr int16_t kKeyLabelSize = 9;
constexpr uint16_t kKeyLabelEffects = 64;
constexpr int32_t kKeyLabelGap = 2;
constexpr int32_t kDefinitionTextBytes = 64;

// True for -5 to -2. Both -1 (nothing selected) and list rows from 0 up fall outside.
bool IsCode(int16_t selection)
{
    return selection <= kRepeatCodeForward && selection >= kRepeatCodeEnding;
}

// The codes count down while the control ids count up: code -4 gives 40 + (-2 + 4) = 42.
int ButtonOfCode(int16_t code)
{
    return kChooserForwardButton + (kRepeatCodeForward - code);
}

// The key of the repeat metatool bound to a code or definition; 0 when none.
uint16_t KeyBoundTo(int16_t code)
{
    return FindRepeatMetatool(code, 0);
}

// The range is tested before the cast, because a negative or too large id would wrap to some other
// 16-bit id. Row -1 arrives here as id 0 and is refused.
bool DefinitionExists(int32_t id)
{
    return id > 0 && id <= kLastTextRepeatDefId && TextRepeatDefExists(uint16_t(id));
}

// Client rectangle of a row relative to the scroll position: with rows 24 high and the list
// scrolled to 3, row 5 spans 48 to 72. A row above the top one gets a negative top, and without a
// list window the width is 0.
RECT RowRect(const RepeatChooser& chooser, int32_t row)
{
    RECT client{};
    if (chooser.list)
        GetClientRect(chooser.list, &client);
    const int32_t top = (row - chooser.ScrollPos()) * chooser.rowHeight;
    return RECT{client.left, top, client.right, top + chooser.rowHeight};
}

// "(k)" right-aligned on the row in the standard label font; its width in
// device units, 0 when nothing could be drawn. `baseline` is a device y.
int32_t DrawKeyLabel(uint16_t key, const RECT& row, int32_t baseline)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return 0;
    char label[8];
    std::snprintf(label, sizeof label, "(%c)", char(key));
    const FONTSPEC font{LabelFont >= 0 ? LabelFont : SystemFont, kKeyLabelSize, kKeyLabelEffects};
    SetDrawFont(font);
    const int32_t length = int32_t(std::strlen(label));
    // This call serves for the width, which the right-aligned start depends on: a row ending at
    // 200 with a label 18 wide starts it at 200 - 18 - 2 = 180. The second call draws there.
    const float width = context->DrawString(label, length, 0.0f, 0.0f, true);
    const int32_t deviceWidth = GlobalGState.VvpuToDevX(int32_t(width));
    const int32_t x = row.right - deviceWidth - kKeyLabelGap;
    context->DrawString(label, length, float(GlobalGState.DevToVvpuX(x)), float(GlobalGState.DevToVvpuY(-baseline)));
    return deviceWidth;
}

void PaintList(HWND control, HDC dc, RepeatChooser& chooser)
{
    const int32_t dpi = GetDeviceCaps(dc, LOGPIXELSY);
    // The displacement and y base belong to the global graphics state that other drawing shares.
    // They are kept here, zeroed so that list coordinates start at the control's own corner, and
    // put back at the end even when output could not begin.
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    const int32_t keptBase = GlobalGState.GetDeviceYBase();
    const bool output = GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false);
    if (output) {
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
    }
    EGraphicsContext* context = output ? GlobalGState.GetCurrentContext() : nullptr;
    for (int32_t i = 0; i < chooser.visibleRows; ++i) {
        // Row 0 shows definition 1. Scrolled to 3, the first row drawn is id 4, row 3. The ids are
        // taken to run without gaps, so the first one that fails to load ends the list.
        const int32_t id = chooser.ScrollPos() + i + 1;
        TextRepeatDef def;
        if (!def.Load(uint16_t(id)))
            break;
        const int32_t row = id - 1;
        const RECT r = RowRect(chooser, row);
        if (context) {
            char text[kDefinitionTextBytes] = "";
            LoadOtherString(kTextRepeatTextTag, uint16_t(id), 0, text, uint32_t(sizeof text), nullptr);
            // The clip keeps a tall font inside its own row. It must be undone before the next
            // row, because IntersectClipRect can only shrink the clip and two different rows have
            // no area in common.
            const int32_t saved = SaveDC(dc);
            IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
            SetDrawFont(FONTSPEC{def.font, def.size, def.efx});
            // The baseline lies about four fifths down the row, dividing first: a height of 24
            // gives 24 / 5 = 4, times 4 = 16 pixels.
            const int32_t baseline = r.top + (chooser.rowHeight / 5) * 4;
            const int32_t length = int32_t(std::strlen(text));
            // The text starts an eighth of an inch from the left, 12 pixels at 96 dpi.
            if (length > 0)
                context->DrawString(text, length, float(GlobalGState.DevToVvpuX(dpi / 8)),
                                    float(GlobalGState.DevToVvpuY(-baseline)));
            if (const uint16_t key = KeyBoundTo(int16_t(id)))
                DrawKeyLabel(key, r, baseline);
            RestoreDC(dc, saved);
        }
        // Inverting comes after the text so that it covers the finished row, and after RestoreDC
        // so that the row's clip no longer applies.
        if (row == chooser.selection)
            chooser.InvertRow(dc, row);
    }
    if (output)
        GlobalGState.EndOutput();
    GlobalGState.SetHardDisplacement(keptX, keptY);
    GlobalGState.SetDeviceYBase(keptBase);
    (void)control;
}

void Repaint(RepeatChooser& chooser)
{
    if (chooser.list)
        InvalidateRect(chooser.list, nullptr, TRUE);
}

// The row under a mouse message: y 50 with rows of 24 and scroll position 3 gives 50 / 24 + 3 = 5.
// The y is read as signed because a captured mouse can be above the control. The row may lie past
// the last definition, so callers check it with DefinitionExists.
int16_t RowAt(const RepeatChooser& chooser, LPARAM lParam)
{
    const int32_t y = int16_t(HIWORD(lParam));
    return int16_t(y / std::max<int32_t>(1, chooser.rowHeight) + chooser.ScrollPos());
}

INT_PTR RepeatChooserListProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* chooser = static_cast<RepeatChooser*>(data);
    if (!chooser)
        return DefWindowProcA(control, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        if (dc)
            PaintList(control, dc, *chooser);
        EndPaint(control, &paint);
        ValidateRect(control, nullptr);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(control);
        // The capture brings the button-up here even when the mouse has left the list. The row is
        // chosen on release, and only while the capture is still held.
        SetCapture(control);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == control) {
            const int16_t row = RowAt(*chooser, lParam);
            // A release below the last definition leaves the selection as it was.
            if (DefinitionExists(row + 1))
                chooser->SetSelection(row);
            RepeatChooser::UpdateButtons(chooser->dialog, chooser->selection, chooser->count);
            ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        const int16_t row = RowAt(*chooser, lParam);
        if (DefinitionExists(row + 1)) {
            chooser->SetSelection(row);
            // Pressing OK by message lets the dialog procedure form the answer in one place. A
            // double click takes no capture, so the button-up that follows it selects nothing.
            SendMessageA(chooser->dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        return 0;
    }
    case WM_KEYDOWN:
        // The list holds the focus, so keys arrive here and are passed to the dialog, where OnKey
        // moves the selection.
        SendMessageA(chooser->dialog, message, wParam, lParam);
        return 0;
    case WM_GETDLGCODE:
        // Without this the dialog manager would use the arrow keys to move the focus between
        // controls.
        return DLGC_WANTARROWS;
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

void InitChooser(HWND dialog, RepeatChooser& chooser)
{
    chooser.dialog = dialog;
    // With ids running from 1, the first free id is one more than the number of definitions: free
    // id 8 means 7 rows.
    chooser.count = int16_t(std::max<int32_t>(0, int32_t(FindFreeTextRepeatDefId()) - 1));
    HDC screen = GetDC(dialog);
    const int32_t dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(dialog, screen);
    // Rows are a quarter inch high, 24 pixels at 96 dpi. The minimum of 1 keeps the divisions by
    // rowHeight valid.
    chooser.rowHeight = std::max<int32_t>(1, dpi / 4);

    HWND placeholder = GetDlgItem(dialog, kChooserList);
    HWND bar = GetDlgItem(dialog, kChooserScrollBar);
    RECT box{};
    if (placeholder) {
        GetWindowRect(placeholder, &box);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    }
    // Whole rows only, and the list and scroll bar are cut to fit: a box 250 high with rows of 24
    // shows 10 rows and becomes 240 high.
    chooser.visibleRows = int16_t(std::max<int32_t>(1, (box.bottom - box.top) / chooser.rowHeight));
    const int32_t height = chooser.visibleRows * chooser.rowHeight;
    if (placeholder)
        MoveWindow(placeholder, box.left, box.top, box.right - box.left, height, FALSE);
    if (bar) {
        RECT barBox{};
        GetWindowRect(bar, &barBox);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&barBox), 2);
        MoveWindow(bar, barBox.left, box.top, barBox.right - barBox.left, height, FALSE);
        // The scroll position is the top row, so its maximum is the count less one page: 15
        // definitions with 10 visible give 0 to 5. When everything fits the range is empty and the
        // bar disabled.
        const bool scrolls = chooser.count > chooser.visibleRows;
        SetScrollRange(bar, SB_CTL, 0, scrolls ? chooser.count - chooser.visibleRows : 0, FALSE);
        EnableWindow(bar, scrolls ? TRUE : FALSE);
    }
    chooser.scrollBar = bar;
    chooser.list = CreateDispControl(dialog, kChooserList, RepeatChooserListProc, &chooser);
    if (placeholder && chooser.list != placeholder)
        DestroyWindow(placeholder);
    const int16_t first = chooser.first;
    // SetSelection returns early when asked for the row already selected, so the selection starts
    // from none.
    chooser.selection = -1;
    chooser.SetSelection(first);
    chooser.ScrollSelectionIntoView();

    for (int i = 0; i < kBuiltInCodes; ++i) {
        const uint16_t key = KeyBoundTo(int16_t(kRepeatCodeForward - i));
        if (!key)
            continue;
        char text[128] = "";
        GetDlgItemTextA(dialog, kChooserForwardLabel + i, text, int(sizeof text));
        const size_t used = std::strlen(text);
        std::snprintf(text + used, sizeof text - used, " (%c)", char(key));
        SetDlgItemTextA(dialog, kChooserForwardLabel + i, text);
    }
    RepeatChooser::UpdateButtons(dialog, chooser.selection, chooser.count);
    if (chooser.list)
        SetFocus(chooser.list);
}

void OnKey(RepeatChooser& chooser, WPARAM key)
{
    // With a built-in code selected there is no row to move from, and the navigation keys do
    // nothing.
    if (chooser.selection < 0)
        return;
    int32_t code = -1;
    switch (key) {
    case VK_PRIOR: code = 2; break;
    case VK_NEXT: code = 3; break;
    case VK_END: code = 7; break;
    case VK_HOME: code = 6; break;
    case VK_UP: code = 0; break;
    case VK_DOWN: code = 1; break;
    default: return;
    }
    const int32_t row = chooser.Navigate(code, 0, chooser.count - 1, chooser.selection, 0);
    if (!DefinitionExists(row + 1))
        return;
    chooser.SetSelection(int16_t(row));
    chooser.ScrollSelectionIntoView();
    // The whole list is repainted because scrolling the selection into view moves just the scroll
    // bar, not the rows on screen.
    Repaint(chooser);
    RepeatChooser::UpdateButtons(chooser.dialog, chooser.selection, chooser.count);
}

void OnScroll(RepeatChooser& chooser, WPARAM wParam)
{
    if (!chooser.scrollBar)
        return;
    int low = 0;
    int high = 0;
    GetScrollRange(chooser.scrollBar, SB_CTL, &low, &high);
    const int32_t current = GetScrollPos(chooser.scrollBar, SB_CTL);
    const int32_t next = chooser.Navigate(LOWORD(wParam), low, high, current, int16_t(HIWORD(wParam)));
    if (next == current)
        return;
    SetScrollPos(chooser.scrollBar, SB_CTL, next, TRUE);
    Repaint(chooser);
}

INT_PTR RepeatChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* chooser = static_cast<RepeatChooser*>(userData);
    if (!chooser)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        InitChooser(dialog, *chooser);
        return FALSE;  // the list has the focus
    case WM_KEYDOWN:
        OnKey(*chooser, wParam);
        return TRUE;
    case WM_VSCROLL:
        OnScroll(*chooser, wParam);
        return TRUE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    const int item = LOWORD(wParam);
    switch (item) {
    case IDOK: {
        const int16_t s = chooser->selection;
        // Row 3 answers definition id 4 and a built-in code answers itself. No selection answers
        // 0, the same as Cancel.
        EndDialog(dialog, IsCode(s) ? s : (s >= 0 ? s + 1 : 0));
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        break;
    }
    if (item >= kChooserForwardButton && item < kChooserForwardButton + kBuiltInCodes) {
        // The inverse of ButtonOfCode: item 42 gives -2 - 2 = -4.
        const int16_t code = int16_t(kRepeatCodeForward - (item - kChooserForwardButton));
        if (HIWORD(wParam) == BN_DOUBLECLICKED) {
            EndDialog(dialog, code);
            return TRUE;
        }
        chooser->SetSelection(code);
        RepeatChooser::UpdateButtons(dialog, chooser->selection, chooser->count);
        return TRUE;
    }
    // The buttons that would act on a row are only shown enabled or not.
    return item == kChooserCreate || item == kChooserEdit || item == kChooserDuplicate || item == kChooserMoveUp ||
           item == kChooserMoveDown;
}

}  // namespace

// The codes match the Windows scroll bar requests, so OnScroll passes them straight in and OnKey
// translates its keys to them. Code 5, the thumb while being dragged, has no case, so the list
// moves when the thumb is released. A page back from 3 with 10 visible rows gives -7, clamped to
// 0.
int32_t RepeatChooser::Navigate(int32_t code, int32_t low, int32_t high, int32_t current, int32_t thumb) const
{
    int32_t next = current;
    switch (code) {
    case 0: next = current - 1; break;
    case 1: next = current + 1; break;
    case 2: next = current - visibleRows; break;
    case 3: next = current + visibleRows; break;
    case 4: next = thumb; break;
    case 6: next = 0; break;
    case 7: next = high; break;
    default: break;
    }
    // An empty list gives the range 0 to -1. It is caught here because std::clamp requires low not
    // to exceed high.
    if (high < low)
        return low;
    return std::clamp(next, low, high);
}

void RepeatChooser::UpdateButtons(HWND dialog, int16_t selection, int16_t count)
{
    const bool row = selection >= 0;
    for (const int item : {kChooserCreate, kChooserEdit, kChooserDuplicate})
        EnableDlgItemIf(dialog, item, row);
    // Row 0 cannot move up, and with 7 definitions row 6 cannot move down.
    EnableDlgItemIf(dialog, kChooserMoveUp, row && selection > 0);
    EnableDlgItemIf(dialog, kChooserMoveDown, row && selection < count - 1);
}

int32_t RepeatChooser::ScrollPos() const
{
    return scrollBar ? GetScrollPos(scrollBar, SB_CTL) : 0;
}

// Inverting is its own undo: a second call on the same row takes the highlight off. The scroll
// position must therefore stay the same between the two calls, or the list must be repainted. Rows
// out of view are skipped, having no highlight on screen.
void RepeatChooser::InvertRow(HDC dc, int32_t row) const
{
    const int32_t top = ScrollPos();
    if (row < top || row >= top + visibleRows)
        return;
    const RECT r = RowRect(*this, row);
    InvertRect(dc, &r);
}

void RepeatChooser::SetSelection(int16_t next)
{
    // A request for -1 or for the current selection changes nothing, except that with nothing
    // selected it falls to the forward repeat. Selection 3 asked for -1 stays 3; selection -1
    // asked for -1 becomes -2.
    if (next == -1 || next == selection) {
        if (selection == -1)
            next = kRepeatCodeForward;
        else
            return;
    }
    HDC dc = list ? GetDC(list) : nullptr;
    // The old mark comes off before selection changes, as it is found through the old value. A
    // code's mark is the pushed look of its button, a row's is the inversion.
    if (IsCode(selection) && dialog)
        SendDlgItemMessageA(dialog, ButtonOfCode(selection), BM_SETSTATE, FALSE, 0);
    else if (selection >= 0 && dc)
        InvertRow(dc, selection);
    selection = next;
    if (IsCode(selection) && dialog)
        SendDlgItemMessageA(dialog, ButtonOfCode(selection), BM_SETSTATE, TRUE, 0);
    else if (selection >= 0 && dc)
        InvertRow(dc, selection);
    if (dc)
        ReleaseDC(list, dc);
}

// Scrolls the least that shows the row: 10 visible rows from top 0 and selection 12 give top 12 -
// 10 + 1 = 3. It moves the bar without repainting, which is left to the caller.
void RepeatChooser::ScrollSelectionIntoView()
{
    if (selection < 0 || !scrollBar)
        return;
    const int32_t top = ScrollPos();
    int32_t next = top;
    if (selection >= top + visibleRows)
        next = selection - visibleRows + 1;
    else if (selection < top)
        next = selection;
    if (next != top)
        SetScrollPos(scrollBar, SB_CTL, next, TRUE);
}

int16_t RunRepeatChooser(HWND owner, int16_t current)
{
    RepeatChooser chooser;
    // A definition id becomes its row, so id 4 starts on row 3.
    if (current > 0)
        chooser.first = int16_t(current - 1);
    else if (current == 0 || current == -1)
        chooser.first = kRepeatCodeForward;
    else
        chooser.first = current;
    const INT_PTR answer = RunDialogBox(kRepeatChooserDialog, RepeatChooserProc, owner, &chooser, nullptr);
    // Answers outside the codes and the definition ids count as Cancel. So does -1, which lies
    // between the two ranges.
    if (answer < kRepeatCodeEnding || answer == -1 || answer > kLastTextRepeatDefId)
        return 0;
    return int16_t(answer);
}

bool PresetTextRepeatAssign(HWND, TextRepeatAssign& assign, int16_t*, int16_t)
{
    assign.SetActuate(0);
    assign.SetFlagField10to11(2);
    return true;
}

bool AddRepeatAtSelection()
{
    if (IsCurERegionEmpty())
        return false;
    EREGION region;
    GetCurERegion(&region, false);
    STVMUSICPOINT start;
    region.GetStartPoint(&start);
    const int16_t staff = GetStaffAtSlotPair(start);
    // The cell matters for a text repeat alone; the built-in marks go by the measures. With no
    // click point, a text repeat gets its default position.
    const int32_t cell = FindStaffTracker(staff, region.GetEndMeas(), nullptr);
    const int16_t code = RunRepeatChooser(nullptr, 0);
    if (code == 0)
        return false;
    return AddRepeatItem(code, cell, region.GetStartMeas(), region.GetEndMeas(), nullptr, false);
}

bool AddRepeatAtClick(int32_t cellIndex, int16_t first, int16_t last, const TM_MOUSECLICK_DATA& click)
{
    int16_t code = 0;
    if (const uint16_t key = MetatoolKeyFromKeyState(click)) {
        METAREPEAT metatool;
        if (metatool.Load(key))
            code = metatool.words[0];
        // A metatool may still name a definition that has been deleted. The code then drops to 0
        // and the chooser asks instead, while negative built-in codes pass unchecked by this test.
        if (code > 0 && !TextRepeatDefExists(uint16_t(code)))
            code = 0;
    }
    if (code == 0)
        code = RunRepeatChooser(nullptr, 0);
    if (code == 0)
        return false;
    const POINT point{click.x, click.y};
    return AddRepeatItem(code, cellIndex, first, last, &point, false);
}
