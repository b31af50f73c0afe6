// The number list dialog: the list cut at its first zero, the window of four
// moving over six entries, Clear, OK writing back only the caller's count,
// Cancel keeping the caller's list, and the bounded copy beneath it.
#include "stv/ui/number_list_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "velmar/util/app_globals.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace number_list_dialog_test {

// The driver is a plain function and its context argument is null here, so it finds the script of
// the current run through this pointer. It points at a parameter of Run and is good only until Run
// returns.
std::function<void(HWND)>* g_person = nullptr;

void Driver(HWND dialog, int, void*)
{
    (*g_person)(dialog);
}

// Each test plays the user: Run opens the modal dialog, the driver hands its window to the test's
// lambda, and the lambda reads pages, clicks, and ends the dialog by posting OK or Cancel. The
// results are checked after Run has returned.
class NumberListDialog : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadResourceLibrary()); }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        g_person = nullptr;
        FreeResourceLibrary();
    }
    bool Run(int16_t* values, int16_t count, std::function<void(HWND)> person)
    {
        g_person = &person;
        StvSetModalDialogDriver(Driver, nullptr);
        return RunNumberListDialog(nullptr, values, count, kNumberListDialogTemplate, 12);
    }
    // The four fields have consecutive ids, so field j shows entry j plus the number of steps the
    // window has moved down.
    static std::vector<int> Page(HWND dialog)
    {
        std::vector<int> page;
        for (int j = 0; j < 4; ++j)
            page.push_back(GetDlgItemShort(dialog, kNumberListFirstField + j));
        return page;
    }
    static std::vector<int> Labels(HWND dialog)
    {
        std::vector<int> labels;
        for (int j = 0; j < 4; ++j)
            labels.push_back(GetDlgItemLong(dialog, kNumberListFirstLabel + j));
        return labels;
    }
    static bool Enabled(HWND dialog, int item) { return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE; }
    // The command goes straight to the dialog with a zero high word, which is BN_CLICKED. The
    // button itself is bypassed, so the dialog gets the command even when that button is disabled,
    // and has handled it by the time this returns.
    static void Click(HWND dialog, int item) { SendMessageA(dialog, WM_COMMAND, WPARAM(item), 0); }
};

