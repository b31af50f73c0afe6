/*
 * Drives the measure, bookmark, staff and font items of a dialog against a document that the base
 * fixture provides. Bookmarks and slots are saved into the document first; the controls then read
 * them, either through a right-click menu or through a DlgValueCombo. Menus do not wait for a
 * user: a test queues the answer, sends the click and reads the text left in the edit, while the
 * menu log tells how many menus were shown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/measure_number_fields.h"
#include "velmar/docfile/document_fixture.h"
#include "velmar/layout/instused.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/font_table.h"
#include "velmar/records/fontspec.h"
#include "velmar/view/bookmark.h"
#include "win32/windows.h"

namespace measure_number_fields_test {

constexpr int kMeasureTemplate = 61937;
constexpr int kFromItem = 10;
constexpr int kThroughItem = 11;
constexpr int kComboItem = 12;
const char kMeasureText[] =
    "DIALOG 0 0 300 200 Measures\n"
    "10 EDIT 0x50810080 10 10 100 24 \"\"\n"
    "11 EDIT 0x50810080 10 40 100 24 \"\"\n"
    "12 COMBOBOX 0x50210003 10 70 150 100 \"\"\n";

INT_PTR CALLBACK MeasureProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class MeasureFields : public document_fixture::UnrecordedDocumentTest {
protected:
    void SetUp() override
    {
        // The document has to exist before bookmarks or slots are saved. The dialog goes on top of
        // it and is destroyed before the document is torn down.
        UnrecordedDocumentTest::SetUp();
        StvRegisterDialogTemplate(nullptr, kMeasureTemplate, kMeasureText);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kMeasureTemplate), nullptr, MeasureProc, 0);
        ASSERT_NE(dialog, nullptr);
        // Drops answers and log entries left by an earlier test, so the menu counts below start
        // from 0.
        StvClearPopupMenuScript();
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kMeasureTemplate, nullptr);
        StvClearPopupMenuScript();
        UnrecordedDocumentTest::TearDown();
    }
    void AddBookmark(uint16_t id, const char* name, int16_t kind, int32_t measure)
    {
        Bookmark bookmark;
        std::strncpy(bookmark.name, name, sizeof bookmark.name - 1);
        bookmark.kind = kind;
        // For a scroll-view bookmark position1 is the measure that the menu and the combo use.
        bookmark.position1 = measure;
        ASSERT_TRUE(bookmark.Save(id));
    }
    std::string Text(int item) const
    {
        char text[128] = "";
        GetDlgItemTextA(dialog, item, text, int(sizeof text));
        return text;
    }
    // Gives 1 when the filter showed its menu and dealt with the click, and 0 when the click went
    // on to the edit. An answer must be queued before the call, as the menu opens inside it.
    LRESULT RightClick(int item)
    {
        return SendMessageA(GetDlgItem(dialog, item), WM_RBUTTONDOWN, 0, MAKELPARAM(3, 3));
    }
    HWND dialog = nullptr;
};

// Kind 1 makes a "through" field, which ends just before the bookmark: measure 9 gives 8, while
// measure 1 stays 1. Kinds 0 and 2 take the measure as it is.
TEST_F(MeasureFields, ABookmarkFillsAFromFieldWithItsMeasureAndAThroughFieldWithTheOneBefore)
{
    AddBookmark(3, "Coda", kBookmarkScrollView, 9);
    AddBookmark(4, "Start", kBookmarkScrollView, 1);
    AddBookmark(5, "Title page", 0, 2);  // page view: names a page, not listed
    struct Case {
        int item;
        int32_t kind;
        uint16_t bookmark;
        const char* shown;
    } const cases[] = {
        {kFromItem, 0, 3, "9"},
        {kThroughItem, 1, 3, "8"},
        {kThroughItem, 1, 4, "1"},  // never before the first measure
        {kFromItem, 2, 4, "1"},
    };
    for (const Case& c : cases) {
        // Starting from 5, a value that no row expects, shows that the later text came from the
        // bookmark.
        SetDlgItemMeasureNumber(dialog, c.item, 5, c.kind);
        ASSERT_EQ(Text(c.item), "5");
        // The bookmark's id is also its command in the menu, so queueing 3 chooses "Coda".
        StvPushPopupMenuAnswer(c.bookmark);
        EXPECT_EQ(RightClick(c.item), 1) << c.shown;
        EXPECT_EQ(Text(c.item), c.shown);
        // Written back with the same kind: the filter stays and reads on.
        EXPECT_EQ(GetDlgItemMeasureNumberAs(dialog, c.item, false), std::atoi(c.shown));
    }
    EXPECT_EQ(StvPopupMenuLogCount(), 4);
}

TEST_F(MeasureFields, WithoutScrollViewBookmarksNoMenuShowsAndTheEditHandlesTheClick)
{
    AddBookmark(5, "Title page", 0, 2);
    SetDlgItemMeasureNumber(dialog, kFromItem, 12, 0);
    // Were a menu to open, this answer would be taken and the field would change from 12; the
    // empty log and the unchanged text show that none did.
    StvPushPopupMenuAnswer(5);
    EXPECT_EQ(RightClick(kFromItem), 0);
    EXPECT_EQ(StvPopupMenuLogCount(), 0);
    EXPECT_EQ(Text(kFromItem), "12");
}

TEST_F(MeasureFields, SelectAllFromTheMenuSelectsTheWholeText)
{
    // The bookmark is needed only to make the menu appear at all.
    AddBookmark(3, "Coda", kBookmarkScrollView, 9);
    SetDlgItemMeasureNumber(dialog, kFromItem, 123, 0);
    HWND edit = GetDlgItem(dialog, kFromItem);
    // Puts the caret after the first digit with nothing selected, so the selection from 0 to 3 can
    // come only from the menu.
    SendMessageA(edit, EM_SETSEL, 1, 1);
    // Bookmark ids are uint16_t and end at 0xFFFF. A command above that range cannot be mistaken
    // for a bookmark.
    StvPushPopupMenuAnswer(0xFFFF + 0x7400);
    EXPECT_EQ(RightClick(kFromItem), 1);
    DWORD start = 99;
    DWORD end = 0;
    SendMessageA(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
    EXPECT_EQ(Text(kFromItem), "123");
}

TEST_F(MeasureFields, OnlyKnownFilterKindsAreInstalled)
{
    EXPECT_TRUE(InstallEditFilter(dialog, kFromItem, 0));
    EXPECT_TRUE(InstallEditFilter(dialog, kFromItem, 1));  // filtered twice: the edit procedure is kept
    EXPECT_FALSE(InstallEditFilter(dialog, kThroughItem, 3));
    // Neither an edit nor a static: the combo keeps its own procedure and
    // still works.
    EXPECT_FALSE(InstallEditFilter(dialog, kComboItem, 0));
    HWND combo = GetDlgItem(dialog, kComboItem);
    EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, LPARAM("one")), 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 1);
    // The text travels through the filter to the edit's own procedure. Had the second install kept
    // the filter itself as the procedure to call, this message would never reach the edit.
    SetDlgItemTextA(dialog, kFromItem, "42");
    EXPECT_EQ(Text(kFromItem), "42");
}

TEST_F(MeasureFields, TheBookmarkComboListsScrollViewBookmarksSortedWithTheirMeasures)
{
    AddBookmark(3, "Coda", kBookmarkScrollView, 9);
    AddBookmark(4, "Bridge", kBookmarkScrollView, 12);
    AddBookmark(5, "Title page", 0, 2);
    DlgValueCombo combo;
    combo.AttachBookmarks(dialog, kComboItem, 77);
    // "Title page" is left out for its kind, which leaves two entries.
    ASSERT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetExtra(), 77);
    EXPECT_EQ(combo.GetSel(), 1);
    char text[64] = "";
    SendMessageA(combo.GetCombo(), CB_GETLBTEXT, 0, LPARAM(text));
    // The order is not by measure number: 12 comes before 9. The control counts its rows from 0,
    // while GetItemValue and GetSel count from 1.
    EXPECT_STREQ(text, "12 : Bridge");
    EXPECT_EQ(combo.GetItemValue(1), 12);
    EXPECT_EQ(combo.GetItemValue(2), 9);
}

// Slot 0 holds the placeholder, followed by staff 2, the non-staff slot 5 and staff 7. Without
// asking, the combo lists 2 and 7. When asked it lists 2, 5 and 7, so the placeholder stays out
// either way.
TEST_F(MeasureFields, TheStaffComboLeavesOutThePlaceholderAndNonStaffSlotsUnlessAsked)
{
    const uint16_t list = 4;
    struct Slot {
        int16_t staff;
        int16_t kind;
    } const slots[] = {{kInstSlotPlaceholder, kInstSlotStaff}, {2, kInstSlotStaff}, {5, kInstSlotNonStaff},
                       {7, kInstSlotStaff}};
    for (int i = 0; i < 4; ++i) {
        INSTUSED slot;
        slot.inst = slots[i].staff;
        slot.slotKind = slots[i].kind;
        ASSERT_TRUE(slot.Save(list, i, false));
    }
    DlgValueCombo combo;
    combo.AttachStaffList(dialog, kComboItem, list, false);
    ASSERT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetItemValue(1), 2);
    EXPECT_EQ(combo.GetItemValue(2), 7);
    EXPECT_EQ(combo.GetExtra(), list);
    // Attaching again replaces the entries: the count is 3, not 5. Staff 7 moves from position 2
    // to 3, which is why callers select by staff and not by a remembered position.
    combo.AttachStaffList(dialog, kComboItem, list, true);
    ASSERT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetItemValue(2), 5);
    EXPECT_EQ(combo.SelectStaff(7), 3);
    EXPECT_EQ(combo.GetSelStaff(), 7);
}

TEST_F(MeasureFields, FontItemsShowTheNameAndOnlyTheAskedSizeAndStyle)
{
    const int16_t font = FontNameToNum("Cambrel", 1);
    ASSERT_GT(font, 0);
    struct Case {
        bool withSize;
        bool withStyle;
    } const cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SetDlgItemFontValues(dialog, kFromItem, font, 24, 1, c.withSize, c.withStyle);
        char expected[128] = "";
        // The expected text comes from Describe itself, so the two searches below check separately
        // that the name leads and that 24 appears only when asked for. The name has no digits that
        // could match by chance.
        FONTSPEC{font, 24, 1}.Describe(expected, int32_t(sizeof expected), c.withSize, c.withStyle);
        EXPECT_EQ(Text(kFromItem), expected);
        EXPECT_EQ(Text(kFromItem).find("Cambrel"), 0u);
        EXPECT_EQ(Text(kFromItem).find("24") != std::string::npos, c.withSize);
    }
    SetDlgItemFontDescription(dialog, kThroughItem, FONTSPEC{font, 12, 0}, false, false);
    EXPECT_EQ(Text(kThroughItem).find("Cambrel"), 0u);
    EXPECT_EQ(Text(kThroughItem).find("12"), std::string::npos);
}

}  // namespace measure_number_fields_test
