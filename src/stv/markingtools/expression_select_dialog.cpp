/*
 * Runs a modal dialog that shows the document's expressions twice, as a list of lines and as a
 * grid of drawn cells, and returns the one chosen. Both views are fed from one vector of items
 * that lives on the stack of the running call and is reached through the dialog's user data. The
 * list box holds the selection; the grid asks it for the current line and sets it there. Editing
 * or creating a definition rebuilds the vector and refills both views. The drawing routine renders
 * a definition through the global graphics state, between a begin and an end of output.
 */
#include "stv/markingtools/expression_select_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "stv/dialogs/draw_shape_in_rect.h"
#include "stv/markingtools/expression_region.h"
#include "stv/markingtools/expression_tool.h"
#include "stv/markingtools/select_dialog_item_editing.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/expression_order_list.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/records/text_block.h"
#include "velmar/util/erect.h"
#include "velmar/util/app_globals.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Shared by the dialog, list and grid procedures through DWLP_USER. The choice points at a working
// copy, not at the caller's structure. An item's position in the vector is its grid cell and is
// also stored as the item data of its list line. The list's own window procedure is kept for the
// messages the subclass passes on.
struct SelectionWindowData {
    ExpressionChoice* choice = nullptr;
    std::vector<SelectionDialogItem> items;
    WNDPROC listProc = nullptr;
};

constexpr char kGridClassName[] = "StvExpressionGrid";
constexpr RECT kGridPlace = {10, 100, 410, 300};

SelectionWindowData* DataOfGrid(HWND grid)
{
    return reinterpret_cast<SelectionWindowData*>(GetWindowLongPtrA(GetParent(grid), DWLP_USER));
}

// Whole cells only: a client width of 400 gives 400 / 48 = 8 columns. The minimum of 1 protects
// the divisions by the column count when painting.
int32_t GridColumns(HWND grid)
{
    RECT client{};
    GetClientRect(grid, &client);
    const int32_t columns = int32_t(client.right - client.left) / kExpressionGridCell;
    return columns > 0 ? columns : 1;
}

int32_t GridCount(HWND grid)
{
    SelectionWindowData* data = DataOfGrid(grid);
    return data ? int32_t(data->items.size()) : 0;
}

// The list's highlighted line is the grid's selection: the two never
// disagree because there is only one.
int32_t GridCurrent(HWND grid)
{
    return int32_t(SendMessageA(GetDlgItem(GetParent(grid), kExpressionSelectionList), LB_GETCURSEL, 0, 0));
}

// Out-of-range cells are pulled to the nearest end, so -1 selects cell 0. An empty grid has no
// cell to select and is left alone.
void SelectGridCell(HWND grid, int32_t cell)
{
    const int32_t count = GridCount(grid);
    if (count == 0)
        return;
    cell = cell < 0 ? 0 : (cell >= count ? count - 1 : cell);
    SendMessageA(GetDlgItem(GetParent(grid), kExpressionSelectionList), LB_SETCURSEL, WPARAM(cell), 0);
    InvalidateRect(grid, nullptr, FALSE);
}

// The room between a cell's frame and the expression drawn in it, pixels.
constexpr int kExpressionCellInset = 3;

// The text in its fonts, centred in the rectangle on a baseline two thirds
// down, made smaller when it is wider than the rectangle.
bool DrawTextExpressionInRect(uint16_t id, const RECT& rect)
{
    TextExpression expression;
    if (!expression.LoadForDrawing(id, 1))
        return false;
    const StGStateScales kept(100.0f, false);
    const StGStatePlacement keptPlacement;
    // The call with false as its last argument serves to measure; the text is drawn by the later
    // call with true. A width of 0 returns false, so that PaintGrid falls back to the line's text.
    const int32_t width = GlobalGState.VvpuToDevX(expression.DrawTextAt(0, 0, false));
    const int32_t room = rect.right - rect.left;
    if (width <= 0 || room <= 0)
        return false;
    float percent = 100.0f;
    // A text 120 pixels wide in a room of 42 gets 100 * 42 / 120 = 35 percent. Narrower text stays
    // at 100 and is not enlarged.
    if (width > room) {
        percent = 100.0f * float(room) / float(width);
        GlobalGState.SetScale(percent, true, true);
        GlobalGState.SetFontScaling(percent, false);
    }
    // Measured again because the scale may have changed. The minimum keeps the left margin from
    // going negative if the scaled text still comes out a little wide: 30 pixels in a room of 42
    // start 6 from the left.
    const int32_t drawnWidth = std::min(room, GlobalGState.VvpuToDevX(expression.DrawTextAt(0, 0, false)));
    GlobalGState.SetHardDisplacement(rect.left + (room - drawnWidth) / 2, 0);
    GlobalGState.SetDeviceYBase(rect.top + (rect.bottom - rect.top) * 2 / 3);
    expression.DrawTextAt(0, 0, true);
    return true;
}

