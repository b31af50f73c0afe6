// Spacing by note durations: the moments of a measure, the push of each note
// on the notes that start during it, the chart and width they give, the
// width limits, filler rests, manual-offset resets and the option record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../entry/measures_document.h"
#include "../entry/score_slots.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/mspec.h"
#include "velmar/records/layers.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/document_options.h"
#include "velmar/options/music_spacing_options.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/records/entryrec.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/beat_chart_build.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/options/music_spacer.h"
#include "velmar/spacing/stored_beat_chart.h"
#include "velmar/records/eregion.h"
#include "support/measure_growth.h"

namespace music_spacing_test {

namespace {

// Exercises the music spacer first on frames and duration lists built in memory, then on measures
// stored in a document. In the first group a frame goes through CollectFrameDurations,
// PlaceDurations gives the collected starts their x, and StoreDurationChart writes the result as a
// chart. The document tests call SpaceRegion, SpaceRegionByBeats or AutoRespaceMeasure and read
// the width back from the measure record. GlobalMusicSpacer, the pickup value and the automatic
// spacing option are shared between tests, so a test sets what it depends on and the fixtures put
// the pickup and the option back.
constexpr uint32_t kNote = 0x40000000;

// The fields after the two times default to a valid note without a manual offset. The braces are
// positional, so a test that wants posOffset must also spell out flags and flags2.
struct EntrySpec {
    int32_t elapsed;
    int32_t duration;
    uint32_t flags = kEntryValid | kNote;
    uint16_t flags2 = 0;
    int16_t posOffset = 0;
};

// Entries keep the order of the list; nothing here sorts them by elapsed.
TGRAF MakeFrame(std::initializer_list<EntrySpec> specs)
{
    TGRAF frame;
    // The count comes first because GetEntry hands out entries that must already exist.
    frame.SetEntryCount(int32_t(specs.size()));
    int32_t i = 0;
    for (const EntrySpec& s : specs) {
        TENTRY* e = frame.GetEntry(i++);
        e->elapsed = s.elapsed;
        e->actualDuration = s.duration;
        // Narrowed to 16 bits, so a duration above 32767 would keep its value in actualDuration
        // but not here.
        e->notatedDuration = int16_t(s.duration);
        e->flags = s.flags;
        e->flags2 = s.flags2;
        e->posOffset = s.posOffset;
    }
    return frame;
}

// Reduces the list to start and x, so one vector comparison checks the number of items, their
// order and their places; duration and width are left out.
std::vector<std::pair<int32_t, int16_t>> Points(const STVLIST<DURATIONS>& list)
{
    std::vector<std::pair<int32_t, int16_t>> out;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        out.emplace_back(list.GetItems()[i].start, list.GetItems()[i].x);
    return out;
}

// The layers are collected one after another into the same list. The end item lies where the last
// note ends, which need not be the end of the measure: in the last case below it is 2048 of 4096.
struct PlaceCase {
    const char* name;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> layers;  // (elapsed, duration) per entry
    std::vector<std::pair<int32_t, int16_t>> expected;              // (start, x), end item last
};

class DurationPlacement : public ::testing::TestWithParam<PlaceCase> {};

// A half note is worth 84 x 1.618 = 136. Against quarters it asks for 136 at 2048, but two
// quarters already need 84 + 84 = 168, so the larger demand places that start. Alone, the half
// gets its 136.
TEST_P(DurationPlacement, NotesPushTheNotesThatStartDuringThem)
{
    MusicSpacer spacer;  // reference 1024 at 84, ratio 1.618
    STVLIST<DURATIONS> list;
    for (const auto& layer : GetParam().layers) {
        TGRAF frame;
        frame.SetEntryCount(int32_t(layer.size()));
        for (size_t i = 0; i < layer.size(); ++i) {
            TENTRY* e = frame.GetEntry(int32_t(i));
            e->elapsed = layer[i].first;
            e->actualDuration = layer[i].second;
            e->flags = kEntryValid | kNote;
        }
        // Staff length and measure length are both 4096 here, so starts and durations go in
        // unscaled.
        spacer.CollectFrameDurations(frame, 4096, 4096, list);
    }
    // Placing has to wait until all layers are collected, because a note in one layer can push a
    // start that another layer brought in. This step also adds the end item, whose x is the
    // returned width.
    const int16_t end = PlaceDurations(list);
    EXPECT_EQ(Points(list), GetParam().expected);
    EXPECT_EQ(end, GetParam().expected.back().second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DurationPlacement,
    ::testing::Values(
        PlaceCase{"FourQuarters",
                  {{{0, 1024}, {1024, 1024}, {2048, 1024}, {3072, 1024}}},
                  {{0, 0}, {1024, 84}, {2048, 168}, {3072, 252}, {4096, 336}}},
        PlaceCase{"HalfAgainstQuarters",
                  {{{0, 2048}, {2048, 2048}}, {{0, 1024}, {1024, 1024}, {2048, 1024}, {3072, 1024}}},
                  {{0, 0}, {1024, 84}, {2048, 168}, {3072, 252}, {4096, 336}}},
        PlaceCase{"HalfAlone", {{{0, 2048}, {2048, 2048}}}, {{0, 0}, {2048, 136}, {4096, 272}}},
        PlaceCase{"TwoDurationsAtOneStartGiveOnePoint",
                  {{{0, 1024}}, {{0, 2048}}},
                  {{0, 0}, {2048, 136}}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(DurationCollection, StaffOfItsOwnTimeSignatureIsScaledToTheMeasure)
{
    MusicSpacer spacer;
    STVLIST<DURATIONS> list;
    // A staff in 3/4 (3072) inside a measure of 4096: starts and durations
    // grow by 4096 / 3072.
    spacer.CollectFrameDurations(MakeFrame({{0, 1024}, {1024, 1024}, {2048, 1024}}), 4096, 3072, list);
    ASSERT_EQ(list.GetCount(), 3);
    // Scaled values are rounded to the nearest whole: 1024 x 4096 / 3072 = 1365.33 gives 1365,
    // while 2048 gives 2730.67 and so 2731 below. Truncation would fail on the third start.
    EXPECT_EQ(list.GetItems()[1].start, 1365);
    EXPECT_EQ(list.GetItems()[1].duration, 1365);
    EXPECT_EQ(list.GetItems()[2].start, 2731);
}

TEST(DurationCollection, SkipsSilentAndExcludedEntriesAndStopsAtTheFirstInvalid)
{
    MusicSpacer spacer;
    STVLIST<DURATIONS> list;
    spacer.CollectFrameDurations(MakeFrame({{0, 0},                                   // grace: no duration
                                            {0, 1024, kEntryValid | kNote, 0x0800},   // takes no part
                                            {1024, 1024},
                                            {2048, 1024, 0},                          // not valid: the walk ends
                                            {3072, 1024}}),
                                 4096, 4096, list);
    // The entry at 3072 is a valid note but stands behind the invalid one, so it must not be
    // listed; skipping the invalid entry instead of stopping would give a count of 2.
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItems()[0].start, 1024);
}

TEST(DurationCollection, ListedDurationLendsItsWidth)
{
    MusicSpacer spacer;
    STVLIST<DURATIONS> list;
    DURATIONS odd;
    odd.start = 0;
    odd.duration = 1024;
    odd.width = 99;  // what an earlier staff found for a quarter
    // The item has to be in the list before the collection, since the new entries look for a width
    // among the durations already there.
    list.Add(odd);
    spacer.CollectFrameDurations(MakeFrame({{0, 1024}, {1024, 1024}}), 4096, 4096, list);
    ASSERT_EQ(list.GetCount(), 2);  // (0, 1024) is listed once
    // The second quarter starts elsewhere but lasts as long, so it takes 99 instead of the 84
    // computed for a quarter: widths are matched by duration, not by start.
    EXPECT_EQ(list.GetItems()[1].width, 99);
}

// A pickup of 0 stands for a full measure, where the limits apply unscaled.
struct ClampCase {
    int32_t width;
    int32_t pickup;
    int32_t min;
    int32_t max;
    int32_t expected;
};

class WidthLimits : public ::testing::TestWithParam<ClampCase> {};

TEST_P(WidthLimits, WidthIsHeldBetweenTheLimits)
{
    MusicSpacer spacer;
    spacer.minMeasureWidth = GetParam().min;
    spacer.maxMeasureWidth = GetParam().max;
    // The last argument is the full measure length. A pickup scales both limits by pickup / 4096
    // and leaves the width itself alone, so 300 in a pickup of 1024 is cut to 200 although it lies
    // well inside 200 to 800.
    EXPECT_EQ(spacer.ClampWidth(GetParam().width, GetParam().pickup, 4096), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WidthLimits,
                         ::testing::Values(ClampCase{300, 0, 200, 800, 300}, ClampCase{100, 0, 200, 800, 200},
                                           ClampCase{900, 0, 200, 800, 800},
                                           ClampCase{30, 1024, 200, 800, 50},    // 200 x 1024 / 4096
                                           ClampCase{300, 1024, 200, 800, 200},  // 800 x 1024 / 4096
                                           ClampCase{500, 0, 900, 400, 400}));   // crossed: the upper wins

TEST(FillerRests, UnderfullLayerIsPaddedInPiecesOfAtMost16384)
{
    TGRAF frame = MakeFrame({{0, 1024}});
    // The target is 17508 and the note fills 1024, leaving 16484 to pad: one piece of 16384 and a
    // rest of 100. The call returns true because entries were added.
    EXPECT_TRUE(PadFrameWithFillerRests(frame, 1024 + 16384 + 100, 0));
    ASSERT_EQ(frame.GetEntryCount(), 3);
    EXPECT_EQ(frame.GetEntry(1)->elapsed, 1024);
    EXPECT_EQ(frame.GetEntry(1)->actualDuration, 16384);
    EXPECT_EQ(frame.GetEntry(2)->elapsed, 1024 + 16384);
    EXPECT_EQ(frame.GetEntry(2)->actualDuration, 100);
    // Valid but without the note flag, which makes the filler a rest.
    EXPECT_EQ(frame.GetEntry(2)->flags, kEntryValid);
    EXPECT_FALSE(PadFrameWithFillerRests(frame, 1024, 0));  // full already
}

TEST(ManualOffsets, ResetTouchesOnlyTheKindsAskedFor)
{
    // A grace note carries the note flag as well, so the grace flag is what separates the two
    // kinds.
    const uint32_t grace = kEntryValid | kNote | kEntryGraceNote;
    struct Case {
        bool nonGrace;
        bool grace;
        int16_t first;
        int16_t second;
        bool changed;
    } cases[] = {{true, false, 0, 7, true}, {false, true, 5, 0, true}, {true, true, 0, 0, true},
                 {false, false, 5, 7, false}};
    for (const Case& c : cases) {
        // Built anew for each case because the reset changes the frame. The ordinary note starts
        // with offset 5 and the grace note with 7, so the values left over show which of the two
        // was reset.
        TGRAF frame = MakeFrame({{0, 1024, kEntryValid | kNote, 0, 5}, {1024, 0, grace, 0, 7}});
        EXPECT_EQ(frame.ResetManualOffsets(c.nonGrace, c.grace), c.changed);
        EXPECT_EQ(frame.GetEntry(0)->posOffset, c.first);
        EXPECT_EQ(frame.GetEntry(1)->posOffset, c.second);
    }
}

// Adds known spacing options and a cleared pickup to the measures document, so that expected
// widths don't depend on the tests run before.
class MusicSpacingDocument : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        GetMeasSpacingOpts() = MeasSpacingOpts();
        SetPickupValue(0);
    }
    void TearDown() override
    {
        // Cleared here too, because a parameterised test may leave a pickup of 1024 that would
        // narrow measures in later tests.
        SetPickupValue(0);
        MeasuresDocument::TearDown();
    }
    // Covers whole measures: it runs from position 0 of the first to the largest 32-bit position
    // in the last, so the length of the last measure need not be known.
    static EREGION RegionOver(int16_t first, int16_t last)
    {
        EREGION region;
        region.SetIUList(0);
        region.SetStart(1, first, 0);
        region.SetEnd(1, last, 0x7FFFFFFF);
        return region;
    }
};

TEST_F(MusicSpacingDocument, ChartOfPlacedDurationsHasOnePointPerStart)
{
    AppendMeasure();
    STVLIST<DURATIONS> list;
    MusicSpacer spacer;
    spacer.CollectFrameDurations(MakeFrame({{0, 1024}, {1024, 1024}, {2048, 1024}, {3072, 1024}}), 4096, 4096,
                                 list);
    PlaceDurations(list);
    // PlaceDurations must have run before this, since the chart takes its positions from the x
    // values and its total from the end item. Five placed items therefore give four points and a
    // header of 4096 at 336.
    StoreDurationChart(1, 4096, list);
    const StoredBeatChart chart(1);
    EXPECT_EQ(chart.header.dura, 4096);
    EXPECT_EQ(chart.header.posi, 336);
    ASSERT_EQ(chart.points.GetCount(), 4);
    EXPECT_EQ(chart.points.GetItems()[1].dura, 1024);
    EXPECT_EQ(chart.points.GetItems()[1].posi, 84);
    // Each point also holds the position of the one after it, so a changed x has to be carried
    // into the point before.
    EXPECT_EQ(chart.points.GetItems()[1].nextPosi, 168);
}

// The pickup is in duration units, and expected is the stored measure width, front space included.
struct EmptyCase {
    const char* name;
    int16_t pickup;
    int16_t expected;
};

class EmptyMeasureWidth : public MusicSpacingDocument, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyMeasureWidth, EmptyMeasureTakesTheWholeNoteWidthHalfInAPickup)
{
    // The starting width of 600 differs from both expected widths, 256 and 172, so the first
    // spacing has to report a change.
    AppendMeasure(4, 1024, 600);
    SetPickupValue(GetParam().pickup);
    MusicSpacer spacer;
    // Limits wide enough that neither width is clamped; what is measured is the note width alone.
    spacer.minMeasureWidth = 0;
    spacer.maxMeasureWidth = 2000;
    const uint16_t result = spacer.SpaceRegion(RegionOver(1, 1));
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    EXPECT_EQ(spec.record.measpace, GetParam().expected);
    // Masked because the result is a set of flags and others may be set along with this one.
    EXPECT_EQ(result & kSpacedWidthChanged, kSpacedWidthChanged);
    // Spacing again reproduces the same width and chart: nothing changed.
    EXPECT_EQ(spacer.SpaceRegion(RegionOver(1, 1)), 0);
}

// Front space 36: a whole note is 220 wide, a half 136; in a pickup of 1024
// the upper limit 2000 scales to 500.
INSTANTIATE_TEST_SUITE_P(Cases, EmptyMeasureWidth,
                         ::testing::Values(EmptyCase{"Full", 0, 36 + 220}, EmptyCase{"Pickup", 1024, 36 + 136}),
                         [](const ::testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.name); });

TEST_F(MusicSpacingDocument, MissingMeasureEndsTheLoopWithoutChange)
{
    MusicSpacer spacer;
    // No measure has been appended, so measure 3 cannot be loaded. Both walks must stop there and
    // report 0 instead of going on to 4.
    EXPECT_EQ(spacer.SpaceRegion(RegionOver(3, 4)), 0);
    EXPECT_EQ(spacer.SpaceRegionByBeats(RegionOver(3, 4)), 0);
}

// A 16-bit counter can't pass 32767, so a loop that simply runs while measure <= last would never
// end for this region. Arriving at the checks is itself part of the test.
TEST_F(MusicSpacingDocument, ResettingManualOffsetsUpToTheLastMeasureAScoreCanHaveEnds)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLast = 0x7FFF;
    MakeScoreSlots({1});
    ASSERT_TRUE(GrowMeasuresTo(kLast, MeasureRecord()));
    ASSERT_EQ(GetMeasureCount(), kLast);
    TGRAF frame = MakeFrame({{0, 1024, kEntryValid | kNote, 0, 5}});
    frame.GetEntry(0)->SetNoteCount(1);
    frame.GetEntry(0)->notes[0] = {0x10, kNoteInUse};
    // Stored under the very last measure, so the walk has to handle that measure before it stops,
    // not just avoid overrunning it.
    SaveTGF(&frame, 1, kLast, 0, nullptr, 0, false, false, 0);
    LayerPrefs first{};
    first.flag = kLayerTakesPart;
    ASSERT_GE(CreateOtherRecord(kLayerPrefsTag, 0, &first), 0);
    ResetManualOffsetsInRegion(RegionOver(int16_t(kLast - 3), kLast), true, false);
    // The reset is given a region, not the frame above, so its result is read back from the
    // document.
    TGRAF stored;
    ASSERT_NE(stored.LoadLayerFrame(1, uint16_t(kLast), 0, true, nullptr, false, false, nullptr), 0);
    ASSERT_EQ(stored.GetEntryCount(), 1);
    EXPECT_EQ(stored.GetEntry(0)->posOffset, 0);
}

// A region ending with measure 32767 is spaced to that measure, by notes and
// by beats, and the spacing ends there.
TEST_F(MusicSpacingDocument, ARegionEndingAtTheLastMeasureAScoreCanHaveIsSpacedToItsEnd)
{
    constexpr int16_t kLast = 0x7FFF;
    MakeScoreSlots({1});
    // Width 600 in all measures serves as the mark of one that has not been spaced.
    ASSERT_TRUE(GrowMeasuresTo(kLast, MeasureRecord(3, 1024, 600)));
    MusicSpacer spacer;
    spacer.minMeasureWidth = 0;
    spacer.maxMeasureWidth = 2000;
    EXPECT_NE(spacer.SpaceRegionByBeats(RegionOver(int16_t(kLast - 1), kLast)), 0);
    // The cast is needed: kLast - 1 is an int, and a braced list that mixes int and int16_t has no
    // single element type to loop over.
    for (const int16_t m : {int16_t(kLast - 1), kLast}) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(m));
        // Three beats of 1024 at the reference width give 252, and the front space brings it to
        // 288.
        EXPECT_EQ(spec.record.measpace, 36 + 3 * 84) << m;
        EXPECT_EQ(spec.record.auxflag & 7, 6) << m;
    }
    MSPEC before;
    ASSERT_TRUE(before.Load(int16_t(kLast - 2)));
    EXPECT_EQ(before.record.measpace, 600) << "a measure before the region is left";
    // The result is left unchecked. What matters is that spacing by notes also returns for this
    // region, and that the count below shows no measure was added past the end.
    spacer.SpaceRegion(RegionOver(int16_t(kLast - 1), kLast));
    EXPECT_EQ(GetMeasureCount(), kLast);
}

