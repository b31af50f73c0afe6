// Bookmarks as the bookmark dialog keeps them: the 72-byte record, its
// comparison, the staff sets of the scroll view, renaming (a new number and
// a new place in the sorted list) against other edits (the same number),
// deleting, and a bookmark that outlives saving and reopening the document.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../options/one_staff_page_document.h"
#include "stv/ui/bookmark_dialog.h"
#include "stv/ui/bookmarks.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/bookmark.h"
#include "velmar/db/document_bookmark_menu.h"

namespace bookmark_dialog_test {

// The cases work at three depths: plain record functions without a window, a BookmarkDialog over a
// dialog window built from a text template, and a document written to disk and opened again. A
// case with a window calls Init first, fills the fields through ShowView or by setting control
// texts, then calls Add, ChangeSelected or DeleteEntry. Results are checked in the list box, in
// the document menu's sorted entries and in the record loaded by its number. Two ways of counting
// meet here: Add and SelectEntry use places from 0, while GetSelected, DeleteEntry and NumberOf
// count from 1.
constexpr int kBookmarkTestTemplate = 61994;

TEST(BookmarkRecord, PositionFourCountsOnlyForTheThirdKind)
{
    struct Case {
        int16_t kind;
        bool equal;
    };
    // Only position4 differs between the two records, so kind alone decides the result: kind 2
    // makes 0 against 9 unequal, while 0, 1 and 7 ignore the field.
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{7, true}}) {
        Bookmark a;
        std::snprintf(a.name, sizeof a.name, "Coda");
        a.kind = c.kind;
        a.position1 = 3;
        Bookmark b = a;
        b.position4 = 9;
        EXPECT_EQ(BookmarksEqual(a, b), c.equal) << c.kind;
    }
    Bookmark page;
    // Each copy is taken before its one change, so a pair differs in the option flags alone: 1
    // against 2 counts for the default kind and not for kind 1.
    page.optionFlags = 1;
    Bookmark scroll = page;
    scroll.kind = 1;
    Bookmark otherScroll = scroll;
    otherScroll.optionFlags = 2;
    EXPECT_TRUE(BookmarksEqual(scroll, otherScroll)) << "a scroll view compares no option flags";
    Bookmark otherPage = page;
    otherPage.optionFlags = 2;
    EXPECT_FALSE(BookmarksEqual(page, otherPage));
    Bookmark unknown;
    unknown.kind = 7;
    Bookmark renamed = unknown;
    renamed.name[0] = 'x';
    EXPECT_FALSE(BookmarksEqual(unknown, renamed)) << "the name always counts";
}

TEST(BookmarkRecord, StaffSetsOutsideTheEightShowAsTheFirstItem)
{
    struct Case {
        int16_t id;
        int item;
    };
    // Ids -36 to -29 map to item id + 38, so -33 gives 5. The neighbours on both sides, -37 and
    // -28, fall back to item 1 just as 0 and 4 do.
    for (const Case& c : {Case{0, 1}, Case{-36, 2}, Case{-29, 9}, Case{-33, 5}, Case{-37, 1}, Case{-28, 1},
                          Case{4, 1}}) {
        EXPECT_EQ(StaffSetComboItem(c.id), c.item) << c.id;
    }
    // The way back is item - 38, except that item 1 gives 0. An id outside the range therefore
    // does not survive the round trip: 4 shows as item 1 and comes back as 0.
    EXPECT_EQ(StaffSetOfComboItem(1), 0);
    EXPECT_EQ(StaffSetOfComboItem(2), -36);
    EXPECT_EQ(StaffSetOfComboItem(9), -29);
}

