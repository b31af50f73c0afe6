// The chord tool: its messages reaching their handlers, typing chords into
// the entry field (stacking, unchanged and emptied texts, refused suffixes),
// the keys of the field and the cursor steps, the input modes, the menu's
// fretboard switch with the baseline defaults of the score and the parts,
// and deleting from the context menu.
#include "stv/tools/chord_tool.h"

#include <gtest/gtest.h>

#include "chord_tool_document.h"
#include "stv/dialogs/fret_style_dialog.h"
#include "velmar/records/baseline_records.h"
#include "velmar/util/app_globals.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/layout/view_mode.h"
#include "stv/tools/tool_table.h"
#include "stv/tools/midi_chord_input.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/multi_meas_rest.h"
#include "support/measure_growth.h"

namespace chord_tool_test {

namespace {

// Tab and Space are bare values, while the other keys carry bit 0x10000 above the Windows
// virtual-key code: kLeft 0x10025 is 0x10000 plus VK_LEFT (0x25). A new key constant has to follow
// whichever form its key uses.
constexpr uint32_t kTab = 9;
constexpr uint32_t kSpace = 32;
constexpr uint32_t kEnter = 0x1000D;
constexpr uint32_t kEscape = 0x1001B;
constexpr uint32_t kLeft = 0x10025;
constexpr uint32_t kUp = 0x10026;
constexpr uint32_t kRight = 0x10027;
constexpr uint32_t kDown = 0x10028;
constexpr uint32_t kDelete = 0x1002E;

// Adds nothing to the document fixture; it gives the tests their own suite name, since GoogleTest
// groups TEST_F cases by fixture class.
class ChordToolEntry : public ChordToolDocument {};

}  // namespace

// Follows a click from the tool table to the entry field. The pre-translate answer depends on the
// field: Escape is claimed while it is open and released once it is closed, whereas Enter is not
// claimed even while it is open.
TEST_F(ChordToolEntry, TheToolIsInTheTableAndItsMessagesReachTheHandlers)
{
    ChordTool& tool = GetChordTool();
    EXPECT_EQ(ToolTable::FindTool(kChordToolId), &tool);
    EXPECT_EQ(tool.GetToolMenuID(), kChordToolMenuBase);
    ASSERT_TRUE(ClickStaff(kUpperStaff, 1, 0)) << "the click reaches the tool";
    EXPECT_TRUE(GetChordEntryField().IsOpen());
    EXPECT_TRUE(tool.SendPreTranslateKey(Key(kEscape))) << "Escape is kept for the open field";
    EXPECT_FALSE(tool.SendPreTranslateKey(Key(kEnter)));
    EXPECT_TRUE(Press(kEscape));
    EXPECT_FALSE(GetChordEntryField().IsOpen());
    EXPECT_FALSE(tool.SendPreTranslateKey(Key(kEscape))) << "no field, nothing to keep";

    // Clearing the activated tool id changes state the dispatcher reads on each message, so this
    // step stands last: the same click that opened the field above is now refused.
    TheToolDispatchState.activatedToolId = 0;
    EXPECT_FALSE(ClickStaff(kUpperStaff, 1, 0)) << "without an activated tool the input check refuses";
    EXPECT_FALSE(GetChordEntryField().IsOpen());
}

// Cut and Copy depend on a non-empty selection inside the field, not on the field being open.
// Select All is reported as enabled even before a click has opened a field.
TEST_F(ChordToolEntry, EditCommandsFollowTheFieldAndItsSelection)
{
    ChordTool& tool = GetChordTool();
    EXPECT_FALSE(tool.IsEditCommandEnabled(kChordCmdCut));
    EXPECT_TRUE(tool.IsEditCommandEnabled(kChordCmdSelectAll));
    ClickStaff(kUpperStaff, 1, 0);
    Type("Am");
    EXPECT_FALSE(tool.IsEditCommandEnabled(kChordCmdCopy)) << "typing leaves an empty selection";
    // Typing left the caret behind the text with nothing selected, so the selection has to be made
    // by command before Cut and Copy become available.
    ASSERT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(kChordCmdSelectAll, false)));
    EXPECT_TRUE(tool.IsEditCommandEnabled(kChordCmdCut));
    EXPECT_TRUE(tool.IsEditCommandEnabled(kChordCmdCopy));
    EXPECT_FALSE(tool.IsEditCommandEnabled(kChordCmdPaste)) << "the field never pastes";
    EXPECT_FALSE(tool.IsEditCommandEnabled(10600));
    ASSERT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(kChordCmdCut, false)));
    EXPECT_EQ(FieldText(), "");
    // The cut text is kept in the edit session's own store, which is read here through a static
    // getter and not through the field.
    EXPECT_EQ(EDIT_TEXT_BLOCK_SESSION::GetCopiedText(), "Am");
    EXPECT_TRUE(GetChordEntryField().IsOpen()) << "edit commands keep the field open";
}