void PaintGrid(HWND grid)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(grid, &paint);
    if (!dc)
        return;
    SelectionWindowData* data = DataOfGrid(grid);
    const int32_t columns = GridColumns(grid);
    const int32_t current = GridCurrent(grid);
    HBRUSH frame = GetSysColorBrush(COLOR_WINDOWTEXT);
    HBRUSH mark = GetSysColorBrush(COLOR_HIGHLIGHT);
    // Cells run row by row: with 8 columns, item 10 lies in column 2 of row 1, its left edge at 96
    // and its top at 48. Without dialog data nothing is drawn, yet EndPaint still follows.
    for (int32_t i = 0; data && i < int32_t(data->items.size()); ++i) {
        RECT cell{LONG((i % columns) * kExpressionGridCell), LONG((i / columns) * kExpressionGridCell),
                  LONG((i % columns + 1) * kExpressionGridCell), LONG((i / columns + 1) * kExpressionGridCell)};
        if (i == current)
            FillRect(dc, &cell, mark);
        FrameRect(dc, &cell, frame);
        const SelectionDialogItem& item = data->items[size_t(i)];
        RECT inside = cell;
        InflateRectBy(&inside, -kExpressionCellInset, -kExpressionCellInset);
        if (DrawExpressionInRect(dc, item.id, item.tag == kTextExprDefTag, inside))
            continue;
        // A definition that draws nothing shows its line's text: what
        // follows the label.
        char line[128];
        GetExpressionSelectionLine(item.id, item.tag == kTextExprDefTag, line, sizeof line);
        // Stops at the first colon, so colons in the text itself are kept: "Text 12: a:b" shows
        // "a:b". A shape's line has no colon and is shown whole. Testing colon[1] avoids stepping
        // past the terminator when the line ends at the colon.
        const char* shown = line;
        if (const char* colon = std::strchr(line, ':'))
            shown = colon[1] ? colon + 2 : line;
        DrawTextA(dc, shown, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(grid, &paint);
}

LRESULT CALLBACK ExpressionGridProc(HWND grid, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kGridGetCount: return GridCount(grid);
    case kGridGetColumns: return GridColumns(grid);
    case kGridGetCurrent: return GridCurrent(grid);
    case kGridSetCurrent: SelectGridCell(grid, int32_t(wParam)); return 0;
    // Without this answer the dialog manager would use the arrow keys to move the focus between
    // controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(grid);
        const int32_t cell = ExpressionGridCellAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), GridColumns(grid),
                                                  GridCount(grid));
        if (cell < 0)
            return 0;
        SelectGridCell(grid, cell);
        // Posts the command an OK button would send, so the choice takes the same path as OK, and
        // this handler has returned before the dialog ends. The cell was selected just above,
        // which is what OK reads.
        if (message == WM_LBUTTONDBLCLK)
            PostMessageA(GetParent(grid), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return 0;
    }
    case WM_KEYDOWN: {
        const int32_t count = GridCount(grid);
        const int32_t columns = GridColumns(grid);
        const int32_t current = GridCurrent(grid);
        // With 8 columns and 20 cells, Down from 17 would give 25 and stays on 17. With nothing
        // selected, current is -1: Left and Up go negative and are pulled to cell 0, Right gives
        // 0, and Down needs its own case, as -1 + 8 would land on 7.
        int32_t next = current;
        switch (wParam) {
        case VK_LEFT: next = current - 1; break;
        case VK_RIGHT: next = current + 1; break;
        case VK_UP: next = current - columns; break;
        case VK_DOWN: next = current < 0 ? 0 : current + columns; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = count - 1; break;
        default: return DefWindowProcA(grid, message, wParam, lParam);
        }
        // A step off the grid's edge stays on the cell it started from.
        if (current >= 0 && (next < 0 || next >= count) && wParam != VK_HOME && wParam != VK_END)
            next = current;
        SelectGridCell(grid, next);
        return 0;
    }
    case WM_PAINT: PaintGrid(grid); return 0;
    default: return DefWindowProcA(grid, message, wParam, lParam);
    }
}