TEST(BookmarkRecord, TheViewTakenIsAPageOrAScrollPosition)
{
    BookmarkViewPosition view;
    // Page fields and scroll fields are all filled with different values, so the positions checked
    // below show which set the view mode picked. The mode itself is still the default here, which
    // is taken as a page view.
    view.zoom = 150;
    view.page = 2;
    view.offsetX = 40;
    view.offsetY = -60;
    view.measure = 9;
    view.staffListId = -34;
    view.staff = 3;
    const Bookmark page = CaptureBookmarkView(view);
    EXPECT_EQ(page.kind, kBookmarkPageView);
    EXPECT_EQ(page.position1, 2);
    EXPECT_EQ(page.position2, 40);
    EXPECT_EQ(page.position3, -60);
    EXPECT_EQ(page.zoom, 150);
    // In scroll view the three positions change their meaning: measure 9, staff 3 and staff set
    // -34, in that order.
    view.viewMode = 3;
    const Bookmark scroll = CaptureBookmarkView(view);
    EXPECT_EQ(scroll.kind, kBookmarkScrollView);
    EXPECT_EQ(scroll.position1, 9);
    EXPECT_EQ(scroll.position2, 3);
    EXPECT_EQ(scroll.position3, -34);
    // Mode 2 also becomes a scroll bookmark, but the measure 9 is not taken over and position1
    // stays 0. The zoom is kept in every mode tried here.
    view.viewMode = 2;
    const Bookmark other = CaptureBookmarkView(view);
    EXPECT_EQ(other.kind, kBookmarkScrollView);
    EXPECT_EQ(other.position1, 0);
    EXPECT_EQ(other.zoom, 150);
}