// The measure holds no entries, so its width comes from the time signature alone: three quarters
// at 84 plus the front space of 36, or 288.
TEST_F(MusicSpacingDocument, ByBeatsLaysBeatsOutEvenlyWithinTheLimits)
{
    AppendMeasure(3, 1024, 600);
    MusicSpacer spacer;
    spacer.minMeasureWidth = 0;
    spacer.maxMeasureWidth = 2000;
    EXPECT_NE(spacer.SpaceRegionByBeats(RegionOver(1, 1)), 0);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    EXPECT_EQ(spec.record.measpace, 36 + 3 * 84);
    EXPECT_EQ(spec.record.auxflag & 7, 6);
    const StoredBeatChart chart(1);
    EXPECT_EQ(chart.points.GetCount(), 3);
    // A second run finds the width and chart it would write, and so reports no change.
    EXPECT_EQ(spacer.SpaceRegionByBeats(RegionOver(1, 1)), 0);
}

// Builds an option record at raw byte offsets. Bytes that a test does not write stay 0, which the
// older-record test relies on for out-of-range values.
struct OptionBytes {
    uint8_t b[kMusicSpacingOptionsSize] = {};
    void Word(int offset, int32_t v)
    {
        // Cut to the low 16 bits and copied with memcpy, as an offset into a byte array need not
        // be aligned.
        const int16_t w = int16_t(v);
        std::memcpy(b + offset, &w, 2);
    }
    // Low word first: 70000 is 0x00011170, so 0x1170 goes to offset and 1 to offset + 2.
    void Long(int offset, int32_t v)
    {
        Word(offset, int32_t(uint32_t(v) & 0xFFFF));
        Word(offset + 2, int32_t(uint32_t(v) >> 16));
    }
    // The older record keeps its 32-bit values high word first.
    void LongHighFirst(int offset, int32_t v)
    {
        // The same split with the words swapped: 20000 puts 0 at offset and 20000 at offset + 2.
        // Reading it in the other order would give a huge number.
        Word(offset, int32_t(uint32_t(v) >> 16));
        Word(offset + 2, int32_t(uint32_t(v) & 0xFFFF));
    }
};