// The class outlives the dialog, so a second opening finds it registered and returns. CS_DBLCLKS
// is needed for the grid to receive double clicks at all.
void RegisterGridClass()
{
    WNDCLASSA existing{};
    if (GetClassInfoA(GetModuleHandleA(nullptr), kGridClassName, &existing))
        return;
    WNDCLASSA record{};
    record.style = CS_DBLCLKS;
    record.lpfnWndProc = ExpressionGridProc;
    record.hInstance = GetModuleHandleA(nullptr);
    record.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    record.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(COLOR_WINDOW + 1));
    record.lpszClassName = kGridClassName;
    RegisterClassA(&record);
}

// Fills the list (and so the grid) from the items, highlighting the one
// of the id and tag.
void FillSelectionList(HWND dialog, const SelectionWindowData& data, uint16_t id, uint16_t tag)
{
    HWND list = GetDlgItem(dialog, kExpressionSelectionList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < data.items.size(); ++i) {
        const SelectionDialogItem& item = data.items[i];
        char line[128];
        GetExpressionSelectionLine(item.id, item.tag == kTextExprDefTag, line, sizeof line);
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        // Stores the item's index with the line, so OK and the metatool binding can find the item
        // from the line. Id and tag are compared together, since a text and a shape may share an
        // id.
        SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
        if (item.id == id && item.tag == tag)
            SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
    }
    // During WM_INITDIALOG the list is filled before the grid window exists, so the grid may be
    // missing here.
    if (HWND grid = GetDlgItem(dialog, kExpressionSelectionGrid))
        InvalidateRect(grid, nullptr, FALSE);
}

// Edit (the highlighted expression) or New (a text expression) through
// the expression designer; the list and grid then show the document's
// expressions again with the edited one highlighted.
void EditFromSelection(HWND dialog, SelectionWindowData* data, bool request)
{
    ExprDefinitionEditor editor;
    for (const SelectionDialogItem& item : data->items) {
        editor.gridItems.Add(item);
        editor.allItems.Add(item);
    }
    // For New the key stays at id 0 with the text tag; for Edit it is the highlighted item, and
    // with none highlighted nothing happens. The editor gets its address, and its value afterwards
    // decides which line is highlighted.
    SelectionDialogItem key{0, kTextExprDefTag};
    if (!request) {
        const LRESULT at = SendMessageA(GetDlgItem(dialog, kExpressionSelectionList), LB_GETCURSEL, 0, 0);
        if (at < 0 || size_t(at) >= data->items.size())
            return;
        key = data->items[size_t(at)];
    }
    if (!editor.EditItemDefinition(&key, request))
        return;
    ExpressionOrderList order;
    order.BuildExpressionItems();
    data->items.clear();
    for (int32_t i = 0; i < order.GetCount(); ++i)
        data->items.push_back(order.GetItems()[i]);
    FillSelectionList(dialog, *data, key.id, key.tag);
}

// The metatool key of a virtual key: a letter or a digit (keypad digits
// count as digits); 0 for any other key.
uint16_t MetatoolKeyOfVirtualKey(WPARAM key)
{
    // Virtual key codes of letters and digits equal their uppercase character codes, so they pass
    // through unchanged. Keypad codes are shifted: VK_NUMPAD5 gives '0' + 5, the same key as '5'.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return uint16_t(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return uint16_t('0' + (key - VK_NUMPAD0));
    return 0;
}

// Shift with a letter or digit in the list binds that key to the
// highlighted expression; other keys go to the list.
LRESULT CALLBACK SelectionListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND dialog = GetParent(list);
    auto* data = reinterpret_cast<SelectionWindowData*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!data || !data->listProc)
        return 0;
    if (message == WM_KEYDOWN && (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0) {
        const uint16_t key = MetatoolKeyOfVirtualKey(wParam);
        const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        // With no line highlighted the index becomes the largest size_t, which fails the range
        // test below, so the key goes on to the list box.
        const size_t index = at >= 0 ? size_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0)) : size_t(-1);
        if (key != 0 && index < data->items.size()) {
            ExpressionReference reference;
            reference.id = int16_t(data->items[index].id);
            reference.type = data->items[index].tag;
            AssignExpressionMetatool(key, &reference);
            return 0;
        }
    }
    return CallWindowProcA(data->listProc, list, message, wParam, lParam);
}

