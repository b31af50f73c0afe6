// Syllables typed under the notes are stored at their place in the lyric
// and assigned to the entry; the editor moves from entry to entry; the
// window's text edits keep the assignments on their notes.
#include "lyric_score.h"

#include "stv/texttools/lyric_export.h"
#include "stv/texttools/lyric_text_tracking.h"
#include "stv/texttools/lyric_typing.h"
#include "velmar/db/undo_edit.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/util/tool_key_messages.h"

namespace lyric_typing_test {

namespace {

using lyric_score::kNote;
using lyric_score::kRest;
using lyric_score::kGrace;
using lyric_score::kStaff;
using lyric_score::Pairs;

bool ShowsEveryMeasure(int16_t, int16_t)
{
    return true;
}

// Refuses each measure, to show that a move asks the view before it changes the entry or the
// measure.
bool ShowsNoMeasure(int16_t, int16_t)
{
    return false;
}

// Typing and text tracking read global options and a global scroller; the fixture sets them for
// one test and puts them back. Rows of a table may run TearDown and SetUp again to start from an
// untouched score.
class LyricTyping : public lyric_score::LyricScore {
protected:
    void SetUp() override
    {
        LyricScore::SetUp();
        SetLyricViewScroller(&ShowsEveryMeasure);
        keptSpacing = GetProgramOption(kOptionAutoMusicSpacing);
        SetProgramOption(kOptionAutoMusicSpacing, 0);
        keptOnDelete = GetShiftLyricsOnDelete();
        keptOnInsert = GetShiftLyricsOnInsert();
    }
    void TearDown() override
    {
        // An editor left open by a test is closed while its score still exists; the base's
        // TearDown comes last for the same reason.
        FinishLyricTyping();
        SetShiftLyricsOnDelete(keptOnDelete);
        SetShiftLyricsOnInsert(keptOnInsert);
        SetProgramOption(kOptionAutoMusicSpacing, keptSpacing);
        SetLyricViewScroller(nullptr);
        LyricScore::TearDown();
    }
    static std::string Verse(uint16_t number = 1)
    {
        const char* text = GetTextData(2001, number);
        // A verse that isn't stored gives a null pointer, from which a std::string must not be
        // built; it compares as empty instead.
        return text ? text : "";
    }
    static void Type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            TM_KEYDOWN_DATA key;
            // Through uint8_t, because a negative char would spread its sign over the upper bits
            // of the key code.
            key.keyCode = uint8_t(*c);
            EXPECT_TRUE(LyricTypingKeyDown(key)) << *c;
        }
    }

    uint8_t keptSpacing = 0;
    bool keptOnDelete = false;
    bool keptOnInsert = true;
};

}  // namespace

TEST_F(LyricTyping, EachTerminatorStoresTheSyllableWithItsBreakAndAssignsIt)
{
    struct Case {
        const char* typed;
        uint16_t terminator;
        const char* text;
    };
    // A hyphen or a space replaces the break after the syllable, so "Sing" with a space turns
    // "Glo-" into "Sing ". Terminator 0 leaves the break that is there, and the text stays
    // "Glo-ri-a".
    const Case cases[] = {
        {"Glo", '-', "Glo-ri-a"},
        {"Sing", ' ', "Sing ri-a"},
        {"Glo", 0, "Glo-ri-a"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        UseVerse("Glo-ri-a");
        const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote});
        std::string typed = c.typed;
        // A hyphen is part of the text handed over as well as being the terminator; a space is
        // passed as the terminator alone.
        if (c.terminator == '-')
            typed += '-';
        // Both flags start at the value that would be wrong for some row, so CommitSyllable has to
        // write them. "Sing" is the one row that must report a change.
        bool already = true;
        bool changed = false;
        EXPECT_FALSE(CommitSyllable(typed.c_str(), &already, e[0], c.terminator, &changed)) << c.typed;
        EXPECT_EQ(Verse(), c.text) << c.typed;
        EXPECT_EQ(changed, Verse() != "Glo-ri-a") << c.typed;
        EXPECT_FALSE(already);
        EXPECT_EQ(Assignments(e), (Pairs{{e[0], 1}})) << c.typed;
        EXPECT_TRUE(HasLyricsFlag(e[0]));
    }
}

