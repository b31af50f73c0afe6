// The system and page margin windows of the page-layout tool: their range
// fields, the stored sign of each margin, the scope they keep, the score's
// page format following, and the place each window remembers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../../velmar/measuredraw/music_font_document.h"
#include "mfc/afxwin.h"
#include "stv/dialogs/layout_margin_windows.h"
#include "stv/ui/sc_win_dialog.h"
#include "support/score_building.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measures/page_operations.h"
#include "velmar/options/document_option_words.h"
#include "velmar/options/page_format.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/main_window.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace layout_margin_windows_test {

// Setting the text of a single-line edit control from code makes it send EN_CHANGE to its parent,
// as typing does. The window's own field handling has therefore run by the time this returns, and
// the tests can read the stored range straight afterwards.
void Type(HWND window, int item, const char* text)
{
    SetDlgItemTextA(window, item, text);
}

// Sends the notification a button would send, not the mouse messages. A radio button's mark is
// thus not moved by the control itself, and a disabled button would still be reported as clicked.
// SendMessageA returns after the handler, so results can be checked on the next line.
void Click(HWND window, int item)
{
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, item)));
}

// The zeroed buffer makes an item without text, or one that does not exist, read as "". Text
// beyond 63 characters is cut.
std::string Text(HWND window, int item)
{
    char text[64] = {};
    GetDlgItemTextA(window, item, text, sizeof text);
    return text;
}

// The windows work on process-wide state: range, scope, unit, flags, page format and resource
// handle. The fixture saves these before a test and puts them back after it, so a new global used
// by a test needs a pair here too.
class LayoutMarginWindows : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        keptResources = AfxGetResourceHandle();
        // MFC looks up dialog templates through this handle, so it has to point at the resource
        // library before a test creates a window.
        AfxSetResourceHandle(ResourceLibraryHandle);
        keptUnit = GetMeasurementUnit();
        // With this unit the number typed is the number stored, apart from sign and offset: "200"
        // in the left field gives a margLeft of 200. Another unit would convert the text and break
        // the literal values in the tests.
        SetMeasurementUnit(kUnitVvpu);
        keptFormat = ScorePageFormat;
        // Starts from a default format, so a test can tell an untouched member by comparing it
        // with a fresh PAGEFORMAT().
        ScorePageFormat = PAGEFORMAT();
        GetMarginSystemRange(&keptFirstSystem, &keptLastSystem);
        GetLayoutPageRange(&keptFirstPage, &keptLastPage);
        keptFlags = LayoutToolFlags141;
        keptChoice = GetPageMarginsChoice();
        // The check boxes are remembered beyond the life of a window, so a box cleared by one test
        // would otherwise be clear in the next.
        ResetLayoutMarginChecks();
        // Has to precede the profile calls below, because it decides where MFC keeps the profile;
        // the window places then go under a key of the test's own.
        app.SetRegistryKey("Tessitron\\StavioMarginWindowsTest");
        for (const char* key : {kSystemMarginsLocationKey, kPageMarginsLocationKey})
            app.WriteProfileString(kDialogLocationSection, key, "");
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kMusicFontDocumentFont)));
        // The score has to be laid out before there are page and system records for the windows to
        // load and save. The assertion that follows ends SetUp if page 1 was not made.
        UpdateLayout(0, 1, false, -1, false, false, false);
        ASSERT_TRUE(PageSpecExists(1));
    }
    // Runs even when an assertion stopped SetUp half way. It restores in roughly the reverse order
    // and leaves the base fixture's part for last.
    void TearDown() override
    {
        for (const char* key : {kSystemMarginsLocationKey, kPageMarginsLocationKey})
            app.WriteProfileString(kDialogLocationSection, key, "");
        ResetLayoutMarginChecks();
        SetPageMarginsChoice(keptChoice);
        LayoutToolFlags141 = keptFlags;
        SetLayoutPageRange(keptFirstPage, keptLastPage);
        SetMarginSystemRange(keptFirstSystem, keptLastSystem);
        ScorePageFormat = keptFormat;
        SetMeasurementUnit(keptUnit);
        // MFC must stop pointing at the library before FreeLibrary drops it, or later resource
        // lookups would use a stale handle.
        AfxSetResourceHandle(keptResources);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        MusicFontDocument::TearDown();
    }
    // Returns a copy of the record as it is now, so a test has to call this again after Apply to
    // see a change. The result of Load is dropped; a caller that is unsure the system exists has
    // to check for itself.
    static StaffSystemSpec System(int16_t number)
    {
        StaffSystemSpec spec;
        spec.Load(number);
        return spec;
    }

    CWinApp app{"StavioVistel"};

