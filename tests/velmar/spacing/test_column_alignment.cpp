// Columns of different staves agreeing on each moment, the tight layout and
// widths they write into the beat chart, and the room lyrics take.
#include <gtest/gtest.h>

#include <vector>

#include "../entry/measures_document.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/spacing/column_info.h"
#include "velmar/spacing/column_spacing.h"
#include "velmar/text/lyric_text.h"

namespace column_alignment_test {

namespace {

struct Col {
    int16_t staff;
    int32_t vdu;
    int16_t tightX;
    int16_t left;
    int16_t right;
    bool end = false;
    int16_t x = 0;
};

class ColumnsDocument : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        GetMeasSpacingOpts() = MeasSpacingOpts();
        AppendMeasure(2, 1024, 400);
        spec.Load(1);
    }
    void Fill(ColInfoList& list, std::initializer_list<Col> cols)
    {
        int16_t index = 0;
        for (const Col& c : cols) {
            COLINFO info;
            info.staff = c.staff;
            info.vdu = c.vdu;
            info.tightX = c.tightX;
            info.left = c.left;
            info.right = c.right;
            info.end = c.end ? 1 : 0;
            info.entryIndex = c.end ? -1 : index;
            info.x = c.x;
            index = c.end ? 0 : int16_t(index + 1);
            list.Add(info);
        }
    }
    static std::vector<int16_t> TightX(const ColInfoList& list)
    {
        std::vector<int16_t> out;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            out.push_back(list.At(i).tightX);
        return out;
    }
    MSPEC spec;
};

TEST_F(ColumnsDocument, SimultaneousNotesEndAtTheLargerXAndLaterColumnsFollow)
{
    // A chart of two beats (0 and 1024) over 2048.
    StoreChart(1, {Chart(2048, 200, 0, 0, 1), Chart(0, 0, 100, 0), Chart(1024, 100, 200, 0)});
    ColInfoList list(1, spec, 6);
    // Every gap is 0: nothing may float.
    Fill(list, {{1, 0, 0, 0, 50}, {1, 1024, 50, 0, 50}, {1, 2048, 100, 0, 0, true},
                {2, 0, 10, 0, 40}, {2, 1024, 50, 0, 60}, {2, 2048, 110, 0, 0, true}});
    list.AlignColumnsByDuration(1);
    // The end columns are one moment too: both at the larger x.
    EXPECT_EQ(TightX(list), (std::vector<int16_t>{10, 60, 120, 10, 60, 120}));
    BEATCHARTSTUFF point;
    ASSERT_EQ(FindBeatChartPoint(1, 1024, &point), 2);
    EXPECT_EQ(point.minPos, 60);
    BEATCHARTSTUFF header;
    GetBeatChartHeader(1, &header);
    EXPECT_EQ(header.nextPosi, 120);  // the larger end column sets the minimum width
}

TEST_F(ColumnsDocument, FreeMomentFloatsTowardItsTimeProportionalPlaceButTheEndStaysAnchored)
{
    StoreChart(1, {Chart(2048, 200, 0, 0, 1), Chart(0, 0, 100, 0), Chart(1024, 100, 200, 0)});
    ColInfoList list(1, spec, 6);
    // Staff 1 has a wide gap after its note at 1024; staff 2's note at 0
    // touches its end, which keeps the moment 0 anchored.
    Fill(list, {{1, 0, 0, 0, 20}, {1, 1024, 20, 0, 10}, {1, 2048, 200, 0, 0, true},
                {2, 0, 0, 0, 200}, {2, 2048, 200, 0, 0, true}});
    list.AlignColumnsByDuration(1);
    EXPECT_EQ(list.At(2).anchored, 1);  // the end is never freed
    EXPECT_EQ(list.At(4).anchored, 1);
    EXPECT_EQ(list.At(0).anchored, 1);
    EXPECT_EQ(list.At(1).anchored, 0);
    // Halfway between 0 and 2048 in time: 100, within its gap of 170.
    EXPECT_EQ(list.At(1).tightX, 100);
}

