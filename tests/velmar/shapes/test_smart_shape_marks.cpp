// The marks that tie measures and entries to smart shapes, centre shapes,
// shape creation with marks and the mark upkeep for entries and notes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "smart_shape_document.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/detail_array_storage.h"
#include "velmar/entry/note_id_remap.h"

namespace smart_shape_marks_test {

namespace {

// Adds nothing to the shared document fixture; it only gives these tests a suite name of their
// own.
class SmartShapeMarksTest : public SmartShapeDocument {};

// An entry-attached slur stored under `id` with its entry marks.
void StoreEntrySlurWithMarks(uint16_t id, const ShapeEndPoint& left, const ShapeEndPoint& right)
{
    // The slur is saved straight to its record and its marks are added by hand, so a test picks
    // the shape number and the exact note of each end.
    SMARTSHAPE slur(kSmartShapeSlurAuto, 0);
    slur.flag |= kSmartShapeNotMeasureAttached;
    slur.SetLeftEndpoint(left);
    slur.SetRightEndpoint(right);
    // A failed ASSERT leaves only this helper, not the calling test, which would carry on without
    // the slur or its marks.
    ASSERT_TRUE(slur.Save(id, false, 0));
    SmartShapeEntMark mark;
    mark.shapeNum = int16_t(id);
    // The same mark goes to both ends. When left and right name one entry, that entry gets two
    // marks for the shape, because adding an entry mark does not replace an earlier one.
    ASSERT_GE(mark.Add(left.entryNumber), 0);
    ASSERT_GE(mark.Add(right.entryNumber), 0);
}

}  // namespace

TEST_F(SmartShapeMarksTest, EntryShapeOverThreeMeasuresMarksEachMeasureAndBothEnds)
{
    struct Case {
        const char* name;
        bool sameEntry;
        // Marks expected on the left entry. Each end adds its own, so a shape with both ends on
        // one entry leaves two there; b is then the same entry as a, which is why the count holds
        // for b as well.
        int16_t marksOnLeft;
    };
    const Case cases[] = {{"two entries", false, 1}, {"one entry at both ends", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest sets the fixture up once per test, so each case rebuilds it by hand; otherwise
        // entries, shapes and marks of the first case would carry over into the second.
        TearDown();
        SetUp();
        const int32_t a = StoreSmartShapeEntry({1});
        const int32_t b = c.sameEntry ? a : StoreSmartShapeEntry({1});
        // The second number of an end point is its measure, so this shape runs from measure 3 to
        // measure 5. The loop below also looks at measures outside that span, which must stay
        // unmarked and unflagged.
        const int16_t id = CreateEntrySmartShape({1, 3, a}, {1, 5, b}, kSmartShapeSlurUp);
        ASSERT_GT(id, 0);
        for (int16_t m = 1; m <= 6; ++m) {
            SCOPED_TRACE(m);
            const bool spanned = m >= 3 && m <= 5;
            EXPECT_EQ(CountMeasMarks(m, id), spanned ? 1 : 0);
            EXPECT_EQ(MeasureFlagged(m), spanned);
        }
        EXPECT_EQ(CountEntMarks(a, id), c.marksOnLeft);
        EXPECT_EQ(CountEntMarks(b, id), c.marksOnLeft);
        EXPECT_TRUE(EntryFlagged(a));
        SMARTSHAPE shape;
        ASSERT_TRUE(shape.Load(uint16_t(id)));
        EXPECT_TRUE(shape.IsEntryAttached());
        EXPECT_EQ(shape.GetShapeType(), kSmartShapeSlurUp);
    }
}

TEST_F(SmartShapeMarksTest, LyricShapesTakeTheirEndsFromTheSyllables)
{
    const int32_t a = StoreSmartShapeEntry({1});
    const int32_t b = StoreSmartShapeEntry({1});
    // The last two numbers are the lyric number and the lyric tag: 3 and 1106 come back as
    // startLyricNum and startLyricTag.
    const SmartShapeLyricPosition start{1, 2, a, 3, 1106};
    const SmartShapeLyricPosition end{1, 3, b, 4, 1106};
    const int16_t hyphen = CreateLyricHyphen(start, end);
    // The right end here is a plain end point without a syllable, which is what makes
    // HasOpenLyricEnd true below.
    const int16_t extension = CreateWordExtension(start, {1, 3, b}, 0);
    // A nonzero last argument is taken as the shape number, so the call answers 40.
    const int16_t given = CreateLyricWordExtension(start, end, 40);
    EXPECT_EQ(given, 40);
    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(uint16_t(hyphen)));
    EXPECT_EQ(shape.GetShapeType(), kSmartShapeLyricHyphen);
    EXPECT_FALSE(shape.IsEntryAttached());
    EXPECT_EQ(shape.startLyricNum, 3);
    EXPECT_EQ(shape.endLyricNum, 4);
    ASSERT_TRUE(shape.Load(uint16_t(extension)));
    EXPECT_EQ(shape.GetShapeType(), kSmartShapeWordExtension);
    EXPECT_TRUE(shape.HasOpenLyricEnd());
    EXPECT_EQ(shape.startLyricTag, 1106);
    for (int16_t id : {hyphen, extension, given}) {
        // Lyric shapes mark their entries too, even though the hyphen does not count as
        // entry-attached.
        EXPECT_EQ(CountEntMarks(a, id), 1);
        EXPECT_EQ(CountMeasMarks(2, id), 1);
        EXPECT_EQ(CountMeasMarks(3, id), 1);
    }
}

TEST_F(SmartShapeMarksTest, DeletingAMeasuresLastMarkClearsItsFlag)
{
    struct Case {
        const char* name;
        bool secondShape;
        bool flagAfter;
    };
    const Case cases[] = {{"only mark", false, false}, {"one of two", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SmartShapeMeasMark mark;
        mark.shapeNum = 7;
        ASSERT_GE(AddMeasMark(mark, 2), 0);
        if (c.secondShape) {
            mark.shapeNum = 8;
            ASSERT_GE(AddMeasMark(mark, 2), 0);
        }
        ASSERT_TRUE(MeasureFlagged(2));
        // The shape number comes first here and the measure second, the reverse of CountMeasMarks
        // on the next line.
        DeleteSmartShapeMeasMarks(7, 2);
        EXPECT_EQ(CountMeasMarks(2, 7), 0);
        EXPECT_EQ(MeasureFlagged(2), c.flagAfter);
    }
}

TEST_F(SmartShapeMarksTest, MeasureMarkCreateAnswersNoneAndKeepsOnlyTheShapeId)
{
    SmartShapeMeasMark other;
    other.shapeNum = 3;
    other.centerShapeNum = 2;
    ASSERT_GE(AddMeasMark(other, 4), 0);
    SmartShapeMeasMark mark;
    mark.centerShapeNum = 9;
    // Shape 5 has no mark in measure 4, so Create answers "none" but still resets the object: the
    // shape number is set and the old centre number 9 is dropped to 0.
    EXPECT_EQ(mark.Create(5, 4), int16_t(kNoSmartShapeMark));
    EXPECT_EQ(mark.shapeNum, 5);
    EXPECT_EQ(mark.centerShapeNum, 0);
    // Shape 3 does have a mark, at incident 0. Create answers that incident and loads the stored
    // mark, so the centre number becomes 2.
    EXPECT_EQ(mark.Create(3, 4), 0);
    EXPECT_EQ(mark.centerShapeNum, 2);
    // Add replaces the shape's mark rather than adding a second one.
    mark.centerShapeNum = 6;
    EXPECT_EQ(mark.Add(3, 4), 0);
    EXPECT_EQ(CountMeasMarks(4, 3), 1);
    EXPECT_EQ(SmartShapeMeasMark(4, 0).centerShapeNum, 6);
    // A measure that does not exist gets nothing.
    EXPECT_EQ(AddMeasMark(other, 40), -1);
    EXPECT_FALSE(MeasureHasSmartShapeMarks(40));
}

TEST_F(SmartShapeMarksTest, TheNextMarkedMeasureSkipsMeasuresWithoutMarks)
{
    SmartShapeMeasMark mark;
    mark.shapeNum = 4;
    ASSERT_GE(AddMeasMark(mark, 2), 0);
    ASSERT_GE(AddMeasMark(mark, 5), 0);
    EXPECT_EQ(NextMeasureWithSmartShapeMarks(0), 2);
    // The search includes the measure it is given, so a caller that wants the next one must pass
    // the measure plus one.
    EXPECT_EQ(NextMeasureWithSmartShapeMarks(2), 2);
    EXPECT_EQ(NextMeasureWithSmartShapeMarks(3), 5);
    EXPECT_EQ(NextMeasureWithSmartShapeMarks(6), 0);
    // 32767 is the largest int16_t; the search has to end there with 0 rather than step past it.
    EXPECT_EQ(NextMeasureWithSmartShapeMarks(32767), 0);
    DeleteSmartShapeMeasMarks(4, 2);
    EXPECT_EQ(NextMeasureWithSmartShapeMarks(1), 5);
}

TEST_F(SmartShapeMarksTest, MarkWalksVisitEveryMark)
{
    SmartShapeMeasMark mark;
    for (int16_t m : {2, 2, 5}) {
        // A new shape number for each mark gives measure 2 two separate marks, at incidents 0 and
        // 1.
        ++mark.shapeNum;
        ASSERT_GE(AddMeasMark(mark, m), 0);
    }
    // Starting from 0, 0, each call moves both values on to the next mark: (2, 0), (2, 1), (5, 0),
    // then false. The caller must leave them alone between calls.
    int16_t measure = 0;
    int16_t incident = 0;
    std::vector<std::pair<int16_t, int16_t>> seen;
    while (NextSmartShapeMeasMark(&measure, &incident))
        seen.push_back({measure, incident});
    EXPECT_EQ(seen, (std::vector<std::pair<int16_t, int16_t>>{{2, 0}, {2, 1}, {5, 0}}));

    const int32_t a = StoreSmartShapeEntry({1});
    const int32_t b = StoreSmartShapeEntry({1});
    SmartShapeEntMark entMark;
    entMark.shapeNum = 4;
    entMark.Add(a);
    entMark.Add(b);
    entMark.Set(4, b);  // already there: stored in place
    int32_t entry = 0;
    int16_t entIncident = 0;
    int32_t count = 0;
    while (NextSmartShapeEntMark(&entry, &entIncident))
        ++count;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(FindEntMarkInci(4, b, nullptr), 0);
    // Shape 9 has no mark on b, so Prepare answers -1, yet the object is left holding shape 9,
    // ready to be added.
    EXPECT_EQ(entMark.Prepare(9, b), -1);
    EXPECT_EQ(entMark.shapeNum, 9);
}

TEST_F(SmartShapeMarksTest, DeleteShapeEntMarkKeepsOtherShapesMarksAndTheFlag)
{
    const int32_t e = StoreSmartShapeEntry({1});
    SmartShapeEntMark mark;
    // Shape 3 is marked twice with shape 4 in between, so a delete that stopped at the first match
    // would leave a mark behind.
    for (int16_t s : {3, 4, 3}) {
        mark.shapeNum = s;
        ASSERT_GE(mark.Add(e), 0);
    }
    DeleteShapeEntMark(3, e);
    EXPECT_EQ(CountEntMarks(e, 3), 0);
    EXPECT_EQ(CountEntMarks(e, 4), 1);
    EXPECT_TRUE(EntryFlagged(e));
    DeleteShapeEntMark(4, e);
    EXPECT_FALSE(EntryFlagged(e));
    // Entry number 0 is refused just like an entry that does not exist.
    EXPECT_EQ(mark.Add(0), -1);
    EXPECT_EQ(mark.Add(999999), -1);  // no such entry
}

TEST_F(SmartShapeMarksTest, DeleteNoteSmartShapesSparesEndsOnTheWholeEntry)
{
    const int32_t a = StoreSmartShapeEntry({1, 2});
    const int32_t b = StoreSmartShapeEntry({1});
    // The fourth number of an end point is the note ID, and 0 stands for the whole entry.
    StoreEntrySlurWithMarks(1, {1, 1, a, 2}, {1, 1, b, 1});  // on note 2 of a
    StoreEntrySlurWithMarks(2, {1, 1, a, 0}, {1, 1, b, 0});  // on the whole entry
    StoreEntrySlurWithMarks(3, {1, 1, a, 1}, {1, 1, b, 1});  // on note 1 of a
    EXPECT_TRUE(DeleteNoteSmartShapes(a, 2));
    EXPECT_FALSE(SmartShapeExists(1));
    EXPECT_TRUE(SmartShapeExists(2));
    EXPECT_TRUE(SmartShapeExists(3));
    // Deleting the shape also takes its mark off the entry at the other end.
    EXPECT_EQ(CountEntMarks(b, 1), 0);
    EXPECT_FALSE(DeleteNoteSmartShapes(a, 2));

    // Note ID 0 matches every shape on the entry, whichever note it is tied to, so slurs 2 and 3
    // both go and neither entry keeps its flag.
    EXPECT_TRUE(DeleteNoteSmartShapes(a, 0));
    EXPECT_FALSE(SmartShapeExists(2));
    EXPECT_FALSE(SmartShapeExists(3));
    EXPECT_FALSE(EntryFlagged(a));
    EXPECT_FALSE(EntryFlagged(b));
}

TEST_F(SmartShapeMarksTest, RemapChangesOnlyTheLeftEndWhenBothLieOnTheEntry)
{
    const int32_t a = StoreSmartShapeEntry({1, 2});
    const int32_t b = StoreSmartShapeEntry({1, 2});
    StoreEntrySlurWithMarks(1, {1, 1, a, 1}, {1, 1, a, 2});
    StoreEntrySlurWithMarks(2, {1, 1, b, 1}, {1, 1, a, 1});
    NoteIdPairs pairs;
    // Set takes the slot, the old note ID and the new one: 1 becomes 5 and 2 becomes 6.
    pairs.Set(0, 1, 5);
    pairs.Set(1, 2, 6);
    RemapSmartShapeNoteIds(pairs, a);
    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(1));
    EXPECT_EQ(shape.startNoteID, 5);
    // The end stays at 2 although the pairs hold 2 to 6, since only the left end changes when both
    // lie on the entry.
    EXPECT_EQ(shape.endNoteID, 2);
    ASSERT_TRUE(shape.Load(2));
    EXPECT_EQ(shape.startNoteID, 1);  // its left end is on another entry
    EXPECT_EQ(shape.endNoteID, 5);
}

TEST_F(SmartShapeMarksTest, ExchangedNoteIdsMoveAShapeOnOneEntryOnlyOnce)
{
    const int32_t a = StoreSmartShapeEntry({1, 2});
    StoreEntrySlurWithMarks(1, {1, 1, a, 1}, {1, 1, a, 2});  // two marks on a
    NoteIdPairs exchange;
    exchange.Set(0, 1, 2);
    exchange.Set(1, 2, 1);
    // The two marks lead to the same shape twice. The start must go from 1 to 2 once; a second
    // pass would turn it back to 1.
    RemapSmartShapeNoteIds(exchange, a);
    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(1));
    EXPECT_EQ(shape.startNoteID, 2);
    EXPECT_EQ(shape.endNoteID, 2);
}