// A new chord at an occupied place goes above the ones already there. Each chord of the stack
// raises lineadd by 48 and fbLineadd by 120, so the three chords hold 0/0, 48/120 and 96/240,
// while horzDav and posadd stay the same for all of them.
TEST_F(ChordToolEntry, NewChordsAtOnePositionStackAboveEachOther)
{
    const int32_t before = HistorySize();
    ASSERT_TRUE(ClickStaff(kUpperStaff, 1, 1024));
    EXPECT_EQ(GetChordCursorStaff(), kUpperStaff);
    EXPECT_EQ(GetChordCursorMeasure(), 1);
    EXPECT_EQ(GetChordCursorPosition(), 1024);
    Type("C");
    Press(kEnter);
    EXPECT_FALSE(GetChordEntryField().IsOpen()) << "Enter closes the field";
    ASSERT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 1);
    // The count asserted just above guards this read: without a stored chord, index 0 would have
    // nothing to compare.
    ChordAssign first = Stored(kUpperStaff, 1, 0);
    EXPECT_EQ(first.horzDav, 1024);
    EXPECT_EQ(first.posadd, 12);
    EXPECT_EQ(first.lineadd, 0) << "the baseline window's value, which stays 0";
    EXPECT_EQ(first.fbLineadd, 0);
    EXPECT_EQ(HistorySize(), before + 1);

    // Up past the highest chord at the place opens a new chord there.
    const struct {
        const char* text;
        int16_t lineadd;
        int16_t fbLineadd;
    } stacked[] = {{"G", 48, 120}, {"F", 96, 240}};
    for (const auto& c : stacked) {
        SCOPED_TRACE(c.text);
        ClickStaff(kUpperStaff, 1, 1024);
        EXPECT_EQ(FieldText(), "C") << "the click opens the first chord at the place";
        // One Up per stored chord is exactly enough to leave the stack at the top. With C alone,
        // one press goes past it; with C and G, the first press reaches G and the second goes past
        // G. Index -1 with an empty text then means that typing makes a new chord.
        for (int16_t i = 0; i < CountStaffMeasureChords(kUpperStaff, 1); ++i)
            Press(kUp);
        ASSERT_TRUE(GetChordEntryField().IsOpen());
        EXPECT_EQ(GetChordEntryIndex(), -1);
        EXPECT_EQ(FieldText(), "");
        Type(c.text);
        Press(kEnter);
    }
    ASSERT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 3);
    // Chords are stored in the order they were typed, so index 1 is G and index 2 is F. The table
    // starts with G, hence the i - 1.
    for (int16_t i = 1; i < 3; ++i) {
        const ChordAssign chord = Stored(kUpperStaff, 1, i);
        EXPECT_EQ(chord.horzDav, 1024);
        EXPECT_EQ(chord.posadd, 12);
        EXPECT_EQ(chord.lineadd, stacked[i - 1].lineadd);
        EXPECT_EQ(chord.fbLineadd, stacked[i - 1].fbLineadd);
    }
    EXPECT_EQ(HistorySize(), before + 3) << "one undo step per chord";
    EXPECT_TRUE(MeasureHasChordFlag(1));
}

// Stepping goes by height and not by storage order. The chords are stored with lineadd 48, 0 and
// 96 as indices 0, 1 and 2, so from bottom to top the indices read 1, 0, 2.
TEST_F(ChordToolEntry, UpAndDownStepThroughTheStackedChords)
{
    for (int16_t lineadd : {int16_t(48), int16_t(0), int16_t(96)})
        PlaceDrawnChord(kUpperStaff, 2, 0, 12, lineadd);
    // The click opens the first stored chord, which is the middle one in height, so there is a
    // chord to reach in both directions.
    ClickStaff(kUpperStaff, 2, 0);
    EXPECT_EQ(GetChordEntryIndex(), 0) << "lineadd 48";
    const struct {
        uint32_t key;
        int16_t index;
    } steps[] = {{kUp, 2}, {kUp, -1}, {kDown, 2}, {kDown, 0}, {kDown, 1}, {kDown, -1}};
    // Going past either end gives index -1, a place for a new chord, and the field stays open.
    // From the place above the top, Down returns to index 2, then passes 0 and 1 and ends at -1
    // below the lowest.
    for (const auto& s : steps) {
        Press(s.key);
        EXPECT_EQ(GetChordEntryIndex(), s.index);
        EXPECT_TRUE(GetChordEntryField().IsOpen());
    }
}

// Leaving the field with the text it was opened with must not touch the record or add an undo
// step. The move itself still happens.
TEST_F(ChordToolEntry, UnchangedTextCommitsNothingAndTabReachesTheNextMeasure)
{
    ClickStaff(kUpperStaff, 1, 2048);
    Type("D");
    Press(kEnter);
    // The whole record is kept for comparison, so a rewrite that changed some other member of the
    // chord would show as well as a changed name.
    const ChordAssign made = Stored(kUpperStaff, 1, 0);
    const int32_t before = HistorySize();
    ClickStaff(kUpperStaff, 1, 2048);
    ASSERT_EQ(FieldText(), "D");
    EXPECT_EQ(GetChordEntryIndex(), 0);
    Press(kTab);
    EXPECT_EQ(HistorySize(), before) << "nothing was committed";
    EXPECT_TRUE(Stored(kUpperStaff, 1, 0) == made);
    EXPECT_EQ(GetChordCursorMeasure(), 2);
    EXPECT_EQ(GetChordCursorPosition(), 0);
    EXPECT_TRUE(GetChordEntryField().IsOpen()) << "the field reopens at the target";
    EXPECT_EQ(GetChordEntryIndex(), -1);
}

// Typing into a field opened on a chord replaces its text, and the commit writes to the same
// index. The chord count therefore stays at 1 and undo gets a single step, not a deletion followed
// by a creation.
TEST_F(ChordToolEntry, RetypingAChordReplacesItInOneStep)
{
    PlaceDrawnChord(kUpperStaff, 1, 0);
    ClickStaff(kUpperStaff, 1, 0);
    const int32_t before = HistorySize();
    Type("Bb");
    Press(kEnter);
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 1);
    const ChordAssign chord = Stored(kUpperStaff, 1, 0);
    // Counting C as 0, the letter B is degree 6, and the flat is kept apart from it as alteration
    // -1.
    EXPECT_EQ(ChordWordDegree(chord.showPlay), 6);
    EXPECT_EQ(ChordWordAlteration(chord.showPlay), -1);
    EXPECT_EQ(HistorySize(), before + 1);
}

