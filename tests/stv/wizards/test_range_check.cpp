// Fitting a staff into an instrument's range by octaves, on small scores
// built in memory with ranges given as instrument sections in memory; and
// taking the whole fitting back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/wizards/range_check.h"
#include "support/score_building.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entry/pitch_context.h"
#include "zalib/ini_store.h"

namespace range_check_test {

using namespace fret_dialog_fixture;

namespace {

// Steps above middle C (MIDI 60) in C major.
constexpr int16_t kC3 = -7, kD3 = -6, kC4 = 0, kC5 = 7, kC6 = 14, kC7 = 21, kC9 = 35;

// A fitting test goes in a fixed order: Range fills the store, One or StoreScoreLayer writes
// notes, EndPhraseAt marks phrases, Check moves them. The same `check` object then holds the
// result and the lists of shifts, so Undo must be called on the object that did the fitting.
class RangeCheck : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
    }
    // The instrument "Test" of an instrument file with these keys.
    void Range(const std::string& keys)
    {
        text = "[Instruments]\n[Test]\n" + keys;
        store = std::make_unique<zaLib::IniStore>(text.c_str(), int32_t(text.size()));
    }
    void Check(bool byPhrases = true) { check.Check(*store, "Test", 1, 0, byPhrases); }
    static void One(int16_t measure, int16_t step, int16_t layer = 0)
    {
        StoreScoreLayer(1, measure, {{4096, {{step}}}}, layer);
    }
    static void EndPhraseAt(int16_t measure)
    {
        MSPEC spec;
        // A failed ASSERT leaves only this helper; the failure is recorded and the calling test
        // runs on.
        ASSERT_TRUE(spec.Load(measure));
        // Bits 4 to 7 hold the barline, so they are emptied before the phrase end goes in; the
        // other flags stay as loaded.
        spec.record.meflag = uint16_t((spec.record.meflag & ~0x00F0) | (kPhraseEndBarline << 4));
        ASSERT_TRUE(spec.Save());
    }
    // The MIDI keys of the notes of a layer, in entry order.
    static std::vector<int> Keys(int16_t measure, int16_t layer = 0)
    {
        std::vector<int> keys;
        KeySpec key(1, measure);
        TGRAF frame;
        // A layer that does not load gives an empty list, which equals none of the lists the tests
        // expect.
        if (!frame.LoadLayer(1, uint16_t(measure), layer))
            return keys;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY* entry = frame.GetEntry(i);
            for (int16_t n = 0; n < entry->noteCount; ++n)
                keys.push_back(NoteToMidiKey(&key, entry->notes[n], PitchContext(&key, *entry)));
        }
        return keys;
    }

    // Declared before `store` and so destroyed after it, because the store is built on a pointer
    // into these characters.
    std::string text;
    std::unique_ptr<zaLib::IniStore> store;
    SCRangeCheck check;
};

TEST_F(RangeCheck, RangesComeFromTheSectionWithTheLastListedOnePastTheEnd)
{
    // Index 1 pairs 48 with `abc`, which reads as 0; index 5 lies past both lists and takes their
    // last entries. Section and key names match in either case.
    Range("RangeLow = 55, 48\nrangehigh=84,abc\n");
    struct Case {
        int32_t index;
        int16_t low, high;
    } cases[] = {{0, 55, 84}, {1, 48, 0}, {5, 48, 0}};
    for (const Case& c : cases) {
        int16_t low = 0, high = 0;
        SCRangeCheck::GetInstrumentRange(*store, "test", &low, &high, c.index);
        EXPECT_EQ(low, c.low) << c.index;
        EXPECT_EQ(high, c.high) << c.index;
    }
    // An unknown section gives the full int16_t range instead of leaving the zeros, so no note can
    // fall outside it.
    int16_t low = 0, high = 0;
    SCRangeCheck::GetInstrumentRange(*store, "Other", &low, &high, 0);
    EXPECT_EQ(low, -32768);
    EXPECT_EQ(high, 32767);
}

