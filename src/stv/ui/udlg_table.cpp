/*
 * Wraps a report-style list view in calls addressed by row and column, each turned into a window
 * message to the control. Attach comes first, since it stores the handle that the other calls send
 * to, and then drives the overridable set-up hooks. Texts travel either as narrow strings or as
 * UTF-8 that is converted to UTF-16 just before sending. Check marks are the control's state
 * images, and the check-all row is kept in step with the rest through OnRowCheckChanged.
 */
#include "stv/ui/udlg_table.h"

#include <unicode/unistr.h>

#include <string>
#include <vector>

#include "velmar/util/unicode_char_string.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

// The longest column title loaded from the resource library, characters.
constexpr int kColumnTitleChars = 256;
// State images of the check boxes.
constexpr UINT kUncheckedImage = 1;
constexpr UINT kCheckedImage = 2;

int ColumnFormat(int alignment)
{
    switch (alignment) {
    case 1:
        return LVCFMT_RIGHT;
    case 2:
        return LVCFMT_CENTER;
    default:
        return LVCFMT_LEFT;
    }
}

Tutorix::CharString StringFromId(int stringId)
{
    Tutorix::CharString text(stringId);
    if (text.GetLength() > kColumnTitleChars)
        text = Tutorix::CharString(text.GetText(), kColumnTitleChars);
    return text;
}

}  // namespace

// Goes through UTF-8 so that the virtual SetCell is the one place both kinds of text pass, and an
// override there sees them all.
void UDlgTable::SetCellTextW(UDlgCell cell, const icu::UnicodeString& text, bool insert, bool hasImage, int image)
{
    Tutorix::CharString utf8;
    UnicodeToCharString(utf8, text);
    SetCell(cell, utf8, insert, hasImage, image, true);
}

void UDlgTable::SetCellText(UDlgCell cell, const char* text, bool insert, bool hasImage, int image)
{
    SetCell(cell, Tutorix::CharString(text), insert, hasImage, image, false);
}

void UDlgTable::SetCell(UDlgCell cell, const Tutorix::CharString& text, bool insert, bool hasImage, int image,
                        bool wide)
{
    // Without hasImage the image number is still copied into the item, but the control ignores it
    // because the mask doesn't name it.
    const UINT mask = LVIF_TEXT | (hasImage ? LVIF_IMAGE : 0u);
    if (wide) {
        icu::UnicodeString unicode;
        CharStringToUnicode(unicode, text, true);
        // A private copy supplies what pszText needs: a writable pointer and a closing null, which
        // the ICU buffer doesn't promise.
        std::u16string units(reinterpret_cast<const char16_t*>(unicode.getBuffer()), size_t(unicode.length()));
        LVITEMW item{};
        item.mask = mask;
        // For an insertion the list view requires subitem 0, so a new row is inserted through
        // column 0 and its other cells are set afterwards.
        item.iItem = cell.row;
        item.iSubItem = cell.column;
        item.pszText = units.data();
        item.iImage = image;
        ::SendMessageW(control, insert ? LVM_INSERTITEMW : LVM_SETITEMW, 0, LPARAM(&item));
        return;
    }
    std::string narrow = text.GetText();
    LVITEMA item{};
    item.mask = mask;
    item.iItem = cell.row;
    item.iSubItem = cell.column;
    item.pszText = narrow.data();
    item.iImage = image;
    ::SendMessageA(control, insert ? LVM_INSERTITEMA : LVM_SETITEMA, 0, LPARAM(&item));
}

// The rows below move up by one, so a loop deleting several rows by index should run from the last
// to the first.
bool UDlgTable::DeleteRow(int row)
{
    return ::SendMessageA(control, LVM_DELETEITEM, WPARAM(row), 0) != 0;
}

void UDlgTable::Attach(void* dialogObject, HWND dialogWindow, int id, int reserved)
{
    (void)dialogObject;
    (void)reserved;
    controlId = id;
    dialog = dialogWindow;
    // Stored before the steps below, which all reach the list view through this handle.
    control = ::GetDlgItem(dialogWindow, id);
    int rows = 0;
    int columns = 0;
    GetInitialSize(rows, columns);
    if (rows != 0)
        AppendRows(rows);
    if (columns != 0)
        AppendNumberedColumns(columns);
    // The hooks run with the initial rows and columns in place: columns and titles are settled
    // before FillTable, and FinishSetup sees the filled table.
    SetupColumns();
    SetColumnTitles();
    FillTable();
    FinishSetup();
}

// By default a table starts with one column and no rows; an override can answer 0 columns to make
// them all in SetupColumns.
void UDlgTable::GetInitialSize(int& rows, int& columns)
{
    rows = 0;
    columns = 1;
}

bool UDlgTable::IsValidCell(int row, int column)
{
    return row >= 0 && row < GetRowCount() && column >= 0 && column < GetColumnCount();
}

void UDlgTable::EditCell(int, int) {}

