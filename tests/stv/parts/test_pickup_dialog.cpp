// The pickup dialog and the duration dialog, played as the user plays them:
// which durations are offered, what OK, Cancel and "No Pickup" end with,
// the refusal of a pickup as long as the measure, and the undo step a
// changed pickup makes.
#include "stv/parts/pickup_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/dialogs/duration_dialog.h"
#include "stv/shell/document_commands.h"
#include "support/score_building.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/util/platform_services.h"
#include "win32/windows.h"

namespace pickup_dialog_test {

using namespace fret_dialog_fixture;

namespace {

// The duration buttons have the ids 3 to 18. Plain values start at id 3 with 8192 and halve from
// there: 4096 for id 4, 1024 for id 6, 64 for id 10. Dotted ones start at id 11 with 12288, which
// makes id 13 worth 3072 and id 14 worth 1536.
constexpr int kWholeButton = 4;
constexpr int kQuarterButton = 6;
constexpr int kDottedHalfButton = 13;

// The fixture starts each test with no pickup and a score whose measures last 4096. A test
// registers its steps under the dialog's id, runs the dialog, and then checks the stored pickup
// and the undo history.
class PickupDialog : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        SetPickupValue(0);
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
    }
    void TearDown() override
    {
        // The pickup is cleared on the way out as well, so none is left for a later test.
        SetPickupValue(0);
        FretDialogDocument::TearDown();
    }
    static void Choose(HWND dialog, int button)
    {
        // The first call checks one button and clears the rest of the group; the click then tells
        // the dialog about it, as a user's click would.
        CheckRadioButton(dialog, 3, 18, button);
        Click(dialog, button);
    }
    static int Checked(HWND dialog)
    {
        // Ids start at 3, so 0 can stand for no checked button.
        for (int id = 3; id <= 18; ++id) {
            if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
                return id;
        }
        return 0;
    }
};

}  // namespace

TEST_F(PickupDialog, AFourFourScoreOffersTheDurationsShorterThanAWholeNote)
{
    FretDialogSteps()[kPickupDialogId] = [](HWND dialog) {
        for (int id = 3; id <= 18; ++id) {
            // Equal length is already too long: the whole note of 4096 is disabled along with the
            // longer ones, while the dotted half of 3072 stays on offer.
            const bool longer = id == 3 || id == 4 || id == 11 || id == 12;
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE, !longer) << id;
        }
        EXPECT_EQ(Checked(dialog), 0);
        Click(dialog, IDCANCEL);
    };
    const size_t before = History().size();
    EXPECT_FALSE(DoPickupDialog(nullptr));
    EXPECT_EQ(GetPickupValue(1), 0);
    EXPECT_EQ(History().size(), before) << "Cancel makes no undo step";
}

TEST_F(PickupDialog, AChosenPickupIsAppliedAsOneUndoStep)
{
    FretDialogSteps()[kPickupDialogId] = [](HWND dialog) {
        Choose(dialog, kQuarterButton);
        Click(dialog, IDOK);
    };
    EXPECT_TRUE(DoPickupDialog(nullptr));
    EXPECT_EQ(GetPickupValue(1), 1024);
    // The pickup takes up the end of the measure, so it starts at 4096 - 1024 = 3072.
    EXPECT_EQ(GetPickupStartPos(1), 3072);
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(GetPickupValue(1), 0) << "one undo takes the whole change back";
}

TEST_F(PickupDialog, NoPickupThenOkRemovesThePickupAndCancelKeepsIt)
{
    ApplyPickupValue(1536);
    FretDialogSteps()[kPickupDialogId] = [](HWND dialog) {
        EXPECT_EQ(Checked(dialog), 14) << "the dialog opens on the document's pickup";
        Click(dialog, IDCANCEL);
    };
    // The answer tells whether the document has a pickup afterwards, not whether OK was pressed:
    // true here after Cancel, and false below after an OK that removed it.
    EXPECT_TRUE(DoPickupDialog(nullptr));
    EXPECT_EQ(GetPickupValue(1), 1536);

    FretDialogSteps()[kPickupDialogId] = [](HWND dialog) {
        Click(dialog, kNoPickupButton);
        EXPECT_EQ(Checked(dialog), 0);
        Click(dialog, IDOK);
    };
    EXPECT_FALSE(DoPickupDialog(nullptr));
    EXPECT_EQ(GetPickupValue(1), 0);
    // Taking the pickup away is an undo step of its own, and undoing it brings 1536 back.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(GetPickupValue(1), 1536);
}

