/*
 * Lets the user edit the cells of a list control in place. A click on the focused row, or
 * EditCell, sends the parent window a begin notice; when the parent hands it to
 * AnswerLabelEditNotice, BeginEdit creates an edit control over the cell. The editor grows with
 * its text and, on losing the focus, sends an end notice that returns the same way into EndEdit,
 * which validates, stores and removes the editor. These calls nest, so the table clears its
 * `editor` pointer before letting an editor go, and an editor that is still handling a message is
 * deleted only when that message ends.
 */
#include "stv/ui/sc_editable_table.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// The room the measured text is given inside the editor, and how far the
// editor stays from the table's right and bottom edges, pixels.
constexpr int kTextMargin = 5;
constexpr int kEdgeGap = 2;
// A column this narrow or narrower is not edited over.
constexpr int kNarrowestColumn = 4;
// The editor's right end stays this far inside its column.
constexpr int kColumnInset = 3;
// ES_MULTILINE selects the wrapping measure in FitToText; ES_AUTOVSCROLL lets the text scroll once
// the editor can grow no taller.
constexpr DWORD kEditorStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL;

// GetWindowRect answers in screen coordinates, while MoveWindow places a child in its parent's
// client coordinates, so the corners are mapped over.
RECT ChildRect(HWND child, HWND parent)
{
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

// The list control's clicks and vertical scrolling reach the table first.
class SCEditableTable::ControlWindow : public CWnd {
public:
    explicit ControlWindow(SCEditableTable* table) : table(table) {}
    // Leads to the list control's own handling. Sending a click through WindowProc instead would
    // bring it back to the table without end.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) { return DefWindowProc(message, wParam, lParam); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_LBUTTONDOWN:
            return table->OnLButtonDown(wParam, lParam);
        case WM_VSCROLL:
            // The editor was placed for the row's present position, so the edit is stored before
            // the rows move.
            table->CommitEdit();
            return Default(message, wParam, lParam);
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }

private:
    // Not owned: the table creates this hook and deletes it in its destructor.
    SCEditableTable* table;
};

// ---- SCSubEdit ------------------------------------------------------------

SCSubEdit::SCSubEdit(int32_t row, int32_t column, const Tutorix::CharString& initialText, SCEditableTable* table)
    : row(row), column(column), initialText(initialText), table(table)
{
}

// Unsubclassing comes first so that messages sent while the window is destroyed, such as
// WM_KILLFOCUS, no longer reach this half-destroyed object.
SCSubEdit::~SCSubEdit()
{
    // The control goes through its own procedure to the end.
    HWND window = UnsubclassWindow();
    if (window && ::IsWindow(window))
        ::DestroyWindow(window);
}

// Counts nested messages so that the editor is never deleted under a running handler. On Enter,
// WM_CHAR runs at depth 1 and moves the focus, and WM_KILLFOCUS arrives at depth 2, where the
// table may let the editor go. The object is deleted only when WM_CHAR brings the depth back to 0.
LRESULT SCSubEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ++handlerDepth;
    LRESULT result = 0;
    switch (message) {
    case WM_CREATE:
        result = OnCreate(wParam, lParam);
        break;
    case WM_CHAR:
        OnChar(wParam, lParam);
        break;
    case WM_KEYDOWN:
        OnKeyDown(wParam, lParam);
        break;
    case WM_KILLFOCUS:
        OnKillFocus(wParam, lParam);
        break;
    default:
        result = CEdit::WindowProc(message, wParam, lParam);
        break;
    }
    --handlerDepth;
    // No member may be touched after the delete; `result` is a local and can still be returned.
    if (handlerDepth == 0 && deleteWhenDone)
        delete this;
    return result;
}

LRESULT SCSubEdit::OnCreate(WPARAM wParam, LPARAM lParam)
{
    // The control must finish its own creation before it can take a font and text; -1 aborts the
    // creation.
    const LRESULT result = CEdit::WindowProc(WM_CREATE, wParam, lParam);
    if (result == -1)
        return result;
    HWND control = table ? table->GetControl() : nullptr;
    // The list's font makes the text look as it does in the cell, and FitToText measures with the
    // same one.
    const LRESULT font = control ? ::SendMessageA(control, WM_GETFONT, 0, 0) : 0;
    SendMessage(WM_SETFONT, WPARAM(font), TRUE);
    SetWindowText(initialText.GetText());
    FitToText();
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET, 0, 0);
    // From here on a loss of focus ends the edit, so the text and selection are set before.
    SetFocus();
    return result;
}

