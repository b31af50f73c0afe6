// Grading a notation worksheet: layer 1 (the answer) against layer 4 (the
// key), counted, scored and coloured note by note.
#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "stv/wizards/worksheet_grading.h"
#include "support/score_building.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/enote.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/click_settings.h"
#include "velmar/records/layers.h"
#include "support/measure_growth.h"

namespace worksheet_grading_test {

namespace {

// Layers are counted from 0 here, so the key in layer 4 has index 3 and the answer in layer 1 has
// index 0.
constexpr int16_t kKeyLayer = 3;

// Stores a measure's layer as given, in place of what a test stored there before. An entry without
// notes becomes a rest, which lets one list describe both.
void StoreLayer(int16_t staff, int16_t measure, int16_t layer, const std::vector<ScoreEntry>& entries)
{
    TGRAF frame;
    for (const ScoreEntry& e : entries) {
        TENTRY entry;
        entry.notatedDuration = e.duration;
        entry.flags = kEntryValid | (e.notes.empty() ? kEntryRestAtLayerPosition : kEntryIsNote);
        entry.SetNoteCount(int16_t(e.notes.size()));
        for (size_t i = 0; i < e.notes.size(); ++i)
            entry.notes[i] = {ScorePitchWord(e.notes[i]), kNoteInUse};
        frame.AppendEntryCopy(entry);
    }
    // Notes are sorted by the key in force at this staff and measure, then positions are worked
    // out, and the finished frame is saved last.
    const KeySpec key(staff, measure);
    frame.SortAllNotesForKey(&key);
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
}

// Notes made here share one duration and no alteration, so two of them differ in their step alone.
ScoreEntry Note(int16_t step)
{
    return ScoreEntry{1024, {{step, 0}}};
}

// A tally over one layer. The four colours are counted from the stored colour records, flagged
// from the notes themselves, so the two can be checked against each other.
struct Colours {
    int green = 0;
    int yellow = 0;
    int red = 0;
    int grey = 0;
    int flagged = 0;  // notes carrying the graded flag
};

// Compares the fourth component as well as the three colours.
bool SameColour(const GradingColour& a, const GradingColour& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.components[i] != b.components[i])
            return false;
    return true;
}

// Looks up the stored colour of each note by entry number and note id. A layer that does not load
// gives zeros, so a test expecting no colour should also know that the layer is there.
Colours CountColours(int16_t staff, int16_t measure, int16_t layer)
{
    Colours colours;
    TGRAF frame;
    if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), layer))
        return colours;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        std::vector<int16_t> ids;
        if (entry.flags & kEntryIsNote) {
            for (int16_t n = 0; n < entry.noteCount; ++n) {
                ids.push_back(GetNoteId(entry.notes[n]));
                if (entry.notes[n].noteWord & kNoteGradedFlag)
                    ++colours.flagged;
            }
        } else {
            // A rest has no note to carry an id, so its colour is kept under the id that stands
            // for the whole entry.
            ids.push_back(int16_t(kWholeEntryNoteId));
        }
        for (const int16_t id : ids) {
            GradingColour record;
            // A negative result means that no colour is stored, which is the normal state of
            // ungraded music.
            if (FindNoteDetail(kGradingColourTag, entry.entryNumber, id, &record, nullptr) < 0)
                continue;
            // Each comparison adds 1 or 0. A record with a colour other than these four would add
            // to none of the counts.
            colours.green += SameColour(record, CorrectColour());
            colours.yellow += SameColour(record, MissedColour());
            colours.red += SameColour(record, ExtraColour());
            colours.grey += SameColour(record, GivenColour());
        }
    }
    return colours;
}

class WorksheetGrading : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
    }
    void TearDown() override { CloseFreshDocuments({1}); }
};

}  // namespace

