// Smart shapes in region edits: measure-attached shapes copied from one
// region to another, the shapes of a region deleted, and entry-attached
// shapes following their entries through a copy batch.
#include <gtest/gtest.h>

#include <vector>

#include "../entry/score_slots.h"
#include "smart_shape_document.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/shapes/smart_shape_region.h"
#include "velmar/records/eregion.h"

namespace smart_shape_region_test {

// Fixture for region edits, with staves 1 to 3 in slots 1 to 3 of the score's list. Its helpers
// store shapes together with their measure or entry marks, because region edits find shapes
// through those marks.
class SmartShapeRegions : public SmartShapeDocument {
protected:
    void SetUp() override
    {
        SmartShapeDocument::SetUp();
        MakeScoreSlots({1, 2, 3});
    }
    // Rows are given as slots of the score list, not as staff numbers, though the two agree in
    // most tests here. Positions count 1024 to a quarter note, so 1024 is beat 2; kEndOfMeasure
    // takes in the whole last measure.
    static EREGION RegionOf(int16_t startSlot, int16_t startMeas, int32_t startPos, int16_t endSlot, int16_t endMeas,
                            int32_t endPos)
    {
        EREGION region;
        region.SetIUList(kScoreIUList);
        region.SetStart(startSlot, startMeas, startPos);
        region.SetEnd(endSlot, endMeas, endPos);
        return region;
    }
    // Sets the fields directly instead of using the type constructor, so the flags hold nothing
    // but the type-valid bit and the shape is measure-attached. The result is the new shape's id,
    // with 0 for failure.
    static int16_t StoreMeasureShape(SsEndPt left, SsEndPt right, int16_t type = kSmartShapeSolidLine)
    {
        SMARTSHAPE shape;
        shape.shapeType = type;
        shape.flag = kSmartShapeTypeValid;
        shape.SetLeftEnd(left);
        shape.SetRightEnd(right);
        return int16_t(shape.CreateWithMarks());
    }
    // Here the third value of each endpoint is an entry number. A note id of 0 attaches the end to
    // the entry as a whole rather than to one of its notes.
    static int16_t StoreEntryShape(int16_t type, SsEndPt left, SsEndPt right, int16_t leftNote = 0,
                                   int16_t rightNote = 0)
    {
        SMARTSHAPE shape;
        shape.shapeType = type;
        shape.flag = kSmartShapeTypeValid | kSmartShapeNotMeasureAttached;
        shape.SetLeftEnd(left);
        shape.SetRightEnd(right);
        shape.startNoteID = leftNote;
        shape.endNoteID = rightNote;
        return int16_t(shape.CreateWithMarks());
    }
    // Every stored shape other than those given, in id order.
    static std::vector<SMARTSHAPE> ShapesBut(std::initializer_list<int16_t> known)
    {
        // The result holds loaded shapes, so a test can ask each for its id with GetLoadedId.
        // Tests pass the ids they stored themselves and are left with what the edit created.
        std::vector<SMARTSHAPE> out;
        uint16_t id = 0;
        while (FindSmartShape(&id)) {
            bool seen = false;
            for (int16_t k : known)
                seen = seen || k == int16_t(id);
            SMARTSHAPE shape;
            if (!seen && shape.Load(id))
                out.push_back(shape);
        }
        return out;
    }
    // Four quarter notes in layer 1 of the staff measure; their entry numbers.
    static std::vector<int32_t> StoreQuarters(int16_t staff, int16_t measure)
    {
        TGRAF frame;
        for (int i = 0; i < 4; ++i) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            entry.notes[0] = {0x10, kNoteInUse | (uint32_t(1) << 16)};
            frame.AppendEntryCopy(entry);
        }
        // Positions within the measure are worked out before the frame is saved; the four quarters
        // fall at 0, 1024, 2048 and 3072.
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, staff, measure, 0, nullptr, 0, false, false, 0);
        // The entry numbers are read from a second frame loaded after the save, not from the one
        // that was built. If that load fails the list is empty, so callers check for four numbers
        // before indexing.
        TGRAF loaded;
        std::vector<int32_t> numbers;
        if (loaded.LoadLayer(uint16_t(staff), uint16_t(measure), 0))
            for (int32_t i = 0; i < loaded.GetEntryCount(); ++i)
                numbers.push_back(loaded.GetEntry(i)->entryNumber);
        return numbers;
    }
};

}  // namespace smart_shape_region_test

