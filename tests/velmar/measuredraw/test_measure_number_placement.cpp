// Where a measure number goes: the placement its region chooses, the piece
// of a split measure that shows it, and its justification.
#include <gtest/gtest.h>

#include "../layout/layout_document.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/layout/mspec.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/text/measure_number_placement.h"

namespace measure_number_placement_test {

namespace {

class MeasureNumberPlacement : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        MeasSpecData record;
        record.beats = 4;
        record.divBeat = 1024;
        record.measpace = 200;
        ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        region.SetDefaults();
        MeasNumbRegionHalf& half = region.GetActiveData();
        half.flags = 0;
        half.flags2 = 0;
        half.startXdisp = 5;
        half.startYdisp = 30;
        half.multipleXdisp = 10;
        half.multipleYdisp = 20;
    }
    MeasureNumberPlace Place() const
    {
        MeasureNumberPlace place;
        place.staff = 1;
        place.measure = 1;
        place.measureLeft = 300;
        place.measureRight = 500;
        place.systemLeft = 50;
        place.staffTop = 400;
        return place;
    }

    MeasNumbRegion region;
};

}  // namespace

TEST_F(MeasureNumberPlacement, ASplitMeasureShowsALeftReferencedNumberOnlyInThePieceHoldingIt)
{
    MeasureNumberPlace place = Place();
    place.split = true;
    int32_t x = 0;
    int32_t y = 0;
    place.pieceStart = 0;
    place.pieceEnd = 120;
    EXPECT_TRUE(PlaceMeasureNumber(region, place, 8, &x, &y, nullptr, nullptr));
    EXPECT_EQ(x, 310);
    EXPECT_EQ(y, 420);
    place.pieceStart = 120;
    place.pieceEnd = 200;
    EXPECT_FALSE(PlaceMeasureNumber(region, place, 8, &x, &y, nullptr, nullptr));
    // Referenced at the right end, the number belongs to the last piece.
    region.GetActiveData().flags = 1 << 2;
    EXPECT_TRUE(PlaceMeasureNumber(region, place, 8, &x, &y, nullptr, nullptr));
    EXPECT_EQ(x, 510);
    place.pieceStart = 0;
    place.pieceEnd = 120;
    EXPECT_FALSE(PlaceMeasureNumber(region, place, 8, &x, &y, nullptr, nullptr));
}

TEST_F(MeasureNumberPlacement, AtASystemStartFromTheSystemEdgeTheStretchLeavesTheOffsetAlone)
{
    MeasureNumberPlace place = Place();
    place.horizontalPercent = 200;
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(PlaceMeasureNumber(region, place, 8, &x, &y, nullptr, nullptr));
    EXPECT_EQ(x, 300 + 20);  // the interval placement, stretched
    place.atSystemStart = true;
    region.GetActiveData().flags = 0x0040;
    ASSERT_TRUE(PlaceMeasureNumber(region, place, 8, &x, &y, nullptr, nullptr));
    EXPECT_EQ(x, 50 + 5);
    EXPECT_EQ(y, 430);
    // Due by interval, with the interval preferred, it takes the interval
    // placement from the measure, still unstretched at the system start.
    region.GetActiveData().flags = 0x0040 | 0x1000;
    place.dueByInterval = true;
    ASSERT_TRUE(PlaceMeasureNumber(region, place, 8, &x, &y, nullptr, nullptr));
    EXPECT_EQ(x, 310);
    EXPECT_EQ(y, 420);
}

TEST_F(MeasureNumberPlacement, ReferencePointAndAlignmentJustifyTheNumber)
{
    struct Case {
        uint16_t reference;
        uint16_t alignment;
        int32_t x;
    };
    const Case cases[] = {
        {0, 0, 310}, {0, 1, 310 - 8}, {0, 2, 310 - 4}, {1, 0, 510}, {1, 1, 502}, {2, 2, 410 - 4},
    };
    for (const Case& c : cases) {
        region.GetActiveData().flags = uint16_t(c.reference << 2);
        region.GetActiveData().flags2 = uint16_t(c.alignment << 4);
        int32_t x = 0;
        ASSERT_TRUE(PlaceMeasureNumber(region, Place(), 8, &x, nullptr, nullptr, nullptr));
        EXPECT_EQ(x, c.x) << c.reference << "," << c.alignment;
    }
}

}  // namespace measure_number_placement_test