TEST(MusicSpacingOptions, RecordFillsEveryFieldAndRoundTrips)
{
    OptionBytes r;
    r.Word(0, 2);
    r.Word(2, 150);
    r.Word(4, 900);
    r.Word(6, 10);
    r.Word(8, -3);
    r.Word(10, 0x4003);
    r.Word(12, 5);
    // Larger than 16 bits on purpose, so a lost or swapped high word shows up in the result.
    r.Long(14, 70000);
    r.Long(18, 90);
    // The ratio is stored as a whole number of ten-thousandths: 16180 stands for 1.618.
    r.Long(22, 16180);
    r.Word(26, 77);
    r.Long(28, 14);
    r.Word(32, 1);
    MusicSpacer s;
    s.SetFromOptions(r.b);
    EXPECT_EQ(s.spacingMethod, 2);
    EXPECT_EQ(s.minMeasureWidth, 150);
    EXPECT_EQ(s.maxMeasureWidth, 900);
    EXPECT_EQ(s.minEntrySpace, 10);
    EXPECT_EQ(s.minEntrySpaceB, -3);  // sign-extended
    EXPECT_EQ(s.spacingFlags, 0x4003);
    EXPECT_EQ(s.useWidthTable, 1);    // any non-zero value
    EXPECT_EQ(s.referenceDuration, 70000);
    EXPECT_EQ(s.referenceWidth, 90);
    EXPECT_FLOAT_EQ(s.spacingRatio, 1.618f);
    EXPECT_EQ(s.tableDefaultWidth, 77);
    EXPECT_EQ(s.graceEntrySpace, 14);
    EXPECT_EQ(s.graceNoteMode, 1);
    // Left uninitialised, so GetOptions has to write the whole record for the comparison to hold.
    uint8_t back[kMusicSpacingOptionsSize];
    s.GetOptions(back);
    // Loading turned the 5 into 1, and 1 is what gets written back; the expected bytes must follow
    // before they are compared.
    r.Word(12, 1);
    EXPECT_EQ(std::memcmp(back, r.b, sizeof(back)), 0);
}

