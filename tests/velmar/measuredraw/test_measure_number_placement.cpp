// Where a measure number goes: the placement its region chooses, the piece
// of a split measure that shows it, and its justification.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "../layout/layout_document.h"
#include "velmar/graphics/gstate_scales.h"
#include "support/recorded_drawing.h"
#include "velmar/graphics/gstate.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/records/mspec.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/text/measure_number_drawing.h"
#include "velmar/text/measure_number_placement.h"

namespace measure_number_placement_test {

namespace {

// Checks where PlaceMeasureNumber puts a measure number and what the region's DrawNumber then
// records. The base fixture stores one measure 200 wide and gives the region two pairs of offsets,
// one for the system start and one for the interval placement, different enough that a result
// tells which pair was used. Place describes the surroundings of that measure, and a test changes
// just the fields it is about. The drawing fixture builds on this one with a music surface and
// fonts, so its tests can read text and coordinates back from the display list through
// DrawnNumbers.
class MeasureNumberPlacement : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        MeasSpecData record;
        record.beats = 4;
        record.divBeat = 1024;
        // The split tests cut this width into pieces 0 to 120 and 120 to 200, so the second piece
        // ends exactly where a right-hand reference lies.
        record.measpace = 200;
        ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        region.SetDefaults();
        MeasNumbRegionHalf& half = region.GetActiveData();
        // With both flag words clear the number takes the interval placement, referenced at the
        // measure's left end and left-justified. Tests set bits from that starting point.
        half.flags = 0;
        half.flags2 = 0;
        half.startXdisp = 5;
        half.startYdisp = 30;
        half.multipleXdisp = 10;
        half.multipleYdisp = 20;
    }
    // With the fixture's offsets an interval number lands at 300 + 10 = 310, 400 + 20 = 420, and
    // one placed from the system edge at 50 + 5 = 55, 400 + 30 = 430.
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
    // The left end is position 0, outside 120 to 200, so this piece refuses the number.
    place.pieceStart = 120;
    place.pieceEnd = 200;
    EXPECT_FALSE(PlaceMeasureNumber(region, place, 8, &x, &y, nullptr, nullptr));
    // Referenced at the right end, the number belongs to the last piece.
    region.GetActiveData().flags = 1 << 2;
    EXPECT_TRUE(PlaceMeasureNumber(region, place, 8, &x, &y, nullptr, nullptr));
    EXPECT_EQ(x, 510);
    // The right-hand reference is still set, and position 200 lies outside this piece, so the
    // answers are now the reverse of the first two.
    place.pieceStart = 0;
    place.pieceEnd = 120;
    EXPECT_FALSE(PlaceMeasureNumber(region, place, 8, &x, &y, nullptr, nullptr));
}

TEST_F(MeasureNumberPlacement, AtASystemStartFromTheSystemEdgeTheStretchLeavesTheOffsetAlone)
{
    MeasureNumberPlace place = Place();
    // The stretch applies to the offset and not to the measure's position: 10 at 200 percent is
    // 20, which gives 320.
    place.horizontalPercent = 200;
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(PlaceMeasureNumber(region, place, 8, &x, &y, nullptr, nullptr));
    EXPECT_EQ(x, 300 + 20);  // the interval placement, stretched
    place.atSystemStart = true;
    // This bit is what selects the start placement at the system edge; being at a system start is
    // not enough, as the smaller staff test below shows. The percentage is still 200, so 55 rather
    // than 60 proves the offset unstretched.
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
    // The reference goes into flags from bit 2 up: 0 is the left end, 1 the right end, 2 the
    // middle. The alignment goes into flags2 from bit 4 up: 0 is left, 1 right, 2 centred.
    struct Case {
        uint16_t reference;
        uint16_t alignment;
        int32_t x;
    };
    // The number is 8 wide, so right alignment moves it back 8 and centring 4. For the last case
    // the middle of 300 to 500 is 400, the offset makes it 410, and centring gives 406.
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

namespace measure_number_drawing_test {

constexpr int16_t kNumberFont = 40;

struct DrawnNumber {
    std::string text;
    float x;
    float y;
};

// Returns the recorded strings in drawing order. The type has to be tested before the cast, since
// the list holds other records too, and the text is taken by its stored length, not by a
// terminator.
std::vector<DrawnNumber> DrawnNumbers(const RecordedDrawing& recorded)
{
    std::vector<DrawnNumber> found;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i) {
        const DLDATA* record = recorded.list.GetRecord(i);
        if (record->type == kDLDrawString) {
            const auto* s = static_cast<const DLDATA_DRAWSTRING*>(record);
            found.push_back({std::string(s->text.GetItems(), size_t(s->length)), s->x, s->y});
        }
    }
    return found;
}

}  // namespace measure_number_drawing_test

