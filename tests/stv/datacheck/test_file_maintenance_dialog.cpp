/*
 * Checks how the file maintenance dialog exchanges its six check boxes with the program-wide array
 * of choice bytes. A test sets the array, then Run opens the real dialog under a script that first
 * records the boxes as shown and then performs the test's step, which must end in OK or Cancel to
 * close the dialog. Run hands back the array as it stands afterwards, so a test can compare what
 * was shown with what was stored.
 */
#include "stv/datacheck/file_maintenance_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "../markingtools/scripted_dialogs.h"
#include "win32/winuser.h"

namespace file_maintenance_dialog_test {

using scripted_dialogs::ScriptedDialogs;
using Choices = std::array<uint8_t, kFileMaintenanceChoices>;

// FileMaintenanceChoices gives access to shared state, so the array is copied before a test and
// written back after it.
class FileMaintenance : public ::testing::Test {
protected:
    void SetUp() override { kept = FileMaintenanceChoices(); }
    void TearDown() override { FileMaintenanceChoices() = kept; }

    // The boxes as the dialog shows them on opening, after the step given
    // has run and pressed its button.
    static Choices Run(const std::function<void(HWND)>& step, Choices* shown)
    {
        // The script has to be in place before DoModal, which does not return until the dialog
        // closes.
        ScriptedDialogs dialogs;
        EXPECT_TRUE(dialogs.Loaded());
        dialogs.Then([&](HWND dialog) {
            for (int index = 0; index < kFileMaintenanceChoices; ++index) {
                (*shown)[size_t(index)] =
                    IsDlgButtonChecked(dialog, kFileMaintenanceBoxes[size_t(index)]) == BST_CHECKED ? 1 : 0;
            }
            // Runs after the boxes are read, because the step changes them.
            step(dialog);
        });
        SCDataCheckFileMaintDialog dialog;
        dialog.DoModal();
        // Exactly one dialog must have opened, from this template.
        EXPECT_EQ(dialogs.shown, std::vector<int>{int(kFileMaintenanceTemplate)});
        return FileMaintenanceChoices();
    }

    Choices kept{};
};

TEST_F(FileMaintenance, EveryChoiceStartsOnAndOpensChecked)
{
    FileMaintenanceChoices() = Choices{1, 1, 1, 1, 1, 1};
    Choices shown{};
    Run([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); }, &shown);
    EXPECT_EQ(shown, (Choices{1, 1, 1, 1, 1, 1}));
}

// Each box belongs to its own byte, in the order 57194, 57193, 57197,
// 57196, 57195, 57198.
TEST_F(FileMaintenance, OkStoresEachBoxIntoItsOwnByte)
{
    struct Case {
        int box;
        size_t byte;
    };
    const Case cases[] = {{57194, 0}, {57193, 1}, {57197, 2}, {57196, 3}, {57195, 4}, {57198, 5}};
    for (const Case& c : cases) {
        // Reset for each box, so one cleared earlier cannot show up again: clearing 57197 alone
        // must store {1, 1, 0, 1, 1, 1}.
        FileMaintenanceChoices() = Choices{1, 1, 1, 1, 1, 1};
        Choices shown{};
        const Choices stored = Run(
            [&](HWND dialog) {
                ScriptedDialogs::Check(dialog, c.box, false);
                ScriptedDialogs::Press(dialog, IDOK);
            },
            &shown);
        Choices expected{1, 1, 1, 1, 1, 1};
        expected[c.byte] = 0;
        EXPECT_EQ(stored, expected) << "box " << c.box;
    }
}

TEST_F(FileMaintenance, TheStoredChoicesOpenTheNextDialogAndCancelKeepsThem)
{
    // A mixed pattern, so that boxes in the wrong order would show.
    FileMaintenanceChoices() = Choices{0, 1, 0, 1, 1, 0};
    Choices shown{};
    const Choices stored = Run(
        [](HWND dialog) {
            // Checking all six boxes differs from the stored pattern in three places, which Cancel
            // must discard.
            for (int box : kFileMaintenanceBoxes)
                ScriptedDialogs::Check(dialog, box, true);
            ScriptedDialogs::Press(dialog, IDCANCEL);
        },
        &shown);
    EXPECT_EQ(shown, (Choices{0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(stored, (Choices{0, 1, 0, 1, 1, 0})) << "Cancel changes no choice";
}

}  // namespace file_maintenance_dialog_test
