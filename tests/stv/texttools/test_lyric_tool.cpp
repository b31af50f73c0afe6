// The lyric tool's modes, its Edit commands, its keys on typed and marked
// syllables, and the moves of marked syllables and word extensions.
#include "lyric_score.h"

#include "stv/texttools/lyric_extension_editing.h"
#include "stv/texttools/lyric_handles.h"
#include "stv/texttools/lyric_tool.h"
#include "stv/texttools/lyric_typing.h"
#include "stv/tools/tool_messages.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/smart_shape_edit_options.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/options/text_options.h"
#include "velmar/text/lyric_text.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/view/selection_list.h"
#include "velmar/reports/staff_tracker.h"
#include "win32/winuser.h"

namespace lyric_tool_test {

namespace {

using lyric_score::kNote;
using lyric_score::kStaff;
using lyric_score::Pairs;

// The bit tells a key-down from the character it types: bit plus 0x0D is Enter's key-down, plain
// 0x0D the character that follows it. The tool can treat the two differently, so a test has to
// send the right one.
constexpr uint32_t kKeyBackspace = kVirtualKeyCodeBit | 0x08;
constexpr uint32_t kKeyLeft = kVirtualKeyCodeBit | 0x25;
constexpr uint32_t kKeyRight = kVirtualKeyCodeBit | 0x27;
constexpr uint32_t kKeyDelete = kVirtualKeyCodeBit | 0x2E;

// Answering true lets a move between entries go ahead without a real view; a scroller that answers
// false makes such a move fail.
bool ShowsEveryMeasure(int16_t, int16_t)
{
    return true;
}

TM_KEYDOWN_DATA Key(uint32_t code, bool shift = false)
{
    TM_KEYDOWN_DATA key;
    key.keyCode = code;
    key.shift = shift ? 1 : 0;
    return key;
}

// The tool works on process-wide state: the selection list, the view scroller, two options and the
// drawing scale. The fixture replaces these for one test and keeps the earlier list and option
// values in its members. A table test may call TearDown and SetUp itself to get a new score for a
// row, so the pair must stay repeatable.
class LyricToolTest : public lyric_score::LyricScore {
protected:
    void SetUp() override
    {
        LyricScore::SetUp();
        previousList = GetSelectionList();
        // Marked handles are found through this global pointer. It aims at a member of the
        // fixture, so TearDown has to put the old list back before the fixture is destroyed.
        SetSelectionList(&list);
        SetLyricViewScroller(&ShowsEveryMeasure);
        keptSpacing = GetProgramOption(kOptionAutoMusicSpacing);
        // Off, so that the lyric edits made here are not followed by automatic respacing of the
        // measure.
        SetProgramOption(kOptionAutoMusicSpacing, 0);
        keptExtensions = GetWordExtensionOption();
        // Set again for each test, so a test may change the scale, as the nudge test does with 25,
        // without upsetting the next one.
        GlobalGState.SetScale(100.0f, true, true);
    }
    void TearDown() override
    {
        // Typing ends first, while the score, the list and the scroller it works with are still in
        // place. The rest is undone in the reverse order of SetUp.
        FinishLyricTyping();
        SetWordExtensionOption(keptExtensions);
        SetProgramOption(kOptionAutoMusicSpacing, keptSpacing);
        SetLyricViewScroller(nullptr);
        SetSelectionList(previousList);
        LyricScore::TearDown();
    }
    // A marked handle of the entry's assignment `index`, drawn in measure 1.
    static SELECTIONS* Handle(int32_t entry, int16_t index, bool marked = true)
    {
        // The entry number travels as two 16-bit halves: 0x00010002 gives 1 and 2. The shift is
        // done unsigned so that no sign bit is carried into the high half.
        SELECTIONS* item = ReportSelectionHandle(uint16_t(uint32_t(entry) >> 16), uint16_t(entry & 0xFFFF),
                                                 int16_t(kLyricAssignVerseTag), 1, index);
        if (!item)
            return nullptr;
        // The index goes into the key word and also into the ordinal of the aux data below; the
        // two have to agree, or one handle would name two assignments.
        item->extraKeyWords[1] = index;
        item->marked = marked;
        LYRIC_SEL_AUX_INFO info;
        info.staff = kStaff;
        info.measure = 1;
        info.ordinal = index;
        item->SetAuxData(info);
        return item;
    }
    static LyricAssign Loaded(int32_t entry, int16_t index = 0)
    {
        LyricAssign assign;
        // An EXPECT because ASSERT macros can't be used in a function that returns a value. After
        // a failed load the caller goes on with a default assignment, and the test is still
        // reported as failed.
        EXPECT_TRUE(LoadLyricAssign(&assign, kLyricAssignVerseTag, entry, index, nullptr));
        return assign;
    }
    static void SetOffsets(int32_t entry, int16_t horz, int16_t vert, int16_t floating, int16_t wext = 0)
    {
        // Loading first keeps the syllable number and the other fields; saving a new assignment
        // would lose them. The word extension is overwritten too, with 0 unless the caller passes
        // a length.
        LyricAssign assign = Loaded(entry);
        assign.horzOff = horz;
        assign.vertOff = vert;
        assign.floatingHorzOff = floating;
        assign.wext = wext;
        // A failed ASSERT here leaves this helper but not the test that called it, which runs on
        // with the old offsets.
        ASSERT_GE(SaveLyricAssign(assign, kLyricAssignVerseTag, entry, 0, false), 0);
    }