class MeasureNumberDrawing : public MeasureNumberPlacement {
protected:
    void SetUp() override
    {
        MeasureNumberPlacement::SetUp();
        surface = std::make_unique<MusicSurface>(600, 400, measure_number_drawing_test::kNumberFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        // The limits are the widest the type holds, so no number in these tests falls outside the
        // area to be updated.
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        MeasNumbRegionHalf& half = region.GetActiveData();
        // All three fonts are the one defined on the surface, so the numbers of both kinds have
        // the same width.
        half.startFont = half.multipleFont = half.mmRestFont = FONTSPEC{measure_number_drawing_test::kNumberFont, 24, 0};
    }
    // Output is ended while the surface still exists, and the surface goes before the document set
    // up beneath it.
    void TearDown() override
    {
        surface->EndOutput();
        surface.reset();
        MeasureNumberPlacement::TearDown();
    }

    std::unique_ptr<MusicSurface> surface;
};

TEST_F(MeasureNumberDrawing, ASplitMeasureDrawsItsNumberOnlyInThePieceHoldingItsReference)
{
    MeasureNumberPlace place = Place();
    place.split = true;
    place.pieceStart = 120;
    place.pieceEnd = 200;
    RecordedDrawing recorded;
    // The last argument selects the kinds to draw: 1 gives a single number here, while 3 gives two
    // in the next test.
    region.DrawNumber(place, 1);
    EXPECT_TRUE(measure_number_drawing_test::DrawnNumbers(recorded).empty());
    place.pieceStart = 0;
    place.pieceEnd = 120;
    region.DrawNumber(place, 1);
    const std::vector<measure_number_drawing_test::DrawnNumber> drawn =
        measure_number_drawing_test::DrawnNumbers(recorded);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "1");
    EXPECT_FLOAT_EQ(drawn[0].x, 310.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 420.0f);
}

TEST_F(MeasureNumberDrawing, BothKindsAreDrawnAndACentredNumberSitsBetweenTheMeasuresEnds)
{
    MeasNumbRegionHalf& half = region.GetActiveData();
    half.flags = uint16_t(2 << 2);     // interval placement referenced at the middle
    half.flags2 = uint16_t(2 << 4);    // and centred there
    // Without the offset the reference is exactly the middle, (300 + 500) / 2 = 400.
    half.multipleXdisp = 0;
    RecordedDrawing recorded;
    region.DrawNumber(Place(), 3);
    const std::vector<measure_number_drawing_test::DrawnNumber> drawn =
        measure_number_drawing_test::DrawnNumbers(recorded);
    ASSERT_EQ(drawn.size(), 2u);
    // Called for the width it returns. The drawn numbers were collected before this, so nothing it
    // records can get into the comparison.
    const int32_t width = DrawMeasureNumber(region, 1, 1, false, false, false, false, 0, 0, false, false, false,
                                            true, 0, false, nullptr, nullptr);
    ASSERT_GT(width, 0);
    for (const measure_number_drawing_test::DrawnNumber& number : drawn)
        EXPECT_FLOAT_EQ(number.x, float(400 - width / 2));  // centred on the middle of 300 .. 500
}

TEST_F(MeasureNumberDrawing, ASmallerStaffAtASystemStartIsDrawnAtItsSizeAndTheScaleComesBack)
{
    MeasureNumberPlace place = Place();
    place.atSystemStart = true;
    // At half size one staff unit covers half the distance, so the offset of 10 has to become 10 *
    // 100 / 50 = 20 staff units to keep its length.
    place.staffPercent = 50;
    int32_t x = 0;
    int32_t y = 0;
    {
        // DrawNumberCore leaves the staff's scale of 50 in force, so this scope puts the scales
        // back before DrawNumber is tried. DrawNumber restores the scale itself, which the check
        // for 100 after it relies on.
        StGStateScales kept;
        ASSERT_TRUE(region.DrawNumberCore(place, &x, &y, nullptr, nullptr));
        EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 50.0f);
    }
    EXPECT_EQ(x, 300 + 20);  // the offset doubled in staff units
    RecordedDrawing recorded;
    region.DrawNumber(place, 1);
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 100.0f);
    EXPECT_EQ(measure_number_drawing_test::DrawnNumbers(recorded).size(), 1u);
}

}  // namespace measure_number_placement_test