Tutorix::CharString SCSubEdit::GetEditText() const
{
    const int length = GetWindowTextLength();
    // One character more than the text, for the terminator; an empty control still gives a valid
    // empty string.
    std::vector<char> text(size_t(length) + 1, '\0');
    GetWindowText(text.data(), length + 1);
    return Tutorix::CharString(text.data());
}

// Runs at creation, after placement and after each typed character. It only enlarges the editor
// and keeps its top left corner where it is.
void SCSubEdit::FitToText()
{
    HWND control = table ? table->GetControl() : nullptr;
    if (!m_hWnd || !control)
        return;
    RECT client{};
    ::GetClientRect(control, &client);
    RECT editor = ChildRect(m_hWnd, control);
    const std::string text = GetEditText().GetText();

    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageA(control, WM_GETFONT, 0, 0));
    HGDIOBJ previous = font ? ::SelectObject(dc, font) : nullptr;
    int neededWidth = 0;
    int neededHeight = 0;
    if (GetStyle() & ES_MULTILINE) {
        constexpr UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
        // Measures the text twice: wrapped at the present width, and wrapped at the width left up
        // to the list's right edge.
        RECT narrow{0, 0, editor.right - editor.left, 0};
        ::DrawTextA(dc, text.c_str(), int(text.size()), &narrow, format);
        RECT wide{0, 0, client.right - editor.left, 0};
        ::DrawTextA(dc, text.c_str(), int(text.size()), &wide, format);
        // The narrow form wins only when it is lower. On a tie the wide one is taken, and since
        // DT_CALCRECT shrinks the rectangle to the text, a short text does not ask for the whole
        // width.
        const RECT& chosen = (narrow.bottom - narrow.top) < (wide.bottom - wide.top) ? narrow : wide;
        neededWidth = chosen.right - chosen.left + kTextMargin;
        neededHeight = chosen.bottom - chosen.top + kTextMargin;
    } else {
        SIZE extent{};
        ::GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent);
        neededWidth = extent.cx + kTextMargin;
        neededHeight = extent.cy;
    }
    if (previous)
        ::SelectObject(dc, previous);
    ::ReleaseDC(m_hWnd, dc);

    RECT grown = editor;
    bool grew = false;
    if (neededWidth > editor.right - editor.left) {
        // With the editor's left at 100 and a client width of 300, a needed width of 80 ends at
        // 180, while 250 is held at 298.
        grown.right = std::min<LONG>(editor.left + neededWidth, client.right - kEdgeGap);
        grew = grown.right != editor.right;
    }
    if (neededHeight > editor.bottom - editor.top) {
        // With the top at 150 and a client height of 200, a needed height of 40 ends at 190. A
        // height of 60 would reach 210, so the editor stops at 198 and gets a scroll bar.
        if (editor.top + neededHeight < client.bottom - kEdgeGap) {
            grown.bottom = editor.top + neededHeight;
        } else {
            grown.bottom = client.bottom - kEdgeGap;
            ::ShowScrollBar(m_hWnd, SB_VERT, TRUE);
        }
        grew = grew || grown.bottom != editor.bottom;
    }
    // Never smaller than it was.
    grown.right = std::max(grown.right, editor.right);
    grown.bottom = std::max(grown.bottom, editor.bottom);
    if (grew)
        MoveWindow(grown.left, grown.top, grown.right - grown.left, grown.bottom - grown.top, TRUE);
}

// Takes Enter, Delete, Escape and Ctrl combinations before the base class can treat them as dialog
// keys, and delivers them to the editor.
BOOL SCSubEdit::PreTranslateMessage(MSG* msg)
{
    if (msg && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_DELETE || msg->wParam == VK_ESCAPE ||
         ::GetKeyState(VK_CONTROL) < 0)) {
        ::TranslateMessage(msg);
        // Escape's key-down is not dispatched; TranslateMessage has already posted its WM_CHAR,
        // and OnChar cancels on that.
        if (msg->wParam != VK_ESCAPE)
            ::DispatchMessageA(msg);
        return TRUE;
    }
    return CEdit::PreTranslateMessage(msg);
}