    LyricTool tool{33015, 0};
    SelectionList list;
    SelectionList* previousList = nullptr;
    uint8_t keptSpacing = 0;
    uint8_t keptExtensions = 1;
    GraphicsStateGuard guard;
};

}  // namespace

TEST_F(LyricToolTest, EachModeCommandChoosesItsMode)
{
    // The place in the array is the mode expected: commands[3] is 18004, so it must choose mode 3.
    // The command numbers don't run in the order of the modes, since 18005 stands before 18004.
    const int32_t commands[6] = {58546, 18003, 18005, 18004, 18006, 58547};
    // Going down from 5 to 0 makes each command after the first change the mode, so one that did
    // nothing would be noticed.
    for (int32_t mode = 5; mode >= 0; --mode) {
        EXPECT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(commands[mode], false)));
        EXPECT_EQ(GetLyricToolMode(), mode);
        EXPECT_EQ(LyricModeOfCommand(commands[mode]), mode);
    }
    // A command that chooses no mode gives -1, which can't be mistaken for mode 0, and the tool
    // leaves it unhandled by answering false.
    EXPECT_EQ(LyricModeOfCommand(18012), -1);
    EXPECT_FALSE(tool.OnMenuCommand(TM_MENU_DATA(18012, false)));
}

TEST_F(LyricToolTest, TheEditCommandsAreEnabledByModeAndTyping)
{
    const std::vector<int32_t> e = Store(1, {kNote});
    // BeginLyricTyping gets just the entry, so the verse, staff and measure must already be set in
    // the shared lyric state.
    SetCurrentLyric(1, kLyricAssignVerseTag);
    SetLyricStaff(kStaff);
    SetLyricMeasure(1);
    struct Case {
        int32_t mode;
        bool typing;
        bool cut, copy, paste, selectAll, other;
    };
    // Mode 1 has two rows because there the answer depends on the typing: Cut, Copy and Select All
    // need an open editor. Modes 3 and 4 offer Select All without one. Paste and command 10519
    // stay disabled in all seven rows.
    const Case cases[] = {
        {0, false, false, false, false, false, false},
        {1, false, false, false, false, false, false},
        {1, true, true, true, false, true, false},
        {2, false, false, false, false, false, false},
        {3, false, false, false, false, true, false},
        {4, false, false, false, false, true, false},
        {5, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SetLyricToolMode(c.mode);
        if (c.typing) {
            ASSERT_TRUE(BeginLyricTyping(e[0]));
            TM_KEYDOWN_DATA a = Key('a');
            EXPECT_TRUE(LyricTypingKeyDown(a));
            // With the typed "a" selected, Cut and Copy have something to act on when they are
            // asked about below.
            EXPECT_TRUE(LyricTypingSelectAll());
        }
        EXPECT_EQ(tool.IsEditCommandEnabled(10504), c.cut) << c.mode << c.typing;
        EXPECT_EQ(tool.IsEditCommandEnabled(10505), c.copy) << c.mode << c.typing;
        EXPECT_EQ(tool.IsEditCommandEnabled(10507), c.paste) << c.mode << c.typing;
        EXPECT_EQ(tool.IsEditCommandEnabled(10515), c.selectAll) << c.mode << c.typing;
        EXPECT_EQ(tool.IsEditCommandEnabled(10519), c.other) << c.mode << c.typing;
        // Called for rows that began no typing as well, so that the editor opened in the third row
        // is closed before the row for mode 2 is checked.
        EndLyricTyping(0, false, nullptr);
    }
}

TEST_F(LyricToolTest, ThePlacementCommandsSetTheMarkedSyllablesAndTheMenuShowsWhatTheyAgreeOn)
{
    UseVerse("a b");
    const std::vector<int32_t> e = Store(1, {kNote, kNote});
    Assign(e[0], 1);
    Assign(e[1], 2);
    // Both handles have index 0 because the index counts the assignments of one entry, and each of
    // these entries has one.
    Handle(e[0], 0);
    Handle(e[1], 0);
    SetLyricToolMode(kLyricModeSyllables);
    // 18019 sets alignment 2 and 18016 sets justification 3. The second command must leave the
    // first one's result alone, which is why both values are read back together.
    EXPECT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(18019, false)));
    EXPECT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(18016, false)));
    // A count of 0 means that no undo step is left open; a step still open would swallow the edits
    // that come after it.
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    for (int32_t entry : e) {
        LyricEntryInfo info;
        ASSERT_TRUE(LoadLyricEntryInfo(&info, entry));
        EXPECT_EQ(info.GetAlignment(), 2);
        EXPECT_EQ(info.GetJustification(), 3);
    }
    HMENU menu = CreatePopupMenu();
    for (int32_t command : {18014, 18015, 18016, 18017, 18018, 18019, 18020, 58545, 58546, 18003, 18004, 10515})
        AppendMenuA(menu, MF_STRING, UINT_PTR(command), "item");
    // GetMenuState answers -1 for an item the menu lacks. With its bits all set, that would read
    // as checked and as greyed, so each command asked about must first be appended above.
    const auto checked = [&](int32_t command) {
        return (GetMenuState(menu, UINT(command), MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    const auto enabled = [&](int32_t command) {
        return (GetMenuState(menu, UINT(command), MF_BYCOMMAND) & MF_GRAYED) == 0;
    };
    EXPECT_TRUE(tool.OnAdjustMenus(menu));
    EXPECT_TRUE(checked(18019));
    EXPECT_TRUE(checked(18016));
    EXPECT_FALSE(checked(18017));
    EXPECT_TRUE(checked(18004)) << "the mode";
    EXPECT_FALSE(checked(58546));
    EXPECT_TRUE(enabled(10515));
    // Syllables that differ check nothing; outside mode 3 nothing is enabled.
    LyricEntryInfo other;
    // e[0] keeps alignment 2 while e[1] gets 1. No single value fits both, so 18019 loses the
    // check it had a moment ago but stays enabled, since it can still set both.
    LoadLyricEntryInfo(&other, e[1]);
    other.SetAlignment(1);
    ASSERT_TRUE(SaveLyricEntryInfo(other, e[1], true));
    EXPECT_TRUE(tool.OnAdjustMenus(menu));
    EXPECT_FALSE(checked(18019));
    EXPECT_FALSE(checked(18018));
    EXPECT_TRUE(enabled(18019));
    SetLyricToolMode(kLyricModeAssign);
    EXPECT_TRUE(tool.OnAdjustMenus(menu));
    EXPECT_FALSE(enabled(18019));
    EXPECT_FALSE(enabled(10515));
    EXPECT_TRUE(checked(58546));
    EXPECT_FALSE(tool.OnMenuCommand(TM_MENU_DATA(18017, false))) << "placement only in syllable mode";
    DestroyMenu(menu);
}

TEST_F(LyricToolTest, ACtrlClickInShiftModeDoesNothing)
{
    UseVerse("a b");
    const std::vector<int32_t> e = Store(1, {kNote, kNote});
    Assign(e[0], 1);
    SetLyricToolMode(kLyricModeShift);
    TM_MOUSECLICK_DATA click;
    // The tool answers true although nothing changes: the click counts as handled. The empty
    // second note and the unused syllable 2 leave room for a shift to show in the assignments.
    click.control = 1;
    EXPECT_TRUE(tool.OnMouseDown(click));
    EXPECT_EQ(Assignments(e), (Pairs{{e[0], 1}}));
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(LyricToolTest, ShiftSpaceWhileTypingGoesBackOneEntry)
{
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote});
    SetCurrentLyric(1, kLyricAssignVerseTag);
    SetLyricToolMode(kLyricModeType);
    SetLyricStaff(kStaff);
    SetLyricMeasure(1);
    // Typing starts on the middle note, so there is an entry to go to on either side.
    ASSERT_TRUE(BeginLyricTyping(e[1]));
    EXPECT_TRUE(tool.OnKeyDown(Key('l')));
    // Shift with Space stores the syllable just as Space does: "l" becomes syllable 1 on e[1], and
    // then the editor opens at e[0], the entry before. Nothing is stored at e[0] itself.
    EXPECT_TRUE(tool.OnKeyDown(Key(' ', true)));
    EXPECT_EQ(GetLyricEntry(), e[0]);
    EXPECT_TRUE(IsLyricTypingActive());
    EXPECT_EQ(Assignments(e), (Pairs{{e[1], 1}}));
    EXPECT_TRUE(tool.OnKeyDown(Key('-')));
    EXPECT_EQ(GetLyricEntry(), e[1]) << "a hyphen ends the syllable and moves on";
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

// Escape stops the typing at the note being typed: its syllable is kept as
// typed, as one undo step, and no editor opens at the next note. Escape
// comes as its key-down, then as the character it types; either alone
// stops, and the character after the key-down is not the tool's.
TEST_F(LyricToolTest, EscapeKeepsTheTypedSyllableAndEndsTheTypingAtItsNote)
{
    constexpr uint32_t kKeyEscape = kVirtualKeyCodeBit | 0x1B;
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote});
    SetCurrentLyric(1, kLyricAssignVerseTag);
    SetLyricToolMode(kLyricModeType);
    SetLyricStaff(kStaff);
    SetLyricMeasure(1);
    struct Case {
        uint32_t escape;
        const char* typed;
        Pairs assigned;  // afterwards
    };
    // The rows share one score, so the second also expects what the first stored: syllable 1 on
    // e[0] and its own syllable 2 on e[1].
    const Case cases[] = {
        {kKeyEscape, "la", {{e[0], 1}}},
        {0x1B, "lo", {{e[0], 1}, {e[1], 2}}},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.typed);
        // Escape doesn't move on, so the test chooses the next place itself: round n types
        // syllable n + 1 on e[n].
        SetCurrentSyllable(int16_t(n + 1), false);
        ASSERT_TRUE(BeginLyricTyping(e[n]));
        for (const char* t = c.typed; *t; ++t)
            EXPECT_TRUE(tool.OnKeyDown(Key(uint32_t(*t))));
        EXPECT_TRUE(tool.OnKeyDown(Key(c.escape)));
        EXPECT_FALSE(IsLyricTypingActive()) << "the typing ends";
        EXPECT_EQ(GetLyricEntry(), e[n]) << "at the note typed on";
        EXPECT_EQ(Assignments(e), c.assigned);
        // Declared inside the loop, so it is destroyed at the end of a round, before the next one
        // types into the same verse.
        LockedLyricText text;
        ASSERT_TRUE(LockRawText(&text, kLyricAssignVerseTag, 1, int16_t(n + 1)));
        EXPECT_EQ(text.Syllable(), c.typed);
        EXPECT_EQ(UndoNestingStack.GetCount(), 0);
        EXPECT_FALSE(tool.OnKeyDown(Key(0x1B))) << "with no typing, Escape is not the tool's";
        EXPECT_EQ(GetLyricEntry(), e[n]);
    }
    LockedLyricText after;
    EXPECT_FALSE(LockRawText(&after, kLyricAssignVerseTag, 1, 3)) << "nothing typed after Escape";
}