// An emptied text, once committed, deletes the chord the field was opened on. Delete clears the
// text first, and nothing is removed from the score until Enter.
TEST_F(ChordToolEntry, EmptyingAnOpenedChordDeletesIt)
{
    PlaceDrawnChord(kUpperStaff, 1, 0);
    PlaceDrawnChord(kUpperStaff, 1, 2048);
    // ItemOf looks in the selection list, which holds no chord handles until they are built.
    // Without this call there would be nothing to double-click.
    RebuildChordHandles(true, true);
    const int32_t item = ItemOf(kUpperStaff, 1, 0);
    ASSERT_GE(item, 0);
    ASSERT_TRUE(ClickHandle(item, true)) << "a double-click opens the chord for typing";
    ASSERT_TRUE(GetChordEntryField().IsOpen());
    EXPECT_EQ(GetChordEntryIndex(), 0);
    EXPECT_TRUE(GetSelectionAt(item)->marked);
    EXPECT_TRUE(GetSelectionAt(item)->editMark);
    EXPECT_NE(FieldText(), "");
    // Taken after the double-click, so that the single step counted below belongs to the deletion
    // alone.
    const int32_t before = HistorySize();
    Press(kDelete);
    EXPECT_EQ(FieldText(), "") << "Delete in a field with text goes to the text";
    EXPECT_TRUE(GetChordEntryField().IsOpen());
    Press(kEnter);
    ASSERT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 1);
    // The indices within a measure stay gapless: deleting index 0 moves the chord at 2048 from
    // index 1 to index 0.
    EXPECT_EQ(Stored(kUpperStaff, 1, 0).horzDav, 2048) << "the later chord moved down";
    EXPECT_EQ(HistorySize(), before + 1);
    ASSERT_EQ(GetSelectionCount(), 1) << "no report of the deleted chord is left to build a handle";
    EXPECT_EQ(GetSelectionAt(0)->position, 2048);
}

// A suffix the user declines to accept leaves everything as it was and points at the unreadable
// part. In "Cxq" the root takes character 0, so the selection runs from 1 to 3 and covers "xq".
TEST_F(ChordToolEntry, ARefusedSuffixKeepsTheFieldOpenWithTheErrorSelected)
{
    ClickStaff(kUpperStaff, 1, 0);
    Type("Cxq");
    // The answer has to be queued before Enter, because the message box is answered while the key
    // is still being handled.
    StvPushMessageBoxAnswer(IDNO);
    const int32_t before = HistorySize();
    Press(kEnter);
    ASSERT_TRUE(GetChordEntryField().IsOpen());
    EXPECT_EQ(GetChordEntryField().block->GetSelectionStart(), 1);
    EXPECT_EQ(GetChordEntryField().block->GetSelectionEnd(), 3);
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 0);
    // The refusal must add neither a chord nor an undo step, since the same text is still open for
    // correction.
    EXPECT_EQ(HistorySize(), before);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);

    // Closing without the check accepts the chord as parsed.
    StvPushMessageBoxAnswer(IDNO);
    EndChordEntry();
    EXPECT_FALSE(GetChordEntryField().IsOpen());
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 1);
}

// Escape drops the typed text even though it would read as a valid chord; Enter on such a text
// stores it, as the stacking test shows.
TEST_F(ChordToolEntry, EscapeClosesWithoutStoring)
{
    ClickStaff(kUpperStaff, 1, 0);
    Type("E");
    Press(kEscape);
    EXPECT_FALSE(GetChordEntryField().IsOpen());
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 0);
}

// Checks the classification by itself, with no field open: the text state is passed in as a flag.
// A key that is not handled is left to the text, so plain Left and Right remain caret keys and
// take shift to move the chord cursor. Delete changes sides with the text: it edits while there is
// some and steps when there is none.
TEST_F(ChordToolEntry, KeysAreClassifiedForTheField)
{
    const struct {
        const char* name;
        uint32_t code;
        bool shift;
        bool empty;
        bool handled;
        bool moves;
    } cases[] = {
        {"Tab", kTab, false, false, true, true},
        {"Space", kSpace, false, false, true, true},
        {"Enter", kEnter, false, false, true, false},
        {"Escape", kEscape, false, true, true, false},
        {"Up", kUp, false, false, true, true},
        {"Down", kDown, false, true, true, true},
        {"Left", kLeft, false, false, false, false},
        {"shift Left", kLeft, true, false, true, true},
        {"Right", kRight, false, true, false, false},
        {"shift Right", kRight, true, true, true, true},
        {"Delete with text", kDelete, false, false, false, false},
        {"Delete in empty text", kDelete, false, true, true, true},
        {"a letter", 'A', false, true, false, false},
    };
    // Handled and moves are compared separately because Enter and Escape are handled but do not
    // step the cursor; treating handled as moving would make them reopen the field elsewhere.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChordEntryKeyClass kind = ClassifyChordEntryKey(Key(c.code, c.shift), c.empty);
        EXPECT_EQ(kind.handled, c.handled);
        EXPECT_EQ(kind.moves, c.moves);
    }
}

// A beat is 1024 units and a measure has four of them. Space from 3072 reaches 4096, the end of
// the measure, and so lands at 0 in the next one; backwards from 0 it lands on the last beat,
// 3072. A step beyond the score leaves the cursor where it was, so Tab in the last measure keeps
// 1024 and does not fall back to 0.
TEST_F(ChordToolEntry, TheCursorStepsByEntryAndByMeasure)
{
    const struct {
        const char* name;
        int16_t measure;
        int32_t position;
        uint32_t key;
        bool shift;
        int16_t toMeasure;
        int32_t toPosition;
    } cases[] = {
        {"Space to the next beat", 1, 1024, kSpace, false, 1, 2048},
        {"Space from the last beat wraps", 1, 3072, kSpace, false, 2, 0},
        {"shift Space back from 0 wraps", 2, 0, kSpace, true, 1, 3072},
        {"shift Left to the beat before", 1, 2048, kLeft, true, 1, 1024},
        {"shift Right", 3, 1024, kRight, true, 3, 2048},
        {"Delete in the empty field steps back", 2, 1024, kDelete, false, 2, 0},
        {"Tab to the next measure", 2, 2048, kTab, false, 3, 0},
        {"shift Tab to the measure before", 2, 2048, kTab, true, 1, 0},
        {"shift Tab at measure 1 stays", 1, 0, kTab, true, 1, 0},
        {"Tab at the last measure stays", kMeasures, 1024, kTab, false, kMeasures, 1024},
        {"Space past the end stays", kMeasures, 3072, kSpace, false, kMeasures, 3072},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clicks to its own start and ends with Escape, so no open field or cursor place
        // is carried into the next one.
        ClickStaff(kUpperStaff, c.measure, c.position);
        ASSERT_EQ(GetChordCursorPosition(), c.position);
        Press(c.key, c.shift);
        EXPECT_EQ(GetChordCursorMeasure(), c.toMeasure);
        EXPECT_EQ(GetChordCursorPosition(), c.toPosition);
        EXPECT_TRUE(GetChordEntryField().IsOpen());
        // No chord is stored in this test, so each place reached opens as a new entry.
        EXPECT_EQ(GetChordEntryIndex(), -1);
        Press(kEscape);
    }
    // Stepping about with an empty text must not leave empty chords behind.
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 0);
}

