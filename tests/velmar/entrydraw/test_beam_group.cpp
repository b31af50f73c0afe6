// Beamed groups: the group's stem direction, its beams and the primary beam
// line for both stem directions, with slopes limited, snapped to the staff
// and altered by the user.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../records/records_fixture.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/beam_group.h"
#include "velmar/graphics/gstate.h"
#include "velmar/entry/layer_frame.h"

namespace beam_group_test {

namespace {

constexpr int32_t kSpace64 = 1536;  // one 24-VVPU staff space
constexpr int32_t kThickness = 768;
constexpr int32_t kEntryNumber = 5;

struct Beamed {
    int32_t y;       // the note, VVPU from the middle line
    int16_t x = 0;   // VVPU
    int16_t duration = 512;
    uint32_t flags = 0;
    bool rest = false;
};

class BeamGroups : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        records_fixture::HookedDocumentTest::SetUp();
        saved = DocStemBeamOptions;
        savedState = GlobalGState;
        DocStemBeamOptions = StemBeamOptions{};
        GlobalGState.fontScaling = 100.0f;
        GlobalGState.viewScale = 100.0f;
    }
    void TearDown() override
    {
        DocStemBeamOptions = saved;
        GlobalGState = savedState;
        records_fixture::HookedDocumentTest::TearDown();
    }

    static TGRAF Frame(const std::vector<Beamed>& notes)
    {
        TGRAF frame;
        EXPECT_TRUE(frame.SetEntryCount(int32_t(notes.size())));
        for (size_t i = 0; i < notes.size(); ++i) {
            TENTRY& e = *frame.GetEntry(int32_t(i));
            e.entryNumber = kEntryNumber + int32_t(i);
            e.flags = kEntryValid | (notes[i].rest ? 0u : kEntryIsNote) | notes[i].flags;
            e.notatedDuration = notes[i].duration;
            e.xPos = notes[i].x;
            e.noteCount = notes[i].rest ? 0 : 1;
            e.notes[0].noteWord = notes[i].rest ? 0u : kNoteInUse;
            e.noteY[0] = notes[i].y;
        }
        return frame;
    }
    static BeamGroup Group(const std::vector<Beamed>& notes, bool grace = false)
    {
        const TGRAF frame = Frame(notes);
        BeamGroup group;
        group.Compute(frame, 0, int32_t(notes.size()) - 1, grace, nullptr);
        return group;
    }

    StemBeamOptions saved;
    GState savedState;
};

}  // namespace

