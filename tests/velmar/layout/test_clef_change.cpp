// Clefs changed over regions: the frame holders and mid-measure clef lists
// that ApplyClefChange leaves, and the clef changes collected from a region
// and applied again elsewhere.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "../measuredraw/clefs_document.h"
#include "velmar/layout/clef_change.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/records/eregion.h"
#include "support/measure_growth.h"

namespace clef_change_test {

namespace {

// Treble is 0, which is also what some helpers answer when there is nothing to find. A check that
// expects treble therefore can't by itself tell a stored clef from an empty answer.
constexpr int16_t kTreble = 0;
constexpr int16_t kAlto = 1;
constexpr int16_t kTenor = 2;
constexpr int16_t kBass = 3;

// The tests start from eight measures and three staves, all in treble, so a different clef read
// back comes from what the test itself stored or applied. They change clefs through Apply or
// ApplyClefChange, then look at the stored holders and lists as well as at the clef in force,
// since the same sounding result can be stored in more than one way.
class ClefChanges : public ClefsDocument {
protected:
    void SetUp() override
    {
        ClefsDocument::SetUp();
        // Measures of 4/4: 4096 VDU.
        for (int16_t m = 1; m <= 8; ++m) {
            MSPEC spec;
            ASSERT_TRUE(spec.Load(m));
            // Four beats of 1024 make the 4096 VDU, so in the tests 1024 is the second beat and
            // 2048 the middle of the measure.
            spec.record.beats = 4;
            spec.record.divBeat = 1024;
            ASSERT_TRUE(spec.Save());
        }
        // The regions below are built on this list. Slots are appended in staff order, so slot
        // position and staff number agree, with the staves at 0, -300 and -600.
        IULIST score(kScoreIUList);
        for (int16_t staff = 1; staff <= 3; ++staff) {
            StoreStaff(staff, uint16_t(kTreble));
            INSTUSED slot;
            slot.inst = staff;
            slot.separ = -300 * (staff - 1);
            ASSERT_TRUE(score.AppendSlot(slot));
        }
    }

    // An end VDU of INT32_MAX reaches to the end of the last measure, whatever its length. Equal
    // start and end positions describe a single point, as for a clef dropped inside a measure.
    static EREGION Region(int16_t top, int16_t startMeas, int32_t startVdu, int16_t bottom, int16_t endMeas,
                          int32_t endVdu)
    {
        return EREGION(kScoreIUList, top, startMeas, startVdu, bottom, endMeas, endVdu);
    }
    // Fills in plain display settings so that a test varies just region, mode and clef. The offset
    // marker asks for the default offset and is not stored as an offset itself.
    static int16_t Apply(const EREGION& region, int16_t mode, int16_t clef)
    {
        return ApplyClefChange(region, mode, clef, kClefShownWhenChanged, kDefaultClefChangePercent, false,
                               kClefDefaultOffsetMarker, 0);
    }
    // The clef in force at the start of measures 1..8 of the staff.
    static std::vector<int16_t> StartClefs(int16_t staff)
    {
        // The clef is read at VDU 0, so a change inside a measure first shows up in the following
        // measure's value.
        std::vector<int16_t> clefs;
        for (int16_t m = 1; m <= 8; ++m)
            clefs.push_back(GetClefAtPosition(staff, m, 0));
        return clefs;
    }
    // Pairs of clef and VDU in list order. Offsets, percent and flags are left out, so tests that
    // care about them open the list themselves. A cell without a list gives an empty result.
    static std::vector<std::pair<int16_t, int16_t>> Entries(int16_t staff, int16_t measure)
    {
        std::vector<std::pair<int16_t, int16_t>> out;
        const uint16_t id = ClefListIdOf(staff, measure);
        if (id == 0)
            return out;
        const CLEFLIST list(id);
        for (int32_t i = 0; i < list.GetCount(); ++i)
            out.emplace_back(list.GetItems()[i].clef, list.GetItems()[i].clefVdu);
        return out;
    }
    static int16_t StaffClef(int16_t staff)
    {
        StaffSpec spec;
        // ASSERT_TRUE returns without a value and would not compile in a function that answers
        // one, hence EXPECT_TRUE.
        EXPECT_TRUE(spec.LoadStaff(staff));
        // The clef is the low byte of clefWord; the mask drops the upper bits before the
        // comparison.
        return int16_t(spec.record.clefWord & 0xFF);
    }
};

}  // namespace

TEST_F(ClefChanges, AClefAtTheStartOfMeasure1ChangesTheHolderAndTheStaffRecord)
{
    Apply(Region(1, 1, 0, 1, 1, INT32_MAX), kClefChangeToEnd, kBass);
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(1, 1));
    // At the start of a measure the clef fits in the holder itself, so no list is made. Staff 2 is
    // checked to show that its record is left alone.
    EXPECT_EQ(holder.clef, kBass);
    EXPECT_EQ(holder.flag & kFrameHolderHasClefList, 0);
    EXPECT_EQ(StaffClef(1), kBass);
    EXPECT_EQ(StaffClef(2), kTreble);
}

