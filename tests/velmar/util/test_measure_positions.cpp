/*
 * Checks the arithmetic on measure positions and on the ranges built from them: stepping, carrying
 * a distance across measures, ordering, and set operations. The cases are largely tables, where a
 * method changes a start value in place and both its return value and the changed object are
 * compared. Measure lengths are not passed to the methods; they come from the DocumentInMemory
 * that is alive at the time, so a test without one checks what happens when lengths are unknown.
 * For long distances a slow walk from measure to measure supplies the expected result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

#include "velmar/layout/document_in_memory.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/music_point.h"

// This stands outside the test namespace because the test framework finds it by argument-dependent
// lookup, which searches the namespace of MeasPos. Inside the namespace below, failures of
// EXPECT_EQ would print raw bytes.
std::ostream& operator<<(std::ostream& out, const MeasPos& pos)
{
    return out << "(" << pos.measure << ", " << pos.position << ")";
}

std::ostream& operator<<(std::ostream& out, const MeasRange& range)
{
    return out << range.start << "-" << range.end;
}

namespace measure_positions_test {

namespace {

constexpr int32_t kEnd = kEndOfMeasure;

MeasRange Range(int16_t m1, int32_t p1, int16_t m2, int32_t p2)
{
    MeasRange range;
    range.Init(MeasPos(m1, p1), MeasPos(m2, p2));
    return range;
}

// A document of eight 4/4 measures (4096 VDU each).
class InFourFour : public ::testing::Test {
protected:
    // Keeping this document alive is enough for the position methods to find the lengths; no test
    // hands it to them.
    void SetUp() override { document.AppendMeasures(8); }
    DocumentInMemory document;
};

}  // namespace

// A range is twelve bytes: a 16-bit measure directly followed by a 32-bit position, then the same
// again. Padding after the measure would shift the position from offset 2 to 4 and break the
// comparison.
TEST(MeasPosLayout, FieldsLieWhereStoredRecordsExpectThem)
{
    MeasRange range = Range(0x0102, 0x03040506, 0x0708, 0x090A0B0C);
    uint8_t bytes[sizeof(MeasRange)];
    std::memcpy(bytes, &range, sizeof(bytes));
    const uint8_t expected[] = {0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x08, 0x07, 0x0C, 0x0B, 0x0A, 0x09};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof(expected)));

    // The bytes are reversed within each field, not across the whole record, so the fields keep
    // their places and a second swap restores the range.
    range.SwapBytes();
    std::memcpy(bytes, &range, sizeof(bytes));
    const uint8_t swapped[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C};
    EXPECT_EQ(0, std::memcmp(bytes, swapped, sizeof(swapped)));
    range.SwapBytes();
    EXPECT_EQ(range, Range(0x0102, 0x03040506, 0x0708, 0x090A0B0C));
}

TEST(MeasPosSteps, UnitStepsUseTheEndMarkerWithoutMeasureLengths)
{
    // No document exists here, so a forward step cannot tell that 4095 ends a 4/4 measure and goes
    // on to 4096. Only the end marker makes it enter the next measure. At either limit, the end of
    // the last measure or the start of measure 1, the step returns false and leaves the position
    // alone.
    struct Case {
        MeasPos from;
        bool forward;
        bool moved;
        MeasPos to;
    } const cases[] = {
        {{5, kEnd}, true, true, {6, 0}},
        {{kLastMeasure, kEnd}, true, false, {kLastMeasure, kEnd}},
        {{0, 0}, true, true, {1, 0}},
        {{3, 10}, true, true, {3, 11}},
        {{3, 4095}, true, true, {3, 4096}},
        {{1, 0}, false, false, {1, 0}},
        {{6, 0}, false, true, {5, kEnd}},
        {{0, 0}, false, true, {kLastMeasure, kEnd}},
        {{3, kEnd}, false, true, {3, kEnd - 1}},
        {{3, 7}, false, true, {3, 6}},
        // A negative position (only a damaged file holds one) lies before its
        // measure's start, as 0 does: a step back leaves the measure.
        {{6, INT32_MIN}, false, true, {5, kEnd}},
        {{6, -1}, false, true, {5, kEnd}},
        {{1, INT32_MIN}, false, false, {1, INT32_MIN}},
    };
    for (const Case& c : cases) {
        MeasPos pos = c.from;
        // The step changes pos, so its result is taken first and the new position is compared
        // afterwards.
        EXPECT_EQ(c.forward ? pos.StepForward() : pos.StepBack(), c.moved) << c.from << " forward " << c.forward;
        EXPECT_EQ(pos, c.to) << c.from << " forward " << c.forward;
    }
}

TEST_F(InFourFour, AdvanceAndRetreatCarryThroughMeasureDurations)
{
    enum Move { kAdvance, kRetreat };
    // The end marker counts as the last VDU, 4095: one more gives (2, 0), and 200 more give (2,
    // 199). With inclusive set, landing on that VDU is written as the marker, as 4000 + 95 shows.
    // A negative distance turns the move round: (2, 50) less 100 is 4096 + 50 - 100 = 4046 in
    // measure 1. A distance of 0 returns false, and so does a retreat past the start, which stops
    // at (1, 0).
    struct Case {
        MeasPos from;
        Move move;
        int32_t n;
        bool inclusive;
        bool result;
        MeasPos to;
    } const cases[] = {
        {{1, 4000}, kAdvance, 200, false, true, {2, 104}},
        {{1, 4000}, kAdvance, 95, true, true, {1, kEnd}},
        {{1, 4000}, kAdvance, 96, false, true, {2, 0}},
        {{1, 4000}, kAdvance, 96, true, true, {2, 0}},
        {{1, 4000}, kAdvance, 95, false, true, {1, 4095}},
        {{1, 0}, kAdvance, 4096, false, true, {2, 0}},
        {{1, kEnd}, kAdvance, 1, false, true, {2, 0}},
        {{1, kEnd}, kAdvance, 200, true, true, {2, 199}},
        {{1, 100}, kAdvance, 3 * 4096, false, true, {4, 100}},
        {{1, 100}, kAdvance, 0, false, false, {1, 100}},
        {{2, 50}, kAdvance, -100, false, true, {1, 4046}},
        {{2, 50}, kRetreat, 100, false, true, {1, 4046}},
        {{2, 0}, kRetreat, 1, true, true, {1, kEnd}},
        {{2, 0}, kRetreat, 1, false, true, {1, 4096}},
        {{1, 10}, kRetreat, 20, false, false, {1, 0}},
        {{3, kEnd}, kRetreat, 1, false, true, {3, 4094}},
        {{4, 100}, kRetreat, 3 * 4096, false, true, {1, 100}},
        {{2, 100}, kRetreat, -200, false, true, {2, 300}},
        {{2, 100}, kRetreat, 0, false, false, {2, 100}},
    };
    for (const Case& c : cases) {
        MeasPos pos = c.from;
        const bool result = c.move == kAdvance ? pos.Advance(c.n, c.inclusive) : pos.Retreat(c.n, c.inclusive);
        EXPECT_EQ(result, c.result) << c.from << (c.move == kAdvance ? " + " : " - ") << c.n;
        EXPECT_EQ(pos, c.to) << c.from << (c.move == kAdvance ? " + " : " - ") << c.n;
    }
    MeasPos one(1, kEnd);
    EXPECT_TRUE(one.AdvanceOne());
    EXPECT_EQ(one, MeasPos(2, 0));
    EXPECT_TRUE(one.RetreatOne());
    EXPECT_EQ(one, MeasPos(1, 4096));
}

TEST(MeasPosCarry, MeasuresOfDifferentLengthsAndMeasuresPastTheEnd)
{
    DocumentInMemory document;
    document.AppendMeasures(1);        // 4096
    document.AppendMeasures(1, 2);     // 2048
    document.AppendMeasures(1, 3);     // 3072, the last measure
    // The first row crosses two lengths: 4000 + 3000 = 7000, less 4096 is 2904, less 2048 is 856
    // in measure 3. In the second, 3200 less the reused 3072 leaves 128 in measure 4.
    struct Case {
        MeasPos from;
        int32_t n;
        MeasPos to;
    } const cases[] = {
        {{1, 4000}, 3000, {3, 856}},
        // Past the last measure its duration is reused.
        {{3, 3000}, 200, {4, 128}},
        // Starting past the last measure: the last measure's duration.
        {{5, 100}, 5000, {6, 2028}},
    };
    for (const Case& c : cases) {
        MeasPos pos = c.from;
        EXPECT_TRUE(pos.Advance(c.n, false)) << c.from << " + " << c.n;
        EXPECT_EQ(pos, c.to) << c.from << " + " << c.n;
    }
    MeasPos back(3, 100);
    // Going back adds the length of the measure being entered: 100 - 2248 = -2148, plus 2048 is
    // -100 in measure 2, plus 4096 is 3996 in measure 1.
    EXPECT_TRUE(back.Retreat(2048 + 200, false));
    EXPECT_EQ(back, MeasPos(1, 3996));
}

TEST(MeasPosCarry, WithoutADocumentThePositionJustGrows)
{
    MeasPos pos(1, 100);
    EXPECT_TRUE(pos.Advance(5000, false));
    EXPECT_EQ(pos, MeasPos(1, 5100));
    // Going back below a measure of unknown length stops at the start.
    MeasPos back(2, 10);
    // 10 - 20 leaves measure 2 with 10 VDU still to go. Measure 1 has no known length to subtract
    // them from, hence the start of the measure and a false result.
    EXPECT_FALSE(back.Retreat(20, false));
    EXPECT_EQ(back, MeasPos(1, 0));
}

// The measure-by-measure carry: each measure's length from `lengths`
// (measure 1 first), past the last the last one's.
MeasPos CarriedOneByOne(MeasPos from, int32_t n, bool inclusive, const std::vector<int32_t>& lengths)
{
    // The position is held in 64 bits and the measure in 32, wider than the fields of MeasPos.
    // Both are narrowed again on return, after the loop has stopped the measure at kLastMeasure.
    int64_t pos = from.position;
    int32_t meas = from.measure;
    // Comparing with kEnd - n avoids forming pos + n, which might not fit in 32 bits. This relies
    // on n being positive, as it is in each call below.
    if (pos > kEnd - n) {
        if (meas >= kLastMeasure)
            return MeasPos(from.measure, kEnd);
        // One unit is spent on passing from the marker to position 0 of the next measure. From
        // kEnd with n = 200 this gives 200 - 0 - 1 = 199.
        pos = n - (kEnd - pos) - 1;
        ++meas;
    } else {
        pos += n;
    }
    for (;;) {
        const int32_t d = meas >= 1 && meas <= int32_t(lengths.size()) ? lengths[size_t(meas - 1)] : lengths.back();
        // This has to come before the exit below: d - 1 is also less than d, so the loop would
        // otherwise stop with the plain number in place of the marker.
        if (inclusive && pos == d - 1)
            return MeasPos(int16_t(meas), kEnd);
        // The last countable measure keeps whatever is left, so the position returned there may be
        // longer than the measure.
        if (pos < d || meas >= kLastMeasure)
            break;
        pos -= d;
        ++meas;
    }
    return MeasPos(int16_t(meas), int32_t(pos));
}

TEST(MeasPosCarry, FarPastTheLastMeasureLandsWhereMeasureByMeasureCarryingDoes)
{
    DocumentInMemory document;
    document.AppendMeasures(1);     // 4096
    document.AppendMeasures(1, 3);  // 3072, the last measure
    const std::vector<int32_t> lengths = {4096, 3072};
    // The starts lie in an ordinary measure, in the last one, past the end, and two short of the
    // measure limit. The distances sit on and beside multiples of 3072, where a carry computed by
    // division is most easily off by one.
    const MeasPos starts[] = {{1, 0}, {2, 3000}, {3, 5}, {40, 0}, {kLastMeasure - 2, 100}};
    const int32_t moves[] = {1, 3071, 3072, 3073, 100 * 3072 - 1, 100 * 3072, 32000 * 3072 + 17, INT32_MAX - 5000,
                             INT32_MAX};
    for (const MeasPos& from : starts) {
        for (const int32_t n : moves) {
            for (const bool inclusive : {false, true}) {
                MeasPos pos = from;
                // The return value is not compared here, because the reference yields a position
                // and no result.
                pos.Advance(n, inclusive);
                EXPECT_EQ(pos, CarriedOneByOne(from, n, inclusive, lengths))
                    << from << " + " << n << (inclusive ? " inclusive" : "");
            }
        }
    }
    // A spread of starts and distances, some inside the score, most past it.
    uint32_t seed = 12345;
    // A fixed seed makes a failing case come back on each run. Unsigned multiplication wraps by
    // definition. The shift drops the lowest bit, which merely alternates in this generator, and
    // keeps the numbers below 2^31, so they convert to int32_t unchanged.
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 1;
    };
    for (int i = 0; i < 400; ++i) {
        const MeasPos from(int16_t(1 + next() % 40), int32_t(next() % 5000));
        // Even rounds stay within 20000 VDU, odd ones go up to INT32_MAX - 5000. As positions are
        // at most 4999, start plus distance still fits in 32 bits.
        const int32_t n = int32_t(1 + next() % uint32_t(i % 2 == 0 ? 20000 : INT32_MAX - 5000));
        const bool inclusive = next() % 2 == 0;
        MeasPos pos = from;
        pos.Advance(n, inclusive);
        EXPECT_EQ(pos, CarriedOneByOne(from, n, inclusive, lengths)) << from << " + " << n;
    }
    // A position of the largest distance ends in the last countable measure.
    MeasPos far(2, 0);
    EXPECT_TRUE(far.Advance(INT32_MAX, false));
    EXPECT_EQ(far.measure, kLastMeasure);
    // From measure 2 the move passes kLastMeasure - 2 measures of 3072 VDU each, and the remainder
    // stays as the position.
    EXPECT_EQ(far.position, int32_t(INT32_MAX - int64_t(kLastMeasure - 2) * 3072));
}

TEST(MeasPosCarry, NeverPassesTheLastCountableMeasure)
{
    DocumentInMemory document;
    document.AppendMeasures(1, 1, 1);  // one VDU per measure
    MeasPos pos(1, 0);
    // With measures this short the distance would take the count far past kLastMeasure. The move
    // stops there and still returns true, since the position changed. Starting from the end of
    // that measure nothing can change, so the result is false.
    EXPECT_TRUE(pos.Advance(INT32_MAX, false));
    EXPECT_EQ(pos.measure, kLastMeasure);
    MeasPos last(kLastMeasure, kEnd);
    EXPECT_FALSE(last.Advance(10, false));
    EXPECT_EQ(last, MeasPos(kLastMeasure, kEnd));
}

TEST(MeasPosMeasures, AddSubtractAndTakeFromAPoint)
{
    MeasPos pos(5, 300);
    pos.AddMeasures(3);
    EXPECT_EQ(pos, MeasPos(8, 300));
    EXPECT_TRUE(pos.SubtractMeasures(7));
    EXPECT_EQ(pos, MeasPos(1, 300));
    // Measure 1 is the lowest a subtraction reaches. Failing does not leave the position alone: it
    // goes to the start, and the 300 is lost.
    EXPECT_FALSE(pos.SubtractMeasures(1));
    EXPECT_EQ(pos, MeasPos(1, 0));

    // List and slot get values of their own to show that they have no part in the result; measure
    // and position are what is taken over.
    STVMUSICPOINT point;
    point.iuList = 7;
    point.slot = 2;
    point.measure = 9;
    point.position = 512;
    pos.FromMusicPoint(point);
    EXPECT_EQ(pos, MeasPos(9, 512));
}

TEST(MeasPosOrder, SortsByMeasureThenSignedPosition)
{
    // The marker sorts behind the other positions of its measure and still before the next
    // measure. The -5 shows that positions compare as signed numbers; read as unsigned it would
    // land behind 0.
    std::vector<MeasPos> positions = {{2, 0}, {1, kEnd}, {1, -5}, {1, 0}, {0, 0}, {2, 0}};
    std::sort(positions.begin(), positions.end(),
              [](const MeasPos& a, const MeasPos& b) { return CompareMeasPos(&a, &b) < 0; });
    const std::vector<MeasPos> expected = {{0, 0}, {1, -5}, {1, 0}, {1, kEnd}, {2, 0}, {2, 0}};
    EXPECT_EQ(positions, expected);
    const MeasPos a(3, 1);
    const MeasPos b(3, 1);
    EXPECT_EQ(CompareMeasPos(&a, &b), 0);
    // A null pointer sorts before any position, on whichever side it stands.
    EXPECT_EQ(CompareMeasPos(nullptr, &a), -1);
    EXPECT_EQ(CompareMeasPos(&a, nullptr), 1);
}

TEST(MeasRangeOrder, ComparesByStartThenEnd)
{
    const MeasRange base = Range(2, 0, 3, 100);
    // The end matters for the order only when the starts are equal: (1, 0)-(4, 0) ends later than
    // base and is still less, since it starts earlier. Containing is a separate question, needing
    // both ends of the other range within base, where equal ends count as within.
    struct Case {
        MeasRange other;
        bool less, lessOrEqual, greater, greaterOrEqual, contains;
    } const cases[] = {
        {Range(2, 0, 3, 100), false, true, false, true, true},
        {Range(2, 0, 3, 200), true, true, false, false, false},
        {Range(2, 0, 3, 50), false, false, true, true, true},
        {Range(1, 0, 4, 0), false, false, true, true, false},
        {Range(2, 10, 2, 20), true, true, false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base.Less(c.other), c.less) << c.other;
        EXPECT_EQ(base.LessOrEqual(c.other), c.lessOrEqual) << c.other;
        EXPECT_EQ(base.Greater(c.other), c.greater) << c.other;
        EXPECT_EQ(base.GreaterOrEqual(c.other), c.greaterOrEqual) << c.other;
        EXPECT_EQ(base.Contains(c.other), c.contains) << c.other;
    }
    EXPECT_TRUE(base == Range(2, 0, 3, 100));
    EXPECT_TRUE(base != Range(2, 0, 3, 101));
}

TEST_F(InFourFour, RangeFromPositionAndLengthEndsOnTheLastVduCovered)
{
    // The end is the last VDU covered, not the first one after it. 200 VDU from (1, 4000) run to
    // 4199, which is 103 in measure 2. A length of 1 ends where it starts, and one that fills the
    // measure ends on the marker.
    struct Case {
        MeasPos from;
        int32_t length;
        MeasRange expected;
    } const cases[] = {
        {{3, 0}, 4096, Range(3, 0, 3, kEnd)},
        {{3, 0}, 4095, Range(3, 0, 3, kEnd)},
        {{3, 0}, 4094, Range(3, 0, 3, 4093)},
        {{3, 0}, 1, Range(3, 0, 3, 0)},
        {{3, 0}, 4097, Range(3, 0, 4, 0)},
        {{1, 4000}, 200, Range(1, 4000, 2, 103)},
    };
    for (const Case& c : cases) {
        MeasRange range;
        range.SetFromPosAndLength(c.from, c.length);
        EXPECT_EQ(range, c.expected) << c.from << " for " << c.length;
    }
}

TEST_F(InFourFour, CalcDurationSumsTheMeasuresCovered)
{
    // Both ends count: 100 to 199 is 100 VDU. Across the bar line the parts add up, 4096 - 1024 =
    // 3072 and 1024 from the next measure. An end beyond its measure, such as 9000, is cut to the
    // measure's 4096, and a range that ends before it starts lasts 0.
    struct Case {
        MeasRange range;
        int32_t duration;
    } const cases[] = {
        {Range(1, 0, 1, kEnd), 4096},
        {Range(1, 1024, 2, 1023), 4096},
        {Range(2, 100, 2, 199), 100},
        {Range(1, 0, 3, kEnd), 3 * 4096},
        {Range(2, 0, 2, 9000), 4096},
        {Range(2, kEnd, 3, 0), 1},
        {Range(3, 0, 2, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.range.CalcDuration(), c.duration) << c.range;
}

TEST(MeasRangeSets, IntersectUnionAndAdjoin)
{
    // Adjoining means that one range starts on the very next position after the other, as 100
    // after 99 or (2, 0) after the marker of measure 1. Ranges that overlap do not adjoin. Either
    // relation is enough for a union.
    struct Case {
        MeasRange a, b;
        bool intersects;
        MeasRange overlap;  // when they intersect
        bool adjoin;
        bool unites;
        MeasRange united;
    } const cases[] = {
        // Sharing only one position.
        {Range(1, 0, 2, 50), Range(2, 50, 3, 0), true, Range(2, 50, 2, 50), false, true, Range(1, 0, 3, 0)},
        {Range(1, 0, 1, kEnd), Range(2, 0, 2, 100), false, {}, true, true, Range(1, 0, 2, 100)},
        {Range(1, 0, 1, 100), Range(1, 200, 1, 300), false, {}, false, false, Range(1, 0, 1, 300)},
        {Range(1, 0, 1, 99), Range(1, 100, 1, 200), false, {}, true, true, Range(1, 0, 1, 200)},
        {Range(1, 0, 5, 0), Range(2, 0, 3, 0), true, Range(2, 0, 3, 0), false, true, Range(1, 0, 5, 0)},
        {Range(3, 0, 4, 0), Range(1, 0, 2, kEnd), false, {}, false, false, Range(1, 0, 4, 0)},
    };
    for (const Case& c : cases) {
        // The odd start value shows whether Intersect writes its output: without a shared position
        // the range must come back untouched.
        MeasRange overlap = Range(9, 9, 9, 9);
        EXPECT_EQ(MeasRange::Intersect(c.a, c.b, &overlap), c.intersects) << c.a << " and " << c.b;
        EXPECT_EQ(overlap, c.intersects ? c.overlap : Range(9, 9, 9, 9)) << c.a << " and " << c.b;
        EXPECT_EQ(MeasRange::Intersect(c.a, c.b, nullptr), c.intersects);
        EXPECT_EQ(MeasRangesAdjoin(c.a, c.b), c.adjoin) << c.a << " and " << c.b;
        MeasRange united;
        // Unlike Intersect, Union fills its output even when it returns false. The result then
        // spans the gap: 0-100 and 200-300 give 0-300.
        EXPECT_EQ(MeasRange::Union(c.a, c.b, &united), c.unites) << c.a << " and " << c.b;
        EXPECT_EQ(united, c.united) << c.a << " and " << c.b;
    }
}

TEST(MeasRangeSets, SplitAtMovesTheTailOut)
{
    // The split position becomes the first of the tail, and the head ends just before it, on the
    // marker when the tail starts a measure. Splitting at the start is refused, as the head would
    // be empty, whereas splitting at the very end leaves a tail of one position.
    struct Case {
        MeasPos at;
        bool split;
        MeasRange head, tail;
    } const cases[] = {
        {{1, 100}, false, Range(1, 100, 3, 500), {}},
        {{1, 50}, false, Range(1, 100, 3, 500), {}},
        {{3, 501}, false, Range(1, 100, 3, 500), {}},
        {{3, 500}, true, Range(1, 100, 3, 499), Range(3, 500, 3, 500)},
        {{2, 0}, true, Range(1, 100, 1, kEnd), Range(2, 0, 3, 500)},
        {{1, 101}, true, Range(1, 100, 1, 100), Range(1, 101, 3, 500)},
    };
    for (const Case& c : cases) {
        MeasRange range = Range(1, 100, 3, 500);
        MeasRange tail;
        EXPECT_EQ(range.SplitAt(c.at, &tail), c.split) << c.at;
        EXPECT_EQ(range, c.head) << c.at;
        if (c.split) {
            EXPECT_EQ(tail, c.tail) << c.at;
        }
    }
    MeasRange range = Range(1, 100, 3, 500);
    // With nowhere to put the tail the split is refused as a whole, so that part of the range is
    // not lost.
    EXPECT_FALSE(range.SplitAt(MeasPos(2, 0), nullptr));
    EXPECT_EQ(range, Range(1, 100, 3, 500));
}

TEST(ShortRangePacking, IntersectGivesTheSharedNumbers)
{
    // The high end sits in the upper 16 bits and the low end in the lower ones. 3..7 and 5..9
    // share 5..7, packed as 7 << 16 | 5. Both ends belong to the range, so 1..4 and 4..6 still
    // share 4.
    struct Case {
        int16_t lowA, highA, lowB, highB;
        bool shared;
        uint32_t packed;
    } const cases[] = {
        {3, 7, 5, 9, true, 7u << 16 | 5u},
        {5, 9, 3, 7, true, 7u << 16 | 5u},
        {1, 4, 4, 6, true, 4u << 16 | 4u},
        {1, 2, 4, 5, false, 0},
        {2, 10, 4, 5, true, 5u << 16 | 4u},
    };
    for (const Case& c : cases) {
        uint32_t out = 0;
        const uint32_t a = ShortRange::Pack(c.lowA, c.highA);
        const uint32_t b = ShortRange::Pack(c.lowB, c.highB);
        EXPECT_EQ(ShortRange::Intersect(a, b, &out), c.shared) << c.lowA << ".." << c.highA;
        EXPECT_EQ(out, c.packed) << c.lowA << ".." << c.highA;
        EXPECT_EQ(ShortRange::Intersect(a, b, nullptr), c.shared);
    }
    // In memory the low end comes first.
    const uint32_t packed = ShortRange::Pack(3, 7);
    ShortRange words;
    // The order of the words follows from little-endian storage, where the lower half of the
    // 32-bit number lies at the lower address.
    std::memcpy(static_cast<void*>(&words), &packed, sizeof(words));
    EXPECT_EQ(words.low, 3);
    EXPECT_EQ(words.high, 7);
}

}  // namespace measure_positions_test
