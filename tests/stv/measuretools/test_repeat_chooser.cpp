// The repeat chooser: its first selection from the code it opens on, a
// definition's row scrolled into view, the keys and the list stopping at a
// gap in the definition ids, a double click on a button answering at once,
// Cancel answering 0; the paging and clamping of its navigation; adding the
// chosen mark over the selection or at a click; a text repeat's playback
// settled again by the edit of its item.
#include <gtest/gtest.h>

#include <functional>

#include "stv/dialogs/repeat_dialogs.h"
#include "stv/measuretools/repeat_chooser.h"
#include "stv/measuretools/repeat_commands.h"
#include "stv/measuretools/repeat_items.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_short_array.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/layout_document.h"
#include "velmar/records/mspec.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/records/eregion.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/windows.h"

namespace repeat_chooser_test {

namespace {

// Exercises the repeat chooser by sending its controls the messages a user would cause. A test
// puts a function in g_driver and calls RunRepeatChooser or a command that opens the chooser; the
// installed driver callback passes the dialog to that function, which ends it with OK, Cancel or a
// double click. The answer is a built-in repeat code, the id of a text repeat definition, or 0 for
// Cancel. Tests of the commands go on to load the measures and check which one received the mark.
std::function<void(HWND)> g_driver;

void DriveChooser(HWND dialog, int, void*)
{
    // The fixture resets g_driver to empty, and calling an empty std::function would throw.
    if (g_driver)
        g_driver(dialog);
}

void Command(HWND dialog, int item, int code)
{
    // The control's id goes in the low word and the notification in the high word, so a double
    // click on a button can be sent without any mouse messages.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

void Key(HWND dialog, WPARAM key)
{
    // The key goes straight to the list's window, so the result does not depend on which control
    // has the focus.
    SendMessageA(GetDlgItem(dialog, kChooserList), WM_KEYDOWN, key, 0);
}

bool Pressed(HWND dialog, int button)
{
    return (SendDlgItemMessageA(dialog, button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}

// A row is a quarter of an inch high: 24 pixels at 96 dpi. The click positions in the tests are
// computed from this, so it has to agree with the rows the list draws.
int32_t RowHeight(HWND dialog)
{
    HDC dc = GetDC(dialog);
    const int32_t dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(dialog, dc);
    return dpi / 4;
}

int32_t VisibleRows(HWND dialog)
{
    RECT r{};
    GetClientRect(GetDlgItem(dialog, kChooserList), &r);
    // Integer division counts whole rows only: a list 100 pixels high with rows of 24 shows 4.
    return (r.bottom - r.top) / RowHeight(dialog);
}

class RepeatChooserTest : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        StoreSlot(kScoreIUList, 1, 0);
        // Four measures, so that a mark can go at measure 4, outside the selection of measures 2
        // to 3.
        for (int i = 0; i < 4; ++i) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = 300;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DriveChooser, nullptr);
        g_driver = nullptr;
    }
    void TearDown() override
    {
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        ClearCurERegion();
        LayoutDocument::TearDown();
    }
    // The record and its text are stored separately under the same id. Ids have to run on from 1,
    // because the list ends at the first missing one.
    static void Define(uint16_t id, const char* text)
    {
        TextRepeatDef def;
        def.font = 0;
        def.size = 12;
        ASSERT_TRUE(def.Save(id));
        SaveOtherString(kTextRepeatTextTag, id, 0, text);
    }

    HMODULE keptLibrary = nullptr;
};

}  // namespace

TEST_F(RepeatChooserTest, NavigationStepsPagesAndJumpsInsideItsRange)
{
    RepeatChooser chooser;
    // The page step equals the visible rows: from 5, a page up gives 1 and a page down gives 9.
    chooser.visibleRows = 4;
    struct Case {
        int32_t code, current, thumb, expected;
    };
    // Codes 0 and 1 move one row, 2 and 3 a page, 4 goes to the thumb, 6 and 7 jump to the ends.
    // Results are clamped to 0 to 9: a page down from 8 would reach 12 and gives 9, a page up from
    // 2 would reach -2 and gives 0, and a thumb at 40 gives 9.
    const Case cases[] = {
        {0, 5, 0, 4}, {1, 5, 0, 6}, {2, 5, 0, 1}, {3, 5, 0, 9}, {4, 5, 7, 7}, {6, 5, 0, 0}, {7, 5, 0, 9},
        {5, 5, 0, 5},  // another code keeps the position
        {0, 0, 0, 0}, {3, 8, 0, 9}, {2, 2, 0, 0}, {4, 5, 40, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooser.Navigate(c.code, 0, 9, c.current, c.thumb), c.expected) << c.code << " from " << c.current;
}

TEST_F(RepeatChooserTest, OpeningOnNoneOrABuiltInCodeSelectsItsButton)
{
    struct Case {
        int16_t current;
        int button;
        int16_t answer;
    };
    // Opening on 0, no repeat at all, selects the same button as -1, so pressing OK at once
    // answers the forward repeat.
    const Case cases[] = {{0, 40, kRepeatCodeForward}, {-1, 40, kRepeatCodeForward}, {-4, 42, kRepeatCodeBackwardBracket}};
    for (const Case& c : cases) {
        // The function runs inside RunRepeatChooser, while the case it captured by reference is
        // still the current one.
        g_driver = [&](HWND dialog) {
            EXPECT_TRUE(Pressed(dialog, c.button)) << c.current;
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kChooserEdit))) << "no row is selected";
            // Without a row the keys do nothing.
            Key(dialog, VK_DOWN);
            Command(dialog, IDOK, BN_CLICKED);
        };
        EXPECT_EQ(RunRepeatChooser(nullptr, c.current), c.answer) << c.current;
    }
    // A single click on another button moves the pressed state; Cancel answers 0.
    g_driver = [](HWND dialog) {
        Command(dialog, 43, BN_CLICKED);
        EXPECT_TRUE(Pressed(dialog, 43));
        EXPECT_FALSE(Pressed(dialog, 40));
        // Button 43 is pressed at this point, yet Cancel has to answer 0 and not that button's
        // code.
        Command(dialog, IDCANCEL, BN_CLICKED);
    };
    EXPECT_EQ(RunRepeatChooser(nullptr, 0), 0);
}

