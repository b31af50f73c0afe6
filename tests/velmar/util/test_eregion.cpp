/*
 * Checks music regions: pairs of points made of a list, a slot, a measure and a position, which
 * select staves and measures of a score. The fixture builds a small document in memory, and the
 * region calls look up slots, staves and measure lengths in it although they are not handed it.
 * Tests that need no such lookup build regions directly and use no document. Durations are also
 * compared with a slow walk through single measures over many starts and lengths. The other tests
 * cover byte layout, list conversion, clipping, growing, ordering and copy order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "region_fixture.h"
#include "velmar/layout/document_in_memory.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/eregion.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"

// Both printers stand at global scope, outside the test namespace, so that GoogleTest can find
// them by argument type; without them a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& out, const STVMUSICPOINT& point)
{
    return out << "[list " << point.iuList << " slot " << point.slot << " (" << point.measure << ", "
               << point.position << ")]";
}

std::ostream& operator<<(std::ostream& out, const EREGION& region)
{
    return out << region.start << "-" << region.end << " anchors " << region.horzAnchor << "/"
               << region.vertAnchor;
}

namespace eregion_test {

namespace {

constexpr int32_t kEnd = kEndOfMeasure;
constexpr uint16_t kSystemList = 5;  // staff system 5 shows staves 4 and 1

using region_fixture::kNonStaffStaff;
using region_fixture::Point;
using region_fixture::Slots;

// Eight 4/4 measures; list 0 shows staves 1 to 4; list 65400 has its
// placeholder, one non-staff slot and then the same staves; staff system 5
// holds measures 1 to 4 and shows staves 4 and 1.
class RegionDocument : public ::testing::Test {
protected:
    // StoreSystem takes the first measure and the measure after the last, so 1 and 5 mean measures
    // 1 to 4. Slots count from 1 in the order given, which makes staff 4 slot 1 of list 5 and
    // staff 1 slot 2.
    void SetUp() override
    {
        region_fixture::AddEightMeasuresOnFourStaves(document);
        document.AppendSlots(kSystemList, {4, 1});
        document.StoreSystem(int16_t(kSystemList), 1, 5);
    }
    // GoogleTest builds a new fixture for each test, so a test may add slots or restore a system
    // without affecting the next one.
    DocumentInMemory document;
};

}  // namespace

TEST(RegionLayout, BytesAreTheFixedInterfaceLayout)
{
    EREGION region;
    // Every byte differs from its neighbours, so a moved, swapped or padded field shows up. A
    // point takes 10 bytes, two each for list, slot and measure and four for the position, which
    // begins at offset 6. Two points and two 4-byte anchors make 28, which leaves no room for
    // padding.
    region.start = Point(0x0102, 0x0304, 0x0506, 0x0708090A);
    region.end = Point(0x1112, 0x1314, 0x1516, 0x1718191A);
    region.horzAnchor = 0x21222324;
    region.vertAnchor = 0x25262728;
    uint8_t bytes[sizeof(EREGION)];
    std::memcpy(bytes, &region, sizeof(bytes));
    const uint8_t expected[28] = {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x0A, 0x09, 0x08, 0x07,
                                  0x12, 0x11, 0x14, 0x13, 0x16, 0x15, 0x1A, 0x19, 0x18, 0x17,
                                  0x24, 0x23, 0x22, 0x21, 0x28, 0x27, 0x26, 0x25};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof(expected)));

    // Swapping reverses every field of both points and leaves the anchors.
    region.SwapBytes();
    std::memcpy(bytes, &region, sizeof(bytes));
    const uint8_t swapped[28] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                                 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A,
                                 0x24, 0x23, 0x22, 0x21, 0x28, 0x27, 0x26, 0x25};
    EXPECT_EQ(0, std::memcmp(bytes, swapped, sizeof(swapped)));
    // A second swap must restore the first layout, since the same call serves both directions.
    region.SwapBytes();
    std::memcpy(bytes, &region, sizeof(bytes));
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof(expected)));
}

TEST(MusicPoints, EmptyValidEqualAndOrdered)
{
    // A point is valid when it is wholly zero or when it has both a slot and a measure. A list,
    // slot, measure or position standing alone is neither empty nor valid.
    struct Case {
        STVMUSICPOINT point;
        bool empty, valid;
    } const cases[] = {
        {Point(0, 0, 0, 0), true, true},
        {Point(0, 1, 1, 0), false, true},
        {Point(3, 0, 0, 0), false, false},
        {Point(0, 0, 2, 0), false, false},
        {Point(0, 2, 0, 0), false, false},
        {Point(0, 0, 0, 7), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.point.IsEmpty(), c.empty) << c.point;
        EXPECT_EQ(c.point.IsValid(), c.valid) << c.point;
    }

    const STVMUSICPOINT a = Point(0, 1, 2, 0);
    STVMUSICPOINT copy;
    a.CopyTo(&copy);
    EXPECT_TRUE(copy == a);
    copy.iuList = 1;
    EXPECT_TRUE(copy != a);

    // Only measure and position order points; lists and slots are ignored.
    EXPECT_EQ(CompareMusicPositions(Point(0, 1, 2, 0), Point(9, 5, 1, kEnd)), 1);
    // The end marker of measure 1 still comes before position 0 of measure 2, because measures are
    // compared first.
    EXPECT_EQ(CompareMusicPositions(Point(0, 1, 1, kEnd), Point(0, 1, 2, 0)), -1);
    EXPECT_EQ(CompareMusicPositions(Point(0, 1, 3, -4), Point(7, 2, 3, 5)), -1);
    EXPECT_EQ(CompareMusicPositions(Point(0, 1, 3, 5), Point(7, 2, 3, 5)), 0);
}

TEST_F(RegionDocument, ConstructionFindsTheSlotsOfTheStavesAndClearEmpties)
{
    // The constructor takes staves and stores slots. In the score list staves 1 and 2 are also
    // slots 1 and 2, so the numbers look alike here; the other lists show the difference.
    EREGION region(kScoreIUList, 1, 1, 0, 2, 4, kEnd);
    EXPECT_FALSE(region.IsVelmarRegionEmpty());
    EXPECT_EQ(region.start, Point(0, 1, 1, 0));
    EXPECT_EQ(region.end, Point(0, 2, 4, kEnd));
    EXPECT_EQ(region.horzAnchor, kRegionAnchorNone);
    EXPECT_EQ(region.vertAnchor, kRegionAnchorNone);

    region.horzAnchor = kRegionAnchorEndEdge;
    region.vertAnchor = kRegionAnchorStartEdge;
    region.Clear();
    EXPECT_TRUE(region.IsVelmarRegionEmpty());
    EXPECT_EQ(region.horzAnchor, kRegionAnchorNone);
    EXPECT_EQ(region.vertAnchor, kRegionAnchorNone);

    // Any slot kind counts; a staff the list lacks has slot 0.
    region.Set(kAllStavesIUList, kNonStaffStaff, 2, 0, 9, 3, kEnd);
    // List 65400 has its placeholder in slot 1 and the non-staff entry in slot 2. Staff 9 is in no
    // slot, so the end gets 0 and a caller must check for it.
    EXPECT_EQ(region.GetStartSlot(), 2);
    EXPECT_EQ(region.GetEndSlot(), 0);
    EXPECT_EQ(region.end.iuList, kAllStavesIUList);
}

TEST(RegionValidity, EmptyOrTwoDifferentValidPointsInOneList)
{
    // The two list words can disagree because each point stores its own; IsValid rejects that.
    EREGION differentLists = Slots(0, 1, 1, 0, 2, 2, 0);
    differentLists.end.iuList = 5;
    struct Case {
        const char* name;
        EREGION region;
        bool valid;
    } const cases[] = {
        {"empty", EREGION(), true},
        {"ordinary", Slots(0, 1, 1, 0, 2, 4, kEnd), true},
        {"identical points", Slots(0, 1, 3, 10, 1, 3, 10), false},
        {"start without slot", Slots(0, 0, 1, 0, 2, 4, kEnd), false},
        {"end without measure", Slots(0, 1, 1, 0, 2, 0, kEnd), false},
        {"different lists", differentLists, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.region.IsValid(), c.valid) << c.name;
}

TEST(RegionFields, PointsEqualityAndCopies)
{
    EREGION region = Slots(0, 2, 3, 5, 4, 6, 7);
    // The end's list word is made wrong on purpose. The start's list stands for the whole region,
    // and GetEndPoint fills it in.
    region.end.iuList = 5;
    STVMUSICPOINT point;
    region.GetEndPoint(&point);
    EXPECT_EQ(point, Point(0, 4, 6, 7));  // the region's list, not the end's word
    region.GetStartPoint(&point);
    EXPECT_EQ(point, Point(0, 2, 3, 5));
    EXPECT_EQ(region.GetStartMeas(), 3);
    EXPECT_EQ(region.GetEndVDU(), 7);

    EREGION other = region;
    other.horzAnchor = kRegionAnchorStartEdge;
    // The anchors differ here, so equality looks past them. A caller that cares about anchors must
    // compare them separately.
    EXPECT_TRUE(ERegionsEqual(region, other));
    other.SetEndVDU(8);
    EXPECT_TRUE(ERegionsDiffer(region, other));

    STVREGION points;
    points.start = Point(1, 1, 1, 1);
    points.end = Point(1, 2, 2, 2);
    // The plain pair of points has no anchors, so copying from it leaves the region's own anchors
    // as they were.
    other.CopyFrom(points);
    EXPECT_EQ(other.start, points.start);
    EXPECT_EQ(other.end, points.end);
    EXPECT_EQ(other.horzAnchor, kRegionAnchorStartEdge);
}

TEST(RegionSlots, SlotRangeIsOrderedAndFillsAMissingSide)
{
    // Slot 0 means missing. One missing side takes the other's slot, so 0 and 3 give 3 to 3; with
    // both missing the call fails and leaves the outputs at the -1 they started with. A start
    // below the end is put in order, so 4 and 2 give 2 to 4.
    struct Case {
        int16_t startSlot, endSlot;
        bool ok;
        int16_t top, bottom;
    } const cases[] = {
        {0, 0, false, -1, -1},
        {0, 3, true, 3, 3},
        {3, 0, true, 3, 3},
        {4, 2, true, 2, 4},
        {2, 4, true, 2, 4},
    };
    for (const Case& c : cases) {
        const EREGION region = Slots(7, c.startSlot, 1, 0, c.endSlot, 2, 0);
        int16_t top = -1;
        int16_t bottom = -1;
        EXPECT_EQ(region.GetSlotRange(&top, &bottom), c.ok) << c.startSlot << ", " << c.endSlot;
        EXPECT_EQ(top, c.top) << c.startSlot << ", " << c.endSlot;
        EXPECT_EQ(bottom, c.bottom) << c.startSlot << ", " << c.endSlot;
    }
    uint16_t list = 0;
    int16_t top = 0;
    int16_t bottom = 0;
    EXPECT_TRUE(Slots(7, 4, 1, 0, 2, 2, 0).GetSlotRangeWithIUList(&list, &top, &bottom));
    EXPECT_EQ(list, 7);
    // A null output makes the call fail even though the region itself has a good range.
    EXPECT_FALSE(Slots(7, 4, 1, 0, 2, 2, 0).GetSlotRange(nullptr, &bottom));
}

TEST_F(RegionDocument, CopyRangesTakeTheDestinationSlot)
{
    uint16_t list = 9, destinationList = 9;
    int16_t top = 0, bottom = 0, destinationSlot = 0;
    // The region runs from slot 3 up to slot 1, and the copy range comes back ordered as 1 to 3.
    // The destination gives just its list and first slot; its measure plays no part in these
    // outputs.
    const EREGION region = Slots(kScoreIUList, 3, 1, 0, 1, 2, kEnd);
    EXPECT_TRUE(region.GetCopyRanges(Point(kAllStavesIUList, 4, 5, 0), &list, &top, &bottom, &destinationList,
                                     &destinationSlot));
    EXPECT_EQ(list, kScoreIUList);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 3);
    EXPECT_EQ(destinationList, kAllStavesIUList);
    EXPECT_EQ(destinationSlot, 4);
    // A destination without a slot fails, and so does a source without slots below, since neither
    // gives a place to copy to or from.
    EXPECT_FALSE(region.GetCopyRanges(Point(0, 0, 5, 0), &list, &top, &bottom, &destinationList, &destinationSlot));
    EXPECT_FALSE(Slots(0, 0, 1, 0, 0, 2, 0)
                     .GetCopyRanges(Point(0, 1, 5, 0), &list, &top, &bottom, &destinationList, &destinationSlot));

    GetAllStavesCopyRanges(&list, &top, &bottom, &destinationList, &destinationSlot);
    EXPECT_EQ(list, kAllStavesIUList);
    EXPECT_EQ(top, 1);
    // The six slots are the placeholder, the non-staff entry and the four staves, copied as one
    // block onto the same list.
    EXPECT_EQ(bottom, 6);
    EXPECT_EQ(destinationList, kAllStavesIUList);
    EXPECT_EQ(destinationSlot, 1);
}

TEST_F(RegionDocument, SetFromPointAndDurationEndsOnTheLastVduCovered)
{
    // The end is the last VDU covered, not the one after it. From position 100 of measure 2, 4000
    // VDU reach 4100, which is 4 into measure 3, so the end is position 3. When the length ends
    // exactly on a barline the end is the marker instead of 4095.
    struct Case {
        STVMUSICPOINT from;
        int32_t length;
        int16_t endMeasure;
        int32_t endPosition;
    } const cases[] = {
        {Point(0, 1, 3, 0), 4096, 3, kEnd},
        {Point(0, 1, 3, 0), 4097, 4, 0},
        {Point(0, 1, 3, 0), 1, 3, 0},
        {Point(0, 1, 3, 0), 8192, 4, kEnd},
        {Point(0, 1, 2, 100), 4000, 3, 3},
        // Past the last measure its duration is reused.
        {Point(0, 1, 8, 4000), 200, 9, 103},
    };
    for (const Case& c : cases) {
        EREGION region;
        region.SetFromPointAndDuration(c.from, c.length);
        EXPECT_EQ(region.start, c.from) << c.from << " for " << c.length;
        EXPECT_EQ(region.end, Point(c.from.iuList, c.from.slot, c.endMeasure, c.endPosition))
            << c.from << " for " << c.length;
    }
}

namespace {

// The end a point and a duration reach when every measure is passed one at a
// time, the measures past the last one carrying its duration; `fits` false
// when the length runs on past the last countable measure.
STVMUSICPOINT EndMeasureByMeasure(const STVMUSICPOINT& point, int32_t length, bool* fits)
{
    *fits = true;
    int32_t measure = point.measure;
    // The sum is 64 bits wide because a large position plus a large length does not fit in 32.
    int64_t position = int64_t(point.position) + length;
    // -1 means that no measure has been found yet. A walk that starts past the last measure
    // therefore has no duration to reuse and stops at once, leaving the point in its own measure.
    int32_t lastFound = -1;
    for (;;) {
        int32_t duration = 0;
        MSPEC spec;
        if (spec.Load(measure)) {
            // The staff is needed because the duration comes from the time signature of that staff
            // in that measure.
            const int16_t staff = GetInstFromSlot(point.iuList, point.slot, kAnySlotKind);
            duration = TIMESIG(staff, int16_t(measure), spec).GetMeasureDuration();
            lastFound = duration;
        } else if (lastFound >= 0) {
            duration = lastFound;
        } else {
            break;
        }
        // The position now lies inside this measure. A duration of zero or less also stops here,
        // since passing such a measure would not bring the walk nearer to its end.
        if (duration <= 0 || position < duration)
            break;
        // Filling the measure exactly ends on its marker; stepping on would wrongly give position
        // 0 of the next measure minus one.
        if (position == duration) {
            position = kEndOfMeasure;
            break;
        }
        // The test comes before the step, so the measure number stays within the range that the
        // 16-bit field of the result can hold.
        if (measure >= kLastMeasure) {
            *fits = false;
            break;
        }
        position -= duration;
        ++measure;
    }
    // Up to here the position is one past the last VDU covered. Stepping back makes it inclusive:
    // 1 VDU from position 0 ends at 0. The end marker already stands for the last VDU and is left
    // alone.
    if (position != kEndOfMeasure)
        --position;
    STVMUSICPOINT end = point;
    end.measure = int16_t(measure);
    // A start near INT32_MIN with a negative length falls below 32 bits, so the result is held at
    // the limit rather than wrapped.
    end.position = int32_t(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
    return end;
}

// Points on `slot` of list 0 around the measures of a document of `count`
// measures whose last lasts `last`, and durations around whole multiples of
// it, reaching as far as the last countable measure and beyond.
void ExpectEndsMatchMeasureByMeasure(int32_t count, int32_t last, int16_t slot = 1)
{
    // Measures -3 and 0 do not exist, and those past `count` have no duration of their own, so
    // both kinds of missing measure are tried as starting points.
    const int32_t measures[] = {-3, 0, 1, 2, count - 1, count, count + 1, count + 2, 1000, kLastMeasure - 2,
                                kLastMeasure - 1, kLastMeasure};
    // Without measures the last duration is 0, and a divisor of 1 still gives a useful spread of
    // lengths.
    const int64_t d = last > 0 ? last : 1;
    std::vector<int32_t> positions = {INT32_MIN, -5000, -1, 0, 1, int32_t(d - 1), int32_t(d), int32_t(d + 1),
                                      int32_t(3 * d), kEndOfMeasure - 1, kEndOfMeasure};
    std::vector<int64_t> lengths = {INT32_MIN, -4097, -1, 0, 1, 2, INT32_MAX, INT32_MAX - 1};
    // The multiples near 32767 bring the end close to the last countable measure, and one VDU
    // either side catches an error at the barline.
    for (const int64_t k : {int64_t(1), int64_t(2), int64_t(3), int64_t(7), int64_t(100), int64_t(31000),
                            int64_t(32766), int64_t(32767), int64_t(32768), int64_t(40000)}) {
        for (const int64_t delta : {int64_t(-1), int64_t(0), int64_t(1)})
            lengths.push_back(k * d + delta);
    }
    // A few lengths of no particular shape as well.
    uint32_t seed = 12345;
    // The seed is fixed and unsigned arithmetic wraps in a defined way, so a failing length turns
    // up again in the next run.
    for (int i = 0; i < 40; ++i) {
        seed = seed * 1103515245u + 12345u;
        lengths.push_back(int64_t(seed % 200000000u));
    }
    for (const int32_t measure : measures) {
        if (measure < INT16_MIN || measure > INT16_MAX)
            continue;
        for (const int32_t position : positions) {
            for (const int64_t wide : lengths) {
                if (wide < INT32_MIN || wide > INT32_MAX)
                    continue;
                const int32_t length = int32_t(wide);
                const STVMUSICPOINT from = Point(0, slot, int16_t(measure), position);
                EREGION region;
                const bool fits = region.SetFromPointAndDuration(from, length);
                EXPECT_EQ(region.start, from);
                bool fitsStepByStep = true;
                // These checks are fatal, so the helper returns at the first mismatch instead of
                // printing thousands. GoogleTest allows that only in a function returning void.
                ASSERT_EQ(region.end, EndMeasureByMeasure(from, length, &fitsStepByStep)) << from << " for " << length;
                ASSERT_EQ(fits, fitsStepByStep) << from << " for " << length;
            }
        }
    }
}

}  // namespace

TEST_F(RegionDocument, SetFromPointAndDurationPastTheLastMeasureMatchesMeasureByMeasure)
{
    // With four beats to the measure the last duration is 4096, which is what the measures past
    // the eighth reuse.
    ExpectEndsMatchMeasureByMeasure(8, 4096);
    // The last staff, and a slot the list does not hold.
    ExpectEndsMatchMeasureByMeasure(8, 4096, 4);
    ExpectEndsMatchMeasureByMeasure(8, 4096, 0);
}

TEST(RegionDuration, PastAShortLastMeasureTheEndMatchesMeasureByMeasure)
{
    DocumentInMemory document;
    document.AppendMeasures(2, 3);     // 3/4: 3072
    // Three beats of 7 VDU give 21. The earlier measures last 3072, so reusing the wrong measure's
    // duration past the end would show at once.
    document.AppendMeasures(1, 3, 7);  // 21 VDU
    document.AppendSlots(kScoreIUList, {1});
    ExpectEndsMatchMeasureByMeasure(3, 21);

    // A measure of one unit: one measure per unit up to the last countable one.
    DocumentInMemory single;
    single.AppendMeasures(1, 1, 1);
    single.AppendSlots(kScoreIUList, {1});
    ExpectEndsMatchMeasureByMeasure(1, 1);
    EREGION region;
    EXPECT_TRUE(region.SetFromPointAndDuration(Point(0, 1, 1, 0), 5));
    // Measure 1 takes one VDU and each further measure one more, so the fifth VDU fills measure 5.
    EXPECT_EQ(region.end, Point(0, 1, 5, kEnd));
    // A length that would run past the last measure says so.
    EXPECT_FALSE(region.SetFromPointAndDuration(Point(0, 1, 1, 0), 40000));
    // The measures before the last take kLastMeasure - 1 VDU, and the rest stays in the last one.
    // The end is one less than that remainder, which gives 40000 - kLastMeasure. The region is
    // still filled in when the call returns false.
    EXPECT_EQ(region.end, Point(0, 1, kLastMeasure, 40000 - kLastMeasure));
    // This is the longest length that fits: it fills the last countable measure exactly, and one
    // VDU more fails on the next check.
    EXPECT_TRUE(region.SetFromPointAndDuration(Point(0, 1, 1, 0), kLastMeasure));
    EXPECT_EQ(region.end, Point(0, 1, kLastMeasure, kEnd));
    EXPECT_FALSE(region.SetFromPointAndDuration(Point(0, 1, 1, 0), kLastMeasure + 1));
}

TEST(RegionDuration, WithoutMeasureOneThePointStays)
{
    DocumentInMemory document;
    document.AppendSlots(kScoreIUList, {1});
    // The document has a staff but no measures, so there is no duration by which to move on.
    ExpectEndsMatchMeasureByMeasure(0, 0);
    EREGION region;
    region.SetFromPointAndDuration(Point(0, 1, 1, 10), 100000);
    // 10 plus 100000 less one is 100009: the whole length stays in measure 1 because nothing says
    // where that measure ends.
    EXPECT_EQ(region.end, Point(0, 1, 1, 100009));
}

TEST_F(RegionDocument, WholeMeasuresPastTheLastEndAtTheEndMarker)
{
    EREGION region;
    // Four measures past measure 8: ends at the end of measure 12.
    region.SetFromPointAndDuration(Point(0, 1, 8, 0), 5 * 4096);
    // Measure 8 itself takes the first 4096 VDU, and measures 9 to 12 reuse its length.
    EXPECT_EQ(region.end, Point(0, 1, 12, kEnd));
    region.SetFromPointAndDuration(Point(0, 1, 8, 0), 5 * 4096 + 1);
    EXPECT_EQ(region.end, Point(0, 1, 13, 0));
    region.SetFromPointAndDuration(Point(0, 1, 9, 0), 4096);
    // Starting at measure 9, no measure has been met whose duration could be reused. The length
    // stays in place and ends at 4095, not at the marker.
    EXPECT_EQ(region.end, Point(0, 1, 9, 4095));
}

TEST(RegionDuration, OneMeasureOfAnyLengthEndsAtTheEndMarker)
{
    DocumentInMemory document;
    // The two measures differ in length, so a fixed 4096 or the first measure's 3072 used
    // throughout would give a wrong end.
    document.AppendMeasures(1, 3);     // 3/4: 3072
    document.AppendMeasures(1, 2);     // 2/4: 2048
    document.AppendSlots(kScoreIUList, {1});
    EREGION region;
    region.SetFromPointAndDuration(Point(0, 1, 1, 0), 3072);
    EXPECT_EQ(region.end, Point(0, 1, 1, kEnd));
    region.SetFromPointAndDuration(Point(0, 1, 1, 0), 3072 + 2048);
    EXPECT_EQ(region.end, Point(0, 1, 2, kEnd));
    // CalcDuration has to undo SetFromPointAndDuration, with the end marker counted as the full
    // length of its own measure.
    EXPECT_EQ(region.CalcDuration(), 3072 + 2048);
}

TEST_F(RegionDocument, DurationAndIntersectionWithAMeasureRange)
{
    // Both ends count: measure 1 gives 4096 - 1024 = 3072 VDU, and positions 0 to 1023 of measure
    // 2 give another 1024.
    EXPECT_EQ(Slots(0, 1, 1, 1024, 1, 2, 1023).CalcDuration(), 4096);
    EXPECT_EQ(Slots(0, 1, 2, 0, 1, 3, kEnd).CalcDuration(), 8192);

    const EREGION region = Slots(0, 1, 2, 0, 1, 3, kEnd);
    MeasRange range;
    range.Init(MeasPos(3, 100), MeasPos(5, 0));
    // The range is narrowed in place: its later start is kept and its end is pulled back to the
    // region's end.
    EXPECT_TRUE(IntersectRegionMeasRange(region, &range));
    EXPECT_EQ(range.start, MeasPos(3, 100));
    EXPECT_EQ(range.end, MeasPos(3, kEnd));
    range.Init(MeasPos(5, 0), MeasPos(6, 0));
    EXPECT_FALSE(IntersectRegionMeasRange(region, &range));
    // With no common part the range keeps its old value, so the return value must be checked
    // before it is used.
    EXPECT_EQ(range.start, MeasPos(5, 0));
    EXPECT_FALSE(IntersectRegionMeasRange(region, nullptr));
}

TEST(RegionCopySteps, NeverOverwriteASourceMeasureBeforeReadingIt)
{
    // When the destination lies after the first source measure, the copy runs from the last
    // measure down: 3 to 5 going to 4 must move 5 first, or 4 would overwrite a measure not yet
    // read. Otherwise it runs upwards. A range whose last measure comes before its first gives no
    // steps.
    struct Case {
        int16_t first, last, destination;
        std::vector<std::pair<int16_t, int16_t>> pairs;
    } const cases[] = {
        {3, 5, 4, {{5, 6}, {4, 5}, {3, 4}}},
        {3, 5, 3, {{3, 3}, {4, 4}, {5, 5}}},
        {3, 5, 2, {{3, 2}, {4, 3}, {5, 4}}},
        {3, 5, 9, {{5, 11}, {4, 10}, {3, 9}}},
        {4, 4, 1, {{4, 1}}},
        {5, 3, 1, {}},
    };
    for (const Case& c : cases) {
        const EREGION region = Slots(0, 1, c.first, 0, 1, c.last, kEnd);
        for (const bool plain : {false, true}) {
            std::vector<std::pair<int16_t, int16_t>> pairs;
            // A source of 0 asks for the first step; each later call works out the next pair from
            // the one passed back in, so a caller must not change these values between calls.
            int16_t source = 0;
            int16_t target = 0;
            // The guard keeps a stepping error from hanging the test, and ten is more than the
            // longest row needs.
            for (int guard = 0; guard < 10; ++guard) {
                const bool more = plain ? StepMeasuresForCopy(c.first, c.last, c.destination, &source, &target)
                                        : region.StepMeasuresForCopy(Point(0, 1, c.destination, 0), &source, &target);
                if (!more)
                    break;
                pairs.emplace_back(source, target);
            }
            EXPECT_EQ(pairs, c.pairs) << c.first << ".." << c.last << " to " << c.destination;
            // Both values return to 0 after the last step, so the same variables can start another
            // copy.
            EXPECT_EQ(source, 0);
            EXPECT_EQ(target, 0);
        }
    }
    EXPECT_FALSE(StepMeasuresForCopy(3, 5, 4, nullptr, nullptr));
}

TEST_F(RegionDocument, SelectAllSpansEveryMeasureAndSlotOfTheList)
{
    // In list 65400 the flag decides whether the placeholder in slot 1 is included. The slots
    // follow the given list, but the measures do not: list 5 holds measures 1 to 4, and its
    // selection still ends in measure 8.
    struct Case {
        uint16_t list;
        bool flag;
        int16_t firstSlot, lastSlot;
    } const cases[] = {
        {kScoreIUList, false, 1, 4},
        {kAllStavesIUList, false, 2, 6},
        {kAllStavesIUList, true, 1, 6},
        {kSystemList, false, 1, 2},
    };
    for (const Case& c : cases) {
        EREGION region;
        region.horzAnchor = kRegionAnchorEndEdge;
        region.SelectAllInIUList(c.list, c.flag);
        EXPECT_EQ(region.start, Point(c.list, c.firstSlot, 1, 0)) << c.list << " flag " << c.flag;
        EXPECT_EQ(region.end, Point(c.list, c.lastSlot, 8, kEnd)) << c.list << " flag " << c.flag;
        // Selecting replaces the two points and leaves the anchor that was set beforehand.
        EXPECT_EQ(region.horzAnchor, kRegionAnchorEndEdge);
    }
    // Page view selects in page view's list.
    EREGION region;
    region.SelectAll(false);
    EXPECT_EQ(region.start, Point(kScoreIUList, 1, 1, 0));
    EXPECT_EQ(region.end, Point(kScoreIUList, 4, 8, kEnd));
}

TEST(RegionSelectAll, ADocumentOfNoneOrOneMeasureEndsInMeasureOne)
{
    for (const int measures : {0, 1, 2}) {
        // The document is built inside the loop, so each measure count starts from an empty one.
        DocumentInMemory document;
        document.AppendMeasures(measures);
        document.AppendSlots(kScoreIUList, {1, 2});
        EREGION region;
        region.SelectAllInIUList(kScoreIUList, false);
        // Even without measures the end is measure 1, since a measure of 0 would make the region
        // invalid.
        EXPECT_EQ(region.end, Point(0, 2, measures < 2 ? 1 : 2, kEnd)) << measures << " measures";
    }
}

TEST(RegionClip, ClipToMeasureTakesOneMeasureOfTheSource)
{
    EREGION source = Slots(0, 1, 2, 100, 2, 5, 200);
    source.horzAnchor = kRegionAnchorStartEdge;
    source.vertAnchor = kRegionAnchorEndEdge;
    // The first measure keeps the source's start position and the last keeps its end position;
    // measures between them are taken whole. The slots are carried over unchanged, here 1 to 2.
    struct Case {
        int16_t measure;
        bool clipped;
        int32_t startPos, endPos;
    } const cases[] = {
        {1, false, 0, 0},
        {6, false, 0, 0},
        {2, true, 100, kEnd},
        {3, true, 0, kEnd},
        {5, true, 0, 200},
    };
    for (const Case& c : cases) {
        // A recognisable filler of nines shows that a measure outside the source leaves the target
        // untouched.
        const EREGION before = Slots(9, 9, 9, 9, 9, 9, 9);
        EREGION region = before;
        EXPECT_EQ(region.ClipToMeasure(source, c.measure), c.clipped) << c.measure;
        if (!c.clipped) {
            EXPECT_TRUE(ERegionsEqual(region, before)) << c.measure;
            continue;
        }
        EXPECT_EQ(region.start, Point(0, 1, c.measure, c.startPos)) << c.measure;
        EXPECT_EQ(region.end, Point(0, 2, c.measure, c.endPos)) << c.measure;
        EXPECT_EQ(region.horzAnchor, kRegionAnchorStartEdge);
        EXPECT_EQ(region.vertAnchor, kRegionAnchorEndEdge);
    }
    // Source and target are the same object here, so the call must take what it needs from the
    // source before overwriting it.
    EXPECT_TRUE(source.ClipToMeasure(source, 4));
    EXPECT_EQ(source.start, Point(0, 1, 4, 0));
    EXPECT_EQ(source.end, Point(0, 2, 4, kEnd));
}

TEST_F(RegionDocument, AdjustForReservedListKeepsOffTheLeadingSlots)
{
    // Slots 1 and 2 of list 65400 are the placeholder and the non-staff entry. An end that sits on
    // one of them moves to slot 3, and a region that covers nothing else is emptied. Converting to
    // list 0 then takes off the two leading slots, so 3 to 4 becomes 1 to 2. An end above the
    // start keeps that order.
    struct Case {
        const char* name;
        EREGION region;
        bool convert;
        bool empty;
        EREGION expected;
    } const cases[] = {
        {"both on leading slots", Slots(kAllStavesIUList, 1, 1, 0, 2, 2, 0), true, true, {}},
        {"start moves below them", Slots(kAllStavesIUList, 2, 1, 0, 4, 2, 0), false, false,
         Slots(kAllStavesIUList, 3, 1, 0, 4, 2, 0)},
        {"start moves, then list 0", Slots(kAllStavesIUList, 2, 1, 0, 4, 2, 0), true, false,
         Slots(kScoreIUList, 1, 1, 0, 2, 2, 0)},
        {"end moves, then list 0", Slots(kAllStavesIUList, 5, 1, 0, 1, 2, 0), true, false,
         Slots(kScoreIUList, 3, 1, 0, 1, 2, 0)},
        {"whole columns stay", Slots(kAllStavesIUList, 3, 1, 0, 6, 8, kEnd), true, false,
         Slots(kScoreIUList, 1, 1, 0, 4, 8, kEnd)},
        {"other lists untouched", Slots(kScoreIUList, 1, 1, 0, 2, 2, 0), true, false,
         Slots(kScoreIUList, 1, 1, 0, 2, 2, 0)},
    };
    for (const Case& c : cases) {
        EREGION region = c.region;
        region.AdjustForReservedList(c.convert);
        EXPECT_EQ(region.IsVelmarRegionEmpty(), c.empty) << c.name;
        // Emptied regions are checked by the line above alone, so their expected value in the
        // table is a blank.
        if (!c.empty) {
            EXPECT_TRUE(ERegionsEqual(region, c.expected)) << c.name << ": " << region;
        }
    }
}

TEST(RegionReservedList, OneLeadingSlotWhenSlotTwoIsAStaff)
{
    DocumentInMemory document;
    document.AppendMeasures(2);
    document.AppendSlot(kAllStavesIUList, kInstSlotPlaceholder);
    document.AppendSlots(kAllStavesIUList, {1, 2, 3});
    // Here slot 2 is staff 1, so there is one leading slot: the start moves from 1 to 2, and
    // taking off that one slot turns 2 to 3 into 1 to 2. The positions are left as they are.
    EREGION region = Slots(kAllStavesIUList, 1, 1, 0, 3, 1, 500);
    region.AdjustForReservedList(true);
    EXPECT_TRUE(ERegionsEqual(region, Slots(kScoreIUList, 1, 1, 0, 2, 1, 500))) << region;
}

TEST(RegionWholeMeasures, TheStartOfMeasureOneFollowsThePickup)
{
    DocumentInMemory document;
    document.AppendMeasures(4);
    document.AppendSlots(kScoreIUList, {1, 2});
    SetPickupValue(1024);  // measure 1's music starts at 3072
    // A start at or before 3072 counts as the start of measure 1, because no music comes earlier;
    // 3100 is already inside it. Later measures have to start at 0. The end must be the marker:
    // 4095 is not accepted even though it is the last VDU.
    struct Case {
        EREGION region;
        bool whole;
    } const cases[] = {
        {Slots(0, 1, 1, 3072, 1, 2, kEnd), true},
        {Slots(0, 1, 1, 3000, 1, 2, kEnd), true},
        {Slots(0, 1, 1, 3100, 1, 2, kEnd), false},
        {Slots(0, 1, 2, 0, 1, 2, kEnd), true},
        {Slots(0, 1, 2, 1, 1, 2, kEnd), false},
        {Slots(0, 1, 2, 0, 1, 2, 4095), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.region.IsWholeMeasures(), c.whole) << c.region;

    EREGION region = Slots(0, 1, 1, 3500, 2, 1, 3600);
    // The return value says whether something changed, so a second call on the same region gives
    // false.
    EXPECT_TRUE(region.ExpandToWholeMeasures());
    EXPECT_TRUE(ERegionsEqual(region, Slots(0, 1, 1, 3072, 2, 1, kEnd))) << region;
    EXPECT_FALSE(region.ExpandToWholeMeasures());
    EREGION empty;
    EXPECT_FALSE(empty.ExpandToWholeMeasures());
    EXPECT_TRUE(empty.IsVelmarRegionEmpty());

    // A cell of measure 1 starts where the pickup does.
    EREGION cell;
    cell.ExtendToCell(kScoreIUList, 2, 1);
    EXPECT_TRUE(ERegionsEqual(cell, Slots(0, 2, 1, 3072, 2, 1, kEnd))) << cell;
}

TEST_F(RegionDocument, ContainsPointComparesSlotsInTheViewList)
{
    // Slots 2 to 3 and the time from (2, 100) to (4, 200) are tested separately, both ends
    // included. The start position of 100 limits measure 2 alone, and the end position of 200
    // limits measure 4 alone.
    const EREGION region = Slots(kScoreIUList, 2, 2, 100, 3, 4, 200);
    struct Case {
        STVMUSICPOINT point;
        bool contained;
    } const cases[] = {
        {Point(0, 2, 2, 100), true},
        {Point(0, 2, 2, 99), false},
        {Point(0, 3, 4, 200), true},
        {Point(0, 3, 4, 201), false},
        {Point(0, 3, 3, kEnd), true},
        {Point(0, 1, 3, 0), false},
        {Point(0, 4, 3, 0), false},
        {Point(0, 2, 5, 0), false},
        {Point(0, 2, 1, kEnd), false},
        // Slot 4 of list 65400 is staff 2: slot 2 of the view's list.
        {Point(kAllStavesIUList, 4, 3, 0), true},
        // Slot 1 of system list 5 is staff 4.
        {Point(kSystemList, 1, 3, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(region.ContainsPoint(c.point), c.contained) << c.point;
    // A region without a start measure contains no point, even one that would lie before its end.
    EXPECT_FALSE(Slots(0, 2, 0, 0, 3, 4, 200).ContainsPoint(Point(0, 2, 2, 0)));
}

TEST_F(RegionDocument, OverlapsSlotsAndMeasures)
{
    const EREGION region = Slots(kScoreIUList, 2, 3, 0, 3, 5, kEnd);
    // Slots of another list are translated before comparing: 4 to 5 of list 65400 are staves 2 and
    // 3, so they overlap, while its slot 6 is staff 4 and does not.
    struct SlotCase {
        uint16_t list;
        int16_t top, bottom;
        bool overlaps;
    } const slotCases[] = {
        {kScoreIUList, 1, 1, false}, {kScoreIUList, 1, 2, true},      {kScoreIUList, 3, 5, true},
        {kScoreIUList, 1, 4, true},  {kScoreIUList, 4, 4, false},     {kAllStavesIUList, 4, 5, true},
        {kSystemList, 1, 1, false},  {kAllStavesIUList, 6, 6, false},
    };
    for (const SlotCase& c : slotCases)
        EXPECT_EQ(region.OverlapsSlots(c.list, c.top, c.bottom), c.overlaps) << c.list << ": " << c.top << ".."
                                                                             << c.bottom;
    EXPECT_FALSE(EREGION().OverlapsSlots(kScoreIUList, 1, 4));

    // Measures count as whole at both ends, so sharing measure 3 or measure 5 is enough.
    struct MeasureCase {
        int16_t first, last;
        bool overlaps;
    } const measureCases[] = {
        {1, 2, false}, {1, 3, true}, {4, 4, true}, {5, 9, true}, {6, 9, false}, {1, 9, true},
    };
    for (const MeasureCase& c : measureCases)
        EXPECT_EQ(region.OverlapsMeasures(c.first, c.last), c.overlaps) << c.first << ".." << c.last;
}

TEST_F(RegionDocument, ContainsStaffAndSlotTakeTheSlotsInEitherOrder)
{
    // The start slot lies below the end slot, and the test must still cover slots 2 to 3.
    const EREGION region = Slots(kScoreIUList, 3, 2, 0, 2, 4, kEnd);
    // A measure of 0 stands for any measure and a staff or slot of 0 for any staff or slot. Staff
    // 3 with measure 0 is therefore inside, and 0 with measure 5 is outside because of the measure
    // alone.
    struct Case {
        int16_t staffOrSlot, measure;
        bool staff, slot;
    } const cases[] = {
        {2, 3, true, true},  {3, 0, true, true},   {1, 3, false, false}, {0, 3, true, true},
        {0, 5, false, false}, {2, 1, false, false}, {9, 3, false, false}, {4, 4, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(region.ContainsStaff(c.staffOrSlot, c.measure), c.staff) << c.staffOrSlot << " in " << c.measure;
        EXPECT_EQ(region.ContainsSlot(c.staffOrSlot, c.measure), c.slot) << c.staffOrSlot << " in " << c.measure;
    }
    EXPECT_FALSE(Slots(kScoreIUList, 0, 2, 0, 2, 4, kEnd).ContainsStaff(2, 3));
    // With the start slot missing no particular staff can match, but staff 0 asks about the
    // measure alone and still succeeds.
    EXPECT_TRUE(Slots(kScoreIUList, 0, 2, 0, 2, 4, kEnd).ContainsStaff(0, 3));
    // Without a start measure the region contains nothing, even when both arguments are 0.
    EXPECT_FALSE(Slots(kScoreIUList, 3, 0, 0, 2, 4, kEnd).ContainsSlot(0, 0));
    EXPECT_EQ(GetSlotOfStaffInMeasure(kSystemList, 1, 3), 2);
}

TEST(RegionOverlap, MeasureAndSlotRangesMustBothOverlap)
{
    const EREGION a = Slots(0, 1, 2, 0, 2, 4, kEnd);
    // Sharing the single cell of slot 2 and measure 4 is an overlap. The row from slot 2, measure
    // 6 to slot 1, measure 4 is reversed in both directions and must be put in order before it is
    // compared.
    struct Case {
        EREGION b;
        bool overlaps;
    } const cases[] = {
        {Slots(0, 2, 4, 0, 3, 6, 0), true},
        {Slots(0, 2, 5, 0, 3, 6, 0), false},
        {Slots(0, 3, 2, 0, 4, 4, 0), false},
        {Slots(0, 2, 6, 0, 1, 4, 0), true},
        {Slots(0, 1, 1, 0, 9, 9, 0), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ERegionsOverlap(a, c.b), c.overlaps) << c.b;
        EXPECT_EQ(ERegionsOverlap(c.b, a), c.overlaps) << c.b;
    }
}

TEST_F(RegionDocument, SlotsTranslateBetweenLists)
{
    // Staves 2 and 3: system list 5 shows neither.
    const EREGION region = Slots(kScoreIUList, 2, 1, 0, 3, 2, kEnd);
    struct Case {
        uint16_t list;
        bool nearest;
        int16_t start, end;
    } const cases[] = {
        {kScoreIUList, false, 2, 3},
        {kAllStavesIUList, false, 4, 5},
        {kSystemList, false, 0, 0},
        // The nearest staff below the start (staff 4), above the end (staff 1).
        {kSystemList, true, 1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(region.GetStartSlotInIUList(c.list, c.nearest), c.start) << c.list << " nearest " << c.nearest;
        EXPECT_EQ(region.GetEndSlotInIUList(c.list, c.nearest), c.end) << c.list << " nearest " << c.nearest;
    }

    EREGION converted = Slots(kSystemList, 1, 1, 0, 2, 2, kEnd);
    converted.ConvertToIUList(kScoreIUList);
    // Slots 1 and 2 of list 5 are staves 4 and 1, so they become slots 4 and 1 of the score. The
    // conversion does not sort them, and a caller that needs them in order has to normalise the
    // region.
    EXPECT_TRUE(ERegionsEqual(converted, Slots(kScoreIUList, 4, 1, 0, 1, 2, kEnd))) << converted;
    converted = Slots(kSystemList, 1, 1, 0, 2, 2, kEnd);
    converted.ConvertToIUList(kAllStavesIUList);
    // The same staves sit two slots further down in list 65400, behind the two leading slots.
    EXPECT_TRUE(ERegionsEqual(converted, Slots(kAllStavesIUList, 6, 1, 0, 3, 2, kEnd))) << converted;
    // A region of the score's list stays as it is.
    EREGION score = region;
    score.ConvertToIUList(kSystemList);
    EXPECT_TRUE(ERegionsEqual(score, region)) << score;
}

TEST_F(RegionDocument, FitToCurrentIUListLeavesASystemOnlyWhenItsMeasuresDo)
{
    // Measures 2 and 3 lie within the system's 1 to 4, so the region keeps its list and its slots.
    EREGION inside = Slots(kSystemList, 1, 2, 0, 2, 3, kEnd);
    inside.FitToCurrentIUList();
    EXPECT_TRUE(ERegionsEqual(inside, Slots(kSystemList, 1, 2, 0, 2, 3, kEnd))) << inside;

    EREGION outside = Slots(kSystemList, 1, 3, 0, 2, 6, kEnd);
    outside.FitToCurrentIUList();
    // Measure 6 is beyond the system, so the region moves to the score list and its slots are
    // translated by staff: 4 and 1.
    EXPECT_TRUE(ERegionsEqual(outside, Slots(kScoreIUList, 4, 3, 0, 1, 6, kEnd))) << outside;

    EREGION invalid = Slots(kSystemList, 0, 3, 0, 2, 6, kEnd);
    invalid.FitToCurrentIUList();
    // A region without a start slot is not valid and is left in its list, although measure 6 is
    // outside the system.
    EXPECT_EQ(invalid.GetIUList(), kSystemList);
}

TEST_F(RegionDocument, ARegionStaysInTheSystemThatEndsAtTheLastMeasureAScoreCanHave)
{
    // Measure numbers are 16 bits: a system ending at measure 32767 stores
    // the measure after it, 32768, as the word 0x8000.
    constexpr int16_t kLast = 0x7FFF;
    // Read as a signed 16-bit number that word is -32768, and a plain signed comparison would
    // place each measure of the system after its end.
    document.StoreSystem(int16_t(kSystemList), int16_t(kLast - 7), int16_t(0x8000));
    EREGION inside = Slots(kSystemList, 1, int16_t(kLast - 6), 0, 2, kLast, kEnd);
    inside.FitToCurrentIUList();
    EXPECT_TRUE(ERegionsEqual(inside, Slots(kSystemList, 1, int16_t(kLast - 6), 0, 2, kLast, kEnd))) << inside;
}

TEST_F(RegionDocument, NormalizePutsTheEndAfterTheStart)
{
    // The end carries another list word to show that exchanging the points does not bring that
    // list into the region.
    EREGION reversedPoints = Slots(kScoreIUList, 1, 3, 500, 2, 1, 100);
    reversedPoints.end.iuList = kSystemList;
    // The points are ordered by measure and position first, which turns slots 1, 2 into 2, 1; a
    // second step then orders the slots apart from the times. In the same measure the positions
    // alone decide, so 500 and 100 change places. Without a start measure nothing is moved, not
    // even slots 4 and 1.
    struct Case {
        const char* name;
        EREGION region;
        EREGION expected;
    } const cases[] = {
        {"points exchanged, then slots", reversedPoints, Slots(kScoreIUList, 1, 1, 100, 2, 3, 500)},
        {"same measure", Slots(0, 1, 2, 500, 3, 2, 100), Slots(0, 1, 2, 100, 3, 2, 500)},
        {"slots only", Slots(0, 4, 2, 0, 1, 3, 0), Slots(0, 1, 2, 0, 4, 3, 0)},
        {"no start measure", Slots(0, 4, 0, 0, 1, 0, 0), Slots(0, 4, 0, 0, 1, 0, 0)},
    };
    for (const Case& c : cases) {
        EREGION region = c.region;
        region.Normalize();
        EXPECT_TRUE(ERegionsEqual(region, c.expected)) << c.name << ": " << region;
    }
}

TEST_F(RegionDocument, FullColumnsStartOnTheFirstNotatedStaff)
{
    // List 7 gets a single non-staff slot and list 9 is left without slots. Neither has a notated
    // staff, and both fall back to slot 1.
    document.AppendSlot(7, kNonStaffStaff, kInstSlotNonStaff);
    struct Case {
        uint16_t list;
        int16_t firstUsable;
    } const cases[] = {
        {kScoreIUList, 1}, {kAllStavesIUList, 3}, {kSystemList, 1}, {7, 1}, {9, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Slots(c.list, 1, 1, 0, 1, 1, 0).GetFirstUsableSlot(), c.firstUsable) << c.list;

    EREGION region = Slots(kAllStavesIUList, 4, 2, 100, 4, 3, 5);
    region.ExpandToFullColumns();
    // The slots grow from 4 alone to 3 to 6 and the positions to full measures; measures 2 to 3
    // stay as they were.
    EXPECT_TRUE(ERegionsEqual(region, Slots(kAllStavesIUList, 3, 2, 0, 6, 3, kEnd))) << region;
    EXPECT_TRUE(region.IsWholeMeasuresAllSlots());
    EXPECT_TRUE(Slots(kScoreIUList, 1, 2, 0, 4, 3, kEnd).IsWholeMeasuresAllSlots());
    EXPECT_FALSE(Slots(kScoreIUList, 1, 2, 0, 3, 3, kEnd).IsWholeMeasuresAllSlots());
    // All four slots are covered, but an end at position 100 leaves measure 3 incomplete.
    EXPECT_FALSE(Slots(kScoreIUList, 1, 2, 0, 4, 3, 100).IsWholeMeasuresAllSlots());
}

TEST_F(RegionDocument, WholeMeasurePasteTargets)
{
    const EREGION allSlots = Slots(kScoreIUList, 1, 2, 0, 4, 3, kEnd);
    const EREGION someSlots = Slots(kScoreIUList, 2, 2, 0, 3, 3, kEnd);
    // Two things are needed in each row: a region of whole measures and a destination at the start
    // of a measure. Unless any slot is allowed, the region must also cover the full column and the
    // destination must be the first usable slot of its list, which is 3 in list 65400.
    struct Case {
        const char* name;
        EREGION region;
        STVMUSICPOINT destination;
        bool anySlot;
        bool target;
    } const cases[] = {
        {"all slots to the first slot", allSlots, Point(0, 1, 5, 0), false, true},
        {"all slots to another slot", allSlots, Point(0, 2, 5, 0), false, false},
        {"any slot allowed", allSlots, Point(0, 2, 5, 0), true, true},
        {"inside a measure", allSlots, Point(0, 1, 5, 10), true, false},
        {"some slots", someSlots, Point(0, 1, 5, 0), false, false},
        {"some slots, any slot", someSlots, Point(0, 2, 5, 0), true, true},
        {"not whole measures", Slots(kScoreIUList, 1, 2, 5, 4, 3, kEnd), Point(0, 1, 5, 0), true, false},
        {"into the all-staves list", allSlots, Point(kAllStavesIUList, 3, 5, 0), false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.region.IsWholeMeasurePasteTarget(c.destination, c.anySlot), c.target) << c.name;
}

TEST_F(RegionDocument, ExtendToCellGrowsToTheCell)
{
    EREGION region;
    // An empty region has nothing to grow from, so it becomes the cell itself, from position 0 to
    // the end marker.
    region.ExtendToCell(kScoreIUList, 2, 3);
    EXPECT_TRUE(ERegionsEqual(region, Slots(0, 2, 3, 0, 2, 3, kEnd))) << region;
    region.ExtendToCell(kScoreIUList, 4, 5);
    EXPECT_TRUE(ERegionsEqual(region, Slots(0, 2, 3, 0, 4, 5, kEnd))) << region;
    region.ExtendToCell(kScoreIUList, 1, 1);
    EXPECT_TRUE(ERegionsEqual(region, Slots(0, 1, 1, 0, 4, 5, kEnd))) << region;
    // This cell already lies inside slots 1 to 4 and measures 1 to 5; extending must not shrink
    // the region.
    region.ExtendToCell(kScoreIUList, 3, 4);
    EXPECT_TRUE(ERegionsEqual(region, Slots(0, 1, 1, 0, 4, 5, kEnd))) << region;
    // The slot is looked up in the given list; the region keeps its own.
    region = Slots(0, 2, 3, 0, 3, 3, kEnd);
    region.ExtendToCell(kSystemList, 4, 3);  // staff 4 is slot 1 of list 5
    // The slot 1 found in list 5 is applied to the region in list 0 as a plain number, so its
    // start moves from slot 2 to 1 and its list stays 0.
    EXPECT_TRUE(ERegionsEqual(region, Slots(0, 1, 3, 0, 3, 3, kEnd))) << region;
}

}  // namespace eregion_test