TEST(GradingScores, TheScoreIsHeldBetweenNoneAndAll)
{
    struct Case {
        int32_t correct, missed, extra;
        int16_t score;
    };
    // Extra notes cost points: 3 right and 1 missed would be 75 per cent, and 1 extra brings it to
    // 50. Nine extras against 1 right would go below zero and are held at 0. The case without a
    // key has nothing to divide by and also gives 0.
    const Case cases[] = {{3, 1, 1, 50}, {0, 0, 5, 0}, {1, 3, 9, 0}, {4, 0, 0, 100}, {2, 2, 0, 50}, {3, 0, 2, 66}};
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeScore(c.correct, c.missed, c.extra), c.score) << c.correct << " " << c.missed << " " << c.extra;
    }
    const GradingColour green = CorrectColour();
    EXPECT_EQ(green.components[0], 0);
    // Components are 16 bits wide, so an 8-bit value is scaled by 65535 / 255 = 257, and 128
    // becomes 32896.
    EXPECT_EQ(green.components[1], 128 * 65535 / 255);
    EXPECT_EQ(green.components[2], 0);
    EXPECT_EQ(green.components[3], 65535);
    EXPECT_EQ(MissedColour().components[0], 65535);
}

TEST_F(WorksheetGrading, ThreeRightNotesAndOneWrongScoreFifty)
{
    GradingRecord record;
    EXPECT_FALSE(LoadGradingRecord(record));
    // A load that finds no record returns false but still leaves defaults in the record, here 12
    // for the layer options.
    EXPECT_EQ(record.layerOptions, 12);
    StoreLayer(1, 1, kKeyLayer, {Note(0), Note(1), Note(2), Note(3)});
    // The last note differs from the key's, and that one slip counts twice: the key's note is
    // missed and the answer's is extra.
    StoreLayer(1, 1, 0, {Note(0), Note(1), Note(2), Note(4)});
    GradeWorksheet(false);
    ASSERT_TRUE(LoadGradingRecord(record));
    EXPECT_EQ(record.correct, 3);
    EXPECT_EQ(record.missed, 1);
    EXPECT_EQ(record.extra, 1);
    EXPECT_EQ(record.score, 50);
    const Colours answer = CountColours(1, 1, 0);
    EXPECT_EQ(answer.green, 3);
    EXPECT_EQ(answer.red, 1);
    // The graded flag is set on right and wrong notes alike, so it equals green and red together.
    EXPECT_EQ(answer.flagged, 4);
    const Colours key = CountColours(1, 1, kKeyLayer);
    EXPECT_EQ(key.green, 3);
    // The key is coloured too: the note that was not answered is yellow there, while the answer
    // layer shows its wrong note in red.
    EXPECT_EQ(key.yellow, 1);
}

TEST_F(WorksheetGrading, AnswersInTheLastMeasureAScoreCanHaveAreGraded)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    // Measure 1 serves as the pattern for the measures added up to 32767, the highest number an
    // int16_t can hold.
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, spec));
    StoreLayer(1, kLastMeasure, kKeyLayer, {Note(0), Note(1)});
    StoreLayer(1, kLastMeasure, 0, {Note(0), Note(2)});
    // The last measure must be visited and the walk must still end. A 16-bit counter could not
    // step past 32767 to leave the loop.
    GradeWorksheet(false);
    GradingRecord record;
    ASSERT_TRUE(LoadGradingRecord(record));
    EXPECT_EQ(record.correct, 1);
    EXPECT_EQ(record.missed, 1);
    EXPECT_EQ(record.extra, 1);
    EXPECT_EQ(CountColours(1, kLastMeasure, 0).green, 1);
}

TEST_F(WorksheetGrading, ExtraNotesAloneScoreNothingAndARestMatchesARest)
{
    // No key is stored, so nothing can be right or missed, and the score has to come out as 0
    // without dividing by that empty total.
    StoreLayer(2, 3, 0, {Note(0), Note(1)});
    GradeWorksheet(false);
    GradingRecord record;
    ASSERT_TRUE(LoadGradingRecord(record));
    EXPECT_EQ(record.correct, 0);
    EXPECT_EQ(record.extra, 2);
    EXPECT_EQ(record.score, 0);

    // The two extras in measure 3 are still there. The new right answer comes from the matching
    // rests in measure 4.
    StoreLayer(2, 4, kKeyLayer, {ScoreEntry{4096, {}}});
    StoreLayer(2, 4, 0, {ScoreEntry{4096, {}}});
    GradeWorksheet(false);
    ASSERT_TRUE(LoadGradingRecord(record));
    EXPECT_EQ(record.correct, 1);
    EXPECT_EQ(record.missed, 0);
    EXPECT_EQ(CountColours(2, 4, 0).green, 1);
}