using namespace smart_shape_region_test;

// The whole shape has to lie in the region, on a single staff slot. The end is inclusive, so
// position 2048 in measure 4 is in and 2049 is out. The start position limits just the first
// measure: a start at 0 in measure 3 is in.
TEST_F(SmartShapeRegions, WhichMeasureShapesLieInARegion)
{
    // Staff 1 (slot 1) to staff 2 (slot 2), measure 2 beat 2 to measure 4 beat 3.
    const EREGION region = RegionOf(1, 2, 1024, 2, 4, 2048);
    struct Case {
        const char* name;
        SsEndPt left, right;
        // The measure whose mark led to the shape. A shape has a mark in each measure where it
        // ends or begins, and accepting it just from its start measure keeps it from being handled
        // twice.
        int16_t markMeasure;
        bool inside;
    };
    const Case cases[] = {
        {"inside", {1, 2, 1024}, {1, 3, 0}, 2, true},
        {"on the lower staff, up to the end", {2, 3, 0}, {2, 4, 2048}, 3, true},
        {"starts before the region's start", {1, 2, 512}, {1, 3, 0}, 2, false},
        {"found in a later measure than its start", {1, 2, 1024}, {1, 3, 0}, 3, false},
        {"only its start in the region", {1, 3, 0}, {1, 5, 0}, 3, false},
        {"ends after the region's end", {1, 3, 0}, {1, 4, 2049}, 3, false},
        {"ends on another staff slot", {1, 3, 0}, {2, 3, 512}, 3, false},
        {"on a staff below the region", {3, 3, 0}, {3, 3, 512}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shape is not stored: the question is answered from its endpoints and the region
        // alone.
        SMARTSHAPE shape;
        shape.flag = kSmartShapeTypeValid;
        shape.SetLeftEnd(c.left);
        shape.SetRightEnd(c.right);
        EXPECT_EQ(SmartShapeLiesInRegion(shape, region, c.markMeasure), c.inside);
    }
}

TEST_F(SmartShapeRegions, CopiedShapesKeepTheirPlaceRelativeToTheRegionStart)
{
    const int16_t line = StoreMeasureShape({1, 1, 1024}, {1, 2, 2048});
    // Three shapes that must not be copied: this one runs past measure 2, the next joins two
    // staves, and the slur is attached to entries, which this copy does not handle.
    const int16_t startsOnly = StoreMeasureShape({1, 2, 0}, {1, 4, 0});
    const int16_t otherSlot = StoreMeasureShape({1, 1, 0}, {2, 1, 512});
    const int16_t slur = StoreEntryShape(kSmartShapeSlurUp, {1, 1, StoreSmartShapeEntry({1})},
                                         {1, 1, StoreSmartShapeEntry({1})});
    ASSERT_NE(line, 0);

    // Source: staff 1, measures 1 - 2 whole; destination from staff 2,
    // measure 4 beat 2.
    const EREGION source = RegionOf(1, 1, 0, 1, 2, kEndOfMeasure);
    // The destination starts on beat 2, so copies move by 1024 as well as by three measures and
    // one staff. The left end goes from 1024 in measure 1 to 2048 in measure 4, the right end from
    // 2048 in measure 2 to 3072 in measure 5.
    const EREGION destination = RegionOf(2, 4, 1024, 2, 5, kEndOfMeasure);
    EXPECT_EQ(CopyRegionSmartShapes(source, destination), 1);

    const std::vector<SMARTSHAPE> copies = ShapesBut({line, startsOnly, otherSlot, slur});
    ASSERT_EQ(copies.size(), 1u);
    const SMARTSHAPE& copy = copies[0];
    EXPECT_EQ(copy.GetLeftEnd(), (SsEndPt{2, 4, 2048}));
    // A measure and two beats after its start, as in the source.
    EXPECT_EQ(copy.GetRightEnd(), (SsEndPt{2, 5, 3072}));
    EXPECT_EQ(copy.GetShapeType(), kSmartShapeSolidLine);
    const int16_t id = int16_t(copy.GetLoadedId());
    // The copy needs marks of its own at both ends, or later edits of those measures would not
    // find it.
    EXPECT_EQ(CountMeasMarks(4, id), 1);
    EXPECT_EQ(CountMeasMarks(5, id), 1);
    EXPECT_EQ(CountMeasMarks(6, id), 0);
}

// The shape from measure 1 is copied into measure 2, which is itself part of the source. If the
// copy were picked up in turn, it would be copied on to measure 3 and the count would exceed 2.
TEST_F(SmartShapeRegions, ADestinationOverlappingTheSourceDoesNotCopyCopies)
{
    const int16_t a = StoreMeasureShape({1, 1, 0}, {1, 1, 1024});
    const int16_t b = StoreMeasureShape({1, 2, 0}, {1, 2, 1024});
    // Everything one measure later: the copy of a lands where b is.
    const EREGION source = RegionOf(1, 1, 0, 1, 3, kEndOfMeasure);
    const EREGION destination = RegionOf(1, 2, 0, 1, 4, kEndOfMeasure);
    EXPECT_EQ(CopyRegionSmartShapes(source, destination), 2);
    const std::vector<SMARTSHAPE> copies = ShapesBut({a, b});
    ASSERT_EQ(copies.size(), 2u);
    // Copies come back in id order, which here is the order in which they were made.
    EXPECT_EQ(copies[0].GetLeftEnd().meas, 2);
    EXPECT_EQ(copies[1].GetLeftEnd().meas, 3);
}

// Position 4096 is the end of a measure of four quarters. The copy must keep it in measure 3 and
// not turn it into position 0 of measure 4.
TEST_F(SmartShapeRegions, AShapeEndingOnTheBarlineEndsOnTheDestinationsBarline)
{
    const int16_t a = StoreMeasureShape({1, 1, 2048}, {1, 1, 4096});
    const EREGION source = RegionOf(1, 1, 0, 1, 1, kEndOfMeasure);
    const EREGION destination = RegionOf(1, 3, 0, 1, 3, kEndOfMeasure);
    EXPECT_EQ(CopyRegionSmartShapes(source, destination), 1);
    const std::vector<SMARTSHAPE> copies = ShapesBut({a});
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].GetLeftEnd(), (SsEndPt{1, 3, 2048}));
    EXPECT_EQ(copies[0].GetRightEnd(), (SsEndPt{1, 3, 4096}));
}