class MusicSpacingOptionLoad : public MeasuresDocument {};

TEST_F(MusicSpacingOptionLoad, OlderRecordGetsDefaultsAndRepairedValues)
{
    OptionBytes r;
    r.Word(2, 100);
    r.LongHighFirst(14, 20000);  // outside [1, 16384]
    r.LongHighFirst(18, 0);      // outside [1, 1152]
    r.LongHighFirst(22, 30000);  // ratio 3: outside [1, 2]
    // The older tag is the one this test writes, so loading has to find that record and convert
    // it.
    ASSERT_GT(SaveOtherArrayData(kOldMusicSpacingOptionsTag, kOptionRecordCmper, 0, r.b,
                                 kOldMusicSpacingOptionsSize, true),
              0);
    // A value that is neither in the record nor the default, so the 2 expected below proves that
    // loading sets the field.
    GlobalMusicSpacer.graceNoteMode = 9;
    LoadMusicSpacingOptions();
    // A value within range passes through unchanged; the three that are out of range are replaced
    // one by one with 1024, 84 and 1.618.
    EXPECT_EQ(GlobalMusicSpacer.minMeasureWidth, 100);
    EXPECT_EQ(GlobalMusicSpacer.referenceDuration, 1024);
    EXPECT_EQ(GlobalMusicSpacer.referenceWidth, 84);
    EXPECT_FLOAT_EQ(GlobalMusicSpacer.spacingRatio, 1.618f);
    // The record bytes give neither 12 here nor the 84 and 2 below; they are defaults filled in by
    // the load.
    EXPECT_EQ(GlobalMusicSpacer.graceEntrySpace, 12);
    EXPECT_EQ(GlobalMusicSpacer.tableDefaultWidth, 84);
    EXPECT_EQ(GlobalMusicSpacer.graceNoteMode, 2);
}