TEST_F(ColumnsDocument, FullWidthWithoutAnyPairLeavesTheHeaderAsItIs)
{
    StoreChart(1, {Chart(2048, 200, 0, 77, 1), Chart(0, 0, 200, 0)});
    ColInfoList empty(1, spec, 6);
    EXPECT_FALSE(empty.SetChartFullWidth(1));
    ColInfoList endsOnly(1, spec, 6);
    Fill(endsOnly, {{1, 2048, 0, 0, 0, true}});
    EXPECT_FALSE(endsOnly.SetChartFullWidth(1));
    BEATCHARTSTUFF header;
    GetBeatChartHeader(1, &header);
    EXPECT_EQ(header.minPos, 77);
}

TEST_F(ColumnsDocument, FullWidthTakesTheFirstOfEquallyBadPairs)
{
    StoreChart(1, {Chart(2048, 200, 0, 0, 1), Chart(0, 0, 200, 0)});
    ColInfoList list(1, spec, 6);
    // Both pairs overlap by 20 in the layout at 200; the first (span 100,
    // need 120) gives 240, the second (span 50, need 70) would give 280.
    Fill(list, {{1, 0, 0, 0, 120, false, 0}, {1, 1024, 0, 0, 70, false, 100}, {1, 2048, 0, 0, 0, true, 150}});
    EXPECT_TRUE(list.SetChartFullWidth(1));
    BEATCHARTSTUFF header;
    GetBeatChartHeader(1, &header);
    EXPECT_EQ(header.minPos, 240);
}

struct LyricCase {
    const char* name;
    int32_t syllableLeft;   // VVPU relative to the entry's x
    int32_t syllableRight;
    std::vector<int16_t> tightX;
    int16_t left;
    int16_t right;
};

class LyricRoom : public ColumnsDocument, public ::testing::WithParamInterface<LyricCase> {};

TEST_P(LyricRoom, SyllablesTakeOnlyTheRoomStillMissing)
{
    GetMeasSpacingOpts().SetFrontSpace(0);
    ColInfoList list(1, spec, 0);
    // A run of a rest and a note; the syllable belongs to the note.
    Fill(list, {{1, 0, 0, 0, 30}, {1, 1024, 30, 0, 30}, {1, 2048, 60, 0, 0, true}});
    list.At(0).rest = 1;
    COLINFO& note = list.At(1);
    note.x = 30;
    note.entryIndex = 1;
    LYRICBOUNDRECT syllable;
    syllable.kind = 1106;
    syllable.number = 1;
    syllable.rect = ERECT((30 + GetParam().syllableLeft) * 64, 100, (30 + GetParam().syllableRight) * 64, 0);
    note.bounds.syllables.Add(syllable);
    note.bounds.lyricBounds = syllable.rect;
    list.FitLyrics();
    EXPECT_EQ(TightX(list), GetParam().tightX);
    EXPECT_EQ(list.At(1).left, GetParam().left);
    EXPECT_EQ(list.At(1).right, GetParam().right);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LyricRoom,
    ::testing::Values(
        LyricCase{"FitsAndChangesNothing", 0, 20, {0, 30, 60}, 0, 30},
        // A rest leaves its own width as room: 30 absorbs an overhang of 20.
        LyricCase{"LeftOverhangAbsorbedByTheRoomBefore", -20, 20, {0, 30, 60}, 0, 30},
        // An overhang of 50 against room 30: the column and its run move right
        // by the 20 that remain.
        LyricCase{"UnabsorbedLeftOverhangMovesTheColumnAndRunRight", -50, 20, {0, 50, 80}, -20, 30}),
    [](const ::testing::TestParamInfo<LyricCase>& info) { return std::string(info.param.name); });

TEST(LyricSyllables, ReadingOutsideTheListGivesAnEmptyDefault)
{
    EntryBoundsSet bounds;
    const LYRICBOUNDRECT item = bounds.GetSyllable(3);
    EXPECT_TRUE(IsEmptyRect(item.rect));
    EXPECT_EQ(item.kind, 0);
    EXPECT_TRUE(IsEmptyRect(bounds.whole));
}

