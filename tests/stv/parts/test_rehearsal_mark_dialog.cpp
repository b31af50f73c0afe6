// The rehearsal-mark value dialog (automatic or a fixed value typed in the
// mark's style or stepped with the arrows) and the playback data dialog,
// both driven by the messages a user's clicks and typing send.
#include "stv/parts/rehearsal_mark_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "../dialogs/fret_dialog_fixture.h"
#include "win32/commctrl.h"

namespace rehearsal_mark_dialog_test {

using namespace fret_dialog_fixture;

// A click in the lower (down) or upper (up) half of the arrows.
void ClickSpin(HWND dialog, bool down)
{
    // The coordinates are client coordinates of the spin control itself, because the messages go
    // straight to that window and not to the dialog.
    HWND spin = GetDlgItem(dialog, kRehearsalMarkValueSpin);
    RECT area{};
    GetClientRect(spin, &area);
    const int x = (area.right - area.left) / 2;
    // Two pixels inside the lower or upper edge keeps the point clear of the middle line between
    // the two arrows, whatever the control's height.
    const int y = down ? area.bottom - 2 : area.top + 2;
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    // The release has to follow the press, or the control would still hold the mouse when the next
    // click arrives.
    SendMessageA(spin, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

bool Enabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}

class RehearsalMarkValueDialog : public FretDialogDocument {
protected:
    // Runs the dialog on the values; the steps act before OK. The value
    // stored after OK, or -1 after Cancel.
    int32_t Run(int16_t set, int16_t automatic, int32_t style, std::function<void(HWND)> steps)
    {
        // The steps are registered under the template's id before DoModal, which does not return
        // until the dialog has ended. The steps given to Run click no button, so the dialog must
        // be closed with OK after they return.
        FretDialogSteps()[kRehearsalMarkValueTemplate] = std::move(steps);
        RehearsalMarkSetDialog dialog(set, automatic);
        dialog.style = style;
        // A result of -1 cannot be confused with a stored value in these tests: the automatic
        // choice stores 0 and the fixed values expected here start at 1.
        return dialog.DoModal() == IDOK ? dialog.setValue : -1;
    }
};

// A set value of 0 opens the dialog as automatic, with the automatic value 3 shown in style 1 as
// C. The three clicks down give B, A and A again, since 1 is the lowest value, and the click up
// gives B, stored as 2.
TEST_F(RehearsalMarkValueDialog, AnAutomaticMarkShowsItsValueAndTheArrowsStepDownToTheFirstLetter)
{
    std::vector<std::string> shown;
    const int32_t stored = Run(0, 3, 1, [&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRehearsalMarkAutomaticRadio), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRehearsalMarkFixedRadio), BST_UNCHECKED);
        EXPECT_FALSE(Enabled(dialog, kRehearsalMarkValueText));
        EXPECT_FALSE(Enabled(dialog, kRehearsalMarkValueSpin));
        shown.push_back(ItemText(dialog, kRehearsalMarkValueText));
        // CheckDlgButton changes just the button it is given, so the automatic radio is cleared by
        // hand before the fixed one is chosen.
        CheckDlgButton(dialog, kRehearsalMarkAutomaticRadio, BST_UNCHECKED);
        SetCheck(dialog, kRehearsalMarkFixedRadio, true);
        EXPECT_TRUE(Enabled(dialog, kRehearsalMarkValueText));
        EXPECT_TRUE(Enabled(dialog, kRehearsalMarkValueSpin));
        // Two clicks reach the first letter; the third shows that the value stays there and does
        // not drop to 0, which would mean automatic.
        for (int click = 0; click < 3; ++click) {
            ClickSpin(dialog, true);
            shown.push_back(ItemText(dialog, kRehearsalMarkValueText));
        }
        ClickSpin(dialog, false);
        shown.push_back(ItemText(dialog, kRehearsalMarkValueText));
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"C", "B", "A", "A", "B"}));
    EXPECT_EQ(stored, 2);
}

TEST_F(RehearsalMarkValueDialog, TypedTextIsRewrittenInTheStyleAndStoredAsItsValue)
{
    struct Case {
        int32_t style;
        const char* typed;
        const char* rewritten;
        int32_t stored;
    };
    // In style 1 the letters start again doubled after Z, so AA is 26 + 1 = 27. Style 3 turns B
    // into a small letter without changing its value, and style 5 takes digits. Text that is no
    // mark at all, such as a question mark, becomes the first value, 1, and not the earlier 4.
    const Case cases[] = {
        {1, "aa", "AA", 27},
        {3, "B", "b", 2},
        {5, "12", "12", 12},
        {1, "?", "A", 1},
    };
    for (const Case& c : cases) {
        std::string after;
        // The fixed value at the start is 4, which none of the cases expects, so a text that was
        // ignored cannot pass by chance.
        const int32_t stored = Run(4, 1, c.style, [&](HWND dialog) {
            EXPECT_EQ(IsDlgButtonChecked(dialog, kRehearsalMarkFixedRadio), BST_CHECKED);
            TypeAndLeave(dialog, kRehearsalMarkValueText, c.typed);
            // The text is read while the dialog is still open, so the rewriting is tied to leaving
            // the field and not to OK.
            after = ItemText(dialog, kRehearsalMarkValueText);
        });
        EXPECT_EQ(after, c.rewritten) << c.typed;
        EXPECT_EQ(stored, c.stored) << c.typed;
    }
}