TEST_F(MusicSpacingOptionLoad, CurrentRecordIsTakenAsStored)
{
    GlobalMusicSpacer = MusicSpacer();
    GlobalMusicSpacer.referenceDuration = 20000;  // kept: only older records are repaired
    GlobalMusicSpacer.graceNoteMode = 1;
    SaveMusicSpacingOptions();
    // Wiped between saving and loading, so the values checked below can come from the stored
    // record and not from memory.
    GlobalMusicSpacer = MusicSpacer();
    LoadMusicSpacingOptions();
    EXPECT_EQ(GlobalMusicSpacer.referenceDuration, 20000);
    EXPECT_EQ(GlobalMusicSpacer.graceNoteMode, 1);
}

}  // namespace

namespace {

// Entries are those of a single layer in a 4/4 measure, and maxWidth also caps each single
// widening.
struct BeatCase {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> entries;  // elapsed, duration
    int32_t maxWidth;
    int32_t width;  // the music width after widening
};

class BeatWidening : public MusicSpacingDocument, public ::testing::WithParamInterface<BeatCase> {};

TEST_P(BeatWidening, BeatWidensOnlyWhereAnEntryNeedsMoreThanTheDistanceToTheNext)
{
    AppendMeasure(4, 1024, 600);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    TIMESIG timeSig;
    timeSig.SetFromMSPEC(spec);
    MusicSpacer spacer;
    spacer.maxMeasureWidth = GetParam().maxWidth;
    // Four even beats of 84 give 336. The chart must exist before entries are positioned, as it is
    // what they are placed against.
    const int32_t g = BuildBeatChartFromTimeSig(1, 0, timeSig);
    ASSERT_EQ(g, 4 * 84);
    TGRAF frame;
    frame.SetEntryCount(int32_t(GetParam().entries.size()));
    for (size_t i = 0; i < GetParam().entries.size(); ++i) {
        TENTRY* e = frame.GetEntry(int32_t(i));
        e->elapsed = GetParam().entries[i].first;
        e->actualDuration = GetParam().entries[i].second;
        e->flags = kEntryValid | kNote;
    }
    // Positions come before widening, because widening compares each entry's need with the
    // distance to the next one.
    frame.PositionEntries(g, g, timeSig, 0, 2, 1, 0x7FFFFFFF, 0x7FFFFFFF, true);
    // With the high maximum the first eighth widens its beat from 84 to 104. Each half is then 52,
    // so the second eighth fits and the total stops at 336 + 20 = 356. Held to 5, the beat is 89
    // after the first, still short for the second, and the total is 336 + 5 + 5 = 346.
    EXPECT_EQ(spacer.WidenBeatsForFrame(frame, 1, timeSig, 4096, 4096, g, timeSig, spec, 36, false),
              GetParam().width);
}

// An eighth (52 wide) gets half a beat (42): 10 more, stretched to the whole
// beat, 20; at most maxMeasureWidth per widening, so with a maximum of 5
// both eighths still find too little room and each widens the beat by 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BeatWidening,
    ::testing::Values(BeatCase{"QuartersFit", {{0, 1024}, {1024, 1024}, {2048, 1024}, {3072, 1024}}, 1000, 336},
                      BeatCase{"EighthsWidenTheirBeat", {{0, 512}, {512, 512}, {1024, 1024}, {2048, 2048}}, 1000,
                               356},
                      BeatCase{"WideningHeldToTheMaximum", {{0, 512}, {512, 512}, {1024, 1024}, {2048, 2048}}, 5,
                               346}),
    [](const ::testing::TestParamInfo<BeatCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class AutoRespacing : public MusicSpacingDocument {
protected:
    void TearDown() override
    {
        // The option is program-wide, so leaving it on would let edits in later tests respace
        // their measures.
        SetProgramOption(kOptionAutoMusicSpacing, 0);
        MusicSpacingDocument::TearDown();
    }
};

TEST_F(AutoRespacing, EditsRespaceOnlyWhenTheOptionIsOn)
{
    AppendMeasure(4, 1024, 600);
    // AutoRespaceMeasure takes just a measure number and spaces with the global spacer, so the
    // limit has to be raised there for the 256 expected at the end.
    GlobalMusicSpacer.maxMeasureWidth = 2000;
    SetProgramOption(kOptionAutoMusicSpacing, 0);
    EXPECT_EQ(AutoRespaceMeasure(1), 0);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    EXPECT_EQ(spec.record.measpace, 600);
    SetProgramOption(kOptionAutoMusicSpacing, 1);
    EXPECT_EQ(AutoRespaceMeasure(1) & kSpacedWidthChanged, kSpacedWidthChanged);
    ASSERT_TRUE(spec.Load(1));
    EXPECT_EQ(spec.record.measpace, 36 + 220);
}

}  // namespace

}  // namespace music_spacing_test
