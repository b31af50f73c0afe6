/*
 * Runs a modal editor for stored staff lists: three custom-drawn columns show a row per staff with
 * its name, score mark and parts mark, while a popup and a spin choose the list. Marks live in the
 * rows' flags; clicks change them there, and they reach the records when SaveList runs on a step
 * to another list, on New or on OK. Loading and writing translate between these flags and four
 * stored member lists, a full list and a subset each for score and parts. The whole session runs
 * inside one undo edit, which Cancel cancels. Rows must be built first, because the fixed special
 * rows lead and other code finds them by index.
 */
#include "stv/dialogs/staff_list_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "stv/ui/dlg_value_combo.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kType = SL_TYPE_REPEAT_PRE2K9;
// Order matters: kEveryStaffRow indexes this table, and kStaffListRowNameTexts runs parallel to
// it. The final 0 is no staff but the separator row, which is drawn as a rule and skipped by
// clicks, loading and writing.
constexpr int16_t kSpecialStaves[4] = {kStaffListTopStaff, kStaffListBottomStaff, kStaffListEveryStaff, 0};

// A staff counts as held when it is listed itself or when the list has the every-staff entry, so
// loading an every-staff list marks the single staff rows too.
bool StoredListHolds(const ShowStaffList& list, uint16_t tag, int16_t staff)
{
    return list.HasExactMember(staff, tag) || list.HasExactMember(kStaffListEveryStaff, tag);
}

constexpr size_t kEveryStaffRow = 2;

// Steps the bits under the mask from none to x, from x to f, and from f back to none; bits outside
// the mask stay. If both mark bits were set, the next step would clear them.
uint16_t CycleMark(uint16_t flags, uint16_t mask, uint16_t x, uint16_t f)
{
    const uint16_t mark = flags & mask;
    const uint16_t next = mark == 0 ? x : (mark == x ? f : uint16_t(0));
    return uint16_t((flags & ~mask) | next);
}

INT_PTR StaffListPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data);

// State of one dialog run, handed by pointer to the dialog and preview procedures, so it must
// outlive the dialog. A current of 0 means no stored list yet, and SaveList then takes a new
// number. topRow stays within 0 to largestTop.
struct StaffListEditor {
    HWND dialog = nullptr;
    std::vector<StaffListRow> rows;
    int16_t current = 0;
    DlgValueCombo popup;
    HWND previews[3] = {nullptr, nullptr, nullptr};
    int rowHeight = 16;
    int visibleRows = 1;
    int largestTop = 0;
    size_t topRow = 0;

