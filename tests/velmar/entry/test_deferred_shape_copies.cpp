// Smart shapes follow copied entries within a batch of entry updates.
#include <gtest/gtest.h>

#include <vector>

#include "measures_document.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/deferred_shape_copies.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/layer_frame.h"
#include "support/measure_growth.h"

namespace deferred_shape_copies_test {

namespace {

// These tests copy the two ends of a slur from source entries to destination entries and check
// whether a second shape results. CopyEntryShapes is called once per end, and the one object
// behind GetDeferredShapeCopies holds an end as pending until its partner is copied or the
// outermost batch closes. Begin and end calls must therefore enclose both copies. The results are
// read from the shape records, the marks on entries and measures, and the flag that tells an entry
// has marks.
constexpr uint32_t kNote = kEntryValid | kEntryIsNote;
constexpr int16_t kStaff = 1;
constexpr int16_t kSlur = 1;

class DeferredShapeCopiesTest : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        for (int i = 0; i < 4; ++i)
            AppendMeasure();
        // The pending list and the nesting count live in an object shared by all the tests, so a
        // batch left open by one would otherwise change the next.
        GetDeferredShapeCopies() = DeferredShapeCopies();
    }
    void TearDown() override
    {
        GetDeferredShapeCopies() = DeferredShapeCopies();
        MeasuresDocument::TearDown();
    }

    // Stored two-note entries (ids 1 and 2) filling the frame; the frame's
    // list settles before the entries are handed out.
    static void Fill(LTGRAF& frame, int n, uint16_t flags2 = 0)
    {
        for (int i = 0; i < n; ++i)
            AddEntry(frame, flags2);
    }
    static void AddEntry(LTGRAF& frame, uint16_t flags2)
    {
        TENTRY entry;
        entry.flags = kNote;
        entry.flags2 = flags2;
        entry.SetNoteCount(2);
        entry.notes[0] = {0x10, kNoteInUse | (1u << 16)};
        entry.notes[1] = {0x20, kNoteInUse | (2u << 16)};
        // Storing comes before appending so that the frame's copy carries the entry number, which
        // shape ends and entry marks refer to.
        entry.entryNumber = entry.StoreEntry(0, 0, 0);
        ASSERT_GE(frame.AppendEntryCopy(entry), 0);
    }

    // A slur from note `leftNote` of `a` in measure 1 to `b` in measure 2,
    // with its marks; the centre shape sits in measure 2.
    static void StoreSlur(const TENTRY& a, const TENTRY& b, int16_t leftNote = 0)
    {
        SMARTSHAPE slur;
        // A value to recognise: the copy is later expected to have type 3 as well.
        slur.shapeType = 3;
        slur.SetLeftEndpoint(kStaff, 1, a.entryNumber, leftNote);
        slur.SetRightEndpoint(kStaff, 2, b.entryNumber, 0);
        ASSERT_TRUE(slur.Save(kSlur, 0, 0));
        SmartShapeEntMark mark;
        mark.shapeNum = kSlur;
        // Both ends need a mark, as the marks are how an entry leads to its shapes.
        ASSERT_GE(mark.Add(a.entryNumber), 0);
        ASSERT_GE(mark.Add(b.entryNumber), 0);
        SmartShapeMeasMark measMark;
        measMark.shapeNum = kSlur;
        // This mark is added while its centre shape number is still unset. The same object is
        // reused for measure 2 with number 1, so swapping the two calls would give measure 1 a
        // centre shape too.
        ASSERT_GE(AddMeasMark(measMark, 1), 0);
        SmartShapeCenterShape centre;
        centre.breakAdj1.xoffset = 77;
        ASSERT_TRUE(centre.Save(kSlur, 1));
        measMark.centerShapeNum = 1;
        ASSERT_GE(AddMeasMark(measMark, 2), 0);
    }