void SCSubEdit::OnChar(WPARAM wParam, LPARAM lParam)
{
    // Set before the focus moves, because SetFocus sends WM_KILLFOCUS at once and OnKillFocus
    // reads the flag. Any other character resets it.
    cancelled = wParam == VK_ESCAPE ? 1 : 0;
    if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        // The table takes the focus, which ends the edit.
        if (table)
            ::SetFocus(table->GetControl());
        return;
    }
    // The control takes the character first, so FitToText measures the text with it included.
    CEdit::WindowProc(WM_CHAR, wParam, lParam);
    FitToText();
}

void SCSubEdit::OnKeyDown(WPARAM wParam, LPARAM lParam)
{
    if (wParam == VK_ESCAPE)
        return;
    // Up and Down store this cell and ask for an edit in the same column of the neighbouring row.
    // Without such a row the key does nothing, and the caret does not move between lines either.
    if (wParam == VK_UP || wParam == VK_DOWN) {
        const Tutorix::CharString text = GetEditText();
        const int32_t next = wParam == VK_UP ? row - 1 : row + 1;
        if (table && next >= 0 && table->IsValidCell(next, column)) {
            // Ending the edit makes the table let go of this editor, so what the second call needs
            // is copied to locals first.
            SCEditableTable* owner = table;
            const int32_t from = row;
            const int32_t at = column;
            owner->EditCellWithText(from, at, text);
            owner->EditCell(next, at);
        }
        return;
    }
    CEdit::WindowProc(WM_KEYDOWN, wParam, lParam);
}

void SCSubEdit::OnKillFocus(WPARAM wParam, LPARAM lParam)
{
    CEdit::WindowProc(WM_KILLFOCUS, wParam, lParam);
    // An editor its table has let go of reports nothing: the table may be
    // editing another cell by now.
    if (deleteWhenDone || !table)
        return;
    HWND control = table->GetControl();
    HWND owner = control ? ::GetParent(control) : nullptr;
    if (!owner)
        return;
    // The notice carries only a pointer, so the text has to live until SendMessage returns.
    std::string text = GetEditText().GetText();
    NMLVDISPINFOA notice{};
    notice.hdr.hwndFrom = control;
    // The editor's own id, where notices the table sends itself carry its control id. hwndFrom is
    // the list in both cases, which is what AnswerLabelEditNotice compares.
    notice.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    notice.hdr.code = LVN_ENDLABELEDITA;
    notice.item.mask = LVIF_TEXT;
    notice.item.iItem = row;
    notice.item.iSubItem = column;
    // A null text marks a cancelled edit, as in a list view's own end notice.
    notice.item.pszText = cancelled ? nullptr : text.data();
    notice.item.cchTextMax = cancelled ? 0 : int(text.size());
    ::SendMessageA(owner, WM_NOTIFY, WPARAM(table->GetControlId()), LPARAM(&notice));
}

// ---- SCEditableTable ------------------------------------------------------

SCEditableTable::~SCEditableTable()
{
    if (editor) {
        // The pointer is cleared before the editor goes, so code that runs meanwhile finds no
        // editor to end a second time.
        SCSubEdit* gone = editor;
        editor = nullptr;
        DeleteEditor(gone);
    }
    if (controlWindow) {
        // Gives the list control its own procedure back, since its window can outlive this hook.
        controlWindow->UnsubclassWindow();
        delete controlWindow;
    }
}

void SCEditableTable::Attach(void* dialogObject, HWND dialogWindow, int id, int reserved)
{
    // The hook does nothing while `control` is null, so the base class attaches first.
    UDlgTable::Attach(dialogObject, dialogWindow, id, reserved);
    HookControlClicks();
}

// Repeated calls keep the first hook. If subclassing fails the pointer returns to null, and
// DefaultLButtonDown then answers 0.
void SCEditableTable::HookControlClicks()
{
    if (controlWindow || !control)
        return;
    controlWindow = new ControlWindow(this);
    if (!controlWindow->SubclassWindow(control)) {
        delete controlWindow;
        controlWindow = nullptr;
    }
}