// After column spacing the measure is at least as wide as its chart needs
// (minimum width, tight width of the first point, natural width) plus its
// front and back space, and never narrower than it was.
struct WidenCase {
    const char* name;
    int16_t music;     // the measure's width without front and back space
    int16_t expected;  // the same after widening
};

class MeasureWidening : public ColumnsDocument, public ::testing::WithParamInterface<WidenCase> {};

TEST_P(MeasureWidening, WidthRisesToTheChartAndNeverShrinks)
{
    // Reference width 200, minimum width 120, the first point tight at 0.
    StoreChart(1, {Chart(2048, 200, 120, 0, 1), Chart(0, 0, 200, 0)});
    const MeasSpacingOpts& opts = GetMeasSpacingOpts();
    const int32_t extra = opts.GetFrontSpaceOfMSPEC(spec.record) + opts.GetBackSpaceOfMSPEC(spec.record);
    spec.record.measpace = int16_t(GetParam().music + extra);
    WidenMeasureToChart(1, spec);
    EXPECT_EQ(spec.record.measpace, GetParam().expected + extra);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasureWidening,
                         ::testing::Values(WidenCase{"NarrowRisesToTheReferenceWidth", 50, 200},
                                           WidenCase{"ExactStays", 200, 200},
                                           WidenCase{"WideNeverShrinks", 900, 900}),
                         [](const ::testing::TestParamInfo<WidenCase>& info) {
                             return std::string(info.param.name);
                         });

// A moved syllable keeps its place through the floating offset of its
// assignment: the assignment its number names (the first of its two
// incidences) gets the shift added, the other assignments stay.
struct MoveCase {
    const char* name;
    int16_t number;  // the syllable's incidence
    int32_t dx;
    std::vector<int16_t> offsets;  // floating offsets of assignments 0 and 1 after the move
    int32_t left;                  // the syllable's left edge after the move (VVPU)
};

class LyricSyllableMoves : public ColumnsDocument, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(LyricSyllableMoves, ShiftIsStoredInTheNamedAssignment)
{
    const MoveCase& c = GetParam();
    for (int16_t index = 0; index < 2; ++index) {
        LyricAssign assign;
        assign.rawTextNum = 3;
        assign.syll = int16_t(index + 1);
        assign.floatingHorzOff = 4;
        ASSERT_TRUE(SaveEntryDetailRecords(kLyricAssignVerseTag, 9, int16_t(index * 2), 2, &assign));
    }
    ColInfoList list(1, spec, 6);
    EntryBoundsSet bounds;
    LYRICBOUNDRECT syllable;
    syllable.kind = int16_t(kLyricAssignVerseTag);
    syllable.number = c.number;
    syllable.rect = ERECT(10 * 64, 100, 30 * 64, 0);
    bounds.syllables.Add(syllable);
    list.MoveSyllable(c.dx, 9, bounds, 0);
    std::vector<int16_t> offsets;
    for (int16_t index = 0; index < 2; ++index) {
        LyricAssign assign;
        ASSERT_TRUE(LoadLyricAssign(&assign, kLyricAssignVerseTag, 9, index, nullptr));
        EXPECT_EQ(assign.rawTextNum, 3);
        EXPECT_EQ(assign.syll, index + 1);
        offsets.push_back(assign.floatingHorzOff);
    }
    EXPECT_EQ(offsets, c.offsets);
    EXPECT_EQ(bounds.GetSyllable(0).rect.left, c.left * 64);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LyricSyllableMoves,
    ::testing::Values(MoveCase{"FirstAssignmentRight", 0, 5, {9, 4}, 15},
                      MoveCase{"SecondAssignmentLeft", 2, -3, {4, 1}, 7},
                      // No shift leaves the rectangle; the stored offset
                      // gains nothing.
                      MoveCase{"NoShift", 2, 0, {4, 4}, 10},
                      // A syllable naming no stored assignment stores nothing.
                      MoveCase{"MissingAssignment", 6, 5, {4, 4}, 15}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace column_alignment_test
