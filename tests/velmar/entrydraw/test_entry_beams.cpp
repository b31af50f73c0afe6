// Beams read back from the recorded display list: secondary segments and
// their beam marks, hooks by position and rhythm, secondary breaks, and
// groups drawn with both stem lengths 0.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/view/view_position.h"
#include "support/recorded_drawing.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/beam_group.h"
#include "velmar/entrydraw/entry_beams.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entrydraw/entry_frame_options.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"

namespace entry_beams_test {

constexpr int16_t kBeamTestFont = 40;
// In 64ths of a position unit: 700 / 64 = 10.9375, so the stem of an entry at position 20 is
// expected at 30.9375.
constexpr int32_t kBeamTestUpStemX = 700;

// Build fills the shared frame and returns the matching group, Draw runs DrawBeamGroup on both,
// and then Beams reads the recorded pieces while SecondaryBits reads the marks the drawing left in
// the frame. A test creates its RecordedDrawing before it calls Draw.
class EntryBeamDrawing : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        // The options are global and one test changes them, so they are reset both before and
        // after each test.
        ResetStemBeamOptions();
        ResetFrameDrawOptions();
        surface = std::make_unique<MusicSurface>(600, 400, kBeamTestFont);
        ASSERT_TRUE(surface->BeginOutput(0, 300));
        // The expected coordinates are plain entry positions plus the stem offset, which holds
        // only at 100 percent scaling with no page offset.
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.viewScale = 100.0f;
        GlobalGState.pageXOffset = 0;
        TIMESIG::SetDefault(&timeSig);
    }
    void TearDown() override
    {
        surface->EndOutput();
        surface.reset();
        ResetStemBeamOptions();
        RecordAccessDocument::TearDown();
    }
    // A stem-up group of the durations, marked as the frame drawing marks
    // a group's primary beam.
    BeamGroup Build(const std::vector<int16_t>& durations)
    {
        // ASSERT_TRUE needs a function returning void, so a failure here is recorded but does not
        // stop Build.
        EXPECT_TRUE(frame.SetEntryCount(int32_t(durations.size())));
        int32_t elapsed = 0;
        BeamGroup group;
        group.stemUp = 1;
        for (size_t i = 0; i < durations.size(); ++i) {
            TENTRY* e = frame.GetEntry(int32_t(i));
            e->entryNumber = int32_t(200 + i);
            e->flags = kEntryValid | kEntryIsNote | kEntryStemUp;
            e->notatedDuration = durations[i];
            // Each entry starts where the one before it ends: durations 512, 256, 256, 512 start
            // at 0, 512, 768 and 1024.
            e->elapsed = elapsed;
            elapsed += durations[i];
            e->xPos = int16_t(20 + 30 * i);
            e->noteCount = 1;
            e->upStemX = kBeamTestUpStemX;
            // The cases of one test reuse the frame, so marks left by the previous group are
            // cleared before the primary ones are set.
            e->beamBits = 0;
            // The first entry is marked only towards the next, the last only from the previous,
            // and those between get both.
            if (i + 1 < durations.size())
                e->beamBits |= kBeamBitsToNext;
            if (i > 0)
                e->beamBits |= kBeamBitsFromPrevious;
            group.beamCount = std::max(group.beamCount, BeamCountOf(durations[i]));
        }
        group.lastIndex = int16_t(durations.size() - 1);
        // The beam starts at the first entry's stem: 20 * 64 + 700 = 1980, which is 30.9375 when
        // divided by 64.
        group.upBeam.x = 20 * 64 + kBeamTestUpStemX;
        group.upBeam.y = 60 * 64;
        group.upBeam.run = 100;
        group.downBeam = group.upBeam;
        return group;
    }
    // Masks out the primary beam's two bits, which Build sets itself, so what remains are the
    // marks of the deeper levels, one element per entry in frame order.
    std::vector<uint16_t> SecondaryBits() const
    {
        std::vector<uint16_t> bits;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            bits.push_back(uint16_t(frame.GetEntry(i)->beamBits & ~(kBeamBitsToNext | kBeamBitsFromPrevious)));
        return bits;
    }
    // The pointers refer to records inside the given recording, so they must not outlive it. Their
    // order is the recorded order; the tests that index the result expect the primary beam first.
    std::vector<const DLDATA_BEAM*> Beams(const RecordedDrawing& recorded) const
    {
        std::vector<const DLDATA_BEAM*> out;
        for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
            if (recorded.list.GetRecord(i)->type == kDLBeam)
                out.push_back(static_cast<const DLDATA_BEAM*>(recorded.list.GetRecord(i)));
        return out;
    }
    void Draw(const BeamGroup& group)
    {
        ViewPosition position;
        DrawBeamGroup(frame, position, 0, 0, group.lastIndex, group, false, timeSig);
    }

    std::unique_ptr<MusicSurface> surface;
    TGRAF frame;
    TIMESIG timeSig;
};

