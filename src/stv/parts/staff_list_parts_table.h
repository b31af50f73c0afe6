// StaffListPartsTable: the table of staves in which a staff list is marked,
// a list view in report form. Column 0 is blank; the score mark column
// (always there) and, with two mark columns, the parts mark column show "X"
// for a set mark and "." for a clear one; the name column names the row.
// One row (the all-row) stands for all staff rows: marking it marks them
// all, and it is marked exactly when they all are. Rows between the all-row
// and the first staff row (the top and bottom staff) stand alone.
// UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "stv/parts/parts_tables.h"
#include "win32/wintypes.h"

// A parts table whose rows are staves: no check boxes, no selection, no
// score row, no value column; the marks are texts of their own columns.
class StaffListPartsTable : public SCPartsTable {
public:
    StaffListPartsTable(int32_t allRow, int32_t firstStaffRow, bool twoMarkColumns);

    using SCPartsTable::Attach;
    // Binds the dialog's list view item and inserts the columns; the
    // table hears the list view's clicks first.
    bool Attach(HWND dialog, int item);
    HWND GetWindow() const { return control; }

    // No initial rows; 3 columns, 4 with two mark columns.
    void GetColumnRange(int32_t* rows, int32_t* columns) const;
    void GetInitialSize(int& rows, int& columns) override;
    void InsertColumns() override;
    // A row named for the definition, both marks clear.
    void AddPartRow(const SCPartDefinition& definition, int row) override;
    // Staff rows store nothing into any part.
    void StoreRowState(SCPartDefinition& definition, bool checked, int row) override;
    bool DeleteAllRows() override;
    // Empties the table.
    void Clear();
    // Appends a row with the name, both marks clear, keeping `data` (for
    // a staff row its staff) beside it; its index.
    int32_t AddRow(const char* name, LPARAM data = 0);
    // The data kept with a row, 0 outside the rows.
    LPARAM GetRowData(int32_t row) const;
    int32_t GetRowCount() const;
    std::string GetCellText(int32_t row, int32_t column) const;

    // Text marks: "X" set, "." clear.
    void SetCellCheck(int32_t row, int32_t column, bool on);
    bool IsCellChecked(int32_t row, int32_t column) const;
    bool IsMarkColumn(int32_t column) const;
    // A mark cell toggled, the all-row rule kept; false (nothing changed)
    // for a column that holds no marks.
    bool ToggleCell(int32_t row, int32_t column);
    void SetColumnForAllRows(int32_t column, bool on);
    // The all-row is set exactly when every staff row is (with none, set).
    void UpdateAllRow(int32_t column);
    // A click at a client point: in a mark column the table asks its owner
    // to edit that cell (a begin-edit notice), which the owner answers by
    // toggling the mark (ToggleCell) instead; any other click is the parts
    // table's own.
    LRESULT OnClickCell(WPARAM flags, int x, int y) override;

    int32_t GetScoreColumn() const { return SecondCheckColumn; }
    int32_t GetPartsColumn() const { return CheckColumn; }
    int32_t GetNameColumn() const { return NameColumn; }
    int32_t GetAllRow() const { return allRow; }
    int32_t GetFirstStaffRow() const { return firstStaffRow; }

private:
    uint8_t twoMarkColumns = 0;
    int32_t allRow = 0;
    int32_t firstStaffRow = 0;
};
