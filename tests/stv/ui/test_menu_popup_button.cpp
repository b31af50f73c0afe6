// Popup-menu buttons: choosing shows the item's text and marks it, and the
// dialog hears of it as of a combo box's change; a dismissed menu changes
// and tells nothing; with mark-only-while-open the selection is marked only
// while the menu is shown.
#include "stv/ui/usc_menu_popup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stv/ui/sc_menu.h"
#include "win32/winuser.h"

namespace menu_popup_button_test {
namespace {

constexpr int kTemplate = 61990;
constexpr int kButton = 100;

// The wParam of each command the button sends to the dialog. It is global because the dialog
// procedure is a plain function with no access to the fixture.
std::vector<WPARAM> g_commands;

INT_PTR CALLBACK RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kButton)
        g_commands.push_back(wParam);
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Whether the item was checked when the menu was shown; dismisses it.
int g_checkedWhileOpen = -1;
// Set by the test before it installs LookAndDismiss, which has no parameter for it.
UINT g_itemLookedAt = 0;
// Returning 0 means that nothing was chosen, so the button sees a dismissed menu.
UINT LookAndDismiss(HMENU menu, int, int, HWND)
{
    g_checkedWhileOpen = (GetMenuState(menu, g_itemLookedAt, MF_BYCOMMAND) & MF_CHECKED) ? 1 : 0;
    return 0;
}

// Holds the dialog and the menu that the buttons work on. A button is a local of its test and is
// handed only a pointer to menu_; it is destroyed before TearDown, while the window and the menu
// still exist.
class MenuPopupButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        StvRegisterDialogTemplate(nullptr, kTemplate,
                                  "DIALOG 0 0 300 120 Choose\n100 BUTTON 0x5001000B 10 10 200 26 \"\"\n");
        dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, RecordingProc, 0);
        ASSERT_NE(dialog_, nullptr);
        ASSERT_TRUE(menu_.CreatePopup());
        menu_.AppendItem(201, "Bass drum");
        menu_.AppendItem(202, "Snare");
        menu_.AppendItem(203, "Hi-hat");
        // Cleared once the dialog stands, so a test counts only what its own button sends.
        g_commands.clear();
        StvClearPopupMenuScript();
    }
    void TearDown() override
    {
        // The presenter outlasts a test. Left in place, it would answer the menus of later tests
        // instead of their queued choices.
        StvSetPopupMenuPresenter(nullptr);
        StvClearPopupMenuScript();
        if (dialog_)
            DestroyWindow(dialog_);
        StvRegisterDialogTemplate(nullptr, kTemplate, nullptr);
    }
    std::string Caption() const
    {
        char text[64] = {};
        GetDlgItemTextA(dialog_, kButton, text, sizeof text);
        return text;
    }
    // MF_BYCOMMAND looks the item up by its id, not by its position in the menu.
    bool Checked(UINT id) { return (GetMenuState(menu_.m_hMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

    HWND dialog_ = nullptr;
    SCMenu menu_;
};

}  // namespace
}  // namespace menu_popup_button_test

using menu_popup_button_test::MenuPopupButton;

TEST_F(MenuPopupButton, ChoosingAnItemShowsItMarksItAndTellsTheDialogEvenWhenChosenAgain)
{
    USCMenuPopupMenu button(false);
    button.Attach(dialog_, menu_popup_button_test::kButton, &menu_, nullptr, false);
    EXPECT_EQ(button.GetStyleEx() & OXBB_EX_DROPDOWN, DWORD(OXBB_EX_DROPDOWN));
    // Queued before the click, because the menu opens and closes while BM_CLICK is being handled.
    StvPushPopupMenuAnswer(202);
    SendDlgItemMessageA(dialog_, menu_popup_button_test::kButton, BM_CLICK, 0, 0);
    EXPECT_EQ(button.GetSelection(), 202);
    EXPECT_EQ(Caption(), "Snare");
    EXPECT_TRUE(Checked(202));
    ASSERT_EQ(menu_popup_button_test::g_commands.size(), 1u);
    // The high word is 1, the value of CBN_SELCHANGE, so a dialog can handle the button as it
    // would a combo box.
    EXPECT_EQ(menu_popup_button_test::g_commands[0], MAKEWPARAM(menu_popup_button_test::kButton, 1));
    EXPECT_FALSE(button.IsPressed()) << "the drop-down state is toggled back";

    StvPushPopupMenuAnswer(202);
    button.Press();
    EXPECT_EQ(Caption(), "Snare");
    EXPECT_TRUE(Checked(202));
    // Choosing 202 while it is already selected sends a second command; a dialog cannot take a
    // command as proof that the selection changed.
    EXPECT_EQ(menu_popup_button_test::g_commands.size(), 2u);

    // Another choice moves the mark.
    StvPushPopupMenuAnswer(203);
    button.Press();
    EXPECT_FALSE(Checked(202));
    EXPECT_TRUE(Checked(203));
}

TEST_F(MenuPopupButton, ADismissedMenuChangesAndSendsNothing)
{
    USCMenuPopupMenu button(false);
    button.Attach(dialog_, menu_popup_button_test::kButton, &menu_, nullptr, false);
    button.SetSelection(201);
    // Drops whatever setting the selection may have sent, so the empty list at the end speaks for
    // Press alone.
    menu_popup_button_test::g_commands.clear();
    button.Press();  // no choice: the menu is dismissed
    EXPECT_EQ(button.GetSelection(), 201);
    EXPECT_EQ(Caption(), "Bass drum");
    EXPECT_TRUE(menu_popup_button_test::g_commands.empty());
    EXPECT_FALSE(button.IsPressed());
}

TEST_F(MenuPopupButton, MarkOnlyWhileOpenShowsTheSelectionMarkedOnlyWhileTheMenuIsShown)
{
    USCMenuPopupMenu button(true);
    button.Attach(dialog_, menu_popup_button_test::kButton, &menu_, nullptr, false);
    button.SetSelection(203);
    // In this mode selecting an item while the menu is closed leaves it without a mark.
    EXPECT_FALSE(Checked(203));
    menu_popup_button_test::g_itemLookedAt = 203;
    // -1 tells a presenter that never ran apart from one that found no mark, which gives 0.
    menu_popup_button_test::g_checkedWhileOpen = -1;
    StvSetPopupMenuPresenter(menu_popup_button_test::LookAndDismiss);
    button.Press();
    EXPECT_EQ(menu_popup_button_test::g_checkedWhileOpen, 1);
    // The mark must be taken off again even when the menu closes without a choice.
    EXPECT_FALSE(Checked(203));
}

TEST_F(MenuPopupButton, SelectingNoneEmptiesTheCaption)
{
    USCMenuPopupMenu button(false);
    button.Attach(dialog_, menu_popup_button_test::kButton, &menu_, nullptr, false);
    button.SetSelection(202);
    EXPECT_EQ(Caption(), "Snare");
    // 0 stands for no item; the menu's ids start at 201. The caption is emptied and the old item
    // 202 loses its mark.
    button.SetSelection(0);
    EXPECT_EQ(button.GetSelection(), 0);
    EXPECT_EQ(Caption(), "");
    EXPECT_FALSE(Checked(202));
    button.SetItalic(true);
    EXPECT_TRUE(button.IsItalic());
}