TEST_F(WorksheetGrading, ABaselineColoursNothingAndIsSubtractedLater)
{
    StoreLayer(1, 2, kKeyLayer, {Note(0), Note(1)});
    StoreLayer(1, 2, 0, {Note(0), Note(5)});
    // With true the counts go into the baseline fields, and the notes get neither colour nor flag.
    GradeWorksheet(true);
    GradingRecord record;
    ASSERT_TRUE(LoadGradingRecord(record));
    EXPECT_EQ(record.baselineCorrect, 1);
    EXPECT_EQ(record.baselineMissed, 1);
    EXPECT_EQ(record.baselineExtra, 1);
    const Colours none = CountColours(1, 2, 0);
    EXPECT_EQ(none.green + none.red + none.flagged, 0);

    StoreLayer(1, 2, 0, {Note(0), Note(1)});
    GradeWorksheet(false);
    ASSERT_TRUE(LoadGradingRecord(record));
    EXPECT_EQ(record.correct, 1);  // 2 right less the baseline's 1
    // Nothing is missed now, and 0 less the baseline's 1 is kept in an unsigned 16-bit field,
    // where it reads as 65535. The extra count does the same.
    EXPECT_EQ(record.missed, uint16_t(-1));
    EXPECT_EQ(record.extra, uint16_t(-1));
}

TEST_F(WorksheetGrading, GivenMusicIsGreyAndStaysGreyWhenGraded)
{
    // One note and one rest, so that both ways of storing a colour are covered: by note id and for
    // the whole entry.
    StoreLayer(1, 5, 0, {Note(0), ScoreEntry{1024, {}}});
    MarkLayerOneAsGiven(true);
    Colours given = CountColours(1, 5, 0);
    EXPECT_EQ(given.grey, 2);
    // There is no key in this measure, so an ordinary note here would be graded extra and turn
    // red. Given music keeps its grey instead.
    GradeWorksheet(false);
    given = CountColours(1, 5, 0);
    EXPECT_EQ(given.grey, 2);
    EXPECT_EQ(given.red, 0);
    MarkLayerOneAsGiven(false);
    EXPECT_EQ(CountColours(1, 5, 0).grey, 0);
}

TEST_F(WorksheetGrading, LayerVisibilityIsKeptAndPutBack)
{
    LayerPrefs answer(0);
    answer.flag = 0x1000;
    answer.Save(0);
    LayerPrefs key(3);
    key.flag = kLayerHiddenWhenNotCurrent;
    key.Save(3);
    SaveLayerVisibility();
    GradingRecord record;
    ASSERT_TRUE(LoadGradingRecord(record));
    // The flags of both layers are packed into one word of the grading record, 0x1 | 0x8 = 9, from
    // which they are put back below.
    EXPECT_EQ(record.layerOptions, 0x1 | 0x8);

    ToggleLayerOption(0, 0x1000, 55051);
    // The layer has one of the two bits in the mask set. Toggling clears the mask as a whole;
    // inverting bit by bit would have left 0x1000 set. With none of the bits set, as in the next
    // toggle, they are turned on.
    ToggleLayerOption(3, kLayerHiddenWhenNotCurrent | 0x1000, 55051);
    EXPECT_EQ(LayerPrefs(0).flag, 0);
    EXPECT_EQ(LayerPrefs(3).flag, 0);
    ToggleLayerOption(3, 0x1000, 55051);
    EXPECT_EQ(LayerPrefs(3).flag, 0x1000);
    // The toggles have left both layers different from how they were saved, so the flags checked
    // below must come from the grading record.
    RestoreLayerVisibility();
    EXPECT_EQ(LayerPrefs(0).flag, 0x1000);
    EXPECT_EQ(LayerPrefs(3).flag, kLayerHiddenWhenNotCurrent);
}

