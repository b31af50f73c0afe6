// The backward repeat and ending dialogs, opened on a record and closed with
// OK or Cancel: the jump choice, pass mode and staff choice shown for what
// the record holds and stored back as the controls say; the pass list read
// as numbers and ranges, at most 256 of them; an existing ending without
// the box that adds a backward repeat.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stv/dialogs/repeat_dialogs.h"
#include "velmar/layout/layout_document.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/dialog_bool.h"
#include "win32/windows.h"

namespace repeat_dialogs_test {

namespace {

std::function<void(HWND)> g_driver;

void DriveRepeatDialog(HWND dialog, int, void*)
{
    if (g_driver)
        g_driver(dialog);
}

std::string ItemText(HWND dialog, int item)
{
    char text[1100] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

void Press(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

void ChooseJump(HWND dialog, int combo, int choice)
{
    SendDlgItemMessageA(dialog, combo, CB_SETCURSEL, WPARAM(choice - 1), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, combo)));
}

int JumpChoice(HWND dialog, int combo)
{
    return int(SendDlgItemMessageA(dialog, combo, CB_GETCURSEL, 0, 0)) + 1;
}

class RepeatDialogs : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DriveRepeatDialog, nullptr);
        g_driver = nullptr;
    }
    void TearDown() override
    {
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        LayoutDocument::TearDown();
    }

    HMODULE keptLibrary = nullptr;
};

}  // namespace

TEST_F(RepeatDialogs, ABackwardRepeatWithoutContinuationShowsMinusOneAndKeepsItsKind)
{
    RepeatBack record;
    record.SetFlagField4to6(kRepeatTargetNoContinuation);
    record.SetTarget(-1);
    g_driver = [](HWND dialog) {
        EXPECT_EQ(JumpChoice(dialog, 17), 2);
        EXPECT_EQ(ItemText(dialog, 8), "-1");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 8)));
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 9)) << "pass mode 0";
        EXPECT_EQ(ItemText(dialog, 19), "2");
        EXPECT_EQ(ItemText(dialog, 18), "1");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 18)));
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunBackwardRepeatDialog(nullptr, record, 3, true));
    EXPECT_EQ(record.GetFlagField4to6(), kRepeatTargetNoContinuation);
    EXPECT_EQ(record.GetTarget(), -1);
}

TEST_F(RepeatDialogs, BackwardRepeatRoundTripsOfTheJumpAndThePasses)
{
    struct Case {
        const char* what;
        int choice;
        const char* typed;
        int passRadio;
        const char* passTyped;
        int32_t kind;
        int16_t target;
        int32_t passMode;
        int16_t actuate;
    };
    const Case cases[] = {
        {"two measures back on pass 3", 3, "2", 10, "3", kRepeatTargetBack, -2, kRepeatPassNumber, 3},
        {"to measure 5 four times", 2, "5", 11, "4", kRepeatTargetMeasure, 5, kRepeatPassCount, 4},
        {"to the forward repeat always", 1, "", 9, "", kRepeatTargetNone, 0, kRepeatPassAlways, 0},
    };
    for (const Case& c : cases) {
        RepeatBack record;
        g_driver = [&](HWND dialog) {
            ChooseJump(dialog, 17, c.choice);
            if (c.choice != 1)
                SetDlgItemTextA(dialog, 8, c.typed);
            Press(dialog, c.passRadio);
            if (c.passRadio == 10)
                SetDlgItemTextA(dialog, 18, c.passTyped);
            if (c.passRadio == 11)
                SetDlgItemTextA(dialog, 19, c.passTyped);
            EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, 16)) != 0, c.choice == 3) << c.what;
            Press(dialog, IDOK);
        };
        ASSERT_TRUE(RunBackwardRepeatDialog(nullptr, record, 6, true)) << c.what;
        EXPECT_EQ(record.GetFlagField4to6(), c.kind) << c.what;
        EXPECT_EQ(record.GetTarget(), c.target) << c.what;
        EXPECT_EQ(record.GetFlagField10to11(), c.passMode) << c.what;
        EXPECT_EQ(record.GetActuate(), c.actuate) << c.what;

        // Opened again, the dialog shows what it stored.
        g_driver = [&](HWND dialog) {
            EXPECT_EQ(JumpChoice(dialog, 17), c.choice) << c.what;
            if (c.choice == 3)
                EXPECT_EQ(ItemText(dialog, 8), c.typed) << c.what;
            EXPECT_TRUE(IsDlgButtonChecked(dialog, c.passRadio)) << c.what;
            Press(dialog, IDCANCEL);
        };
        const RepeatBack kept = record;
        EXPECT_FALSE(RunBackwardRepeatDialog(nullptr, record, 6, true));
        EXPECT_TRUE(record.Equals(kept)) << "cancel leaves the record";
    }
}

