/*
 * Shows named rows with one or two columns of marks in a list view, with an all-row that marks
 * every staff row at once. The cell texts are the only record of the marks: SetCellCheck writes
 * them, IsCellChecked reads them back, and StoreRowState leaves the part definitions alone. Attach
 * must find the control before rows can be added. OnClickCell only reports a click on a mark;
 * ToggleCell makes the change and keeps the all-row in step.
 */
#include "stv/parts/staff_list_parts_table.h"

#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

constexpr const char* kStaffTableMarkSet = "X";
constexpr const char* kStaffTableMarkClear = ".";

void StaffTableInsertColumn(HWND control, int index, int stringId, int format, int width)
{
    char title[128] = " ";
    if (stringId != 0)
        LoadResString(stringId, title, int(sizeof title));
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = format;
    column.cx = width;
    column.pszText = title;
    ::SendMessageA(control, LVM_INSERTCOLUMNA, WPARAM(index), LPARAM(&column));
}

}  // namespace

// With one mark column the order is blank, mark, name (0 to 2); with two it is blank, mark, mark,
// name (0 to 3). CheckColumn is -1 in the first case, which SetCellCheck and IsCellChecked take as
// no column.
StaffListPartsTable::StaffListPartsTable(int32_t allRowIndex, int32_t firstStaffRowIndex, bool two)
    : twoMarkColumns(two ? 1 : 0), allRow(allRowIndex), firstStaffRow(firstStaffRowIndex)
{
    AllowSelection = false;
    IncludeScorePart = false;
    UseCheckBoxes = false;
    SecondCheckColumn = 1;
    CheckColumn = two ? 2 : -1;
    NameColumn = two ? 3 : 2;
    ValueColumn = -1;
}

bool StaffListPartsTable::Attach(HWND dialogWindow, int item)
{
    dialog = dialogWindow;
    controlId = item;
    control = ::GetDlgItem(dialogWindow, item);
    if (!control)
        return false;
    // Columns go in only while the control has none, so attaching again does not double them. No
    // rows are added here.
    if (::SendMessageA(control, LVM_GETCOLUMNCOUNT_STV, 0, 0) == 0)
        InsertColumns();
    HookControlClicks();
    return true;
}

void StaffListPartsTable::GetInitialSize(int& rows, int& columns)
{
    int32_t r = 0;
    int32_t c = 0;
    GetColumnRange(&r, &c);
    rows = r;
    columns = c;
}

void StaffListPartsTable::AddPartRow(const SCPartDefinition& definition, int row)
{
    SetRowName(definition, row);
    SetCellCheck(row, SecondCheckColumn, false);
    if (twoMarkColumns)
        SetCellCheck(row, CheckColumn, false);
}

void StaffListPartsTable::StoreRowState(SCPartDefinition&, bool, int) {}

// Nothing is stored before the rows go, so marks that are still needed must be read first.
bool StaffListPartsTable::DeleteAllRows()
{
    Clear();
    return true;
}

void StaffListPartsTable::GetColumnRange(int32_t* rows, int32_t* columns) const
{
    if (rows)
        *rows = 0;
    if (columns)
        *columns = twoMarkColumns ? 4 : 3;
}

void StaffListPartsTable::InsertColumns()
{
    // A list view's first column is always left-aligned; an empty one of width 0 lets the marks
    // stand centred from column 1 on. Inserting from left to right makes each index the next free
    // one.
    StaffTableInsertColumn(control, 0, 0, LVCFMT_LEFT, 0);
    StaffTableInsertColumn(control, SecondCheckColumn, 57515, LVCFMT_CENTER, 50);
    if (twoMarkColumns)
        StaffTableInsertColumn(control, CheckColumn, 57514, LVCFMT_CENTER, 50);
    StaffTableInsertColumn(control, NameColumn, 57516, LVCFMT_LEFT, 195);
}

void StaffListPartsTable::Clear()
{
    if (control)
        ::SendMessageA(control, LVM_DELETEALLITEMS, 0, 0);
}

