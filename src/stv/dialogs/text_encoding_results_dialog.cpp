/*
 * Shows the counters of a text conversion in a modal table. The dialog hands its pointer to the
 * counters to the table, which fills a row of totals and then a row for each kind of text. Neither
 * owns the counters, so they must outlive the dialog.
 */
#include "stv/dialogs/text_encoding_results_dialog.h"

#include <string>

#include "velmar/datacheck/text_encoding.h"
#include "velmar/util/tutorix/char_string.h"

namespace {

constexpr int kLeft = 0;

struct ResultsColumn {
    const char* title;
    int width;
};
constexpr ResultsColumn kResultsColumns[kTextEncodingResultsColumns] = {
    {"Text Type", 250}, {"Found", 75}, {"Converted", 75}, {"Character Overflows", 135}, {"", 0},
};

void SetNumberCells(UDlgTable& table, int16_t row, int32_t found, int32_t converted, int32_t overflows)
{
    // The order matches the Found, Converted and Character Overflows columns, which start at
    // column 1 after the label.
    const int32_t counts[] = {found, converted, overflows};
    for (int16_t column = 1; column <= 3; ++column)
        table.SetCellText({row, column}, std::to_string(counts[column - 1]).c_str(), false, false, 0);
    table.SetCellText({row, 4}, " ", false, false, 0);
}

}  // namespace

void FontEncodingResultsDlgTable::GetInitialSize(int& rows, int& columns)
{
    rows = kTextEncodingResultsRows;
    columns = kTextEncodingResultsColumns;
}

void FontEncodingResultsDlgTable::SetupColumns()
{
    for (int column = 0; column < kTextEncodingResultsColumns; ++column) {
        const ResultsColumn& c = kResultsColumns[column];
        // The last column has a width of its own only by its space.
        SetColumn(column, Tutorix::CharString(c.title), kLeft, c.width);
    }
    SetFullRowSelect();
}

void FontEncodingResultsDlgTable::FillTable()
{
    SetCellText({0, 0}, "Totals", false, false, 0);
    if (state) {
        int32_t found = 0, converted = 0, overflows = 0;
        state->SumCounts(&found, &converted, &overflows);
        SetNumberCells(*this, 0, found, converted, overflows);
    }
    // Row 0 holds the totals, so each slot lies one row lower: slot 0 is row 1 and slot 31 is row
    // 32, the last of the 33.
    for (int32_t slot = 0; slot < kTextKindSlotCount; ++slot) {
        const auto row = int16_t(slot + 1);
        SetCellText({row, 0}, GetTextKindSlotLabel(slot), false, false, 0);
        if (state)
            SetNumberCells(*this, row, state->found[slot], state->converted[slot], state->overflows[slot]);
    }
}

SCCharEncodeStatusDialog::SCCharEncodeStatusDialog(CWnd* parent)
    : SCStavioDialog(kTextEncodingResultsTemplate, parent)
{
}

BOOL SCCharEncodeStatusDialog::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    // Set before Attach so that the table has the counters by the time it is filled; without them
    // it would show labels alone.
    table.SetState(state);
    table.Attach(this, GetSafeHwnd(), kTextEncodingResultsTable, 0);
    return TRUE;
}

void ShowTextEncodingResults(const FileConversionState& state)
{
    SCCharEncodeStatusDialog dialog(nullptr);
    dialog.SetState(&state);
    // Blocks until the dialog closes, which keeps the borrowed reference valid for as long as the
    // table uses it.
    dialog.DoModal();
}
