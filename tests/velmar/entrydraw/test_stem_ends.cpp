// Stem directions and stem ends of entries drawn outside a beamed group,
// and where stems leave the notes of an entry.
#include <gtest/gtest.h>

#include <initializer_list>

#include "velmar/options/stem_beam_options.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_detail_copy.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/beam_group.h"
#include "velmar/graphics/gstate.h"
#include "velmar/entry/layer_frame.h"

namespace stem_ends_test {

namespace {

// The staff's middle line lies at 0; its top line two 24-VVPU spaces above.
constexpr int32_t kTopLine = 48;

TENTRY Entry(std::initializer_list<int32_t> ys, int16_t duration = 1024, uint32_t flags = 0)
{
    TENTRY e;
    e.flags = kEntryValid | kEntryIsNote | flags;
    e.notatedDuration = duration;
    e.noteCount = int16_t(ys.size());
    int16_t i = 0;
    for (int32_t y : ys) {
        e.notes[i].noteWord = kNoteInUse;
        e.noteY[i++] = y;
    }
    return e;
}

class StemEnds : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    }
    StemBeamOptions saved;
    GState savedState;
};

}  // namespace

TEST_F(StemEnds, DirectionAndEndsOfSingleEntries)
{
    struct Case {
        const char* what;
        TENTRY entry;
        bool up;
        int32_t top;
        int32_t bottom;
    } const cases[] = {
        // Down; the up end shortened (60), the down end the full 84.
        {"quarter on the top line", Entry({kTopLine}), false, kTopLine + 60, kTopLine - 84},
        {"quarter on the middle line", Entry({0}), false, 84, -84},
        {"quarter on the bottom line", Entry({-kTopLine}), true, -kTopLine + 84, -kTopLine - 60},
        // Short notes are never shortened.
        {"eighth on the top line", Entry({kTopLine}, 512), false, kTopLine + 84, kTopLine - 84},
        // Far above the staff: the down stem reaches the middle line.
        {"eighth far above", Entry({120}, 512), false, 204, 0},
        {"eighth far below", Entry({-120}, 512), true, 0, -204},
        // A grace note keeps its bit and takes full stems without the reach.
        {"grace eighth far above", Entry({120}, 512, kEntryGraceNote | kEntryStemUp), true, 204, 36},
        {"grace quarter on the top line", Entry({kTopLine}, 1024, kEntryGraceNote), false, kTopLine + 84,
         kTopLine - 84},
        // Fixed by the user or by a voice: the entry's own bit.
        {"frozen stem", Entry({120}, 512, kEntryFrozenStem | kEntryStemUp), true, 204, 0},
        {"second voice", Entry({-120}, 512, kEntryInVoice2), false, 0, -204},
        // A chord: the up stem from the top note, the down stem from the bottom.
        {"chord", Entry({-36, 12}, 512), true, 96, -120},
    };
    for (const Case& c : cases) {
        TENTRY e = c.entry;
        EXPECT_EQ(e.CalcStemEnds(), c.up) << c.what;
        EXPECT_EQ(e.stemTopEnd, c.top) << c.what;
        EXPECT_EQ(e.stemBottomEnd, c.bottom) << c.what;
    }
}

TEST_F(StemEnds, AStaffThatForcesStemsLeavesAUserFixedEntryItsOwnBit)
{
    TENTRY forced = Entry({kTopLine});
    forced.staffFlags |= kStaffFlagsStemMode2;
    EXPECT_TRUE(forced.CalcStemEnds());
    TENTRY own = Entry({-kTopLine}, 1024, kEntryFrozenStem);
    own.staffFlags |= kStaffFlagsStemMode2;
    EXPECT_FALSE(own.CalcStemEnds());
    TENTRY down = Entry({-kTopLine}, 1024, kEntryGraceNote | kEntryStemUp);
    down.staffFlags |= kStaffFlagsStemMode3;
    EXPECT_FALSE(down.CalcStemEnds());
}