TEST_F(RangeCheck, ComparesBothSidesAndAnEmptyRangeFits)
{
    EXPECT_EQ(SCRangeCheck::CompareRange(55, 84, 60, 70), kRangeFits);
    EXPECT_EQ(SCRangeCheck::CompareRange(55, 84, 60, 85), kRangeTooHigh);
    EXPECT_EQ(SCRangeCheck::CompareRange(55, 84, 54, 70), kRangeTooLow);
    EXPECT_EQ(SCRangeCheck::CompareRange(55, 84, 54, 85), kRangeBothOutside);
    int16_t low = 0, high = 0;
    SCRangeCheck::GetNoteRangeInMeasure(1, 3, 0, &low, &high);
    EXPECT_EQ(SCRangeCheck::CompareRange(55, 84, low, high), kRangeFits) << "a measure without notes";
}

TEST_F(RangeCheck, WithoutARangeEveryPhraseEndsTwoOctavesDownAndOnlyLayerOneMoves)
{
    // Shifts count steps, seven to the octave: -14 takes 60 to 36 and 84 to 60. Measure 5 begins
    // the second phrase, so each phrase has its own entry in both lists.
    Range("Name=no range\n");
    One(1, kC4);
    One(1, kC5, 1);
    One(6, kC6);
    EndPhraseAt(4);
    EndPhraseAt(8);
    Check();
    EXPECT_EQ(check.result, 1);
    EXPECT_EQ(Keys(1), (std::vector<int>{36}));
    EXPECT_EQ(Keys(1, 1), (std::vector<int>{72})) << "layer 2 stays";
    EXPECT_EQ(Keys(6), (std::vector<int>{60}));
    EXPECT_EQ(std::vector<short>(check.phraseEnds.begin(), check.phraseEnds.end()), (std::vector<short>{4, 8}));
    EXPECT_EQ(std::vector<short>(check.phraseShifts.begin(), check.phraseShifts.end()),
              (std::vector<short>{-14, -14}));
}

TEST_F(RangeCheck, NotesOfLayerTwoCountWhenAPhraseIsMeasured)
{
    // Layer 2 holds 50, below 55, and never moves, so lifting layer 1 cannot cure the low side.
    // Layer 1 ends at 84, the highest C within 90; one more octave would be 96.
    Range("RangeLow=55\nRangeHigh=90\n");
    One(1, kC4);
    One(1, kD3, 1);
    EndPhraseAt(8);
    Check();
    EXPECT_EQ(Keys(1), (std::vector<int>{84})) << "the low layer-2 note lifted layer 1 until it overshot";
    EXPECT_EQ(Keys(1, 1), (std::vector<int>{50}));
}

TEST_F(RangeCheck, ATooHighPhraseEndsAtMostSixOctavesLower)
{
    // C9 is key 120. Four octaves down reach the upper limit of 72, and the expected end is two
    // octaves below that: -42 steps are six octaves, 120 - 72 = 48.
    Range("RangeLow=0\nRangeHigh=72\n");
    One(1, kC9);
    EndPhraseAt(8);
    Check();
    EXPECT_EQ(Keys(1), (std::vector<int>{48}));
    EXPECT_EQ(check.phraseShifts.GetItems()[0], -42);
    EXPECT_EQ(check.result, 1);
}

TEST_F(RangeCheck, ALastPhraseOfOneMeasureAtTheEndIsFittedToo)
{
    Range("RangeLow=55\nRangeHigh=84\n");
    One(1, kC4);
    One(8, kC7);
    // Measure 8 gets no phrase end of its own, yet it must appear in phraseEnds as the close of
    // the last phrase.
    EndPhraseAt(7);
    Check();
    EXPECT_EQ(Keys(1), (std::vector<int>{60}));
    EXPECT_EQ(Keys(8), (std::vector<int>{60}));
    EXPECT_EQ(std::vector<short>(check.phraseEnds.begin(), check.phraseEnds.end()), (std::vector<short>{7, 8}));
}

