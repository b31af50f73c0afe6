#include "stv/markingtools/expression_select_dialog.h"

#include <cstdio>
#include <string>
#include <vector>

#include "stv/markingtools/expression_region.h"
#include "stv/markingtools/expression_tool.h"
#include "velmar/expressions/expression_defs.h"
#include "velmar/expressions/expression_order_list.h"
#include "velmar/expressions/meas_expr_assign.h"
#include "velmar/text/text_block.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace {

struct SelectionWindowData {
    ExpressionChoice* choice = nullptr;
    std::vector<SelectionDialogItem> items;
    WNDPROC listProc = nullptr;
};

// The metatool key of a virtual key: a letter or a digit (keypad digits
// count as digits); 0 for any other key.
uint16_t MetatoolKeyOfVirtualKey(WPARAM key)
{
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
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        HWND list = GetDlgItem(dialog, kExpressionSelectionList);
        const uint16_t wantedTag = data->choice->isText ? kTextExprDefTag : kShapeExprDefTag;
        for (size_t i = 0; i < data->items.size(); ++i) {
            const SelectionDialogItem& item = data->items[i];
            char line[128];
            GetExpressionSelectionLine(item.id, item.tag == kTextExprDefTag, line, sizeof line);
            const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
            SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
            if (item.id == uint16_t(data->choice->expressionId) && item.tag == wantedTag)
                SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
        }
        CheckDlgButton(dialog, kExpressionSelectionAllStaves,
                       data->choice->staffChoice == -1 ? BST_CHECKED : BST_UNCHECKED);
        data->listProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SelectionListProc)));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && data) {
            HWND list = GetDlgItem(dialog, kExpressionSelectionList);
            const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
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
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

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