// One beat on from 1024 is the chord at 2048, so the step must open that chord for editing and
// mark its handle, just as opening it with the mouse does.
TEST_F(ChordToolEntry, ASteppedOntoChordIsOpenedAndMarked)
{
    PlaceDrawnChord(kUpperStaff, 1, 2048);
    ClickStaff(kUpperStaff, 1, 1024);
    RebuildChordHandles(false, true);  // the view's repaint
    Press(kSpace);
    EXPECT_EQ(GetChordEntryIndex(), 0);
    EXPECT_NE(FieldText(), "");
    // The pointer is looked up after the step and read again after Escape, so the test needs
    // closing to clear the mark on this same item and to leave the list in place.
    const SELECTIONS* item = GetSelectionAt(ItemOf(kUpperStaff, 1, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->marked);
    EXPECT_TRUE(item->editMark);
    Press(kEscape);
    EXPECT_FALSE(item->editMark) << "closing clears the edit marks";
}

// A multi-measure rest hides its inner measures in page view, and Tab must not stop in one that
// cannot be seen. Scroll view shows each measure, so there the step is a plain one.
TEST_F(ChordToolEntry, TabPassesOverTheInnerMeasuresOfARestInPageViewOnly)
{
    MultiMeasRest rest;
    // The end is exclusive: a rest saved at 2 with endMeasure 4 covers measures 2 and 3. In page
    // view Tab from 2 therefore reaches 4, and shift Tab from 4 returns to 2, the start of the
    // rest, rather than to 3.
    rest.endMeasure = 4;
    ASSERT_TRUE(rest.Save(2));  // measures 2 and 3 shown as one rest
    const struct {
        int mode;
        int16_t reached;
    } cases[] = {{kPageViewMode, 4}, {kScrollViewMode, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SetWindowViewMode(frame, c.mode);
        ClickStaff(kUpperStaff, 2, 0);
        Press(kTab);
        EXPECT_EQ(GetChordCursorMeasure(), c.reached);
        ClickStaff(kUpperStaff, c.reached, 0);
        Press(kTab, true);
        EXPECT_EQ(GetChordCursorMeasure(), 2);
        Press(kEscape);
    }
    SetWindowViewMode(frame, kPageViewMode);
}

// In the modes other than typed entry a click moves the cursor handle but opens no field. Typed
// entry is mode 0, and choosing it at the end brings the field back.
TEST_F(ChordToolEntry, OtherInputModesOpenNoField)
{
    for (int32_t command : {kChordCmdMode2, kChordCmdMode3, kChordCmdMode4}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(GetChordTool().SendMenuCommand(TM_MENU_DATA(command, false)));
        // The mode is derived from the command id, which requires the three ids to be consecutive:
        // kChordCmdMode3 is one above kChordCmdMode2 and gives 1 + 2 = 3.
        EXPECT_EQ(GetChordInputMode(), command - kChordCmdMode2 + 2);
        ClickStaff(kUpperStaff, 2, 1024);
        EXPECT_FALSE(GetChordEntryField().IsOpen());
        EXPECT_EQ(GetChordCursorHandle().itemKind, kChordCursorItemKind) << "the cursor handle follows the click";
    }
    GetChordTool().SendMenuCommand(TM_MENU_DATA(kChordCmdTypedEntry, false));
    EXPECT_EQ(GetChordInputMode(), 0);
    ClickStaff(kUpperStaff, 2, 1024);
    EXPECT_TRUE(GetChordEntryField().IsOpen());
}

// A click on the staff while chords are marked is spent on removing the marks. The same click
// repeated finds nothing marked and opens the field.
TEST_F(ChordToolEntry, AFirstClickWithMarkedChordsOnlyDeselects)
{
    PlaceDrawnChord(kUpperStaff, 1, 0);
    RebuildChordHandles(true, true);
    MarkAllSelections();
    ClickStaff(kUpperStaff, 2, 1024);
    EXPECT_FALSE(GetChordEntryField().IsOpen());
    // An index of -1 from the search, started before the first item, means that no marked item is
    // left.
    EXPECT_EQ(NextSelectionIndex(-1, true, true), -1);
    ClickStaff(kUpperStaff, 2, 1024);
    EXPECT_TRUE(GetChordEntryField().IsOpen());
}

TEST_F(ChordToolEntry, TheMenuTicksFollowTheOptions)
{
    HMENU menu = CreatePopupMenu();
    // The items must really exist in the menu: GetMenuState returns -1 for an unknown id, which
    // has every bit set, and the checks for a tick or a grey state below would then pass for
    // nothing.
    for (UINT command : {62028u, 62029u, 62030u, 62031u, 62032u, 62034u, 62035u, 62036u, 62037u, 62039u})
        AppendMenuA(menu, MF_STRING, command, "item");
    ChordTool& tool = GetChordTool();
    tool.SendMenuCommand(TM_MENU_DATA(kChordCmdMode3, false));
    ASSERT_TRUE(tool.SendAdjustMenus(menu));
    EXPECT_TRUE(GetMenuState(menu, 62031, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, 62028, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(menu, 62029, MF_BYCOMMAND) & MF_GRAYED) << "MIDI input only in typed entry";
    EXPECT_TRUE(GetMenuState(menu, 62037, MF_BYCOMMAND) & MF_GRAYED) << "fretboards are not shown";
    EXPECT_TRUE(GetMenuState(menu, 62036, MF_BYCOMMAND) & MF_CHECKED);
    tool.SendMenuCommand(TM_MENU_DATA(kChordCmdTypedEntry, false));
    // Fretboards have to be shown before their baseline can be chosen for positioning, because
    // that command is greyed while they are hidden.
    SetShowFretboards(true);
    tool.SendMenuCommand(TM_MENU_DATA(kChordCmdFretboardBaseline, false));
    tool.SendAdjustMenus(menu);
    EXPECT_TRUE(GetMenuState(menu, 62028, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, 62029, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, 62037, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(menu, 62034, MF_BYCOMMAND) & MF_CHECKED);
    SetShowFretboards(false);
    EXPECT_EQ(GetChordPositioningBaseline(), int16_t(kChordBaselineTag)) << "1013 reads as 1010 while hidden";
    // Hiding the fretboards changed how the stored choice is read, not the choice itself, so the
    // chord baseline is chosen explicitly before the test ends.
    tool.SendMenuCommand(TM_MENU_DATA(kChordCmdChordBaseline, false));
    DestroyMenu(menu);
}

namespace {

// Helpers for the score's default chord baseline and the parts' view of it. A linked part reads
// the score's value; an unlinked one has its own value stored under its part number. Which of them
// a load returns depends on the global CurrentPartID, where 0 is the score. The parts are added
// before the defaults are saved.
class ChordToolBaselineDefaults : public ChordToolDocument {
protected:
    static constexpr int16_t kUnlinkedPart = 1;
    static constexpr int16_t kLinkedPart = 2;

    // A fatal assertion in a helper like this leaves the helper, not the calling test, so a part
    // that could not be added also shows up in the checks that follow.
    static void AddPart(int16_t part) { ASSERT_GE(CreateOtherRecord(kPartDefinitionTag, uint16_t(part), nullptr), 0); }
    static void SaveScoreDefault(int32_t value)
    {
        Baseline score;
        score.offset = value;
        ASSERT_TRUE(SaveBaseline(score, int16_t(kChordBaselineTag), 0, 0, false));
    }
    // The part keeps a chord baseline default of its own.
    static void UnlinkPartDefault(int16_t part, int32_t value)
    {
        // The unlink mask belongs to the partial-shared manager, so the general manager for the
        // tag has to be cast down, and the cast is checked before use.
        auto* shared = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kChordBaselineTag));
        ASSERT_NE(shared, nullptr);
        Baseline mask;
        // The value -1 has all bits set, so the mask claims the whole offset member for the part.
        // The mask is not a baseline value, although it uses the same record type.
        mask.offset = -1;
        Baseline own;
        own.offset = value;
        // The part number in the key directs both the mask and the value to the part's own record
        // and leaves the score's default untouched.
        const DetailRecKey key(kChordBaselineTag, 0, 0, part, 0);
        shared->SaveUnlinkMask(key, reinterpret_cast<const DETAILBLOCK*>(&mask), nullptr);
        shared->SavePartDataMultiple(key, 1, reinterpret_cast<const DETAILBLOCK*>(&own), nullptr);
    }
    static int32_t ValueIn(int16_t part, uint16_t tag)
    {
        // The load reads the part from a global, so that is switched for this one call and put
        // back before either return. A missing baseline gives INT32_MIN, which keeps it apart from
        // a stored offset of 0.
        const int16_t kept = CurrentPartID;
        CurrentPartID = part;
        Baseline b;
        const bool found = LoadBaseline(&b, int16_t(tag), 0, 0);
        CurrentPartID = kept;
        return found ? b.offset : INT32_MIN;
    }
    bool ToggleFretboards() { return GetChordTool().SendMenuCommand(TM_MENU_DATA(kChordCmdShowFretboards, false)); }
};

}  // namespace

// Compares one baseline across the score and its parts. Here the score answers 1 because a part
// differs, the linked part 2 and the unlinked part 0. The last case asks the unlinked part about
// system 3, for which this test stores nothing, and gets 3.
TEST_F(ChordToolBaselineDefaults, TheLinkStateOfAPartsChordBaselineDefault)
{
    AddPart(kUnlinkedPart);
    AddPart(kLinkedPart);
    SaveScoreDefault(200);
    UnlinkPartDefault(kUnlinkedPart, 50);
    // Confirms that the two parts really differ in linkage before the states are judged; otherwise
    // a failed setup would look like a wrong comparison.
    ASSERT_EQ(ValueIn(kUnlinkedPart, kChordBaselineTag), 50);
    ASSERT_EQ(ValueIn(kLinkedPart, kChordBaselineTag), 200);
    const struct {
        int16_t part;
        int16_t system;
        int32_t state;
    // The score answers over every part: one of them keeps its own value.
    } cases[] = {{0, 0, 1}, {kLinkedPart, 0, 2}, {kUnlinkedPart, 0, 0}, {kUnlinkedPart, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        CurrentPartID = c.part;
        EXPECT_EQ(CompareBaselineWithParts(int16_t(kChordBaselineTag), c.system, 0, 0), c.state);
    }
    // The loop leaves the unlinked part current, so the global is set back to the score.
    CurrentPartID = 0;
}

// Showing fretboards raises the chord baseline by 144 (200 to 344) and creates a fretboard default
// at 302; hiding them takes the 144 off again. The linked part reads the score's record, so
// treating it separately would raise the same record twice, to 488.
TEST_F(ChordToolBaselineDefaults, ShowingFretboardsTwiceReturnsTheChordBaselineDefault)
{
    AddPart(kLinkedPart);
    SaveScoreDefault(200);
    const int32_t before = HistorySize();
    ASSERT_TRUE(ToggleFretboards());
    EXPECT_TRUE(GetShowFretboards());
    EXPECT_EQ(CurrentPartID, 0) << "the part that was current is current again";
    EXPECT_EQ(ValueIn(0, kChordBaselineTag), 344);
    EXPECT_EQ(ValueIn(0, kFretboardBaselineTag), 302);
    EXPECT_EQ(ValueIn(kLinkedPart, kChordBaselineTag), 344) << "the linked part is not raised a second time";
    EXPECT_EQ(HistorySize(), before + 1);

    ASSERT_TRUE(ToggleFretboards());
    EXPECT_FALSE(GetShowFretboards());
    EXPECT_EQ(ValueIn(0, kChordBaselineTag), 200);
    EXPECT_EQ(ValueIn(kLinkedPart, kChordBaselineTag), 200);
    EXPECT_EQ(ValueIn(0, kFretboardBaselineTag), 302) << "the fretboard default keeps the first value";
    EXPECT_EQ(HistorySize(), before + 2);
}

// An unlinked part has a record of its own that a change to the score does not reach, so the
// switch must shift it as well: 50 + 144 = 194, and back to 50. The score's own 200 goes to 344
// and back independently.
TEST_F(ChordToolBaselineDefaults, APartWithItsOwnDefaultIsTreatedToo)
{
    AddPart(kUnlinkedPart);
    SaveScoreDefault(200);
    UnlinkPartDefault(kUnlinkedPart, 50);
    ASSERT_TRUE(ToggleFretboards());
    EXPECT_EQ(ValueIn(kUnlinkedPart, kChordBaselineTag), 194);
    EXPECT_EQ(ValueIn(0, kChordBaselineTag), 344);
    ASSERT_TRUE(ToggleFretboards());
    EXPECT_EQ(ValueIn(kUnlinkedPart, kChordBaselineTag), 50);
    EXPECT_EQ(ValueIn(0, kChordBaselineTag), 200);
}

// With no default stored there is nothing to raise, and the switch must not create a chord or
// fretboard baseline on the way.
TEST_F(ChordToolEntry, WithoutAChordBaselineDefaultTheSwitchOnlyTogglesTheOption)
{
    GetChordTool().SendMenuCommand(TM_MENU_DATA(kChordCmdShowFretboards, false));
    EXPECT_TRUE(GetShowFretboards());
    Baseline b;
    EXPECT_FALSE(LoadBaseline(&b, int16_t(kChordBaselineTag), 0, 0));
    EXPECT_FALSE(LoadBaseline(&b, int16_t(kFretboardBaselineTag), 0, 0));
}

TEST_F(ChordToolEntry, TheContextMenuDeletesTheChordUnderTheClick)
{
    PlaceDrawnChord(kUpperStaff, 1, 0);
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    RebuildChordHandles(true, true);
    // The item of chord index 1, at 1024, is clicked, so the chord left at position 0 proves that
    // the menu acted on the one under the pointer and not simply on the first.
    const int32_t item = ItemOf(kUpperStaff, 1, 1);
    TM_MOUSECLICK_DATA data = ClickData(GetSelectionAt(item)->point);
    data.window = view;
    StvPushPopupMenuAnswer(kChordContextDelete);
    ASSERT_TRUE(GetChordTool().SendContextMenu(data));
    ASSERT_EQ(StvPopupMenuLogCount(), 1);
    StvPopupMenuRecord shown;
    ASSERT_TRUE(StvGetPopupMenuLog(0, &shown));
    EXPECT_EQ(shown.answer, UINT(kChordContextDelete));
    ASSERT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 1);
    EXPECT_EQ(Stored(kUpperStaff, 1, 0).horzDav, 0);
}

// The glyph flag is saved into the chord before the handles are built and the menu is opened. The
// queued choice is then turned into 0, because the command it names is greyed, and the chord
// remains.
TEST_F(ChordToolEntry, AGlyphFretboardGreysItsEditCommand)
{
    const int16_t index = PlaceDrawnChord(kUpperStaff, 1, 0);
    ChordAssign chord = Stored(kUpperStaff, 1, index);
    chord.fbData |= kChordGlyphFretboard;
    ASSERT_TRUE(chord.Save(kUpperStaff, 1, index));
    RebuildChordHandles(true, true);
    TM_MOUSECLICK_DATA data = ClickData(GetSelectionAt(ItemOf(kUpperStaff, 1, 0))->point);
    data.window = view;
    StvPushPopupMenuAnswer(kChordContextEditFretboard);
    ASSERT_TRUE(GetChordTool().SendContextMenu(data));
    StvPopupMenuRecord shown;
    ASSERT_TRUE(StvGetPopupMenuLog(0, &shown));
    EXPECT_EQ(shown.answer, 0u) << "a greyed command cannot be chosen";
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 1);

    TM_MOUSECLICK_DATA nowhere = ClickData(POINT{5, 5});
    EXPECT_FALSE(GetChordTool().SendContextMenu(nowhere)) << "no chord under the point: no menu";
    // The count stays at 1 from the first click, so the miss did not put up a menu that was merely
    // dismissed.
    EXPECT_EQ(StvPopupMenuLogCount(), 1);
}

// With no field open, Delete removes the marked chords themselves. A measure's chord flag has to
// go with its last chord: measure 2 loses it, while measure 1 still has one chord and keeps it.
TEST_F(ChordToolEntry, DeleteRemovesTheMarkedChordsAndTheirItems)
{
    PlaceDrawnChord(kUpperStaff, 1, 0);
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    PlaceDrawnChord(kUpperStaff, 2, 0);
    RebuildChordHandles(true, true);
    GetSelectionAt(ItemOf(kUpperStaff, 1, 0))->marked = true;
    GetSelectionAt(ItemOf(kUpperStaff, 2, 0))->marked = true;
    const int32_t before = HistorySize();
    ASSERT_TRUE(Press(kDelete));
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 1);
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, 2), 0);
    EXPECT_FALSE(MeasureHasChordFlag(2));
    EXPECT_TRUE(MeasureHasChordFlag(1));
    EXPECT_EQ(HistorySize(), before + 1) << "one undo step for the whole deletion";
    EXPECT_EQ(GetSelectionCount(), 1);
    // Deleting index 0 moves the chord at 1024 down to index 0, and its item must follow. An item
    // still holding 1 would refer to a chord that is no longer there.
    EXPECT_EQ(GetSelectionAt(0)->keyLow, 0) << "the remaining chord's item took the lower index";
    EXPECT_EQ(GetSelectionAt(0)->position, 1024);
}

