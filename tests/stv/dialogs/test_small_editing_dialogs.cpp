// The count dialogs (what a typed count gives the measure commands), the
// layer flags dialog and the seeding of the transposition interval.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "stv/dialogs/small_editing_dialogs.h"
#include "stv/measuretools/region_command_dialogs.h"
#include "velmar/util/app_globals.h"
#include "win32/dialog_state.h"
#include "win32/windows.h"

namespace small_editing_dialogs_test {

namespace {

// The step for each dialog template, by template number. The map is created at the first call and
// shared by the driver and the tests, so it has to be emptied between tests.
std::map<int, std::function<void(HWND)>>& Steps()
{
    static std::map<int, std::function<void(HWND)>> steps;
    return steps;
}

// Runs the step stored for the opened template. A template without a step, or with an empty one,
// is passed over, because calling an empty std::function throws.
void RunSteps(HWND dialog, int templateId, void*)
{
    if (auto it = Steps().find(templateId); it != Steps().end() && it->second)
        it->second(dialog);
}

// Sends what a real click gives the dialog: the item, BN_CLICKED and the button's window. Being
// sent, it is fully handled on return, so a step can look at the outcome at once.
void SmallDialogClick(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

class SmallEditingDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loads the library only if no earlier test has. TearDown leaves it loaded.
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        Steps().clear();
        StvSetModalDialogDriver(RunSteps, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        // Steps may hold references to a finished test's locals, so none is left for the next
        // test.
        Steps().clear();
    }
};

}  // namespace

TEST_F(SmallEditingDialogs, ATypedCountBelowOneOrBeyondTheMeasuresGivesNoCount)
{
    struct Case {
        const char* typed;
        int32_t count;
    };
    // A count below 1 and a text that is no number both give 0, the same result as Cancel, so a
    // caller has a single value that means no count.
    for (const Case& c : {Case{"4", 4}, Case{"1", 1}, Case{"0", 0}, Case{"-3", 0}, Case{"many", 0}}) {
        SCOPED_TRACE(c.typed);
        for (int32_t dialogId : {kAddMeasuresCountDialog, kInsertMeasuresCountDialog, kPlainNumberDialog}) {
            // One step serves all three templates. It refers to the loop's case, which is still
            // alive when the calls below run it.
            Steps()[dialogId] = [&c](HWND dialog) {
                char shown[16] = {};
                GetDlgItemTextA(dialog, kNumberDialogField, shown, int(sizeof shown));
                EXPECT_STREQ(shown, "1") << "the field starts at 1";
                SetDlgItemTextA(dialog, kNumberDialogField, c.typed);
                SmallDialogClick(dialog, IDOK);
            };
        }
        EXPECT_EQ(AskMeasureCount(nullptr), c.count);
        EXPECT_EQ(AskInsertMeasureCount(nullptr), c.count);
        EXPECT_EQ(AskNumber50426(nullptr), c.count);
    }
}

// A count beyond the last measure there can be keeps the dialog open with
// the range named; the count typed next is taken.
TEST_F(SmallEditingDialogs, ACountBeyondTheLastMeasureIsRefusedAndTheDialogStaysOpen)
{
    std::string message;
    // The observer copies the message and queues the answer for the box being shown, so nothing
    // has to be queued beforehand.
    StvSetMessageBoxObserver(
        [](const StvMessageBoxRecord* box, void* user) {
            *static_cast<std::string*>(user) = box->text;
            StvPushMessageBoxAnswer(IDOK);
        },
        &message);
    bool stayed = false;
    Steps()[kAddMeasuresCountDialog] = [&](HWND dialog) {
        SetDlgItemTextA(dialog, kNumberDialogField, "40000");
        SmallDialogClick(dialog, IDOK);
        // Asked before the second OK, which ends the dialog and would hide whether the first one
        // had.
        stayed = !StvDialogHasEnded(dialog);
        SetDlgItemTextA(dialog, kNumberDialogField, "6");
        SmallDialogClick(dialog, IDOK);
    };
    EXPECT_EQ(AskMeasureCount(nullptr), 6);
    // The observer writes to a local string and must not outlive this test.
    StvSetMessageBoxObserver(nullptr, nullptr);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(message, "Enter a whole number from -32768 to 32767.");
}

TEST_F(SmallEditingDialogs, CancelGivesNoCount)
{
    Steps()[kAddMeasuresCountDialog] = [](HWND dialog) {
        // A count that OK would accept, so the 0 below is due to Cancel alone.
        SetDlgItemTextA(dialog, kNumberDialogField, "7");
        SmallDialogClick(dialog, IDCANCEL);
    };
    EXPECT_EQ(AskMeasureCount(nullptr), 0);
}

TEST_F(SmallEditingDialogs, TheLayerFlagBoxesStandForTheirBitsAndTheOptionForItsByte)
{
    // 0x100 has no box among those left checked, and it is gone from the result. Clearing box 5,
    // checking box 7 and leaving box 9 gives 0x2 | 0x20.
    uint16_t flags = 0x4 | 0x20 | 0x100;
    uint8_t option = 0;
    Steps()[kLayerFlagsDialog] = [](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, 5), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 6), UINT(BST_UNCHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 9), UINT(BST_CHECKED));
        CheckDlgButton(dialog, 5, BST_UNCHECKED);
        CheckDlgButton(dialog, 7, BST_CHECKED);
        CheckDlgButton(dialog, kLayerFlagsOptionCheck, BST_CHECKED);
        SmallDialogClick(dialog, IDOK);
    };
    ASSERT_TRUE(LayerFlagsDialog(nullptr, &flags, &option));
    EXPECT_EQ(flags, 0x2 | 0x20) << "rebuilt from the boxes alone";
    EXPECT_EQ(option, 1);

    // Cancel returns false and writes nothing, so the flags stay as the OK before left them.
    Steps()[kLayerFlagsDialog] = [](HWND dialog) { SmallDialogClick(dialog, IDCANCEL); };
    EXPECT_FALSE(LayerFlagsDialog(nullptr, &flags, &option));
    EXPECT_EQ(flags, 0x2 | 0x20);
}

