// The alternate notation dialog: the style buttons, the layer combo and the
// option boxes, and what OK and Cancel leave in the staff's settings.
#include <gtest/gtest.h>

#include <string>

#include "../markingtools/scripted_dialogs.h"
#include "stv/dialogs/alternate_notation_dialog.h"
#include "win32/winuser.h"

namespace alternate_notation_dialog_test {

using scripted_dialogs::ScriptedDialogs;

namespace {

// The layer is set after the style's defaults, so they cannot overwrite it.
AltNotationInfo Styled(uint32_t style, int16_t layer)
{
    AltNotationInfo info;
    info.SetDefaultsForKind(style);
    info.layer = layer;
    return info;
}

bool Enabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}

}  // namespace

// Opens the dialog once per style and presses OK without touching anything, so any difference
// afterwards comes from loading the items or storing them back.
TEST(AlternateNotationDialog, OKKeepsEveryStyleTheStaffHad)
{
    for (uint32_t style = 0; style < kAltNotationKindCount; ++style) {
        // A fresh script for each round, so every dialog gets exactly the one step queued below.
        ScriptedDialogs dialogs;
        ASSERT_TRUE(dialogs.Loaded());
        bool radioChecked = false;
        dialogs.Then([&](HWND dialog) {
            // The button is looked up from the style because the two are numbered differently:
            // slashes are style 1 but button 5.
            radioChecked = IsDlgButtonChecked(dialog, AlternateNotationRadioForStyle(style)) == BST_CHECKED;
            ScriptedDialogs::Press(dialog, IDOK);
        });
        AltNotationInfo info = Styled(style, 1);
        AltNotationInfo before = info;
        // The box of switch 10 only holds while switch 7's box is checked.
        if (before.s[6] == 0)
            before.s[9] = 0;
        // The expected values count from zero, so switch 7 is s[6] and switch 10 is s[9]. A style
        // whose defaults set the second without the first comes back with both clear.
        ASSERT_TRUE(RunAlternateNotationDialog(&info, nullptr));
        EXPECT_TRUE(radioChecked) << "style " << style;
        EXPECT_EQ(info.kind, style) << "two-bar repeats (radio 9) and blank (radio 7) are kept too";
        EXPECT_EQ(info.layer, 1);
        for (int32_t n = 0; n < kAltNotationSwitchCount; ++n) {
            EXPECT_EQ(info.s[n], before.s[n]) << "style " << style << " switch " << n;
        }
    }
}

TEST(AlternateNotationDialog, TheComboShowsTheLayerFromOneAndStoresItsSelectionLessOne)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string shown;
    dialogs.Then([&](HWND dialog) {
        shown = ScriptedDialogs::Text(dialog, kAlternateNotationLayerCombo);
        // The selection counts from zero: index 3 is the fourth item and is stored as layer 3,
        // just as layer 0 is shown as "Layer 1".
        SendDlgItemMessageA(dialog, kAlternateNotationLayerCombo, CB_SETCURSEL, 3, 0);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    AltNotationInfo info = Styled(1, 0);
    ASSERT_TRUE(RunAlternateNotationDialog(&info, nullptr));
    EXPECT_EQ(shown, "Layer 1");
    EXPECT_EQ(info.layer, 3);
}

TEST(AlternateNotationDialog, AChangedStyleTakesItsDefaultsAndTheBoxesFollowIt)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // Each flag starts as the opposite of what is expected, so a script that never runs cannot
    // pass.
    bool smartShapesUnderSlashes = true;
    bool stemsUnderSlashes = true;
    bool beamsUnderSlashes = false;
    bool dependentAfterMaster = true;
    bool dependentChecked = true;
    dialogs.Then([&](HWND dialog) {
        ScriptedDialogs::Press(dialog, 5);  // slashes
        smartShapesUnderSlashes = Enabled(dialog, 25);
        stemsUnderSlashes = Enabled(dialog, 20);
        beamsUnderSlashes = Enabled(dialog, 21);
        // Check only sets the box's state; Press then tells the dialog about it, which is what
        // makes the dependent box follow.
        ScriptedDialogs::Check(dialog, 17, true);
        ScriptedDialogs::Press(dialog, 17);
        ScriptedDialogs::Check(dialog, 28, true);
        // Box 28 is checked by now, so clearing its master 17 has something to take away.
        ScriptedDialogs::Check(dialog, 17, false);
        ScriptedDialogs::Press(dialog, 17);
        dependentAfterMaster = Enabled(dialog, 28);
        dependentChecked = IsDlgButtonChecked(dialog, 28) == BST_CHECKED;
        ScriptedDialogs::Press(dialog, IDOK);
    });
    AltNotationInfo info = Styled(0, 0);
    ASSERT_TRUE(RunAlternateNotationDialog(&info, nullptr));
    // Style 1's defaults, less the two switches the script cleared: box 17 is switch 7, s[6], and
    // its dependent box 28 is switch 10, s[9].
    AltNotationInfo expected = Styled(1, 0);
    expected.s[6] = 0;
    expected.s[9] = 0;
    EXPECT_EQ(info.kind, 1u);
    for (int32_t n = 0; n < kAltNotationSwitchCount; ++n) {
        EXPECT_EQ(info.s[n], expected.s[n]) << "switch " << n;
    }
    EXPECT_FALSE(smartShapesUnderSlashes);
    EXPECT_FALSE(stemsUnderSlashes);
    EXPECT_TRUE(beamsUnderSlashes);
    EXPECT_FALSE(dependentAfterMaster);
    EXPECT_FALSE(dependentChecked) << "clearing the master box clears its dependent";
}

TEST(AlternateNotationDialog, CancelLeavesTheSettingsAlone)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([](HWND dialog) {
        // Another button is pressed first, so that Cancel has a change to discard.
        ScriptedDialogs::Press(dialog, 10);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    AltNotationInfo info = Styled(4, 2);
    const AltNotationInfo before = info;
    // False tells the caller that nothing was accepted; style 4 and layer 2 must still be in
    // place.
    EXPECT_FALSE(RunAlternateNotationDialog(&info, nullptr));
    EXPECT_EQ(info.kind, before.kind);
    EXPECT_EQ(info.layer, before.layer);
}

}  // namespace alternate_notation_dialog_test