    // Probes ids 1 to 19 and includes the source slur, so 1 means nothing was copied and 2 means
    // one copy was made.
    static int16_t CountShapes()
    {
        int16_t n = 0;
        for (int16_t id = 1; id < 20; ++id)
            n += OtherRecordExists(kSmartShapeTag, uint16_t(id), 0) ? 1 : 0;
        return n;
    }
};

struct BatchCase {
    const char* name;
    int16_t batches;  // nesting of the batch around the copies
    bool copyA;
    bool copyB;
    int16_t shapesAfter;
};

TEST_F(DeferredShapeCopiesTest, ShapeIsCopiedOnlyWhenBothEndsAreCopiedInsideABatch)
{
    const BatchCase cases[] = {
        {"both ends in a batch", 1, true, true, 2},
        {"both ends in nested batches", 2, true, true, 2},
        {"outside a batch", 0, true, true, 1},
        {"only the left end", 1, true, false, 1},
        {"only the right end", 1, false, true, 1},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp, so each case first closes that document and opens a
        // new one; the framework's own TearDown then matches the last SetUp.
        TearDown();
        SetUp();
        LTGRAF source, destA, destB;
        // The mark flag is set on the source entries only. The destinations are filled without it,
        // so finding it on them later shows that the copy set it.
        Fill(source, 2, kEntryFlags2HasEntryMarks);
        TENTRY& a = *source.GetEntry(0);
        TENTRY& b = *source.GetEntry(1);
        StoreSlur(a, b);
        Fill(destA, 1);
        Fill(destB, 1);
        TENTRY& a2 = *destA.GetEntry(0);
        TENTRY& b2 = *destB.GetEntry(0);
        DeferredShapeCopies& copies = GetDeferredShapeCopies();
        for (int16_t i = 0; i < c.batches; ++i)
            BeginDeferredEntryUpdates();
        // Each end moves one measure on: the left from 1 to 2, the right from 2 to 3. The copy
        // therefore spans two measures like its source.
        if (c.copyA)
            copies.CopyEntryShapes(kStaff, 1, a, a2, destA, kStaff, 2, true);
        if (c.copyB)
            copies.CopyEntryShapes(kStaff, 2, b, b2, destB, kStaff, 3, true);
        for (int16_t i = 0; i < c.batches; ++i)
            EndDeferredEntryUpdates();
        // Holds for every case: an end without a partner is dropped when the batch closes, and
        // outside a batch nothing is kept waiting.
        EXPECT_EQ(copies.pending.GetCount(), 0);
        EXPECT_EQ(copies.nesting, 0);
        EXPECT_EQ(CountShapes(), c.shapesAfter);
        if (c.shapesAfter != 2)
            continue;
        SMARTSHAPE copy;
        // The source slur has id 1, so the copy is expected under the next id, 2.
        ASSERT_TRUE(copy.Load(2));
        EXPECT_EQ(copy.LeftEndpoint(), (ShapeEndPoint{kStaff, 2, a2.entryNumber, 0}));
        EXPECT_EQ(copy.RightEndpoint(), (ShapeEndPoint{kStaff, 3, b2.entryNumber, 0}));
        EXPECT_EQ(copy.shapeType, 3);
        for (const TENTRY* e : {&a2, &b2}) {
            SmartShapeEntMark mark;
            ASSERT_TRUE(mark.Load(e->entryNumber, 0));
            EXPECT_EQ(mark.shapeNum, 2);
            ENTRYREC stored;
            // Reads the stored entry, since the flag must reach the store and not just the entry
            // in the frame.
            ASSERT_TRUE(LoadEntry(e->entryNumber, &stored));
            EXPECT_TRUE(stored.flags2 & kEntryFlags2HasEntryMarks);
        }
        SmartShapeMeasMark m2, m3;
        // The arguments are the shape number and then the measure: shape 2 in measure 2, and below
        // it shape 2 in measure 3.
        EXPECT_GE(m2.Create(2, 2), 0);
        EXPECT_EQ(m2.centerShapeNum, 0);  // measure 1 of the source had no centre shape
        ASSERT_GE(m3.Create(2, 3), 0);
        SmartShapeCenterShape centre;
        // The source's centre shape sat in measure 2, so it follows the one-measure shift to
        // measure 3 and is kept under the copy's own shape number.
        ASSERT_TRUE(centre.Load(2, m3.centerShapeNum));
        EXPECT_EQ(centre.breakAdj1.xoffset, 77);
        // The source must still end on its own entry, as this is a copy and not a move.
        SMARTSHAPE original;
        ASSERT_TRUE(original.Load(kSlur));
        EXPECT_EQ(original.LeftEndpoint().entryNumber, a.entryNumber);
    }
}

