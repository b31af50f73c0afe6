// The tie alteration dialog against its reference: values equal to the
// reference are no adjustment, a differing inactive point goes into force,
// insets are percentages of 2048; and the point switches of TIEALTER.
#include <gtest/gtest.h>

#include <functional>

#include "stv/dialogs/tie_alter_dialog.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace tie_alter_dialog_test {

// The driver is a plain function pointer that captures nothing, so each test leaves its steps here
// as a closure. A closure may hold references to locals of the test that set it, which is why
// SetUp clears it before the next test.
std::function<void(HWND)> g_act;
int g_end = IDOK;

// Runs the test's steps on the open dialog and then sends it g_end, so the modal call returns to
// the test. A dialog of another template is left alone and gets no closing command.
void Drive(HWND dialog, int templateId, void*)
{
    if (templateId != kTieAlterDialog)
        return;
    if (g_act)
        g_act(dialog);
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_end), 0);
}

// The insets of 512 are 25 percent of 2048. The low bytes 3 and 5 are the adjustment codes, and
// bit 14 is clear in both words, so neither reference point is itself active.
TIEALTER Reference()
{
    TIEALTER r;
    r.xstart = 4;
    r.ystart = 6;
    r.xend = -4;
    r.yend = 6;
    r.startPtAdj = 0x0003;
    r.endPtAdj = 0x0005;
    r.insetRatio1 = 512;
    r.height1 = 20;
    r.insetRatio2 = 512;
    r.height2 = 20;
    return r;
}

class TieAlterDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        g_act = nullptr;
        // The Cancel test leaves IDCANCEL here, and without this reset a later test's dialog would
        // be cancelled too.
        g_end = IDOK;
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override { StvSetModalDialogDriver(nullptr, nullptr); }
};

TEST(TieAlterPoints, TheActiveSwitchSetsBit14AndTheCodeAndKeepsTheOtherBits)
{
    // In the second case 0x30FF keeps bits 12 and 13, swaps its low byte for the code 2 and gains
    // bit 14: 0x3000 + 0x4000 + 0x02 = 0x7002. In the third, switching off drops bit 14 and the
    // low byte and ignores the code 9, which leaves 0x3000.
    struct Case {
        uint16_t word;
        bool on;
        uint8_t code;
        uint16_t expected;
    } const cases[] = {
        {0x0000, true, 0x07, 0x4007},
        {0x30FF, true, 0x02, 0x7002},
        {0x7012, false, 0x09, 0x3000},
        {0x0012, false, 0x00, 0x0000},
    };
    for (const Case& c : cases) {
        TIEALTER a;
        a.startPtAdj = c.word;
        a.endPtAdj = c.word;
        a.SetStartActive(c.on, c.code);
        a.SetEndActive(c.on, c.code);
        EXPECT_EQ(a.startPtAdj, c.expected) << c.word;
        EXPECT_EQ(a.endPtAdj, c.expected) << c.word;
        EXPECT_EQ(a.IsStartActive(), c.on);
    }
}

TEST_F(TieAlterDialog, AnAlterationEqualToItsReferenceAnswersEmpty)
{
    TIEALTER a;
    bool empty = false;
    int16_t shownStartX = 0;
    // The value is read while the dialog is open. The default alteration has no start offset in
    // force, so the 4 can come from the reference alone.
    g_act = [&](HWND dialog) { shownStartX = GetDlgItemMeasurementShort(dialog, kTieStartXField, GetTieAlterUnit()); };
    ASSERT_TRUE(EditTieAlteration(nullptr, &a, Reference(), &empty));
    EXPECT_EQ(shownStartX, 4) << "an inactive point shows the reference";
    EXPECT_TRUE(empty);
    EXPECT_TRUE(a.IsEmpty());
}

TEST_F(TieAlterDialog, AnInactiveStartPointThatDiffersBecomesActiveWithTheReferencesCode)
{
    TIEALTER a;
    bool empty = true;
    // Start x moves from the reference's 4 to 10. Start y is left as shown, so its 6 below is the
    // reference value that was on display.
    g_act = [](HWND dialog) { SetDlgItemMeasurementShort(dialog, kTieStartXField, 10, GetTieAlterUnit()); };
    ASSERT_TRUE(EditTieAlteration(nullptr, &a, Reference(), &empty));
    EXPECT_FALSE(empty);
    EXPECT_TRUE(a.IsStartActive());
    EXPECT_EQ(a.startPtAdj & kTieEndAdjCodeMask, 0x03);
    EXPECT_EQ(a.xstart, 10);
    EXPECT_EQ(a.ystart, 6);
    EXPECT_FALSE(a.IsEndActive());
    EXPECT_EQ(a.xend, 0) << "the end point equal to the reference is no adjustment";
    EXPECT_NE(a.GetPartMode(1), kTieModeDocument) << "the default part modes are applied";
    EXPECT_EQ(a.GetPartMode(0), kTieModeDocument) << "part 0 keeps its own mode";
}

TEST_F(TieAlterDialog, AnInsetOf50PercentIsStored1024AndCancelChangesNothing)
{
    TIEALTER a;
    bool empty = true;
    // Typing 50 stores 50 percent of 2048, which is 1024, while the untouched second field hands
    // back the reference's 512. The radio's click is sent as a command so that the dialog handles
    // the choice of direction.
    g_act = [](HWND dialog) {
        CheckDlgButton(dialog, kTieContourActiveCheck, BST_CHECKED);
        SetDlgItemTextA(dialog, kTieInset1Field, "50");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kTieDirectionUnderRadio, BN_CLICKED), 0);
    };
    ASSERT_TRUE(EditTieAlteration(nullptr, &a, Reference(), &empty));
    EXPECT_EQ(a.insetRatio1, 1024);
    EXPECT_EQ(a.insetRatio2, 512);
    EXPECT_NE(a.cpFlag & kTieContourInForce, 0);
    EXPECT_EQ(a.GetDirectionMode(), -1);
    EXPECT_FALSE(empty);

    // The same alteration is edited again, now with Clear pressed and another inset typed before
    // Cancel. The copy shows whether either edit leaked through.
    const TIEALTER kept = a;
    g_end = IDCANCEL;
    g_act = [](HWND dialog) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kTieClearButton, BN_CLICKED), 0);
        SetDlgItemTextA(dialog, kTieInset1Field, "10");
    };
    empty = true;
    EXPECT_FALSE(EditTieAlteration(nullptr, &a, Reference(), &empty));
    EXPECT_EQ(a.insetRatio1, kept.insetRatio1);
    EXPECT_EQ(a.cpFlag, kept.cpFlag);
    EXPECT_TRUE(empty) << "Cancel leaves the out value";
}

}  // namespace tie_alter_dialog_test
