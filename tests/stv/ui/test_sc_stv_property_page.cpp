// The item operations of the program's property pages, on a page bound to a
// dialog window of its own.
#include <gtest/gtest.h>

#include <string>

#include "stv/ui/sc_stv_property_page.h"
#include "win32/windows.h"

namespace sc_stv_property_page_test {

constexpr UINT kPageTemplate = 61939;
const char kPageText[] =
    "DIALOG 0 0 300 200 Page\n"
    "10 EDIT 0x50810080 10 10 100 24 \"\"\n"
    "11 BUTTON 0x50010003 10 40 100 24 Check\n"
    "12 BUTTON 0x50010006 10 70 100 24 Three\n"
    "13 BUTTON 0x50030009 10 100 100 24 One\n"
    "14 BUTTON 0x50010009 10 130 100 24 Two\n"
    "15 BUTTON 0x50010009 10 160 100 24 Three\n";

INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class PropertyPageItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        StvRegisterDialogTemplate(nullptr, int(kPageTemplate), kPageText);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kPageTemplate), nullptr, PageProc, 0);
        ASSERT_NE(dialog, nullptr);
        page.Attach(dialog);
    }
    void TearDown() override
    {
        page.Detach();
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, int(kPageTemplate), nullptr);
    }
    HWND dialog = nullptr;
    SCStvPropertyPage page{kPageTemplate};
};

TEST_F(PropertyPageItems, NumbersAndTextsGoThroughTheTypedItemFunctions)
{
    page.SetItemShort(10, -12);
    EXPECT_EQ(page.GetItemShort(10), -12);
    page.SetItemULong(10, 4000000000u);
    EXPECT_EQ(page.GetItemULong(10), 4000000000u);
    page.SetItemTextN(10, "measure", 4);
    char text[32] = "";
    EXPECT_EQ(page.GetItemText(10, text, int(sizeof text)), 4);
    EXPECT_STREQ(text, "meas");
    EXPECT_EQ(page.GetItemTextLength(10), 4);
    page.SetItemTextW(10, icu::UnicodeString(u"\u20ACuro"));
    icu::UnicodeString wide;
    page.GetItemTextW(10, wide, 0);
    EXPECT_TRUE(wide == icu::UnicodeString(u"\u20ACuro"));
    page.GetItemTextW(10, wide, 2);
    EXPECT_TRUE(wide == icu::UnicodeString(u"\u20ACu"));
    const uint8_t euro = 0x80;
    page.SetItemChar(10, &euro);
    EXPECT_EQ(page.GetItemCharByte(10), 0x80);
    page.ClearItemText(10);
    EXPECT_TRUE(page.IsItemTextEmpty(10));
    Tutorix::CharString name("Cambrel");
    page.SetItemCharString(10, name);
    Tutorix::CharString back;
    page.GetItemCharString(10, back);
    EXPECT_STREQ(back.GetText(), "Cambrel");
}

TEST_F(PropertyPageItems, CheckStatesRadiosAndVisibility)
{
    page.CheckItem(11);
    EXPECT_TRUE(page.IsItemChecked(11));
    page.UncheckItem(11);
    EXPECT_FALSE(page.IsItemChecked(11));
    page.SetItemCheck(11, true);
    EXPECT_TRUE(page.IsItemChecked(11));
    CheckDlgButton(dialog, 12, BST_INDETERMINATE);
    EXPECT_EQ(page.GetItemTriState(12), 2);
    EXPECT_TRUE(page.IsItemChecked(12));  // any state but unchecked counts
    page.CheckRadio(13, 15, 14);
    EXPECT_EQ(page.GetCheckedRadio(13, 15), 14);
    EXPECT_FALSE(page.IsItemChecked(13));
    page.HideItem(11);
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, 11), GWL_STYLE) & WS_VISIBLE, 0);
    page.ShowItemIf(11, true);
    EXPECT_NE(GetWindowLongA(GetDlgItem(dialog, 11), GWL_STYLE) & WS_VISIBLE, 0);
    page.DisableItem(11);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 11)));
    page.EnableItemOn(11);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 11)));
    page.EnableItem(11, false);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 11)));
    page.DestroyItem(11);
    EXPECT_EQ(page.GetItem(11), nullptr);
}

TEST(PropertyPageWithoutWindow, EveryOperationAnswersNothing)
{
    SCStvPropertyPage page(kPageTemplate);
    page.SetItemText(10, "x");
    page.CheckItem(11);
    EXPECT_EQ(page.GetItem(10), nullptr);
    EXPECT_EQ(page.GetItemShort(10), 0);
    EXPECT_FALSE(page.IsItemChecked(11));
    EXPECT_EQ(page.GetCheckedRadio(13, 15), 0);
    char text[8] = "left";
    EXPECT_EQ(page.GetItemText(10, text, int(sizeof text)), 0);
    EXPECT_STREQ(text, "");
}

}  // namespace sc_stv_property_page_test