// An int16_t measure number cannot count past 32767, so a walk over the measures that waits for a
// number above the last one would not finish. The deletion has to stop at this measure and still
// clear its chord flag.
TEST_F(ChordToolEntry, DeletingAMarkedChordOfTheLastMeasureAScoreCanHaveEnds)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    MeasSpecData record = CommonTimeMeasureRecord(int16_t(kMeasureWidth));
    record.auxflag = 4;
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure, record));
    ChordAssign chord;
    chord.horzDav = 1024;
    const int16_t index = chord.CreateInMeasure(kUpperStaff, kLastMeasure);
    ASSERT_GE(index, 0);
    ASSERT_EQ(CountStaffMeasureChords(kUpperStaff, kLastMeasure), 1);
    // Its item as the tool keeps it; the measure is not on screen.
    SELECTIONS* item = GetSelectionAt(NewSelection());
    ASSERT_NE(item, nullptr);
    // These members tie the item to its record: the kind, then staff, measure and chord index. The
    // deletion works from marked items, so it needs them filled in just as a built handle would
    // have them.
    item->itemKind = kChordAssignTag;
    item->staff = kUpperStaff;
    item->measure = kLastMeasure;
    item->keyLow = uint16_t(index);
    SetChordItemRole(*item, kChordHandleSymbol);
    item->marked = true;
    DeleteSelectedChords();
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, kLastMeasure), 0);
    EXPECT_FALSE(MeasureHasChordFlag(kLastMeasure));
}

