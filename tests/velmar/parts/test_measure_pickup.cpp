// The pickup of measure 1: its clamped value, where the music of measure 1
// starts, and what applying a pickup changes in the document.
#include <gtest/gtest.h>

#include "../../velmar/db/record_access_document.h"
#include "support/score_building.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/document_options.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/records/meas_num_region.h"

namespace measure_pickup_test {

namespace {

constexpr uint16_t kMusicFont = 1;

class MeasurePickup : public RecordAccessDocument {
protected:
    // The pickup value is kept outside the document, so it is set to 0 both before the score is
    // built and after each test. The hooks are installed before the base class sets up its
    // document.
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        SetPickupValue(0);
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(kMusicFont));
    }
    void TearDown() override
    {
        SetPickupValue(0);
        RecordAccessDocument::TearDown();
    }

    // Appends one region from measure 1 to 9 through the list editor: the list is loaded, changed
    // in memory and written back by Apply().
    static void StoreNumberRegion()
    {
        MeasNumbRegion region;
        region.SetDefaults();
        region.startMeas = 1;
        region.endMeas = 9;
        MeasNumbRegionListEditor editor;
        editor.Load(0, true);
        ASSERT_TRUE(editor.AppendRegion(region));
        editor.Apply();
    }
    // Gives -1 when the list has no region, which cannot be mistaken for the start measures 1 and
    // 2 the tests expect.
    static int16_t FirstRegionStart()
    {
        MeasNumbRegionList list(0, true);
        MeasNumbRegion region;
        return list.GetRegion(0, &region) ? region.startMeas : int16_t(-1);
    }
    // Reads the pickup straight from the option record, past the value in memory. A missing record
    // gives -1, which no stored pickup can be, since negative values are clamped to 0.
    static int16_t StoredPickupWord()
    {
        int16_t words[6] = {};
        if (!LoadOtherRecord(kPickupOptionTag, kOptionRecordCmper, 0, words, nullptr))
            return -1;
        return words[kPickupOptionWord];
    }
};

}  // namespace

TEST_F(MeasurePickup, TheStoredValueIsClampedToTheSixteenBitRange)
{
    // Values on and just beyond both ends of the range: 32768 and 1 << 20 come down to 32767, and
    // -1 goes up to 0.
    const struct {
        int32_t given;
        int16_t stored;
    } cases[] = {{32768, 32767}, {32767, 32767}, {-1, 0}, {0, 0}, {2048, 2048}, {1 << 20, 32767}};
    for (const auto& c : cases) {
        EXPECT_EQ(SetPickupValue(c.given), c.stored) << c.given;
        EXPECT_EQ(GetPickupValue(1), c.stored) << c.given;
        // The pickup belongs to measure 1 alone; measure 2 reports 0 whatever is set.
        EXPECT_EQ(GetPickupValue(2), 0) << c.given;
    }
}

TEST_F(MeasurePickup, TheMusicOfMeasureOneStartsAfterTheMissingPart)
{
    // The start is the length of the measure less the pickup: 4096 - 1024 = 3072 and 4096 - 3072 =
    // 1024. For 6000 the difference would be -1904, and the start is held at 0. With no pickup,
    // measure 1 starts at 0 and not at 4096.
    const struct {
        int32_t pickup;
        int16_t measure;
        int32_t start;
    } cases[] = {
        {1024, 1, 3072}, {1024, 2, 0}, {0, 1, 0}, {3072, 1, 1024},
        // A damaged file may store a pickup not shorter than the measure.
        {4096, 1, 0}, {6000, 1, 0},
    };
    for (const auto& c : cases) {
        SetPickupValue(c.pickup);
        EXPECT_EQ(GetPickupStartPos(c.measure), c.start) << c.pickup << " " << c.measure;
    }
}

TEST_F(MeasurePickup, TheFirstFullMeasureIsMeasureTwoWhileThereIsAPickup)
{
    MSPEC second;
    ASSERT_TRUE(second.Load(2));
    // Three beats make measure 2 last 3 * 1024 = 3072 against the 4096 of measure 1, so the result
    // tells which of the two was measured.
    second.record.beats = 3;
    ASSERT_TRUE(second.Save());
    EXPECT_EQ(GetFirstFullMeasureDuration(), 4096);
    SetPickupValue(1024);
    EXPECT_EQ(GetFirstFullMeasureDuration(), 3072);
}

TEST_F(MeasurePickup, ApplyingMovesTheFirstNumberRegionAndStoresTheOption)
{
    StoreNumberRegion();
    ApplyPickupValue(1024);
    EXPECT_EQ(GetPickupValue(1), 1024);
    EXPECT_EQ(FirstRegionStart(), 2);
    EXPECT_EQ(StoredPickupWord(), 1024);

    // Clears only the value in memory; the record still holds 1024 for the loader to find.
    SetPickupValue(0);
    LoadDocumentOptions();
    EXPECT_EQ(GetPickupValue(1), 1024) << "the option loader reads the stored word";

    // A negative pickup is applied as 0, which also moves the first region back from measure 2 to
    // measure 1 and stores 0 in the record.
    ApplyPickupValue(-1);
    EXPECT_EQ(GetPickupValue(1), 0);
    EXPECT_EQ(FirstRegionStart(), 1);
    EXPECT_EQ(StoredPickupWord(), 0);
}

TEST_F(MeasurePickup, ADocumentWithoutNumberRegionsTakesAPickupAsWell)
{
    ApplyPickupValue(2048);
    EXPECT_EQ(GetPickupValue(1), 2048);
    // Applying a pickup does not create a region where there was none.
    EXPECT_EQ(FirstRegionStart(), -1);
}

}  // namespace measure_pickup_test