    void CreatePreviews()
    {
        // Control ids run on from kStaffListEditorNames; StaffListPreviewProc subtracts that base
        // to get the column back.
        for (int i = 0; i < 3; ++i)
            previews[i] = CreateDispControl(dialog, kStaffListEditorNames + i, StaffListPreviewProc, this);
        if (!previews[0])
            return;
        RECT client{0, 0, 0, 0};
        GetClientRect(previews[0], &client);
        const int line = std::max(1, GetWindowLineHeight(previews[0]));
        const int height = int(client.bottom - client.top);
        // The height is shared out among the whole lines that fit, so little is left over at the
        // bottom. With a height of 95 and a line of 16, 5 lines fit, rowHeight becomes 19 and 5
        // rows show; 20 rows then give a largestTop of 15.
        const int lines = std::max(1, height / line);
        rowHeight = std::max(1, height / lines);
        visibleRows = std::max(1, height / rowHeight);
        largestTop = rows.size() > size_t(visibleRows) ? int(rows.size()) - visibleRows : 0;
        HWND bar = GetDlgItem(dialog, kStaffListEditorScroll);
        if (bar) {
            SetScrollRange(bar, SB_CTL, 0, largestTop, FALSE);
            SetScrollPos(bar, SB_CTL, 0, TRUE);
        }
    }
    void Scroll(int code, int thumb)
    {
        int by = 0;
        switch (code) {
        case SB_LINEUP: by = -1; break;
        case SB_LINEDOWN: by = 1; break;
        case SB_PAGEUP: by = -visibleRows; break;
        case SB_PAGEDOWN: by = visibleRows; break;
        case SB_THUMBPOSITION:
        // The thumb gives an absolute row, turned into a step here so that the sum below lands on
        // it.
        case SB_THUMBTRACK: by = thumb - int(topRow); break;
        default: return;
        }
        // Clamping lets a page step near either end stop at the end; with largestTop 0 the view
        // cannot move.
        const int top = std::clamp(int(topRow) + by, 0, largestTop);
        if (top == int(topRow))
            return;
        topRow = size_t(top);
        if (HWND bar = GetDlgItem(dialog, kStaffListEditorScroll))
            SetScrollPos(bar, SB_CTL, top, TRUE);
        RedrawPreviews();
    }
    void RedrawPreviews()
    {
        for (HWND preview : previews)
            if (preview)
                InvalidateRect(preview, nullptr, TRUE);
    }
    void PaintPreview(HWND control, int column)
    {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        if (dc) {
            RECT client{0, 0, 0, 0};
            GetClientRect(control, &client);
            SetBkMode(dc, TRANSPARENT);
            // A mark on the every-staff row overrides its whole column, so the other rows show a
            // dash there instead of their own mark.
            const bool everyScore = rows.size() > kEveryStaffRow && (rows[kEveryStaffRow].flags & kStaffListScoreMarks);
            const bool everyParts = rows.size() > kEveryStaffRow && (rows[kEveryStaffRow].flags & kStaffListPartsMarks);
            for (int shown = 0; shown < visibleRows && topRow + size_t(shown) < rows.size(); ++shown) {
                const size_t index = topRow + size_t(shown);
                const StaffListRow& row = rows[index];
                const int top = shown * rowHeight;
                if (row.staff == 0) {
                    const int middle = top + rowHeight / 2;
                    for (int y : {middle - 1, middle}) {
                        MoveToEx(dc, client.left, y, nullptr);
                        LineTo(dc, client.right, y);
                    }
                    continue;
                }
                if (column == 0) {
                    TextOutA(dc, 3, top, row.name, int(std::strlen(row.name)));
                    continue;
                }
                // Parts marks are shifted down by two bits so that both columns compare against 1
                // for X and 2 for F. This ties the drawing to the bit layout of the mark
                // constants.
                const uint16_t mark = column == 1 ? row.flags & kStaffListScoreMarks
                                                  : uint16_t((row.flags & kStaffListPartsMarks) >> 2);
                const bool every = column == 1 ? everyScore : everyParts;
                char text[4] = " - ";
                if (!every || index == kEveryStaffRow)
                    text[1] = mark == 1 ? 'X' : (mark == 2 ? 'F' : ' ');
                SIZE size{0, 0};
                GetTextExtentPoint32A(dc, text, 3, &size);
                TextOutA(dc, int((client.right - client.left - size.cx) / 2), top, text, 3);
            }
        }
        EndPaint(control, &paint);
    }
    void ClickPreview(HWND control, int column, int y)
    {
        if (y < 0 || rowHeight <= 0)
            return;
        const int shown = y / rowHeight;
        if (shown >= visibleRows)
            return;
        // The click gives a row within the view; adding topRow makes it an index into rows. With
        // topRow 4 and a rowHeight of 19, y = 40 is shown row 2, hence row 6.
        const size_t index = topRow + size_t(shown);
        if (index >= rows.size())
            return;
        ToggleStaffListMark(rows, column, index);
        (void)control;
        RedrawPreviews();
    }

