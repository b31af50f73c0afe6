// The results of a text-encoding conversion: the totals row, a row per kind
// of text with its three counts, and the dialog a library's import shows
// when its texts were converted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/dialogs/text_encoding_results_dialog.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/winuser.h"

namespace text_encoding_results_dialog_test {

namespace {

std::function<void(HWND)> Driver;

void DriveDialog(HWND dialog, int templateId, void*)
{
    if (templateId == int(kTextEncodingResultsTemplate) && Driver)
        Driver(dialog);
}

std::vector<std::string> Row(UDlgTable& table, int16_t row)
{
    std::vector<std::string> cells;
    for (int16_t column = 0; column < kTextEncodingResultsColumns; ++column) {
        Tutorix::CharString text;
        table.GetCellText({row, column}, text);
        cells.emplace_back(text.GetText());
    }
    return cells;
}

class EncodingResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        StvSetModalDialogDriver(DriveDialog, nullptr);
        keptDisplay = GetConversionResultsDisplay();
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        Driver = nullptr;
        SetConversionResultsDisplay(keptDisplay);
        AfxSetResourceHandle(keptResources);
    }

private:
    HINSTANCE keptResources = nullptr;
    ConversionResultsDisplay keptDisplay = nullptr;
};

}  // namespace

TEST_F(EncodingResults, TheTableShowsTheTotalsAndEachKindsCounts)
{
    FileConversionState state;
    state.found[0] = 4;
    state.converted[0] = 3;
    state.found[30] = 2;
    state.overflows[30] = 1;
    SCCharEncodeStatusDialog dialog;
    dialog.SetState(&state);
    std::vector<std::vector<std::string>> rows;
    int columns = 0;
    Driver = [&](HWND window) {
        UDlgTable& table = dialog.GetTable();
        columns = table.GetColumnCount();
        for (int16_t row = 0; row < table.GetRowCount(); ++row)
            rows.push_back(Row(table, row));
        SendMessageA(window, WM_COMMAND, WPARAM(IDOK), 0);
    };
    dialog.DoModal();
    EXPECT_EQ(columns, kTextEncodingResultsColumns);
    ASSERT_EQ(rows.size(), size_t(kTextEncodingResultsRows));
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Totals", "6", "3", "1", " "}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{GetTextKindSlotLabel(0), "4", "3", "0", " "}));
    EXPECT_EQ(rows[31], (std::vector<std::string>{GetTextKindSlotLabel(30), "2", "0", "1", " "}));
    EXPECT_EQ(rows[32], (std::vector<std::string>{"", "0", "0", "0", " "})) << "the unlabelled slot";
}

TEST_F(EncodingResults, WithoutCountersOnlyTheLabelsShow)
{
    SCCharEncodeStatusDialog dialog;
    std::vector<std::string> totals;
    std::vector<std::string> first;
    Driver = [&](HWND window) {
        totals = Row(dialog.GetTable(), 0);
        first = Row(dialog.GetTable(), 1);
        SendMessageA(window, WM_COMMAND, WPARAM(IDOK), 0);
    };
    dialog.DoModal();
    EXPECT_EQ(totals, (std::vector<std::string>{"Totals", "", "", "", ""}));
    EXPECT_EQ(first[0], GetTextKindSlotLabel(0));
    EXPECT_EQ(first[1], "");
}

TEST_F(EncodingResults, TheInstalledDisplayShowsTheDialogForAConversionsCounters)
{
    SetConversionResultsDisplay(&ShowTextEncodingResults);
    FileConversionState state;
    state.converted[5] = 9;
    int runs = 0;
    Driver = [&runs](HWND window) {
        ++runs;
        SendMessageA(window, WM_COMMAND, WPARAM(IDOK), 0);
    };
    ShowConversionResults(state);
    EXPECT_EQ(runs, 1);
    SetConversionResultsDisplay(nullptr);
    ShowConversionResults(state);
    EXPECT_EQ(runs, 1) << "without a display nothing opens";
}

}  // namespace text_encoding_results_dialog_test