private:
    HMODULE keptLibrary = nullptr;
    HINSTANCE keptResources = nullptr;
    MeasurementUnit keptUnit = kUnitInches;
    PAGEFORMAT keptFormat;
    // 0x7FFF as the last system or page stands for an open end, which the windows show as an empty
    // field.
    int16_t keptFirstSystem = 0, keptLastSystem = 0x7FFF, keptFirstPage = 1, keptLastPage = 0x7FFF;
    uint16_t keptFlags = 0;
    int32_t keptChoice = kPageMarginsChoiceClear;
};

}  // namespace layout_margin_windows_test

using layout_margin_windows_test::Click;
using layout_margin_windows_test::LayoutMarginWindows;
using layout_margin_windows_test::Text;
using layout_margin_windows_test::Type;

TEST_F(LayoutMarginWindows, AnEmptyLastSystemMeansToTheEndAndAFirstAboveTheLastMovesIt)
{
    SetMarginSystemRange(2, 0x7FFF);
    SCPageLayoutEditSysMargins window;
    ASSERT_TRUE(window.CreateHidden(nullptr));
    HWND w = window.GetSafeHwnd();
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(Text(w, kSystemFirstField), "2");
    EXPECT_EQ(Text(w, kSystemLastField), "");
    // The steps build on one another, starting from 2 to the end. Typing 3 as last gives 2 to 3;
    // typing 5 as first passes that last, so it is pulled up to 5 to 5; emptying the last opens
    // the end again; and a first of 1 leaves the open end alone.
    const struct {
        int field;
        const char* typed;
        int16_t first, last;
        const char* lastShown;
    } steps[] = {
        {kSystemLastField, "3", 2, 3, "3"},
        {kSystemFirstField, "5", 5, 5, "5"},
        {kSystemLastField, "", 5, 0x7FFF, ""},
        {kSystemFirstField, "1", 1, 0x7FFF, ""},
    };
    for (const auto& s : steps) {
        Type(w, s.field, s.typed);
        int16_t first = 0, last = 0;
        // Read without pressing Apply: the range is stored as it is typed, unlike the margins.
        GetMarginSystemRange(&first, &last);
        EXPECT_EQ(first, s.first) << s.typed;
        EXPECT_EQ(last, s.last) << s.typed;
        EXPECT_EQ(Text(w, kSystemLastField), s.lastShown) << s.typed;
    }
}

