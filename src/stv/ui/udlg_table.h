// UDlgTable: a dialog's list control in report view, addressed by cell (row,
// column). A dialog binds the table to its list control with Attach, which
// runs the set-up sequence: the initial rows and numbered columns, then the
// hooks SetupColumns, SetColumnTitles, FillTable and FinishSetup that each
// concrete table overrides. Rows may carry check boxes, with an optional
// check-all row whose mark stands for every other row. Cell texts are
// narrow, or Unicode carried as UTF-8 inside the 8-bit string. The rows,
// columns and texts live in the platform list view; the table keeps none.
// UI thread only.
#pragma once

#include <cstdint>

#include <unicode/uversion.h>

#include "velmar/util/tutorix/char_string.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

// A cell address; a row answered as a cell has column -1.
struct UDlgCell {
    int16_t row = 0;
    int16_t column = 0;
};

// The label of the check-all row (resource library).
constexpr int kCheckAllRowTextId = IDS_CHECK_ALL_ROW;
// The buffer a Unicode cell text is read through, units.
constexpr int kTableWideTextUnits = 2048;
// What AppendNumberedColumns makes.
constexpr int kNumberedColumnWidth = 50;

class UDlgTable {
public:
    virtual ~UDlgTable() = default;

    virtual void SetCellTextW(UDlgCell cell, const icu::UnicodeString& text, bool insert, bool hasImage, int image);
    virtual void SetCellText(UDlgCell cell, const char* text, bool insert, bool hasImage, int image);
    // Inserts the row (insert) or sets the cell, with the image when
    // hasImage; a wide text is UTF-8 and goes to the control as Unicode.
    virtual void SetCell(UDlgCell cell, const Tutorix::CharString& text, bool insert, bool hasImage, int image,
                         bool wide);
    virtual bool DeleteRow(int row);
    // Binds the table to the dialog's control and runs the set-up sequence.
    virtual void Attach(void* dialogObject, HWND dialog, int controlId, int reserved);
    virtual void GetInitialSize(int& rows, int& columns);
    virtual void SetColumnTitles() {}
    virtual void FillTable() {}
    virtual void FinishSetup() {}
    virtual void SetupColumns() {}
    virtual bool IsValidCell(int row, int column);
    // In-cell editing belongs to the editable tables.
    virtual void EditCell(int row, int column);
    virtual void EditCellWithText(int row, int column, const Tutorix::CharString& text);

    void GetCellText(UDlgCell cell, Tutorix::CharString& out);
    void GetCellTextW(UDlgCell cell, icu::UnicodeString& out);
    // Alignment 0 left, 1 right, 2 centred; anything else left.
    void SetColumn(int column, const Tutorix::CharString& title, int alignment, int width);
    void SetColumnFromStringId(int column, int stringId, int alignment, int width);
    // A new column at the index with its title, alignment (as SetColumn)
    // and width; the index it took, -1 on failure.
    int InsertColumn(int column, const Tutorix::CharString& title, int alignment, int width);
    void SetColumnTitle(int column, const Tutorix::CharString& title);
    void SetColumnTitleFromStringId(int column, int stringId);
    void SetColumnWidth(int column, int width);
    // The index of the last row appended.
    int AppendRows(int count);
    // Columns titled 1, 2, ... by their position; the new column count.
    int AppendNumberedColumns(int count);
    bool DeleteAllRows();
    int GetRowCount();
    int GetColumnCount();
    int GetSelectedCount();
    void GetSelectedRow(UDlgCell& out);
    void SelectRow(int row);
    void SetFullRowSelect();
    void SetCheckBoxes();
    void SetRowChecked(int row, int column, bool on);
    // A row without a state image reads as on. The column is carried for
    // a text-mark form of the table.
    bool IsRowChecked(int row, int column);
    // Every row, the check-all row included; the row count.
    int SetAllRowsChecked(bool on);
    void AddCheckAllRow(int markColumn, int textColumn);
    // Called by the dialog when the user toggled a row's check box.
    void OnRowCheckChanged(int row, int column);
    void UpdateCheckAllRow(int column);
    void SetRowData(UDlgCell cell, uint32_t value);
    void GetRowData(UDlgCell cell, uint32_t& value, int& size);

    HWND GetControl() const { return control; }
    int GetControlId() const { return controlId; }
    HWND GetDialog() const { return dialog; }
    int GetCheckAllRow() const { return checkAllRow; }
    int GetFirstOrdinaryRow() const { return firstOrdinaryRow; }

protected:
    int controlId = 0;
    HWND dialog = nullptr;
    int checkAllRow = -1;
    int firstOrdinaryRow = 0;
    HWND control = nullptr;  // the list view of the dialog's item
};
