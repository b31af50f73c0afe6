// Building the columns of one staff layer: extents from the measured
// rectangles, grace notes before their main entry, accidentals reaching into
// the front space, and the voice-2 run.
#include <gtest/gtest.h>

#include <vector>

#include "../entry/measures_document.h"
#include "velmar/chords/chord_assign.h"
#include "support/recorded_drawing.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/fontspec.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/spacing/column_info.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/options/music_spacer.h"
#include "velmar/text/lyric_text.h"

namespace column_build_test {

namespace {

// What each measurement was asked for: the entry size and the font scaling
// in force while it was measured.
struct SeenMeasurement {
    float size;
    float fontScaling;
};
std::vector<SeenMeasurement> ColumnBuildSeen;

// Every entry is drawn from x - 5 to x + 10; an entry with two notes
// carries an accidental from x - 20.
bool Measure(EntryDrawCtx& context, int32_t index, uint16_t, float size, EntryBoundsSet* out)
{
    ColumnBuildSeen.push_back({size, GlobalGState.GetFontScaling()});
    const TENTRY* e = context.GetCurrentFrame().GetEntry(index);
    out->notehead = ERECT((e->xPos - 5) * 64, 100, (e->xPos + 10) * 64, 0);
    out->whole = out->notehead;
    if (e->noteCount == 2) {
        out->accidentals[0] = ERECT((e->xPos - 20) * 64, 100, (e->xPos - 8) * 64, 0);
        out->accidentalBounds = out->accidentals[0];
        out->whole.left = out->accidentals[0].left;
    }
    return true;
}

struct E {
    int16_t x;
    int32_t elapsed;
    uint32_t extra = 0;
    int16_t notes = 1;
};

class ColumnBuild : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        GetMeasSpacingOpts() = MeasSpacingOpts();
        savedScale = GlobalGState.GetScale();
        savedFont = GlobalGState.GetFontScaling();
        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetFontScaling(100.0f, true);
        SetEntryMeasurer(Measure);
        ColumnBuildSeen.clear();
        GraceNoteSizePercent = 100;
        AppendMeasure();
        spec.Load(1);
        spacer.minEntrySpace = 6;
        spacer.graceEntrySpace = 12;
        spacer.graceNoteMode = 1;
    }
    void TearDown() override
    {
        SetEntryMeasurer(nullptr);
        GraceNoteSizePercent = 100;
        GlobalGState.SetScale(savedScale, true, true);
        GlobalGState.SetFontScaling(savedFont, true);
        MeasuresDocument::TearDown();
    }
    void Frame(const std::vector<E>& entries)
    {
        TGRAF& frame = frames.frames[0];
        frame.SetEntryCount(int32_t(entries.size()));
        int32_t i = 0;
        for (const E& e : entries) {
            TENTRY* t = frame.GetEntry(i++);
            t->xPos = e.x;
            t->elapsed = e.elapsed;
            t->actualDuration = (e.extra & kEntryGraceNote) ? 0 : 1024;
            t->flags = kEntryValid | kEntryIsNote | e.extra;
            t->noteCount = e.notes;
            t->entryNumber = i;
        }
        frames.currentLayer = 0;
    }
    int32_t Build(ColInfoList& list, bool voice2 = false, int32_t* counter = nullptr)
    {
        TIMESIG timeSig;
        TIMESIG::SetDefault(&timeSig);
        return spacer.BuildColumns(frames, 1, 1, 0, voice2, list, 300, counter, 4096, 4096, 100, false,
                                   GetEmptyKeySpec(), timeSig);
    }
    MSPEC spec;
    MusicSpacer spacer;
    EntryDrawCtx frames;
    float savedScale = 100.0f;
    float savedFont = 100.0f;
};

struct BuildCase {
    const char* name;
    std::vector<E> entries;
    std::vector<std::tuple<int16_t, int16_t, int16_t>> columns;  // entry index, left, tight x
};