TEST_F(ChordToolEntry, EveryChordItemShowsThePlainSquareAndKeepsWhatItStandsFor)
{
    // Each item's square: drawn, the plain kind, centred on the corner of
    // what it stands for, as large as any other, and hit where it shows.
    RECT first{};
    // The first call stores its rectangle in the captured variable, and later calls compare their
    // widths with it, so the first item is compared with itself. An equal left and right edge
    // means that nothing has been stored yet.
    const auto expectSquare = [&first](int32_t i) {
        SCOPED_TRACE(i);
        const SELECTIONS& item = *GetSelectionAt(i);
        EXPECT_TRUE(item.IsVisible()) << "a chord's square is drawn";
        EXPECT_EQ(item.handleKind, kHandleSquare);
        const RECT r = item.GetHandleRect(0, 0);
        EXPECT_EQ(r.left, item.point.x - (r.right - r.left) / 2) << "centred on the chord's corner";
        if (first.right == first.left)
            first = r;
        EXPECT_EQ(r.right - r.left, first.right - first.left) << "as large as the others";
        // The hit test must return this very index, so a neighbouring square lying over the point
        // would fail the check too.
        EXPECT_EQ(HitTestSelections(item.point), i) << "and clicked where it shows";
    };

    SetShowFretboards(true);
    PlaceDrawnChord(kUpperStaff, 1, 0, 12, 0, true);
    RebuildChordHandles(true, true);
    const int32_t withBoard = ItemOf(kUpperStaff, 1, 0);
    const int32_t board = ItemOf(kUpperStaff, 1, 0, true);
    ASSERT_GE(withBoard, 0);
    ASSERT_GE(board, 0);
    // A chord with a shown fretboard has two items, and the symbol's role records that it has a
    // companion. The same chord gets a different role further down, once the fretboard is hidden.
    EXPECT_EQ(ChordItemRole(*GetSelectionAt(withBoard)), kChordHandleSymbolWithFretboard);
    EXPECT_EQ(ChordItemRole(*GetSelectionAt(board)), kChordHandleFretboard);
    expectSquare(withBoard);
    expectSquare(board);

    // With fretboards not shown the symbol stands alone.
    SetShowFretboards(false);
    // Changing the option does not alter items already in the list; the rebuild drops the
    // fretboard's item and gives the symbol its new role.
    RebuildChordHandles(true, true);
    const int32_t alone = ItemOf(kUpperStaff, 1, 0);
    ASSERT_GE(alone, 0);
    EXPECT_LT(ItemOf(kUpperStaff, 1, 0, true), 0);
    EXPECT_EQ(ChordItemRole(*GetSelectionAt(alone)), kChordHandleSymbol);
    expectSquare(alone);
}

