// The repeat staff-list editor: rows marked for the score and the parts are
// written into the list and its subset, the dialog stores a new list with
// its name, Cancel takes every stored change back, and a score without
// staves opens nothing.
#include <gtest/gtest.h>

#include <functional>

#include "../../velmar/entry/score_slots.h"
#include "stv/dialogs/repeat_dialogs.h"
#include "stv/dialogs/staff_list_editor.h"
#include "stv/ui/dlg_value_combo.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/util/app_globals.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace staff_list_editor_test {

namespace {

// The callback a test wants to run inside the editor. EditStaffList opens the dialog, DriveEditor
// calls this with its window, and the callback presses buttons until it ends the dialog with OK or
// Cancel; after that the test looks at the stored lists.
std::function<void(HWND)> g_drive;
// Counts the editors opened in the current test, which lets a test prove that none came up.
int g_opened = 0;

// Leaves dialogs with other templates alone. The count goes up before the callback is looked at,
// so an editor opened with no callback set is counted too.
void DriveEditor(HWND dialog, int templateId, void*)
{
    if (templateId != kStaffListEditorDialog)
        return;
    ++g_opened;
    if (g_drive)
        g_drive(dialog);
}

// With just the item number in WPARAM the upper word is 0, which is BN_CLICKED, so the dialog
// takes this as a click on the button.
void Press(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, WPARAM(item), 0);
}

class StaffListEditorTest : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        // The library stays loaded between tests, so the loading is tried only while there is no
        // handle yet.
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        // Both variables belong to the whole file, so each test starts by clearing what the one
        // before it left.
        g_drive = nullptr;
        g_opened = 0;
        StvSetModalDialogDriver(DriveEditor, nullptr);
    }
    void TearDown() override
    {
        // Takes the hook out again, so that dialogs opened by later tests of the same program do
        // not reach DriveEditor.
        StvSetModalDialogDriver(nullptr, nullptr);
        g_drive = nullptr;
        RecordAccessDocument::TearDown();
    }
};

StaffListRow Row(int16_t staff, uint16_t flags)
{
    StaffListRow row;
    row.staff = staff;
    row.flags = flags;
    return row;
}

}  // namespace

TEST_F(StaffListEditorTest, MarksGoIntoTheListAndFMarksIntoItsSubsetToo)
{
    // X puts a staff into the list and F into the list and its subset, apart for score and parts.
    // Here the score list gets staves 3 and 4, its subset staff 3, and the parts list staff 3. The
    // separator carries marks on purpose, to show that they are skipped.
    const std::vector<StaffListRow> rows = {
        Row(kStaffListTopStaff, 0),
        Row(0, kStaffListScoreX | kStaffListPartsX),  // the separator is never written
        Row(3, kStaffListScoreF | kStaffListPartsX),
        Row(4, kStaffListScoreX),
        Row(5, 0),
    };
    WriteStaffList(SL_TYPE_REPEAT_PRE2K9, rows, 2, nullptr);
    ShowStaffList list(SL_TYPE_REPEAT_PRE2K9);
    ASSERT_TRUE(list.Load(2, true));
    const uint16_t score = ShowStaffList::ScoreListTag(SL_TYPE_REPEAT_PRE2K9);
    const uint16_t subset = ShowStaffList::ScoreSubsetTag(SL_TYPE_REPEAT_PRE2K9);
    const uint16_t parts = ShowStaffList::PartListTag(SL_TYPE_REPEAT_PRE2K9);
    const uint16_t partSubset = ShowStaffList::PartSubsetTag(SL_TYPE_REPEAT_PRE2K9);
    // Pins the tags to their numbers; the subset's tag follows directly on that of its list.
    EXPECT_EQ(score, 228);
    EXPECT_EQ(subset, 229);
    EXPECT_TRUE(list.HasExactMember(3, score));
    EXPECT_TRUE(list.HasExactMember(3, subset));
    EXPECT_TRUE(list.HasExactMember(4, score));
    EXPECT_FALSE(list.HasExactMember(4, subset));
    EXPECT_TRUE(list.HasExactMember(3, parts));
    EXPECT_FALSE(list.HasExactMember(3, partSubset));
    EXPECT_FALSE(list.HasExactMember(5, score));
    // Exactly two, staves 3 and 4, which also shows that the marked separator did not get in.
    EXPECT_EQ(list.GetSubListCount(score), 2);
    EXPECT_EQ(list.GetSubListCount(parts), 1);
    EXPECT_STRNE(list.GetName(), "") << "no name: the numbered default";

    // Read back into rows: an every-staff member holds every staff.
    std::vector<StaffListRow> again = rows;
    // The rows go in with their old marks, the separator's included, and that row comes back with
    // 0: loading replaces the marks and does not add to them.
    LoadStaffListMarks(again, 2);
    EXPECT_EQ(again[2].flags, kStaffListScoreF | kStaffListPartsX);
    EXPECT_EQ(again[3].flags, kStaffListScoreX);
    EXPECT_EQ(again[4].flags, 0);
    EXPECT_EQ(again[1].flags, 0) << "the separator gets no marks";
}

