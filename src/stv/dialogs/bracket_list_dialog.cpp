/*
 * Edits an array of bracket records in place through a modal dialog, and draws one bracket as a
 * preview. A BracketEditor made by RunBracketListDialog lives for that run and reaches the dialog
 * procedure as its user data. The controls hold the bracket at `current`; adding, spinning or
 * typing another index first copies them into the array and then shows the newly chosen record.
 * The list has no stored length, so it is counted once on opening and kept in the editor from then
 * on.
 */
#include "stv/dialogs/bracket_list_dialog.h"

#include <cstring>

#include "velmar/graphics/gstate.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/shapes/shape_list.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace bracket_list_dialog_detail {

enum : int {
    kFirstStyleItem = 5,
    kLastStyleItem = 9,
    kDxItem = 11,
    kTopItem = 13,
    kBottomItem = 15,
    kIndexItem = 18,
    kSpinItem = 19,
    kAddItem = 20,
    kDeleteItem = 21,
};

// The styles of the radio buttons 5 to 9.
constexpr int16_t kButtonStyles[] = {1, 2, 3, 6, 8};
constexpr int16_t kNewBracketStyle = 3;
constexpr int32_t kPreviewEndInset = 12;
// The bracket drawing routine's flag for a preview.
constexpr int32_t kPreviewDrawFlag = 1;

// `brackets` belongs to the caller and has room for `capacity` records. Once opened, `current` is
// -1 when `count` is 0 and otherwise lies in 0 to count - 1.
struct BracketEditor {
    HWND dialog = nullptr;
    BRACKETREC* brackets = nullptr;
    int32_t capacity = 0;
    int32_t current = -1;
    int32_t count = 0;
    int selectedButton = 0;  // 0: none
    bool showing = false;    // item 18 is being set by the editor itself
};

// Style 6 is at index 3 of the table and gives item 5 + 3 = 8. A style without a button, such as
// 4, gives 0, which checks none of them.
int ButtonOfStyle(int16_t style)
{
    for (int i = 0; i < int(std::size(kButtonStyles)); ++i)
        if (kButtonStyles[i] == style)
            return kFirstStyleItem + i;
    return 0;
}

int16_t StyleOfButton(int button)
{
    if (button < kFirstStyleItem || button > kLastStyleItem)
        return 0;
    return kButtonStyles[button - kFirstStyleItem];
}

// Every button is set explicitly, so 0 clears them all. The choice is also remembered because
// SaveCurrent takes the style from `selectedButton` and does not ask the buttons.
void SelectButton(BracketEditor& editor, int button)
{
    for (int item = kFirstStyleItem; item <= kLastStyleItem; ++item)
        CheckDlgButton(editor.dialog, item, item == button ? BST_CHECKED : BST_UNCHECKED);
    editor.selectedButton = button;
}

void ShowIndex(BracketEditor& editor)
{
    // Setting the text sends EN_CHANGE before the call returns. The flag makes the dialog
    // procedure ignore it, so only the user's typing selects a bracket.
    editor.showing = true;
    if (editor.current >= 0)
        SetDlgItemInt(editor.dialog, kIndexItem, UINT(editor.current + 1), FALSE);
    else
        SetDlgItemTextA(editor.dialog, kIndexItem, "");
    editor.showing = false;
}

void ShowCurrent(BracketEditor& editor)
{
    if (editor.current >= 0) {
        const BRACKETREC& bracket = editor.brackets[editor.current];
        SelectButton(editor, ButtonOfStyle(bracket.style));
        SetDlgItemMeasurementShort(editor.dialog, kDxItem, bracket.dx, 0);
        SetDlgItemMeasurementShort(editor.dialog, kTopItem, bracket.dyTop, 0);
        SetDlgItemMeasurementShort(editor.dialog, kBottomItem, bracket.dyBottom, 0);
    }
    ShowIndex(editor);
}