TEST(BeamCounts, OneBeamPerHalvingBelowAQuarter)
{
    const struct {
        int32_t duration;
        int16_t beams;
    } cases[] = {{4096, 0}, {1024, 0}, {1023, 1}, {768, 1}, {512, 1}, {511, 2}, {256, 2},
                 {128, 3},  {64, 4},   {1, 10},   {0, 11},   {-5, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(BeamCountOf(c.duration), c.beams) << c.duration;
}

TEST(BeamTrends, InnermostEndAndTheWayTheEndsGo)
{
    const struct {
        std::vector<int32_t> values;
        bool up;
        int32_t trend;
        int32_t innermost;
        int32_t index;
        int32_t count;
    } cases[] = {
        {{5}, true, BeamTrend::kFirst, 5, 0, 1},
        {{5, 5, 5}, true, BeamTrend::kLevel, 5, 0, 3},
        {{1, 2, 3}, true, BeamTrend::kRising, 1, 0, 1},
        {{3, 2, 1}, true, BeamTrend::kFalling, 1, 2, 1},
        {{3, 1, 3}, true, BeamTrend::kMixed, 1, 1, 1},
        {{-4, 4}, true, BeamTrend::kRising, 4, 1, 1},    // equally near: the higher for stems up
        {{4, -4}, false, BeamTrend::kFalling, -4, 1, 1},  // and the lower for stems down
    };
    for (const auto& c : cases) {
        BeamTrend trend;
        for (size_t i = 0; i < c.values.size(); ++i)
            trend.Add(c.values[i], int32_t(i), c.up, 0);
        EXPECT_EQ(trend.trend, c.trend) << c.values.size() << " values from " << c.values[0];
        EXPECT_EQ(trend.innermost, c.innermost);
        EXPECT_EQ(trend.innermostIndex, c.index);
        EXPECT_EQ(trend.innermostCount, c.count);
    }
}

TEST_F(BeamGroups, NotesOnTheMiddleLineLeaveTheDirectionToTheCounts)
{
    // Equally far on both sides and as many ends above as below: down.
    EXPECT_EQ(Group({{0}, {0, 50}}).stemUp, 0);
    EXPECT_EQ(Group({{12}, {-12, 50}}).stemUp, 0);
    // Equally far, more stem ends below the middle line: up.
    EXPECT_EQ(Group({{12}, {-12, 50}, {-12, 100}}).stemUp, 1);
    // Otherwise the extremes decide.
    EXPECT_EQ(Group({{-40}, {12, 50}}).stemUp, 1);
    EXPECT_EQ(Group({{40}, {-12, 50}}).stemUp, 0);
}

TEST_F(BeamGroups, AFirstEntryWithAFixedDirectionDecidesForTheGroup)
{
    EXPECT_EQ(Group({{60, 0, 512, kEntryFrozenStem | kEntryStemUp}, {60, 50}}).stemUp, 1);
    EXPECT_EQ(Group({{-60, 0, 512, kEntryFrozenStem}, {-60, 50}}).stemUp, 0);
    // A grace group takes the first entry's bit.
    EXPECT_EQ(Group({{60, 0, 512, kEntryGraceNote | kEntryStemUp}, {60, 50, 512, kEntryGraceNote}}, true).stemUp, 1);
}

TEST_F(BeamGroups, MoreBeamsMoveTheStemEndsOutByABeamSpacingEach)
{
    const struct {
        int16_t duration;
        int16_t beams;
        int32_t reach;  // VVPU beyond the notes
    } cases[] = {{512, 1, 84}, {256, 2, 84}, {128, 3, 84 + 18}, {64, 4, 84 + 36}};
    for (const auto& c : cases) {
        const BeamGroup g = Group({{0, 0, c.duration}, {0, 50, c.duration}});
        EXPECT_EQ(g.beamCount, c.beams) << c.duration;
        EXPECT_EQ(g.upBeam.y, c.reach * 64) << c.duration;
        EXPECT_EQ(g.upBeam.rise, 0);
        EXPECT_EQ(g.upBeam.run, 50);
        EXPECT_EQ(g.downBeam.y, -c.reach * 64 + kThickness) << c.duration;
    }
}

TEST_F(BeamGroups, ASteepBeamIsLimitedToTheMaximumRise)
{
    // Far above the staff: the lower end is raised until the rise is 12,
    // and the line passes the highest stem end.
    const BeamGroup g = Group({{0}, {30, 100}});
    EXPECT_EQ(g.upBeam.rise, 12);
    EXPECT_EQ(g.upBeam.run, 100);
    EXPECT_EQ(g.upBeam.y, (30 + 84 - 12) * 64);
    EXPECT_EQ(g.upBeam.YAt(100 * 64), (30 + 84) * 64);
    // Stems down: the higher end comes down instead.
    EXPECT_EQ(g.downBeam.rise, 12);
    EXPECT_EQ(g.downBeam.y, (0 - 84) * 64 + kThickness);
}

TEST_F(BeamGroups, OnTheStaffABeamRisesAtMostHalfASpaceAndSitsOnTheLineGrid)
{
    DocStemBeamOptions.maxBeamRise = 30;
    // Unsnapped, the line would rise 30 from the middle line.
    DocStemBeamOptions.beamingFlags = kBeamingNoStaffSnap;
    const BeamGroup loose = Group({{-120}, {-90, 100}});
    EXPECT_EQ(loose.upBeam.y, 0);
    EXPECT_EQ(loose.upBeam.rise, 30);

    DocStemBeamOptions.beamingFlags = 0;
    const BeamGroup snapped = Group({{-120}, {-90, 100}});
    EXPECT_EQ(snapped.stemUp, 1);
    EXPECT_LE(snapped.upBeam.rise, 12);
    // Limited to (1152, 1920), then the start onto a line and the end a
    // quarter of a space above it.
    EXPECT_EQ(snapped.upBeam.y, 0);
    EXPECT_EQ(snapped.upBeam.rise, 6);
}

TEST_F(BeamGroups, SlopeStylesMakeSomeBeamsFlat)
{
    // Style 3: the highest note inside the group gives a flat beam at it.
    DocStemBeamOptions.beamSlopeStyle = 3;
    const BeamGroup middleHigh = Group({{0}, {20, 50}, {10, 100}});
    EXPECT_EQ(middleHigh.upBeam.rise, 0);
    EXPECT_EQ(middleHigh.upBeam.y, (20 + 84) * 64);
    EXPECT_NE(Group({{0}, {10, 50}, {20, 100}}).upBeam.rise, 0);

    // Style 2: ends that fall and rise again give a flat beam; falling ends
    // a sloped one.
    DocStemBeamOptions.beamSlopeStyle = 2;
    const BeamGroup valley = Group({{20}, {0, 50}, {20, 100}});
    EXPECT_EQ(valley.upBeam.rise, 0);
    EXPECT_EQ(valley.upBeam.y, (20 + 84) * 64);
    const BeamGroup falling = Group({{20}, {10, 50}, {0, 100}});
    EXPECT_EQ(falling.upBeam.rise, -12);
    EXPECT_EQ(falling.upBeam.y, (20 + 84) * 64);

    // Style 1, and a flat-beam entry or staff, always flat.
    DocStemBeamOptions.beamSlopeStyle = 1;
    EXPECT_EQ(Group({{20}, {10, 50}, {0, 100}}).upBeam.rise, 0);
    DocStemBeamOptions.beamSlopeStyle = 2;
    TGRAF frame = Frame({{20}, {10, 50}, {0, 100}});
    frame.GetEntry(0)->flags2 |= kEntryFlags2FlatBeam;
    BeamGroup flagged;
    flagged.Compute(frame, 0, 2, false, nullptr);
    EXPECT_EQ(flagged.upBeam.rise, 0);
}

TEST_F(BeamGroups, AnAlterationAppliesOnlyForItsOwnSlopeStyle)
{
    BeamMods up;
    up.startHorizAdjust = 1;
    up.startVertAdjust = 3;
    up.endHorizAdjust = 4;
    up.endVertAdjust = -2;
    up.mode = 2;
    up.beamWidth = 512;
    ASSERT_TRUE(SaveEntryDetailRecords(kBeamAlterUpTag, kEntryNumber, 0, 2, &up));
    BeamMods down = up;
    down.mode = 1;
    ASSERT_TRUE(SaveEntryDetailRecords(kBeamAlterDownTag, kEntryNumber, 0, 2, &down));

    const BeamGroup plain = Group({{0}, {30, 100}});
    const BeamGroup altered = Group({{0, 0, 512, kEntryHasStemAlterations}, {30, 100}});
    EXPECT_EQ(altered.upAltered, 1);
    EXPECT_EQ(altered.upBeam.x, plain.upBeam.x + 64);
    EXPECT_EQ(altered.upBeam.y, plain.upBeam.y + 3 * 64);
    EXPECT_EQ(altered.upBeam.run, plain.upBeam.run + 4);
    EXPECT_EQ(altered.upBeam.rise, plain.upBeam.rise - 2);
    EXPECT_EQ(altered.upBeam.width, 512);
    // The down record was made for style 1: ignored, and emptied in the copy.
    EXPECT_EQ(altered.downAltered, 0);
    const BeamMods empty;
    EXPECT_EQ(std::memcmp(&altered.downAlter, &empty, sizeof empty), 0);
    EXPECT_EQ(altered.downBeam.y, plain.downBeam.y);
    EXPECT_EQ(altered.downBeam.width, -1);
}

TEST_F(BeamGroups, ANullViewScaleLeavesTheInitialLines)
{
    GlobalGState.viewScale = 0.0f;
    const BeamGroup g = Group({{-40}, {30, 100}});
    EXPECT_EQ(g.stemUp, 1);
    EXPECT_EQ(g.beamCount, 1);
    EXPECT_EQ(g.upBeam.y, -40 * 64);
    EXPECT_EQ(g.upBeam.run, 1);
    EXPECT_EQ(g.upBeam.rise, 0);
    EXPECT_EQ(g.downBeam.y, -40 * 64);
}

TEST_F(BeamGroups, AnUnpreparedFrameIsNotSnapped)
{
    DocStemBeamOptions.maxBeamRise = 30;
    TGRAF frame = Frame({{-120}, {-90, 100}});
    frame.GetEntry(0)->staffSpace = 0;
    frame.GetEntry(1)->staffSpace = 0;
    BeamGroup g;
    g.Compute(frame, 0, 1, false, nullptr);
    EXPECT_EQ(g.upBeam.y, 0);
    EXPECT_EQ(g.upBeam.rise, 30);
}

TEST_F(BeamGroups, AGroupOfRestsStartsFromTheRestsThemselves)
{
    const BeamGroup g = Group({{0, 0, 512, 0, true}, {0, 50, 512, 0, true}});
    EXPECT_EQ(g.upBeam.y, 84 * 64);
    EXPECT_EQ(g.upBeam.rise, 0);
    EXPECT_EQ(g.downBeam.y, -84 * 64 + kThickness);
}

TEST(BeamLines, LimitingTheRiseAndTheLineGrid)
{
    int32_t a = 0, b = 30;
    LimitBeamRise(a, b, 12, true);
    EXPECT_EQ(a, 18);
    EXPECT_EQ(b, 30);
    a = 0, b = 30;
    LimitBeamRise(a, b, 12, false);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 12);
    a = 40, b = 30;
    LimitBeamRise(a, b, 12, true);
    EXPECT_EQ(a, 40);
    // The grid from -7680 every space, offsets added.
    EXPECT_EQ(SnapToLineGrid(-7680, kSpace64, 1152, 0), 0);
    EXPECT_EQ(SnapToLineGrid(-7680, kSpace64, 1920, 384), 1920);
    EXPECT_EQ(SnapToLineGrid(-7680, kSpace64, -8000, 0), -7680);
}

TEST_F(BeamGroups, TheOptionsComeFromTheDocumentsOptionRecords)
{
    LoadStemBeamOptions();
    EXPECT_EQ(DocStemBeamOptions.stemLength, 84);  // no records: the defaults
    EXPECT_EQ(DocStemBeamOptions.beamThickness, 768);
    const int16_t stems[6] = {10, 20, 2, 0, 90, 70};
    const int16_t slopes[6] = {3, 0x00A0, 0, 0, 0, 0};
    const int16_t thickness[6] = {0, 0, 0, 0, 0x0001, 0x0010};  // 0x00010010
    const int16_t cross[6] = {0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(34, 0xFFFE, 0, stems));
    ASSERT_TRUE(SaveOtherRecord(55, 0xFFFE, 0, slopes));
    ASSERT_TRUE(SaveOtherRecord(76, 0xFFFE, 0, thickness));
    ASSERT_TRUE(SaveOtherRecord(26, 0xFFFE, 0, cross));
    LoadStemBeamOptions();
    const StemBeamOptions& o = DocStemBeamOptions;
    EXPECT_EQ(o.maxBeamRise, 10);
    EXPECT_EQ(o.beamSpacing, 20);
    EXPECT_EQ(o.minBeamReach, 2);
    EXPECT_EQ(o.stemLength, 90);
    EXPECT_EQ(o.shortStemLength, 70);
    EXPECT_EQ(o.beamSlopeStyle, 3);
    EXPECT_EQ(o.beamingFlags, 0x00A0);
    EXPECT_EQ(o.beamThickness, 0x00010010);
    EXPECT_EQ(o.crossStaffNotation, 0);
    EXPECT_EQ(o.reversedStemAllowance, 432);
}

}  // namespace beam_group_test