TEST_F(ChordToolEntry, ARubberBandMarksTheHandlesItCoversWithTheirFretboards)
{
    SetShowFretboards(true);
    PlaceDrawnChord(kUpperStaff, 1, 0, 12, 0, true);
    PlaceDrawnChord(kUpperStaff, 1, 3072, 12, 0, true);
    RebuildChordHandles(true, true);
    const POINT first = GetSelectionAt(ItemOf(kUpperStaff, 1, 0))->point;
    // The press starts 10 pixels left of and above the handle, beside it and not on it, so that it
    // begins a band instead of taking hold of the chord.
    const POINT from{first.x - 10, first.y - 10};
    // The drag is queued before the press because the tool follows the mouse to its release inside
    // the mouse-down call.
    QueueDrag(from, POINT{20, 20});
    SetCurrentTracker(TrackerIndexOf(kUpperStaff, 1));
    ASSERT_TRUE(GetChordTool().SendMouseDown(ClickData(from)));
    EXPECT_FALSE(GetChordEntryField().IsOpen()) << "a band selects and opens nothing";
    EXPECT_TRUE(GetSelectionAt(ItemOf(kUpperStaff, 1, 0))->marked);
    EXPECT_TRUE(GetSelectionAt(ItemOf(kUpperStaff, 1, 0, true))->marked) << "the symbol's fretboard comes along";
    EXPECT_FALSE(GetSelectionAt(ItemOf(kUpperStaff, 1, 1))->marked);
    EXPECT_FALSE(GetSelectionAt(ItemOf(kUpperStaff, 1, 1, true))->marked);
}

