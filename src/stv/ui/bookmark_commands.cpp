/*
 * Connects the menu commands and the dialog procedure with the bookmark list of the current
 * document. CurrentBookmarks rebuilds that list from the records before the dialog, the submenu or
 * a quick add goes on, and a command id is later turned back into a bookmark through its position
 * in the list. The dialog procedure passes edits to a BookmarkDialog and leaves a chosen jump in
 * its data, which RunBookmarksDialog carries out once the dialog has closed. Without a current
 * document, these paths stop early and report 0, false or an empty menu.
 */
#include "stv/ui/bookmark_commands.h"

#include <cstring>

#include "stv/ui/bookmark_dialog.h"
#include "stv/ui/bookmarks.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/view/bookmark.h"
#include "velmar/db/document_bookmark_menu.h"
#include "win32/winuser.h"

namespace {

// Lives on the stack of RunBookmarksDialog while the dialog runs. It takes the Go To choice out of
// the dialog procedure; goTo stays 0 when there is nothing to jump to.
struct BookmarksDialogData {
    BookmarkDialog logic;
    int16_t goTo = 0;  // the bookmark chosen with Go To

    explicit BookmarksDialogData(DocumentBookmarkMenu* menu) : logic(menu) {}
};

// Go To, Change and Delete need a bookmark chosen in the list.
void EnableChoiceButtons(HWND dialog, const BookmarkDialog& logic)
{
    for (int item : {kBookmarkDialogFirstButton, kBookmarkDialogSecondButton, kBookmarkDialogThirdButton})
        EnableDlgItemIf(dialog, item, logic.GetSelected() > 0);
}

// The list's entries for the current document, read from its records.
DocumentBookmarkMenu* CurrentBookmarks()
{
    // Null without a current document, so callers must test the result. The rebuild comes before
    // the lookup so that the list returned matches the records.
    if (CurrentDocumentNumber <= 0)
        return nullptr;
    RebuildBookmarkList();
    return GetDocumentBookmarkMenu(CurrentDocumentNumber);
}

INT_PTR BookmarksDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<BookmarksDialogData*>(userData);
    // Messages that come without the dialog's data are left to the default handling.
    if (!data)
        return FALSE;
    BookmarkDialog& logic = data->logic;
    if (message == WM_INITDIALOG) {
        logic.Init(dialog, GetCurrentBookmarkView());
        // Add takes the view shown under a name of its own.
        char name[kBookmarkNameSize + 1] = {};
        MakeDefaultBookmarkName(name, sizeof name);
        SetDlgItemTextA(dialog, kBookmarkDialogName, name);
        EnableChoiceButtons(dialog, logic);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    switch (item) {
    case kBookmarkDialogList:
        if (HIWORD(wParam) == LBN_SELCHANGE) {
            // The fields still hold edits of the entry selected before the click. They are stored
            // first because SelectEntry overwrites the fields with the newly loaded bookmark.
            if (logic.GetSelected() > 0)
                logic.ChangeSelected();
            const LRESULT chosen = SendDlgItemMessageA(dialog, kBookmarkDialogList, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL gives LB_ERR, which is -1, when the list has no selection.
            if (chosen >= 0)
                logic.SelectEntry(int32_t(chosen));
            EnableChoiceButtons(dialog, logic);
        }
        return TRUE;
    case kBookmarkScrollRadio:
    case kBookmarkPageRadio:
        // The radio must be set before UpdateGroups, which reads its state to decide which group
        // to show.
        CheckRadioButton(dialog, kBookmarkScrollRadio, kBookmarkPageRadio, item);
        logic.UpdateGroups(true);
        // The page group's switches come back with it.
        if (item == kBookmarkPageRadio)
            for (int box : {kBookmarkPageZoomCheck, kBookmarkPageBit0Check, kBookmarkPageBit1Check})
                EnableDlgItemIf(dialog, box, true);
        return TRUE;
    case kBookmarkAddButton:
        logic.Add();
        EnableChoiceButtons(dialog, logic);
        return TRUE;
    case kBookmarkDialogThirdButton:  // Change
        logic.ChangeSelected();
        return TRUE;
    case kBookmarkDialogSecondButton:  // Delete
        if (logic.GetSelected() > 0)
            logic.DeleteEntry(logic.GetSelected());
        EnableChoiceButtons(dialog, logic);
        return TRUE;
    case kBookmarkDialogFirstButton: {  // Go To
        if (logic.GetSelected() <= 0)
            return TRUE;
        // Pending edits are stored before the number is looked up: a changed name makes a new
        // bookmark with a new number and moves the selection.
        logic.ChangeSelected();
        DocumentBookmarkMenu* list = GetDocumentBookmarkMenu(CurrentDocumentNumber);
        int16_t number = 0;
        if (list && list->GetBookmarkNumber(logic.GetSelected(), &number))
            data->goTo = number;
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDOK:
        // OK keeps the edits still in the fields, while Cancel drops them. Add, Change and Delete
        // have acted at once by then, and Cancel does not undo them.
        if (logic.GetSelected() > 0)
            logic.ChangeSelected();
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool RunBookmarksDialog(HWND parent)
{
    DocumentBookmarkMenu* list = CurrentBookmarks();
    if (!list)
        return false;
    BookmarksDialogData data(list);
    const bool ok = RunDialogBoxBool(kBookmarkDialogTemplate, BookmarksDialogProc, parent, &data, nullptr);
    // Both conditions matter: OK also ends the dialog with true, but leaves goTo at 0, and then
    // the view stays where it is.
    if (ok && data.goTo != 0) {
        Bookmark bookmark;
        if (bookmark.Load(uint16_t(data.goTo)))
            GoToBookmark(bookmark);
    }
    return ok;
}

uint16_t AddBookmarkOfView()
{
    // Called for its rebuild and its test for a current document; the list itself is not used
    // here.
    if (!CurrentBookmarks())
        return 0;
    Bookmark bookmark = CaptureBookmarkView(GetCurrentBookmarkView());
    MakeDefaultBookmarkName(bookmark.name, sizeof bookmark.name);
    return CreateBookmark(bookmark);
}

int16_t BookmarkOfCommand(UINT id)
{
    // Ids below the first command are refused before the subtraction, which is unsigned and would
    // wrap to a huge position.
    if (id < kFirstBookmarkCommand || CurrentDocumentNumber <= 0)
        return 0;
    const DocumentBookmarkMenu* list = GetDocumentBookmarkMenu(CurrentDocumentNumber);
    int16_t number = 0;
    // Positions count from 1: the first command id asks for bookmark 1, and the id four above it
    // for bookmark 5. The list is read as it stands, without a rebuild, so positions refer to the
    // list as last built.
    if (!list || !list->GetBookmarkNumber(int32_t(id - kFirstBookmarkCommand) + 1, &number))
        return 0;
    return number;
}

bool GoToBookmarkCommand(UINT id)
{
    const int16_t number = BookmarkOfCommand(id);
    Bookmark bookmark;
    return number != 0 && bookmark.Load(uint16_t(number)) && GoToBookmark(bookmark);
}

bool FillBookmarkMenu(HMENU menu)
{
    // The submenu is the one that opens with the dialog's item.
    if (!menu || GetMenuItemID(menu, 0) != kCommandBookmarks)
        return false;
    // Deleting at the same position is enough, since the later items move up by one. With 2 fixed
    // items and 5 in all, three passes delete at position 2. An earlier separator goes the same
    // way.
    while (GetMenuItemCount(menu) > kBookmarkMenuFixedItems)
        DeleteMenu(menu, UINT(kBookmarkMenuFixedItems), MF_BYPOSITION);
    DocumentBookmarkMenu* list = CurrentBookmarks();
    // Still true: the menu was the right one, and it keeps just its fixed items.
    if (!list)
        return true;
    const STVLIST<BookmarkSortInfo>& entries = list->GetBookmarks();
    if (entries.GetCount() > 0)
        EnsureBookmarkSeparator(menu);
    // Items go in list order because BookmarkOfCommand reads a command id as a position in that
    // list.
    for (int32_t i = 0; i < entries.GetCount(); ++i)
        AppendBookmarkMenuItem(menu, entries.GetItems()[i].name.GetText());
    return true;
}