TEST_F(WorksheetGrading, StaffHideBitsChangeOnlyWhereTheyDiffer)
{
    struct Case {
        bool flagsB;
        bool show;
        bool changed;
    };
    // The cases run in order and each starts from what the one before left behind. Showing a shown
    // staff changes nothing, hiding it does, hiding it again does not, and showing it once more
    // does. Reordering them would break the expected results.
    const Case cases[] = {{false, true, false}, {false, false, true}, {false, false, false}, {false, true, true},
                          {true, false, true},  {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(ForEachStaffSpec(c.flagsB ? ShowStaffFlagsB : ShowStaffFlagA, 55050, c.show), c.changed)
            << c.flagsB << c.show;
        for (int16_t staff = 1; staff <= 2; ++staff) {
            const StaffSpec spec(staff);
            if (c.flagsB) {
                // Set bits mean hidden. This switch moves three bits together, 0x38, and the other
                // one moves a single bit, 0x100.
                EXPECT_EQ(spec.record.flagsB & 0x38, c.show ? 0 : 0x38);
            } else {
                EXPECT_EQ(spec.record.flagsA & 0x100, c.show ? 0 : 0x100);
            }
        }
    }
}

}  // namespace worksheet_grading_test

namespace worksheet_grading_test {

TEST_F(WorksheetGrading, TheClickFlagSwitchesInvertTheSecondFlagOfTheirPairAndStoreIt)
{
    // The second flag starts at 0 in one pair and at 1 in the other, so the toggles are tested in
    // both directions, and the first flag of 1 must stay as it is.
    ClickSettings::SetFlagsA(1, 0);
    ClickSettings::SetFlagsB(1, 1);
    ToggleClickFlagA();
    ToggleClickFlagB();
    uint8_t first = 0;
    uint8_t second = 0;
    ClickSettings::GetFlagsA(&first, &second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    ClickSettings::GetFlagsB(&first, &second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Kept in the document: the settings read back from its record.
    ClickSettings::Reset();
    // The settings in memory have just been reset, so the values read next can only come from the
    // document's record.
    ClickSettings::LoadFromDocument();
    ClickSettings::GetFlagsA(&first, &second);
    EXPECT_EQ(second, 1);
    ClickSettings::GetFlagsB(&first, &second);
    EXPECT_EQ(second, 0);
    // These settings are shared beyond this test, so they are reset again for the next one.
    ClickSettings::Reset();
}

TEST_F(WorksheetGrading, ColouredNotesAreFoundByTheNoteDrawersLookup)
{
    StoreLayer(1, 1, kKeyLayer, {Note(0), Note(1)});
    StoreLayer(1, 1, 0, {Note(0), Note(3)});
    GradeWorksheet(false);
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(1, 1, 0));
    ASSERT_EQ(frame.GetEntryCount(), 2);
    std::vector<COLORREF> found;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        COLORREF colour = 0;
        // Goes through the lookup used for drawing and not through the stored record, so it also
        // covers the way back from 16-bit components to an 8-bit colour: 32896 becomes 128 again.
        EXPECT_TRUE(FindNoteColour(entry.entryNumber, int16_t(GetNoteId(entry.notes[0])), &colour));
        found.push_back(colour);
    }
    EXPECT_EQ(found, (std::vector<COLORREF>{RGB(0, 128, 0), RGB(255, 0, 0)})) << "right green, extra red";
    COLORREF none = 0;
    // An entry number far beyond those in use has no colour stored, and the lookup must say so by
    // returning false.
    EXPECT_FALSE(FindNoteColour(frame.GetEntry(0)->entryNumber + 1000, 0, &none));
}

}  // namespace worksheet_grading_test