void UDlgTable::EditCellWithText(int, int, const Tutorix::CharString&) {}

// The buffer is zero-filled, so a cell without text reads as an empty string. The size passed
// includes the closing null, which limits a text to 2047 bytes.
void UDlgTable::GetCellText(UDlgCell cell, Tutorix::CharString& out)
{
    std::vector<char> buffer(kTableWideTextUnits, '\0');
    LVITEMA item{};
    item.iSubItem = cell.column;
    item.pszText = buffer.data();
    item.cchTextMax = int(buffer.size());
    ::SendMessageA(control, LVM_GETITEMTEXTA, WPARAM(cell.row), LPARAM(&item));
    out = buffer.data();
}

void UDlgTable::GetCellTextW(UDlgCell cell, icu::UnicodeString& out)
{
    std::vector<WCHAR> buffer(kTableWideTextUnits, 0);
    LVITEMW item{};
    item.iSubItem = cell.column;
    item.pszText = buffer.data();
    item.cchTextMax = kTableWideTextUnits;
    const LRESULT length = ::SendMessageW(control, LVM_GETITEMTEXTW, WPARAM(cell.row), LPARAM(&item));
    // The message answers the length without the closing null; a negative answer is taken as 0 and
    // gives an empty string.
    out.setTo(reinterpret_cast<const UChar*>(buffer.data()), int32_t(length > 0 ? length : 0));
}

// Changes a column that already exists; InsertColumn makes a new one. The width is not in the mask
// and goes in its own message.
void UDlgTable::SetColumn(int column, const Tutorix::CharString& title, int alignment, int width)
{
    std::string text = title.GetText();
    LVCOLUMNA entry{};
    entry.mask = LVCF_TEXT | LVCF_FMT;
    entry.pszText = text.data();
    entry.fmt = ColumnFormat(alignment);
    ::SendMessageA(control, LVM_SETCOLUMNA, WPARAM(column), LPARAM(&entry));
    SetColumnWidth(column, width);
}

void UDlgTable::SetColumnFromStringId(int column, int stringId, int alignment, int width)
{
    SetColumn(column, StringFromId(stringId), alignment, width);
}

int UDlgTable::InsertColumn(int column, const Tutorix::CharString& title, int alignment, int width)
{
    std::string text = title.GetText();
    LVCOLUMNA entry{};
    entry.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    entry.pszText = text.data();
    entry.fmt = ColumnFormat(alignment);
    entry.cx = width;
    return int(::SendMessageA(control, LVM_INSERTCOLUMNA, WPARAM(column), LPARAM(&entry)));
}

void UDlgTable::SetColumnTitle(int column, const Tutorix::CharString& title)
{
    std::string text = title.GetText();
    LVCOLUMNA entry{};
    // With only the text in the mask, alignment and width stay as they were.
    entry.mask = LVCF_TEXT;
    entry.pszText = text.data();
    ::SendMessageA(control, LVM_SETCOLUMNA, WPARAM(column), LPARAM(&entry));
}

void UDlgTable::SetColumnTitleFromStringId(int column, int stringId)
{
    SetColumnTitle(column, StringFromId(stringId));
}

// Besides pixels, the message accepts LVSCW_AUTOSIZE and LVSCW_AUTOSIZE_USEHEADER, which fit the
// column to its content or title.
void UDlgTable::SetColumnWidth(int column, int width)
{
    ::SendMessageA(control, LVM_SETCOLUMNWIDTH, WPARAM(column), LPARAM(width));
}

int UDlgTable::AppendRows(int count)
{
    int last = -1;
    for (int i = 0; i < count; ++i) {
        char empty[1] = "";
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        // The count is asked anew on each turn, so each row goes in after the one before. Three
        // rows added to a table of two take indices 2, 3 and 4, and 4 is returned; a count of 0
        // returns -1.
        item.iItem = GetRowCount();
        item.pszText = empty;
        last = int(::SendMessageA(control, LVM_INSERTITEMA, 0, LPARAM(&item)));
    }
    return last;
}

int UDlgTable::AppendNumberedColumns(int count)
{
    for (int i = 0; i < count; ++i) {
        // Numbering goes on from the columns present: with two there, the next two are titled 3
        // and 4 and the result is 4.
        const int at = GetColumnCount();
        std::string title = std::to_string(at + 1);
        LVCOLUMNA entry{};
        entry.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        entry.fmt = LVCFMT_LEFT;
        entry.cx = kNumberedColumnWidth;
        entry.pszText = title.data();
        ::SendMessageA(control, LVM_INSERTCOLUMNA, WPARAM(at), LPARAM(&entry));
    }
    return GetColumnCount();
}

bool UDlgTable::DeleteAllRows()
{
    return ::SendMessageA(control, LVM_DELETEALLITEMS, 0, 0) != 0;
}

int UDlgTable::GetRowCount()
{
    return int(::SendMessageA(control, LVM_GETITEMCOUNT, 0, 0));
}

