/*
 * Exercises the one global selection: a region of slots, measures and positions, stored together
 * with the part it was made in. Setters write the region and some of them also stamp the current
 * part; readers either return it as stored or translate it when a linked part's region is read in
 * the score. Translation goes from slot to staff in the part's list and from staff to slots in the
 * score's list, which is why the fixture builds lists that order the staves differently.
 * Selection, saved copy, highlight hooks and CurrentPartID outlive a single test, so tests set
 * what they depend on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "velmar/layout/document_in_memory.h"
#include "velmar/layout/iulist.h"
#include "velmar/view/current_selection.h"
#include "velmar/util/region_fixture.h"

namespace current_selection_test {

namespace {

constexpr int32_t kEnd = kEndOfMeasure;
constexpr uint16_t kSystemList = 5;  // staff system 5: measures 1 to 4

using region_fixture::Point;
using region_fixture::Slots;

// Compares the anchors too, which ERegionsEqual leaves out: it still reports equality in
// MakeCurERegionResetsTheAnchors, where the anchors differ.
bool SameBytes(const EREGION& a, const EREGION& b)
{
    return std::memcmp(&a, &b, sizeof(EREGION)) == 0;
}

// Eight 4/4 measures. The score's list 0 shows staves 1 to 4 and staff 2 a
// second time at slot 5; linked part 1's list 0 shows staves 2, 4, 3 and 9
// (a staff the score view does not show). Staff system 5 shows staves 4 and 1.
class Selection : public ::testing::Test {
protected:
    void SetUp() override
    {
        document.AppendMeasures(8);
        document.AppendSlots(kScoreIUList, {1, 2, 3, 4, 2});
        AppendPartSlots(1, kScoreIUList, {2, 4, 3, 9});
        document.AppendSlots(kSystemList, {4, 1});
        document.StoreSystem(int16_t(kSystemList), 1, 5);
        // The selection is global, so each test starts from an empty region that belongs to the
        // score, part 0.
        SetCurERegionForPart(EREGION(), 0);
        // A save made by an earlier test must not reach this one.
        ResetSavedCurERegion();
        SetSelectionHighlightHooks(SelectionHighlightHooks());
    }
    void TearDown() override
    {
        SetCurERegionForPart(EREGION(), 0);
        SetSelectionHighlightHooks(SelectionHighlightHooks());
    }

    // The slots of a linked part's own list (the lists are kept per part).
    void AppendPartSlots(int16_t part, uint16_t list, std::initializer_list<int16_t> staves)
    {
        OtherRecClassicMgr* mgr = document.tags.GetClassicMgr(int16_t(kInstUsedTag), &document.history);
        for (int16_t staff : staves) {
            INSTUSED slot;
            slot.inst = staff;
            slot.slotKind = kInstSlotStaff;
            // One slot fills two record blocks, so it is cut into halves that are inserted one
            // after the other; their order must stay, or the slot would be read back scrambled.
            OTHERBLOCK halves[2];
            std::memcpy(halves, &slot, sizeof(halves));
            for (const OTHERBLOCK& half : halves)
                mgr->Insert(OtherRecKey(kInstUsedTag, list, part, -1), &half, nullptr);
        }
    }

    DocumentInMemory document;
};

// Operations that draw record the order of the calls.
std::vector<int> g_highlightCalls;
// An erase is recorded as -1 and a draw as its flag, 1 or 0, so one vector shows both the order
// and the argument.
void RecordErase()
{
    g_highlightCalls.push_back(-1);
}
void RecordDraw(bool show)
{
    g_highlightCalls.push_back(show ? 1 : 0);
}

}  // namespace

TEST_F(Selection, RestoreWithoutSaveGivesAnEmptyRegionInTheScore)
{
    // A part other than 0 is current, so the 0 expected below has to come from the restore.
    CurrentPartID = 3;
    SetCurERegionSlots(kScoreIUList, 1, 1, 0, 2, 2, kEnd);
    RestoreCurERegion();
    EREGION stored;
    // With true the region comes back exactly as stored; with false it is first translated for the
    // current part.
    GetCurERegion(&stored, true);
    EXPECT_TRUE(stored.IsVelmarRegionEmpty());
    EXPECT_EQ(GetCurERegionPartID(), 0);
}

TEST_F(Selection, SaveAndRestoreKeepRegionAndPart)
{
    EREGION region = Slots(kScoreIUList, 2, 3, 512, 4, 5, kEnd);
    region.horzAnchor = 2;
    SetCurERegionForPart(region, 2);
    SaveCurERegion();
    // Region and part are both overwritten before the restore, so neither can pass by simply
    // having stayed in place.
    ClearCurERegion();
    SetCurERegionForPart(EREGION(), 0);
    RestoreCurERegion();
    EREGION stored;
    GetCurERegion(&stored, true);
    EXPECT_TRUE(SameBytes(stored, region));
    EXPECT_EQ(GetCurERegionPartID(), 2);
}

TEST_F(Selection, RegionOfTheCurrentPartOrReadInALinkedPartComesBackUnchanged)
{
    struct Case {
        int16_t madeIn;
        uint16_t current;
    };
    // Covers equal parts and two different linked parts. Translation is needed just for a linked
    // part's region read in the score, so {1, 2} and {2, 1} must come back byte for byte.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{1, 2}, Case{2, 1}}) {
        CurrentPartID = c.current;
        EREGION region = Slots(kScoreIUList, 1, 2, 0, 2, 3, kEnd);
        region.horzAnchor = 0;
        region.vertAnchor = 2;
        SetCurERegionForPart(region, c.madeIn);
        EREGION read;
        GetCurERegion(&read, false);
        EXPECT_TRUE(SameBytes(read, region)) << "made in " << c.madeIn << ", read in " << c.current;
    }
    CurrentPartID = 0;
}

TEST_F(Selection, RegionOfALinkedPartMapsOntoEverySlotOfTheScoreViewShowingItsStaves)
{
    struct Case {
        int16_t startSlot, endSlot;  // in part 1's list 0: staves 2, 4, 3, 9
        bool empty;
        int16_t top, bottom;  // in the score's list 0: staves 1, 2, 3, 4, 2
    };
    // The result runs from the lowest to the highest score slot that shows one of the staves. For
    // {2, 1} the part's slots hold staves 4 and 2; staff 4 is at score slot 4, staff 2 at slots 2
    // and 5, which gives 2 to 5.
    const Case cases[] = {
        {3, 3, false, 3, 3},  // staff 3
        {1, 1, false, 2, 5},  // staff 2 is shown twice
        {2, 3, false, 3, 4},  // staves 4 and 3
        {4, 4, true, 0, 0},   // staff 9 is not shown
        {2, 1, false, 2, 5},  // reversed slots are walked all the same
    };
    CurrentPartID = 0;
    for (const Case& c : cases) {
        EREGION region = Slots(kScoreIUList, c.startSlot, 2, 256, c.endSlot, 4, 1000);
        region.horzAnchor = 0;
        SetCurERegionForPart(region, 1);
        EREGION read;
        GetCurERegion(&read, false);
        EXPECT_EQ(read.IsVelmarRegionEmpty(), c.empty) << c.startSlot << ".." << c.endSlot;
        EXPECT_EQ(IsCurERegionEmpty(), c.empty);
        // An empty result has no positions worth comparing.
        if (c.empty)
            continue;
        EXPECT_EQ(read.GetIUList(), kScoreIUList);
        EXPECT_EQ(read.end.iuList, kScoreIUList);
        EXPECT_EQ(read.GetStartSlot(), c.top);
        EXPECT_EQ(read.GetEndSlot(), c.bottom);
        // Measures and positions pass through unchanged, since translation concerns the slots; the
        // anchors are dropped, although horzAnchor was set to 0 above.
        EXPECT_EQ(read.GetStartMeas(), 2);
        EXPECT_EQ(read.GetStartVDU(), 256);
        EXPECT_EQ(read.GetEndMeas(), 4);
        EXPECT_EQ(read.GetEndVDU(), 1000);
        EXPECT_EQ(read.horzAnchor, kRegionAnchorNone);
        EXPECT_EQ(read.vertAnchor, kRegionAnchorNone);
    }
    EXPECT_EQ(CurrentPartID, 0) << "the part switch for the list load is undone";
}

TEST_F(Selection, TranslationWritesIntoTheRegionItReads)
{
    EREGION region = Slots(kScoreIUList, 2, 1, 0, 2, 1, kEnd);
    // Source and destination are the same object, so the slots must be read before the result
    // overwrites them. Slot 2 of part 1 is staff 4, which the score shows once, at slot 4.
    GetCurERegionForCurrentPart(&region, region, 1);
    EXPECT_EQ(region.GetStartSlot(), 4);
    EXPECT_EQ(region.GetEndSlot(), 4);
    EXPECT_EQ(region.GetEndVDU(), kEnd);
    EXPECT_EQ(GetCurERegionForCurrentPart(nullptr, region, 1), nullptr);
    EXPECT_EQ(GetCurERegion(nullptr, true), nullptr);
}

TEST_F(Selection, ValidityAnswersFromTheStoredRegionFirst)
{
    // Identical points are invalid as stored; made in part 1 and read in the
    // score, staff 2 spreads over slots 2 to 5 and the region becomes valid.
    SetCurERegionForPart(Slots(kScoreIUList, 1, 2, 0, 1, 2, 0), 1);
    EXPECT_TRUE(IsCurERegionValid());
    // Slot 3 of part 1 is staff 3, shown once in the score, so both points remain identical after
    // translation and the region stays invalid.
    SetCurERegionForPart(Slots(kScoreIUList, 3, 2, 0, 3, 2, 0), 1);
    EXPECT_FALSE(IsCurERegionValid());
    SetCurERegionForPart(Slots(kScoreIUList, 1, 2, 0, 2, 3, kEnd), 1);
    EXPECT_TRUE(IsCurERegionValid());
    EXPECT_FALSE(IsCurERegionEmpty());
}

TEST_F(Selection, SetForPartStoresGivenPartUntouchedAndFitsForMinusOne)
{
    // Measures 3 to 6 leave staff system 5 (measures 1 to 4).
    EREGION region = Slots(kSystemList, 1, 3, 0, 2, 6, kEnd);
    region.horzAnchor = 2;
    CurrentPartID = 0;
    SetCurERegionForPart(region, 4);
    EREGION stored;
    GetCurERegion(&stored, true);
    EXPECT_TRUE(SameBytes(stored, region));
    EXPECT_EQ(GetCurERegionPartID(), 4);

    // With -1 the current part is stamped and the region is fitted: as the measures run past the
    // staff system, it moves to the score's list. The system's slots 1 and 2 hold staves 4 and 1,
    // so the new start slot 4 lies below the end slot 1; the order is kept, not sorted.
    SetCurERegionForPart(region, -1);
    GetCurERegion(&stored, true);
    EXPECT_EQ(GetCurERegionPartID(), 0);
    EXPECT_EQ(stored.GetIUList(), kScoreIUList);
    EXPECT_EQ(stored.GetStartSlot(), 4);  // staff 4
    EXPECT_EQ(stored.GetEndSlot(), 1);    // staff 1
    EXPECT_EQ(stored.horzAnchor, 2);
}

TEST_F(Selection, SetForPartOnTheSelectionItselfKeepsIt)
{
    SetCurERegionSlots(kScoreIUList, 1, 1, 0, 2, 2, kEnd);
    EREGION stored;
    GetCurERegion(&stored, true);
    // The region handed in equals the stored one, so the part number is all that may change.
    SetCurERegionForPart(stored, 6);
    EREGION after;
    GetCurERegion(&after, true);
    EXPECT_TRUE(SameBytes(after, stored));
    EXPECT_EQ(GetCurERegionPartID(), 6);
}

TEST_F(Selection, MakeCurERegionResetsTheAnchors)
{
    EREGION region = Slots(kScoreIUList, 1, 1, 0, 3, 2, kEnd);
    region.horzAnchor = 0;
    region.vertAnchor = 2;
    // A nonzero part makes the stamp visible; part 0 is what the fixture stored already.
    CurrentPartID = 2;
    region.MakeCurERegion();
    CurrentPartID = 0;
    EREGION stored;
    GetCurERegion(&stored, true);
    EXPECT_TRUE(ERegionsEqual(stored, region));
    EXPECT_EQ(stored.horzAnchor, kRegionAnchorNone);
    EXPECT_EQ(stored.vertAnchor, kRegionAnchorNone);
    EXPECT_EQ(GetCurERegionPartID(), 2);
}

TEST_F(Selection, OnlyTheNamedOperationsStampTheCurrentPart)
{
    STVREGION points;
    points.start = Point(0, 1, 1, 0);
    points.end = Point(0, 2, 2, kEnd);
    struct Case {
        const char* name;
        std::function<void()> operation;
        bool stamps;
    };
    const std::vector<Case> cases = {
        {"SetCurERegion", [] { SetCurERegion(kScoreIUList, 1, 1, 0, 2, 2, kEnd); }, true},
        {"SetCurERegionSlots", [] { SetCurERegionSlots(kScoreIUList, 1, 1, 0, 2, 2, kEnd); }, true},
        {"SetCurERegionStart", [] { SetCurERegionStart(Point(0, 1, 1, 0)); }, true},
        {"SetCurERegionEnd", [] { SetCurERegionEnd(Point(0, 2, 2, 0)); }, true},
        {"ExtendCurERegionToCell", [] { ExtendCurERegionToCell(kScoreIUList, 3, 4); }, true},
        {"SelectAllCurERegion", [] { SelectAllCurERegion(false); }, true},
        {"SetCurERegionPoints", [&] { SetCurERegionPoints(points); }, false},
        {"ExpandCurERegionToWholeMeasures", [] { ExpandCurERegionToWholeMeasures(); }, false},
        {"AdjustCurERegionForReservedList", [] { AdjustCurERegionForReservedList(true); }, false},
        {"ClearCurERegion", [] { ClearCurERegion(); }, false},
    };
    for (const Case& c : cases) {
        CurrentPartID = 0;
        // The region belongs to part 7 while part 3 is current, so a 3 afterwards means the
        // operation stamped and a 7 means it left the part alone. Starting at 512 and ending at
        // 1000 leaves partial measures for the expansion to change.
        SetCurERegionForPart(Slots(kScoreIUList, 1, 1, 512, 2, 2, 1000), 7);
        CurrentPartID = 3;
        c.operation();
        EXPECT_EQ(GetCurERegionPartID(), c.stamps ? 3 : 7) << c.name;
    }
    CurrentPartID = 0;
}

TEST_F(Selection, SetterResultsFollowTheRegionOperations)
{
    SetCurERegionSlots(kScoreIUList, 2, 3, 512, 3, 4, 100);
    // The result tells whether anything changed: 512 and 100 are widened to 0 and the end of the
    // measure, and a second call finds nothing left to widen.
    EXPECT_TRUE(ExpandCurERegionToWholeMeasures());
    EXPECT_FALSE(ExpandCurERegionToWholeMeasures());
    EREGION stored;
    GetCurERegion(&stored, true);
    EXPECT_EQ(stored.GetStartVDU(), 0);
    EXPECT_EQ(stored.GetEndVDU(), kEnd);

    SetCurERegionStart(Point(77, 1, 2, 3));
    GetCurERegion(&stored, true);
    EXPECT_EQ(stored.start.iuList, kScoreIUList) << "the point's list word is not used";
    EXPECT_EQ(stored.GetStartSlot(), 1);

    // The whole document is the score list's five slots by the fixture's eight measures.
    SelectAllCurERegion(false);
    GetCurERegion(&stored, true);
    EXPECT_EQ(stored.GetStartSlot(), 1);
    EXPECT_EQ(stored.GetEndSlot(), 5);
    EXPECT_EQ(stored.GetEndMeas(), 8);
}

TEST_F(Selection, SelectCellIfOutsideLeavesAContainingSelectionAlone)
{
    SelectionHighlightHooks hooks;
    hooks.erase = RecordErase;
    hooks.draw = RecordDraw;
    SetSelectionHighlightHooks(hooks);
    g_highlightCalls.clear();

    SetCurERegionForPart(Slots(kScoreIUList, 1, 2, 0, 3, 4, kEnd), 5);
    // Slot 2 in measure 3 lies inside slots 1 to 3 and measures 2 to 4, so there is no redraw and
    // part 5 stays stamped.
    EXPECT_FALSE(SelectCellIfOutside(Point(kScoreIUList, 2, 3, 100), true));
    EXPECT_TRUE(g_highlightCalls.empty());
    EXPECT_EQ(GetCurERegionPartID(), 5);

    CurrentPartID = 0;
    EXPECT_TRUE(SelectCellIfOutside(Point(kScoreIUList, 4, 6, 100), false));
    // The old highlight has to be erased before the new one is drawn; the 0 is the false passed as
    // second argument.
    EXPECT_EQ(g_highlightCalls, (std::vector<int>{-1, 0}));
    EREGION stored;
    GetCurERegion(&stored, true);
    // The whole cell is selected, from 0 to the end of the measure, whatever position inside it
    // the point had.
    EXPECT_TRUE(ERegionsEqual(stored, Slots(kScoreIUList, 4, 6, 0, 4, 6, kEnd)));
    EXPECT_EQ(GetCurERegionPartID(), 0);
}

TEST_F(Selection, SelectCellIfOutsideStartsMeasureOneAtThePickup)
{
    SetPickupValue(1024);
    EXPECT_TRUE(SelectCellIfOutside(Point(kScoreIUList, 1, 1, 4000), true));
    EREGION stored;
    GetCurERegion(&stored, true);
    // A 4/4 measure is 4096 long, so a pickup of 1024 starts at 4096 - 1024 = 3072. The 4000 of
    // the point plays no part.
    EXPECT_EQ(stored.GetStartVDU(), 3072);
    EXPECT_EQ(stored.GetEndVDU(), kEnd);
}

}  // namespace current_selection_test