TEST_F(LayoutMarginWindows, ARangeTypedShowsTheValuesOfItsFirstSystem)
{
    StaffSystemSpec second = System(2);
    // Loaded a second time because System() does not report whether the record was found.
    ASSERT_TRUE(second.Load(2)) << "the score lays out in more than one system";
    // A top margin is stored with its sign turned, so -40 appears as "40" in the field, while the
    // left margin of 30 appears as it is.
    second.top = -40;
    second.left = 30;
    second.Save(2);
    SetMarginSystemRange(1, 0x7FFF);
    SCPageLayoutEditSysMargins window;
    ASSERT_TRUE(window.CreateHidden(nullptr));
    HWND w = window.GetSafeHwnd();
    EXPECT_EQ(Text(w, kSystemShownText), "1");
    // Taken from the window rather than written as a number, since the layout decides it.
    const std::string firstTop = Text(w, kMarginTopField);
    // The first, or the last typed alone: the fields follow the range's first
    // system, not a system typed over (the shown number says which).
    const struct {
        int field;
        const char* typed;
        const char* shown;
        std::string top;
        std::string left;
    } steps[] = {
        {kSystemFirstField, "2", "2", "40", "30"},
        {kSystemFirstField, "1", "1", firstTop, std::to_string(System(1).left)},
        {kSystemLastField, "2", "1", firstTop, std::to_string(System(1).left)},
        {kSystemFirstField, "2", "2", "40", "30"},
    };
    // The range carries over between steps. After the third it is 1 to 2 with system 1 still
    // shown; the fourth makes it 2 to 2, which is the range Apply then writes to.
    for (const auto& step : steps) {
        Type(w, step.field, step.typed);
        EXPECT_EQ(Text(w, kSystemShownText), step.shown) << step.typed;
        EXPECT_EQ(Text(w, kMarginTopField), step.top) << step.typed;
        EXPECT_EQ(Text(w, kMarginLeftField), step.left) << step.typed;
    }
    // Apply on the range 2 to 2 keeps system 2 as it was: the fields held
    // its values, not the first system's.
    Click(w, kMarginApplyButton);
    // The "40" in the field has its sign turned back on the way to the record.
    EXPECT_EQ(System(2).top, -40);
    EXPECT_EQ(System(2).left, 30);
}

TEST_F(LayoutMarginWindows, ASystemBottomOfNothingIsKeptBelowTheStaffAndShowsAsNothing)
{
    // The stored bottom is the typed value negated, less 96: "24" gives -24 - 96 = -120 and "-20"
    // gives 20 - 96 = -76. The top is negated without an offset, so "30" gives -30. With
    // noNegative set, a value below zero is first held to 0, so a bottom of "-20" is stored as -96
    // and a top of "-10" as 0.
    const struct {
        bool noNegative;
        const char* bottom;
        const char* top;
        int16_t storedBottom, storedTop;
        const char* shownBottom;
    } cases[] = {
        {true, "0", "-10", -96, 0, "0"},
        {true, "-20", "30", -96, -30, "0"},
        {false, "-20", "-10", -76, 10, "-20"},
        {false, "24", "30", -120, -30, "24"},
    };
    for (const auto& c : cases) {
        // Changes one bit and keeps the rest of the word. The cast is there because the bit
        // operators widen to int.
        LayoutToolFlags141 = uint16_t(c.noNegative ? (LayoutToolFlags141 | kNoNegativeMarginsFlag)
                                                   : (LayoutToolFlags141 & ~kNoNegativeMarginsFlag));
        SetMarginSystemRange(1, 1);
        SCPageLayoutEditSysMargins window;
        ASSERT_TRUE(window.CreateHidden(nullptr));
        HWND w = window.GetSafeHwnd();
        Type(w, kMarginBottomField, c.bottom);
        Type(w, kMarginTopField, c.top);
        // Once a margin is typed over, the fields no longer stand for a stored system, so the
        // number gives way to question marks.
        EXPECT_EQ(Text(w, kSystemShownText), "??");
        Click(w, kMarginApplyButton);
        EXPECT_EQ(System(1).bottom, c.storedBottom) << c.bottom;
        EXPECT_EQ(System(1).top, c.storedTop) << c.top;
        // Apply fills the field again from what was kept. The offset of 96 is taken out, so a
        // stored -96 reads "0", not "96".
        EXPECT_EQ(Text(w, kMarginBottomField), c.shownBottom) << c.bottom;
        EXPECT_TRUE(IsWindow(w));  // Apply leaves the window open
    }
}

