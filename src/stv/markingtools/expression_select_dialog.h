// The expression selection dialog's window: the document's text and shape
// expressions in their stored order, the current one highlighted, and
// whether the chosen expression goes to every staff of the system. It is
// the answer of the expression tool's selection dialog unless another one
// is installed.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

struct ExpressionChoice;

constexpr int kExpressionSelectionTemplate = IDD_EXPRESSION_SELECTION;
enum : int {
    kExpressionSelectionList = 10,
    kExpressionSelectionAllStaves = 11,
    kExpressionSelectionGrid = 12,
    kExpressionSelectionEdit = 13,
    kExpressionSelectionNew = 14,
};

// The grid of the dialog: one square cell per expression in the list's
// order, as many columns as fit the grid's width. A click selects a cell
// (and the same line of the list), a double click selects and chooses it,
// the arrow keys, Home and End move the selection. The grid answers these
// messages as well:
constexpr int32_t kExpressionGridCell = 48;
enum : UINT {
    kGridGetCount = WM_USER + 1,    // the number of cells
    kGridGetColumns = WM_USER + 2,  // the number of columns
    kGridGetCurrent = WM_USER + 3,  // the selected cell, -1 none
    kGridSetCurrent = WM_USER + 4,  // wParam: the cell to select
};
// The cell under a point of the grid's client area; -1 outside every cell.
int32_t ExpressionGridCellAt(int32_t x, int32_t y, int32_t columns, int32_t count);

// Shift with a letter or digit in the list binds that metatool key to the
// highlighted expression.
// The dialog on the choice: in, the expression highlighted (id 0 none) and
// its kind; out on OK, the highlighted expression and the staff choice (-1
// with the all-staves box, else 0). False on cancel or with nothing
// highlighted.
bool RunExpressionSelectionWindow(HWND parent, ExpressionChoice* choice);
// The line of an expression in the list: "Text n: <its text>" or
// "Shape n".
void GetExpressionSelectionLine(uint16_t id, bool isText, char* out, int32_t size);
// A definition drawn as it looks on the page into the device rectangle of
// `dc`: a text expression's text in its fonts, centred (made smaller when
// it is wider than the rectangle), a shape expression's shape fitted into
// it. False, nothing drawn, when the definition draws nothing.
bool DrawExpressionInRect(HDC dc, uint16_t id, bool text, const RECT& rect);