TEST_F(StemEnds, FixedEndsSlashNotesAndANullViewScale)
{
    TENTRY fixed = Entry({kTopLine});
    fixed.staffFlags |= kStaffFlagsFixedStemEnds;
    fixed.staffMetrics[kStaffMetricStemStartUp] = 1000;
    fixed.staffMetrics[kStaffMetricStemEndUp] = 3000;     // 4000 / 64 = 62.5: 63
    fixed.staffMetrics[kStaffMetricStemStartDown] = -1000;
    fixed.staffMetrics[kStaffMetricStemEndDown] = -3000;  // -63
    fixed.CalcStemEnds();
    EXPECT_EQ(fixed.stemTopEnd, 63);
    EXPECT_EQ(fixed.stemBottomEnd, -63);

    // Slash noteheads: a stem and a space, whatever the duration.
    TENTRY slash = Entry({kTopLine}, 1024);
    slash.notationKind = 2;
    slash.CalcStemEnds();
    EXPECT_EQ(slash.stemTopEnd, kTopLine + 84 + 24);
    EXPECT_EQ(slash.stemBottomEnd, kTopLine - 84 - 24);

    // Sizes: half the font scaling halves the lengths.
    GlobalGState.fontScaling = 50.0f;
    TENTRY small = Entry({96});
    small.CalcStemEnds();
    EXPECT_EQ(small.stemTopEnd, 96 + 30);
    TENTRY smallGrace = Entry({96}, 1024, kEntryGraceNote);
    smallGrace.CalcStemEnds();
    EXPECT_EQ(smallGrace.stemBottomEnd, 96 - 42);

    GlobalGState.viewScale = 0.0f;
    TENTRY bare = Entry({kTopLine});
    EXPECT_FALSE(bare.CalcStemEnds());
    EXPECT_EQ(bare.stemTopEnd, kTopLine);
    EXPECT_EQ(bare.stemBottomEnd, kTopLine);
}

TEST_F(StemEnds, CrossStaffEntriesDoNotReachTheMiddleLine)
{
    TENTRY e = Entry({120}, 512, kEntryHasCrossStaffNotes);
    e.notes[0].noteWord |= kNoteCrossStaff;
    e.CalcStemEnds();
    EXPECT_EQ(e.stemBottomEnd, 36);
    // With cross-staff notation off the notes count as the staff's own.
    DocStemBeamOptions.crossStaffNotation = 0;
    EXPECT_FALSE(e.AllNotesCrossStaff());
    e.CalcStemEnds();
    EXPECT_EQ(e.stemBottomEnd, 0);
}

TEST_F(StemEnds, StemsLeaveTheNotesOfTheirPart)
{
    // Notes low to high; the upper part of a split stem flagged.
    TENTRY split = Entry({-60, -12, 24, 72}, 1024, kEntrySplitStem);
    split.notes[2].noteWord |= kNoteUpperStemPart;
    split.notes[3].noteWord |= kNoteUpperStemPart;
    EXPECT_EQ(split.StemTopY(), 72);
    EXPECT_EQ(split.StemBottomY(), -60);
    // A stem at the other side starts at the far note of its part, moved by
    // the reversed-stem allowance.
    DocStemBeamOptions.reversedStemAllowance = 10;
    split.flags |= kEntryUpStemAtDownSide | kEntryDownStemAtUpSide;
    EXPECT_EQ(split.StemTopY(), 24 - 10);
    EXPECT_EQ(split.StemBottomY(), -12 + 10);

    TENTRY plain = Entry({-60, 72});
    plain.flags |= kEntryUpStemAtDownSide;
    EXPECT_EQ(plain.StemTopY(), -60 - 10);

    // Cross-staff notes are out of order: every note is compared, notes at
    // y 0 left out.
    TENTRY cross = Entry({30, 0, -50, 10}, 1024, kEntryHasCrossStaffNotes);
    EXPECT_EQ(cross.StemTopY(), 30);
    EXPECT_EQ(cross.StemBottomY(), -50);
    // Without scanning the first and the last note answer.
    TENTRY ordered = Entry({30, 0, -50, 10});
    EXPECT_EQ(ordered.StemTopY(), 10);
    EXPECT_EQ(ordered.StemBottomY(), 30);
}

}  // namespace stem_ends_test