TEST_F(SmartShapeMarksTest, CentreShapeNeedsAllOfItsBytes)
{
    SmartShapeCenterShape centre;
    centre.breakAdj1 = {1, 2, 3};
    centre.breakAdj2 = {4, 5, 6};
    centre.ctlPtAdj = {7, 8, 9, 10, 11};
    ASSERT_TRUE(centre.Save(6, 1));
    // One centre shape is spread over three detail incidents, all of which are needed to load it.
    EXPECT_EQ(CountDetailIncidents(kSmartShapeCenterShapeTag, 6, 1), 3);
    SmartShapeCenterShape loaded;
    ASSERT_TRUE(loaded.Load(6, 1));
    EXPECT_EQ(loaded, centre);

    const unsigned char shortBytes[20] = {1, 2, 3};
    SaveDetailArrayData(kSmartShapeCenterShapeTag, 6, 2, 0, shortBytes, 20, true);
    EXPECT_FALSE(loaded.Load(6, 2));
    // A failed load leaves the object in its default state, not with the values loaded before.
    EXPECT_EQ(loaded, SmartShapeCenterShape());
    EXPECT_FALSE(loaded.Load(0, 1));
    EXPECT_FALSE(centre.Save(6, 0));

    // Number 2 counts as taken although its record is too short to load, so the next free number
    // is 3. The walk below stops at it for the same reason.
    EXPECT_EQ(NewCenterShapeNumber(6), 3);
    int16_t number = 0;
    ASSERT_TRUE(FindNextCenterShape(6, &number));
    EXPECT_EQ(number, 1);
    ASSERT_TRUE(FindNextCenterShape(6, &number));
    EXPECT_EQ(number, 2);
    EXPECT_FALSE(FindNextCenterShape(6, &number));
    DeleteCenterShape(6, 1);
    EXPECT_FALSE(loaded.Load(6, 1));
    // The delete above removed this centre shape, so it is stored again to give the replacement a
    // source.
    ASSERT_TRUE(centre.Save(6, 1));
    EXPECT_TRUE(ReplaceCenterShapePair(6, 1, 8, 4));
    EXPECT_TRUE(loaded.Load(8, 4));
    EXPECT_EQ(loaded, centre);
}