// The answer has two meanings. With a field open, a right click anywhere commits the text, closes
// the field and reports true, even at a point without a handle. With none open, it reports whether
// a handle was hit.
TEST_F(ChordToolEntry, ARightClickClosesTheFieldOrAnswersWhetherItHitsAHandle)
{
    PlaceDrawnChord(kUpperStaff, 2, 0);
    ClickStaff(kUpperStaff, 1, 1024);
    Type("A");
    ASSERT_TRUE(GetChordTool().SendRightMouseDown(ClickData(POINT{1, 1})));
    EXPECT_FALSE(GetChordEntryField().IsOpen());
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 1) << "closed with commit";
    ASSERT_TRUE(GetChordTool().SendAfterPaint()) << "the repaint builds the handles";
    const int32_t item = ItemOf(kUpperStaff, 2, 0);
    ASSERT_GE(item, 0);
    EXPECT_TRUE(GetChordTool().SendRightMouseDown(ClickData(GetSelectionAt(item)->point)));
    EXPECT_FALSE(GetChordTool().SendRightMouseDown(ClickData(POINT{1, 1})));
}

// The paint of the current view: what the paint loop sends the tool around
// the drawing of that view.
void PaintTheCurrentView()
{
    // The hide message comes before the show message, as around a real paint. The tests below rely
    // on this pair to build missing handles and to leave an open field as it is.
    GetChordTool().SendHideFeedback(1);
    GetChordTool().SendShowFeedback();
}

TEST_F(ChordToolEntry, APaintOfTheCurrentViewBuildsTheItemsTheContextMenuNeeds)
{
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    // Starting from an empty list proves that the items found afterwards come from the paint and
    // not from placing the chord.
    ASSERT_EQ(GetSelectionCount(), 0);
    PaintTheCurrentView();
    const int32_t item = ItemOf(kUpperStaff, 1, 0);
    ASSERT_GE(item, 0) << "the current view's chords get their items as any other view's";
    EXPECT_EQ(HitTestSelections(GetSelectionAt(item)->point), item);
    TM_MOUSECLICK_DATA data = ClickData(GetSelectionAt(item)->point);
    StvPushPopupMenuAnswer(kChordContextDelete);
    ASSERT_TRUE(GetChordTool().SendContextMenu(data)) << "a right click on the chord opens its menu";
    ASSERT_EQ(StvPopupMenuLogCount(), 1);
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 0);
}

// Marking a region for repainting during a paint would cause another paint, and so on without end.
// The test marks every square, runs the paint messages and requires the view to have no region
// waiting, both with and without an open field.
TEST_F(ChordToolEntry, APaintOfTheCurrentViewLeavesNothingToPaintAgain)
{
    SetShowFretboards(true);
    PlaceDrawnChord(kUpperStaff, 1, 0, 12, 0, true);
    PlaceDrawnChord(kUpperStaff, 1, 2048);
    RebuildChordHandles(true, true);
    ASSERT_GE(ItemOf(kUpperStaff, 1, 0, true), 0);
    // Windows keeps no update region for a hidden window, so both the frame and the view have to
    // be shown for the checks to mean anything.
    ShowWindow(frame, SW_SHOW);
    ShowWindow(view, SW_SHOW);
    RECT area{0, 0, 0, 0};
    RECT probe{10, 10, 20, 20};
    // A control: it shows that a marked region can be seen in this setup, without which the later
    // check for no region would pass even if the paint marked one.
    InvalidateRect(view, &probe, FALSE);
    ASSERT_TRUE(GetUpdateRect(view, &area, FALSE)) << "the view keeps a region marked for painting";
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "with the field open" : "without a field");
        if (open) {
            // The first round leaves all items marked, and a click with marked chords only removes
            // the marks, so they are cleared here for the click to open the field.
            UnmarkAllSelections();
            ClickStaff(kUpperStaff, 1, 1024);
            Type("G");
            ASSERT_TRUE(GetChordEntryField().IsOpen());
        }
        // The fixture's page lies above the view's top: the squares are
        // moved into it, where a region marked for them would show.
        for (int32_t i = 0; i < GetSelectionCount(); ++i) {
            GetSelectionAt(i)->marked = true;
            if (GetSelectionAt(i)->point.y < 0)
                GetSelectionAt(i)->OffsetDevicePosition(0, 1500);
        }
        // Clears whatever the setup has marked, so that any region found after the paint was
        // marked by the paint itself.
        ValidateRect(view, nullptr);
        PaintTheCurrentView();
        EXPECT_FALSE(GetUpdateRect(view, &area, FALSE)) << "a paint that marks its own squares never ends";
        if (open)
            EXPECT_TRUE(GetChordEntryField().IsOpen()) << "the paint keeps the typing";
        else
            EXPECT_GE(ItemOf(kUpperStaff, 1, 1), 0);
    }
    Press(kEscape);
}

// Called for a modal dialog while it is running, and presses OK in the style dialog alone.
// SendMessageA returns after the dialog has handled the command, which packs the button id in the
// low word and the click notification in the high word.
void PressOkInTheStyleDialog(HWND dialog, int templateId, void*)
{
    if (templateId == int(kFretStyleDialogTemplate))
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(ChordToolEntry, TheFretboardStyleCommandOpensTheStyleDialog)
{
    ASSERT_TRUE(LoadResourceLibrary());
    HINSTANCE kept = AfxGetResourceHandle();
    // MFC looks up dialog templates through this handle, so it points to the resource library
    // while the dialog runs.
    AfxSetResourceHandle(ResourceLibraryHandle);
    StvClearModalDialogLog();
    // The driver has to be in place before the command, because a modal dialog holds the call
    // until it is closed.
    StvSetModalDialogDriver(PressOkInTheStyleDialog, nullptr);
    // A non-fatal check on purpose of order: the lines after it must run even on failure, to
    // remove the driver and put the resource handle back before the library it refers to is freed.
    EXPECT_TRUE(GetChordTool().SendMenuCommand(TM_MENU_DATA(kChordCmdFretboardStyle, false)));
    StvSetModalDialogDriver(nullptr, nullptr);
    AfxSetResourceHandle(kept);
    FreeResourceLibrary();
    ASSERT_EQ(StvModalDialogLogCount(), 1);
    StvModalDialogRecord run{};
    ASSERT_TRUE(StvGetModalDialogLog(0, &run));
    EXPECT_EQ(run.templateId, int(kFretStyleDialogTemplate));
    EXPECT_EQ(run.result, IDOK);
}


}  // namespace chord_tool_test