TEST_F(EntryBeamDrawing, SecondaryLevelsFormSegmentsAndHooksWithTheirMarks)
{
    struct Case {
        std::vector<int16_t> durations;
        // Counts the primary beam too: a group reaching the 32nd level expects 3 pieces.
        size_t beams;
        // For the 16th level 0x2 means joined to the next entry and 0x200 joined to the previous
        // one; 0x4 and 0x400 say the same for the 32nd level. So 0x206 is a 16th beam on both
        // sides and a 32nd beam starting here. A hook marks only its own entry, on the side it
        // points to.
        std::vector<uint16_t> bits;
    };
    const std::vector<Case> cases = {
        // Eighth, two 16ths, eighth: one 16th segment over the middle two.
        {{512, 256, 256, 512}, 2, {0, 0x2, 0x200, 0}},
        // Dotted eighth and 16th: the 16th hooks to the left.
        {{768, 256}, 2, {0, 0x200}},
        // A 16th on the beat between eighths hooks to the right.
        {{512, 256, 512}, 2, {0, 0x2, 0}},
        // 16th, 32nd, 32nd, 16th: the 32nd level covers the middle two.
        {{256, 128, 128, 256}, 3, {0x2, 0x206, 0x602, 0x200}},
    };
    for (const Case& c : cases) {
        const BeamGroup group = Build(c.durations);
        // A new recording for each case keeps the beams of earlier cases out of the count.
        RecordedDrawing recorded;
        Draw(group);
        EXPECT_EQ(Beams(recorded).size(), c.beams) << c.durations.size();
        EXPECT_EQ(SecondaryBits(), c.bits) << c.durations.size();
    }
}

TEST_F(EntryBeamDrawing, ALeftHookEndsAtTheStemOfItsEntry)
{
    const BeamGroup group = Build({768, 256});
    RecordedDrawing recorded;
    Draw(group);
    const auto beams = Beams(recorded);
    ASSERT_EQ(beams.size(), 2u);
    // The second entry is at 20 + 30 = 50, so its stem is at 60.9375 and the hook, 18 long, starts
    // at 42.9375.
    const float stem = 50.0f + kBeamTestUpStemX / 64.0f;
    EXPECT_FLOAT_EQ(beams[1]->x2, stem);
    EXPECT_FLOAT_EQ(beams[1]->x1, stem - 18.0f);
    // The secondary level hangs one beam spacing below the primary one.
    EXPECT_FLOAT_EQ(beams[0]->y1 - beams[1]->y1, 18.0f);
}

TEST_F(EntryBeamDrawing, ASecondaryBreakSplitsOnlyTheSixteenthLevel)
{
    const BeamGroup group = Build({256, 256, 256, 256});
    TENTRY* third = frame.GetEntry(2);
    // The break is set up in two places, this flag and a detail record under the entry's number.
    third->flags |= kEntryHasSecondaryBreaks;
    uint8_t breaks[10] = {1};
    // Saving over incidence 0 is tried first, and a new record is created only if that fails;
    // either result is enough.
    ASSERT_TRUE(SaveEntryDetailRecord(kSecondaryBreakTag, third->entryNumber, 0, breaks) ||
                CreateEntryDetailRecord(kSecondaryBreakTag, third->entryNumber, breaks) >= 0);
    RecordedDrawing recorded;
    Draw(group);
    const auto beams = Beams(recorded);
    ASSERT_EQ(beams.size(), 3u);
    // The primary beam runs from the first stem to the last.
    EXPECT_FLOAT_EQ(beams[0]->x1, 20.0f + kBeamTestUpStemX / 64.0f);
    // The last of four entries is at 20 + 30 * 3 = 110. The primary beam still reaches it, so the
    // break does not touch that level.
    EXPECT_FLOAT_EQ(beams[0]->x2, 110.0f + kBeamTestUpStemX / 64.0f);
    // The second entry lacks 0x2 and the third lacks 0x200: the gap lies just before the entry
    // carrying the break, leaving segments 0 to 1 and 2 to 3.
    EXPECT_EQ(SecondaryBits(), (std::vector<uint16_t>{0x2, 0x200, 0x2, 0x200}));
}

TEST_F(EntryBeamDrawing, WithoutStemLengthsNoPieceIsDrawnButTheMarksAreSet)
{
    DocStemBeamOptions.stemLength = 0;
    DocStemBeamOptions.shortStemLength = 0;
    const BeamGroup group = Build({512, 256, 256, 512});
    RecordedDrawing recorded;
    Draw(group);
    EXPECT_TRUE(Beams(recorded).empty());
    // These are the marks the same durations get with normal stem lengths, so marking does not
    // depend on a piece being drawn.
    EXPECT_EQ(SecondaryBits(), (std::vector<uint16_t>{0, 0x2, 0x200, 0}));
}

TEST_F(EntryBeamDrawing, RestsWithoutSecondaryBeamsKeepOnlyThePrimaryBeam)
{
    const BeamGroup group = Build({256, 256, 256});
    // Build makes every entry a note and computes the beam count from the durations, so the
    // entries become rests only afterwards and the group still carries the count of 16ths.
    for (int32_t i = 0; i < 3; ++i)
        frame.GetEntry(i)->flags &= ~kEntryIsNote;
    RecordedDrawing recorded;
    Draw(group);
    EXPECT_EQ(Beams(recorded).size(), 1u);
    EXPECT_EQ(SecondaryBits(), (std::vector<uint16_t>{0, 0, 0}));
}

}  // namespace entry_beams_test