TEST_F(RepeatChooserTest, ADoubleClickOnAButtonAnswersItsCodeWithoutOk)
{
    // No IDOK is sent: the double click alone has to end the dialog.
    g_driver = [](HWND dialog) { Command(dialog, 41, BN_DOUBLECLICKED); };
    EXPECT_EQ(RunRepeatChooser(nullptr, 0), kRepeatCodeBackward);
}

TEST_F(RepeatChooserTest, ADefinitionsRowIsScrolledIntoViewAndTheListStopsAtAGap)
{
    for (uint16_t id = 1; id <= 10; ++id)
        Define(id, "D.S. al Coda");
    // Id 11 is missing, so the list ends at 10 and this definition is never reached.
    Define(12, "beyond the gap");
    int32_t scroll = -1;
    int32_t rows = 0;
    g_driver = [&](HWND dialog) {
        rows = VisibleRows(dialog);
        // The position is read before any key or click, so it is the one the chooser set itself
        // when it opened.
        scroll = GetScrollPos(GetDlgItem(dialog, kChooserScrollBar), SB_CTL);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kChooserEdit)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kChooserMoveUp)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kChooserMoveDown))) << "the last row";
        EXPECT_FALSE(Pressed(dialog, 40));
        // Makes the list paint at once if a paint is pending, so its rows are drawn while the
        // dialog is still open.
        UpdateWindow(GetDlgItem(dialog, kChooserList));
        Command(dialog, IDOK, BN_CLICKED);
    };
    EXPECT_EQ(RunRepeatChooser(nullptr, 10), 10);
    // A value above 0 also shows that the driver really ran.
    ASSERT_GT(rows, 0);
    // Row 10 is the last one in view: with 6 visible rows the scroll position is 10 - 6 = 4. If
    // all ten rows fit, nothing scrolls.
    EXPECT_EQ(scroll, rows < 10 ? 10 - rows : 0);

    // End goes no further than the last id before the gap; Home to the first.
    g_driver = [](HWND dialog) {
        Key(dialog, VK_END);
        Command(dialog, IDOK, BN_CLICKED);
    };
    EXPECT_EQ(RunRepeatChooser(nullptr, 3), 10);
    g_driver = [](HWND dialog) {
        // Home selects id 1 and Down the next, hence the answer 2.
        Key(dialog, VK_HOME);
        EXPECT_EQ(GetScrollPos(GetDlgItem(dialog, kChooserScrollBar), SB_CTL), 0);
        Key(dialog, VK_DOWN);
        Command(dialog, IDOK, BN_CLICKED);
    };
    EXPECT_EQ(RunRepeatChooser(nullptr, 10), 2);
}

TEST_F(RepeatChooserTest, AClickOnARowSelectsItsDefinitionAndADoubleClickAnswers)
{
    Define(1, "Fine");
    Define(2, "D.C. al Fine");
    Define(3, "To Coda");
    g_driver = [](HWND dialog) {
        HWND list = GetDlgItem(dialog, kChooserList);
        // Two pixels into the row with index 1, which is y 26 at 96 dpi. The list starts
        // unscrolled, so this is definition 2.
        const LPARAM at = MAKELPARAM(5, RowHeight(dialog) * 1 + 2);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(list, WM_LBUTTONUP, 0, at);
        EXPECT_FALSE(Pressed(dialog, 40));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kChooserMoveDown)));
        Command(dialog, IDOK, BN_CLICKED);
    };
    EXPECT_EQ(RunRepeatChooser(nullptr, 0), 2);
    g_driver = [](HWND dialog) {
        // Index 2 is definition 3; no OK follows, so the double click itself gives the answer.
        SendMessageA(GetDlgItem(dialog, kChooserList), WM_LBUTTONDBLCLK, MK_LBUTTON,
                     MAKELPARAM(5, RowHeight(dialog) * 2 + 2));
    };
    EXPECT_EQ(RunRepeatChooser(nullptr, 0), 3);
    // A click under the last definition selects nothing new.
    g_driver = [](HWND dialog) {
        HWND list = GetDlgItem(dialog, kChooserList);
        // Index 5 lies below the three definitions. The button selected for the opening code -5
        // therefore stays, and OK answers the ending.
        const LPARAM at = MAKELPARAM(5, RowHeight(dialog) * 5 + 2);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(list, WM_LBUTTONUP, 0, at);
        Command(dialog, IDOK, BN_CLICKED);
    };
    EXPECT_EQ(RunRepeatChooser(nullptr, -5), kRepeatCodeEnding);
}

