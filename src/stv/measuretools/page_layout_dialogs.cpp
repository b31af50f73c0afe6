/*
 * Asks for page numbers and options in modal dialogs before pages are inserted, deleted or
 * redefined, and itself deletes the blank pages chosen. A caller's values go into a PageDialogData
 * on the stack, the dialog procedure shows them at WM_INITDIALOG and reads the items back on OK,
 * and the caller's variables are written after that. Cancel leaves them as they were. In the range
 * and redefine dialogs an open-ended range travels as 0x7FFF and appears as a blank last page.
 */
#include "stv/measuretools/page_layout_dialogs.h"

#include <algorithm>

#include "velmar/db/undo_edit.h"
#include "velmar/layout/page_spec.h"
#include "velmar/measures/page_operations.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"
#include "stv/ui/dialog_check_boxes.h"

namespace {

constexpr int16_t kPageEnd = 0x7FFF;

// Item ids count from the start in each dialog, so the same number means different items: 6 is the
// page count when inserting, the range radio when deleting and the first page in the range
// dialogs.
enum : int {
    kPagesCountField = 6,
    kPagesBeforeRadio = 8,
    kPagesBeforeField = 9,
    kPagesAfterRadio = 10,
    kPagesAfterField = 11,
    kPagesAtEndRadio = 12,
    kDeleteRangeRadio = 6,
    kDeleteFirstField = 7,
    kDeleteLastField = 9,
    kDeleteToEndRadio = 10,
    kDeleteToEndField = 11,
    kRangeFirstField = 6,
    kRangeLastField = 8,
    kRangeChoiceCheck = 9,
    kRedefineEvenRadio = 10,
    kRedefineOddRadio = 11,
    kRedefineAllRadio = 12,
    kConfirmDontAskCheck = 5,
};

// One struct serves all the dialogs that take data; a procedure touches just the fields it has
// items for, and the others keep their defaults.
struct PageDialogData {
    int16_t page = 1;
    int16_t first = 1;
    int16_t last = 1;
    int32_t kind = kRedefineAllPages;
    int32_t choice = kPageMarginsChoiceClear;
    InsertPagesValues insert;
};

// A negative entry counts as open-ended too. ShowLastPage is the inverse: it shows 0x7FFF as a
// blank, so an open-ended range survives reopening the dialog.
int16_t ReadLastPage(HWND window, int item)
{
    const int16_t last = GetDlgItemShort(window, item);
    return IsDlgItemTextEmpty(window, item) || last <= 0 ? kPageEnd : last;
}

void ShowLastPage(HWND window, int item, int16_t last)
{
    if (last >= kPageEnd || last <= 0)
        ClearDlgItemText(window, item);
    else
        SetDlgItemShort(window, item, last);
}

// OK and Cancel of every dialog here: OK reads the items through `read`.
template <typename Read>
INT_PTR EndOnButtons(HWND window, WPARAM wParam, Read read)
{
    // The items are read while the dialog still exists; the data must be complete before the run
    // function returns to its caller.
    if (LOWORD(wParam) == IDOK) {
        read();
        EndDialogBool(window, TRUE);
        return TRUE;
    }
    // Cancel skips `read`, so the data keeps what the caller put in.
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogBool(window, FALSE);
        return TRUE;
    }
    return FALSE;
}

INT_PTR InsertPagesProc(HWND window, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<PageDialogData*>(userData);
    if (message == WM_INITDIALOG) {
        SetDlgItemShort(window, kPagesCountField, data->insert.count);
        SetDlgItemShort(window, kPagesBeforeField, data->page);
        SetDlgItemShort(window, kPagesAfterField, data->page);
        // The id range must run from the first radio to the last; it also spans the two edit
        // fields between them.
        CheckRadioButton(window, kPagesBeforeRadio, kPagesAtEndRadio, kPagesBeforeRadio);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    return EndOnButtons(window, wParam, [&] {
        InsertPagesValues& v = data->insert;
        // A negative count becomes 0, which AskInsertPages then treats like Cancel.
        v.count = std::max<int16_t>(0, GetDlgItemShort(window, kPagesCountField));
        v.atEnd = false;
        if (IsDlgItemChecked(window, kPagesBeforeRadio)) {
            v.position = GetDlgItemShort(window, kPagesBeforeField);
        } else if (IsDlgItemChecked(window, kPagesAfterRadio)) {
            // New pages after page 5 start at number 6, so "after" is stored as a "before"
            // position one higher.
            v.position = int16_t(GetDlgItemShort(window, kPagesAfterField) + 1);
        } else {
            // With 12 pages the new ones start at 13; the flag tells this apart from a typed
            // position.
            v.position = int16_t(GetPageCount() + 1);
            v.atEnd = true;
        }
    });
}

INT_PTR DeletePagesProc(HWND window, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<PageDialogData*>(userData);
    if (message == WM_INITDIALOG) {
        SetDlgItemShort(window, kDeleteFirstField, data->first);
        SetDlgItemShort(window, kDeleteLastField, data->last);
        SetDlgItemShort(window, kDeleteToEndField, data->page);
        CheckRadioButton(window, kDeleteRangeRadio, kDeleteToEndRadio, kDeleteRangeRadio);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    return EndOnButtons(window, wParam, [&] {
        const int16_t count = GetPageCount();
        if (IsDlgItemChecked(window, kDeleteRangeRadio)) {
            data->first = GetDlgItemShort(window, kDeleteFirstField);
            const int16_t last = GetDlgItemShort(window, kDeleteLastField);
            // Here 0 stands for the real last page, not 0x7FFF: with 12 pages, 5 to 0 becomes 5 to
            // 12.
            data->last = last == 0 ? count : last;
        } else {
            data->first = GetDlgItemShort(window, kDeleteToEndField);
            data->last = count;
        }
    });
}

// Shared by three dialogs with the same two page fields. The switches say which extra items the
// dialog has; without one, its items are not touched and the matching data field stays as it was.
INT_PTR RangeProc(HWND window, UINT message, WPARAM wParam, LPARAM, void* userData, bool withChoice,
                  bool withKind)
{
    auto* data = static_cast<PageDialogData*>(userData);
    if (message == WM_INITDIALOG) {
        SetDlgItemShort(window, kRangeFirstField, data->first);
        ShowLastPage(window, kRangeLastField, data->last);
        if (withChoice)
            CheckDlgButton(window, kRangeChoiceCheck,
                           data->choice == kPageMarginsChoiceTicked ? BST_CHECKED : BST_UNCHECKED);
        if (withKind) {
            // Any kind other than even or odd selects the "all" radio, and reading back on OK
            // follows the same order.
            const int radio = data->kind == kRedefineEvenPages  ? kRedefineEvenRadio
                              : data->kind == kRedefineOddPages ? kRedefineOddRadio
                                                                : kRedefineAllRadio;
            CheckRadioButton(window, kRedefineEvenRadio, kRedefineAllRadio, radio);
        }
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    return EndOnButtons(window, wParam, [&] {
        data->first = GetDlgItemShort(window, kRangeFirstField);
        data->last = ReadLastPage(window, kRangeLastField);
        if (withChoice)
            data->choice = IsDlgItemChecked(window, kRangeChoiceCheck) ? kPageMarginsChoiceTicked : kPageMarginsChoiceClear;
        if (withKind)
            data->kind = IsDlgItemChecked(window, kRedefineEvenRadio)  ? kRedefineEvenPages
                         : IsDlgItemChecked(window, kRedefineOddRadio) ? kRedefineOddPages
                                                              : kRedefineAllPages;
    });
}

INT_PTR PageRangeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    return RangeProc(window, message, wParam, lParam, userData, false, false);
}

INT_PTR PageRangeChoiceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    return RangeProc(window, message, wParam, lParam, userData, true, false);
}

INT_PTR RedefinePagesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    return RangeProc(window, message, wParam, lParam, userData, false, true);
}