TEST_F(PickupDialog, APickupAsLongAsTheMeasureIsRefusedAndTheDialogStays)
{
    FretDialogSteps()[kPickupDialogId] = [](HWND dialog) {
        // The whole note's button is disabled, so its state is set directly. That gets a pickup of
        // 4096 in a measure of 4096 as far as the check made on OK.
        CheckDlgButton(dialog, kWholeButton, BST_CHECKED);
        Click(dialog, IDOK);
        EXPECT_EQ(StvMessageBoxLogCount(), 1);
        EXPECT_TRUE(IsWindow(dialog)) << "the dialog is still open";
        CheckDlgButton(dialog, kWholeButton, BST_UNCHECKED);
        Choose(dialog, kDottedHalfButton);
        Click(dialog, IDOK);
    };
    EXPECT_TRUE(DoPickupDialog(nullptr));
    // The count is still 1, so the second OK, with 3072, was accepted without a message.
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    char expected[256] = {};
    // The expected text comes from the string resource, so a new wording does not break the test.
    LoadResString(kPickupTooLongMessage, expected, int(sizeof expected));
    EXPECT_EQ(std::string(box.text), expected);
    // The type also holds the choice of buttons, so only the icon bit is compared.
    EXPECT_EQ(box.type & MB_ICONHAND, UINT(MB_ICONHAND));
    EXPECT_EQ(GetPickupValue(1), 3072);
}

TEST_F(PickupDialog, ChoosingTheSamePickupMakesNoUndoStep)
{
    ApplyPickupValue(1024);
    // The dialog opens with 1024 already checked, so a bare OK hands back the same value and
    // nothing is recorded.
    FretDialogSteps()[kPickupDialogId] = [](HWND dialog) { Click(dialog, IDOK); };
    const size_t before = History().size();
    EXPECT_TRUE(DoPickupDialog(nullptr));
    EXPECT_EQ(History().size(), before);
}

TEST_F(PickupDialog, TheDocumentCommandRunsTheDialogAndItsItemIsCheckedWhileThereIsAPickup)
{
    HMENU menu = CreatePopupMenu();
    ASSERT_NE(menu, nullptr);
    AppendMenuA(menu, MF_STRING, kPickupCommand, "Pickup Measure...");
    const auto checked = [menu] {
        // The check mark is set when the menu is about to open, so this message has to be sent
        // before each reading of the item's state.
        HandleDocumentWindowMessage(nullptr, WM_INITMENUPOPUP, WPARAM(menu), 0, nullptr);
        return (GetMenuState(menu, kPickupCommand, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    EXPECT_FALSE(checked());
    FretDialogSteps()[kPickupDialogId] = [](HWND dialog) {
        Choose(dialog, 7);
        Click(dialog, IDOK);
    };
    EXPECT_TRUE(DispatchDocumentCommand(kPickupCommand));
    EXPECT_EQ(GetPickupValue(1), 512);
    EXPECT_TRUE(checked());
    // The menu belongs to no window, so nothing else would destroy it.
    DestroyMenu(menu);
}

TEST_F(PickupDialog, TheDurationDialogChecksTheNearestButtonAndAnswersTheChoice)
{
    // 5120 is as far from 4096 as from the dotted 6144, and 7168 as far from 6144 as from 8192;
    // both go to the undotted value. 20000 and 1 lie beyond the ends and get the longest, 12288,
    // and the shortest, 64. OK with nothing checked and Cancel both answer 0.
    const struct {
        int32_t given;
        int checked;
        int choose;  // 0: keep what is checked; -1: uncheck everything
        int button;  // IDOK or IDCANCEL
        int32_t answer;
    } cases[] = {
        {5120, kWholeButton, 0, IDOK, 4096},  {7168, 3, 0, IDOK, 8192},
        {20000, 11, 0, IDOK, 12288},          {1, 10, 0, IDOK, 64},
        {1000, kQuarterButton, 0, IDOK, 1024}, {1024, kQuarterButton, 15, IDOK, 768},
        {1024, kQuarterButton, -1, IDOK, 0},  {1024, kQuarterButton, 0, IDCANCEL, 0},
    };
    for (const auto& c : cases) {
        // c can be captured by reference because the steps run inside the DoDurationDialog call of
        // the same pass.
        FretDialogSteps()[kDurationDialogId] = [&c](HWND dialog) {
            EXPECT_EQ(Checked(dialog), c.checked) << c.given;
            if (c.choose > 0)
                Choose(dialog, c.choose);
            if (c.choose < 0)
                CheckDlgButton(dialog, c.checked, BST_UNCHECKED);
            Click(dialog, c.button);
        };
        EXPECT_EQ(DoDurationDialog(nullptr, c.given), c.answer) << c.given;
    }
}

}  // namespace pickup_dialog_test