void SaveCurrent(BracketEditor& editor)
{
    if (editor.current < 0)
        return;
    BRACKETREC& bracket = editor.brackets[editor.current];
    bracket.style = StyleOfButton(editor.selectedButton);
    bracket.dx = GetDlgItemMeasurementShort(editor.dialog, kDxItem, 0);
    bracket.dyTop = GetDlgItemMeasurementShort(editor.dialog, kTopItem, 0);
    bracket.dyBottom = GetDlgItemMeasurementShort(editor.dialog, kBottomItem, 0);
}

void UpdateEnabling(BracketEditor& editor)
{
    const bool any = editor.count > 0;
    EnableWindow(GetDlgItem(editor.dialog, kDeleteItem), any);
    EnableWindow(GetDlgItem(editor.dialog, kAddItem), editor.count < editor.capacity);
    // Items 12 and 14 are switched along with the named ones; an item the dialog lacks is passed
    // over.
    for (const int item : {5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 18, 19})
        if (HWND control = GetDlgItem(editor.dialog, item))
            EnableWindow(control, any);
}

void UpdateSpin(BracketEditor& editor)
{
    HWND spin = GetDlgItem(editor.dialog, kSpinItem);
    // UDM_SETRANGE wants the upper limit in the low word and the lower one in the high word, so
    // three brackets give the range 1 to 3.
    SendMessageA(spin, UDM_SETRANGE, 0, MAKELPARAM(WORD(editor.count), WORD(1)));
    SendMessageA(spin, UDM_SETPOS, 0, LPARAM(editor.current + 1));
}

void MakeCurrent(BracketEditor& editor, int32_t index)
{
    // Saving has to come before `current` changes, or the old bracket's values would land in the
    // new one.
    SaveCurrent(editor);
    editor.current = index;
    ShowCurrent(editor);
    UpdateSpin(editor);
}

void AddBracket(BracketEditor& editor)
{
    if (editor.count >= editor.capacity)
        return;
    SaveCurrent(editor);
    editor.brackets[editor.count] = NewBracket();
    editor.current = editor.count;
    ++editor.count;
    ShowCurrent(editor);
    UpdateEnabling(editor);
    UpdateSpin(editor);
}

void DeleteBracket(BracketEditor& editor)
{
    if (editor.current < 0 || editor.count <= 0)
        return;
    // The controls are not saved first, since they describe the record being removed. With three
    // brackets and `current` 0, records 1 and 2 move down and `current` stays 0; with `current` 2
    // nothing moves and `current` becomes 1.
    for (int32_t i = editor.current; i + 1 < editor.count; ++i)
        editor.brackets[i] = editor.brackets[i + 1];
    // The vacated slot gets a default record; otherwise the old last bracket would still stand
    // behind the shortened list.
    editor.brackets[editor.count - 1] = BRACKETREC{};
    --editor.count;
    if (editor.current > editor.count - 1)
        editor.current = editor.count - 1;
    // ShowCurrent leaves the radio buttons alone when there is no bracket, so they are cleared
    // here.
    if (editor.current < 0)
        SelectButton(editor, 0);
    ShowCurrent(editor);
    UpdateEnabling(editor);
    UpdateSpin(editor);
}

void Open(BracketEditor& editor)
{
    // Styles 3, 1, 0, 6 give a count of 2, as the first 0 ends the list. An array without a 0 is
    // counted up to its capacity.
    editor.count = 0;
    while (editor.count < editor.capacity && editor.brackets[editor.count].style != 0)
        ++editor.count;
    // An empty list starts with one bracket to edit.
    if (editor.count == 0 && editor.capacity > 0) {
        editor.brackets[0] = NewBracket();
        editor.count = 1;
    }
    editor.current = editor.count > 0 ? 0 : -1;
    UpdateEnabling(editor);
    ShowCurrent(editor);
    UpdateSpin(editor);
}