    void FillPopup()
    {
        FillStaffListPopup(popup, false);
        SelectCurrent();
    }
    void SelectCurrent()
    {
        // Popup positions count from 1 and 0 selects nothing, so a list that is not found falls
        // back to the first entry, or to none in an empty popup.
        if (current == 0 || popup.SelectValue(current) == 0)
            popup.SetSel(popup.GetCount() > 0 ? 1 : 0);
        UpdateSpin();
    }
    // Up goes towards the first list: the range runs from the item count
    // up to 1.
    void UpdateSpin()
    {
        HWND spin = GetDlgItem(dialog, kStaffListEditorSpin);
        if (!spin)
            return;
        // The low word is the upper limit and the high word the lower one. An empty popup still
        // gives the valid range 1 to 1.
        SendMessageA(spin, UDM_SETRANGE, 0, MAKELONG(1, std::max(1, popup.GetCount())));
        SendMessageA(spin, UDM_SETPOS, 0, MAKELONG(std::max(1, popup.GetSel()), 0));
    }
    void ChooseItem(int position)
    {
        // The list number is fetched before SaveList refills the popup, because a changed name can
        // sort the entries into other positions.
        const int16_t value = position >= 1 ? int16_t(popup.GetItemValue(position)) : int16_t(0);
        if (value == 0 || value == current)
            return;
        // Saving must come before current changes: the rows and the name field still belong to the
        // list being left and are stored under its number.
        SaveList();
        current = value;
        LoadList();
    }
    void LoadList()
    {
        LoadStaffListMarks(rows, current);
        RedrawPreviews();
        ShowStaffList list(kType, current);
        SetDlgItemTextA(dialog, kStaffListEditorName, list.GetName());
        SelectCurrent();
    }
    void SaveList()
    {
        // An existing list keeps its number and is replaced; without one, a new number is taken.
        // If none is to be had, current goes back to 0 and nothing is written.
        if (current != 0)
            ShowStaffList::DeleteShowStaffList(kType, current);
        else
            current = ShowStaffList::NewStaffListNumber(kType);
        if (current <= 0) {
            current = 0;
            return;
        }
        char name[kStaffListNameSize] = {};
        GetDlgItemTextA(dialog, kStaffListEditorName, name, int(sizeof name));
        WriteStaffList(kType, rows, current, name);
        // The name may have changed or the list may be new, so the popup is rebuilt and sorted
        // again.
        FillPopup();
    }
    void DeleteList()
    {
        if (current == 0)
            return;
        const int position = popup.GetSel();
        ShowStaffList::DeleteShowStaffList(kType, current);
        // The next list takes its place, or the one before it; none when it
        // was the only one.
        int16_t next = 0;
        // The popup is not refilled yet, so its positions still include the deleted list. Of three
        // lists, deleting the second moves on to the third, deleting the third goes back to the
        // second, and deleting a sole list leaves 0.
        if (position >= 1 && position < popup.GetCount())
            next = int16_t(popup.GetItemValue(position + 1));
        else if (position > 1)
            next = int16_t(popup.GetItemValue(position - 1));
        current = next;
        FillPopup();
        if (current != 0)
            LoadList();
    }
    // Replaces the marks under the mask on the real staves only; the special rows ahead of them
    // keep theirs. All-score turns a staff's F into X, and a mark of 0 clears.
    void SetStaffMarks(uint16_t mask, uint16_t mark)
    {
        for (size_t i = kStaffListFirstStaffRow; i < rows.size(); ++i)
            rows[i].flags = uint16_t((rows[i].flags & ~mask) | mark);
        RedrawPreviews();
    }

    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INITDIALOG) {
            CreatePreviews();
            popup.Attach(dialog, kStaffListEditorPopup);
            // The popup must be attached and filled before LoadList, which selects the current
            // list in it.
            FillPopup();
            if (current != 0)
                LoadList();
            return true;
        }
        if (message == WM_NOTIFY) {
            const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
            // The position fields are read only after the sender and code match, since other
            // notifications carry other structures.
            if (!change || change->hdr.idFrom != UINT_PTR(kStaffListEditorSpin) || change->hdr.code != UDN_DELTAPOS)
                return false;
            const int next = change->iPos + change->iDelta;
            const bool refused = next < 1 || next > popup.GetCount();
            // A dialog procedure passes its real result through DWLP_MSGRESULT; nonzero stops the
            // spin. With 3 lists, a step from 3 to 4 or from 1 to 0 is refused.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, refused ? 1 : 0);
            return true;
        }
        if (message == WM_VSCROLL) {
            // The spin and the preview scroll bar both send WM_VSCROLL, told apart by the handle
            // in lParam. For the spin, the high word is the new list position rather than a row.
            if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kStaffListEditorSpin) && lParam != 0) {
                if (LOWORD(wParam) == SB_THUMBPOSITION && int16_t(HIWORD(wParam)) > 0)
                    ChooseItem(int16_t(HIWORD(wParam)));
                return true;
            }
            Scroll(LOWORD(wParam), int(int16_t(HIWORD(wParam))));
            return true;
        }
        if (message != WM_COMMAND)
            return false;
        switch (LOWORD(wParam)) {
        case kStaffListEditorPopup: {
            if (HIWORD(wParam) != CBN_SELCHANGE)
                return false;
            ChooseItem(popup.GetSel());
            return true;
        }
        case kStaffListEditorNew:
            // With current at 0, SaveList stores the marks and the name on screen under a new
            // number, so a new list starts as a copy of what is shown.
            current = 0;
            SaveList();
            // SaveList returns before refreshing the spin when it gets no number, so the spin is
            // updated here too.
            UpdateSpin();
            return true;
        case kStaffListEditorDelete:
            DeleteList();
            return true;
        case kStaffListEditorAllScore:
            SetStaffMarks(kStaffListScoreMarks, kStaffListScoreX);
            return true;
        case kStaffListEditorAllParts:
            SetStaffMarks(kStaffListPartsMarks, kStaffListPartsX);
            return true;
        case kStaffListEditorNoScore:
            SetStaffMarks(kStaffListScoreMarks, 0);
            return true;
        case kStaffListEditorNoParts:
            SetStaffMarks(kStaffListPartsMarks, 0);
            return true;
        case IDOK:
            SaveList();
            EndDialogBool(dialog, 1);
            return true;
        case IDCANCEL:
            EndDialogBool(dialog, 0);
            return true;
        default:
            return false;
        }
    }
};