TEST_F(SmartShapeRegions, DeletingMeasureShapesTakesOnlyThoseLyingInTheRegion)
{
    const int16_t inside = StoreMeasureShape({1, 2, 0}, {1, 3, 0});
    const int16_t crossing = StoreMeasureShape({1, 3, 0}, {1, 5, 0});
    const EREGION region = RegionOf(1, 2, 0, 1, 3, kEndOfMeasure);

    // The three switches choose slurs, other entry-attached shapes and measure-attached shapes.
    // With just the first two on, a measure-attached line stays, even though it lies in the
    // region.
    DeleteRegionSmartShapes(region, true, true, false);
    EXPECT_TRUE(SmartShapeExists(uint16_t(inside)));

    DeleteRegionSmartShapes(region, false, false, true);
    EXPECT_FALSE(SmartShapeExists(uint16_t(inside)));
    // It begins in the region but ends in measure 5, so it survives, and its start mark is the
    // reason why measure 3 keeps its flag. Measure 2 lost its one mark and is no longer flagged.
    EXPECT_TRUE(SmartShapeExists(uint16_t(crossing)));
    EXPECT_FALSE(MeasureFlagged(2));
    EXPECT_TRUE(MeasureFlagged(3));
    EXPECT_EQ(CountMeasMarks(2, inside), 0);
}

