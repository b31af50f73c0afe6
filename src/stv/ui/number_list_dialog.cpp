/*
 * Runs a dialog over a padded copy of the caller's numbers, one page of four at a time. The runner
 * fills a context and hands it to the dialog as user data, so the procedure keeps no state of its
 * own. A move reads the four fields into the copy, shifts `first` by one and shows the page again.
 * OK reads the fields a last time and ends the dialog with true, on which the runner copies the
 * entries back.
 */
#include "stv/ui/number_list_dialog.h"

#include <cstdio>

#include "velmar/util/bounded_copy.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

// The title and its format, characters with the terminator.
constexpr int kNumberListTitleSize = 64;

// Needs first + 3 to be a valid index, which the padding and LastFirst() ensure. With `first` at 2
// the fields show entries 2 to 5 beside the labels 3 to 6.
void ShowPage(HWND dialog, const NumberListContext& context)
{
    for (int j = 0; j < kNumberListPage; ++j) {
        SetDlgItemShort(dialog, kNumberListFirstField + j, context.values[size_t(context.first + j)]);
        SetDlgItemLong(dialog, kNumberListFirstLabel + j, context.first + j + 1);
    }
}

// Typed numbers exist only in the fields until this runs, so it must come before `first` changes;
// afterwards they would land one entry off.
void ReadPage(HWND dialog, NumberListContext& context)
{
    for (int j = 0; j < kNumberListPage; ++j)
        context.values[size_t(context.first + j)] = GetDlgItemShort(dialog, kNumberListFirstField + j);
}

// With 6 entries LastFirst() is 2: Down is enabled at 0 and 1 and disabled at 2.
void UpdateButtons(HWND dialog, const NumberListContext& context)
{
    EnableDlgItemIf(dialog, kNumberListUp, context.first > 0);
    EnableDlgItemIf(dialog, kNumberListDown, context.first < context.LastFirst());
}

}  // namespace

bool RunNumberListDialog(HWND parent, int16_t* values, int16_t count, int32_t dialogId, int32_t titleValue)
{
    if (!values || count < 1)
        return false;
    NumberListContext context;
    context.count = count;
    context.titleValue = titleValue;
    // The page always shows four entries: a shorter list is padded with
    // zeros, which never reach the caller.
    context.values.assign(size_t(std::max<int16_t>(count, kNumberListPage)), 0);
    // Sized by the caller's count, not by the padded copy: a list of 2 moves 4 bytes each way
    // while the copy holds 8.
    const size_t bytes = size_t(count) * sizeof(int16_t);
    if (!SafeMemCopy(context.values.data(), context.values.size() * sizeof(int16_t), values, bytes))
        return false;
    const bool ok = RunDialogBoxBool(dialogId, NumberListDialogProc, parent, &context, nullptr);
    if (ok)
        SafeMemCopy(values, bytes, context.values.data(), bytes);
    return ok;
}

INT_PTR NumberListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* context = static_cast<NumberListContext*>(userData);
    if (!context)
        return FALSE;
    if (message == WM_INITDIALOG) {
        // The template's caption serves as the printf format of the title, with titleValue as its
        // only argument.
        char format[kNumberListTitleSize] = "";
        GetWindowTextA(dialog, format, int(sizeof format));
        char title[kNumberListTitleSize] = "";
        std::snprintf(title, sizeof title, format, int(context->titleValue));
        SetWindowTextA(dialog, title);
        context->first = 0;
        // The list ends at its first 0: every later entry becomes 0.
        bool cut = false;
        // 5, 0, 7, 9 becomes 5, 0, 0, 0. This runs at opening only, so a 0 typed later leaves the
        // entries after it alone.
        for (int16_t& value : context->values) {
            if (cut)
                value = 0;
            else if (value == 0)
                cut = true;
        }
        ShowPage(dialog, *context);
        UpdateButtons(dialog, *context);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        ReadPage(dialog, *context);
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case kNumberListClear:
        // The fields are not read first, since their numbers are to be dropped; `first` stays
        // where it is.
        for (int16_t& value : context->values)
            value = 0;
        break;
    case kNumberListUp:
        if (context->first <= 0)
            return TRUE;
        ReadPage(dialog, *context);
        --context->first;
        break;
    case kNumberListDown:
        if (context->first >= context->LastFirst())
            return TRUE;
        ReadPage(dialog, *context);
        ++context->first;
        break;
    default:
        return FALSE;
    }
    ShowPage(dialog, *context);
    UpdateButtons(dialog, *context);
    return TRUE;
}