TEST_F(ClefChanges, AClefWherethePickupBeginsIsMeasure1sOwnClef)
{
    // The pickup must be set before its start position is asked for. The position has to be above
    // 0, or the region would start at the barline and repeat the previous test. Elsewhere a clef
    // at such a position makes a list; here it goes into the holder and the staff record.
    SetPickupValue(1024);
    const int32_t pickupStart = GetPickupStartPos(1);
    ASSERT_GT(pickupStart, 0);
    Apply(Region(1, 1, pickupStart, 1, 1, INT32_MAX), kClefChangeRegionOnly, kTenor);
    EXPECT_EQ(ClefListIdOf(1, 1), 0);
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(1, 1));
    EXPECT_EQ(holder.clef, kTenor);
    EXPECT_EQ(StaffClef(1), kTenor);
    SetPickupValue(0);
}

TEST_F(ClefChanges, AMidMeasureClefMakesAListWithTheDefaultOffset)
{
    Apply(Region(1, 2, 1024, 1, 2, 1024), kClefChangeToEnd, kAlto);
    // Entry 0 is added with the clef in force at the barline, so the list covers the measure from
    // VDU 0 and the new clef follows at 1024.
    EXPECT_EQ(Entries(1, 2), (std::vector<std::pair<int16_t, int16_t>>{{kTreble, 0}, {kAlto, 1024}}));
    const CLEFLIST list(ClefListIdOf(1, 2));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItems()[1].offset, kMidMeasureClefOffset);
    EXPECT_EQ(list.GetItems()[1].flags, 0);
    // Measure 2 still begins in treble, because the alto starts on its second beat. From measure 3
    // on, the alto is in force at the barline.
    EXPECT_EQ(StartClefs(1), (std::vector<int16_t>{kTreble, kTreble, kAlto, kAlto, kAlto, kAlto, kAlto, kAlto}));
}

TEST_F(ClefChanges, TheOptionFlagAndAVerticalOffsetMarkTheNewEntry)
{
    // Here an explicit offset of 12 replaces the marker and is stored as given. The flags are
    // compared as a whole, so an extra bit fails the test as surely as a missing one.
    ApplyClefChange(Region(1, 2, 512, 1, 2, 512), kClefChangeToEnd, kAlto, kClefAlwaysShown, 90, true, 12, 6);
    const CLEFLIST list(ClefListIdOf(1, 2));
    ASSERT_EQ(list.GetCount(), 2);
    const CLEFENUM& entry = list.GetItems()[1];
    EXPECT_EQ(entry.offset, 12);
    EXPECT_EQ(entry.yOffset, 6);
    EXPECT_EQ(entry.percent, 90);
    EXPECT_EQ(entry.flags, kClefEntryShownAtStart | kClefEntryChangeOption | kClefEntryAlways);
}

TEST_F(ClefChanges, TheClefInForcePlacedInsideAMeasureLeavesNoEntry)
{
    // Bass is already in force at 1024, so placing it there changes nothing and the cell keeps its
    // plain holder instead of gaining a list of two equal clefs.
    StoreHolder(1, 2, kBass);
    Apply(Region(1, 2, 1024, 1, 2, 1024), kClefChangeToNextChange, kBass);
    EXPECT_EQ(ClefListIdOf(1, 2), 0);
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(1, 2));
    EXPECT_EQ(holder.clef, kBass);

    // A list whose only change is replaced by the clef of entry 0 folds away.
    StoreListHolder(1, 4, 20, {Change(kTenor, 0), Change(kAlto, 2048)});
    Apply(Region(1, 4, 2048, 1, 4, 2048), kClefChangeToNextChange, kTenor);
    // Tenor at 2048 repeats entry 0, so the entry goes, the one left moves into the holder, and
    // the list record is deleted along with the reference to it.
    EXPECT_EQ(ClefListIdOf(1, 4), 0);
    EXPECT_FALSE(ClefListExists(20));
    ASSERT_TRUE(holder.Load(1, 4));
    EXPECT_EQ(holder.clef, kTenor);
}