int UDlgTable::GetColumnCount()
{
    return int(::SendMessageA(control, LVM_GETCOLUMNCOUNT_STV, 0, 0));
}

int UDlgTable::GetSelectedCount()
{
    return int(::SendMessageA(control, LVM_GETSELECTEDCOUNT, 0, 0));
}

void UDlgTable::GetSelectedRow(UDlgCell& out)
{
    // Searching from -1 starts at the top, so with several rows selected the first one is
    // answered, and with none the row is -1.
    out.row = int16_t(::SendMessageA(control, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    out.column = -1;
}

// Also moves the selection mark, from which a Shift selection extends, and the focus. In a
// multiple-selection list the rows selected before stay selected.
void UDlgTable::SelectRow(int row)
{
    ::SendMessageA(control, LVM_SETSELECTIONMARK, 0, LPARAM(row));
    LVITEMA state{};
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(control, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&state));
    ::SendMessageA(control, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
    ::SetFocus(control);
}

void UDlgTable::SetFullRowSelect()
{
    // A mask of 0 in the set message replaces the whole extended style, so the current bits are
    // read and merged to keep the check boxes, for example.
    const LRESULT styles = ::SendMessageA(control, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    ::SendMessageA(control, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(DWORD(styles) | LVS_EX_FULLROWSELECT));
}

void UDlgTable::SetCheckBoxes()
{
    // Merged with the present style for the same reason as in SetFullRowSelect.
    const LRESULT styles = ::SendMessageA(control, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    ::SendMessageA(control, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(DWORD(styles) | LVS_EX_CHECKBOXES));
}

void UDlgTable::SetRowChecked(int row, int column, bool on)
{
    (void)column;
    LVITEMA state{};
    // The image index sits in bits 12 to 15 of the state: on is 2, giving 0x2000, and off is 1,
    // giving 0x1000. The mask leaves selection and focus alone. The control reports this change
    // with LVN_ITEMCHANGED, as it does for a click.
    state.state = INDEXTOSTATEIMAGEMASK(on ? kCheckedImage : kUncheckedImage);
    state.stateMask = LVIS_STATEIMAGEMASK;
    ::SendMessageA(control, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&state));
}

bool UDlgTable::IsRowChecked(int row, int column)
{
    (void)column;
    const UINT state = UINT(::SendMessageA(control, LVM_GETITEMSTATE, WPARAM(row), LVIS_STATEIMAGEMASK));
    // Undoes the shift made when setting: 0x2000 becomes 2, the checked image.
    const UINT image = state >> 12;
    return image == 0 || image == kCheckedImage;
}

int UDlgTable::SetAllRowsChecked(bool on)
{
    const int rows = GetRowCount();
    for (int row = 0; row < rows; ++row)
        SetRowChecked(row, 0, on);
    return rows;
}

// Meant for an empty table: the new row is appended, yet it is addressed as row 0 from here on.
// Call it before the ordinary rows are filled in.
void UDlgTable::AddCheckAllRow(int markColumn, int textColumn)
{
    checkAllRow = 0;
    firstOrdinaryRow = 1;
    AppendRows(1);
    SetCell(UDlgCell{0, int16_t(textColumn)}, Tutorix::CharString(kCheckAllRowTextId), false, false, 0, false);
    SetRowChecked(0, markColumn, false);
}

// The box has already changed when this runs. A toggle of the check-all row is copied to every
// row; a toggle elsewhere only recomputes the check-all mark.
void UDlgTable::OnRowCheckChanged(int row, int column)
{
    const bool on = IsRowChecked(row, column);
    if (row == checkAllRow) {
        SetAllRowsChecked(on);
        return;
    }
    UpdateCheckAllRow(column);
}

void UDlgTable::UpdateCheckAllRow(int column)
{
    if (checkAllRow < 0)
        return;
    const int rows = GetRowCount();
    bool all = true;
    // Stops at the first unchecked row. With rows 1 and 2 on and row 3 off, the check-all row goes
    // off; with no ordinary rows at all it goes on.
    for (int row = firstOrdinaryRow; row < rows && all; ++row)
        all = IsRowChecked(row, column);
    SetRowChecked(checkAllRow, column, all);
}

// The value belongs to the row as a whole, so the cell's column plays no part.
void UDlgTable::SetRowData(UDlgCell cell, uint32_t value)
{
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = cell.row;
    item.lParam = LPARAM(value);
    ::SendMessageA(control, LVM_SETITEMA, 0, LPARAM(&item));
}

void UDlgTable::GetRowData(UDlgCell cell, uint32_t& value, int& size)
{
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = cell.row;
    ::SendMessageA(control, LVM_GETITEMA, 0, LPARAM(&item));
    // The item starts zeroed, so a read that fails gives 0. The cast keeps the low 32 bits, which
    // is all SetRowData stores, and the size is that of this value in bytes.
    value = uint32_t(item.lParam);
    size = 4;
}