TEST_F(DeferredShapeCopiesTest, AShapeCopiedOntoTheLastMeasureAScoreCanHaveIsMarkedThereAndTheCopyEnds)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure, MeasureRecord()));
    LTGRAF source, destA, destB;
    Fill(source, 2, kEntryFlags2HasEntryMarks);
    StoreSlur(*source.GetEntry(0), *source.GetEntry(1));
    Fill(destA, 1);
    Fill(destB, 1);
    DeferredShapeCopies& copies = GetDeferredShapeCopies();
    BeginDeferredEntryUpdates();
    // The ends go to measures 32766 and 32767. Marking the measures in between with a 16-bit
    // counter must stop at the last one, because the next step would wrap to a negative number and
    // the walk would go on.
    copies.CopyEntryShapes(kStaff, 1, *source.GetEntry(0), *destA.GetEntry(0), destA, kStaff, kLastMeasure - 1, true);
    copies.CopyEntryShapes(kStaff, 2, *source.GetEntry(1), *destB.GetEntry(0), destB, kStaff, kLastMeasure, true);
    EndDeferredEntryUpdates();
    ASSERT_EQ(CountShapes(), 2);
    SMARTSHAPE copy;
    ASSERT_TRUE(copy.Load(2));
    EXPECT_EQ(copy.RightEndpoint(), (ShapeEndPoint{kStaff, kLastMeasure, destB.GetEntry(0)->entryNumber, 0}));
    SmartShapeMeasMark last;
    ASSERT_GE(last.Create(2, kLastMeasure), 0);
    SmartShapeCenterShape centre;
    ASSERT_TRUE(centre.Load(2, last.centerShapeNum));
    EXPECT_EQ(centre.breakAdj1.xoffset, 77);
}

TEST_F(DeferredShapeCopiesTest, OnlyTheOutermostBatchEndDropsPendingCopies)
{
    LTGRAF source, dest;
    Fill(source, 2, kEntryFlags2HasEntryMarks);
    TENTRY& a = *source.GetEntry(0);
    TENTRY& b = *source.GetEntry(1);
    StoreSlur(a, b);
    Fill(dest, 1);
    TENTRY& a2 = *dest.GetEntry(0);
    BeginDeferredEntryUpdates();
    BeginDeferredEntryUpdates();
    // Only the left end is copied, at nesting 2. The first end call brings the count to 1 and
    // keeps the pending copy; the second brings it to 0 and drops it.
    GetDeferredShapeCopies().CopyEntryShapes(kStaff, 1, a, a2, dest, kStaff, 2, true);
    EndDeferredEntryUpdates();
    EXPECT_EQ(GetDeferredShapeCopies().pending.GetCount(), 1);
    EndDeferredEntryUpdates();
    EXPECT_EQ(GetDeferredShapeCopies().pending.GetCount(), 0);
    EndDeferredEntryUpdates();  // unbalanced: ignored
    // If the count fell to -1, the next begin would bring it only to 0, the value it has outside a
    // batch.
    EXPECT_EQ(GetDeferredShapeCopies().nesting, 0);
    EXPECT_EQ(CountShapes(), 1);
}