LRESULT SCEditableTable::DefaultLButtonDown(WPARAM wParam, LPARAM lParam)
{
    return controlWindow ? controlWindow->Default(WM_LBUTTONDOWN, wParam, lParam) : 0;
}

void SCEditableTable::SetupColumns()
{
    InsertColumn(0, Tutorix::CharString(" "), 0, kEditableColumnWidth);
}

// Only asks for the edit: the editor appears once the owner passes the begin notice to
// AnswerLabelEditNotice.
void SCEditableTable::EditCell(int row, int column)
{
    if (!IsValidCell(row, column))
        return;
    Tutorix::CharString text;
    GetCellText(UDlgCell{int16_t(row), int16_t(column)}, text);
    BeginEdit(row, column, text, false);
}

// Ends the running edit with the given text. An empty text is replaced by the cell's present one,
// so emptying the field does not empty the cell.
void SCEditableTable::EditCellWithText(int row, int column, const Tutorix::CharString& text)
{
    Tutorix::CharString current;
    GetCellText(UDlgCell{int16_t(row), int16_t(column)}, current);
    EndEdit(row, column, text.IsEmpty() ? current : text, false);
}

bool SCEditableTable::DeleteAllRows()
{
    // Ends the edit while its row still exists.
    CommitEdit();
    return UDlgTable::DeleteAllRows();
}

void SCEditableTable::SetCell(UDlgCell cell, const Tutorix::CharString& text, bool insert, bool hasImage, int image,
                              bool wide)
{
    UDlgCell selected;
    GetSelectedRow(selected);
    // Writing to the cell under edit ends that edit with the new text, sets the cell and asks for
    // a new edit, so the editor does not go on showing the old text. The insert and image
    // arguments are not used on this path.
    if (cell.column == editColumn && cell.row == selected.row && editor) {
        EditCellWithText(cell.row, cell.column, text);
        UDlgTable::SetCell(cell, text, false, false, 0, false);
        EditCell(cell.row, cell.column);
        return;
    }
    UDlgTable::SetCell(cell, text, insert, hasImage, image, wide);
}

// Does nothing without an editor, so callers need not check. The text goes to the selected row in
// editColumn.
void SCEditableTable::CommitEdit()
{
    if (!editor)
        return;
    UDlgCell selected;
    GetSelectedRow(selected);
    EditCellWithText(selected.row, editColumn, editor->GetEditText());
}

void SCEditableTable::BeginEdit(int row, int column, const Tutorix::CharString& text, bool create)
{
    // The first of two passes: without `create` only the notice goes out, and the owner's answer
    // comes back here with `create` set.
    if (!create) {
        NotifyBeginEdit(row, column);
        return;
    }
    if (editor) {
        // One editor at a time: the earlier one goes without storing.
        SCSubEdit* gone = editor;
        editor = nullptr;
        DeleteEditor(gone);
    }
    auto* made = new SCSubEdit(row, column, text, this);
    // Stored before Create, since creation takes the focus and so runs other handlers; the checks
    // below tell from this pointer whether one of them ended or replaced the edit.
    editor = made;
    const RECT start{0, 0, 1, 1};
    if (!made->Create(kEditorStyle, start, CWnd::FromHandle(control), kSubEditControlId)) {
        if (editor == made)
            editor = nullptr;
        delete made;
        return;
    }
    // The edit may have ended during creation. Only the pointer is compared, as the object itself
    // may be gone.
    if (editor != made)
        return;
    // Gives the editor the cell's size first; FitToText only enlarges, so it has to start from
    // there.
    PlaceEditor(row, column);
    made->FitToText();
}