TEST_F(NumberListDialog, TheListOpensCutAtItsFirstZeroAndCancelKeepsTheCallersList)
{
    // The zero at index 1 ends the list, so 7, 9 and 3 behind it must not appear on any page.
    std::array<int16_t, 6> values{5, 0, 7, 9, 0, 3};
    std::vector<int> firstPage, lastPage, lastLabels;
    std::string title;
    // Each flag starts as the opposite of what is expected, so a script that never ran fails the
    // test.
    bool upAtStart = true, downAtStart = false, upAtEnd = false, downAtEnd = true;
    const bool ok = Run(values.data(), 6, [&](HWND dialog) {
        char text[64] = "";
        GetWindowTextA(dialog, text, int(sizeof text));
        title = text;
        firstPage = Page(dialog);
        upAtStart = Enabled(dialog, kNumberListUp);
        downAtStart = Enabled(dialog, kNumberListDown);
        SetDlgItemShort(dialog, kNumberListFirstField + 1, 44);
        // The window starts at entry 1, then 2, then 3. With six entries and four fields that is
        // the last position, since 6 - 4 = 2 steps, and the third click leaves it there.
        Click(dialog, kNumberListDown);
        Click(dialog, kNumberListDown);
        Click(dialog, kNumberListDown);  // cannot move further
        lastPage = Page(dialog);
        lastLabels = Labels(dialog);
        upAtEnd = Enabled(dialog, kNumberListUp);
        downAtEnd = Enabled(dialog, kNumberListDown);
        // Posted rather than sent, so the script returns before the dialog handles the command
        // that closes it.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(title, "Numbers of Item 12");
    EXPECT_EQ(firstPage, (std::vector<int>{5, 0, 0, 0}));
    EXPECT_FALSE(upAtStart);
    EXPECT_TRUE(downAtStart);
    EXPECT_EQ(lastPage, (std::vector<int>{0, 0, 0, 0})) << "entries 3 to 6";
    EXPECT_EQ(lastLabels, (std::vector<int>{3, 4, 5, 6}));
    EXPECT_TRUE(upAtEnd);
    EXPECT_FALSE(downAtEnd);
    EXPECT_EQ(values, (std::array<int16_t, 6>{5, 0, 7, 9, 0, 3})) << "Cancel leaves the caller's list";
}

TEST_F(NumberListDialog, OkWritesBackTheEditsOfEveryPage)
{
    std::array<int16_t, 6> values{1, 2, 3, 4, 5, 6};
    const bool ok = Run(values.data(), 6, [&](HWND dialog) {
        // Entry 1 is edited on the first page. Two steps down, the fourth field is entry 6 and
        // gets 600. One step up then shows entries 2 to 5, so on OK neither edit is on the visible
        // page and both must come from the dialog's own copy.
        SetDlgItemShort(dialog, kNumberListFirstField, -30);
        Click(dialog, kNumberListDown);
        Click(dialog, kNumberListDown);
        SetDlgItemShort(dialog, kNumberListFirstField + 3, 600);
        Click(dialog, kNumberListUp);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(values, (std::array<int16_t, 6>{-30, 2, 3, 4, 5, 600}));
}

TEST_F(NumberListDialog, ClearEmptiesTheListAndAShortListNeverWritesPastItsEnd)
{
    // Two entries and a guard word behind them: the page of four works on
    // a padded copy and only two entries come back.
    std::array<int16_t, 3> values{8, 9, 0x5A5A};
    bool downEnabled = true;
    std::vector<int> page;
    const bool ok = Run(values.data(), 2, [&](HWND dialog) {
        page = Page(dialog);
        downEnabled = Enabled(dialog, kNumberListDown);
        // The fourth field lies beyond the caller's two entries. Its 77 stays in the padding and
        // is dropped on OK, and the guard word 0x5A5A shows that nothing was written behind the
        // second entry.
        SetDlgItemShort(dialog, kNumberListFirstField + 3, 77);
        Click(dialog, kNumberListDown);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(page, (std::vector<int>{8, 9, 0, 0}));
    EXPECT_FALSE(downEnabled);
    EXPECT_EQ(values, (std::array<int16_t, 3>{8, 9, 0x5A5A}));

    std::array<int16_t, 6> full{1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(Run(full.data(), 6, [&](HWND dialog) {
        Click(dialog, kNumberListClear);
        page = Page(dialog);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(page, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(full, (std::array<int16_t, 6>{}));
    EXPECT_FALSE(RunNumberListDialog(nullptr, full.data(), 0, kNumberListDialogTemplate, 1)) << "no entries";
}

TEST(SafeMemCopy, ALengthOneByteOverTheCapacityCopiesNothingAndReports)
{
    // The overflow report is global and stays set until it is cleared, so the test clears it
    // before its first check and again at the end.
    ClearStringOverflowReported();
    char destination[4] = {'a', 'b', 'c', 'd'};
    const char source[5] = {'1', '2', '3', '4', '5'};
    // Four bytes into a capacity of four fit exactly; no room is kept for a terminator.
    EXPECT_TRUE(SafeMemCopy(destination, 4, source, 4));
    EXPECT_EQ(std::string(destination, 4), "1234");
    EXPECT_FALSE(IsStringOverflowReported());
    std::memcpy(destination, "abcd", 4);
    // Five bytes are refused as a whole: the copy is not shortened to the four that would fit.
    EXPECT_FALSE(SafeMemCopy(destination, 4, source, 5));
    EXPECT_EQ(std::string(destination, 4), "abcd");
    EXPECT_TRUE(IsStringOverflowReported());
    ClearStringOverflowReported();
}

}  // namespace number_list_dialog_test
