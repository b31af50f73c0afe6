/*
 * Checks the conversions between beats and measure positions, the scaling of rectangles, the
 * copying of pens and the lookup of a staff by slot. The beat and slot helpers are not passed the
 * document, so each of those tests first fills a local one and keeps it alive through the calls.
 * The rectangle and pen tests need no document.
 */
#include <gtest/gtest.h>

#include "velmar/graphics/epen.h"
#include "velmar/layout/document_in_memory.h"
#include "velmar/placed/position_helpers.h"

namespace position_helpers_test {

TEST(BeatPositions, FourFourBeatsAndPositionsBothWays)
{
    // One measure of four beats of 1024 gives a length of 4096, so beat 1.5 is 1536. Without
    // pastEnd the position stops at 4095, the last one inside the measure; with it, beat 5 runs on
    // to 5120. Negative beats give 0 either way.
    DocumentInMemory document;
    document.AppendMeasures(1, 4, 1024);
    struct Case {
        double beat;
        bool pastEnd;
        int32_t position;
    } const toPosition[] = {
        {0.0, false, 0},     {1.5, false, 1536}, {3.0, false, 3072}, {-2.0, false, 0},
        {5.0, false, 4095},  {5.0, true, 5120},  {4.0, true, 4096},  {3.75, false, 3840},
        {-0.5, true, 0},     {4.5, true, 4608},
    };
    for (const Case& c : toPosition)
        EXPECT_EQ(BeatIndexToMeasurePos(1, 1, c.beat, c.pastEnd), c.position) << c.beat << " " << c.pastEnd;

    struct Back {
        int32_t position;
        bool pastEnd;
        double beat;
    } const toBeat[] = {
        {1536, false, 1.5}, {0, false, 0.0},   {-100, false, 0.0}, {3072, false, 3.0},
        {5120, false, 3.0 + 1023.0 / 1024.0}, {5120, true, 5.0},
        {4096, true, 4.0},
    };
    for (const Back& c : toBeat)
        EXPECT_DOUBLE_EQ(MeasurePosToBeatIndex(1, 1, c.position, c.pastEnd), c.beat) << c.position;
}

TEST(BeatPositions, DottedBeatsOfSixEight)
{
    DocumentInMemory document;
    // Each of the two beats is 1536 long, so 1.25 gives 1920, and beat 3 with pastEnd gives 4608,
    // beyond the length of 3072.
    document.AppendMeasures(1, 2, 1536);
    EXPECT_EQ(BeatIndexToMeasurePos(1, 1, 0.5, false), 768);
    EXPECT_EQ(BeatIndexToMeasurePos(1, 1, 1.25, false), 1920);
    EXPECT_DOUBLE_EQ(MeasurePosToBeatIndex(1, 1, 2304, false), 1.5);
    EXPECT_EQ(BeatIndexToMeasurePos(1, 1, 3.0, true), 4608);
}

TEST(BeatPositions, SignatureWithoutBeatsOrLengthAnswersZero)
{
    DocumentInMemory document;
    // Measure 1 has no beats and measure 2 has beats of no length; both must give zero rather than
    // a division by zero.
    document.AppendMeasures(1, 0, 1024);
    document.AppendMeasures(1, 4, 0);
    for (const int16_t measure : {int16_t(1), int16_t(2)}) {
        for (const bool pastEnd : {false, true}) {
            EXPECT_EQ(BeatIndexToMeasurePos(1, measure, 1.5, pastEnd), 0) << measure;
            EXPECT_EQ(MeasurePosToBeatIndex(1, measure, 700, pastEnd), 0.0) << measure;
        }
    }
}

TEST(FloatRects, SixtyFourthsBecomeVvpu)
{
    EXPECT_EQ(FloatRectFromVvpu64(64, -32, 672, 0), FRECT(1.0f, -0.5f, 10.5f, 0.0f));
}

TEST(PenCopies, CopyAndAssignmentTakeEveryField)
{
    EPEN pen;
    pen.mode = 3;
    pen.width = 2.5f;
    pen.dashLength = 4.0f;
    pen.dashGap = -1.0f;
    pen.shade = 40;
    for (int i = 0; i < 6; ++i)
        pen.extraWords[i] = uint16_t(0x100 + i);
    const EPEN copy(pen);
    EXPECT_EQ(copy, pen);
    EPEN assigned;
    assigned = pen;
    EXPECT_EQ(assigned, pen);
    // Assigning through a reference makes this a self-assignment, which must leave the fields
    // intact.
    EPEN& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned, pen);
}

TEST(SlotStaves, TheStaffInAPointsSlot)
{
    DocumentInMemory document;
    document.AppendSlots(0, {3, 1, 7});
    STVMUSICPOINT point;
    point.iuList = 0;
    // Slots count from one: slot 2 holds staff 1. A slot past the end or an unknown list gives 0.
    point.slot = 2;
    EXPECT_EQ(GetStaffAtSlotPair(point), 1);
    point.slot = 3;
    EXPECT_EQ(GetStaffAtSlotPair(point), 7);
    point.slot = 4;
    EXPECT_EQ(GetStaffAtSlotPair(point), 0);
    point.iuList = 5;
    point.slot = 1;
    EXPECT_EQ(GetStaffAtSlotPair(point), 0);
}

}  // namespace position_helpers_test