TEST_F(SmartShapeMarksTest, CentreShapeSwapTurnsEveryWord)
{
    SmartShapeCenterShape centre;
    // Unequal bytes make the swap visible: 0x0102 has to read 0x0201 afterwards.
    centre.breakAdj1.xoffset = 0x0102;
    centre.ctlPtAdj.flag = 0xA0B0;
    centre.SwapBytes();
    EXPECT_EQ(centre.breakAdj1.xoffset, 0x0201);
    EXPECT_EQ(centre.ctlPtAdj.flag, 0xB0A0);
}

TEST_F(SmartShapeMarksTest, MarkOfAMissingShapeGoesAndTheWalkStepsBack)
{
    SmartShapeMeasMark mark;
    mark.shapeNum = 12;  // no such shape
    ASSERT_GE(AddMeasMark(mark, 3), 0);
    mark.shapeNum = 13;
    ASSERT_GE(AddMeasMark(mark, 3), 0);
    int16_t incident = 0;
    // The mark of shape 12 is removed and the mark of 13 moves down to incident 0. Stepping the
    // incident back to -1 lets a caller's increment land on that mark instead of skipping it.
    EXPECT_FALSE(CheckSmartShapeMeasMark(3, &incident));
    EXPECT_EQ(incident, -1);
    EXPECT_EQ(SmartShapeMeasMark(3, 0).shapeNum, 13);
    // An incident past the marks changes nothing.
    incident = 5;
    // The answer is false here as well, so only the changed incident tells a caller that a mark
    // was removed.
    EXPECT_FALSE(CheckSmartShapeMeasMark(3, &incident));
    EXPECT_EQ(incident, 5);
}

}  // namespace smart_shape_marks_test
