// Entries placed in their measure: the eight positioning modes, the drawn
// width, grace notes before their note, a lone whole rest, and the measures
// that leave positions alone.
#include <gtest/gtest.h>

#include <vector>

#include "../records/records_fixture.h"
#include "velmar/options/entry_position_options.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/options/music_spacer.h"

namespace position_entries_test {

namespace {

constexpr int16_t kMeasure = 1;

struct PlacedEntry {
    int32_t elapsed;
    int16_t offset = 0;
    bool grace = false;
    bool rest = false;
    int16_t duration = 1024;
};

class EntryPositions : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        records_fixture::HookedDocumentTest::SetUp();
        records_fixture::AddMeasures(1);
        savedGraceSpacing = GraceNoteSpacing;
        GraceNoteSpacing = 24;
        ResetEntryPositionOptions();
        common.Set(4, 1024, false, false);
    }
    void TearDown() override
    {
        GraceNoteSpacing = savedGraceSpacing;
        ResetEntryPositionOptions();
        records_fixture::HookedDocumentTest::TearDown();
    }

    // A frame of the entries, every position preset to `preset`.
    static TGRAF Frame(const std::vector<PlacedEntry>& placed, int16_t preset = -7)
    {
        TGRAF frame;
        EXPECT_TRUE(frame.SetEntryCount(int32_t(placed.size())));
        for (size_t i = 0; i < placed.size(); ++i) {
            TENTRY& e = *frame.GetEntry(int32_t(i));
            e.flags = kEntryValid | (placed[i].rest ? 0u : kEntryIsNote) | (placed[i].grace ? kEntryGraceNote : 0u);
            e.elapsed = placed[i].elapsed;
            e.notatedDuration = placed[i].duration;
            e.posOffset = placed[i].offset;
            e.xPos = preset;
        }
        return frame;
    }
    static std::vector<int32_t> Positions(const TGRAF& frame)
    {
        std::vector<int32_t> xs;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            xs.push_back(frame.GetEntry(i)->xPos);
        return xs;
    }
    std::vector<int32_t> Place(const std::vector<PlacedEntry>& placed, int16_t mode, int32_t raw, int32_t width,
                               int16_t measure = kMeasure)
    {
        TGRAF frame = Frame(placed);
        frame.PositionEntries(raw, width, common, false, mode, measure, 20, 10, true);
        return Positions(frame);
    }

    TIMESIG common;
    int16_t savedGraceSpacing = 0;
};

const std::vector<PlacedEntry> kFourBeats = {{0, 0}, {1024, 30}, {2048, -30}, {3072, 1}};

}  // namespace

TEST_F(EntryPositions, EachModePlacesTheEntries)
{
    struct Case {
        int16_t mode;
        int32_t raw;
        int32_t width;
        std::vector<int32_t> xs;
    } const cases[] = {
        {1, 300, 300, {0, 75, 150, 225}},            // by time
        {2, 300, 300, {0, 75, 150, 225}},            // no beat chart: by time
        {4, 300, 300, {0, 105, 120, 226}},           // by time plus the offset
        {6, 300, 300, {0, 105, 120, 226}},           // no beat chart: as mode 4
        {0, 300, 300, {0, 15, -15, 0}},              // offsets per 600: 300 x 30 / 600; 300 x 1 / 600 is 0
        {5, 300, 300, {0, 30, -30, 1}},              // the offset alone
        {3, 300, 300, {-7, -7, -7, -7}},             // kept
        {7, 300, 300, {-7, -7, -7, -7}},             // kept
        {1, 240, 320, {0, 80, 160, 240}},            // staff scaling: found at 240, drawn at 320
        {5, 240, 320, {0, 31, -31, 1}},              // 30 x 0.75 rounds to 23, drawn 4/3 as wide
        {3, 240, 320, {-9, -9, -9, -9}},             // kept positions are brought to the drawn width too
    };
    for (const Case& c : cases)
        EXPECT_EQ(Place(kFourBeats, c.mode, c.raw, c.width), c.xs) << "mode " << c.mode << " at " << c.raw << "/"
                                                                   << c.width;
}

TEST_F(EntryPositions, HalfAMeasureByTimeIsHalfTheWidth)
{
    EXPECT_EQ(Place({{2048}}, 1, 300, 300), std::vector<int32_t>{150});
}

TEST_F(EntryPositions, ManualModeAtTheReferenceWidthChangesNothing)
{
    EXPECT_EQ(Place(kFourBeats, 0, 600, 600), (std::vector<int32_t>{-7, -7, -7, -7}));
    // Another width does place them.
    EXPECT_EQ(Place(kFourBeats, 0, 1200, 1200), (std::vector<int32_t>{0, 60, -60, 2}));
}