// Joins an open one-staff document, a dialog window and that document's bookmark menu. The base
// class has to be set up first, because the menu is looked up by the current document number.
class BookmarkDialogTest : public option_page_drawing::OneStaffPageDocument {
protected:
    void SetUp() override
    {
        OneStaffPageDocument::SetUp();
        // The unit is set through a global function and would outlast the case, so the former one
        // is kept for TearDown.
        keptUnit = GetMeasurementUnit();
        SetMeasurementUnit(kUnitVvpu);
        // Items 15 to 21 and items 23 to 29 overlap on purpose: scroll fields and page fields take
        // turns in one area. The list box style has no LBS_SORT, so the order of its lines comes
        // from the bookmark code and not from the control.
        StvRegisterDialogTemplate(nullptr, kBookmarkTestTemplate,
                                  "DIALOG 0 0 400 300 Bookmarks\n"
                                  "8 EDIT 0x50810080 10 10 200 22 \"\"\n"
                                  "10 LISTBOX 0x50810001 10 40 200 120 \"\"\n"
                                  "12 BUTTON 0x50030009 220 10 80 20 Scroll\n"
                                  "13 BUTTON 0x50010009 300 10 80 20 Page\n"
                                  "15 EDIT 0x50810080 220 40 60 22 \"\"\n"
                                  "16 BUTTON 0x50010003 290 40 20 20 \"\"\n"
                                  "17 EDIT 0x50810080 220 70 60 22 \"\"\n"
                                  "18 BUTTON 0x50010003 290 70 20 20 \"\"\n"
                                  "19 COMBOBOX 0x50210003 220 100 100 120 \"\"\n"
                                  "20 BUTTON 0x50010003 330 100 20 20 \"\"\n"
                                  "21 COMBOBOX 0x50210003 220 130 100 120 \"\"\n"
                                  "23 EDIT 0x50810080 220 40 60 22 \"\"\n"
                                  "24 BUTTON 0x50010003 290 40 20 20 \"\"\n"
                                  "25 EDIT 0x50810080 220 70 60 22 \"\"\n"
                                  "26 BUTTON 0x50010003 290 70 20 20 \"\"\n"
                                  "27 EDIT 0x50810080 220 100 60 22 \"\"\n"
                                  "28 BUTTON 0x50010003 290 100 20 20 \"\"\n"
                                  "29 EDIT 0x50810080 220 130 60 22 \"\"\n"
                                  "40 STATIC 0x50000007 215 35 180 130 \"\"\n"
                                  "41 STATIC 0x50000007 215 35 180 130 \"\"\n"
                                  "4 BUTTON 0x50010000 10 260 80 24 Add\n"
                                  "5 BUTTON 0x50010000 100 260 80 24 Replace\n"
                                  "6 BUTTON 0x50010000 190 260 80 24 Delete\n");
        // The dialog procedure answers only WM_INITDIALOG. Nothing reacts to the buttons, so the
        // cases call the BookmarkDialog methods directly instead of clicking.
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kBookmarkTestTemplate), nullptr,
                                    [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; },
                                    0);
        ASSERT_NE(dialog, nullptr);
        menu = GetDocumentBookmarkMenu(int16_t(CurrentDocumentNumber));
        ASSERT_NE(menu, nullptr);
        RebuildBookmarkList();
    }
    // Undoes SetUp in reverse order: the window goes before its template, and the document goes
    // last.
    void TearDown() override
    {
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kBookmarkTestTemplate, nullptr);
        SetMeasurementUnit(keptUnit);
        OneStaffPageDocument::TearDown();
    }
    // Reads the names from the document's menu, whereas ListLine reads the list box. Checking both
    // shows that the stored order and the visible order agree.
    std::vector<std::string> ListNames() const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < menu->GetBookmarks().GetCount(); ++i)
            names.emplace_back(menu->GetBookmarks().GetItems()[i].name.GetText());
        return names;
    }
    std::string ListLine(int index) const
    {
        // LB_GETTEXT is given no buffer size, so the array must be long enough for a whole line; a
        // loaded name has at most 47 characters. For an index outside the list the text stays
        // empty.
        char text[64] = {};
        SendDlgItemMessageA(dialog, kBookmarkDialogList, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
    // Counts from 1, so the entry at place 0 is asked for as 1. The result of the lookup is
    // ignored; the number stays 0 unless the menu writes one.
    int16_t NumberOf(int32_t n) const
    {
        int16_t number = 0;
        menu->GetBookmarkNumber(n, &number);
        return number;
    }
    // A page-view bookmark of the name, added through the dialog.
    int32_t AddPage(BookmarkDialog& bookmarks, const char* name, int16_t page)
    {
        BookmarkViewPosition view;
        view.page = page;
        // The view goes into the fields before the name is typed, and Add then reads the dialog.
        // Its result is the new entry's sorted place, which need not be the end: "Coda" added
        // third gets place 1.
        bookmarks.ShowView(view);
        SetDlgItemTextA(dialog, kBookmarkDialogName, name);
        return bookmarks.Add();
    }

    HWND dialog = nullptr;
    DocumentBookmarkMenu* menu = nullptr;
    MeasurementUnit keptUnit = kUnitVvpu;
};

TEST_F(BookmarkDialogTest, RenamingGivesANewNumberAndPlaceWhileAZoomChangeKeepsTheNumber)
{
    BookmarkDialog bookmarks(menu);
    bookmarks.Init(dialog, BookmarkViewPosition());
    ASSERT_EQ(AddPage(bookmarks, "Bridge", 1), 0);
    ASSERT_EQ(AddPage(bookmarks, "intro", 2), 1);
    ASSERT_EQ(AddPage(bookmarks, "Coda", 1), 1) << "sorted without regard to case";
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Bridge", "Coda", "intro"}));
    EXPECT_EQ(ListLine(2), "intro");

    // Place 0 here and number 1 in the next line mean the same entry, "Bridge". Its record number
    // is remembered to tell an edit in place from a rename.
    bookmarks.SelectEntry(0);
    const int16_t bridge = NumberOf(1);
    SetDlgItemTextA(dialog, kBookmarkPageZoomField, "200");
    bookmarks.ChangeSelected();
    EXPECT_EQ(NumberOf(1), bridge) << "only the zoom changed: the same number";
    Bookmark stored;
    ASSERT_TRUE(stored.Load(uint16_t(bridge)));
    EXPECT_EQ(stored.zoom, 200);

    // A rename stores the bookmark under a new number, removes the old record and sorts the entry
    // in again: "Bridge" at place 0 becomes "Verse" at place 2, which GetSelected reports as 3.
    bookmarks.SelectEntry(0);
    SetDlgItemTextA(dialog, kBookmarkDialogName, "Verse");
    bookmarks.ChangeSelected();
    // This order shows that case is ignored: byte by byte 'V' (0x56) would come before 'i' (0x69)
    // and put "Verse" ahead of "intro".
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Coda", "intro", "Verse"}));
    EXPECT_EQ(ListLine(2), "Verse");
    EXPECT_EQ(bookmarks.GetSelected(), 3) << "the renamed bookmark stays selected in its new place";
    EXPECT_NE(NumberOf(3), bridge) << "a new number";
    EXPECT_FALSE(stored.Load(uint16_t(bridge))) << "the old record is gone";
    ASSERT_TRUE(stored.Load(uint16_t(NumberOf(3))));
    EXPECT_EQ(stored.zoom, 200) << "the renamed bookmark keeps what it showed";
    EXPECT_EQ(stored.position1, 1);
}

// With an empty name ChangeSelected drops the whole edit, not just the name: the zoom of 300 typed
// beside it is not stored either.
TEST_F(BookmarkDialogTest, AnEmptyNameIsNeverStored)
{
    BookmarkDialog bookmarks(menu);
    bookmarks.Init(dialog, BookmarkViewPosition());
    ASSERT_EQ(AddPage(bookmarks, "Trio", 1), 0);
    const int16_t number = NumberOf(1);
    bookmarks.SelectEntry(0);
    SetDlgItemTextA(dialog, kBookmarkDialogName, "");
    SetDlgItemTextA(dialog, kBookmarkPageZoomField, "300");
    bookmarks.ChangeSelected();
    Bookmark stored;
    ASSERT_TRUE(stored.Load(uint16_t(number)));
    EXPECT_STREQ(stored.name, "Trio");
    EXPECT_NE(stored.zoom, 300);
}

// DeleteEntry counts from 1. Deleting 3 of 3 selects 2; deleting 1 of 2 keeps 1 selected, which is
// now "B"; deleting the only one leaves -1.
TEST_F(BookmarkDialogTest, DeletingSelectsTheNeighbourAndTheLastLeavesNone)
{
    BookmarkDialog bookmarks(menu);
    bookmarks.Init(dialog, BookmarkViewPosition());
    AddPage(bookmarks, "A", 1);
    AddPage(bookmarks, "B", 2);
    AddPage(bookmarks, "C", 3);
    bookmarks.DeleteEntry(3);
    EXPECT_EQ(bookmarks.GetSelected(), 2) << "the one before the last";
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"A", "B"}));
    bookmarks.DeleteEntry(1);
    EXPECT_EQ(bookmarks.GetSelected(), 1);
    EXPECT_EQ(ListLine(0), "B");
    bookmarks.DeleteEntry(1);
    EXPECT_EQ(bookmarks.GetSelected(), -1);
    EXPECT_EQ(menu->GetBookmarks().GetCount(), 0);
    EXPECT_FALSE(menu->GetBookmarkNumber(1, nullptr));
    EXPECT_FALSE(menu->RemoveBookmarkEntry(1)) << "nothing to remove: a beep";
}

