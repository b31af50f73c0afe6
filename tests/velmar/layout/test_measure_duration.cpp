/*
 * Loads measures by number and checks how long they last: beats times beat duration, or the pickup
 * value for measure 1 when one is set and the caller asks for it. Tests that need a document hold
 * one in a local object and append measures to it, while one test runs with none.
 */
#include <gtest/gtest.h>

#include "velmar/parts/measure_pickup.h"
#include "velmar/layout/document_in_memory.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"

namespace measure_duration_test {

TEST(MeasureLoad, ExistingMeasuresLoadAndMissingOnesGiveANewRecord)
{
    DocumentInMemory document;
    document.AppendMeasures(2, 3, 1024);
    EXPECT_EQ(GetMeasureCount(), 2);
    EXPECT_EQ(GetMeasSpecCount(), 2);

    MSPEC spec;
    EXPECT_TRUE(spec.Load(2));
    EXPECT_EQ(spec.measure, 2);
    EXPECT_EQ(spec.record.beats, 3);
    // On the first pass the spec still holds measure 2 with 3 beats, so the zeros prove that a
    // failed load clears the old data.
    for (const int32_t missing : {0, 3, -1}) {
        EXPECT_FALSE(spec.Load(missing)) << missing;
        EXPECT_EQ(spec.measure, 0) << missing;
        EXPECT_EQ(spec.record.beats, 0) << missing;
        EXPECT_EQ(spec.record.newflag, 0x00F0) << missing;
    }
}

TEST(MeasureLoad, NothingLoadsWithoutADocument)
{
    MSPEC spec;
    EXPECT_FALSE(spec.Load(1));
    EXPECT_EQ(GetMeasureCount(), 0);
    EXPECT_EQ(GetMeasSpecListMgr(), nullptr);
}

TEST(MeasureDuration, TheTimeSignatureOrThePickup)
{
    DocumentInMemory document;
    document.AppendMeasures(1, 4, 1024);
    document.AppendMeasures(1, 2, 1536);
    MSPEC first;
    ASSERT_TRUE(first.Load(1));
    MSPEC second;
    ASSERT_TRUE(second.Load(2));
    EXPECT_EQ(first.GetDuration(1, false), 4096);
    EXPECT_EQ(first.GetDuration(1, true), 4096);
    EXPECT_EQ(second.GetDuration(2, false), 3072);
    EXPECT_EQ(TIMESIG(0, 2, second).GetMeasureDuration(), 3072);
    EXPECT_EQ(TIMESIG(3, 2, second).GetMeasureDuration(), 3072);

    SetPickupValue(1024);
    EXPECT_EQ(first.GetDuration(1, true), 1024);
    EXPECT_EQ(first.GetDuration(1, false), 4096);
    EXPECT_EQ(second.GetDuration(2, true), 3072);
    // The pickup fills the end of the measure, so its start moves to 4096 - 1024 = 3072.
    EXPECT_EQ(GetPickupStartPos(1), 3072);
    EXPECT_EQ(GetPickupStartPos(2), 0);
}

TEST(Pickup, ValueIsClampedAndBelongsToMeasureOne)
{
    DocumentInMemory document;
    // Values above the int16_t limit must stop at 32767; plain narrowing would turn 32768 into
    // -32768 and 1 << 20 into 0.
    struct Case {
        int32_t value;
        int16_t stored;
    } const cases[] = {{2048, 2048}, {0, 0}, {-1, 0}, {32767, 32767}, {32768, 32767}, {1 << 20, 32767}};
    for (const Case& c : cases) {
        EXPECT_EQ(SetPickupValue(c.value), c.stored) << c.value;
        EXPECT_EQ(GetPickupValue(1), c.stored) << c.value;
        EXPECT_EQ(GetPickupValue(2), 0) << c.value;
    }
    // Without measure 1 there is no start to move.
    SetPickupValue(1024);
    EXPECT_EQ(GetPickupStartPos(1), 0);
}

}  // namespace measure_duration_test
