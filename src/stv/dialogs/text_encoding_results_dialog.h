// What a text-encoding conversion did, shown after it when the program
// option asks for it: a read-only table of the totals and, per kind of
// text, how many texts were found, converted and cut. UI thread only.
#pragma once

#include "stv/ui/sc_stavio_dialog.h"
#include "stv/ui/udlg_table.h"

struct FileConversionState;

constexpr UINT kTextEncodingResultsTemplate = 1568;
constexpr int kTextEncodingResultsTable = 1225;
// Rows: the totals, then one per text-kind slot.
constexpr int kTextEncodingResultsRows = 33;
constexpr int kTextEncodingResultsColumns = 5;

class FontEncodingResultsDlgTable : public UDlgTable {
public:
    void SetState(const FileConversionState* shown) { state = shown; }
    void GetInitialSize(int& rows, int& columns) override;
    void SetupColumns() override;
    void FillTable() override;

private:
    const FileConversionState* state = nullptr;
};

class SCCharEncodeStatusDialog : public SCStavioDialog {
public:
    explicit SCCharEncodeStatusDialog(CWnd* parent = nullptr);
    // Not owned; null shows the labels alone.
    void SetState(const FileConversionState* shown) { state = shown; }
    BOOL OnInitDialog() override;
    FontEncodingResultsDlgTable& GetTable() { return table; }

private:
    FontEncodingResultsDlgTable table;
    const FileConversionState* state = nullptr;
};

// Runs the dialog over the counters of one conversion.
void ShowTextEncodingResults(const FileConversionState& state);
