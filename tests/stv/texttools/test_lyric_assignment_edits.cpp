// Syllables are assigned to entries by clicks and runs, shifted along the
// notes, renumbered by syllable and copied from a region to another place.
#include "lyric_score.h"

#include "velmar/records/eregion.h"
#include "velmar/records/mspec.h"
#include "support/measure_growth.h"

namespace lyric_assignment_edits_test {

namespace {

using lyric_score::kGrace;
using lyric_score::kNote;
using lyric_score::kRest;
using lyric_score::kStaff;
using lyric_score::kTiedOn;
using lyric_score::kVoice2;
using lyric_score::Pairs;

// Assigns, shifts, renumbers, deletes and copies syllables over small scores and compares what is
// stored. UseVerse makes a text the current verse, Store puts entries into a measure and gives
// back their numbers, and Assignments lists entry and syllable pairs. Besides the pairs, the tests
// follow two things that have to stay in step with them: the lyrics flag on an entry, and the
// current syllable, which moves on with assignments and returns to 1 after the last.
class LyricAssignmentEdits : public lyric_score::LyricScore {};

}  // namespace

TEST_F(LyricAssignmentEdits, TwoClicksOnOneEntryGiveItTheNextSyllableAsASecondAssignment)
{
    UseVerse("Glo-ri-a");
    const std::vector<int32_t> e = Store(1, {kNote, kNote});
    EXPECT_TRUE(AssignCurrentSyllable(e[0], false));
    EXPECT_TRUE(AssignCurrentSyllable(e[0], false));
    // The second click adds to the entry instead of replacing its first syllable, and the current
    // syllable goes from 1 to 3.
    EXPECT_EQ(Assignments(e), (Pairs{{e[0], 1}, {e[0], 2}}));
    EXPECT_EQ(GetCurrentSyllable(), 3);
    EXPECT_TRUE(HasLyricsFlag(e[0]));
    EXPECT_FALSE(HasLyricsFlag(e[1]));
}

TEST_F(LyricAssignmentEdits, AfterTheLastSyllableTheCurrentOneReturnsToOne)
{
    UseVerse("a b");
    const std::vector<int32_t> e = Store(1, {kNote});
    EXPECT_TRUE(AssignCurrentSyllable(e[0], false));
    // The first click leaves syllable 2 current; after the second there is none to go on to, so
    // the answer is false and the count starts over.
    EXPECT_FALSE(AssignCurrentSyllable(e[0], false));
    EXPECT_EQ(GetCurrentSyllable(), 1);
}

TEST_F(LyricAssignmentEdits, AMissingSyllableOrEntryAssignsNothing)
{
    const std::vector<int32_t> e = Store(1, {kNote});
    // The verse is current but no text has been given to it yet, so there is no syllable to
    // assign.
    SetCurrentLyric(1, kLyricAssignVerseTag);
    EXPECT_FALSE(AssignCurrentSyllable(e[0], false));
    UseVerse("a");
    EXPECT_FALSE(AssignCurrentSyllable(e[0] + 100, false));
    EXPECT_TRUE(Assignments(e).empty());
    EXPECT_FALSE(HasLyricsFlag(e[0]));
}

TEST_F(LyricAssignmentEdits, ARunSkipsRestsGraceNotesSecondVoiceAndTieContinuations)
{
    UseVerse("one two three four");
    // Of these six, the first and last take syllables. The second continues the tie from the
    // first, and the others are a rest, a grace note and a note in the second voice.
    const std::vector<int32_t> e = Store(1, {kNote | kTiedOn, kNote, kRest, kGrace, kVoice2, kNote});
    const std::vector<int32_t> f = Store(2, {kNote, kNote});
    SetLyricMeasure(1);
    // The answer is the last measure reached, not a count: four syllables were assigned and it is
    // 2. The lyric measure set above is back at 0 afterwards.
    EXPECT_EQ(AssignSuccessiveSyllables(kStaff, 1, e[0]), 2);
    std::vector<int32_t> all = e;
    all.insert(all.end(), f.begin(), f.end());
    EXPECT_EQ(Assignments(all), (Pairs{{e[0], 1}, {e[5], 2}, {f[0], 3}, {f[1], 4}}));
    EXPECT_EQ(GetLyricMeasure(), 0);
}

TEST_F(LyricAssignmentEdits, ARunStopsWhenTheSyllablesRunOutAndStartsAtTheClickedEntry)
{
    UseVerse("a-men");
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kNote});
    EXPECT_EQ(AssignSuccessiveSyllables(kStaff, 1, e[1]), 1);
    // The entry before the clicked one gets nothing, and neither does the last, as both syllables
    // are used by then.
    EXPECT_EQ(Assignments(e), (Pairs{{e[1], 1}, {e[2], 2}}));
    EXPECT_EQ(GetCurrentSyllable(), 1);
}

