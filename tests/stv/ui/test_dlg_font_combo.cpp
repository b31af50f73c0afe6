/*
 * Checks how a combo box in a live dialog selects a font family by its number and a size by its
 * value. The fixture builds a dialog with a single combo box over the document its base class sets
 * up, and attaches the wrapper to it. The tests fill the list themselves and read selection and
 * count back through that wrapper, where positions count from 1 and 0 means no selection.
 */
#include <gtest/gtest.h>

#include <string>

#include "stv/ui/dlg_combo.h"
#include "../../velmar/db/undo_edit_document.h"
#include "velmar/records/font_table.h"
#include "win32/windows.h"

namespace dlg_font_combo_test {

constexpr int kFontComboTemplate = 61960;
const char kFontComboText[] =
    "DIALOG 0 0 300 200 Fonts\n"
    "10 COMBOBOX 0x50210003 10 10 150 200 \"\"\n";

INT_PTR CALLBACK FontComboProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class FontComboSelection : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        // The template has to be registered before CreateDialogParamA looks it up by number.
        // TearDown withdraws it with a null text once the dialog is gone.
        StvRegisterDialogTemplate(nullptr, kFontComboTemplate, kFontComboText);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kFontComboTemplate), nullptr, FontComboProc, 0);
        ASSERT_NE(dialog, nullptr);
        combo.Attach(dialog, 10);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kFontComboTemplate, nullptr);
        UndoEditDocument::TearDown();
    }
    HWND dialog = nullptr;
    DlgCombo combo;
};

TEST_F(FontComboSelection, TheLastFamilyIsFoundAndAMissingOneIsAddedUnselected)
{
    const int16_t alpha = FontNameToNum("Alpha Sans", 1);
    const int16_t omega = FontNameToNum("Omega Serif", 1);
    const int16_t other = FontNameToNum("Zeta Mono", 1);
    ASSERT_GT(alpha, 0);
    combo.AddItem("Alpha Sans");
    combo.AddItem("omega serif");
    combo.AddItem("Omega Serif");
    EXPECT_TRUE(combo.SelectFontNumber(omega));
    EXPECT_EQ(combo.GetSel(), 3) << "exact comparison, and the last item counts";
    // False means the family was not in the list, yet the count goes from 3 to 4, so the same call
    // succeeds the second time.
    EXPECT_FALSE(combo.SelectFontNumber(other));
    EXPECT_EQ(combo.GetCount(), 4);
    EXPECT_EQ(combo.GetSel(), 3) << "the added family is not selected";
    EXPECT_TRUE(combo.SelectFontNumber(other));
    EXPECT_EQ(combo.GetCount(), 4);
}

TEST_F(FontComboSelection, ASizeOutsideTheListSelectsTheEntryForOtherSizes)
{
    // The doubled "12" shows which match wins: size 12 selects position 4, not 3. Sizes 11 and 0
    // fall to "Other..." at position 5.
    for (const char* size : {"8", "10", "12", "12", "Other..."})
        combo.AddItem(size);
    struct Case {
        int16_t size;
        bool listed;
        int selected;
    } const cases[] = {{10, true, 2}, {12, true, 4}, {8, true, 1}, {11, false, 5}, {0, false, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(combo.SelectSizeNumber(c.size), c.listed) << c.size;
        EXPECT_EQ(combo.GetSel(), c.selected) << c.size;
    }
    bool fixedSize = true;
    combo.SetSel(3);
    EXPECT_EQ(combo.GetSelSize(fixedSize, 30), 12);
    EXPECT_TRUE(fixedSize) << "a listed size leaves the fixed-size flag";
    combo.SetSel(0);
    // With nothing selected the answer is 0, not the 30 passed in.
    EXPECT_EQ(combo.GetSelSize(fixedSize, 30), 0);
}

}  // namespace dlg_font_combo_test