bool SCEditableTable::PlaceEditor(int row, int column)
{
    if (!editor || !::SendMessageA(control, LVM_ENSUREVISIBLE, WPARAM(row), TRUE))
        return false;
    const int columns = GetColumnCount();
    if (column < 0 || column >= columns)
        return false;
    std::vector<int> order(size_t(columns), 0);
    // Starts as the plain order, which remains if the control does not fill the array.
    for (int i = 0; i < columns; ++i)
        order[size_t(i)] = i;
    ::SendMessageA(control, LVM_GETCOLUMNORDERARRAY, WPARAM(columns), LPARAM(order.data()));
    const int width = int(::SendMessageA(control, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
    if (width <= kNarrowestColumn)
        return false;
    // Adds up the columns shown to the left of this one. With widths 50, 80 and 30 shown in the
    // order 2, 0, 1, column 1 starts at 30 + 50 = 80.
    int offset = 0;
    for (int i = 0; i < columns && order[size_t(i)] != column; ++i)
        offset += int(::SendMessageA(control, LVM_GETCOLUMNWIDTH, WPARAM(order[size_t(i)]), 0));

    RECT bounds{};
    // LVM_GETITEMRECT reads from `left` which rectangle is wanted, so it must be set before each
    // call.
    bounds.left = LVIR_BOUNDS;
    ::SendMessageA(control, LVM_GETITEMRECT, WPARAM(row), LPARAM(&bounds));
    RECT client{};
    ::GetClientRect(control, &client);
    // Scrolls when the column is not wholly visible, aiming to bring its left edge to 0. With
    // offset 200, row left 0, width 100 and a client width of 250 the shift is 200. If the list
    // can move only 60, the row's left reads -60 and the editor goes to 140.
    if (offset + bounds.left < 0 || offset + bounds.left + width > client.right) {
        const int shift = offset + bounds.left;
        ::SendMessageA(control, LVM_SCROLL, WPARAM(shift), 0);
        // The list scrolls no further than its columns reach, so the row's
        // left is read again rather than taken as moved by the whole shift.
        const LONG top = bounds.top;
        const LONG bottom = bounds.bottom;
        // Used when the second reading fails and `left` holds only the request code.
        const LONG expected = bounds.left - shift;
        bounds.left = LVIR_BOUNDS;
        if (!::SendMessageA(control, LVM_GETITEMRECT, WPARAM(row), LPARAM(&bounds))) {
            bounds.left = expected;
            bounds.top = top;
            bounds.bottom = bottom;
        }
    }
    const int left = bounds.left + offset;
    const int right = std::min<int>(left + width - kColumnInset, client.right);
    editor->MoveWindow(left, bounds.top, right - left, bounds.bottom - bounds.top, TRUE);
    return true;
}

// Removes the editor whether the text is stored or not: cancelled or refused text is dropped and
// the cell keeps its old content.
void SCEditableTable::EndEdit(int row, int column, const Tutorix::CharString& text, bool fromOwner)
{
    if (!editor)
        return;
    bool accepted = false;
    // An empty answer means refused, so an empty text is never stored.
    if (!editor->IsCancelled())
        accepted = !ValidateText(text, row, column).IsEmpty();
    // With fromOwner false this first sends the end notice. An owner that answers it comes back
    // into EndEdit with fromOwner true, which stores without another notice and so ends the
    // recursion.
    if (accepted)
        StoreEditedText(row, column, text, fromOwner);
    // A nested end, made while the owner heard the notice, may have ended
    // this edit already.
    if (editor) {
        SCSubEdit* gone = editor;
        editor = nullptr;
        DeleteEditor(gone);
    }
}

// Without numericOnly the text passes unchanged. Otherwise atoi reads the leading number: with
// limits 1 and 16, "12 ms" gives "12", while "20" shows the message and gives an empty string.
// Text without digits counts as 0. Both limits are included.
Tutorix::CharString SCEditableTable::ValidateText(const Tutorix::CharString& text, int, int)
{
    if (!numericOnly)
        return text;
    const int value = std::atoi(text.GetText());
    if (value >= minimum && value <= maximum)
        return Tutorix::CharString::int_to_String(value);
    StvMessageBox(nullptr, MB_ICONINFORMATION, kNumberOutOfRangeMessageId, int(minimum), int(maximum));
    return Tutorix::CharString();
}

void SCEditableTable::StoreEditedText(int row, int column, const Tutorix::CharString& text, bool fromOwner)
{
    if (!fromOwner)
        NotifyEndEdit(row, column, text);
    // LVITEMA wants a writable buffer, hence the copy.
    std::string stored = text.GetText();
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = stored.data();
    ::SendMessageA(control, LVM_SETITEMTEXTA, WPARAM(row), LPARAM(&item));
}

// Sends the parent a notice shaped like a list view's own label notices, with iSubItem naming the
// column. The copy gives it a writable text that lasts for the whole call; a null text is sent as
// an empty one.
void SCEditableTable::SendLabelEditNotice(UINT code, UINT sourceId, int row, int column, const char* text)
{
    HWND owner = control ? ::GetParent(control) : nullptr;
    if (!owner)
        return;
    std::string copy = text ? text : "";
    NMLVDISPINFOA notice{};
    notice.hdr.hwndFrom = control;
    notice.hdr.idFrom = sourceId;
    notice.hdr.code = code;
    notice.item.mask = LVIF_TEXT;
    notice.item.iItem = row;
    notice.item.iSubItem = column;
    notice.item.pszText = copy.data();
    notice.item.cchTextMax = int(copy.size());
    ::SendMessageA(owner, WM_NOTIFY, WPARAM(controlId), LPARAM(&notice));
}

// The cell's text travels with the notice and returns through AnswerLabelEditNotice as the
// editor's first text.
void SCEditableTable::NotifyBeginEdit(int row, int column)
{
    Tutorix::CharString text;
    GetCellText(UDlgCell{int16_t(row), int16_t(column)}, text);
    SendLabelEditNotice(LVN_BEGINLABELEDITA, UINT(controlId), row, column, text.GetText());
}

void SCEditableTable::NotifyEndEdit(int row, int column, const Tutorix::CharString& text)
{
    SendLabelEditNotice(LVN_ENDLABELEDITA, UINT(controlId), row, column, text.GetText());
}

// For the owner to call with the notices it receives; true means the notice was a label edit of
// this table and has been dealt with.
bool SCEditableTable::AnswerLabelEditNotice(const NMHDR* notice)
{
    if (!notice || notice->hwndFrom != control ||
        (notice->code != LVN_BEGINLABELEDITA && notice->code != LVN_ENDLABELEDITA))
        return false;
    // The code was checked above because other notices carry other structures behind the header.
    const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(notice);
    // A cancelled editor sends null, which becomes an empty text here; EndEdit drops it because
    // the editor is marked as cancelled.
    const Tutorix::CharString text(info->item.pszText ? info->item.pszText : "");
    if (notice->code == LVN_BEGINLABELEDITA) {
        BeginEdit(info->item.iItem, info->item.iSubItem, text, true);
        return true;
    }
    if (notice->code == LVN_ENDLABELEDITA) {
        EndEdit(info->item.iItem, info->item.iSubItem, text, true);
        return true;
    }
    return false;
}

// A click on a row that is not yet focused only goes to the list, which can then focus it; a later
// click on that row asks for an edit.
LRESULT SCEditableTable::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    LVHITTESTINFO hit{};
    hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::SendMessageA(control, LVM_SUBITEMHITTEST, 0, LPARAM(&hit));
    const int row = hit.iItem;
    const int column = hit.iSubItem;
    // Read before the default handling, which can move the focus to the clicked row and would make
    // a first click look like a second. A click beside the rows gives row -1 and counts as not
    // focused.
    const bool focused =
        row >= 0 && (::SendMessageA(control, LVM_GETITEMSTATE, WPARAM(row), LVIS_FOCUSED) & LVIS_FOCUSED) != 0;
    // Swallows a repeated click in a column other than the edit column. With editColumn 1, the
    // first click in column 0 of a new row is handled and the next one there does nothing.
    if (focused && column == lastClickedColumn && editColumn != -1 && column != editColumn)
        return 0;
    const LRESULT result = DefaultLButtonDown(wParam, lParam);
    lastClickedColumn = column;
    if (focused)
        NotifyBeginEdit(row, column);
    return result;
}

// An editor often ends its own edit from within a key or focus message. It is then only marked,
// and its WindowProc deletes it on the way out. Callers clear `editor` beforehand.
void SCEditableTable::DeleteEditor(SCSubEdit* gone)
{
    if (!gone)
        return;
    if (gone->IsHandlingMessage())
        gone->DeleteWhenDone();
    else
        delete gone;
}