// Entry-attached shapes are found through the entries in the region, and one end there is enough.
// The line goes from e[1] at 1024, the region's last position, to e[2] outside it, and is deleted
// all the same. The late slur has both ends outside and stays.
TEST_F(SmartShapeRegions, DeletingEntryShapesChoosesSlursOrTheOthers)
{
    const std::vector<int32_t> e = StoreQuarters(1, 1);
    ASSERT_EQ(e.size(), 4u);
    const int16_t slur = StoreEntryShape(kSmartShapeSlurUp, {1, 1, e[0]}, {1, 1, e[1]});
    const int16_t line = StoreEntryShape(kSmartShapeSolidLine, {1, 1, e[1]}, {1, 1, e[2]});
    const int16_t late = StoreEntryShape(kSmartShapeSlurDown, {1, 1, e[2]}, {1, 1, e[3]});
    // The first two beats of measure 1.
    const EREGION region = RegionOf(1, 1, 0, 1, 1, 1024);

    // With every switch off the call must change nothing.
    DeleteRegionSmartShapes(region, false, false, false);
    EXPECT_TRUE(SmartShapeExists(uint16_t(slur)));

    DeleteRegionSmartShapes(region, true, false, false);
    EXPECT_FALSE(SmartShapeExists(uint16_t(slur)));
    EXPECT_TRUE(SmartShapeExists(uint16_t(line)));
    EXPECT_TRUE(SmartShapeExists(uint16_t(late)));

    DeleteRegionSmartShapes(region, false, true, false);
    EXPECT_FALSE(SmartShapeExists(uint16_t(line)));
    EXPECT_TRUE(SmartShapeExists(uint16_t(late)));
    // The slur was the one shape on this entry, so deleting it must also take the entry's flag
    // away.
    EXPECT_FALSE(EntryFlagged(e[0]));
}

TEST_F(SmartShapeRegions, DeletionStopsAtTheFirstSlotWithoutAStaff)
{
    // Slot 4 holds no staff; staff 5 sits below it in slot 5.
    INSTUSED empty;
    empty.inst = 0;
    ASSERT_TRUE(empty.Save(kScoreIUList, -1, false));
    INSTUSED low;
    low.inst = 5;
    ASSERT_TRUE(low.Save(kScoreIUList, -1, false));
    ASSERT_EQ(GetInstFromSlot(kScoreIUList, 5), 5);
    const std::vector<int32_t> upper = StoreQuarters(3, 1);
    const std::vector<int32_t> lower = StoreQuarters(5, 1);
    ASSERT_EQ(upper.size(), 4u);
    ASSERT_EQ(lower.size(), 4u);
    const int16_t above = StoreEntryShape(kSmartShapeSlurUp, {3, 1, upper[0]}, {3, 1, upper[1]});
    const int16_t below = StoreEntryShape(kSmartShapeSlurUp, {5, 1, lower[0]}, {5, 1, lower[1]});

    // The region covers slots 3 to 5, but the walk ends at slot 4 instead of stepping over it. The
    // slur on staff 5 therefore remains although it lies within the region.
    DeleteRegionSmartShapes(RegionOf(3, 1, 0, 5, 1, kEndOfMeasure), true, true, true);
    EXPECT_FALSE(SmartShapeExists(uint16_t(above)));
    EXPECT_TRUE(SmartShapeExists(uint16_t(below)));
}

// ---- Copy batches ----------------------------------------------------------------