TEST_F(StaffListEditorTest, TheEditorStoresANewNamedListAndAnswersIt)
{
    MakeScoreSlots({1, 2});
    const std::vector<StaffListRow> rows = BuildStaffListRows();
    // Three special rows and the separator come before the staves, so staff 1 is in row 4 and two
    // staves make six rows.
    ASSERT_EQ(rows.size(), size_t(kStaffListFirstStaffRow + 2));
    EXPECT_EQ(rows[2].staff, kStaffListEveryStaff);
    EXPECT_EQ(rows[4].staff, 1);
    EXPECT_EQ(rows[5].staff, 2);

    g_drive = [](HWND dialog) {
        Press(dialog, kStaffListEditorAllScore);
        SetDlgItemTextA(dialog, kStaffListEditorName, "Upper staves");
        Press(dialog, IDOK);
    };
    // Opened with 0, meaning no list yet; the answer is the number under which the new list was
    // stored.
    const int16_t number = EditStaffList(nullptr, 0);
    EXPECT_EQ(g_opened, 1);
    ASSERT_GT(number, 0);
    ShowStaffList list(SL_TYPE_REPEAT_PRE2K9);
    ASSERT_TRUE(list.Load(number, true));
    EXPECT_STREQ(list.GetName(), "Upper staves");
    const uint16_t score = ShowStaffList::ScoreListTag(SL_TYPE_REPEAT_PRE2K9);
    EXPECT_TRUE(list.HasExactMember(1, score));
    EXPECT_TRUE(list.HasExactMember(2, score));
    EXPECT_EQ(list.GetSubListCount(ShowStaffList::PartListTag(SL_TYPE_REPEAT_PRE2K9)), 0);

    // Opened on that list, its marks show; clearing them and OK stores it.
    g_drive = [](HWND dialog) {
        // Moves the marks from the score to the parts and leaves the name field alone, so the name
        // checked below must have come from the stored list.
        Press(dialog, kStaffListEditorNoScore);
        Press(dialog, kStaffListEditorAllParts);
        Press(dialog, IDOK);
    };
    EXPECT_EQ(EditStaffList(nullptr, number), number);
    ASSERT_TRUE(list.Load(number, true));
    // The same object is loaded a second time, so a count of 0 also shows that Load drops the
    // members it held before.
    EXPECT_EQ(list.GetSubListCount(score), 0);
    EXPECT_TRUE(list.HasExactMember(2, ShowStaffList::PartListTag(SL_TYPE_REPEAT_PRE2K9)));
    EXPECT_STREQ(list.GetName(), "Upper staves");
}

TEST_F(StaffListEditorTest, CancelTakesBackEveryListTheDialogStored)
{
    MakeScoreSlots({1});
    g_drive = [](HWND dialog) {
        Press(dialog, kStaffListEditorAllScore);
        // Unlike the marks, which could wait for OK, this button writes a list immediately, so
        // Cancel has something stored to take back.
        Press(dialog, kStaffListEditorNew);  // stored at once
        Press(dialog, IDCANCEL);
    };
    EXPECT_EQ(EditStaffList(nullptr, 0), 0);
    // An answer of 0 alone would not do: the list written by the New button must be gone from the
    // document as well.
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_REPEAT_PRE2K9, 1));
}