// Enter's key-down moves on one note; the character it types afterwards
// does not move again.
TEST_F(LyricToolTest, OneEnterMovesTheTypingOneNote)
{
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote});
    SetCurrentLyric(1, kLyricAssignVerseTag);
    SetLyricToolMode(kLyricModeType);
    SetLyricStaff(kStaff);
    SetLyricMeasure(1);
    ASSERT_TRUE(BeginLyricTyping(e[0]));
    EXPECT_TRUE(tool.OnKeyDown(Key('l')));
    EXPECT_TRUE(tool.OnKeyDown(Key(kVirtualKeyCodeBit | 0x0D)));
    // Typing is still active at e[1], so the character is taken as handled, unlike the one after
    // Escape. Were it to move again, the third note would let the entry reach e[2] and the check
    // below would fail.
    EXPECT_TRUE(tool.OnKeyDown(Key(0x0D)));
    EXPECT_EQ(GetLyricEntry(), e[1]);
    EXPECT_TRUE(IsLyricTypingActive());
    EXPECT_EQ(Assignments(e), (Pairs{{e[0], 1}}));
}

TEST_F(LyricToolTest, DeleteWithNothingMarkedCancelsItsStep)
{
    UseVerse("a");
    const std::vector<int32_t> e = Store(1, {kNote});
    Assign(e[0], 1);
    // The handle exists but isn't marked. Delete has to look at the mark and not merely at whether
    // the list holds something.
    Handle(e[0], 0, false);
    SetLyricToolMode(kLyricModeSyllables);
    EXPECT_TRUE(tool.OnKeyDown(Key(kKeyDelete)));
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    EXPECT_EQ(Assignments(e), (Pairs{{e[0], 1}}));
}

