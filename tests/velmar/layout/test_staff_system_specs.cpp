/*
 * Exercises staff system specs, from plain value arithmetic to stored records. The value tests
 * need no document; the others run on the fixture, whose helpers put staff lists and bare system
 * records in the store before the code under test reads them. A system's record and its staff list
 * share the system number as their key, so saving can create a list, deleting removes both, and
 * height or list lookups fall back to a shared list when the system has none. Distances run
 * downward as negative numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "layout_document.h"
#include "velmar/options/page_format.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/split_measure_rec.h"
#include "velmar/layout/staff_system_spec.h"

namespace staff_system_specs_test {

namespace {

// The helpers that use ASSERT return void, because a fatal gtest assertion leaves its function
// with a plain return. A failure there ends the helper, not the test that called it.
class StaffSystems : public LayoutDocument {
protected:
    // Staves 300 VVPU apart from the top.
    static void StoreList(uint16_t list, std::initializer_list<int16_t> staves)
    {
        int32_t distance = 0;
        for (const int16_t staff : staves) {
            StoreSlot(list, staff, distance);
            // Subtracted after storing, so the first staff sits at 0 and three staves get 0, -300
            // and -600.
            distance -= 300;
        }
    }
    static std::vector<int16_t> Staves(uint16_t list) { return StoredStaves(list); }
    // Writes the record straight to the store instead of going through Save, so no staff list is
    // copied for the system. Tests that need a list must store it themselves.
    static void StoreSpec(int16_t system, int16_t first, int16_t end)
    {
        StaffSystemSpec spec;
        spec.mestart = first;
        spec.mend = end;
        SaveOtherArrayData(kStaffSystemSpecTag, uint16_t(system), 0, &spec, kStaffSystemSpecBytes, true);
        ASSERT_TRUE(SystemSpecExists(system));
    }
};

}  // namespace

// 1536 is four times finer than the 64ths that GetStaffHeight64 returns: 1536 * 4 = 6144, and 6144
// / 64 = 96 VVPU.
TEST(StaffSystemSpecValues, AFreshSpecHasTheStandardStaffAndNoReduction)
{
    const StaffSystemSpec spec;
    EXPECT_EQ(spec.staveflag, 1);
    EXPECT_EQ(spec.staffHeight, 1536);
    EXPECT_EQ(spec.GetStaffHeight64(), 6144);
    EXPECT_DOUBLE_EQ(spec.GetStaffHeightVVPU(), 96.0);
    EXPECT_DOUBLE_EQ(spec.GetReductionPercent(), 0.0);
    EXPECT_EQ(spec.system, 0);

    StaffSystemSpec scaled;
    scaled.ssysPercent = 100;
    EXPECT_DOUBLE_EQ(scaled.GetReductionPercent(), 100.0);
    // The reduction combines the system percent with the staff height relative to the standard:
    // 100 * 768 / 1536 = 50.
    scaled.staffHeight = 768;
    EXPECT_DOUBLE_EQ(scaled.GetReductionPercent(), 50.0);
    // A height of zero counts as unset and falls back to the standard 6144, so callers never get a
    // zero staff height from it.
    scaled.staffHeight = 0;
    EXPECT_EQ(scaled.GetStaffHeight64(), 6144);
}

// The measure range is half open: mend is the first measure after the system. With both ends at 4
// the system is empty and does not even contain measure 4.
TEST(StaffSystemSpecValues, MeasureRangeAndStretch)
{
    StaffSystemSpec spec;
    spec.mestart = 4;
    spec.mend = 4;
    EXPECT_FALSE(spec.ContainsMeasure(4));
    spec.mend = 6;
    const struct {
        int16_t measure;
        bool inside;
    } cases[] = {{3, false}, {4, true}, {5, true}, {6, false}};
    for (const auto& c : cases)
        EXPECT_EQ(spec.ContainsMeasure(c.measure), c.inside) << c.measure;
    // The percent is wider than 16 bits and is split over two words: 123456 = 1 * 65536 + 57920,
    // hence a high word of 1.
    spec.SetHorzPercent(123456);
    EXPECT_EQ(spec.horzPercentHigh, 1);
    EXPECT_EQ(spec.GetHorzPercent(), 123456);
}

// A failed Load must not leave values from an earlier system behind. The fields are dirtied first,
// and even the system number goes back to 0 while the staff height returns to its standard value.
TEST_F(StaffSystems, LoadingAMissingSystemResetsEveryWord)
{
    StaffSystemSpec spec;
    spec.extraEndSystemSpace = 9;
    spec.top = -5;
    spec.system = 3;
    EXPECT_FALSE(spec.Load(3));
    EXPECT_EQ(spec.extraEndSystemSpace, 0);
    EXPECT_EQ(spec.top, 0);
    EXPECT_EQ(spec.system, 0);
    EXPECT_EQ(spec.staffHeight, 1536);
}

TEST_F(StaffSystems, SaveAndLoadRoundTrip)
{
    StoreList(kScoreIUList, {1, 2});
    StaffSystemSpec spec;
    // Also sets the system number, which SaveSelf uses as its key. The blank spec at the end of
    // the test has system 0 and is refused.
    spec.SetFromPageFormat(2, 5, 9, PAGEFORMAT());
    spec.extraEndSystemSpace = 17;
    ASSERT_TRUE(spec.SaveSelf());
    StaffSystemSpec loaded;
    ASSERT_TRUE(loaded.Load(2));
    EXPECT_EQ(loaded.system, 2);
    EXPECT_EQ(loaded.mestart, 5);
    EXPECT_EQ(loaded.mend, 9);
    EXPECT_EQ(loaded.extraEndSystemSpace, 17);
    // One spec takes three consecutive incidents under its system number, so code that copies or
    // deletes it has to handle all three.
    EXPECT_EQ(CountOtherIncidents(kStaffSystemSpecTag, 2), 3);
    EXPECT_FALSE(StaffSystemSpec().SaveSelf());
}

// The separate first-system margins apply only when the system is 1 and FirstSystemOwnValues is
// set. The other two rows each break one of those conditions and get the ordinary margins. Right,
// bottom, percent and staff height do not depend on the choice.
TEST_F(StaffSystems, APageFormatFillsANewSystem)
{
    PAGEFORMAT format;
    format.StaffHeight = 1200;
    format.SystemPercent = 80;
    const struct {
        int16_t system;
        int16_t ownFirst;
        int16_t top;
        int16_t left;
        int16_t between;
    } cases[] = {
        {1, 1, -463, 144, 0},
        {1, 0, -80, 0, -80},
        {2, 1, -80, 0, -80},
    };
    for (const auto& c : cases) {
        format.FirstSystemOwnValues = c.ownFirst;
        StaffSystemSpec spec;
        spec.SetFromPageFormat(c.system, 3, 7, format);
        EXPECT_EQ(spec.top, c.top) << c.system << " " << c.ownFirst;
        EXPECT_EQ(spec.left, c.left);
        EXPECT_EQ(spec.betweenSystems, c.between);
        EXPECT_EQ(spec.right, 0);
        EXPECT_EQ(spec.bottom, -200);
        EXPECT_EQ(spec.staveflag, 3);
        EXPECT_EQ(spec.ssysPercent, 80);
        EXPECT_EQ(spec.staffHeight, 1200);
        EXPECT_EQ(spec.system, c.system);
    }
}

TEST_F(StaffSystems, ASystemSavedFirstCopiesThePreviousSystemsList)
{
    StoreList(kScoreIUList, {1, 2, 3});
    StoreList(4, {3, 1});
    StaffSystemSpec spec;
    // System 5 is not stored yet, so the list of system 4 is copied with its order intact, {3, 1},
    // and not the default {1, 2, 3}.
    ASSERT_TRUE(spec.Save(5));
    EXPECT_EQ(Staves(5), (std::vector<int16_t>{3, 1}));
    EXPECT_TRUE(spec.Load(5));
    EXPECT_EQ(spec.GetInstListId(), 5);

    // Already stored, its list missing: the page view's default list.
    DeleteInstList(5, false);
    ASSERT_TRUE(spec.Save(5));
    EXPECT_EQ(Staves(5), (std::vector<int16_t>{1, 2, 3}));

    // System 1 always takes the default; a present list stays.
    StoreList(1, {2});
    ASSERT_TRUE(spec.Save(1));
    EXPECT_EQ(Staves(1), (std::vector<int16_t>{2}));
}

// A template flag of 1 fills the new system's list from the special page view list, and 0 from the
// score list. System 3 has no stored system 2 to copy from.
TEST_F(StaffSystems, TheTemplateFlagChoosesTheSpecialList)
{
    StoreList(kScoreIUList, {1, 2, 3});
    StoreList(kSpecialPageViewList, {2});
    StaffSystemSpec spec;
    ASSERT_TRUE(spec.SaveWithTemplate(1, 1));
    EXPECT_EQ(Staves(1), (std::vector<int16_t>{2}));
    ASSERT_TRUE(spec.SaveWithTemplate(3, 0));
    EXPECT_EQ(Staves(3), (std::vector<int16_t>{1, 2, 3}));

    // Nothing is stored for system 9, so the list id comes from the document-wide special staff
    // flag: 0 while it is off, the special list once it is on.
    StaffSystemSpec withoutList;
    withoutList.system = 9;
    EXPECT_EQ(withoutList.GetInstListId(), 0);
    SetScoreSpecialStaffFlag(1);
    EXPECT_EQ(withoutList.GetInstListId(), kSpecialPageViewList);
}

// The size record alone has no effect. GetStaffPercent returns 100 until the spec's flag is set,
// and after that still returns 100 for staff 6, which has no record.
TEST_F(StaffSystems, StaffSizesNeedTheSystemsFlag)
{
    StaffSystemSpec spec;
    spec.system = 2;
    const DETAILBLOCK size{70};
    ASSERT_TRUE(SaveDetailRecord(kStaffSizeTag, 2, 5, 0, &size));
    EXPECT_EQ(spec.GetStaffPercent(5), 100);
    spec.staveflag |= kStaveflagStaffSizes;
    EXPECT_EQ(spec.GetStaffPercent(5), 70);
    EXPECT_EQ(spec.GetStaffPercent(6), 100);
}

// 100 percent is stored as the absence of a record. The flag covers the whole system, so resetting
// staff 5 must leave it set while staff 6 still has 60 percent; only removing the last record
// clears it.
TEST_F(StaffSystems, BackTo100PercentClearsTheFlagWithTheLastSize)
{
    StaffSystemSpec spec;
    spec.system = 2;
    spec.SetStaffPercent(5, 100);
    EXPECT_EQ(spec.staveflag & kStaveflagStaffSizes, 0);
    EXPECT_FALSE(DetailRecordExists(kStaffSizeTag, 2, 5, 0));

    const struct {
        int16_t staff;
        int16_t percent;
        bool flag;
        bool record;
    } steps[] = {
        {5, 80, true, true},
        {6, 60, true, true},
        {5, 75, true, true},
        {5, 100, true, false},
        {6, 100, false, false},
    };
    for (const auto& s : steps) {
        spec.SetStaffPercent(s.staff, s.percent);
        EXPECT_EQ((spec.staveflag & kStaveflagStaffSizes) != 0, s.flag) << s.staff << " " << s.percent;
        EXPECT_EQ(DetailRecordExists(kStaffSizeTag, 2, uint16_t(s.staff), 0), s.record);
        if (s.record) {
            EXPECT_EQ(spec.GetStaffPercent(s.staff), s.percent);
        }
    }
}

TEST_F(StaffSystems, HeightIsTheLowestStaffPlusTheBottomMargin)
{
    StoreList(kScoreIUList, {1, 2, 3});  // distances 0, -300, -600
    StaffSystemSpec spec;
    // System 7 has no list of its own, so the score list supplies the distances: -600 - 100 =
    // -700, and the top margin brings it to -750.
    spec.system = 7;
    spec.bottom = -100;
    spec.top = -50;
    EXPECT_EQ(spec.GetHeight(false), -700);
    EXPECT_EQ(spec.GetHeight(true), -750);
    // Scaling applies to the margin as well as the distance: (-600 - 100) * 50 / 100 = -350.
    spec.staveflag |= kStaveflagScaleDistances;
    spec.ssysPercent = 50;
    EXPECT_EQ(spec.GetHeight(false), -350);
}

TEST_F(StaffSystems, FullNamesOnTheFirstSystemAndWhereTheFirstMeasureAsks)
{
    MSPEC measure;
    measure.ResetToDefaults();
    ASSERT_EQ(measure.Append(), 1);
    // The same object is appended twice, so measure 1 is stored without the flag and measure 2
    // with it.
    measure.record.auxflag |= kAuxflagFullStaffNames;
    ASSERT_EQ(measure.Append(), 2);
    StoreSpec(2, 1, 2);
    StoreSpec(3, 2, 3);
    StoreSpec(4, 0, 3);
    // System 2 starts at the unflagged measure and system 3 at the flagged one. System 4 starts at
    // measure 0, which does not exist, and system 9 is not stored; both give false. Systems 1 and
    // -2 give true without any stored spec.
    const struct {
        int16_t system;
        bool full;
    } cases[] = {{1, true}, {-2, true}, {2, false}, {3, true}, {4, false}, {9, false}};
    for (const auto& c : cases)
        EXPECT_EQ(SystemShowsFullNames(c.system), c.full) << c.system;
}

TEST_F(StaffSystems, SystemNumbersWalkTheStoredSystems)
{
    StoreSpec(2, 1, 2);
    StoreSpec(5, 2, 3);
    // Starting from 0 makes the first step land on the lowest stored system; the gap between 2 and
    // 5 is skipped.
    int16_t system = 0;
    std::vector<int16_t> walked;
    while (NextSystemNum(&system))
        walked.push_back(system);
    EXPECT_EQ(walked, (std::vector<int16_t>{2, 5}));
    system = 5;
    ASSERT_TRUE(PrevSystemNum(&system));
    EXPECT_EQ(system, 2);
    EXPECT_FALSE(PrevSystemNum(&system));
    // Number 2 is taken, so the next free one, 3, is returned; 1 is free and comes back unchanged.
    EXPECT_EQ(NewSystemNum(2), 3);
    EXPECT_EQ(NewSystemNum(1), 1);

    StoreList(5, {1});
    DeleteStaffSystem(5);
    EXPECT_FALSE(SystemSpecExists(5));
    EXPECT_FALSE(InstListExists(5));
}

TEST_F(StaffSystems, SplitMeasureRecordsKeepTheirSystemsParts)
{
    SplitMeasureRec split;
    split.splitMeasure = 8;
    split.splitWidth = 120;
    split.continuedMeasure = 8;
    split.continuedOffset = 200;
    split.continuedWidth = 300;
    ASSERT_TRUE(split.Save(4));

    SplitMeasureRec loaded;
    EXPECT_TRUE(loaded.Load(4));
    EXPECT_EQ(loaded.splitMeasure, 8);
    EXPECT_EQ(loaded.continuedMeasure, 8);
    EXPECT_EQ(loaded.continuedOffset, 200);
    EXPECT_EQ(loaded.continuedWidth, 300);

    loaded.splitWidth = 7;
    // Init on a used object has to drop everything loaded before, or the parts of system 4 would
    // leak into system 6.
    loaded.Init(6);
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_EQ(loaded.splitWidth, 0);

    EXPECT_TRUE(DeleteSplitMeasureRec(4));
    EXPECT_FALSE(loaded.Load(4));
}

}  // namespace staff_system_specs_test
