// The guides' position dialog: the fixed form shows the position alone,
// the other form sets or moves by a length, the unit popup converts both
// lengths and is remembered, and Cancel keeps the caller's amount.
#include "stv/pagetools/guide_position_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace guide_position_dialog_test {

// Borrowed pointer to the callable that Run holds as its own parameter, so it is good only while
// that Run is on the stack. Each Run repoints it and TearDown clears it.
std::function<void(HWND)>* g_person = nullptr;

// Hands the open dialog to the callable in g_person; a lambda with captures can't itself become a
// plain function pointer, so it travels through that global.
void Driver(HWND dialog, int, void*)
{
    (*g_person)(dialog);
}

class GuidePositionDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        // The unit outlasts a dialog, so it is kept here and put back in TearDown. Starting from
        // inches is what makes a typed "0.5" mean half an inch.
        keptUnit = GetPositionDialogUnit();
        SetPositionDialogUnit(kUnitInches);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        g_person = nullptr;
        SetPositionDialogUnit(keptUnit);
        FreeResourceLibrary();
    }
    bool Run(PositionAmountData& data, std::function<void(HWND)> person)
    {
        g_person = &person;
        StvSetModalDialogDriver(Driver, nullptr);
        return RunPositionAmountDialog(nullptr, &data);
    }
    // A notification code of 0 is BN_CLICKED, and SendMessageA returns only after the dialog has
    // handled it, so the next line may check the result.
    static void Click(HWND dialog, int item) { SendMessageA(dialog, WM_COMMAND, WPARAM(item), 0); }
    static std::string Title(HWND dialog)
    {
        char text[128] = "";
        GetWindowTextA(dialog, text, int(sizeof text));
        return text;
    }
    int32_t keptUnit = 0;
};

TEST_F(GuidePositionDialog, TheFixedFormShowsThePositionAloneAndOkReadsIt)
{
    PositionAmountData data;
    data.amount = 72 * 64;  // a quarter inch
    data.fixedForm = 1;
    const bool ok = Run(data, [&](HWND dialog) {
        EXPECT_EQ(Title(dialog), "Guide Position");
        for (const int item : {kPositionSetTo, kPositionMoveBy, kPositionMove}) {
            EXPECT_EQ(GetDlgItem(dialog, item), nullptr) << item;
        }
        EXPECT_NE(GetDlgItem(dialog, kPositionLabel), nullptr);
        EXPECT_EQ(GetDlgItemMeasurementFixed(dialog, kPositionAmount, kUnitInches), 72 * 64);
        SetDlgItemTextA(dialog, kPositionAmount, "0.5");
        Click(dialog, IDOK);
    });
    // A quarter inch is 72 * 64 = 4608, so the 0.5 typed over it must come back as 9216.
    EXPECT_TRUE(ok);
    EXPECT_EQ(data.amount, 144 * 64) << "half an inch";
}

TEST_F(GuidePositionDialog, TheMoveFormAddsTheMoveAndTheUnitPopupConvertsAndIsRemembered)
{
    PositionAmountData data;
    data.amount = 72 * 64;
    data.titleChoice = 1;
    const bool ok = Run(data, [&](HWND dialog) {
        EXPECT_EQ(Title(dialog), "Move the Selected Guides");
        EXPECT_EQ(GetDlgItem(dialog, kPositionLabel), nullptr);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kPositionSetTo), BST_CHECKED);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kPositionMove)));
        // Choosing Move By swaps the enabled field: the move opens for typing and the amount is
        // locked.
        Click(dialog, kPositionMoveBy);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kPositionMove)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kPositionAmount)));
        SetDlgItemTextA(dialog, kPositionMove, "0.25");
        // Page units: both lengths shown again in the new unit.
        SendDlgItemMessageA(dialog, kPositionUnit, CB_SETCURSEL, 0, 0);
        // CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE is
        // sent by hand; without it the dialog would not convert its fields.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kPositionUnit, CBN_SELCHANGE), 0);
        EXPECT_EQ(GetDlgItemMeasurementFixed(dialog, kPositionMove, kUnitVvpu), 72 * 64);
        EXPECT_EQ(GetDlgItemMeasurementFixed(dialog, kPositionAmount, kUnitVvpu), 72 * 64);
        Click(dialog, IDOK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(data.amount, 144 * 64) << "the amount plus the move";
    EXPECT_EQ(GetPositionDialogUnit(), kUnitVvpu) << "the unit is remembered";

    // Cancel keeps the amount.
    const bool cancelled = Run(data, [&](HWND dialog) {
        // The amount enters this second run as 9216, and a typed value must not reach the caller's
        // data when the dialog ends with IDCANCEL.
        SetDlgItemTextA(dialog, kPositionAmount, "300");
        Click(dialog, IDCANCEL);
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(data.amount, 144 * 64);
}

}  // namespace guide_position_dialog_test