TEST_F(SmallEditingDialogs, TheSeededIntervalComesBackOnCancelFromTheRememberedSettings)
{
    Steps()[kTranspositionDialog] = [](HWND dialog) { SmallDialogClick(dialog, IDCANCEL); };
    int16_t diatonic = -9;
    int16_t chromatic = 5;
    uint8_t flag = 1;
    // The last argument selects diatonic mode. Even on Cancel the interval is written back, with
    // the value of the other mode set to 0: the -9 returns and the 5 does not.
    EXPECT_FALSE(TransposeIntervalDialogWith(nullptr, &diatonic, &chromatic, &flag, true));
    EXPECT_EQ(diatonic, -9);
    EXPECT_EQ(chromatic, 0) << "chromatic is 0 in diatonic mode";
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(GetRememberedTranspositionFlag(), 1);

    // High byte -1 and low byte -4: -256 | 252 is -4 as a 16-bit number, bits 0xFFFC. In chromatic
    // mode it has to come back whole, while diatonic becomes 0.
    const int16_t fifthDown = int16_t((-1 * 256) | (-4 & 0xFF));
    chromatic = fifthDown;
    EXPECT_FALSE(TransposeIntervalDialogWith(nullptr, &diatonic, &chromatic, nullptr, false));
    EXPECT_EQ(diatonic, 0);
    EXPECT_EQ(chromatic, fifthDown);
    EXPECT_EQ(GetRememberedTranspositionFlag(), 1) << "kept when no flag is given";
}

TEST_F(SmallEditingDialogs, TheRegionQuestionIsAWarningWithYesAndNoAndOnlyYesGoesOn)
{
    // Emptied first, so that the count of two and the index 0 refer to this test's boxes.
    StvClearMessageBoxLog();
    StvClearMessageBoxScript();
    // Answers are used in the order they are queued: Yes for the named region, No for the call
    // without a name.
    StvPushMessageBoxAnswer(IDYES);
    StvPushMessageBoxAnswer(IDNO);
    EXPECT_TRUE(ConfirmRegionOperation("the selection"));
    EXPECT_FALSE(ConfirmRegionOperation(nullptr));
    ASSERT_EQ(StvMessageBoxLogCount(), 2);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    // The masks leave just the buttons and the icon, so other style bits can't affect the
    // comparison.
    EXPECT_EQ(box.type & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_YESNO | MB_ICONWARNING));
    StvClearMessageBoxScript();
    StvClearMessageBoxLog();
}

}  // namespace small_editing_dialogs_test