TEST_F(LyricToolTest, DeleteRemovesTheMarkedSyllableAndRenumbersTheHandlesAfterIt)
{
    UseVerse("a b");
    const std::vector<int32_t> e = Store(1, {kNote});
    // Both syllables sit on one note, at indexes 0 and 1. Removing index 0 moves the other
    // assignment down to 0, and its handle must follow, or the next key would look for an
    // assignment 1 that is gone.
    Assign(e[0], 1);
    Assign(e[0], 2);
    Handle(e[0], 0, true);
    SELECTIONS* second = Handle(e[0], 1, false);
    ASSERT_NE(second, nullptr);
    // The handle is found again by its place in the list, so the check doesn't rely on the pointer
    // staying valid through the delete.
    const int32_t secondIndex = GetSelectionIndex(second);
    SetLyricToolMode(kLyricModeSyllables);
    EXPECT_TRUE(tool.OnKeyDown(Key(kKeyDelete)));
    EXPECT_EQ(Assignments(e), (Pairs{{e[0], 2}}));
    EXPECT_EQ(GetLyricHandleIndex(*GetSelectionAt(secondIndex)), 0);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(LyricToolTest, BackspaceResetsTheOffsetsButKeepsWordTwoWhenTheHorizontalWordsCancel)
{
    struct Case {
        int16_t horz, floating, horzAfter;
    };
    // The sum of the two horizontal words decides. 12 and -12 make 0, so word two counts as not
    // moved and stays 12; 12 and 0 make 12, and 0 and 7 make 7, so there it is set to 0. The
    // floating word is left alone in each row, and the vertical 30 goes to 0.
    const Case cases[] = {{12, -12, 12}, {12, 0, 0}, {0, 7, 0}};
    for (const Case& c : cases) {
        // The framework has already run SetUp, so TearDown comes first. The SetUp of the last row
        // is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        UseVerse("a");
        const std::vector<int32_t> e = Store(1, {kNote});
        Assign(e[0], 1);
        SetOffsets(e[0], c.horz, 30, c.floating);
        Handle(e[0], 0);
        SetLyricToolMode(kLyricModeSyllables);
        EXPECT_TRUE(tool.OnKeyDown(Key(kKeyBackspace)));
        const LyricAssign after = Loaded(e[0]);
        EXPECT_EQ(after.horzOff, c.horzAfter) << c.horz << " " << c.floating;
        EXPECT_EQ(after.floatingHorzOff, c.floating);
        EXPECT_EQ(after.vertOff, 0);
        EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    }
}

TEST_F(LyricToolTest, TheHandleSitsWhereTheSyllablesAlignmentPutsIt)
{
    // Alignment 2 takes the first edge and 3 the second. 1 and 0 both take the middle, (100 + 160)
    // / 2 = 130.
    EXPECT_EQ(LyricHandleX(2, 100, 160), 100);
    EXPECT_EQ(LyricHandleX(3, 100, 160), 160);
    EXPECT_EQ(LyricHandleX(1, 100, 160), 130);
    EXPECT_EQ(LyricHandleX(0, 100, 160), 130);
}

TEST_F(LyricToolTest, AOnePixelNudgeMovesAtLeastOneUnitAndFoldsTheSecondOffset)
{
    GlobalGState.SetScale(25.0f, true, true);
    UseVerse("a");
    const std::vector<int32_t> e = Store(1, {kNote});
    Assign(e[0], 1);
    SetOffsets(e[0], 10, 5, 6);
    Handle(e[0], 0);
    NudgeSelectedSyllables(0, -1);
    LyricAssign after = Loaded(e[0]);
    EXPECT_EQ(after.horzOff, 10) << "a vertical move keeps both horizontal words";
    EXPECT_EQ(after.floatingHorzOff, 6);
    // The sign turns round: a nudge of -1 makes the vertical offset grow above its 5.
    EXPECT_GT(after.vertOff, 5);
    NudgeSelectedSyllables(1, 0);
    after = Loaded(e[0]);
    // The floating 6 is added to the 10, giving 16, and the pixel counts for at least one unit, so
    // 17 is the least possible. The floating word must then be 0, or its 6 would count twice.
    EXPECT_GE(after.horzOff, 17);
    EXPECT_EQ(after.floatingHorzOff, 0);
}

TEST_F(LyricToolTest, ADragThatEndsWhereItBeganWritesNothing)
{
    UseVerse("a");
    const std::vector<int32_t> e = Store(1, {kNote});
    Assign(e[0], 1);
    SetOffsets(e[0], 10, 5, 6);
    Handle(e[0], 0);
    // A drag of nothing must stop before the folding: had it written, 10 and 6 would have become
    // 16 and 0, a change to the document without a move.
    ApplyLyricDrag(0, 0);
    LyricAssign after = Loaded(e[0]);
    EXPECT_EQ(after.horzOff, 10);
    EXPECT_EQ(after.floatingHorzOff, 6);
    ApplyLyricDrag(4, 0);
    after = Loaded(e[0]);
    EXPECT_EQ(after.horzOff, 16 + GlobalGState.DevToVvpuX(4));
    EXPECT_EQ(after.floatingHorzOff, 0);
    EXPECT_EQ(after.vertOff, 5);
}

// The view zoomed: a dragged syllable moves as far as the mouse went on the
// page at the view's zoom, so the same 40 pixels go four times as far at
// 50 % as at 200 %.
TEST_F(LyricToolTest, AtTheViewsZoomADraggedSyllableMovesAsFarAsTheMouseWentOnThePage)
{
    UseVerse("a");
    const std::vector<int32_t> e = Store(1, {kNote});
    Assign(e[0], 1);
    SetOffsets(e[0], 0, 0, 0);
    Handle(e[0], 0);
    IMTREPORTLIST trackers;
    // One cell for the staff and measure of the marked handle is enough for the drag to find where
    // the syllable is drawn.
    IMTRACKER cell;
    cell.staff = kStaff;
    cell.measure = 1;
    cell.system = 1;
    cell.slot = 1;
    trackers.AddTracker(cell);
    SetCurrentTrackerList(&trackers);
    // Static because the lambda that returns it captures nothing, and such a lambda can't read an
    // ordinary local variable.
    static float viewZoom = 100.0f;
    // The application's own source goes back afterwards: later tests in
    // this process draw at the view's zoom through it.
    const GridViewPercentSource keptSource = GetGridViewPercentSource();
    SetGridViewPercentSource([] { return viewZoom; });
    // The result is a difference because the drags add up: the second one starts where the first
    // left the syllable.
    const auto dragAt = [&](float zoom) {
        viewZoom = zoom;
        const int16_t before = Loaded(e[0]).horzOff;
        ApplyLyricDrag(40, 0);
        return Loaded(e[0]).horzOff - before;
    };
    const int32_t at200 = dragAt(200.0f);
    const int32_t at50 = dragAt(50.0f);
    // Both globals are reset before the first ASSERT that follows the drags, since a failing
    // ASSERT returns at once and would leave them pointing at this test's list and zoom.
    SetGridViewPercentSource(keptSource);
    SetCurrentTrackerList(nullptr);
    // Without this check, two drags that moved nothing would pass below as 0 = 4 * 0.
    ASSERT_GT(at200, 0);
    // Offsets are whole units. Half a unit of rounding at 200 % becomes two when multiplied by
    // four, hence the tolerance of 2.
    EXPECT_NEAR(at50, 4 * at200, 2) << "as far as the mouse went on the page";
}

TEST_F(LyricToolTest, WithExtensionsOffTheArrowsLengthenThemAndDeleteClearsTheFlags)
{
    SetWordExtensionOption(0);
    UseVerse("a");
    const std::vector<int32_t> e = Store(1, {kNote});
    Assign(e[0], 1);
    SetOffsets(e[0], 0, 0, 0, 0);
    Handle(e[0], 0);
    SetLyricToolMode(kLyricModeExtensions);
    // Each key rebuilds the handles from the drawn page, which this score
    // has none of: the handle is marked again before the next key.
    EXPECT_TRUE(tool.OnKeyDown(Key(kKeyRight)));
    EXPECT_TRUE(tool.IsNudgePending());
    EXPECT_GE(Loaded(e[0]).wext, 1);
    EXPECT_EQ(LyricSelectionCount(false), 0);
    // Two presses to the left take back the one to the right and go on past zero: an extension's
    // length can be negative.
    for (int i = 0; i < 2; ++i) {
        Handle(e[0], 0);
        EXPECT_TRUE(tool.OnKeyDown(Key(kKeyLeft)));
    }
    EXPECT_LT(Loaded(e[0]).wext, 0);
    Handle(e[0], 0);
    EXPECT_TRUE(tool.OnKeyDown(Key(kKeyDelete)));
    EXPECT_EQ(Loaded(e[0]).wext, 0);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    EXPECT_FALSE(tool.OnKeyDown(Key(kKeyRight))) << "nothing marked";
}

namespace {

// Word extensions drawn as smart shapes, made by the lyric shape update.
class LyricToolDrawnExtensions : public LyricToolTest {
protected:
    void SetUp() override
    {
        // The base must run first: it keeps the extension option's old value, which the next line
        // overwrites and the base's TearDown restores.
        LyricToolTest::SetUp();
        SetWordExtensionOption(1);
        SetLyricShapesOption(true);
        MarkLyricShapesDirty();
        DocumentTextCaretOptions.underscoreSeparatesSyllables = true;
    }
    // The word extension that starts at the entry; 0 when none.
    static uint16_t ExtensionAt(int32_t entry, int16_t* endCode)
    {
        // The loop has no step of its own; FindSmartShape moves the id on. The search starts from
        // 0, which is therefore free to mean that none was found. In that case endCode is left as
        // it was.
        for (uint16_t id = 0; FindSmartShape(&id);) {
            SMARTSHAPE shape;
            if (shape.Load(id) && shape.GetShapeType() == kLyricWordExtensionShapeType &&
                shape.startTermSeg.endPt.davOrEntry == entry) {
                *endCode = shape.endLyricNum;
                return id;
            }
        }
        return 0;
    }
    // A verse whose second syllable ends a word held over two more notes.
    std::vector<int32_t> HeldWord(const char* text)
    {
        UseVerse(text);
        const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kNote});
        Assign(e[0], 1);
        Assign(e[1], 2);
        // The update makes the extension out of the assignments, so it has to come after them;
        // before it ExtensionAt would find nothing.
        UpdateLyricSmartShapes(true, true, 0, true, false);
        SetLyricToolMode(kLyricModeExtensions);
        // The arrow and Delete keys need a marked handle. Which extension they change is set apart
        // from it, by the tests' calls to SetCurrentLyricShapeId.
        SELECTIONS* marked = ReportSelectionHandle(0, 1, 1, 0, 0);
        if (marked)
            marked->marked = true;
        return e;
    }
};

}  // namespace