TEST_F(DeferredShapeCopiesTest, NoteEndFollowsTheCopiedNoteThroughItsOrigin)
{
    struct Case {
        const char* name;
        bool withOrigin;
        int16_t expectedNote;
    };
    const Case cases[] = {
        {"origin of note 2 in slot 0 (id 1)", true, 1},
        {"no origin: the same id", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        LTGRAF source, dest;
        Fill(source, 2, kEntryFlags2HasEntryMarks);
        TENTRY& a = *source.GetEntry(0);
        TENTRY& b = *source.GetEntry(1);
        // The left end is tied to note id 2 here, where the other tests leave it at 0, so there is
        // an id to translate.
        StoreSlur(a, b, 2);
        Fill(dest, 2);
        TENTRY& a2 = *dest.GetEntry(0);
        TENTRY& b2 = *dest.GetEntry(1);
        if (c.withOrigin) {
            // The origins must exist before one can be set. Slot 0 of the copy holds note id 1 and
            // is recorded as coming from note 2 of the source, so an end on note 2 becomes an end
            // on note 1.
            ASSERT_TRUE(a2.EnsureNoteOrigins());
            a2.SetNoteOrigin(0, 2, a.entryNumber);
        }
        BeginDeferredEntryUpdates();
        GetDeferredShapeCopies().CopyEntryShapes(kStaff, 1, a, a2, dest, kStaff, 2, true);
        GetDeferredShapeCopies().CopyEntryShapes(kStaff, 2, b, b2, dest, kStaff, 2, true);
        EndDeferredEntryUpdates();
        SMARTSHAPE copy;
        ASSERT_TRUE(copy.Load(2));
        EXPECT_EQ(copy.LeftEndpoint().noteId, c.expectedNote);
        EXPECT_TRUE(a2.flags2 & kEntryFlags2HasEntryMarks);
        EXPECT_TRUE(b2.flags2 & kEntryFlags2HasEntryMarks);
    }
}

TEST_F(DeferredShapeCopiesTest, ReplacingCopyDeletesTheDestinationsOwnShapesFirst)
{
    LTGRAF source, dest;
    Fill(source, 2, kEntryFlags2HasEntryMarks);
    TENTRY& a = *source.GetEntry(0);
    TENTRY& b = *source.GetEntry(1);
    StoreSlur(a, b);
    // The destination already has a shape of its own from d to e.
    Fill(dest, 2, kEntryFlags2HasEntryMarks);
    TENTRY& d = *dest.GetEntry(0);
    TENTRY& e = *dest.GetEntry(1);
    SMARTSHAPE own;
    own.flag = kSmartShapeNotMeasureAttached;  // its ends are entries
    own.SetLeftEndpoint(kStaff, 3, d.entryNumber, 0);
    own.SetRightEndpoint(kStaff, 3, e.entryNumber, 0);
    // Id 5 keeps this shape apart from the source slur, which is shape 1.
    ASSERT_TRUE(own.Save(5, 0, 0));
    SmartShapeEntMark mark;
    mark.shapeNum = 5;
    mark.Add(d.entryNumber);
    mark.Add(e.entryNumber);
    BeginDeferredEntryUpdates();
    // The last argument is false here, unlike in the other tests, and the destination's own shapes
    // go. The left end of the slur stays without a partner, so no copy of it is made.
    GetDeferredShapeCopies().CopyEntryShapes(kStaff, 1, a, d, dest, kStaff, 3, false);
    EndDeferredEntryUpdates();
    EXPECT_FALSE(OtherRecordExists(kSmartShapeTag, 5, 0));
    // Only d was the target of the copy, yet shape 5 also ended on e. Its mark record and the flag
    // on the entry in the frame must both go, or e would point to a shape that no longer exists.
    EXPECT_FALSE(e.flags2 & kEntryFlags2HasEntryMarks);
    EXPECT_EQ(CountEntryDetailIncidents(kSmartShapeEntMarkTag, e.entryNumber), 0);
}

}  // namespace

}  // namespace deferred_shape_copies_test