TEST_F(ClefChanges, CollapsingALoneEntry0MovesItIntoTheHolder)
{
    // The entry's display settings have to survive the move: its always flag becomes the holder's
    // show mode, its shown-at-start flag the holder's shown bit, and 60 the holder's percent.
    StoreListHolder(1, 3, 9, {Change(kAlto, 0, kClefEntryAlways | kClefEntryShownAtStart, 60)});
    EXPECT_TRUE(CollapseSingleClefList(1, 3));
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(1, 3));
    EXPECT_EQ(holder.flag & kFrameHolderHasClefList, 0);
    EXPECT_EQ(holder.clef, kAlto);
    EXPECT_EQ(holder.GetClefShowMode(), kClefAlwaysShown);
    EXPECT_EQ(holder.clefPercent, 60);
    EXPECT_NE(holder.flag & kFrameHolderClefShown, 0);
    EXPECT_FALSE(ClefListExists(9));
    // A list of two entries and a cell without a list are left alone.
    StoreListHolder(1, 5, 10, {Change(kAlto, 0), Change(kBass, 100)});
    // The answer is true as well when there is nothing to collapse, so it doesn't tell whether the
    // cell changed. The cell in measure 7 must not gain a holder from being asked.
    EXPECT_TRUE(CollapseSingleClefList(1, 5));
    EXPECT_EQ(CountClefListEntries(10), 2);
    EXPECT_TRUE(CollapseSingleClefList(1, 7));
    EXPECT_FALSE(GFHOLDExists(1, 7));
}

TEST_F(ClefChanges, PlacementModesCarryTheClefForward)
{
    struct Case {
        const char* name;
        int16_t mode;
        int16_t startMeas;
        int16_t endMeas;
        // For the two carrying modes this is the first measure whose starting clef was left alone:
        // 6 where the tenor stops the carry, 9 (one past the last of eight) when it runs to the
        // end. The region-only case answers 3, the measure where its region starts.
        int16_t answer;
        std::vector<int16_t> clefs;
    };
    // Staff 1 starts treble and turns tenor at measure 6.
    const Case cases[] = {
        {"region only: treble back after it", kClefChangeRegionOnly, 3, 4, 3,
         {kTreble, kTreble, kBass, kBass, kTreble, kTenor, kTenor, kTenor}},
        {"to the next change: stops at the tenor", kClefChangeToNextChange, 3, 3, 6,
         {kTreble, kTreble, kBass, kBass, kBass, kTenor, kTenor, kTenor}},
        {"to the end", kClefChangeToEnd, 3, 3, 9, {kTreble, kTreble, kBass, kBass, kBass, kBass, kBass, kBass}},
    };
    for (const Case& c : cases) {
        // Each case needs an untouched document, so the fixture is run down and up by hand. The
        // order keeps the calls paired with the set-up before the test body and the tear-down
        // after it. The tenor is stored afterwards, since a new set-up would discard it.
        TearDown();
        SetUp();
        StoreHolder(1, 6, kTenor);
        EXPECT_EQ(Apply(Region(1, c.startMeas, 0, 1, c.endMeas, INT32_MAX), c.mode, kBass), c.answer) << c.name;
        EXPECT_EQ(StartClefs(1), c.clefs) << c.name;
    }
}

TEST_F(ClefChanges, RegionOnlyPutsTheClefBackWhereNoHolderWas)
{
    Apply(Region(1, 3, 0, 1, 4, INT32_MAX), kClefChangeRegionOnly, kBass);
    GFHOLD holder;
    // Measure 5 had no holder and took its clef from earlier measures, so without a new one the
    // bass would run on past the region. Measure 4 needs none, as the bass of measure 3 carries
    // into it.
    ASSERT_TRUE(holder.Load(1, 5));
    EXPECT_EQ(holder.clef, kTreble);
    EXPECT_FALSE(GFHOLDExists(1, 4));
}