TEST_F(SmartShapeRegions, ABatchCreatesTheShapesWhoseTwoEndsWereCopied)
{
    // The lists give the note ids of each entry. Since x and y use other ids than a and b, the
    // copied shape shows whether its note ids were translated.
    const int32_t a = StoreSmartShapeEntry({1, 2});
    const int32_t b = StoreSmartShapeEntry({1});
    const int32_t c = StoreSmartShapeEntry({1});
    const int32_t x = StoreSmartShapeEntry({3, 4});
    const int32_t y = StoreSmartShapeEntry({5});
    const int16_t tie = StoreEntryShape(kSmartShapeSlurUp, {1, 1, a}, {1, 2, b}, 2, 1);
    const int16_t loose = StoreEntryShape(kSmartShapeSolidLine, {1, 2, b}, {1, 3, c});

    SmartShapeCopyBatch batch;
    // Entry copying can call this at any time: outside a batch it reports success and collects
    // nothing.
    EXPECT_TRUE(batch.NoteEntryCopy(a, x, 2, 4, 4));  // no batch open: nothing noted
    EXPECT_TRUE(batch.items.IsEmpty());

    // Batches nest, so an edit that opens one may call another that does the same. Just the
    // outermost End creates shapes.
    batch.Begin();
    batch.Begin();
    // The right end is noted before the left one on purpose, since the order in which entries are
    // copied must not matter.
    EXPECT_TRUE(batch.NoteEntryCopy(b, y, 2, 5, 5));  // b ends `tie` and starts `loose`
    EXPECT_TRUE(batch.NoteEntryCopy(a, x, 2, 4, 4));
    ASSERT_EQ(batch.items.GetCount(), 2);
    batch.End();  // inner: still collecting
    EXPECT_EQ(batch.items.GetCount(), 2);
    // Closing the outer level creates the shapes whose two ends are known and empties the list.
    // The line from b to c has one end without a copy and is dropped.
    batch.End();
    EXPECT_TRUE(batch.items.IsEmpty());
    // A surplus End must not take the count below zero, or the next Begin would not open a batch.
    batch.End();  // no batch open: ignored
    EXPECT_EQ(batch.nesting, 0);

    const std::vector<SMARTSHAPE> copies = ShapesBut({tie, loose});
    ASSERT_EQ(copies.size(), 1u) << "the line's end on c was never copied";
    const SMARTSHAPE& copy = copies[0];
    EXPECT_EQ(copy.GetLeftEnd(), (SsEndPt{2, 4, x}));
    EXPECT_EQ(copy.GetRightEnd(), (SsEndPt{2, 5, y}));
    // Note 2 of a has become note 4 of x, and note 1 of b has become note 5 of y.
    EXPECT_EQ(copy.startNoteID, 4);
    EXPECT_EQ(copy.endNoteID, 5);
    EXPECT_EQ(copy.GetShapeType(), kSmartShapeSlurUp);
    EXPECT_EQ(CountEntMarks(x, int16_t(copy.GetLoadedId())), 1);
    EXPECT_EQ(CountEntMarks(y, int16_t(copy.GetLoadedId())), 1);
}

// Both shapes run between the same two entries, so which one is copied depends on the two options
// alone.
TEST_F(SmartShapeRegions, BatchOptionsChooseSlursAndOtherShapes)
{
    const int32_t a = StoreSmartShapeEntry({1});
    const int32_t b = StoreSmartShapeEntry({1});
    const int32_t x = StoreSmartShapeEntry({1});
    const int32_t y = StoreSmartShapeEntry({1});
    const int16_t slur = StoreEntryShape(kSmartShapeSlurDown, {1, 1, a}, {1, 1, b});
    const int16_t line = StoreEntryShape(kSmartShapeDashedLine, {1, 1, a}, {1, 1, b});
    struct Case {
        uint8_t slurs, others;
        int16_t expectedType;  // -1: nothing copied
    };
    const Case cases[] = {
        {1, 0, kSmartShapeSlurDown},
        {0, 1, kSmartShapeDashedLine},
        {0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.slurs) * 2 + c.others);
        SmartShapeCopyBatch batch;
        // The options are set before the entries are noted, so they are in force for the whole
        // batch.
        batch.copySlurs = c.slurs;
        batch.copyOtherShapes = c.others;
        batch.Begin();
        batch.NoteEntryCopy(a, x, 1, 3, 0);
        batch.NoteEntryCopy(b, y, 1, 3, 0);
        batch.End();
        const std::vector<SMARTSHAPE> copies = ShapesBut({slur, line});
        if (c.expectedType < 0) {
            EXPECT_TRUE(copies.empty());
            continue;
        }
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].GetShapeType(), c.expectedType);
        EXPECT_EQ(copies[0].startNoteID, 0) << "an entry-attached shape takes no note ids";
        // Removes this pass's copy. Otherwise the next pass would find it among the shapes and
        // count one too many.
        DeleteSmartShape(copies[0].GetLoadedId());
    }
}