TEST_F(BookmarkDialogTest, AScrollViewBookmarkReadsItsStaffSetAndStaff)
{
    BookmarkDialog bookmarks(menu);
    BookmarkViewPosition view;
    view.viewMode = kBookmarkScrollView;
    view.measure = 2;
    view.staffListId = -30;
    view.staff = 1;
    bookmarks.Init(dialog, view);
    SetDlgItemTextA(dialog, kBookmarkDialogName, "Second");
    // ReadDialog builds a bookmark from the controls. The staff set passes through the combo box
    // on the way: -30 shows as item 8 and is read back as 8 - 38 = -30.
    const Bookmark read = bookmarks.ReadDialog();
    EXPECT_EQ(read.kind, kBookmarkScrollView);
    EXPECT_EQ(read.position1, 2);
    EXPECT_EQ(read.position2, 1);
    EXPECT_EQ(read.position3, -30);

    // Showing a bookmark and reading it back can change it: set 12 selects combo item 1, and item
    // 1 reads as 0.
    Bookmark odd = read;
    odd.position3 = 12;
    bookmarks.ShowBookmark(odd);
    EXPECT_EQ(bookmarks.ReadDialog().position3, 0) << "a staff set outside the eight shows the first";
}

TEST_F(BookmarkDialogTest, AStoredNameWithoutItsEndIsCutTo47Characters)
{
    Bookmark full;
    // Fills the whole array, so the saved name has no terminating zero. Load has to supply one, or
    // strlen would run on past the name; 47 characters and the zero make 48 bytes.
    std::memset(full.name, 'n', sizeof full.name);
    ASSERT_TRUE(full.Save(7));
    Bookmark read;
    ASSERT_TRUE(read.Load(7));
    EXPECT_EQ(std::strlen(read.name), 47u);
}