TEST_F(ClefChanges, RegionOnlyEndingInsideAMeasureAddsTheAfterClef)
{
    // The region's end is inclusive: it ends at 2047, so the old clef returns at 2048. Measure 4
    // now needs a list, and its entry 0 states the bass that came in from measure 3.
    Apply(Region(1, 3, 0, 1, 4, 2047), kClefChangeRegionOnly, kBass);
    EXPECT_EQ(Entries(1, 4), (std::vector<std::pair<int16_t, int16_t>>{{kBass, 0}, {kTreble, 2048}}));
    const CLEFLIST list(ClefListIdOf(1, 4));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItems()[0].percent, ClefChangePercent);
    EXPECT_EQ(list.GetItems()[1].offset, kMidMeasureClefOffset);
    // Measure 5 takes the last clef of measure 4's list, not its first, so no further change is
    // needed there.
    EXPECT_EQ(GetClefAtPosition(1, 5, 0), kTreble);

    // Inside one measure: the change and the way back in the same list.
    Apply(Region(1, 7, 1024, 1, 7, 2047), kClefChangeRegionOnly, kAlto);
    // Entry 0 keeps the clef that was in force before the region, so one change and its way back
    // take three entries.
    EXPECT_EQ(Entries(1, 7),
              (std::vector<std::pair<int16_t, int16_t>>{{kTreble, 0}, {kAlto, 1024}, {kTreble, 2048}}));
}

TEST_F(ClefChanges, ToTheNextChangeStopsAtADifferentClef)
{
    // This holder repeats the treble being replaced, so it doesn't count as a change: the carry
    // rewrites it to bass and goes on to the alto in measure 5.
    StoreHolder(1, 4, kTreble);
    StoreHolder(1, 5, kAlto);
    EXPECT_EQ(Apply(Region(1, 2, 0, 1, 2, INT32_MAX), kClefChangeToNextChange, kBass), 5);
    EXPECT_EQ(StartClefs(1), (std::vector<int16_t>{kTreble, kBass, kBass, kBass, kAlto, kAlto, kAlto, kAlto}));
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(1, 4));
    EXPECT_EQ(holder.clef, kBass);
}

TEST_F(ClefChanges, ToTheNextChangeTakesOverEntry0OfAListHoldingTheReplacedClef)
{
    StoreListHolder(1, 4, 30, {Change(kTreble, 0), Change(kAlto, 1024)});
    // Entry 0 holds the replaced treble and is rewritten, then the alto at 1024 stops the carry.
    // The answer is 5, not 4, because the start of measure 4 was changed.
    EXPECT_EQ(Apply(Region(1, 2, 0, 1, 2, INT32_MAX), kClefChangeToNextChange, kBass), 5);
    EXPECT_EQ(Entries(1, 4), (std::vector<std::pair<int16_t, int16_t>>{{kBass, 0}, {kAlto, 1024}}));
}

// Carrying forward stops the operation at the first staff it went through:
// the later staves of the region keep their clefs.
TEST_F(ClefChanges, ACarriedRequestOverThreeStavesChangesOnlyTheFirstCarriedStaff)
{
    Apply(Region(1, 2, 0, 3, 2, INT32_MAX), kClefChangeToNextChange, kBass);
    EXPECT_EQ(GetClefAtPosition(1, 2, 0), kBass);
    EXPECT_EQ(GetClefAtPosition(2, 2, 0), kTreble);
    EXPECT_EQ(GetClefAtPosition(3, 2, 0), kTreble);
    // The region-only mode changes every staff.
    Apply(Region(1, 6, 0, 3, 6, INT32_MAX), kClefChangeRegionOnly, kAlto);
    // Staff 1 stood in bass here and the other two in treble, so the check covers both starting
    // clefs.
    for (int16_t staff = 1; staff <= 3; ++staff)
        EXPECT_EQ(GetClefAtPosition(staff, 6, 0), kAlto) << staff;
}