// Both ends are on one entry, so a single NoteEntryCopy has to supply the left and the right end
// of the copy.
TEST_F(SmartShapeRegions, AShapeBetweenNotesOfOneEntryFollowsThatEntrysCopy)
{
    const int32_t a = StoreSmartShapeEntry({1, 2});
    const int32_t x = StoreSmartShapeEntry({6, 7});
    // Stored with a single mark on its entry.
    SMARTSHAPE shape;
    shape.shapeType = kSmartShapeSlurUp;
    shape.flag = kSmartShapeTypeValid | kSmartShapeNotMeasureAttached;
    shape.SetLeftEnd(SsEndPt{1, 1, a});
    shape.SetRightEnd(SsEndPt{1, 1, a});
    shape.startNoteID = 1;
    shape.endNoteID = 2;
    // Saved by hand and not through CreateWithMarks, so that exactly one mark is put on the entry.
    const uint16_t id = NewSmartShapeID();
    ASSERT_TRUE(shape.Save(id, false, 0));
    SmartShapeEntMark mark;
    mark.shapeNum = int16_t(id);
    ASSERT_GE(mark.Add(a), 0);

    SmartShapeCopyBatch batch;
    batch.Begin();
    batch.NoteEntryCopy(a, x, 1, 2, 6);
    // Flush creates the finished shapes while the batch is still open and returns their number.
    // The End that follows must not create them again, which the count of one copy confirms.
    EXPECT_EQ(batch.Flush(), 1);
    batch.End();
    const std::vector<SMARTSHAPE> copies = ShapesBut({int16_t(id)});
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].GetLeftEnd(), (SsEndPt{1, 2, x}));
    EXPECT_EQ(copies[0].GetRightEnd(), (SsEndPt{1, 2, x}));
}

// A mark can outlive its shape. Clearing a region must step over such marks and still delete the
// real shapes, here a slur on the same entry as a stray mark.
TEST_F(SmartShapeRegions, MarksOfMissingShapesArePassedOverWhenARegionIsCleared)
{
    const std::vector<int32_t> e = StoreQuarters(1, 1);
    ASSERT_EQ(e.size(), 4u);
    SmartShapeEntMark entryMark;
    entryMark.shapeNum = 90;  // never stored
    ASSERT_GE(entryMark.Add(e[0]), 0);
    SmartShapeMeasMark measureMark;
    measureMark.shapeNum = 91;
    ASSERT_GE(AddMeasMark(measureMark, 1), 0);
    const int16_t slur = StoreEntryShape(kSmartShapeSlurUp, {1, 1, e[0]}, {1, 1, e[1]});

    DeleteRegionSmartShapes(RegionOf(1, 1, 0, 1, 1, kEndOfMeasure), true, true, true);
    EXPECT_FALSE(SmartShapeExists(uint16_t(slur)));
    // The stray marks are left in place, not tidied up, so their entry and measure still carry
    // them.
    EXPECT_EQ(CountEntMarks(e[0], 90), 1);
    EXPECT_TRUE(MeasureFlagged(1)) << "the stray mark is still there";
}