TEST_F(RangeCheck, MeasuresAndBeatsFitWhereThePhraseCannotAndUndoRestoresEveryPitch)
{
    // Measures 1 and 2 form one phrase from 60 to 96. An octave down gives 48 to 84, outside on
    // both sides, so measure 2 moves alone, 96 to 72. In measure 3 only the beats at 48 and 84
    // need a shift, hence two beat regions.
    Range("RangeLow=55\nRangeHigh=79\n");
    One(1, kC4);
    One(2, kC7 + 0);
    // Both sides outside: each beat moves alone, the measure's last one too.
    StoreScoreLayer(1, 3, {{1024, {{kC3}}}, {1024, {{kC4}}}, {1024, {{kC4}}}, {1024, {{kC6}}}});
    EndPhraseAt(2);
    EndPhraseAt(3);
    EndPhraseAt(8);
    Check();
    EXPECT_EQ(check.result, 1);
    EXPECT_EQ(Keys(1), (std::vector<int>{60}));
    EXPECT_EQ(Keys(2), (std::vector<int>{72}));
    EXPECT_EQ(Keys(3), (std::vector<int>{60, 60, 60, 72}));
    EXPECT_EQ(check.measureStarts.GetCount(), 1);
    EXPECT_EQ(check.beatRegions.GetCount(), 2);

    check.Undo(1);
    EXPECT_EQ(check.result, 1);
    EXPECT_EQ(Keys(1), (std::vector<int>{60}));
    EXPECT_EQ(Keys(2), (std::vector<int>{96}));
    EXPECT_EQ(Keys(3), (std::vector<int>{48, 60, 60, 84}));
    // A sum of zero stands for three empty lists: Undo uses up what the check recorded.
    EXPECT_EQ(check.phraseEnds.GetCount() + check.measureStarts.GetCount() + check.beatRegions.GetCount(), 0);
}

TEST_F(RangeCheck, AMeasureMovedAndPartlyTakenBackBeforeItsBeatsAreFittedIsUndoneToo)
{
    // The range spans less than an octave. Measure 1 at 86 and 96 becomes 74 and 84 one octave
    // down, still too high, and 62 and 72 two down, too low. The beats therefore end on different
    // shifts, 86 to 74 and 96 to 72, and Undo has to give back both amounts.
    Range("RangeLow=71\nRangeHigh=81\n");
    constexpr int16_t kD6 = 15, kB4 = 6;
    StoreScoreLayer(1, 1, {{1024, {{kD6}}}, {1024, {{kC7}}}});
    One(2, kB4);
    EndPhraseAt(2);
    EndPhraseAt(8);
    Check();
    EXPECT_EQ(check.result, 1);
    EXPECT_EQ(Keys(1), (std::vector<int>{74, 72}));
    EXPECT_EQ(Keys(2), (std::vector<int>{71}));
    check.Undo(1);
    EXPECT_EQ(Keys(1), (std::vector<int>{86, 96}));
    EXPECT_EQ(Keys(2), (std::vector<int>{71}));
}

TEST_F(RangeCheck, AWholeDocumentCheckMovesEveryStaffAndUndoMovesThemBack)
{
    Range("RangeLow=55\nRangeHigh=84\n");
    One(1, kC7);
    StoreScoreLayer(2, 1, {{4096, {{kC4}}}});
    auto lowerStaff = [] {
        TGRAF frame;
        const KeySpec key(2, 1);
        // The -1 cannot pass for a pitch here: if loading fails both times, the expected value is
        // -37 and the comparison fails.
        if (!frame.LoadLayer(2, 1, 0) || frame.GetEntryCount() == 0)
            return -1;
        const TENTRY* entry = frame.GetEntry(0);
        return int(NoteToMidiKey(&key, entry->notes[0], PitchContext(&key, *entry)));
    };
    const int before = lowerStaff();
    Check(false);
    EXPECT_EQ(Keys(1), (std::vector<int>{60}));
    EXPECT_EQ(lowerStaff(), before - 36) << "the other staff moves with it";
    check.Undo(1);
    EXPECT_EQ(Keys(1), (std::vector<int>{96}));
    EXPECT_EQ(lowerStaff(), before);
}

TEST_F(RangeCheck, BothSidesOutsideInOneBeatClearsTheResult)
{
    Range("RangeLow=55\nRangeHigh=79\n");
    // The chord spans 36 semitones and the range only 24, so no octave shift can fit it; the notes
    // stay where they were.
    StoreScoreLayer(1, 1, {{4096, {{kC3}, {kC6}}}});
    EndPhraseAt(8);
    Check();
    EXPECT_EQ(check.result, 0);
    EXPECT_EQ(Keys(1), (std::vector<int>{48, 84}));
}

}  // namespace

}  // namespace range_check_test
