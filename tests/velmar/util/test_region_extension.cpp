// Growing and shrinking the selection region by measures, entries and staff
// slots, with the anchors turning when an edge would collapse; and the
// lookups these operations read.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "region_fixture.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/reports/entry_report_queries.h"
#include "velmar/entry/first_staff_slot.h"
#include "velmar/layout/document_in_memory.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/placed/position_helpers.h"
#include "velmar/records/eregion.h"

namespace region_extension_test {

namespace {

constexpr int32_t kEnd = kEndOfMeasure;
using region_fixture::kNonStaffStaff;

// The drawn entries: (staff, measure) -> positions in report order.
std::map<std::pair<int16_t, int16_t>, std::vector<int32_t>> drawnEntries;
// Records the layer filter of each lookup, so a test can check both which filter was asked for and
// how often.
std::vector<int16_t> layerFiltersAsked;

// SetUp installs this function as the source of entry positions. It appends to the caller's list
// without sorting or clearing, and returns false for a cell that drawnEntries does not hold;
// ordering is left to GetEntryVDUsInMeasure.
bool LookUpDrawnEntries(int16_t staff, int16_t measure, int16_t layerFilter, STVLIST<int32_t>& out)
{
    layerFiltersAsked.push_back(layerFilter);
    const auto found = drawnEntries.find({staff, measure});
    if (found == drawnEntries.end())
        return false;
    for (int32_t position : found->second)
        out.Add(position);
    return true;
}

// Regions are compared as text, so a failed step prints both in readable form. List, slots,
// measures, positions and both anchors all take part in the comparison.
std::string Describe(const EREGION& r)
{
    auto position = [](int32_t p) { return p == kEnd ? std::string("end") : std::to_string(p); };
    return "list " + std::to_string(r.GetIUList()) + " slots " + std::to_string(r.GetStartSlot()) + "-" +
           std::to_string(r.GetEndSlot()) + " from m" + std::to_string(r.GetStartMeas()) + ":" +
           position(r.GetStartVDU()) + " to m" + std::to_string(r.GetEndMeas()) + ":" + position(r.GetEndVDU()) +
           " anchors " + std::to_string(r.horzAnchor) + "/" + std::to_string(r.vertAnchor);
}

// The arguments run start corner first, then end corner. Because the anchors default to none, an
// expected region written without them also asserts that the operation did not turn an anchor.
EREGION Region(int16_t startSlot, int16_t startMeas, int32_t startPos, int16_t endSlot, int16_t endMeas,
               int32_t endPos, uint16_t list = kScoreIUList, int32_t horz = kRegionAnchorNone,
               int32_t vert = kRegionAnchorNone)
{
    EREGION region = region_fixture::Slots(list, startSlot, startMeas, startPos, endSlot, endMeas, endPos);
    region.horzAnchor = horz;
    region.vertAnchor = vert;
    return region;
}

STVMUSICPOINT Point(int16_t slot, int16_t measure, int32_t position, uint16_t list = kScoreIUList)
{
    return region_fixture::Point(list, slot, measure, position);
}

// Eight 4/4 measures of 4096 VDU. List 0 shows staves 1 to 4; list 65400 has
// its placeholder, a non-staff slot and then staves 1 to 4. Page view lays
// out measures 1 to 4 in staff system 1 (all four staves) and measures 5 to 8
// in system 2, which shows only staves 3 and 4.
//
// Drawn entries: staff 1 in measure 2 at 0, 1024, 2048, 3072 and in measure 3
// at 0 and 2048; staff 2 in measure 2 at 0 and 1536. Nothing else is drawn.
class RegionExtension : public ::testing::Test {
protected:
    void SetUp() override
    {
        region_fixture::AddEightMeasuresOnFourStaves(document);
        document.AppendSlots(1, {1, 2, 3, 4});
        document.AppendSlots(2, {3, 4});
        // The last argument is the first measure after the system: 1 and 5 give measures 1 to 4,
        // and 5 and 9 give measures 5 to 8.
        document.StoreSystem(1, 1, 5);
        document.StoreSystem(2, 5, 9);
        drawnEntries = {
            {{1, 2}, {0, 1024, 2048, 3072}},
            {{1, 3}, {0, 2048}},
            {{2, 2}, {0, 1536}},
        };
        layerFiltersAsked.clear();
        // The lookup is a global setting, so TearDown has to take it out again before another test
        // runs.
        SetDrawnEntryVDUsLookup(&LookUpDrawnEntries);
    }
    void TearDown() override
    {
        SetDrawnEntryVDUsLookup(nullptr);
        drawnEntries.clear();
    }
    DocumentInMemory document;
};

// One operation applied to a region, and the region it leaves.
struct Step {
    const char* what;
    EREGION before;
    // The count handed to the operation. Operations without a count ignore it, and their steps
    // pass 0.
    int32_t n;
    bool result;
    EREGION after;
};

// Applies the operation to a fresh copy of each step's region, so steps do not build on one
// another and may stand in any order. The operation takes the region by reference together with
// the count.
template <typename Operation>
void RunSteps(const std::vector<Step>& steps, Operation operation)
{
    for (const Step& step : steps) {
        EREGION region = step.before;
        EXPECT_EQ(operation(region, step.n), step.result) << step.what;
        EXPECT_EQ(Describe(region), Describe(step.after)) << step.what;
    }
}

}  // namespace

// ---- The lookups ----------------------------------------------------------

TEST_F(RegionExtension, FindForMeasureLoadsTheSystemHoldingTheMeasure)
{
    struct Case {
        int16_t measure;
        bool found;
        int16_t system;
    } const cases[] = {{1, true, 1}, {4, true, 1}, {5, true, 2}, {8, true, 2}, {9, false, 0}, {0, false, 0}};
    for (const Case& c : cases) {
        // The spec is built from system 1 and not left empty, so the zeros expected for measures 0
        // and 9 have to come from the failed search. Measure 5 belongs to system 2, since system
        // 1's end measure is exclusive.
        StaffSystemSpec spec(1);
        EXPECT_EQ(spec.FindForMeasure(c.measure), c.found) << c.measure;
        EXPECT_EQ(spec.system, c.system) << c.measure;
        if (!c.found) {
            EXPECT_EQ(spec.mend, 0) << c.measure;
        }
    }
}

TEST(StaffSystemFind, SystemNumbersMayHaveGapsAndNoDocumentFindsNothing)
{
    StaffSystemSpec spec;
    // No document exists yet at this point, and the search must answer false.
    EXPECT_FALSE(spec.FindForMeasure(1));
    DocumentInMemory document;
    // System 7 is the sole system and holds measures 3 to 5. The search must therefore not give up
    // at the unused numbers before it, while measure 2, just before its start, still finds
    // nothing.
    document.StoreSystem(7, 3, 6);
    EXPECT_FALSE(spec.FindForMeasure(2));
    EXPECT_TRUE(spec.FindForMeasure(5));
    EXPECT_EQ(spec.system, 7);
    EXPECT_EQ(spec.mestart, 3);
}

TEST_F(RegionExtension, FirstStaffSlotSkipsTheLeadingSlotsOfReservedLists)
{
    document.AppendSlot(65401, kInstSlotPlaceholder);
    document.AppendSlot(65402, kInstSlotPlaceholder);
    document.AppendSlot(65402, 3);
    struct Case {
        uint16_t list;
        // The expected slot, counted from 1; 0 means that the list has no staff slot.
        int16_t slot;
    } const cases[] = {
        {kScoreIUList, 1}, {1, 1}, {77, 1},  // ordinary lists, even an empty one
        {kAllStavesIUList, 3},               // past the placeholder and the non-staff slot
        {65401, 0},                          // nothing but the placeholder
        {65402, 2},
        {65408, 0},                          // empty
    };
    for (const Case& c : cases) {
        // An ordinary list answers 1 without regard to its contents, which is why list 77, to
        // which nothing was added, gives 1 while the empty reserved list 65408 gives 0.
        EXPECT_EQ(GetFirstStaffSlot(c.list), c.slot) << c.list;
        // A reserved list read by the caller gives the same slot.
        if (IsSpecialInstListId(c.list))
            EXPECT_EQ(GetFirstStaffSlotOfReservedList(IULIST(c.list)), c.slot) << c.list;
    }
}

TEST_F(RegionExtension, StaffAtSlotPairReadsAnySlotKind)
{
    EXPECT_EQ(GetStaffAtSlotPair(Point(2, 1, 0)), 2);
    // A non-staff slot returns its own staff value, not 0. Zero is kept for slots outside the
    // list, such as 0 and 5 in a list of four.
    EXPECT_EQ(GetStaffAtSlotPair(Point(2, 1, 0, kAllStavesIUList)), kNonStaffStaff);
    EXPECT_EQ(GetStaffAtSlotPair(Point(3, 1, 0, kAllStavesIUList)), 1);
    EXPECT_EQ(GetStaffAtSlotPair(Point(0, 1, 0)), 0);
    EXPECT_EQ(GetStaffAtSlotPair(Point(5, 1, 0)), 0);
}

TEST_F(RegionExtension, EntryPositionsAreSortedAndAskedForEveryLayer)
{
    // Stored out of order and with a duplicate, so the result shows that the positions are sorted
    // and that equal ones are kept.
    drawnEntries[{3, 2}] = {2048, 512, 2048};
    STVLIST<int32_t> positions;
    positions.Add(700);  // what the list held stays and is sorted in
    EXPECT_TRUE(GetEntryVDUsInMeasure(Point(3, 2, 0), positions, kEveryLayer));
    EXPECT_EQ(std::vector<int32_t>(positions.GetItems(), positions.GetItems() + positions.GetCount()),
              (std::vector<int32_t>{512, 700, 2048, 2048}));

    // No drawn cell: false, nothing added.
    STVLIST<int32_t> none;
    EXPECT_FALSE(GetEntryVDUsInMeasure(Point(3, 5, 0), none, kEveryLayer));
    EXPECT_EQ(none.GetCount(), 0);

    // Stepping asks for every layer.
    layerFiltersAsked.clear();
    // The next position after 600 is 2048, skipping 512 and the 700 that exists just in the
    // caller's list. The check below also proves that one step costs a single lookup.
    EXPECT_EQ(Point(3, 2, 600).NextEntryVDU(), 2048);
    EXPECT_EQ(layerFiltersAsked, (std::vector<int16_t>{kEveryLayer}));

    // Without anything drawn at all every staff reads as empty.
    SetDrawnEntryVDUsLookup(nullptr);
    // Staff 1 does have entries in measure 2 of drawnEntries, so false here comes from the missing
    // lookup.
    EXPECT_FALSE(GetEntryVDUsInMeasure(Point(1, 2, 0), none, kEveryLayer));
}

TEST_F(RegionExtension, NextAndPreviousEntryFallBackOnTheMeasureEdges)
{
    struct Case {
        const char* what;
        STVMUSICPOINT point;
        // Both searches are strict: from 1024 the neighbours are 2048 and 0, not 1024 itself.
        // Without a later entry the next position is the end marker, and without an earlier one
        // the previous position is the measure's start. A slot that does not exist acts like an
        // empty staff.
        int32_t next, previous;
    } const cases[] = {
        {"between entries", Point(1, 2, 1024), 2048, 0},
        {"inside a gap", Point(1, 2, 1500), 2048, 1024},
        {"before the first", Point(1, 2, -1), 0, 0},
        {"on the last", Point(1, 2, 3072), kEnd, 2048},
        {"at the end marker", Point(1, 2, kEnd), kEnd, 3072},
        {"nothing drawn", Point(3, 4, 100), kEnd, 0},
        {"no such slot", Point(9, 2, 100), kEnd, 0},
        {"list 65400 finds the staff of its slot", Point(4, 2, 100, kAllStavesIUList), 1536, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.point.NextEntryVDU(), c.next) << c.what;
        EXPECT_EQ(c.point.PreviousEntryVDU(), c.previous) << c.what;
    }
}

TEST_F(RegionExtension, PreviousEntryWithoutEntriesIsWhereThePickupBegins)
{
    SetPickupValue(1024);  // measure 1's music starts at 3072
    // Measure 1 has nothing drawn, so the step back falls to the start of its music, 4096 - 1024 =
    // 3072. In measure 2 the pickup plays no part and the answer stays 0.
    EXPECT_EQ(Point(1, 1, kEnd).PreviousEntryVDU(), 3072);
    EXPECT_EQ(Point(1, 2, 500).PreviousEntryVDU(), 0);
}

// ---- By measures ----------------------------------------------------------

TEST_F(RegionExtension, ExtendEndByMeasures)
{
    // An end inside its measure first snaps to the end marker and stays in that measure. A single
    // step must land in a system that shows one of the region's staves: from measure 4 to 5, slots
    // 1-2 are refused, but slots 2-3 pass because staff 3 is shown. The target is held at the last
    // measure, so 7 + 3 gives 8 and still returns true. A count below one changes nothing, not
    // even the position.
    RunSteps(
        {
            {"end inside its measure moves to its end", Region(1, 2, 0, 2, 3, 1000), 1, true,
             Region(1, 2, 0, 2, 3, kEnd)},
            {"one measure inside a system", Region(1, 2, 0, 2, 3, kEnd), 1, true, Region(1, 2, 0, 2, 4, kEnd)},
            {"next system shows none of the staves", Region(1, 2, 0, 2, 4, kEnd), 1, false,
             Region(1, 2, 0, 2, 4, kEnd)},
            {"next system shows one of them", Region(2, 2, 0, 3, 4, kEnd), 1, true, Region(2, 2, 0, 3, 5, kEnd)},
            {"steps of more than one are not checked", Region(1, 2, 0, 2, 4, kEnd), 2, true,
             Region(1, 2, 0, 2, 6, kEnd)},
            {"stops at the last measure", Region(3, 2, 0, 4, 7, kEnd), 3, true, Region(3, 2, 0, 4, 8, kEnd)},
            {"at the document end", Region(3, 2, 0, 4, 8, kEnd), 1, true, Region(3, 2, 0, 4, 8, kEnd)},
            {"anchors are left alone", Region(1, 2, 0, 2, 3, kEnd, 0, 2, 0), 1, true,
             Region(1, 2, 0, 2, 4, kEnd, 0, 2, 0)},
            {"no count", Region(1, 2, 0, 2, 3, 1000), 0, false, Region(1, 2, 0, 2, 3, 1000)},
            {"negative count", Region(1, 2, 0, 2, 3, kEnd), -2, false, Region(1, 2, 0, 2, 3, kEnd)},
        },
        [](EREGION& r, int32_t n) { return r.ExtendEndByMeasures(n); });
}

TEST_F(RegionExtension, ShrinkEndByMeasures)
{
    // A region within one measure cannot lose it, so the start is extended by the count instead
    // and horzAnchor turns to the start edge. That turn and the true result remain even when the
    // start cannot move, as in measure 6, where system 2 shows neither staff. In measure 1 there
    // is no room to grow, so the call returns false and turns nothing. Longer regions are held at
    // the start measure: 6 - 10 becomes 2.
    RunSteps(
        {
            {"one-measure region in measure 1", Region(1, 1, 0, 2, 1, kEnd), 1, false, Region(1, 1, 0, 2, 1, kEnd)},
            {"one measure: the start moves out instead", Region(1, 3, 0, 2, 3, kEnd), 1, true,
             Region(1, 2, 0, 2, 3, kEnd, 0, kRegionAnchorStartEdge)},
            {"one measure: the start first reaches its measure start", Region(1, 3, 512, 2, 3, 2000), 1, true,
             Region(1, 3, 0, 2, 3, 2000, 0, kRegionAnchorStartEdge)},
            {"one measure: the turn happens even when the start is held", Region(1, 6, 0, 2, 6, kEnd), 1, true,
             Region(1, 6, 0, 2, 6, kEnd, 0, kRegionAnchorStartEdge)},
            {"by one", Region(1, 2, 0, 2, 6, kEnd), 1, true, Region(1, 2, 0, 2, 5, kEnd)},
            {"never before the start measure", Region(1, 2, 100, 2, 6, 99), 10, true, Region(1, 2, 100, 2, 2, kEnd)},
            {"the end takes the end marker", Region(1, 2, 0, 2, 3, 100), 1, true, Region(1, 2, 0, 2, 2, kEnd)},
        },
        [](EREGION& r, int32_t n) { return r.ShrinkEndByMeasures(n); });
}

TEST_F(RegionExtension, ExtendStartByMeasures)
{
    // Mirrors the extension of the end, with the system check made on the measure being entered.
    // From 5 to 4 the start enters system 1, which shows staves 1 and 2; from 6 to 5 it stays in
    // system 2 and is refused. Targets below 1 become 1, so a count of 3 from measure 3, which
    // computes 0, is held there as well.
    RunSteps(
        {
            {"start inside its measure moves to its start", Region(1, 3, 512, 2, 4, kEnd), 1, true,
             Region(1, 3, 0, 2, 4, kEnd)},
            {"one measure inside a system", Region(1, 3, 0, 2, 4, kEnd), 1, true, Region(1, 2, 0, 2, 4, kEnd)},
            {"back into a system that shows the staves", Region(1, 5, 0, 2, 6, kEnd), 1, true,
             Region(1, 4, 0, 2, 6, kEnd)},
            {"back into a system that shows none of them", Region(1, 6, 0, 2, 6, kEnd), 1, false,
             Region(1, 6, 0, 2, 6, kEnd)},
            {"steps of more than one are not checked", Region(1, 6, 0, 2, 6, kEnd), 2, true,
             Region(1, 4, 0, 2, 6, kEnd)},
            {"stops at measure 1", Region(1, 3, 0, 2, 4, kEnd), 5, true, Region(1, 1, 0, 2, 4, kEnd)},
            {"count equal to the measure", Region(1, 3, 0, 2, 4, kEnd), 3, true, Region(1, 1, 0, 2, 4, kEnd)},
            {"at the document start", Region(1, 1, 0, 2, 4, kEnd), 1, true, Region(1, 1, 0, 2, 4, kEnd)},
            {"no count", Region(1, 3, 512, 2, 4, kEnd), 0, false, Region(1, 3, 512, 2, 4, kEnd)},
        },
        [](EREGION& r, int32_t n) { return r.ExtendStartByMeasures(n); });
}

TEST_F(RegionExtension, ExtendStartByMeasuresFollowsThePickup)
{
    SetPickupValue(1024);  // measure 1's music starts at 3072
    // In measure 1 the position to snap to is 3072, even for a start at 0 that lies before it.
    // Arriving from measure 2 changes the measure alone and leaves the position at 0, so it takes
    // a second call to reach 3072.
    RunSteps(
        {
            {"measure 1 starts at the pickup", Region(1, 1, 0, 2, 2, kEnd), 1, true, Region(1, 1, 3072, 2, 2, kEnd)},
            {"already at the pickup", Region(1, 1, 3072, 2, 2, kEnd), 1, true, Region(1, 1, 3072, 2, 2, kEnd)},
            {"into measure 1 the position is kept", Region(1, 2, 0, 2, 2, kEnd), 1, true,
             Region(1, 1, 0, 2, 2, kEnd)},
        },
        [](EREGION& r, int32_t n) { return r.ExtendStartByMeasures(n); });
}

TEST_F(RegionExtension, ShrinkStartByMeasures)
{
    // The counterpart for the start: a one-measure region grows at its end and horzAnchor turns to
    // the end edge, except in the last measure, where the call returns false. An end at 100 first
    // reaches the end marker of its own measure. Otherwise the start lands on position 0 of the
    // new measure and is held at the end measure, 2 + 10 giving 6.
    RunSteps(
        {
            {"one-measure region in the last measure", Region(3, 8, 0, 4, 8, kEnd), 1, false,
             Region(3, 8, 0, 4, 8, kEnd)},
            {"one measure: the end moves out instead", Region(1, 3, 0, 2, 3, kEnd), 1, true,
             Region(1, 3, 0, 2, 4, kEnd, 0, kRegionAnchorEndEdge)},
            {"one measure: the end first reaches its measure end", Region(1, 3, 0, 2, 3, 100), 1, true,
             Region(1, 3, 0, 2, 3, kEnd, 0, kRegionAnchorEndEdge)},
            {"by one, to the measure start", Region(1, 2, 700, 2, 6, kEnd), 1, true, Region(1, 3, 0, 2, 6, kEnd)},
            {"never past the end measure", Region(1, 2, 0, 2, 6, 50), 10, true, Region(1, 6, 0, 2, 6, 50)},
            {"no count", Region(1, 2, 0, 2, 6, kEnd), 0, false, Region(1, 2, 0, 2, 6, kEnd)},
        },
        [](EREGION& r, int32_t n) { return r.ShrinkStartByMeasures(n); });
}

// ---- By entries -----------------------------------------------------------

TEST_F(RegionExtension, ExtendEndToNextEntryStopsJustBeforeTheNextEntryOfAnyStaff)
{
    // The end lands one unit before the nearest following entry of the region's staves, so that
    // entry stays outside: from 0 the next entry is 1024 and the end becomes 1023. An entry
    // directly after the end has to be passed over, or a second call would compute 1023 again and
    // never advance. Crossing from measure 2 into 3 likewise passes the entry at 0 and stops at
    // 2048 - 1 = 2047.
    RunSteps(
        {
            {"from the measure start", Region(1, 2, 0, 2, 2, 0), 0, true, Region(1, 2, 0, 2, 2, 1023)},
            {"staff 2's entry comes next", Region(1, 2, 0, 2, 2, 1023), 0, true, Region(1, 2, 0, 2, 2, 1535)},
            {"staff 1's entry comes next", Region(1, 2, 0, 2, 2, 1535), 0, true, Region(1, 2, 0, 2, 2, 2047)},
            {"an entry right after the end is passed over", Region(1, 2, 0, 2, 2, 1022), 0, true,
             Region(1, 2, 0, 2, 2, 1535)},
            {"after the last entry to the measure end", Region(1, 2, 0, 2, 2, 3071), 0, true,
             Region(1, 2, 0, 2, 2, kEnd)},
            {"only the end's staves count", Region(2, 2, 0, 2, 2, 0), 0, true, Region(2, 2, 0, 2, 2, 1535)},
            {"nothing drawn: to the measure end", Region(3, 5, 0, 4, 5, 100), 0, true,
             Region(3, 5, 0, 4, 5, kEnd)},
            {"from a measure end into the next measure", Region(1, 2, 0, 2, 2, kEnd), 0, true,
             Region(1, 2, 0, 2, 3, 2047)},
            {"at the end of the last measure", Region(1, 8, 0, 2, 8, kEnd), 0, false, Region(1, 8, 0, 2, 8, kEnd)},
            {"the next system shows none of the staves", Region(1, 4, 0, 2, 4, kEnd), 0, false,
             Region(1, 4, 0, 2, 4, kEnd)},
        },
        [](EREGION& r, int32_t) { return r.ExtendEndToNextEntry(); });
}

TEST_F(RegionExtension, ShrinkEndToPreviousEntry)
{
    // The end goes to one unit before the nearest earlier entry: from 1535 that entry is 1024, so
    // the end becomes 1023. If the entry is at 0, the end falls back to the end marker of the
    // measure before. When that would put it ahead of the start, the start is moved out first and
    // horzAnchor turns; if the start has nowhere to go, neither edge nor anchor changes.
    RunSteps(
        {
            {"from the measure end", Region(1, 2, 0, 2, 2, kEnd), 0, true, Region(1, 2, 0, 2, 2, 3071)},
            {"to just before the entry it passes", Region(1, 2, 0, 2, 2, 1535), 0, true,
             Region(1, 2, 0, 2, 2, 1023)},
            {"across measures to the measure start, then back a measure", Region(1, 2, 0, 2, 3, 2047), 0, true,
             Region(1, 2, 0, 2, 2, kEnd)},
            {"would collapse: the start moves out and the end follows back", Region(1, 2, 0, 2, 2, 1023), 0, true,
             Region(1, 1, 0, 2, 1, kEnd, 0, kRegionAnchorStartEdge)},
            {"would collapse at the document start: nothing moves", Region(1, 1, 0, 2, 1, 100), 0, true,
             Region(1, 1, 0, 2, 1, 100)},
        },
        [](EREGION& r, int32_t) {
            // The wrapper returns a constant true to fit RunSteps, so these steps check the region
            // alone and say nothing about a result.
            r.ShrinkEndToPreviousEntry();
            return true;
        });
}

TEST_F(RegionExtension, ExtendStartToPreviousEntry)
{
    // The start lands on the entry itself, because the start position belongs to the region. The
    // latest earlier entry across the staves wins: before 2048, staff 1 offers 1024 and staff 2
    // offers 1536, so 1536 is taken. From position 0 the search goes on from the end of the
    // measure before, under the same system check as a step by one measure.
    RunSteps(
        {
            {"to the previous entry of any staff", Region(1, 2, 2048, 2, 2, kEnd), 0, true,
             Region(1, 2, 1536, 2, 2, kEnd)},
            {"then staff 1's", Region(1, 2, 1536, 2, 2, kEnd), 0, true, Region(1, 2, 1024, 2, 2, kEnd)},
            {"from the measure start to the last entry before it", Region(1, 3, 0, 2, 3, kEnd), 0, true,
             Region(1, 2, 3072, 2, 3, kEnd)},
            {"nothing drawn before: to the earlier measure's start", Region(1, 2, 0, 2, 2, kEnd), 0, true,
             Region(1, 1, 0, 2, 2, kEnd)},
            {"at the document start", Region(1, 1, 0, 2, 2, kEnd), 0, false, Region(1, 1, 0, 2, 2, kEnd)},
            {"the earlier system shows none of the staves", Region(1, 6, 0, 2, 6, kEnd), 0, false,
             Region(1, 6, 0, 2, 6, kEnd)},
        },
        [](EREGION& r, int32_t) { return r.ExtendStartToPreviousEntry(); });
}

TEST_F(RegionExtension, ExtendStartToPreviousEntryAtThePickupIsTheDocumentStart)
{
    SetPickupValue(1024);
    EREGION region = Region(1, 1, 3072, 2, 2, kEnd);
    // The start already stands where the music begins, 4096 - 1024 = 3072. Comparing it with 0
    // instead would let it slide into the part of measure 1 before the pickup.
    EXPECT_FALSE(region.ExtendStartToPreviousEntry());
    EXPECT_EQ(Describe(region), Describe(Region(1, 1, 3072, 2, 2, kEnd)));
}

TEST_F(RegionExtension, ShrinkStartToNextEntry)
{
    // The earliest later entry across the staves wins: after 0, staff 1's 1024 comes before staff
    // 2's 1536. With the region from 1536 to 2047, the next entry 2048 lies beyond the end, so the
    // end first moves out to 3071 and horzAnchor turns to the end edge. Running past the last
    // entry stops at 0 of the next measure, whereas a start already at the end marker goes on to
    // the entry after that 0.
    RunSteps(
        {
            {"to the next entry of any staff", Region(1, 2, 0, 2, 2, kEnd), 0, true, Region(1, 2, 1024, 2, 2, kEnd)},
            {"would collapse: the end moves out", Region(1, 2, 1536, 2, 2, 2047), 0, true,
             Region(1, 2, 2048, 2, 2, 3071, 0, kRegionAnchorEndEdge)},
            {"from a measure end into the next measure", Region(1, 2, kEnd, 2, 3, kEnd), 0, true,
             Region(1, 3, 2048, 2, 3, kEnd)},
            {"past the last entry into the next measure", Region(1, 2, 3072, 2, 3, kEnd), 0, true,
             Region(1, 3, 0, 2, 3, kEnd)},
            {"would collapse in the last measure: nothing moves", Region(3, 8, 0, 4, 8, kEnd), 0, true,
             Region(3, 8, 0, 4, 8, kEnd)},
        },
        [](EREGION& r, int32_t) {
            r.ShrinkStartToNextEntry();
            return true;
        });
}

// ---- By staff slots -------------------------------------------------------

TEST_F(RegionExtension, ExtendBySlotsStopsAtTheListEdges)
{
    // The result tells whether the edge moved: true for a partial move, such as 3 - 9 held at slot
    // 1, and false when the edge was already there. The measure operations differ, returning true
    // at the document's edge.
    RunSteps(
        {
            {"up one", Region(3, 2, 0, 3, 2, kEnd), 1, true, Region(2, 2, 0, 3, 2, kEnd)},
            {"up to slot 1 exactly", Region(3, 2, 0, 3, 2, kEnd), 2, true, Region(1, 2, 0, 3, 2, kEnd)},
            {"up past slot 1 stops there", Region(3, 2, 0, 3, 2, kEnd), 9, true, Region(1, 2, 0, 3, 2, kEnd)},
            {"already at slot 1", Region(1, 2, 0, 3, 2, kEnd), 1, false, Region(1, 2, 0, 3, 2, kEnd)},
            {"no count", Region(3, 2, 0, 3, 2, kEnd), 0, false, Region(3, 2, 0, 3, 2, kEnd)},
        },
        [](EREGION& r, int32_t n) { return r.ExtendStartUpBySlots(n); });
    // The lower limit is the slot count of the region's own list. List 65400 has six slots, so 5 +
    // 4 is held at 6, while list 0 stops at 4.
    RunSteps(
        {
            {"down one", Region(1, 2, 0, 2, 2, kEnd), 1, true, Region(1, 2, 0, 3, 2, kEnd)},
            {"down to the last slot exactly", Region(1, 2, 0, 2, 2, kEnd), 2, true, Region(1, 2, 0, 4, 2, kEnd)},
            {"down past the last slot stops there", Region(1, 2, 0, 2, 2, kEnd), 9, true,
             Region(1, 2, 0, 4, 2, kEnd)},
            {"already at the last slot", Region(1, 2, 0, 4, 2, kEnd), 1, false, Region(1, 2, 0, 4, 2, kEnd)},
            {"the list's own slot count", Region(3, 2, 0, 5, 2, kEnd, kAllStavesIUList), 4, true,
             Region(3, 2, 0, 6, 2, kEnd, kAllStavesIUList)},
        },
        [](EREGION& r, int32_t n) { return r.ExtendEndDownBySlots(n); });
}

TEST_F(RegionExtension, ShrinkTopSlot)
{
    constexpr uint16_t kAll = kAllStavesIUList;
    // A one-slot region cannot lose its slot, so the bottom moves down instead and vertAnchor
    // turns to the end edge; at the last slot there is no room and nothing changes. The literal 1
    // in the expected regions fills horzAnchor, which comes before vertAnchor in Region.
    RunSteps(
        {
            {"one slot at the first staff slot: the end moves down", Region(1, 2, 0, 1, 2, kEnd), 0, true,
             Region(1, 2, 0, 2, 2, kEnd, 0, 1, kRegionAnchorEndEdge)},
            {"one slot at the last slot: nothing", Region(4, 2, 0, 4, 2, kEnd), 0, true, Region(4, 2, 0, 4, 2, kEnd)},
            {"several slots: the top moves down", Region(1, 2, 0, 3, 2, kEnd), 0, true, Region(2, 2, 0, 3, 2, kEnd)},
            {"reserved list", Region(3, 2, 0, 3, 2, kEnd, kAll), 0, true,
             Region(3, 2, 0, 4, 2, kEnd, kAll, 1, kRegionAnchorEndEdge)},
        },
        [](EREGION& r, int32_t) {
            r.ShrinkTopSlot();
            return true;
        });
}

TEST_F(RegionExtension, ShrinkBottomSlot)
{
    constexpr uint16_t kAll = kAllStavesIUList;
    // The limit is the list's first staff slot, not slot 1. In list 65400 that is slot 3, so a
    // region over slots 1-3 keeps its bottom there, since moving it up would end the region on the
    // non-staff slot. A single slot further down grows upwards instead, from 4 to 3-4, and
    // vertAnchor turns to the start edge.
    RunSteps(
        {
            {"one slot at the first staff slot: nothing", Region(1, 2, 0, 1, 2, kEnd), 0, true,
             Region(1, 2, 0, 1, 2, kEnd)},
            {"one slot below it: the start moves up", Region(3, 2, 0, 3, 2, kEnd), 0, true,
             Region(2, 2, 0, 3, 2, kEnd, 0, 1, kRegionAnchorStartEdge)},
            {"several slots: the bottom moves up", Region(1, 2, 0, 3, 2, kEnd), 0, true, Region(1, 2, 0, 2, 2, kEnd)},
            {"reserved list, one slot at its first staff slot: nothing", Region(3, 2, 0, 3, 2, kEnd, kAll), 0, true,
             Region(3, 2, 0, 3, 2, kEnd, kAll)},
            {"reserved list, one slot below it", Region(4, 2, 0, 4, 2, kEnd, kAll), 0, true,
             Region(3, 2, 0, 4, 2, kEnd, kAll, 1, kRegionAnchorStartEdge)},
            {"reserved list, never above the first staff slot", Region(1, 2, 0, 3, 2, kEnd, kAll), 0, true,
             Region(1, 2, 0, 3, 2, kEnd, kAll)},
        },
        [](EREGION& r, int32_t) {
            r.ShrinkBottomSlot();
            return true;
        });
}

TEST_F(RegionExtension, KeyboardSequenceTurnsTheAnchorsAndComesBack)
{
    // Shift+Right/Left by measure on a one-measure selection: shrinking the
    // end turns to the start; growing back over the start's measure returns.
    EREGION region = Region(1, 4, 0, 1, 4, kEnd);
    EXPECT_TRUE(region.ShrinkEndByMeasures(1));
    EXPECT_EQ(region.horzAnchor, kRegionAnchorStartEdge);
    EXPECT_EQ(Describe(region), Describe(Region(1, 3, 0, 1, 4, kEnd, 0, kRegionAnchorStartEdge)));
    // The region now spans measures 3 and 4, so this takes the ordinary path and moves the start
    // from 3 to 4. The selection is back to its first extent, but the anchor stays on the start
    // edge and is not reset to none.
    EXPECT_TRUE(region.ShrinkStartByMeasures(1));
    EXPECT_EQ(Describe(region), Describe(Region(1, 4, 0, 1, 4, kEnd, 0, kRegionAnchorStartEdge)));

    // Shift+Up/Down on one slot: shrinking the top turns to the bottom edge.
    region.ShrinkTopSlot();
    EXPECT_EQ(region.vertAnchor, kRegionAnchorEndEdge);
    EXPECT_EQ(region.GetEndSlot(), 2);
    // With two slots selected the bottom can simply move up from 2 to 1. This path leaves
    // vertAnchor as ShrinkTopSlot set it, so the anchor still names the end edge on a one-slot
    // region.
    region.ShrinkBottomSlot();
    EXPECT_EQ(region.GetEndSlot(), 1);
    EXPECT_EQ(region.vertAnchor, kRegionAnchorEndEdge);
}

}  // namespace region_extension_test