INT_PTR BracketListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* editor = static_cast<BracketEditor*>(userData);
    switch (message) {
    case WM_INITDIALOG:
        editor->dialog = dialog;
        Open(*editor);
        return TRUE;
    case WM_VSCROLL:
        if (HWND(lParam) == GetDlgItem(dialog, kSpinItem)) {
            SaveCurrent(*editor);
            // The high word carries a position only with SB_THUMBPOSITION. Position 3 selects
            // index 2; other scroll codes just show the saved bracket again.
            if (LOWORD(wParam) == SB_THUMBPOSITION) {
                const int32_t position = int16_t(HIWORD(wParam));
                if (position >= 1 && position <= editor->count)
                    editor->current = position - 1;
            }
            ShowCurrent(*editor);
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND: {
        const int item = LOWORD(wParam);
        if (item >= kFirstStyleItem && item <= kLastStyleItem) {
            SelectButton(*editor, item);
            return TRUE;
        }
        switch (item) {
        case IDOK:
            // The bracket on show may have edits that are not yet in the array.
            SaveCurrent(*editor);
            EndDialogBool(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialogBool(dialog, 0);
            return TRUE;
        case kAddItem:
            AddBracket(*editor);
            return TRUE;
        case kDeleteItem:
            DeleteBracket(*editor);
            return TRUE;
        case kIndexItem:
            if (HIWORD(wParam) == EN_CHANGE && !editor->showing) {
                BOOL read = FALSE;
                const UINT n = GetDlgItemInt(dialog, kIndexItem, &read, FALSE);
                // Empty or unreadable text and numbers outside 1 to count leave the selection
                // alone, and so does the number of the bracket already shown.
                if (read && n >= 1 && int32_t(n) <= editor->count && int32_t(n) - 1 != editor->current)
                    MakeCurrent(*editor, int32_t(n) - 1);
            }
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

}  // namespace bracket_list_dialog_detail

BRACKETREC NewBracket()
{
    BRACKETREC bracket;
    bracket.style = bracket_list_dialog_detail::kNewBracketStyle;
    bracket.dx = DefaultBracketOffset;
    return bracket;
}

bool RunBracketListDialog(HWND parent, BRACKETREC* brackets, int32_t capacity)
{
    if (!brackets || capacity <= 0)
        return false;
    bracket_list_dialog_detail::BracketEditor editor;
    editor.brackets = brackets;
    editor.capacity = capacity;
    return RunDialogBoxBool(kBracketListDialogId, bracket_list_dialog_detail::BracketListDialogProc, parent, &editor,
                            nullptr);
}

int32_t BracketPreviewInset(int16_t style)
{
    switch (style) {
    case 1:
    case 2:
    case 6:
    case 8:
        return 8;
    case 3:
    case 4:
    case 5:
    case 9:
        return 14;
    case 7:
        return 22;
    default:
        return 0;
    }
}

void DrawBracketPreview(const RECT& rectangle, int16_t style)
{
    using bracket_list_dialog_detail::kPreviewEndInset;
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    // The displacement is zeroed before the conversions, so neither they nor the drawing run with
    // the caller's value.
    GlobalGState.SetHardDisplacement(0, 0);
    const int32_t base = GlobalGState.GetDeviceYBase();
    const int32_t x = GlobalGState.DevToVvpuX(rectangle.left + BracketPreviewInset(style));
    // Window y grows downwards, so it is subtracted from the base. With base 400 and a rectangle
    // from 10 to 90, the ends convert from 400 - 22 = 378 and 400 - 78 = 322.
    const int32_t top = GlobalGState.DevToVvpuY(base - (rectangle.top + kPreviewEndInset));
    const int32_t bottom = GlobalGState.DevToVvpuY(base - (rectangle.bottom - kPreviewEndInset));
    DrawShapeDefAt(style, top, bottom, x, bracket_list_dialog_detail::kPreviewDrawFlag);
    GlobalGState.SetHardDisplacement(keptX, keptY);
}