TEST_F(RepeatChooserTest, TheChosenMarkGoesOverTheSelectionOrAtTheClick)
{
    // Measures 2 to 3 are selected. A backward repeat belongs at the end of the passage, so it is
    // expected on 3 and must be absent from 2.
    SetCurERegionForPart(EREGION(kScoreIUList, 1, 2, 0, 1, 3, kEndOfMeasure), -1);
    g_driver = [](HWND dialog) { Command(dialog, 41, BN_DOUBLECLICKED); };
    EXPECT_TRUE(DoRepeatContextCommand(kRepeatAddAtSelectionCommand));
    MSPEC spec;
    ASSERT_TRUE(spec.Load(3));
    EXPECT_TRUE(spec.HasBackwardRepeat()) << "on the selection's last measure";
    ASSERT_TRUE(spec.Load(2));
    EXPECT_FALSE(spec.HasBackwardRepeat());

    // Cancelled: nothing changes.
    g_driver = [](HWND dialog) { Command(dialog, IDCANCEL, BN_CLICKED); };
    EXPECT_FALSE(AddRepeatAtSelection());

    TM_MOUSECLICK_DATA click;
    g_driver = [](HWND dialog) { Command(dialog, 40, BN_DOUBLECLICKED); };
    // The selection was set to measures 2 to 3, but the mark has to go to the clicked measure 4.
    EXPECT_TRUE(AddRepeatAtClick(-1, 4, 4, click));
    ASSERT_TRUE(spec.Load(4));
    EXPECT_TRUE(spec.HasForwardRepeat());
}

TEST_F(RepeatChooserTest, EditingATextRepeatSettlesItsPlaybackAndKeepsThePassesItUses)
{
    Define(1, "D.S.");
    const int16_t passes[] = {1, 2};
    // The length is given in bytes: two 16-bit passes make 4.
    SaveOtherArrayData(kTextRepeatDefTag, 1, 1, passes, int32_t(sizeof passes), true);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    // The measure's flag and the assignment record are stored separately, so the test has to set
    // up both.
    spec.record.meflag |= kMeflagTextRepeats;
    spec.Save();
    TextRepeatAssign assign;
    assign.SetRepnum(1);
    // Actuate 3 and field value 1 are deliberately not what the edit leaves: it is expected to
    // settle them to 0 and 2.
    assign.SetActuate(3);
    assign.SetFlagField10to11(1);
    assign.SetFlag(uint16_t(assign.GetFlag() | kSeparateUserPassList));
    // Saved with index -1, the assignment is found at index 0 below, as the measure's first.
    assign.Save(2, -1);

    EXPECT_TRUE(EditTextRepeat(2, 0));
    TextRepeatAssign edited;
    ASSERT_TRUE(edited.Load(2, 0));
    EXPECT_EQ(edited.GetActuate(), 0);
    EXPECT_EQ(edited.GetFlagField10to11(), 2);
    // Starting from zeros, the third entry shows that exactly the two stored passes were kept.
    int16_t kept[kTextRepeatPassesMax] = {};
    LoadTextRepeatPasses(1, kept, kTextRepeatPassesMax);
    EXPECT_EQ(kept[0], 1);
    EXPECT_EQ(kept[1], 2);
    EXPECT_EQ(kept[2], 0);
    TextRepeatDef def;
    EXPECT_TRUE(def.Load(1)) << "the definition is stored again";

    // Without the pass-list bit the definition keeps no passes.
    edited.SetFlag(uint16_t(edited.GetFlag() & ~kSeparateUserPassList));
    edited.Save(2, 0);
    EXPECT_TRUE(EditTextRepeat(2, 0));
    EXPECT_EQ(LoadTextRepeatPasses(1, kept, kTextRepeatPassesMax), 0);
    // No text repeat on the measure, or no such assignment: nothing to edit.
    EXPECT_FALSE(EditTextRepeat(3, 0));
    // Measure 2 does have a text repeat, but none at index 4.
    EXPECT_FALSE(EditTextRepeat(2, 4));
}

}  // namespace repeat_chooser_test