TEST_F(StaffListEditorTest, SwitchingListsSavesTheOneLeftAndDeletingMovesToTheNext)
{
    MakeScoreSlots({1, 2});
    std::vector<StaffListRow> rows = BuildStaffListRows();
    // Row 4 is staff 1 and row 5 is staff 2. The first mark is cleared before the second list is
    // written, so each list starts with one staff of its own.
    rows[4].flags = kStaffListScoreX;
    WriteStaffList(SL_TYPE_REPEAT_PRE2K9, rows, 1, "First");
    rows[4].flags = 0;
    rows[5].flags = kStaffListScoreX;
    WriteStaffList(SL_TYPE_REPEAT_PRE2K9, rows, 2, "Second");

    g_drive = [](HWND dialog) {
        HWND popup = GetDlgItem(dialog, kStaffListEditorPopup);
        EXPECT_EQ(SendMessageA(popup, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(SendMessageA(popup, CB_GETCURSEL, 0, 0), 0) << "opened on list 1";
        // Every staff marked on list 1, then list 2 chosen: list 1 keeps it.
        Press(dialog, kStaffListEditorAllParts);
        // CB_SETCURSEL changes the popup without telling the dialog, so the selection message is
        // sent by hand right after it. That message is what saves list 1 and loads list 2.
        SendMessageA(popup, CB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kStaffListEditorPopup, CBN_SELCHANGE), LPARAM(popup));
        char name[32] = "";
        GetDlgItemTextA(dialog, kStaffListEditorName, name, int(sizeof name));
        EXPECT_STREQ(name, "Second");
        // Deleting list 2, the last one, moves back to list 1.
        Press(dialog, kStaffListEditorDelete);
        EXPECT_EQ(SendMessageA(popup, CB_GETCOUNT, 0, 0), 1);
        GetDlgItemTextA(dialog, kStaffListEditorName, name, int(sizeof name));
        EXPECT_STREQ(name, "First");
        Press(dialog, IDOK);
    };
    // List 1 was opened, left for list 2 and reached again by the deletion, so it is the one
    // answered.
    EXPECT_EQ(EditStaffList(nullptr, 1), 1);
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_REPEAT_PRE2K9, 2));
    ShowStaffList list(SL_TYPE_REPEAT_PRE2K9);
    ASSERT_TRUE(list.Load(1, true));
    const uint16_t parts = ShowStaffList::PartListTag(SL_TYPE_REPEAT_PRE2K9);
    EXPECT_TRUE(list.HasExactMember(1, parts));
    EXPECT_TRUE(list.HasExactMember(2, parts));
    // The score mark written before the dialog opened has to survive the switch along with the new
    // parts marks.
    EXPECT_TRUE(list.HasExactMember(1, ShowStaffList::ScoreListTag(SL_TYPE_REPEAT_PRE2K9)));
}

TEST_F(StaffListEditorTest, AClickOnAColumnCyclesItsMarkAndTheEveryStaffRowHoldsTheOthers)
{
    // Laid out as the editor has them: top staff, bottom staff, every staff, the separator, then
    // staves 1 and 2.
    std::vector<StaffListRow> rows = {Row(-1, 0), Row(-2, 0), Row(-3, 0), Row(0, 0), Row(1, 0), Row(2, 0)};
    struct Step {
        // Column 0 holds the names, 1 the score marks and 2 the parts marks.
        int column;
        size_t row;
        uint16_t flags;  // of that row afterwards
    };
    // The steps share one set of rows, so each starts from what the earlier ones left and their
    // order matters. A mark column goes from none to X to F and back to none, as the first three
    // steps show on staff 1.
    const Step steps[] = {
        {1, 4, kStaffListScoreX},
        {1, 4, kStaffListScoreF},
        {1, 4, 0},
        {2, 5, kStaffListPartsX},
        {0, 5, 0},                                    // a marked row loses both
        {0, 5, kStaffListScoreX | kStaffListPartsX},  // an unmarked one gets X in both
        {1, 3, 0},                                    // the separator never changes
        {1, 2, kStaffListScoreX},                     // every staff marked ...
        {1, 4, 0},                                    // ... holds the other rows' score marks
        {2, 4, kStaffListPartsX},                     // but not their parts marks
        {0, 4, 0},                                    // and the names still toggle
    };
    for (const Step& step : steps) {
        ToggleStaffListMark(rows, step.column, step.row);
        // Checks the row that was clicked. Staff 1 stays at 0 in the ninth step because the
        // every-staff row already carries a score mark.
        EXPECT_EQ(rows[step.row].flags, step.flags) << "column " << step.column << " row " << step.row;
    }
}

