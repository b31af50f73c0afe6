// Pasting measure attributes and staff-measure items onto destination
// measures.
#include <gtest/gtest.h>

#include <vector>

#include "measure_items_document.h"
#include "velmar/records/entryrec.h"
#include "velmar/clip/measure_item_paste.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/composite_time_sig.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/maps/item_selection_flags.h"

namespace measure_item_paste_test {

namespace {

using MeasureItemPaste = MeasureItemsDocument;

// Attributes and items are counted in separate lists, so 0 means the key in one and ossias in the
// other.
constexpr int32_t kKeyAttribute = 0;
constexpr int32_t kTimeSigAttribute = 1;
constexpr int32_t kOssiaItem = 0;
constexpr int32_t kSmartShapeItem = 3;

// A kind list choosing the kinds given.
std::vector<ItemTransferEntry> Kinds(std::initializer_list<int32_t> kinds)
{
    // A mark of 1 chooses the kind. The closing entry with kind -1 ends the list, which is needed
    // because the list is passed on as a bare pointer without a length.
    std::vector<ItemTransferEntry> list;
    for (int32_t kind : kinds)
        list.push_back({kind, 1});
    list.push_back({-1, 0});
    return list;
}

// The closing entry is copied along with the kinds, so the array in the flags needs room for one
// more than the kinds chosen.
ItemSelectionFlags ItemFlags(std::initializer_list<int32_t> kinds)
{
    ItemSelectionFlags flags;
    int32_t i = 0;
    for (const ItemTransferEntry& entry : Kinds(kinds))
        flags.measureItemTransfers[i++] = entry;
    return flags;
}

// The measure is loaded before it is saved, so that only the key changes.
void SetKey(int16_t measure, int16_t key)
{
    MSPEC spec;
    ASSERT_TRUE(spec.Load(measure));
    spec.record.key = key;
    ASSERT_TRUE(spec.Save());
}

// The function returns a value, so it uses EXPECT: the ASSERT macros work only in functions
// returning void.
int16_t KeyOf(int16_t measure)
{
    MSPEC spec;
    EXPECT_TRUE(spec.Load(measure));
    return spec.record.key;
}

STVLIST<int16_t> Staves(std::initializer_list<int16_t> staves)
{
    STVLIST<int16_t> list;
    for (int16_t staff : staves)
        list.Add(staff);
    return list;
}

// Slot 1 of the list of all staves belongs to the placeholder staff, not to staff 1. The source
// has a key to copy and no ossia, so a paste that went through would change the key of measure 3
// and remove its ossia.
TEST_F(MeasureItemPaste, NothingIsPastedOntoThePlaceholderStaffsSlot)
{
    SetKey(2, 3);
    StoreDetail(kMeasOssiaAssignTag, 1, 3, 5);
    const STVMUSICPOINT placeholderSlot = Point(kAllStavesIUList, 1, 3);
    const std::vector<ItemTransferEntry> keys = Kinds({kKeyAttribute});
    PasteMeasureAttributes(WholeMeasures(1, 1, 2, 2), placeholderSlot, keys.data());
    PasteMeasureItems(WholeMeasures(1, 1, 2, 2), placeholderSlot, ItemFlags({kOssiaItem}));
    EXPECT_EQ(KeyOf(3), 0);
    EXPECT_TRUE(DetailRecordExists(kMeasOssiaAssignTag, 1, 3, 0));

    // The same paste onto staff 1's slot of that list goes through.
    int16_t staffOne = 1;
    // The slot of staff 1 is searched for instead of assumed, and the assertion ends the search if
    // the staff is not found below slot 8.
    while (GetInstFromSlot(kAllStavesIUList, staffOne) != 1)
        ASSERT_LT(++staffOne, 8);
    PasteMeasureAttributes(WholeMeasures(1, 1, 2, 2), Point(kAllStavesIUList, staffOne, 3), keys.data());
    EXPECT_EQ(KeyOf(3), 3);
}

// Pasting replaces, so a source without ossias empties the destination. The measure's ossia bit is
// set by hand beforehand so that its clearing can be seen.
TEST_F(MeasureItemPaste, OssiasFromAStaffWithoutAnyRemoveTheDestinations)
{
    StoreDetail(kMeasOssiaAssignTag, 2, 3, 5);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(3));
    spec.record.meflag |= kMeflagOssias;
    ASSERT_TRUE(spec.Save());
    PasteMeasureItems(WholeMeasures(1, 1, 2, 2), Point(kScoreIUList, 2, 3), ItemFlags({kOssiaItem}));
    EXPECT_FALSE(DetailRecordExists(kMeasOssiaAssignTag, 2, 3, 0));
    // The measure is loaded again because the copy in `spec` still has the bit set from before the
    // paste.
    ASSERT_TRUE(spec.Load(3));
    EXPECT_FALSE(spec.record.meflag & kMeflagOssias);
}

TEST_F(MeasureItemPaste, OverlappingMeasuresAreReadBeforeTheyAreOverwritten)
{
    for (int16_t m = 1; m <= 4; ++m)
        SetKey(m, m);
    const std::vector<ItemTransferEntry> keys = Kinds({kKeyAttribute});
    // Later in the score: the copy runs from the last measure back.
    PasteMeasureAttributes(WholeMeasures(1, 1, 2, 3), Point(kScoreIUList, 1, 3), keys.data());
    // Measure 4 takes 3 first, then measure 3 takes 2. Run forwards, measure 3 would already hold
    // 2 when measure 4 read it, and the keys would end as 1, 2, 2, 2.
    EXPECT_EQ((std::vector<int16_t>{KeyOf(1), KeyOf(2), KeyOf(3), KeyOf(4)}), (std::vector<int16_t>{1, 2, 2, 3}));
    // Earlier: it runs forwards.
    PasteMeasureAttributes(WholeMeasures(1, 1, 3, 4), Point(kScoreIUList, 1, 2), keys.data());
    // Now measure 2 takes the 2 of measure 3 before measure 3 takes the 3 of measure 4. Run
    // backwards, measure 2 would end with 3.
    EXPECT_EQ((std::vector<int16_t>{KeyOf(1), KeyOf(2), KeyOf(3), KeyOf(4)}), (std::vector<int16_t>{1, 2, 3, 3}));
}

TEST_F(MeasureItemPaste, TimeSignaturesCarryTheirCompositeListsAndRebuildThePlaceholderFrame)
{
    // Measure 2: 3+2 beats of a quarter, a composite top.
    const CompositeTimeUpperElement elements[2] = {{3, 0, kCompositeChainStart}, {2, 0, 0}};
    constexpr uint16_t kListId = 5;
    // Both elements are stored under one id, and their order of creation is the order of the list.
    for (const CompositeTimeUpperElement& element : elements) {
        int16_t record[6] = {element.main, int16_t(element.fraction), int16_t(element.flags)};
        ASSERT_GE(CreateOtherRecord(kCompositeTimeUpperTag, kListId, record), 0);
    }
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    TIMESIG composite;
    // With a composite top the beats field holds the id of the list, not a number of beats, which
    // is why the checks below compare `beats` with the list id.
    composite.Set(int16_t(kListId), 1024, true, false);
    spec.SetTimeSig(composite);
    ASSERT_TRUE(spec.Save());
    const std::vector<ItemTransferEntry> times = Kinds({kTimeSigAttribute});

    // Onto itself nothing changes.
    PasteMeasureAttributes(WholeMeasures(1, 1, 2, 2), Point(kScoreIUList, 1, 2), times.data());
    TIMESIG value;
    ASSERT_TRUE(spec.Load(2));
    spec.GetTimeSig(&value);
    EXPECT_EQ(value.beats, int16_t(kListId));

    // Onto measure 6 the list is duplicated under an id of its own.
    PasteMeasureAttributes(WholeMeasures(1, 1, 2, 2), Point(kScoreIUList, 1, 6), times.data());
    ASSERT_TRUE(spec.Load(6));
    spec.GetTimeSig(&value);
    EXPECT_TRUE(value.IsCompositeTop());
    // The id must differ so that the two measures do not share one list. IsEqual must still hold,
    // so it has to compare what the lists contain and not their ids.
    EXPECT_NE(value.beats, int16_t(kListId));
    EXPECT_TRUE(value.IsEqual(composite));
    TGRAF placeholder;
    // The placeholder staff's frame in measure 6 has to be rebuilt for the new time signature, so
    // it must not be empty.
    ASSERT_TRUE(placeholder.LoadLayerEntries(kPlaceholderStaff, 6, 0));
    EXPECT_GT(placeholder.GetEntryCount(), 0);
}

// Source and destination are the same measure, so the source shapes have to be collected before
// the destination's are deleted. Onto the same staff, the shape is replaced by its own copy under
// a new id.
TEST_F(MeasureItemPaste, SmartShapesPastedWithinOneMeasure)
{
    struct Case {
        const char* name;
        int16_t sourceStaff, destStaff;
    };
    for (const Case& c : {Case{"onto another staff", 1, 2}, Case{"onto the same staff", 1, 1}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const int16_t source = StoreShape(1, 2, 2);
        const int16_t target = StoreShape(2, 2, 3);
        PasteMeasureSmartShapes(2, 2, Staves({c.sourceStaff}), Staves({c.destStaff}));
        // What starts in measure 2, staff by staff.
        std::vector<int16_t> onStaff[3];
        // A measure's list can also name shapes that only end or pass there, so those starting
        // elsewhere are skipped. The arrays are indexed by staff number, and slot 0 stays unused.
        for (int16_t id : MarksOf(2)) {
            SMARTSHAPE shape;
            ASSERT_TRUE(shape.Load(id));
            if (shape.LeftEndpoint().measure == 2)
                onStaff[shape.LeftEndpoint().staff].push_back(id);
        }
        SMARTSHAPE shape;
        ASSERT_EQ(onStaff[1].size(), 1u);
        ASSERT_EQ(onStaff[2].size(), 1u);
        if (c.destStaff == 2) {
            EXPECT_EQ(onStaff[1][0], source);
            EXPECT_FALSE(shape.Load(target));
            ASSERT_TRUE(shape.Load(onStaff[2][0]));
            EXPECT_EQ(shape.RightEndpoint().measure, 2);
            // The deleted target was the one shape reaching into measure 3, and the copy ends in
            // measure 2, so no mark may remain there.
            EXPECT_TRUE(MarksOf(3).empty());
        } else {
            EXPECT_EQ(onStaff[2][0], target);
            EXPECT_FALSE(shape.Load(source));
        }
    }
}

// The shape moves on by one measure, from 7 and 8 to 8 and 9, while the score has eight measures.
// One is appended to hold the right end.
TEST_F(MeasureItemPaste, APastedShapeEndingPastTheLastMeasureAppendsMeasures)
{
    const int16_t source = StoreShape(1, 7, 8);
    PasteMeasureItems(WholeMeasures(1, 1, 7, 7), Point(kScoreIUList, 2, 8), ItemFlags({kSmartShapeItem}));
    EXPECT_EQ(GetMeasureCount(), 9);
    // This stops the test before the first mark is read from what could be an empty list.
    ASSERT_EQ(MarksOf(9).size(), 1u);
    SMARTSHAPE copy;
    ASSERT_TRUE(copy.Load(MarksOf(9)[0]));
    EXPECT_EQ(copy.LeftEndpoint(), (ShapeEndPoint{2, 8, 0, 0}));
    EXPECT_EQ(copy.RightEndpoint().measure, 9);
    EXPECT_TRUE(HasSmartShapeBit(9));
    SMARTSHAPE original;
    ASSERT_TRUE(original.Load(source));
    EXPECT_EQ(original.LeftEndpoint(), (ShapeEndPoint{1, 7, 0, 0}));
}

// Assignments to a staff list and to a single staff are chosen separately, and each choice decides
// both what is removed from the destination and what is copied. With single staves alone, 3 goes,
// 4 stays, and 1 arrives on staff 2.
TEST_F(MeasureItemPaste, ExpressionsFollowTheirChosenKinds)
{
    constexpr int16_t kStaffList = 3;
    StoreExpression(1, 1, 1);
    StoreExpression(1, 2, 1, kStaffList);
    StoreExpression(2, 3, 2);
    StoreExpression(2, 4, 2, kStaffList);
    using Assigns = std::vector<std::pair<int16_t, int16_t>>;
    struct Case {
        const char* name;
        bool staffList, singleStaff;
        Assigns expected;
    };
    const Case cases[] = {
        // Staff-list assignments of the destination stay and the source's
        // are not copied; the copy moves onto the destination staff.
        {"single staff only", false, true, {{4, 2}, {1, 2}}},
        {"staff lists only", true, false, {{3, 2}, {2, 2}}},
        {"both", true, true, {{2, 2}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The destination is rebuilt for each case, since the one before has changed it. The
        // source is set up once, and the last check shows that three pastes left it alone.
        DeleteMeasExprAssigns(2);
        StoreExpression(2, 3, 2);
        StoreExpression(2, 4, 2, kStaffList);
        PasteMeasureExpressions(1, 2, Staves({1}), Staves({2}), c.staffList, c.singleStaff);
        EXPECT_EQ(ExpressionsOf(2), c.expected);
    }
    EXPECT_EQ(ExpressionsOf(1), (Assigns{{1, 1}, {2, 1}}));
}

// The assignment on staff 1 is taken out and put back behind the one on staff 2, so the order
// turns round but nothing is doubled.
TEST_F(MeasureItemPaste, ExpressionsPastedOntoTheirOwnMeasureStayOnce)
{
    StoreExpression(3, 1, 1);
    StoreExpression(3, 2, 2);
    PasteMeasureExpressions(3, 3, Staves({1}), Staves({1}), true, true);
    EXPECT_EQ(ExpressionsOf(3), (std::vector<std::pair<int16_t, int16_t>>{{2, 2}, {1, 1}}));
}

TEST_F(MeasureItemPaste, ItemsSetTheExpressionBitFromWhatTheMeasureHolds)
{
    StoreExpression(1, 1, 1);
    // Kind 4 is the one that brings expressions along here.
    ItemSelectionFlags flags = ItemFlags({4});
    PasteMeasureItems(WholeMeasures(1, 1, 1, 1), Point(kScoreIUList, 2, 4), flags);
    EXPECT_EQ(ExpressionsOf(4), (std::vector<std::pair<int16_t, int16_t>>{{1, 2}}));
    MSPEC spec;
    // The test does not set the expression bit itself, so finding it in the reloaded measure shows
    // that the paste did.
    ASSERT_TRUE(spec.Load(4));
    EXPECT_TRUE(spec.record.meflag & kMeflagExpressions);
}

// The region also takes in measures and a staff where this test stores nothing. Resaving must cope
// with those and leave the one stored note and its duration as they were.
TEST_F(MeasureItemPaste, ResavingFramesKeepsTheirMusic)
{
    TGRAF frame;
    TENTRY entry;
    entry.notatedDuration = 4096;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.SetNoteCount(1);
    entry.notes[0] = {0x10, kNoteInUse};
    frame.AppendEntryCopy(entry);
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, 1, 2, 0, nullptr, 0, false, false, 0);
    WholeMeasures(1, 2, 1, 3).ResaveFrames();
    TGRAF loaded;
    ASSERT_TRUE(loaded.LoadLayer(1, 2, 0));
    ASSERT_EQ(loaded.GetEntryCount(), 1);
    EXPECT_TRUE(loaded.GetEntry(0)->flags & kEntryIsNote);
    EXPECT_EQ(loaded.GetEntry(0)->notatedDuration, 4096);
}

}  // namespace

namespace {

// Each entry holds a staff, a shape id and the shape's place in the measure's list. Once the first
// shape is gone, the kept list marks it with -1 and the places 1 and 2 become 0 and 1, so the list
// can still be used.
TEST_F(MeasureItemPaste, DeletingCollectedShapesRenumbersTheOnesAbove)
{
    const int16_t first = StoreShape(1, 2, 2);
    const int16_t second = StoreShape(1, 2, 2);
    const int16_t third = StoreShape(2, 2, 2);
    STVLIST<MassEditSmartShapeInfo> deleted, kept;
    deleted.Add({1, first, 0});
    kept.Add({1, first, 0});
    kept.Add({1, second, 1});
    kept.Add({2, third, 2});
    DeleteCollectedSmartShapes(2, &kept, deleted);
    EXPECT_EQ(MarksOf(2), (std::vector<int16_t>{second, third}));
    EXPECT_EQ(kept.GetItems()[0].incidence, -1);
    EXPECT_EQ(kept.GetItems()[1].incidence, 0);
    EXPECT_EQ(kept.GetItems()[2].incidence, 1);
    // A collected incidence that now names another shape is left alone.
    DeleteCollectedSmartShapes(2, nullptr, deleted);
    // The second call still asks for the first shape at place 0, where the second shape now
    // stands. The id has to match as well as the place, so nothing is deleted.
    EXPECT_EQ(MarksOf(2), (std::vector<int16_t>{second, third}));
}

}  // namespace

namespace {

// Both staves get the same source signature, so the difference in the result can come only from
// the staff record, which allows independent key and time on staff 1.
TEST_F(MeasureItemPaste, IndependentSignaturesGoOnlyToStavesThatAllowThem)
{
    StaffRecord allowing;
    allowing.flagsB = kStaffIndependentKey | kStaffIndependentTime;
    ASSERT_GE(SaveOtherArrayData(kStaffRecordTag, 1, 0, &allowing, sizeof(allowing), true), 0);
    for (int16_t staff : {int16_t(1), int16_t(2)}) {
        IndepSigRec source;
        source.key = 3;
        TIMESIG threeFour;
        threeFour.Set(3, 1024, false, false);
        source.SetTimeSig(threeFour);
        // The flags are added after SetTimeSig and without clearing, so whatever that call set is
        // kept.
        source.flags |= kIndepSigHasKey | kIndepSigHasTime;
        ASSERT_TRUE(source.Save(staff, 2));
    }
    const std::vector<ItemTransferEntry> kinds = Kinds({kKeyAttribute, kTimeSigAttribute});
    PasteMeasureAttributes(WholeMeasures(1, 2, 2, 2), Point(kScoreIUList, 1, 5), kinds.data());
    IndepSigRec pasted;
    ASSERT_TRUE(pasted.Load(1, 5));
    EXPECT_EQ(pasted.key, 3);
    EXPECT_EQ(pasted.beats, 3);
    EXPECT_EQ(pasted.flags & (kIndepSigHasKey | kIndepSigHasTime), kIndepSigHasKey | kIndepSigHasTime);
    EXPECT_FALSE(IndepSigRecExists(2, 5));
}

}  // namespace

}  // namespace measure_item_paste_test