TEST_F(ClefChanges, CollectedChangesReappliedElsewhereGiveTheSameLists)
{
    // The order matters. The region-only change puts treble back at measure 3, and that stops the
    // alto carried from 1024 in the next call. Measure 2 ends up with bass at 0 and alto at 1024.
    Apply(Region(1, 2, 0, 1, 2, INT32_MAX), kClefChangeRegionOnly, kBass);
    Apply(Region(1, 2, 1024, 1, 2, 1024), kClefChangeToNextChange, kAlto);
    ClefChangeList changes;
    ASSERT_TRUE(CollectClefChanges(Region(1, 2, 0, 1, 2, INT32_MAX), &changes, false));
    ASSERT_EQ(changes.GetCount(), 2);
    EXPECT_EQ(GetClefChangeAt(changes, 0).entry.clef, kBass);
    EXPECT_EQ(GetClefChangeAt(changes, 1).entry.clef, kAlto);
    // An index past the end answers a zeroed change. Staff 0 is what gives it away, since clef 0
    // is also treble.
    const ClefChange outside = GetClefChangeAt(changes, 5);
    EXPECT_EQ(outside.staff, 0);
    EXPECT_EQ(outside.entry.clef, 0);

    // The destination: staff 2, measure 6.
    for (int32_t i = 0; i < changes.GetCount(); ++i) {
        // Just staff and measure are redirected; the VDU within the measure stays, so the changes
        // land at the same beats of the new measure.
        changes[i].staff = 2;
        changes[i].measure = 6;
    }
    ReapplyClefChanges(changes, Region(2, 6, 0, 2, 6, INT32_MAX));
    EXPECT_EQ(Entries(2, 6), Entries(1, 2));
    // Reapplying is confined to the destination region: the alto that ends measure 6 must not run
    // on into measure 7.
    EXPECT_EQ(GetClefAtPosition(2, 7, 0), kTreble);
    ClefChangeList again;
    ASSERT_TRUE(CollectClefChanges(Region(2, 6, 0, 2, 6, INT32_MAX), &again, false));
    ASSERT_EQ(again.GetCount(), changes.GetCount());
    for (int32_t i = 0; i < again.GetCount(); ++i) {
        EXPECT_EQ(again[i].entry.clef, changes[i].entry.clef) << i;
        EXPECT_EQ(again[i].entry.clefVdu, changes[i].entry.clefVdu) << i;
    }

    // With the start flag, the clef in force at the start comes first: the
    // treble the region-only change put back at measure 3.
    ASSERT_TRUE(CollectClefChanges(Region(1, 3, 0, 1, 3, INT32_MAX), &changes, true));
    // The list still held two changes from the first collection. A count of 1 shows that
    // collecting replaces the contents and doesn't append to them.
    EXPECT_EQ(changes.GetCount(), 1);
    EXPECT_EQ(GetClefChangeAt(changes, 0).entry.clef, kTreble);
    // Measure 5 has no change of its own. Without the start flag nothing is collected, and the
    // answer is false.
    EXPECT_FALSE(CollectClefChanges(Region(1, 5, 0, 1, 5, INT32_MAX), &changes, false));
}

TEST_F(ClefChanges, AChangeInTheLastMeasureAScoreCanHaveIsMadeAndCollected)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // 0x7FFF is 32767, the top of int16_t. One more does not fit, so a 16-bit counter can't step
    // past this measure to end a loop.
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, DefaultMeasureSpec()));
    Apply(Region(1, kLastMeasure, 0, 1, kLastMeasure, INT32_MAX), kClefChangeToEnd, kBass);
    EXPECT_EQ(GetClefAtPosition(1, kLastMeasure, 0), kBass);
    EXPECT_EQ(GetClefAtPosition(1, kLastMeasure - 1, 0), kTreble);
    ClefChangeList changes;
    ASSERT_TRUE(CollectClefChanges(Region(1, kLastMeasure - 1, 0, 1, kLastMeasure, INT32_MAX), &changes, false));
    // The region also covers the measure before, which stays in treble and must add nothing. The
    // last measure must be collected exactly once.
    ASSERT_EQ(changes.GetCount(), 1);
    EXPECT_EQ(GetClefChangeAt(changes, 0).measure, kLastMeasure);
    EXPECT_EQ(GetClefChangeAt(changes, 0).entry.clef, kBass);
}

TEST_F(ClefChanges, ListHelpers)
{
    StoreListHolder(1, 3, 14, {Change(kAlto, 0), Change(kBass, 100), Change(kTenor, 300)});
    EXPECT_EQ(ClefListIdOf(1, 3), 14);
    EXPECT_EQ(ClefListIdOf(1, 4), 0);
    EXPECT_EQ(CountClefListEntries(14), 3);
    EXPECT_EQ(FirstClefOfList(14), kAlto);
    // A missing list answers 0, the same as a list that starts with treble; ClefListExists tells
    // the two apart.
    EXPECT_EQ(FirstClefOfList(15), 0);
    EXPECT_TRUE(SaveFirstClefEntry(14, Change(kBass, 0)));
    EXPECT_EQ(FirstClefOfList(14), kBass);
    // Saving to a list that doesn't exist fails and must not create it, which the next check
    // confirms.
    EXPECT_FALSE(SaveFirstClefEntry(15, Change(kBass, 0)));
    EXPECT_FALSE(ClefListExists(15));
    ClefPositioning data;
    data.width = 1000;
    // A position left of the measure must still give a VDU of 0 or more.
    EXPECT_GE(PositionToVdu(data, -500, 1, 2), 0);
}

}  // namespace clef_change_test