// Runs without user data. The setting changes on OK alone, so ticking the box and then cancelling
// keeps the question coming.
INT_PTR ConfirmRedefineProc(HWND window, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    // The box asks not to be asked again.
    return EndOnButtons(window, wParam, [&] { SetRedefinePagesMessage(!IsDlgItemChecked(window, kConfirmDontAskCheck)); });
}

}  // namespace

bool AskInsertPages(HWND parent, int16_t page, InsertPagesValues* values)
{
    PageDialogData data;
    data.page = page;
    data.insert.count = 1;
    // An accepted dialog with no pages to insert ends like Cancel: no refresh, and `values`
    // untouched.
    if (!RunDialogBoxBool(kInsertPagesDialogId, InsertPagesProc, parent, &data, nullptr) || data.insert.count < 1)
        return false;
    if (values)
        *values = data.insert;
    RefreshAfterPageChange();
    return true;
}

bool DoDeletePagesCommand(HWND parent, int16_t page)
{
    PageDialogData data;
    // The page fills both the range fields and the "to the end" field, so either radio starts from
    // it.
    data.page = data.first = data.last = page;
    if (!RunDialogBoxBool(kDeletePagesDialogId, DeletePagesProc, parent, &data, nullptr))
        return false;
    // The edit is opened after OK, so a cancelled dialog leaves none behind. From here on each
    // path has to reach EndUndoEdit, also when no page was deleted.
    StartUndoEdit(kUndoDeletePages, 0, 0, nullptr, 0, nullptr);
    const bool deleted = DeleteBlankPages(data.first, data.last);
    if (deleted)
        RefreshAfterPageChange();
    EndUndoEdit(0, 0);
    return deleted;
}

bool ConfirmRedefinePages()
{
    // With the message turned off the answer is yes without a dialog.
    if (!GetRedefinePagesMessage())
        return true;
    return RunDialogBoxBool(kConfirmRedefineDialogId, ConfirmRedefineProc, nullptr, nullptr, nullptr);
}

bool RunRedefinePagesDialog(HWND parent, int16_t* first, int16_t* last, int32_t* kind)
{
    PageDialogData data;
    data.first = *first;
    data.last = *last;
    data.kind = *kind;
    // The pointers are read before and written after the dialog without a check, so none may be
    // null.
    if (!RunDialogBoxBool(kRedefinePagesDialogId, RedefinePagesProc, parent, &data, nullptr))
        return false;
    *first = data.first;
    *last = data.last;
    *kind = data.kind;
    return true;
}

bool RunPageRangeDialog(HWND parent, int16_t* first, int16_t* last)
{
    PageDialogData data;
    data.first = *first;
    data.last = *last;
    if (!RunDialogBoxBool(kPageRangeDialogId, PageRangeProc, parent, &data, nullptr))
        return false;
    *first = data.first;
    *last = data.last;
    return true;
}

bool RunPageRangeChoiceDialog(HWND parent, int16_t* first, int16_t* last, int32_t* choice)
{
    PageDialogData data;
    data.first = *first;
    data.last = *last;
    // Any value other than kPageMarginsChoiceTicked opens with the box clear; after OK the caller
    // gets one of the two constants.
    data.choice = *choice;
    if (!RunDialogBoxBool(kPageRangeChoiceDialogId, PageRangeChoiceProc, parent, &data, nullptr))
        return false;
    *first = data.first;
    *last = data.last;
    *choice = data.choice;
    return true;
}