TEST_F(EntryPositions, ScaledManualOffsetsStandPerSixHundredUnits)
{
    ScaleManualOffsets = 1;
    // Mode 4 at 1200: 300 x 1024 / 4096 plus 30 x 1200 / 600.
    EXPECT_EQ(Place({{1024, 30}}, 4, 1200, 1200), std::vector<int32_t>{360});
}

TEST_F(EntryPositions, GraceNotesMoveLeftOfTheirNoteBySpacingsOfTheRun)
{
    const std::vector<PlacedEntry> run = {{1024, 0, true}, {1024, 0, true}, {1024}};
    EXPECT_EQ(Place(run, 1, 400, 400), (std::vector<int32_t>{52, 76, 100}));
    // Three graces: three, two and one spacing.
    const std::vector<PlacedEntry> three = {{1024, 0, true}, {1024, 0, true}, {1024, 0, true}, {1024}};
    EXPECT_EQ(Place(three, 1, 400, 400), (std::vector<int32_t>{28, 52, 76, 100}));
    // Drawn wider, the spacing widens with the measure: 24 x 2 x 600 / 400.
    EXPECT_EQ(Place(run, 1, 400, 600), (std::vector<int32_t>{78, 114, 150}));
}

TEST_F(EntryPositions, AMeasureWithoutDurationLeavesThePositions)
{
    common.Set(0, 1024, false, false);
    EXPECT_EQ(Place(kFourBeats, 1, 300, 300), (std::vector<int32_t>{-7, -7, -7, -7}));
    // The frame's own duration when asked for it.
    TGRAF frame = Frame({{0}, {1024}});
    frame.GetEntry(0)->actualDuration = 1024;
    frame.GetEntry(1)->actualDuration = 1024;
    frame.PositionEntries(300, 300, common, true, 1, kMeasure, 20, 10, false);
    EXPECT_EQ(Positions(frame), (std::vector<int32_t>{0, 150}));
}

TEST_F(EntryPositions, AZeroWidthMeasureIsNotScaled)
{
    // Positions found at width 0 stay as they are, without a division by it.
    EXPECT_EQ(Place(kFourBeats, 1, 0, 300), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Place(kFourBeats, 3, 0, 300), (std::vector<int32_t>{-7, -7, -7, -7}));
    EXPECT_EQ(Place({{1024, 0, true}, {1024}}, 5, 0, 300), (std::vector<int32_t>{-24, 0}));
}

TEST_F(EntryPositions, ALoneWholeRestIsCentredBetweenTheBarlines)
{
    // Character 0 measures 0 wide, so the rest's left edge is the centre.
    WholeRestCharacter = 0;
    const std::vector<PlacedEntry> rest = {{0, 0, false, true, 4096}};
    for (int16_t mode : {0, 1, 2, 3, 5}) {
        // From the front barline at -20 to the back one at 300 + 10.
        EXPECT_EQ(Place(rest, mode, 300, 300), std::vector<int32_t>{145}) << "mode " << mode;
        EXPECT_EQ(Place(rest, mode, 600, 600), std::vector<int32_t>{295}) << "mode " << mode;
    }
    EXPECT_EQ(Place({{0, 10, false, true, 4096}}, 1, 300, 300), std::vector<int32_t>{155});
    // A whole note, a half rest or a second entry is placed as usual.
    EXPECT_EQ(Place({{0, 0, false, false, 4096}}, 3, 300, 300), std::vector<int32_t>{-7});
    EXPECT_EQ(Place({{0, 0, false, true, 2048}}, 3, 300, 300), std::vector<int32_t>{-7});
    EXPECT_EQ(Place({{0, 0, false, true, 4096}, {0}}, 3, 300, 300), (std::vector<int32_t>{-7, -7}));
    // Not asked for: placed as usual.
    TGRAF frame = Frame(rest);
    frame.PositionEntries(300, 300, common, false, 3, kMeasure, 20, 10, false);
    EXPECT_EQ(Positions(frame), std::vector<int32_t>{-7});
}

TEST_F(EntryPositions, MeasureZeroPlacesByTimeAndAnEmptyFrameDoesNothing)
{
    EXPECT_EQ(Place(kFourBeats, 3, 300, 300, 0), (std::vector<int32_t>{0, 75, 150, 225}));
    TGRAF empty;
    EXPECT_EQ(empty.PositionEntries(300, 300, common, false, 1, kMeasure, 20, 10, true), 0);
}

TEST_F(EntryPositions, TheWalkStopsAtTheFirstEntryOutsideTheFrame)
{
    TGRAF frame = Frame(kFourBeats);
    frame.GetEntry(2)->flags &= ~kEntryValid;
    EXPECT_EQ(frame.PositionEntries(300, 300, common, false, 1, kMeasure, 20, 10, false), 2);
    EXPECT_EQ(Positions(frame), (std::vector<int32_t>{0, 75, -7, -7}));
}

}  // namespace position_entries_test