TEST_F(LayoutMarginWindows, UncheckedSystemMarginsStayInTheRecordsButReachThePageFormat)
{
    SetMarginSystemRange(1, 0x7FFF);
    const int16_t leftBefore = System(1).left;
    SCPageLayoutEditSysMargins window;
    ASSERT_TRUE(window.CreateHidden(nullptr));
    HWND w = window.GetSafeHwnd();
    Type(w, kMarginLeftField, "60");
    Type(w, kMarginRightField, "12");
    // The box governs the system records alone: the 60 is kept out of them but still goes into the
    // page format below.
    CheckDlgButton(w, kSystemLeftCheck, BST_UNCHECKED);
    SendMessageA(w, WM_COMMAND, IDOK, 0);
    // OK stores the values here without destroying the window.
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(System(1).left, leftBefore);
    EXPECT_EQ(System(1).right, -12);
    EXPECT_EQ(ScorePageFormat.SystemValueB, 60);
    // The right margin is negated in the page format just as in the records, while the left keeps
    // its sign.
    EXPECT_EQ(ScorePageFormat.SystemValueD, -12);
    // The check boxes outlive the window.
    SendMessageA(w, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindowVisible(w));
    // The first window object is still in scope, so its destructor cannot be what saved the boxes.
    SCPageLayoutEditSysMargins again;
    ASSERT_TRUE(again.CreateHidden(nullptr));
    EXPECT_EQ(IsDlgButtonChecked(again.GetSafeHwnd(), kSystemLeftCheck), UINT(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(again.GetSafeHwnd(), kSystemRightCheck), UINT(BST_CHECKED));
    // Destroying the window saves its boxes too.
    CheckDlgButton(again.GetSafeHwnd(), kSystemRightCheck, BST_UNCHECKED);
    // Neither OK nor Cancel is sent to this window, so the change to the right box can reach the
    // third one through destruction alone.
    again.DestroyWindow();
    SCPageLayoutEditSysMargins third;
    ASSERT_TRUE(third.CreateHidden(nullptr));
    EXPECT_EQ(IsDlgButtonChecked(third.GetSafeHwnd(), kSystemRightCheck), UINT(BST_UNCHECKED));
}

TEST_F(LayoutMarginWindows, ThePageRangeChoiceIsStoredAsAllPagesSoTheNextOpeningSelectsAllPages)
{
    // The scope numbers seen in these tests are 0 for the current page, 1 for all pages, 2 for odd
    // pages and 3 for a range.
    SetPageMarginScope(0);
    {
        SCPgLayoutEditPageMargins window;
        ASSERT_TRUE(window.CreateHidden(nullptr));
        HWND w = window.GetSafeHwnd();
        EXPECT_EQ(IsDlgButtonChecked(w, kPageCurrentRadio), UINT(BST_CHECKED));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kPageEveryOtherCheck)));
        // Typing in a range field selects the range radio button by itself, which in turn enables
        // the every-other box.
        Type(w, kPageRangeFirstField, "1");
        Type(w, kPageRangeLastField, "");
        EXPECT_EQ(IsDlgButtonChecked(w, kPageRangeRadio), UINT(BST_CHECKED));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, kPageEveryOtherCheck)));
        EXPECT_EQ(GetPageMarginScope(), 3);
        int16_t first = 0, last = 0;
        GetLayoutPageRange(&first, &last);
        EXPECT_EQ(last, 0x7FFF);
        Type(w, kMarginLeftField, "200");
        Click(w, kMarginApplyButton);
        // The scope was 3 until Apply; it is stored as 1 once the margins are written.
        EXPECT_EQ(GetPageMarginScope(), 1);
        PageSpec page;
        ASSERT_TRUE(page.Load(1));
        EXPECT_EQ(page.margLeft, 200);
        EXPECT_EQ(ScorePageFormat.LeftMargin, 200);
        // With this scope both the plain and the facing margin of the format take the value;
        // compare the odd-page test, where the facing ones alone change.
        EXPECT_EQ(ScorePageFormat.FacingLeftMargin, 200);
    }
    SCPgLayoutEditPageMargins again;
    ASSERT_TRUE(again.CreateHidden(nullptr));
    EXPECT_EQ(IsDlgButtonChecked(again.GetSafeHwnd(), kPageAllRadio), UINT(BST_CHECKED));
    EXPECT_EQ(Text(again.GetSafeHwnd(), kPageRangeLastField), "");
    EXPECT_EQ(Text(again.GetSafeHwnd(), kMarginLeftField), "200");
}