INT_PTR CALLBACK ExpressionSelectionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* data = reinterpret_cast<SelectionWindowData*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        data = reinterpret_cast<SelectionWindowData*>(lParam);
        // The user data must be set before the grid is created, as the grid reaches its items
        // through it. Until this message arrives the pointer is null, hence the tests of data in
        // the command branch.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        HWND list = GetDlgItem(dialog, kExpressionSelectionList);
        const uint16_t wantedTag = data->choice->isText ? kTextExprDefTag : kShapeExprDefTag;
        FillSelectionList(dialog, *data, uint16_t(data->choice->expressionId), wantedTag);
        RegisterGridClass();
        CreateWindowExA(0, kGridClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, kGridPlace.left,
                        kGridPlace.top, kGridPlace.right - kGridPlace.left, kGridPlace.bottom - kGridPlace.top,
                        dialog, reinterpret_cast<HMENU>(intptr_t(kExpressionSelectionGrid)),
                        GetModuleHandleA(nullptr), nullptr);
        CheckDlgButton(dialog, kExpressionSelectionAllStaves,
                       data->choice->staffChoice == -1 ? BST_CHECKED : BST_UNCHECKED);
        // From here on the list's messages pass through SelectionListProc, which hands on what it
        // doesn't use to the procedure saved here.
        data->listProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SelectionListProc)));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && data) {
            HWND list = GetDlgItem(dialog, kExpressionSelectionList);
            const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
            // OK with nothing highlighted ends as a cancel, so the caller's choice stays
            // unchanged.
            if (at < 0) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            const size_t index = size_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
            if (index < data->items.size()) {
                data->choice->expressionId = int16_t(data->items[index].id);
                data->choice->isText = data->items[index].tag == kTextExprDefTag;
            }
            data->choice->staffChoice =
                IsDlgButtonChecked(dialog, kExpressionSelectionAllStaves) == BST_CHECKED ? -1 : 0;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if ((LOWORD(wParam) == kExpressionSelectionEdit || LOWORD(wParam) == kExpressionSelectionNew) && data) {
            EditFromSelection(dialog, data, LOWORD(wParam) == kExpressionSelectionNew);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

// Negative points are refused before dividing, because -5 / 48 is 0 and would hit the first
// column. With 8 columns, the point (100, 50) is column 2 of row 1, so cell 10, or -1 if there are
// just 10 cells. The strip right of the last whole column gives -1 too. The 64-bit product can't
// overflow for a large y.
int32_t ExpressionGridCellAt(int32_t x, int32_t y, int32_t columns, int32_t count)
{
    if (x < 0 || y < 0 || columns <= 0)
        return -1;
    const int32_t column = x / kExpressionGridCell;
    if (column >= columns)
        return -1;
    const int64_t cell = int64_t(y / kExpressionGridCell) * columns + column;
    return cell < count ? int32_t(cell) : -1;
}

// Output is cut to the buffer and terminated. A text definition that can't be loaded still gives a
// line, with nothing after the label.
void GetExpressionSelectionLine(uint16_t id, bool isText, char* out, int32_t size)
{
    if (!out || size <= 0)
        return;
    if (!isText) {
        std::snprintf(out, size_t(size), "Shape %u", unsigned(id));
        return;
    }
    TextExprDef definition;
    std::string text;
    if (definition.Load(id))
        text = GetTextBlockPlainText(definition.textOrShapeId);
    std::snprintf(out, size_t(size), "Text %u: %s", unsigned(id), text.c_str());
}

bool RunExpressionSelectionWindow(HWND parent, ExpressionChoice* choice)
{
    if (!choice)
        return false;
    ExpressionOrderList order;
    order.BuildExpressionItems();
    SelectionWindowData data;
    data.choice = choice;
    for (int32_t i = 0; i < order.GetCount(); ++i)
        data.items.push_back(order.GetItems()[i]);
    // The dialog writes to this copy, which reaches the caller only after an OK with a nonzero id.
    // Both locals stay valid throughout, because DialogBoxParamA returns only when the dialog has
    // closed.
    ExpressionChoice answer = *choice;
    data.choice = &answer;
    const INT_PTR result = DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kExpressionSelectionTemplate),
                                           parent ? parent : MainWindowHandle, &ExpressionSelectionProc,
                                           reinterpret_cast<LPARAM>(&data));
    if (result != IDOK || answer.expressionId == 0)
        return false;
    *choice = answer;
    return true;
}

bool DrawExpressionInRect(HDC dc, uint16_t id, bool text, const RECT& rect)
{
    if (!dc || rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    // Once output has begun there is a single way out, through EndOutput; a return added in
    // between would leave the global graphics state bound to this device context.
    if (!GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false))
        return false;
    bool drawn = false;
    if (text) {
        drawn = DrawTextExpressionInRect(id, rect);
    } else {
        ShapeExprDef shape;
        drawn = shape.Load(id) && DrawShapeInCell(shape.textOrShapeId, rect);
    }
    GlobalGState.EndOutput();
    return drawn;
}
