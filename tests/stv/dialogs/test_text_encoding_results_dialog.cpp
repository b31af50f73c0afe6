// The results of a text-encoding conversion: the totals row, a row per kind
// of text with its three counts, and the dialog a library's import shows
// when its texts were converted.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "screen/screen.h"
#include "support/screen_picture_png.h"
#include "stv/dialogs/text_encoding_results_dialog.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/commctrl.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace text_encoding_results_dialog_test {

namespace {

// What the current test does with the open dialog. An empty function leaves the dialog undriven.
std::function<void(HWND)> Driver;

// Compares the template id first, so a different modal dialog does not get this test's driver.
void DriveDialog(HWND dialog, int templateId, void*)
{
    if (templateId == int(kTextEncodingResultsTemplate) && Driver)
        Driver(dialog);
}

// Reads the cells of a live table, so it has to be called while the dialog is open.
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

// Columns of a picture area holding dark (text) pixels.
int InkColumns(const StvScreenImage& picture, const RECT& area)
{
    int columns = 0;
    // The area is clipped to the picture on all four sides, so a row lying partly or wholly
    // outside counts only what is visible and no pixel is read out of bounds.
    for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, picture.width); ++x) {
        bool ink = false;
        // The scan of a column ends at its first dark pixel, so a column counts once however tall
        // its stroke is.
        for (int y = std::max<int>(area.top, 0); !ink && y < std::min<int>(area.bottom, picture.height); ++y) {
            const uint32_t rgb = picture.At(x, y);
            // Dark means the three channels add up to less than 384, an average below 128: black
            // at 0 counts, a light grey of 192 each at 576 does not.
            ink = ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 128;
        }
        columns += ink ? 1 : 0;
    }
    return columns;
}

// The dialog as painted, written to a PNG and read back, and where one row
// of its table lies in the picture.
struct PaintedResults {
    StvScreenImage png;
    RECT row{};
};

// Works only on an open window, so tests call it from their driver. If painting or the PNG step
// fails, it returns early with the picture not filled in, which the width checks in the test
// catch.
PaintedResults PaintDialog(HWND window, int row, const std::string& file)
{
    PaintedResults painted;
    RECT client{};
    GetClientRect(window, &client);
    HDC windowDc = GetDC(window);
    HDC dc = CreateCompatibleDC(windowDc);
    // The bitmap is made from the window's DC, because a fresh memory DC holds a one-colour bitmap
    // and a bitmap compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    StvScreenImage picture;
    if (StvPaintWindowPicture(window, dc)) {
        int stride = 0;
        const BYTE* pixels = StvGdiGetSurfacePixels(dc, &picture.width, &picture.height, &stride);
        // A null pixel pointer ends the loop at once and leaves the picture empty. The stride is
        // in bytes, so the line is found by bytes and then read as 32-bit pixels.
        for (int y = 0; pixels && y < picture.height; ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
            // The top byte of each pixel is not part of the colour and is masked off.
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(line[x] & 0xFFFFFFu);
        }
    }
    // The old bitmap goes back in first, since GDI cannot delete one that is still selected into a
    // DC.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(window, windowDc);
    if (picture.pixels.empty())
        return painted;
    if (!stvtest::WritePngAndReadBack(picture, std::filesystem::current_path() / file, &painted.png))
        return painted;
    HWND list = GetDlgItem(window, int(kTextEncodingResultsTable));
    // For LVM_GETITEMRECT the left member names, on the way in, which part of the item is wanted;
    // the call then overwrites the rectangle with the result.
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(&bounds));
    POINT corner{bounds.left, bounds.top};
    // The item's rectangle is relative to the list, while the picture shows the whole client area,
    // so the corner is moved into the window's coordinates. The row then runs to the picture's
    // right edge and takes in every column.
    MapWindowPoints(list, window, &corner, 1);
    painted.row = RECT{corner.x, corner.y, painted.png.width, corner.y + (bounds.bottom - bounds.top)};
    return painted;
}

class EncodingResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library is loaded only if no earlier test has done so, and it stays loaded
        // afterwards.
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        keptResources = AfxGetResourceHandle();
        // MFC looks for dialog templates through this handle, so it must point at the library
        // before any dialog opens; the earlier handle returns in TearDown.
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
    // Only slots 0 and 30 have counts, so the totals are easy to follow: 4 + 2 = 6 found, 3
    // converted and 1 overflow.
    state.found[0] = 4;
    state.converted[0] = 3;
    state.found[30] = 2;
    state.overflows[30] = 1;
    SCCharEncodeStatusDialog dialog;
    dialog.SetState(&state);
    std::vector<std::vector<std::string>> rows;
    int columns = 0;
    // The table's cells can be read only while DoModal runs, so the driver copies them out and the
    // checks wait until the dialog has closed.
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
    // Row 0 holds the totals, so slot n is found in row n + 1.
    EXPECT_EQ(rows[31], (std::vector<std::string>{GetTextKindSlotLabel(30), "2", "0", "1", " "}));
    EXPECT_EQ(rows[32], (std::vector<std::string>{"", "0", "0", "0", " "})) << "the unlabelled slot";
}

TEST_F(EncodingResults, WithoutCountersOnlyTheLabelsShow)
{
    // No state is set, so the count cells stay empty instead of showing 0, and the last cell is
    // empty where it otherwise holds a space.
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
    // The display is a replaceable function, and clearing it makes the next call return without a
    // dialog, so the run count stays 1. TearDown puts back the one found at the start.
    SetConversionResultsDisplay(nullptr);
    ShowConversionResults(state);
    EXPECT_EQ(runs, 1) << "without a display nothing opens";
}

TEST_F(EncodingResults, ThePaintedTableShowsEachSlotsCountsInItsRow)
{
    // The first slot's row painted three times: with large counts, with
    // counts of zero, and without a conversion's counters (its label only).
    FileConversionState large;
    large.found[0] = 123456;
    large.converted[0] = 7;
    const FileConversionState zero;
    // Each call builds a new dialog and paints row 1, the row of slot 0, from inside the driver; a
    // null state gives the picture with labels only.
    const auto paint = [&](const FileConversionState* state, const std::string& file) {
        SCCharEncodeStatusDialog dialog;
        dialog.SetState(state);
        PaintedResults painted;
        Driver = [&](HWND window) {
            painted = PaintDialog(window, 1, file);
            SendMessageA(window, WM_COMMAND, WPARAM(IDOK), 0);
        };
        dialog.DoModal();
        return painted;
    };
    const PaintedResults counted = paint(&large, "text-encoding-results.png");
    const PaintedResults zeros = paint(&zero, "text-encoding-results-zero.png");
    const PaintedResults labels = paint(nullptr, "text-encoding-results-labels.png");
    // A width of 0 means a picture was not made, and the comparisons below would then say nothing.
    ASSERT_GT(counted.png.width, 0);
    ASSERT_GT(zeros.png.width, 0);
    ASSERT_GT(labels.png.width, 0);
    // The ink is compared between pictures and not with fixed numbers, because the widths depend
    // on the font the table is drawn with.
    const int label = InkColumns(labels.png, labels.row);
    const int withZeros = InkColumns(zeros.png, zeros.row);
    const int withLarge = InkColumns(counted.png, counted.row);
    EXPECT_GT(label, 0) << "the slot's label";
    EXPECT_GT(withZeros, label) << "three zero counts after it";
    EXPECT_GT(withLarge, withZeros) << "six digits found and one converted take more room than zeros";
    // The rows of the other slots are the same whatever the first slot counted.
    const LONG height = zeros.row.bottom - zeros.row.top;
    // The same rectangle moved down by one row height covers slot 1, whose counts are zero in both
    // pictures, so the ink has to be equal.
    const RECT next{zeros.row.left, zeros.row.top + height, zeros.row.right, zeros.row.bottom + height};
    EXPECT_EQ(InkColumns(counted.png, next), InkColumns(zeros.png, next));
}

}  // namespace text_encoding_results_dialog_test