TEST_F(LayoutMarginWindows, UncheckedPageMarginsStayOnThePagesButOddPagesLeaveTheEvenFormat)
{
    PageSpec before;
    ASSERT_TRUE(before.Load(1));
    SetPageMarginScope(1);
    SCPgLayoutEditPageMargins window;
    ASSERT_TRUE(window.CreateHidden(nullptr));
    HWND w = window.GetSafeHwnd();
    Type(w, kMarginTopField, "100");
    // Nothing in this test sets that flag, so the 0 expected below needs it to be on already.
    Type(w, kMarginBottomField, "-50");  // held to 0 by the no-negative flag
    CheckDlgButton(w, kPageTopCheck, BST_UNCHECKED);
    Click(w, kPageOddRadio);
    EXPECT_EQ(GetPageMarginScope(), 2);
    Click(w, kMarginApplyButton);
    PageSpec after;
    ASSERT_TRUE(after.Load(1));
    EXPECT_EQ(after.margTop, before.margTop);
    EXPECT_EQ(after.margBottom, 0);
    // The top box is unchecked, so page 1 keeps its top, yet the format takes the 100, stored
    // negated.
    EXPECT_EQ(ScorePageFormat.FacingTopMargin, -100);
    EXPECT_EQ(ScorePageFormat.FacingBottomMargin, 0);
    // Odd pages write to the facing members, so these two must still equal a default format's.
    EXPECT_EQ(ScorePageFormat.TopMargin, PAGEFORMAT().TopMargin);
    EXPECT_EQ(ScorePageFormat.BottomMargin, PAGEFORMAT().BottomMargin);
}

TEST_F(LayoutMarginWindows, EachWindowOpensWhereItWasClosedOrCentredWithoutAPlace)
{
    RECT centred{};
    {
        SCPgLayoutEditPageMargins window;
        ASSERT_TRUE(window.CreateHidden(nullptr));
        GetWindowRect(window.GetSafeHwnd(), &centred);
        // Stays an empty rectangle if there is no main window; the expected place is worked out
        // from it either way.
        RECT main{};
        if (CWnd* frame = GetMainWindow())
            GetWindowRect(frame->GetSafeHwnd(), &main);
        const POINT expected =
            DialogPlacementOver(main, centred.right - centred.left, centred.bottom - centred.top);
        EXPECT_EQ(centred.left, expected.x);
        EXPECT_EQ(centred.top, expected.y);
        // Moves to x 40, y 70. SWP_NOSIZE makes the two zeros for the size count for nothing.
        SetWindowPos(window.GetSafeHwnd(), nullptr, 40, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SendMessageA(window.GetSafeHwnd(), WM_CLOSE, 0, 0);
    }
    // The place is written top first, then left, so x 40 and y 70 become "70,40". The other
    // window's entry stays empty because each has a key of its own.
    EXPECT_EQ(app.GetProfileString(kDialogLocationSection, kPageMarginsLocationKey, ""), "70,40");
    EXPECT_EQ(app.GetProfileString(kDialogLocationSection, kSystemMarginsLocationKey, ""), "");
    SCPgLayoutEditPageMargins again;
    ASSERT_TRUE(again.CreateHidden(nullptr));
    RECT placed{};
    GetWindowRect(again.GetSafeHwnd(), &placed);
    EXPECT_EQ(placed.left, 40);
    EXPECT_EQ(placed.top, 70);
    // The place holds no size, so the width has to be the same as at the first opening.
    EXPECT_EQ(placed.right - placed.left, centred.right - centred.left);
}