TEST_F(LyricToolDrawnExtensions, AnArrowOnAnAutomaticEndFixesItFirst)
{
    const std::vector<int32_t> e = HeldWord("a day");
    int16_t endCode = 0;
    const uint16_t id = ExtensionAt(e[1], &endCode);
    ASSERT_NE(id, 0);
    EXPECT_NE(endCode, kHandMadeLyricWord);
    SetCurrentLyricShapeId(int16_t(id));
    EXPECT_TRUE(tool.OnKeyDown(Key(kKeyLeft)));
    // The same id shows that the shape was converted in place. A further update below must not put
    // an automatic one in its stead, and the syllable's wext of 1 records the fixed end.
    ASSERT_EQ(ExtensionAt(e[1], &endCode), id);
    EXPECT_EQ(endCode, kHandMadeLyricWord) << "the updates keep it now";
    UpdateLyricSmartShapes(true, true, 0, true, false);
    EXPECT_EQ(ExtensionAt(e[1], &endCode), id);
    EXPECT_EQ(Loaded(e[1]).wext, 1);
    EXPECT_TRUE(tool.IsNudgePending());
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(LyricToolDrawnExtensions, DeleteMakesTheExtensionAutomaticAndTakesTheUnderscore)
{
    const std::vector<int32_t> e = HeldWord("a day_");
    int16_t endCode = 0;
    const uint16_t id = ExtensionAt(e[1], &endCode);
    ASSERT_NE(id, 0);
    SetCurrentLyricShapeId(int16_t(id));
    // The end is fixed by hand first, which sets wext to 1, so that Delete has something to turn
    // back.
    ASSERT_TRUE(ConvertExtensionEnd(false));
    ASSERT_EQ(Loaded(e[1]).wext, 1);
    EXPECT_TRUE(tool.OnKeyDown(Key(kKeyDelete)));
    // The underscore gives way to a space and is not just dropped, so "day" still ends its word.
    EXPECT_EQ(std::string(GetTextData(2001, 1)), "a day ");
    // Unlike the arrow test, this one doesn't compare ids: the automatic extension may be a new
    // shape.
    ASSERT_NE(ExtensionAt(e[1], &endCode), 0) << "the automatic one in its place";
    EXPECT_NE(endCode, kHandMadeLyricWord);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(LyricToolDrawnExtensions, NoSyllableHandlesAreBuiltForDrawnExtensions)
{
    HeldWord("a day");
    // HeldWord left a marked handle behind; the refresh builds none and also clears that one, so
    // the count below is 0.
    EXPECT_EQ(RefreshLyricHandles(), 0);
    EXPECT_EQ(LyricSelectionCount(false), 0);
}

}  // namespace lyric_tool_test
