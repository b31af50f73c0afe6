// The expression selection dialog's window: the document's text and shape
// expressions in their stored order, the current one highlighted, and
// whether the chosen expression goes to every staff of the system. It is
// the answer of the expression tool's selection dialog unless another one
// is installed.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct ExpressionChoice;

constexpr int kExpressionSelectionTemplate = 57170;
enum : int {
    kExpressionSelectionList = 10,
    kExpressionSelectionAllStaves = 11,
};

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