INT_PTR StaffListPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* editor = static_cast<StaffListEditor*>(data);
    const int column = GetDlgCtrlID(control) - kStaffListEditorNames;
    if (editor && column >= 0 && column < 3) {
        switch (message) {
        case WM_PAINT:
            editor->PaintPreview(control, column);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // Holding the capture until the button comes up makes one press count once. Double
            // clicks are handled like presses, so that the second of two quick clicks also steps
            // the mark.
            if (GetCapture() != control) {
                SetCapture(control);
                editor->ClickPreview(control, column, GET_Y_LPARAM(lParam));
            }
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == control)
                ReleaseCapture();
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcA(control, message, wParam, lParam);
}

INT_PTR StaffListEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* editor = static_cast<StaffListEditor*>(userData);
    if (!editor)
        return FALSE;
    // Stored on each message, so the handle is set before WM_INITDIALOG creates the child
    // controls.
    editor->dialog = dialog;
    return editor->HandleMessage(message, wParam, lParam) ? TRUE : FALSE;
}

}  // namespace

// The name column switches both marks together: any mark present clears them all, none present
// sets X for score and parts. The other columns cycle their own mark. Rows out of range and the
// separator are ignored.
void ToggleStaffListMark(std::vector<StaffListRow>& rows, int column, size_t row)
{
    if (row >= rows.size() || rows[row].staff == 0)
        return;
    StaffListRow& r = rows[row];
    const bool inEvery = row != kEveryStaffRow && rows.size() > kEveryStaffRow;
    switch (column) {
    case 0:
        r.flags = (r.flags & (kStaffListScoreMarks | kStaffListPartsMarks)) != 0
                      ? uint16_t(r.flags & ~(kStaffListScoreMarks | kStaffListPartsMarks))
                      : uint16_t(r.flags | kStaffListScoreX | kStaffListPartsX);
        break;
    case 1:
        // While the every-staff row has a score mark, it decides for the column and the other rows
        // cannot be cycled; the every-staff row itself still can, which is how the lock is lifted.
        if (inEvery && (rows[kEveryStaffRow].flags & kStaffListScoreMarks))
            return;
        r.flags = CycleMark(r.flags, kStaffListScoreMarks, kStaffListScoreX, kStaffListScoreF);
        break;
    case 2:
        if (inEvery && (rows[kEveryStaffRow].flags & kStaffListPartsMarks))
            return;
        r.flags = CycleMark(r.flags, kStaffListPartsMarks, kStaffListPartsX, kStaffListPartsF);
        break;
    default:
        break;
    }
}

std::vector<StaffListRow> BuildStaffListRows()
{
    std::vector<StaffListRow> rows;
    // These rows must come first and in table order, since painting and toggling look up the
    // every-staff row by its fixed index.
    for (int i = 0; i < 4; ++i) {
        StaffListRow row;
        row.staff = kSpecialStaves[i];
        LoadResString(kStaffListRowNameTexts[i], row.name, int(sizeof row.name));
        rows.push_back(row);
    }
    // Slots count from 1, and the first one without a positive staff number ends the score's list.
    for (int32_t slot = 1;; ++slot) {
        const int16_t staff = GetInstFromSlot(kScoreIUList, slot, kInstSlotStaff);
        if (staff <= 0)
            break;
        StaffListRow row;
        row.staff = staff;
        GetStaffNameAt(staff, 1, row.name, int32_t(sizeof row.name), true);
        rows.push_back(row);
    }
    return rows;
}

