// The clef changes of a staff measure: mid-measure clefs from the holder's
// list, the clef at the start of a measure and the change before the closing
// barline, read back from the recorded display list.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "clefs_document.h"
#include "velmar/options/default_font_table.h"
#include "support/recorded_drawing.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/measuredraw/clef_changes.h"
#include "velmar/measuredraw/draw_clef.h"

namespace clef_changes_test {

// Draws the clef changes of one measure of staff 1 on a music surface and checks how many
// characters are recorded and where. A test stores holders or clef lists, describes the spot with
// Place and hands it to Drawn, which loads the measure, staff and holder records again on each
// call. Records must therefore be saved before Drawn is called, and a change between two calls
// shows up in the second.
constexpr int16_t kMusicFont = 40;
constexpr int32_t kLeft = 100;
constexpr int32_t kRight = 700;
constexpr int32_t kTop = 200;
constexpr uint16_t kListId = 21;

class ClefChangeDrawing : public ClefsDocument {
protected:
    void SetUp() override
    {
        ClefsDocument::SetUp();
        // Eight measures of four quarters, 600 wide.
        for (int16_t m = 1; m <= 8; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            ASSERT_TRUE(spec.SaveAsMeasure(m));
        }
        surface = std::make_unique<MusicSurface>(900, 400, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        savedClefFont = DefaultFonts[2];
        DefaultFonts[2] = FONTSPEC{kMusicFont, 24, 0};
        // Later measures without a holder before them inherit this clef. Storing clef 3 further on
        // is therefore a change, and storing clef 0 is the same clef again.
        StoreHolder(1, 1, 0);
    }
    void TearDown() override
    {
        DefaultFonts[2] = savedClefFont;
        surface->EndOutput();
        surface.reset();
        ClefsDocument::TearDown();
    }

    // The edges are 600 apart, the same as the measure's width, so an expected x is simply kLeft
    // plus the position in the measure. The next measure is always measure + 1, so for measure 8
    // it names one that does not exist.
    static ClefChangePlace Place(int16_t measure)
    {
        ClefChangePlace place;
        place.systemId = 0;
        place.staff = 1;
        place.measure = measure;
        place.nextMeasure = int16_t(measure + 1);
        place.left = kLeft;
        place.right = kRight;
        place.staffY = kTop;
        return place;
    }
    // The characters that drawing the measure's clef changes records.
    static std::vector<DLDATA_DRAWCHAR> Drawn(const ClefChangePlace& place)
    {
        MSPEC mspec;
        mspec.Load(place.measure);
        const StaffSpec spec(place.staff, place.measure, 0);
        GFHOLD holder;
        const bool hasHolder = holder.Load(uint16_t(place.staff), uint16_t(place.measure));
        RecordedDrawing recorded;
        // A measure without a holder passes null, which is the usual case for a change before the
        // closing barline: measure 4 has no holder when only measure 5 stores a clef.
        DrawMeasureClefChanges(place, mspec, spec, hasHolder ? &holder : nullptr);
        std::vector<DLDATA_DRAWCHAR> chars;
        // The recording hands out pointers and ends with this function, so the characters are
        // copied by value.
        for (const DLDATA_DRAWCHAR* c : recorded.Chars())
            chars.push_back(*c);
        return chars;
    }

    std::unique_ptr<MusicSurface> surface;
    FONTSPEC savedClefFont{};
};

}  // namespace clef_changes_test

using clef_changes_test::ClefChangeDrawing;
using clef_changes_test::kLeft;
using clef_changes_test::kListId;
using clef_changes_test::kRight;
using clef_changes_test::kTop;

TEST_F(ClefChangeDrawing, AListEntryAtPositionZeroIsDrawnOnlyWhenFlaggedToShowThere)
{
    StoreListHolder(1, 3, kListId, {Change(3, 0), Change(0, 2048)});
    std::vector<DLDATA_DRAWCHAR> chars = Drawn(Place(3));
    // Only the entry at 2048 (the next measure repeats the treble clef).
    ASSERT_EQ(chars.size(), 1u);
    // 2048 is two quarters of 1024 into the measure; the expected place comes from the same
    // conversion from time to position that other layout uses.
    const int32_t x = VduToMeasPos(1, 3, 2048, 0, 0, 0);
    EXPECT_FLOAT_EQ(chars[0].x, float(kLeft + x));

    StoreListHolder(1, 3, kListId, {Change(3, 0, kClefEntryShownAtStart), Change(0, 2048)});
    chars = Drawn(Place(3));
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_FLOAT_EQ(chars[0].x, float(kLeft + VduToMeasPos(1, 3, 0, 0, 0, 0)));

    // Hidden entries are left out.
    StoreListHolder(1, 3, kListId, {Change(3, 1024, kClefEntryHidden), Change(0, 2048)});
    EXPECT_EQ(Drawn(Place(3)).size(), 1u);
}

TEST_F(ClefChangeDrawing, OnASmallerStaffMidMeasureClefsMoveBackByItsSize)
{
    CLEFENUM change = Change(3, 1024);
    change.offset = 5;
    StoreListHolder(1, 3, kListId, {change, Change(0, 3072)});
    const int32_t spaced = VduToMeasPos(1, 3, 1024, 0, 0, 0);
    // A position of zero would scale to zero and hide a missing correction for the staff size.
    ASSERT_GT(spaced, 0);
    ClefChangePlace place = Place(3);
    std::vector<DLDATA_DRAWCHAR> chars = Drawn(place);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_FLOAT_EQ(chars[0].x, float(kLeft + spaced + 5));
    place.staffPercent = 80.0f;
    chars = Drawn(place);
    ASSERT_EQ(chars.size(), 2u);
    // The position is divided by the staff size and rounded, but the entry's own offset is added
    // unscaled. A position of 100 at 80 percent gives 125, and with the offset and the left edge x
    // is 100 + 125 + 5 = 230.
    EXPECT_FLOAT_EQ(chars[0].x, float(kLeft + int32_t(spaced * 100.0 / 80.0 + 0.5) + 5));

    // A split piece draws only the clefs inside it.
    place.staffPercent = 100.0f;
    place.splitPiece = true;
    // The first clef sits at spaced + 5, one unit before the piece begins, so only the clef at
    // 3072 is left.
    place.pieceStart = spaced + 6;
    place.pieceEnd = 10000;
    chars = Drawn(place);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_GT(chars[0].x, float(kLeft + spaced + 5));
}

TEST_F(ClefChangeDrawing, TheStartClefIsDrawnOnlyOutsideTheFirstMeasureOfASystemAndOnlyWhenItChanges)
{
    StoreHolder(1, 4, 3, kFrameHolderClefShown);
    ClefChangePlace place = Place(4);
    std::vector<DLDATA_DRAWCHAR> chars = Drawn(place);
    ASSERT_EQ(chars.size(), 1u);
    // Left of the left edge by the (negative) clef-change offset.
    EXPECT_FLOAT_EQ(chars[0].x, float(kLeft + 8));

    // Stands for the first measure of a system, where the changed clef must not be drawn here.
    place.startFlag = true;
    EXPECT_TRUE(Drawn(place).empty());

    // The clef of the previous measure again: nothing, unless always shown.
    StoreHolder(1, 4, 0, kFrameHolderClefShown);
    place.startFlag = false;
    EXPECT_TRUE(Drawn(place).empty());
    // The clef is unchanged from the previous measure, so only the always flag can bring it back.
    StoreHolder(1, 4, 0, kFrameHolderClefShown | kFrameHolderClefAlways, 100);
    EXPECT_EQ(Drawn(place).size(), 1u);
    // Hidden: nothing.
    StoreHolder(1, 4, 3, kFrameHolderClefShown | kFrameHolderClefHidden);
    EXPECT_TRUE(Drawn(place).empty());
}

TEST_F(ClefChangeDrawing, TheNextMeasuresClefEndsTheOffsetBeforeTheRightEdgeAtTheChangeSize)
{
    // Stored without the shown-at-start flag, the clef of measure 5 is drawn at the end of measure
    // 4.
    StoreHolder(1, 5, 3);
    const std::vector<DLDATA_DRAWCHAR> chars = Drawn(Place(4));
    ASSERT_EQ(chars.size(), 1u);
    // Drawn here only for the width it returns, since the clef must end 8 before the right edge: a
    // width of 20 would put x at 700 - 8 - 20 = 672.
    const int32_t width = DrawClef(3, 0, 0, 0, -1, 0, kTop, kDefaultClefChangePercent, false, nullptr);
    ASSERT_GT(width, 0);
    EXPECT_FLOAT_EQ(chars[0].x, float(kRight - 8 - width));
    const int32_t full = DrawClef(3, 0, 0, 0, -1, 0, kTop, 100, false, nullptr);
    // Shows that the change size really is smaller than full size; otherwise the check above could
    // not tell the two apart.
    EXPECT_LT(width, full);

    // The same clef next measure: nothing unless it is always shown there.
    StoreHolder(1, 5, 0);
    EXPECT_TRUE(Drawn(Place(4)).empty());
    StoreHolder(1, 5, 0, kFrameHolderClefAlways);
    EXPECT_EQ(Drawn(Place(4)).size(), 1u);
    // Shown at the next measure's own start: drawn there, not here.
    StoreHolder(1, 5, 3, kFrameHolderClefShown);
    EXPECT_TRUE(Drawn(Place(4)).empty());
    // No next measure.
    EXPECT_TRUE(Drawn(Place(8)).empty());
}

TEST_F(ClefChangeDrawing, AtTheEndOfASystemOnlyWithCourtesyClefsAndWithoutTheMeasuresNoCourtesyFlag)
{
    StoreHolder(1, 5, 3);
    ClefChangePlace place = Place(4);
    // This flag marks the measure as the end of a system.
    place.trackerFlags = 0x0200;
    EXPECT_EQ(Drawn(place).size(), 1u);
    CourtesyClefsAtSystemEnd = 0;
    EXPECT_TRUE(Drawn(place).empty());
    place.trackerFlags = 0;
    EXPECT_EQ(Drawn(place).size(), 1u);  // not at a system end
    // Courtesy clefs are turned on again first, so that the empty result below can only come from
    // the measure's own flag.
    CourtesyClefsAtSystemEnd = 1;
    MSPEC spec;
    ASSERT_TRUE(spec.Load(4));
    spec.record.auxflag |= 0x4000;
    // Drawn loads the measure from its record, so the flag has no effect until it is saved.
    ASSERT_TRUE(spec.Save());
    place.trackerFlags = 0x0200;
    EXPECT_TRUE(Drawn(place).empty());
}

TEST_F(ClefChangeDrawing, AStaffThatShowsNoClefsDrawsNoChanges)
{
    StoreHolder(1, 5, 3);
    // The same holder at measure 5 draws one clef in the tests above, so the staff flag 0x0008
    // alone must account for the empty result.
    StoreStaff(1, 0, 0x0008);
    EXPECT_TRUE(Drawn(Place(4)).empty());
}

TEST_F(ClefChangeDrawing, TheMeasureOriginComesBack)
{
    // A value other than zero also catches drawing that resets the origin instead of restoring it.
    GlobalGState.measureOrigin = 37;
    StoreListHolder(1, 3, kListId, {Change(3, 1024)});
    Drawn(Place(3));
    EXPECT_EQ(GlobalGState.measureOrigin, 37);
}