TEST_F(RepeatDialogs, TheStaffChoiceSetsTheTopStaffBitOrClearsTheList)
{
    RepeatBack record;
    record.SetStaffList(3);
    g_driver = [](HWND dialog) {
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 24)) << "a staff list is shown";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 20)));
        CheckRadioButton(dialog, 22, 24, 23);
        Press(dialog, 23);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 20)));
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunBackwardRepeatDialog(nullptr, record, 2, true));
    EXPECT_TRUE(record.TestFlag2());
    EXPECT_EQ(record.GetStaffList(), 0);

    // Without the staff controls they are greyed and the record keeps its
    // staff choice.
    g_driver = [](HWND dialog) {
        for (const int item : {20, 21, 22, 23, 24, 15})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, item))) << item;
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunBackwardRepeatDialog(nullptr, record, 2, false));
    EXPECT_TRUE(record.TestFlag2());
}

TEST_F(RepeatDialogs, EndingPassesAreReadAsRangesInTheirOrderAndAtMostTwoHundredFiftySix)
{
    EndingDialogData data;
    data.isNew = true;
    data.firstMeasure = 3;
    data.lastMeasure = 4;
    data.passes[0] = 1;
    data.passes[1] = 2;
    std::string title;
    g_driver = [&](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, 10), "1, 2");
        char text[256] = "";
        GetWindowTextA(dialog, text, int(sizeof text));
        title = text;
        EXPECT_TRUE(IsDlgButtonChecked(dialog, 17)) << "a new ending offers the backward repeat";
        SetDlgItemTextA(dialog, 10, "3-5, 1");
        SetDlgItemTextA(dialog, 6, "3.");
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunEndingDialog(data));
    EXPECT_EQ(title, "Ending in Measures 3 to 4");
    const int16_t expected[] = {3, 4, 5, 1, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(data.passes[i], expected[i]) << i;
    EXPECT_STREQ(data.text, "3.");
    EXPECT_EQ(data.record.GetFlagField10to11(), kRepeatPassNumber);
    EXPECT_TRUE(data.addBackwardRepeat);

    g_driver = [](HWND dialog) {
        SetDlgItemTextA(dialog, 10, "1-300");
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunEndingDialog(data));
    EXPECT_EQ(data.passes[0], 1);
    EXPECT_EQ(data.passes[255], 256);
}

TEST_F(RepeatDialogs, AnEndingsJumpChoicesAndAnExistingEndingWithoutTheBackwardRepeatBox)
{
    EndingDialogData data;
    data.isNew = false;
    data.firstMeasure = 5;
    data.lastMeasure = 5;
    data.record.SetFlagField4to6(kRepeatTargetNoContinuation);
    data.record.SetNextEnd(-1);
    std::string title;
    g_driver = [&](HWND dialog) {
        EXPECT_EQ(GetDlgItem(dialog, 17), nullptr) << "an existing ending has no box 17";
        char text[256] = "";
        GetWindowTextA(dialog, text, int(sizeof text));
        title = text;
        EXPECT_EQ(JumpChoice(dialog, 13), 2);
        EXPECT_EQ(ItemText(dialog, 8), "-1");
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunEndingDialog(data));
    EXPECT_EQ(title, "Ending");
    EXPECT_EQ(data.record.GetFlagField4to6(), kRepeatTargetNoContinuation);
    EXPECT_EQ(data.record.GetNextEnd(), -1);

    // To the next ending: nothing to type, nextEnd 0; to measure 7.
    g_driver = [](HWND dialog) {
        ChooseJump(dialog, 13, 3);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 8)));
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunEndingDialog(data));
    EXPECT_EQ(data.record.GetFlagField4to6(), kRepeatTargetNextEnding);
    EXPECT_EQ(data.record.GetNextEnd(), 0);
    g_driver = [](HWND dialog) {
        EXPECT_EQ(JumpChoice(dialog, 13), 3);
        ChooseJump(dialog, 13, 2);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 8)));
        SetDlgItemTextA(dialog, 8, "7");
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunEndingDialog(data));
    EXPECT_EQ(data.record.GetFlagField4to6(), kRepeatTargetMeasure);
    EXPECT_EQ(data.record.GetNextEnd(), 7);

    // Cancel keeps everything.
    data.passes[0] = 2;
    const RepeatEndingStart kept = data.record;
    g_driver = [](HWND dialog) {
        SetDlgItemTextA(dialog, 10, "9");
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunEndingDialog(data));
    EXPECT_TRUE(data.record.Equals(kept));
    EXPECT_EQ(data.passes[0], 2);
}

}  // namespace repeat_dialogs_test