class ColumnRuns : public ColumnBuild, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(ColumnRuns, EntriesPackLeftToRight)
{
    Frame(GetParam().entries);
    ColInfoList list(1, spec, 6);
    Build(list);
    std::vector<std::tuple<int16_t, int16_t, int16_t>> got;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        got.emplace_back(list.At(i).entryIndex, list.At(i).left, list.At(i).tightX);
    EXPECT_EQ(got, GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnRuns,
    ::testing::Values(
        // Extents -5 and 10 + 6: the second column starts where the first
        // one's right extent ends.
        BuildCase{"TwoNotes", {{0, 0}, {40, 1024}}, {{0, -5, 5}, {1, -5, 26}, {-1, 0, 42}}},
        // The grace note (x 10, left -5) makes no column; it widens the next
        // entry's left extent by 30 - 5 = 25.
        BuildCase{"GraceWidensTheNextEntry", {{10, 0, kEntryGraceNote}, {30, 0}}, {{1, -30, 30}, {-1, 0, 46}}},
        BuildCase{"OnlyGraceNotesGiveNoColumns", {{10, 0, kEntryGraceNote}, {30, 0, kEntryGraceNote}}, {}},
        // The first entry's accidental reaches 20 into the front space
        // (within the third spacing value 24): its left extent -20 + 20 = 0;
        // a later entry keeps its whole accidental.
        BuildCase{"FirstAccidentalsReachIntoTheFrontSpace",
                  {{20, 0, 0, 2}, {80, 1024, 0, 2}},
                  {{0, 0, 0}, {1, -20, 36}, {-1, 0, 52}}}),
    [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

TEST_F(ColumnBuild, AccidentalReachIsCappedByTheThirdSpacingValue)
{
    GetMeasSpacingOpts().SetThirdSpace(8);
    Frame({{20, 0, 0, 2}});
    ColInfoList list(1, spec, 6);
    Build(list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.At(0).left, -20 + 8);
    EXPECT_EQ(list.At(0).accidentalCount, 1);
}

TEST_F(ColumnBuild, VoiceTwoBuildsItsOwnRunFromZero)
{
    Frame({{0, 0, kEntryLaunchesVoice2}, {0, 0, kEntryInVoice2}, {40, 1024}});
    ColInfoList list(1, spec, 6);
    int32_t counter = 0;
    EXPECT_EQ(Build(list, false, &counter), 2);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(Build(list, true), 1);
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.At(3).voice2, 1);
    EXPECT_EQ(list.At(3).tightX, 5);  // from x = 0 again
    EXPECT_EQ(list.At(4).end, 1);
}

TEST_F(ColumnBuild, WithoutAMeasurerTheEntryDrawerMeasures)
{
    SetEntryMeasurer(nullptr);
    Frame({{0, 0}, {40, 1024}});
    ColInfoList list(1, spec, 6);
    EXPECT_GT(Build(list), 0);
    EXPECT_GT(list.GetCount(), 0);
}

constexpr uint32_t kColumnBuildGroupStart = 0x00000800;

// The size of a beamed group's first entry (its size detail) holds for the
// group: the measurements, the font scaling and the distance after each
// entry follow it until the next group start.
struct GroupSizeCase {
    const char* name;
    int16_t detailSize;  // 0: no size detail on the first entry
    std::vector<float> sizes;
    std::vector<float> fontScalings;
    std::vector<int16_t> after;  // c34 of the three columns
};

class ColumnGroupSizes : public ColumnBuild, public ::testing::WithParamInterface<GroupSizeCase> {};

TEST_P(ColumnGroupSizes, GroupStartSizeHoldsUntilTheNextGroupStart)
{
    const GroupSizeCase& c = GetParam();
    uint32_t firstFlags = kColumnBuildGroupStart;
    if (c.detailSize != 0) {
        firstFlags |= kEntryHasNoteDetails;
        int16_t words[5] = {0, c.detailSize, 0, 0, 0};
        ASSERT_TRUE(SaveEntryDetailRecord(kEntrySizeDetailTag, 1, 0, words));
    }
    Frame({{0, 0, firstFlags}, {40, 1024}, {80, 2048, kColumnBuildGroupStart}});
    ColInfoList list(1, spec, 6);
    EXPECT_EQ(Build(list), 3);
    std::vector<float> sizes;
    std::vector<float> scalings;
    for (const SeenMeasurement& m : ColumnBuildSeen) {
        sizes.push_back(m.size);
        scalings.push_back(m.fontScaling);
    }
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(scalings, c.fontScalings);
    std::vector<int16_t> after;
    for (int32_t i = 0; i < 3; ++i)
        after.push_back(list.At(i).after);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(GlobalGState.GetFontScaling(), 100.0f);  // put back at the end
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnGroupSizes,
    ::testing::Values(
        // Size 50: the distance 6 becomes 3 for the group; the next group
        // start without a detail returns to the saved scaling.
        GroupSizeCase{"HalfSizeGroup", 50, {50, 100, 100}, {50, 50, 100}, {3, 3, 6}},
        GroupSizeCase{"DoubleSizeGroup", 200, {200, 100, 100}, {200, 200, 100}, {12, 12, 6}},
        GroupSizeCase{"NoSizeDetail", 0, {100, 100, 100}, {100, 100, 100}, {6, 6, 6}}),
    [](const ::testing::TestParamInfo<GroupSizeCase>& info) { return std::string(info.param.name); });

TEST_F(ColumnBuild, GraceNotesAreMeasuredAtTheGraceSize)
{
    GraceNoteSizePercent = 60;
    Frame({{10, 0, kEntryGraceNote}, {30, 0}});
    ColInfoList list(1, spec, 6);
    Build(list);
    ASSERT_EQ(ColumnBuildSeen.size(), 2u);
    EXPECT_EQ(ColumnBuildSeen[0].fontScaling, 60.0f);
    EXPECT_EQ(ColumnBuildSeen[1].fontScaling, 100.0f);  // the main entry at the group's scaling
    EXPECT_EQ(GlobalGState.GetFontScaling(), 100.0f);
}

// With lyrics in the spacing, every lyric assignment of a measured entry
// starts again from floating offset 0; otherwise the offsets stay.
struct LyricResetCase {
    const char* name;
    uint16_t flags;
    int16_t expected;
};

class ColumnLyricReset : public ColumnBuild, public ::testing::WithParamInterface<LyricResetCase> {};

TEST_P(ColumnLyricReset, FloatingOffsetsGoBackToZeroOnlyWithLyricSpacing)
{
    for (const uint16_t kind : {kLyricAssignVerseTag, kLyricAssignChorusTag}) {
        for (int16_t incidence = 0; incidence < 2; ++incidence) {
            LyricAssign assign;
            assign.rawTextNum = 1;
            assign.floatingHorzOff = 7;
            ASSERT_TRUE(SaveEntryDetailRecords(kind, 1, int16_t(incidence * 2), 2, &assign));
        }
    }
    spacer.spacingFlags = GetParam().flags;
    Frame({{0, 0}});
    ColInfoList list(1, spec, 6);
    Build(list);
    for (const uint16_t kind : {kLyricAssignVerseTag, kLyricAssignChorusTag}) {
        for (int16_t incidence = 0; incidence < 2; ++incidence) {
            LyricAssign assign;
            ASSERT_TRUE(LoadLyricAssign(&assign, kind, 1, incidence, nullptr));
            EXPECT_EQ(assign.floatingHorzOff, GetParam().expected) << kind << " " << incidence;
            EXPECT_EQ(assign.rawTextNum, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnLyricReset,
                         ::testing::Values(LyricResetCase{"WithLyricSpacing", kSpacingLyrics, 0},
                                           LyricResetCase{"WithoutLyricSpacing", kSpacingColumns, 7}),
                         [](const ::testing::TestParamInfo<LyricResetCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

}  // namespace column_build_test

namespace column_build_test {

TEST_F(ColumnBuild, AChordSymbolAtTheEntrysPositionWidensItsColumnWhenChordsCount)
{
    // Chord symbols are measured in a real font on a memory device.
    constexpr int16_t kColumnChordFont = 40;
    MusicSurface surface(600, 400, kColumnChordFont);
    ASSERT_TRUE(surface.DefineMusicFont());
    ASSERT_TRUE(surface.BeginOutput(0, 390));
    GlobalGState.SetScale(100.0f, true, true);
    GlobalGState.SetFontScaling(100.0f, true);
    FONTSPEC savedSymbolFont{};
    savedSymbolFont.SetFromDefault(4);
    SetDefaultFontSpec(4, kColumnChordFont, 24, 0);
    ChordAssign chord;
    chord.horzDav = 0;
    chord.posadd = -100;
    ASSERT_EQ(chord.Create(1, 1), 0);
    Frame({{0, 0}, {40, 1024}});
    {
        ColInfoList list(1, spec, 6);
        Build(list);
        EXPECT_EQ(list.At(0).left, -5);  // chords not asked for
    }
    spacer.spacingFlags |= kSpacingChords;
    ColInfoList list(1, spec, 6);
    Build(list);
    // The symbol starts 12 VVPU left of its offset position.
    EXPECT_EQ(list.At(0).left, -112);
    EXPECT_EQ(list.At(1).left, -5);  // the chord stands at the first entry only
    savedSymbolFont.StoreAsDefault(4);
    surface.EndOutput();
}

}  // namespace column_build_test