TEST_F(LyricTyping, RetypingTheSyllableAnEntryCarriesKeepsItsOneAssignment)
{
    UseVerse("Glo-ri-a");
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote});
    Assign(e[0], 1);
    bool already = false;
    EXPECT_FALSE(CommitSyllable("Gla", &already, e[0], '-', nullptr));
    // The entry already carries syllable 1, so its text is replaced and no second assignment is
    // added to the note.
    EXPECT_TRUE(already);
    EXPECT_EQ(Verse(), "Gla-ri-a");
    EXPECT_EQ(Assignments(e), (Pairs{{e[0], 1}}));
}

TEST_F(LyricTyping, AnEmptySyllableWithAHyphenRemovesItAndRenumbersTheLaterOnes)
{
    UseVerse("Glo-ri-a");
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote});
    Assign(e[0], 1);
    Assign(e[1], 2);
    Assign(e[2], 3);
    // The commit takes its place in the verse from the current syllable, so 2 must be chosen
    // before "ri" can be removed.
    SetCurrentSyllable(2, false);
    bool changed = false;
    // True tells the caller that a syllable was removed, where the stores above answer false.
    // "ri-" goes along with e[1]'s assignment, and "a" moves from third to second place, so e[2]
    // changes from 3 to 2.
    EXPECT_TRUE(CommitSyllable("-", nullptr, e[1], '-', &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Verse(), "Glo-a");
    EXPECT_EQ(Assignments(e), (Pairs{{e[0], 1}, {e[2], 2}}));
    EXPECT_FALSE(HasLyricsFlag(e[1]));
}

TEST_F(LyricTyping, TypingThroughTheEditorStoresOneUndoStepPerSyllableAndMovesOn)
{
    // The rest in the middle shows that the editor stops at rests too and that a syllable can be
    // assigned to one.
    const std::vector<int32_t> e = Store(1, {kNote, kRest, kNote});
    SetCurrentLyric(1, kLyricAssignVerseTag);
    SetLyricStaff(kStaff);
    SetLyricMeasure(1);
    ASSERT_TRUE(BeginLyricTyping(e[0]));
    EXPECT_TRUE(IsLyricTypingActive());
    LyricAssign pending;
    EXPECT_TRUE(GetLyricTypingTemplate(&pending));
    Type("Ah");
    EXPECT_EQ(GetLyricTypingText(), "Ah");
    EXPECT_EQ(AdvanceLyricEntry(' ', +1), e[1]);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    EXPECT_TRUE(IsLyricTypingActive()) << "typing goes on at the rest";
    EXPECT_EQ(GetCurrentSyllable(), 2);
    Type("men");
    // Terminator 0 at the end of the verse still leaves a break: the text ends as "Ah men " with
    // its space.
    EXPECT_EQ(AdvanceLyricEntry(0, +1), e[2]);
    // Nothing was typed at e[2], so closing the editor there adds neither a syllable nor an
    // assignment.
    FinishLyricTyping();
    EXPECT_FALSE(IsLyricTypingActive());
    EXPECT_FALSE(GetLyricTypingTemplate(nullptr));
    EXPECT_EQ(Assignments(e), (Pairs{{e[0], 1}, {e[1], 2}}));
    EXPECT_EQ(CountSyllables(Verse().c_str()), 2);
    EXPECT_EQ(GetLyricBlockText(2001, 1), "Ah men ");
}

TEST_F(LyricTyping, MovingPastTheLastEntryFailsAndKeepsTheEntry)
{
    const std::vector<int32_t> e = Store(1, {kNote, kNote});
    SetLyricStaff(kStaff);
    SetLyricMeasure(1);
    SetLyricEntry(e[1]);
    EXPECT_FALSE(MoveToLyricEntry(e[1], +1));
    EXPECT_EQ(GetLyricEntry(), e[1]);
    EXPECT_TRUE(MoveToLyricEntry(e[1], -1));
    EXPECT_EQ(GetLyricEntry(), e[0]);
}

TEST_F(LyricTyping, AMoveTheViewCannotShowChangesNothing)
{
    const std::vector<int32_t> e = Store(1, {kNote});
    const std::vector<int32_t> f = Store(2, {kNote});
    SetLyricStaff(kStaff);
    SetLyricMeasure(1);
    SetLyricEntry(e[0]);
    SetLyricViewScroller(&ShowsNoMeasure);
    // e[0] is the last entry of measure 1, so the step has to cross into measure 2, which the view
    // refuses. Entry and measure must both stay, or they would no longer belong together.
    EXPECT_FALSE(MoveToLyricEntry(e[0], +1));
    EXPECT_EQ(GetLyricEntry(), e[0]);
    EXPECT_EQ(GetLyricMeasure(), 1);
    SetLyricViewScroller(&ShowsEveryMeasure);
    EXPECT_TRUE(MoveToLyricEntry(e[0], +1));
    EXPECT_EQ(GetLyricEntry(), f[0]);
    EXPECT_EQ(GetLyricMeasure(), 2);
}