int32_t StaffListPartsTable::GetRowCount() const
{
    return control ? int32_t(::SendMessageA(control, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

int32_t StaffListPartsTable::AddRow(const char* name, LPARAM data)
{
    if (!control)
        return -1;
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.lParam = data;
    item.iItem = GetRowCount();
    // An insert can only fill column 0, so the name and the marks follow as separate cell texts.
    item.pszText = const_cast<char*>("");
    const int32_t row = int32_t(::SendMessageA(control, LVM_INSERTITEMA, 0, LPARAM(&item)));
    if (row < 0)
        return -1;
    LVITEMA cell{};
    cell.iSubItem = NameColumn;
    cell.pszText = const_cast<char*>(name ? name : "");
    ::SendMessageA(control, LVM_SETITEMTEXTA, WPARAM(row), LPARAM(&cell));
    SetCellCheck(row, SecondCheckColumn, false);
    if (twoMarkColumns)
        SetCellCheck(row, CheckColumn, false);
    return row;
}

LPARAM StaffListPartsTable::GetRowData(int32_t row) const
{
    if (!control || row < 0 || row >= GetRowCount())
        return 0;
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!::SendMessageA(control, LVM_GETITEMA, 0, LPARAM(&item)))
        return 0;
    return item.lParam;
}

std::string StaffListPartsTable::GetCellText(int32_t row, int32_t column) const
{
    char text[128] = "";
    LVITEMA cell{};
    cell.iSubItem = column;
    cell.pszText = text;
    cell.cchTextMax = int(sizeof text);
    if (control)
        ::SendMessageA(control, LVM_GETITEMTEXTA, WPARAM(row), LPARAM(&cell));
    return text;
}

bool StaffListPartsTable::IsMarkColumn(int32_t column) const
{
    return column == SecondCheckColumn || (twoMarkColumns && column == CheckColumn);
}

void StaffListPartsTable::SetCellCheck(int32_t row, int32_t column, bool on)
{
    if (!control || column < 0)
        return;
    LVITEMA cell{};
    cell.iSubItem = column;
    cell.pszText = const_cast<char*>(on ? kStaffTableMarkSet : kStaffTableMarkClear);
    ::SendMessageA(control, LVM_SETITEMTEXTA, WPARAM(row), LPARAM(&cell));
}

bool StaffListPartsTable::IsCellChecked(int32_t row, int32_t column) const
{
    return column >= 0 && GetCellText(row, column) == kStaffTableMarkSet;
}

void StaffListPartsTable::SetColumnForAllRows(int32_t column, bool on)
{
    const int32_t count = GetRowCount();
    for (int32_t row = firstStaffRow; row < count; ++row)
        SetCellCheck(row, column, on);
}

// One clear staff row is enough to clear the all-row's mark; with no staff rows the loop never
// runs and the all-row is marked.
void StaffListPartsTable::UpdateAllRow(int32_t column)
{
    const int32_t count = GetRowCount();
    bool all = true;
    for (int32_t row = firstStaffRow; row < count && all; ++row)
        all = IsCellChecked(row, column);
    SetCellCheck(allRow, column, all);
}

// With the all-row at 0 and staff rows from 1, marking the last clear staff row marks row 0 too,
// and clearing it again clears row 0. Toggling row 0 copies its new mark to every row from 1 on.
bool StaffListPartsTable::ToggleCell(int32_t row, int32_t column)
{
    if (!IsMarkColumn(column) || row < 0 || row >= GetRowCount())
        return false;
    const bool on = !IsCellChecked(row, column);
    SetCellCheck(row, column, on);
    if (row == allRow)
        SetColumnForAllRows(column, on);
    else if (row >= firstStaffRow)
        UpdateAllRow(column);
    return true;
}

LRESULT StaffListPartsTable::OnClickCell(WPARAM flags, int x, int y)
{
    if (!control)
        return 0;
    LVHITTESTINFO hit{};
    hit.pt = POINT{x, y};
    // The hit test answers -1 when no item lies under the point. A click on a mark ends here and
    // does not reach the base class.
    if (::SendMessageA(control, LVM_SUBITEMHITTEST, 0, LPARAM(&hit)) >= 0 && IsMarkColumn(hit.iSubItem)) {
        NotifyBeginEdit(hit.iItem, hit.iSubItem);
        return 0;
    }
    return SCPartsTable::OnClickCell(flags, x, y);
}