TEST_F(StaffListEditorTest, AClickInTheScoreColumnOfTheDialogMarksTheRow)
{
    MakeScoreSlots({1});
    g_drive = [](HWND dialog) {
        HWND score = GetDlgItem(dialog, kStaffListEditorScore);
        ASSERT_NE(score, nullptr);
        // The first row is the top staff.
        SendMessageA(score, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 1));
        // Button down and up twice at the same point make two clicks. The mark goes from none to X
        // and then to F, which puts the top staff into the list and its subset.
        SendMessageA(score, WM_LBUTTONUP, 0, MAKELPARAM(5, 1));
        SendMessageA(score, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 1));
        SendMessageA(score, WM_LBUTTONUP, 0, MAKELPARAM(5, 1));
        Press(dialog, IDOK);
    };
    const int16_t number = EditStaffList(nullptr, 0);
    ASSERT_GT(number, 0);
    ShowStaffList list(SL_TYPE_REPEAT_PRE2K9);
    ASSERT_TRUE(list.Load(number, false));
    EXPECT_TRUE(list.HasExactMember(kStaffListTopStaff, ShowStaffList::ScoreListTag(SL_TYPE_REPEAT_PRE2K9)));
    EXPECT_TRUE(list.HasExactMember(kStaffListTopStaff, ShowStaffList::ScoreSubsetTag(SL_TYPE_REPEAT_PRE2K9)))
        << "two clicks: F";
}

TEST_F(StaffListEditorTest, TheScrollBarMovesTheColumnsTogether)
{
    // Ten staves, three special rows and the separator make fourteen rows, more than the columns
    // can show at once.
    MakeScoreSlots({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    g_drive = [](HWND dialog) {
        HWND bar = GetDlgItem(dialog, kStaffListEditorScroll);
        ASSERT_NE(bar, nullptr);
        int low = -1;
        int high = -1;
        GetScrollRange(bar, SB_CTL, &low, &high);
        EXPECT_EQ(low, 0);
        EXPECT_GT(high, 0) << "fourteen rows do not fit";
        SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), LPARAM(bar));  // already at the top
        SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), LPARAM(bar));
        // Exactly 1 shows that the line up at the top was held at 0 and that the line down moved
        // by a single row.
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1);
        // The first row shown is now the bottom staff.
        HWND score = GetDlgItem(dialog, kStaffListEditorScore);
        // The same point that marks the top staff in an unscrolled column; after one line down it
        // must mark the second row instead.
        SendMessageA(score, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 1));
        SendMessageA(score, WM_LBUTTONUP, 0, MAKELPARAM(5, 1));
        // The upper word carries the position asked for. 1000 is far beyond the fourteen rows and
        // is cut back to the end of the range.
        SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1000), LPARAM(bar));
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), high) << "held at the largest top row";
        Press(dialog, IDOK);
    };
    const int16_t number = EditStaffList(nullptr, 0);
    ASSERT_GT(number, 0);
    ShowStaffList list(SL_TYPE_REPEAT_PRE2K9);
    ASSERT_TRUE(list.Load(number, false));
    const uint16_t score = ShowStaffList::ScoreListTag(SL_TYPE_REPEAT_PRE2K9);
    EXPECT_TRUE(list.HasExactMember(kStaffListBottomStaff, score));
    // Had the click ignored the scroll position, the mark would be on the top staff.
    EXPECT_FALSE(list.HasExactMember(kStaffListTopStaff, score));
}