TEST_F(LyricAssignmentEdits, ShiftingRightMovesTheSyllablesUpToTheGapAndEmptiesTheStart)
{
    UseVerse("a b c d");
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kNote, kNote});
    Assign(e[0], 1);
    Assign(e[1], 2);
    Assign(e[3], 3);
    // The gap is at e[2]: "b" moves into it, "a" moves to e[1] and e[0] is emptied. "c" lies
    // beyond the gap and stays. The answer is the last entry the shift reached.
    EXPECT_EQ(ShiftSyllables(false, e[0], kLyricAssignVerseTag, 1, +1), e[2]);
    EXPECT_EQ(Assignments(e), (Pairs{{e[1], 1}, {e[2], 2}, {e[3], 3}}));
    EXPECT_FALSE(HasLyricsFlag(e[0]));
    EXPECT_TRUE(HasLyricsFlag(e[2]));
}

TEST_F(LyricAssignmentEdits, ShiftingLeftToTheEndFillsTheStartAndEmptiesTheLastEntry)
{
    UseVerse("a b c");
    const std::vector<int32_t> e = Store(1, {kNote, kRest, kNote, kNote, kNote});
    Assign(e[2], 1);
    Assign(e[3], 2);
    Assign(e[4], 3);
    // With true the shift runs on to the end instead of stopping at a gap. "a" passes over the
    // rest at e[1] to reach e[0], the others follow, and e[4] is left empty.
    EXPECT_EQ(ShiftSyllables(true, e[0], kLyricAssignVerseTag, 1, -1), e[4]);
    EXPECT_EQ(Assignments(e), (Pairs{{e[0], 1}, {e[2], 2}, {e[3], 3}}));
    EXPECT_FALSE(HasLyricsFlag(e[4]));
}

TEST_F(LyricAssignmentEdits, ShiftingLeftToTheGapLeavesTheEntryBeforeTheGapEmpty)
{
    UseVerse("a b c d");
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kNote});
    Assign(e[0], 1);
    Assign(e[1], 2);
    Assign(e[3], 4);
    EXPECT_EQ(ShiftSyllables(false, e[0], kLyricAssignVerseTag, 1, -1), e[2]);
    // There is nothing left of e[0], so "a" stays there and "b" joins it. The gap at e[2] ends the
    // shift, which leaves "d" on e[3].
    EXPECT_EQ(Assignments(e), (Pairs{{e[0], 1}, {e[0], 2}, {e[3], 4}}));
    EXPECT_FALSE(HasLyricsFlag(e[1]));
}

TEST_F(LyricAssignmentEdits, ShiftingFromAMissingEntryAnswersNothing)
{
    EXPECT_EQ(ShiftSyllables(false, 999, kLyricAssignVerseTag, 1, +1), 0);
}

TEST_F(LyricAssignmentEdits, RenumberingWithClampStaysWithinTheSyllables)
{
    struct Case {
        SyllableAdjust operation;
        int16_t from;
        std::vector<int16_t> after;
    };
    // The assignments start as 1, 2, 3. Down from 1 would give 0, 1, 2, and the clamp holds the 0
    // at 1. Up from 2 leaves the 1 alone and holds the 4 at 3, the last syllable.
    const Case cases[] = {
        {SyllableAdjust::kRenumberDown, 1, {1, 1, 2}},
        {SyllableAdjust::kRenumberUp, 2, {1, 3, 3}},
        {SyllableAdjust::kRenumberUp, 1, {2, 3, 3}},
    };
    for (const Case& c : cases) {
        // Each case needs the score as it was, so the fixture is torn down and set up again inside
        // the loop.
        TearDown();
        SetUp();
        UseVerse("a b c");
        const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote});
        for (int16_t i = 0; i < 3; ++i)
            Assign(e[size_t(i)], int16_t(i + 1));
        EXPECT_TRUE(AdjustSyllableAssignments(kLyricAssignVerseTag, 1, c.from, c.operation, true));
        Pairs expected;
        for (size_t i = 0; i < 3; ++i)
            expected.emplace_back(e[i], c.after[i]);
        EXPECT_EQ(Assignments(e), expected) << int(c.operation) << " from " << c.from;
    }
}

TEST_F(LyricAssignmentEdits, DeletingBySyllableClearsTheFlagOfAnEntryLeftWithoutLyrics)
{
    UseVerse("a b");
    const std::vector<int32_t> e = Store(1, {kNote, kNote});
    Assign(e[0], 1);
    Assign(e[0], 2);
    Assign(e[1], 2);
    EXPECT_TRUE(AdjustSyllableAssignments(kLyricAssignVerseTag, 1, 2, SyllableAdjust::kDelete, false));
    // Syllable 2 goes from both entries. e[0] still has syllable 1 and keeps its flag; e[1] has
    // nothing left and loses it.
    EXPECT_EQ(Assignments(e), (Pairs{{e[0], 1}}));
    EXPECT_TRUE(HasLyricsFlag(e[0]));
    EXPECT_FALSE(HasLyricsFlag(e[1]));
    // Finding answers whether the syllable is assigned: 2 was just deleted, 1 is still there.
    EXPECT_FALSE(AdjustSyllableAssignments(kLyricAssignVerseTag, 1, 2, SyllableAdjust::kFind, false));
    EXPECT_TRUE(AdjustSyllableAssignments(kLyricAssignVerseTag, 1, 1, SyllableAdjust::kFind, false));
}