// The bookmark as a user keeps it: "Trio" added in page view, the document
// saved and opened again; the record holds its 72 bytes and the document's
// bookmark list offers it.
TEST_F(BookmarkDialogTest, APageViewBookmarkOutlivesSavingAndReopening)
{
    BookmarkDialog bookmarks(menu);
    bookmarks.Init(dialog, BookmarkViewPosition());
    BookmarkViewPosition view;
    view.page = 1;
    view.offsetX = 36;
    view.offsetY = -144;
    view.zoom = 125;
    bookmarks.ShowView(view);
    SetDlgItemTextA(dialog, kBookmarkDialogName, "Trio");
    // The box has to be checked before Add reads the dialog; it is what the zoomFlag of 1 below
    // stands for.
    CheckDlgButton(dialog, kBookmarkPageZoomCheck, BST_CHECKED);
    ASSERT_EQ(bookmarks.Add(), 0);
    const int16_t number = NumberOf(1);
    // The record is loaded from the store before the document is closed, so the later byte
    // comparison sets two loaded records against each other.
    Bookmark added;
    ASSERT_TRUE(added.Load(uint16_t(number)));

    const std::string saved = "bookmark-trio.stv";
    // A file left by an earlier run must go first, or a write that produced nothing could still be
    // followed by a successful open.
    std::remove(saved.c_str());
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.c_str(), "bookmarks"), 0);
    // The document is emptied in memory, so whatever is found after opening must have come from
    // the file.
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);

    // One incidence holds 12 bytes, so the 72-byte record needs 72 / 12 = 6 of them.
    EXPECT_EQ(CountOtherIncidents(kBookmarkRecordTag, uint16_t(number)), 6) << "72 bytes, six incidences";
    Bookmark reopened;
    ASSERT_TRUE(reopened.Load(uint16_t(number)));
    EXPECT_EQ(std::memcmp(&reopened, &added, sizeof added), 0);
    EXPECT_STREQ(reopened.name, "Trio");
    EXPECT_EQ(reopened.kind, kBookmarkPageView);
    EXPECT_EQ(reopened.zoom, 125);
    EXPECT_EQ(reopened.zoomFlag, 1);
    EXPECT_EQ(reopened.position1, 1);
    EXPECT_EQ(reopened.position2, 36);
    EXPECT_EQ(reopened.position3, -144);

    // The menu is fetched again rather than taken from the fixture, whose pointer was obtained for
    // the document that has since been cleared.
    DocumentBookmarkMenu* list = GetDocumentBookmarkMenu(int16_t(CurrentDocumentNumber));
    ASSERT_NE(list, nullptr);
    RebuildBookmarkList();
    ASSERT_EQ(list->GetBookmarks().GetCount(), 1);
    EXPECT_STREQ(list->GetBookmarks().GetItems()[0].name.GetText(), "Trio");
    EXPECT_EQ(list->GetBookmarks().GetItems()[0].bookmarkId, number);
}

}  // namespace bookmark_dialog_test