TEST_F(StaffListEditorTest, TheSpinnerStepsThroughTheListsAndStopsAtTheEnds)
{
    MakeScoreSlots({1});
    std::vector<StaffListRow> rows = BuildStaffListRows();
    WriteStaffList(SL_TYPE_REPEAT_PRE2K9, rows, 1, "First");
    WriteStaffList(SL_TYPE_REPEAT_PRE2K9, rows, 2, "Second");
    g_drive = [](HWND dialog) {
        HWND spin = GetDlgItem(dialog, kStaffListEditorSpin);
        ASSERT_NE(spin, nullptr);
        // UDM_GETRANGE answers with the upper limit in the low word and the lower limit in the
        // high word. An upper limit of 1 below a lower limit of 2 makes the up arrow count down
        // towards the first list.
        const LRESULT range = SendMessageA(spin, UDM_GETRANGE, 0, 0);
        EXPECT_EQ(LOWORD(range), 1) << "up is the first list";
        EXPECT_EQ(HIWORD(range), 2);
        EXPECT_EQ(LOWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), 1);
        // A step beyond the last list is refused.
        NMUPDOWN change{};
        change.hdr.hwndFrom = spin;
        change.hdr.idFrom = kStaffListEditorSpin;
        change.hdr.code = UDN_DELTAPOS;
        // A step of 1 from position 2 asks for a third list that does not exist, so the answer is
        // 1, which refuses it. The same structure with a step of -1 asks for list 1 and is allowed
        // with 0.
        change.iPos = 2;
        change.iDelta = 1;
        SendMessageA(dialog, WM_NOTIFY, WPARAM(kStaffListEditorSpin), LPARAM(&change));
        EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_MSGRESULT), 1);
        change.iDelta = -1;
        SendMessageA(dialog, WM_NOTIFY, WPARAM(kStaffListEditorSpin), LPARAM(&change));
        EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_MSGRESULT), 0);
        // Position 2 chooses the second list.
        SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2), LPARAM(spin));
        char name[32] = "";
        GetDlgItemTextA(dialog, kStaffListEditorName, name, int(sizeof name));
        EXPECT_STREQ(name, "Second");
        Press(dialog, IDOK);
    };
    // The list shown when OK is pressed is answered, not the one the editor was opened on.
    EXPECT_EQ(EditStaffList(nullptr, 1), 2);
}

TEST_F(StaffListEditorTest, AScoreWithoutStavesOpensNothing)
{
    // No slots are made in this test, so the score has no staves. The answer is 0 even though a
    // list number was passed in.
    EXPECT_EQ(DoStaffListEditorDialog(nullptr, 3), 0);
    EXPECT_EQ(g_opened, 0);
}

TEST_F(StaffListEditorTest, ThePopupListsTheSpecialsFirstAndSortsOnlyTheListsByName)
{
    // The numbers are out of name order on purpose, and the empty name of list 3 makes it sort
    // under its default name.
    for (const auto& [number, name] : {std::pair<int16_t, const char*>{1, "strings"}, {2, "Brass"}, {3, ""}}) {
        ShowStaffList list(SL_TYPE_REPEAT_PRE2K9);
        list.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_REPEAT_PRE2K9), 1);
        list.SetName(name);
        ASSERT_EQ(list.Save(number), number);
    }
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    // For a child window the menu argument carries the control's number, here 6, by which the
    // popup attaches to it below.
    ASSERT_NE(CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 100, parent,
                              reinterpret_cast<HMENU>(INT_PTR(6)), nullptr, nullptr),
              nullptr);
    DlgValueCombo popup;
    popup.Attach(parent, 6);
    FillStaffListPopup(popup, true);
    // Two special entries and the three lists. Item positions count from 1 here, and the specials
    // both have the value 0, which is no list's number.
    ASSERT_EQ(popup.GetCount(), 5);
    EXPECT_EQ(popup.GetItemValue(1), 0);
    EXPECT_EQ(popup.GetItemValue(2), 0);
    // "Brass", "Staff List 3" (the default name), "strings".
    EXPECT_EQ(popup.GetItemValue(3), 2);
    EXPECT_EQ(popup.GetItemValue(4), 3);
    EXPECT_EQ(popup.GetItemValue(5), 1);
    FillStaffListPopup(popup, false);
    // Three and not eight: filling again empties the popup first, and without the specials the
    // lists start at item 1.
    ASSERT_EQ(popup.GetCount(), 3);
    EXPECT_EQ(popup.GetItemValue(1), 2);
    DestroyWindow(parent);
}

