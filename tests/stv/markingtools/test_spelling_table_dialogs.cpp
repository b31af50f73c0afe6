// The chromatic spelling table's two dialogs: each pitch class's pair of
// radio buttons shows the table, and only OK stores the choices.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "stv/markingtools/spelling_table_dialogs.h"
#include "velmar/entry/chromatic_spelling.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace spelling_table_dialogs_test {

// What a test does inside the dialog: the test assigns it before running the dialog, Drive calls
// it with the dialog's window, and g_cancel then picks the closing button. Both are globals
// because Drive captures nothing and is installed with a null context.
std::function<void(HWND)> g_act;
bool g_cancel = false;

void Drive(HWND dialog, int, void*)
{
    // SendMessageA returns only once the message is handled, so the script's clicks are finished
    // before OK or Cancel arrives.
    if (g_act)
        g_act(dialog);
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_cancel ? IDCANCEL : IDOK), 0);
}

bool Checked(HWND dialog, int item)
{
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

class SpellingTableDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        // The table outlives a test, so its bytes are kept here and loaded back in TearDown.
        CopySpellingTable(saved);
        uint8_t initial[kSpellingTableBytes] = {};
        // A 1 selects the lowered spelling and a 0 the raised one. Row 0 (major) lowers classes 1,
        // 3, 8 and 10, row 1 (minor) lowers class 1, and row 2 (other keys) stays raised
        // throughout.
        for (int pitchClass : {1, 3, 8, 10})
            initial[pitchClass] = 1;
        initial[kSpellingTableClasses + 1] = 1;
        LoadSpellingTable(initial, kSpellingTableBytes);
        g_act = nullptr;
        g_cancel = false;
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        LoadSpellingTable(saved, kSpellingTableBytes);
    }
    // Copies the table afresh on each call, so it tells what is stored and not what a dialog
    // shows.
    static uint8_t At(int row, int pitchClass)
    {
        uint8_t table[kSpellingTableBytes] = {};
        CopySpellingTable(table);
        return table[row * kSpellingTableClasses + pitchClass];
    }
    uint8_t saved[kSpellingTableBytes] = {};
};

TEST_F(SpellingTableDialogs, TheMajorAndMinorPairsShowTheTableAndOkStoresTheChoices)
{
    bool shown[6] = {};
    g_act = [&](HWND dialog) {
        shown[0] = Checked(dialog, 18);  // major, class 1 lowered
        shown[1] = Checked(dialog, 21);  // major, class 6 raised
        shown[2] = Checked(dialog, 41);  // minor, class 1 lowered
        shown[3] = Checked(dialog, 42);  // minor, class 4 raised
        // 22 is the partner of 21 and 40 the partner of 41: major class 6 turns lowered and minor
        // class 1 turns raised, which OK stores as 1 and 0.
        SendMessageA(dialog, WM_COMMAND, WPARAM(22), 0);
        SendMessageA(dialog, WM_COMMAND, WPARAM(40), 0);
        shown[4] = Checked(dialog, 22);
        shown[5] = Checked(dialog, 21);
    };
    ASSERT_TRUE(RunMajorMinorSpellingDialog(nullptr));
    EXPECT_TRUE(shown[0]);
    EXPECT_TRUE(shown[1]);
    EXPECT_TRUE(shown[2]);
    EXPECT_TRUE(shown[3]);
    EXPECT_TRUE(shown[4]);
    EXPECT_FALSE(shown[5]) << "the pair's other button is cleared";
    EXPECT_EQ(At(0, 6), 1);
    EXPECT_EQ(At(1, 1), 0);
    EXPECT_EQ(At(0, 1), 1) << "untouched pairs keep their value";
    EXPECT_EQ(At(2, 6), 0) << "the other keys' row is not in this dialog";
}

TEST_F(SpellingTableDialogs, TheOtherKeysRowHasAPairPerClassAndCancelKeepsTheTable)
{
    // The lowered button of a class in this dialog is 2 * class + 20, so class 5 is item 30 and
    // class 11 is item 42.
    g_act = [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, WPARAM(2 * 5 + 20), 0); };
    g_cancel = true;
    EXPECT_FALSE(RunOtherKeySpellingDialog(nullptr));
    EXPECT_EQ(At(2, 5), 0);
    g_cancel = false;
    g_act = [](HWND dialog) {
        SendMessageA(dialog, WM_COMMAND, WPARAM(2 * 5 + 20), 0);
        SendMessageA(dialog, WM_COMMAND, WPARAM(2 * 11 + 20), 0);
    };
    ASSERT_TRUE(RunOtherKeySpellingDialog(nullptr));
    // The row began as zeros, so a 1 anywhere but at 5 and 11 would mean that a click reached the
    // wrong pair.
    for (int pitchClass = 1; pitchClass < kSpellingTableClasses; ++pitchClass) {
        const uint8_t expected = pitchClass == 5 || pitchClass == 11 ? 1 : 0;
        EXPECT_EQ(At(2, pitchClass), expected) << pitchClass;
    }
    EXPECT_EQ(At(0, 1), 1);
}

}  // namespace spelling_table_dialogs_test