TEST_F(LyricTyping, TheLastSyllableIsFoundRoundFromTheStartOfTheStaff)
{
    UseVerse("a b c");
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote});
    const std::vector<int32_t> f = Store(2, {kNote, kGrace});
    Assign(e[0], 1);
    // Syllables 2 and 3 are assigned out of order, so the last syllable is not on the last note
    // that carries one.
    Assign(e[1], 3);
    Assign(e[2], 2);
    SetLyricStaff(kStaff);
    SetLyricMeasure(2);
    SetLyricEntry(f[1]);
    // The search from the end of measure 2 goes round to measure 1 and stops at e[1] with syllable
    // 3, passing over e[2], which stands later but carries 2.
    EXPECT_TRUE(MoveToLyricEntry(f[1], +2));
    EXPECT_EQ(GetLyricEntry(), e[1]);
    EXPECT_EQ(GetLyricMeasure(), 1);
    EXPECT_TRUE(MoveToLyricEntry(e[1], -2));
    EXPECT_EQ(GetLyricEntry(), e[0]);
}

TEST_F(LyricTyping, WithoutAutomaticSpacingRespacingAnswersItsRedrawArgument)
{
    // With automatic spacing off, the answer is simply the last argument, true or false.
    EXPECT_TRUE(RespaceAfterLyricEdit(1, 1, true, true));
    EXPECT_FALSE(RespaceAfterLyricEdit(1, 1, true, false));
}

TEST_F(LyricTyping, DeletingTheSecondOfFourSyllablesKeepsTheThirdOnItsNote)
{
    SetShiftLyricsOnDelete(false);
    SetShiftLyricsOnInsert(true);
    UseVerse("a b c d");
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kNote});
    for (int16_t i = 0; i < 4; ++i)
        Assign(e[size_t(i)], int16_t(i + 1));
    // The call with true must come before the text changes, to keep the old syllables; the one
    // with false compares them with the new text and renumbers. Here "b" is gone: e[1] loses its
    // assignment, 3 becomes 2 and 4 becomes 3.
    TrackLyricTextChange(true);
    ASSERT_TRUE(SaveText(2001, 1, "a c d"));
    TrackLyricTextChange(false);
    EXPECT_EQ(Assignments(e), (Pairs{{e[0], 1}, {e[2], 2}, {e[3], 3}}));
    // The snapshot now describes the new text with its three syllables, ready for the next edit.
    EXPECT_EQ(GetLyricTextSnapshotCount(), 3);
}

TEST_F(LyricTyping, WhichSettingsRenumberAnInsertionOrADeletion)
{
    struct Case {
        bool onDelete;
        bool onInsert;
        const char* after;
        std::vector<int16_t> syllables;
    };
    // With onInsert true, "x" takes number 2 and the numbers stay, so the words slide along the
    // notes; with false, they become 1, 3, 4 and each note keeps its word. For a deletion,
    // onDelete true leaves the numbers 1, 2, 3 although "a c" has two syllables. In the last row
    // it is false, and the note that carried "c" loses its assignment.
    const Case cases[] = {
        {false, true, "a x b c", {1, 2, 3}},
        {false, false, "a x b c", {1, 3, 4}},
        {true, true, "a c", {1, 2, 3}},
        {true, false, "a c", {1, 2, 3}},
        {false, true, "a b", {1, 2}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        SetShiftLyricsOnDelete(c.onDelete);
        SetShiftLyricsOnInsert(c.onInsert);
        UseVerse("a b c");
        const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote});
        for (int16_t i = 0; i < 3; ++i)
            Assign(e[size_t(i)], int16_t(i + 1));
        TrackLyricTextChange(true);
        ASSERT_TRUE(SaveText(2001, 1, c.after));
        TrackLyricTextChange(false);
        Pairs expected;
        // A row that lists fewer syllables than there are notes expects the remaining notes to
        // have no assignment.
        for (size_t i = 0; i < c.syllables.size(); ++i)
            expected.emplace_back(e[i], c.syllables[i]);
        EXPECT_EQ(Assignments(e), expected) << c.after << " " << c.onDelete << c.onInsert;
    }
}

}  // namespace lyric_typing_test