TEST_F(StaffListEditorTest, ListsMadeFromStavesTakeTheFirstFreeNumberAndGoByType)
{
    STVLIST<int16_t> staves;
    const int16_t values[] = {2, 3};
    staves.Append(2, values);
    const int16_t made = CreateStaffListFromStaves(SL_TYPE_REPEAT_PRE2K9, staves, "Low");
    EXPECT_EQ(made, 1);
    const ShowStaffList list(SL_TYPE_REPEAT_PRE2K9, made);
    EXPECT_STREQ(list.GetName(), "Low");
    // Each staff handed in goes into both the score list and the parts list; staff 3 is looked up
    // in the one and staff 2 in the other. The subset stays empty, as if the staves were marked X
    // and not F.
    EXPECT_TRUE(list.HasExactMember(3, ShowStaffList::ScoreListTag(SL_TYPE_REPEAT_PRE2K9)));
    EXPECT_TRUE(list.HasExactMember(2, ShowStaffList::PartListTag(SL_TYPE_REPEAT_PRE2K9)));
    EXPECT_EQ(list.GetSubListCount(ShowStaffList::ScoreSubsetTag(SL_TYPE_REPEAT_PRE2K9)), 0);

    const int16_t top = CreateDefaultStaffList(SL_TYPE_REPEAT_PRE2K9);
    // Number 1 is taken by the list made above, so the default list gets 2, and its name follows
    // from that number.
    EXPECT_EQ(top, 2);
    const ShowStaffList defaulted(SL_TYPE_REPEAT_PRE2K9, top);
    EXPECT_STREQ(defaulted.GetName(), "Staff List 2");
    EXPECT_TRUE(defaulted.HasExactMember(kStaffListTopStaff, ShowStaffList::ScoreListTag(SL_TYPE_REPEAT_PRE2K9)));
    // Numbers are counted for each type by itself, so the first expression list is 1 although the
    // repeats already use 1 and 2.
    EXPECT_EQ(CreateDefaultStaffList(SL_TYPE_EXPRESSION), 1);

    DeleteAllStaffListsOfType(SL_TYPE_REPEAT_PRE2K9);
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_REPEAT_PRE2K9, 1));
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_REPEAT_PRE2K9, 2));
    EXPECT_TRUE(ShowStaffList::ExistShowStaffList(SL_TYPE_EXPRESSION, 1)) << "another type stays";
}

TEST(ShortLists, AnIndexOutsideTheListReadsZeroAndWritesNowhere)
{
    STVLIST<int16_t> list;
    EXPECT_EQ(list.ElementAt(0), 0) << "no storage";
    const int16_t values[] = {4, 5};
    list.Append(2, values);
    // The two indexes next to a list of two elements: one before the first and one after the last.
    for (int32_t index : {-1, 2}) {
        // An index outside still gives a reference that can be written to, but it does not refer
        // to an element of the list. The 9 stored through it must leave 4 and 5 alone.
        int16_t& outside = list.ElementAt(index);
        EXPECT_EQ(outside, 0);
        outside = 9;
        EXPECT_EQ(list.ElementAt(0), 4);
        EXPECT_EQ(list.ElementAt(1), 5);
        EXPECT_EQ(list.ElementAt(index), 0) << "set to 0 again on every such call";
    }
}

}  // namespace staff_list_editor_test