TEST_F(RehearsalMarkValueDialog, TheAutomaticChoiceStoresNoFixedValueWhateverTheText)
{
    // The fixed value 5, the automatic value 2 and the typed 9 all differ from 0, so the stored 0
    // can come from the automatic choice alone.
    const int32_t stored = Run(5, 2, 5, [](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, kRehearsalMarkValueText), "5");
        SetDlgItemTextA(dialog, kRehearsalMarkValueText, "9");
        CheckDlgButton(dialog, kRehearsalMarkFixedRadio, BST_UNCHECKED);
        SetCheck(dialog, kRehearsalMarkAutomaticRadio, true);
        EXPECT_FALSE(Enabled(dialog, kRehearsalMarkValueText));
    });
    EXPECT_EQ(stored, 0);
}

TEST_F(RehearsalMarkValueDialog, TheUpArrowStopsAtTheHighestValueInsteadOfWrapping)
{
    std::string shown;
    // The highest value is the largest a signed 16-bit number holds. One more step in 16 bits
    // would give -32768, so the text and the stored value must both stay at 32767.
    const int32_t stored = Run(kRehearsalMarkHighestValue, 1, 5, [&](HWND dialog) {
        ClickSpin(dialog, false);
        shown = ItemText(dialog, kRehearsalMarkValueText);
    });
    EXPECT_EQ(shown, "32767");
    EXPECT_EQ(stored, kRehearsalMarkHighestValue);
}

TEST_F(RehearsalMarkValueDialog, TheValueTextTakesAtMostFiveCharacters)
{
    // Five characters are just enough for the longest number the dialog can show, 32767.
    Run(0, 1, 1, [](HWND dialog) {
        EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kRehearsalMarkValueText), EM_GETLIMITTEXT, 0, 0),
                  kRehearsalMarkValueChars);
    });
}

class PlaybackBytesDialog : public FretDialogDocument {};

TEST_F(PlaybackBytesDialog, ShowsTheWordsAndStoresTheTypedBytesLowEightBitsOnly)
{
    // The first word is a plain number, shown in decimal even when it is larger than a byte, and
    // the next three are bytes shown in hexadecimal. The last two words belong to no field filled
    // in here and must come back as they were.
    uint16_t words[kPlaybackBytesWords] = {513, 0x0A, 0xFF, 0, 77, 88};
    FretDialogSteps()[kPlaybackBytesDialogId] = [](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, kPlaybackBytesNumberField), "513");
        EXPECT_EQ(ItemText(dialog, kPlaybackBytesFirstByteField), "$0A");
        EXPECT_EQ(ItemText(dialog, kPlaybackBytesFirstByteField + 1), "$FF");
        // The number is held at the 16-bit limit: 70000 becomes 65535 and not 4464, its low 16
        // bits. The bytes are cut instead: $1FF leaves 0xFF, and 300, which is 0x12C, leaves 0x2C
        // = 44. The last field shows that the 0x prefix is read as hexadecimal too.
        SetDlgItemTextA(dialog, kPlaybackBytesNumberField, "70000");
        SetDlgItemTextA(dialog, kPlaybackBytesFirstByteField, "$1FF");
        SetDlgItemTextA(dialog, kPlaybackBytesFirstByteField + 1, "300");
        SetDlgItemTextA(dialog, kPlaybackBytesFirstByteField + 2, "0x12");
        Click(dialog, IDOK);
    };
    EXPECT_TRUE(DoPlaybackBytesDialog(nullptr, words));
    EXPECT_EQ(words[0], 65535);
    EXPECT_EQ(words[1], 0xFF);
    EXPECT_EQ(words[2], 44);
    EXPECT_EQ(words[3], 0x12);
    EXPECT_EQ(words[4], 77);
    EXPECT_EQ(words[5], 88);
}

TEST_F(PlaybackBytesDialog, CancelLeavesEveryWordAsItWas)
{
    uint16_t words[kPlaybackBytesWords] = {1, 2, 3, 4, 5, 6};
    FretDialogSteps()[kPlaybackBytesDialogId] = [](HWND dialog) {
        // Both kinds of field are changed before Cancel, so a dialog that wrote to the caller's
        // array while typing went on would be caught.
        SetDlgItemTextA(dialog, kPlaybackBytesNumberField, "9");
        SetDlgItemTextA(dialog, kPlaybackBytesFirstByteField, "$40");
        Click(dialog, IDCANCEL);
    };
    EXPECT_FALSE(DoPlaybackBytesDialog(nullptr, words));
    const uint16_t expected[kPlaybackBytesWords] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < kPlaybackBytesWords; ++i) {
        EXPECT_EQ(words[i], expected[i]) << i;
    }
}

}  // namespace rehearsal_mark_dialog_test