// Replaces the marks of all rows. With no list number, or when loading fails, they are simply
// cleared.
void LoadStaffListMarks(std::vector<StaffListRow>& rows, int16_t number)
{
    ShowStaffList list(kType);
    const bool loaded = number > 0 && list.Load(number, false);
    for (StaffListRow& row : rows) {
        row.flags = 0;
        if (row.staff == 0 || !loaded)
            continue;
        // Being in the full list gives a mark at all; being in the subset as well makes it F
        // instead of X. A staff in the subset alone gets no mark.
        if (StoredListHolds(list, ShowStaffList::ScoreListTag(kType), row.staff))
            row.flags |= StoredListHolds(list, ShowStaffList::ScoreSubsetTag(kType), row.staff) ? kStaffListScoreF
                                                                                                 : kStaffListScoreX;
        if (StoredListHolds(list, ShowStaffList::PartListTag(kType), row.staff))
            row.flags |= StoredListHolds(list, ShowStaffList::PartSubsetTag(kType), row.staff) ? kStaffListPartsF
                                                                                               : kStaffListPartsX;
    }
}

void WriteStaffList(int32_t type, const std::vector<StaffListRow>& rows, int16_t number, const char* name)
{
    if (number <= 0)
        return;
    ShowStaffList list(type);
    for (const StaffListRow& row : rows) {
        if (row.staff == 0)
            continue;
        const uint16_t score = row.flags & kStaffListScoreMarks;
        const uint16_t parts = row.flags & kStaffListPartsMarks;
        // The reverse of loading: F enters the staff in both the subset and the full list, X in
        // the full list only. A row with score F and parts X thus makes three entries.
        if (score == kStaffListScoreF)
            list.AddStaffToSubList(ShowStaffList::ScoreSubsetTag(type), row.staff);
        if (parts == kStaffListPartsF)
            list.AddStaffToSubList(ShowStaffList::PartSubsetTag(type), row.staff);
        if (score != 0)
            list.AddStaffToSubList(ShowStaffList::ScoreListTag(type), row.staff);
        if (parts != 0)
            list.AddStaffToSubList(ShowStaffList::PartListTag(type), row.staff);
    }
    // Declared outside the branch because name may point to it until SetName has run.
    char fallback[kStaffListNameSize] = {};
    if (!name || !*name) {
        MakeDefaultStaffListName(number, fallback, int32_t(sizeof fallback));
        name = fallback;
    }
    list.SetName(name);
    // The old records go first, so that nothing of the former list remains under this number when
    // the new one is saved.
    ShowStaffList::DeleteShowStaffList(type, number);
    list.Save(number);
}

void FillStaffListPopup(DlgValueCombo& popup, bool withSpecials)
{
    popup.Clear();
    if (withSpecials) {
        // Both special entries carry the value 0, which is not a list number, so a caller must
        // tell them apart by position.
        popup.AddStringItemWithValue(kStaffListPopupAllLists, 0);
        popup.AddStringItemWithValue(kStaffListPopupNewList, 0);
    }
    int32_t added = 0;
    // The search starts from 0 and NextListNum moves number on to each list found; the count is
    // capped at 32767 entries.
    for (int16_t number = 0; added < 0x7FFF && ShowStaffList::NextListNum(SL_TYPE_REPEAT_PRE2K9, number); ++added) {
        // A list without a stored name loads with the default name.
        const ShowStaffList list(SL_TYPE_REPEAT_PRE2K9, number);
        popup.AddItemWithValue(list.GetName(), number);
    }
    // Sorting starts at position 3 when the two special entries are present, so they stay on top.
    popup.SortItems(withSpecials ? 3 : 1, DlgValueCombo::kSortByText);
}

// Returns the list current at OK, which may be a new number, or the list passed in after Cancel. A
// score without staves returns 0 and opens no dialog.
int16_t DoStaffListEditorDialog(HWND parent, int16_t list)
{
    StaffListEditor editor;
    editor.rows = BuildStaffListRows();
    if (editor.rows.size() <= size_t(kStaffListFirstStaffRow))
        return 0;
    editor.current = list;
    // The edit opens before the dialog because lists are already stored and deleted while it is
    // up, not just on OK.
    StartUndoEdit(kUndoEditStaffLists, 1, 0, nullptr, 0, nullptr);
    if (!RunDialogBoxBool(kStaffListEditorDialog, StaffListEditorProc, parent, &editor, nullptr)) {
        CancelUndoEdit();
        return list;
    }
    EndUndoEdit(0, 0);
    return editor.current;
}