TEST_F(LyricAssignmentEdits, CopyingOntoTheOwnFirstCellDoesNothingAndTwiceDuplicates)
{
    UseVerse("a b");
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kNote});
    const std::vector<int32_t> f = Store(2, {kNote, kNote, kNote, kNote});
    Assign(e[0], 1);
    Assign(e[2], 2);
    const EREGION region(0, kStaff, 1, 0, kStaff, 1, 0x7FFFFFFF);
    CopyLyricsToPoint(region, LyricCopyTarget{0, 1, 1}, kLyricAssignVerseTag, 1);
    // The target is the region's own first measure, so the copy must not add the pairs a second
    // time.
    EXPECT_EQ(Assignments(e), (Pairs{{e[0], 1}, {e[2], 2}}));
    CopyLyricsToPoint(region, LyricCopyTarget{0, 1, 2}, kLyricAssignVerseTag, 1);
    EXPECT_EQ(Assignments(f), (Pairs{{f[0], 1}, {f[2], 2}}));
    CopyLyricsToPoint(region, LyricCopyTarget{0, 1, 2}, kLyricAssignVerseTag, 1);
    // Copying adds to what the target has and does not replace it, so repeating it gives each
    // entry the same syllable twice.
    EXPECT_EQ(Assignments(f), (Pairs{{f[0], 1}, {f[0], 1}, {f[2], 2}, {f[2], 2}}));
    EXPECT_TRUE(HasLyricsFlag(f[0]));
}

TEST_F(LyricAssignmentEdits, CopiesFromAndOntoTheLastMeasureAScoreCanHaveEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // The last measure is 32,767. A 16-bit number cannot go one higher, so a loop over measures
    // that ends there must not rely on passing it.
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure));
    ASSERT_EQ(GetMeasSpecCount(), kLastMeasure);
    UseVerse("a b c");
    const std::vector<int32_t> first = Store(1, {kNote, kNote, kNote, kNote});
    const std::vector<int32_t> second = Store(2, {kNote, kNote, kNote, kNote});
    const std::vector<int32_t> before = Store(kLastMeasure - 1, {kNote, kNote, kNote, kNote});
    const std::vector<int32_t> last = Store(kLastMeasure, {kNote, kNote, kNote, kNote});
    Assign(before[1], 1);
    Assign(last[3], 2);
    CopyLyricsToPoint(EREGION(0, kStaff, kLastMeasure - 1, 0, kStaff, kLastMeasure, 0x7FFFFFFF),
                      LyricCopyTarget{0, kStaff, 1}, kLyricAssignVerseTag, 1);
    // Measure 32,766 lands on 1 and 32,767 on 2, each syllable at its own place within the
    // measure.
    EXPECT_EQ(Assignments(first), (Pairs{{first[1], 1}}));
    EXPECT_EQ(Assignments(second), (Pairs{{second[3], 2}}));

    // Onto the last measure: the second measure has nowhere to go.
    Assign(second[0], 3);
    CopyLyricsToPoint(EREGION(0, kStaff, 1, 0, kStaff, 2, 0x7FFFFFFF), LyricCopyTarget{0, kStaff, kLastMeasure},
                      kLyricAssignVerseTag, 1);
    // Measure 1 is copied onto the last and brings syllable 1. Syllable 3 in measure 2 would need
    // measure 32,768 and is left out; syllable 2 was there before.
    EXPECT_EQ(Assignments(last), (Pairs{{last[1], 1}, {last[3], 2}}));
}

TEST_F(LyricAssignmentEdits, TheExtensionFlagIsSetOnTheLyricsFirstAssignment)
{
    UseVerse("a b");
    const std::vector<int32_t> e = Store(1, {kNote});
    // Lyric 2 is stored first, so lyric 1's assignment is the entry's second, at index 1. The flag
    // has to be set there and not on index 0.
    Assign(e[0], 1, 2);
    Assign(e[0], 1);
    EXPECT_TRUE(SetAssignmentExtensionFlag(kLyricAssignVerseTag, e[0], 1));
    LyricAssign assign;
    ASSERT_TRUE(LoadLyricAssign(&assign, kLyricAssignVerseTag, e[0], 1, nullptr));
    EXPECT_EQ(assign.wext, 1);
    ASSERT_TRUE(LoadLyricAssign(&assign, kLyricAssignVerseTag, e[0], 0, nullptr));
    EXPECT_EQ(assign.wext, 0);
    // The entry has no assignment of lyric 3, so there is nothing to set.
    EXPECT_FALSE(SetAssignmentExtensionFlag(kLyricAssignVerseTag, e[0], 3));
}

}  // namespace lyric_assignment_edits_test
