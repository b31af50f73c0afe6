// Whole-shape services: storing and deleting with marks, centre shapes and
// reports, the comparison with the score, copying placement aspects, bends
// between tablature and standard staves, and the end positions.
#include <gtest/gtest.h>

#include <cstring>

#include "smart_shape_document.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/unlink_masks.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/staff_spec.h"

namespace smart_shape_services_test {

namespace {

// The bend test stores a staff record under each of these numbers first, because a staff is
// tablature by the flag in its record and not by its number.
constexpr int16_t kStandardStaff = 1;
constexpr int16_t kTabStaff = 2;

// Stands in as the query for the highest part ID. With 1 as its answer, a comparison made from the
// score has part 1 to look at.
int16_t ServicesTestOnePart()
{
    return 1;
}

// Clears the state that outlives one test: the report lists, the line style for curved bends and
// the part query. Without this, one test's reports or bend style would show up in the next.
class SmartShapeServicesTest : public SmartShapeDocument {
protected:
    void SetUp() override
    {
        SmartShapeDocument::SetUp();
        GetMultiReportLists().Clear();
        BendCurveLineStyle = 0;
    }
    // Undoes the shared state before the base class takes the document down, the reverse of SetUp.
    // One test also calls the pair by hand between its cases, so both must bear being run
    // repeatedly.
    void TearDown() override
    {
        GetMultiReportLists().Clear();
        SetHighestPartIdQuery(nullptr);
        BendCurveLineStyle = 0;
        SmartShapeDocument::TearDown();
    }
    // The ASSERT leaves only this helper when saving fails; the calling test is marked as failed
    // but runs on. A negative result from the save means failure.
    static void StoreTabStaff(int16_t staff)
    {
        StaffRecord record;
        record.flagsA = kStaffFlagTablature;
        ASSERT_GE(SaveOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &record, int32_t(sizeof record), true), 0);
    }
    static void StoreStandardStaff(int16_t staff)
    {
        StaffRecord record;
        ASSERT_GE(SaveOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &record, int32_t(sizeof record), true), 0);
    }
};

// Builds a measure-attached line in memory only; the caller stores it with Save or
// CreateWithMarks. The third endpoint argument is a position inside the measure here, so the line
// runs from 0 in the first measure to 512 in the last.
SMARTSHAPE MeasureLine(int16_t staff, int16_t from, int16_t to)
{
    SMARTSHAPE line(kSmartShapeSolidLine, 0);
    line.SetLeftEndpoint(staff, from, 0, 0);
    line.SetRightEndpoint(staff, to, 512, 0);
    return line;
}

// With the flag set, the third endpoint argument is an entry number instead of a measure position.
// Passing the same entry as a and b gives a shape that begins and ends on one entry.
SMARTSHAPE EntryShape(int16_t type, int16_t staff, int32_t a, int32_t b)
{
    SMARTSHAPE shape(type, 0);
    shape.flag |= kSmartShapeNotMeasureAttached;
    shape.SetLeftEndpoint(staff, 1, a, 0);
    shape.SetRightEndpoint(staff, 1, b, 0);
    return shape;
}

}  // namespace

// The line runs through measures 2 to 5. The marks in the end measures name no centre shape (0),
// while 3 and 4 each have their own, which must go along with the shape.
TEST_F(SmartShapeServicesTest, DeletingAShapeOverFourMeasuresRemovesItsMarksAndMiddlePieces)
{
    const uint16_t id = MeasureLine(1, 2, 5).CreateWithMarks();
    ASSERT_NE(id, 0);
    SmartShapeMeasMark mark;
    ASSERT_GE(mark.Create(int16_t(id), 2), 0);
    EXPECT_EQ(mark.centerShapeNum, 0);
    ASSERT_GE(mark.Create(int16_t(id), 3), 0);
    // Copied out at once because the next Create fills the same mark object again. The numbers are
    // also needed after the deletion, when no mark is left to name the centre shapes.
    const int16_t centre3 = mark.centerShapeNum;
    ASSERT_GE(mark.Create(int16_t(id), 4), 0);
    const int16_t centre4 = mark.centerShapeNum;
    ASSERT_GE(mark.Create(int16_t(id), 5), 0);
    EXPECT_EQ(mark.centerShapeNum, 0);
    SmartShapeCenterShape centre;
    ASSERT_TRUE(centre.Load(int16_t(id), centre3));
    ASSERT_TRUE(centre.Load(int16_t(id), centre4));
    EXPECT_NE(centre3, centre4);

    EXPECT_TRUE(DeleteSmartShape(id));
    EXPECT_FALSE(SmartShapeExists(id));
    for (int16_t m = 2; m <= 5; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(CountMeasMarks(m, int16_t(id)), 0);
        EXPECT_TRUE(MeasureFlagged(m));  // the flags are left to the measure's next update
    }
    EXPECT_FALSE(centre.Load(int16_t(id), centre3));
    EXPECT_FALSE(centre.Load(int16_t(id), centre4));
    EXPECT_FALSE(DeleteSmartShape(id));
}

// Both ends of each slur sit on the same entry, so each shape has two marks there. The entry's
// flag must outlast the first deletion, since the other slur's marks still need it, and fall with
// the last mark. Measure flags behave differently: they stay set after a deletion.
TEST_F(SmartShapeServicesTest, DeletingAShapeOnOneEntryKeepsOtherShapesMarksThere)
{
    const int32_t e = StoreSmartShapeEntry({1});
    const uint16_t mine = EntryShape(kSmartShapeSlurUp, 1, e, e).CreateWithMarks();
    const uint16_t other = EntryShape(kSmartShapeSlurDown, 1, e, e).CreateWithMarks();
    ASSERT_EQ(CountEntMarks(e, int16_t(mine)), 2);
    EXPECT_TRUE(DeleteSmartShape(mine));
    EXPECT_EQ(CountEntMarks(e, int16_t(mine)), 0);
    EXPECT_EQ(CountEntMarks(e, int16_t(other)), 2);
    EXPECT_TRUE(EntryFlagged(e));
    EXPECT_TRUE(DeleteSmartShape(other));
    EXPECT_FALSE(EntryFlagged(e));
}

TEST_F(SmartShapeServicesTest, DeletingAShapeRemovesEveryReportOfIt)
{
    const int32_t a = StoreSmartShapeEntry({1, 2});
    const int32_t b = StoreSmartShapeEntry({1, 2});
    // Note IDs on both ends make this slur a note-attached one, and its report below repeats IDs 1
    // and 2. The next slur has the same entries but no note IDs, so it is reported in the entry
    // list.
    SMARTSHAPE noteSlur = EntryShape(kSmartShapeSlurUp, 1, a, b);
    noteSlur.startNoteID = 1;
    noteSlur.endNoteID = 2;
    const uint16_t noteId = noteSlur.CreateWithMarks();
    const uint16_t entryId = EntryShape(kSmartShapeSlurUp, 1, a, b).CreateWithMarks();
    SMARTSHAPE hyphen(kSmartShapeLyricHyphen, 0);
    hyphen.SetLeftEndpointEx({1, 1, a}, 1, 1106);
    hyphen.SetRightEndpointEx({1, 1, b}, 2, 1106);
    const uint16_t lyricId = hyphen.CreateWithMarks();
    const uint16_t lineId = MeasureLine(1, 1, 2).CreateWithMarks();

    MultiReportLists& lists = GetMultiReportLists();
    // Adds each report twice, so a deletion that stopped at the first match would leave a copy
    // behind and fail the empty checks.
    for (int copies = 0; copies < 2; ++copies) {
        lists.Add(Note_Att_Smartshape_Object(Smartshape_Object(noteId, true, kSmartShapeSlurUp, 0), 1, a, 1, 1, b, 2));
        lists.Add(Entry_Att_Smartshape_Object(Smartshape_Object(entryId, true, kSmartShapeSlurUp, 0), 1, a, 1, b));
        lists.Add(Lyric_Att_Smartshape_Object(Smartshape_Object(lyricId, true, kSmartShapeLyricHyphen, 0), 1, a, 1, 1,
                                              b, 2));
        lists.Add(Meas_Att_Smartshape_Object(Smartshape_Object(lineId, true, kSmartShapeSolidLine, 0), 1, 1, 1, 2));
    }
    // A report of another segment of the line stays.
    lists.Add(Meas_Att_Smartshape_Object(Smartshape_Object(lineId, true, kSmartShapeSolidLine, 0), 1, 2, 1, 2));
    for (uint16_t id : {noteId, entryId, lyricId, lineId})
        EXPECT_TRUE(DeleteSmartShape(id));
    EXPECT_TRUE(lists.noteAttached.empty());
    EXPECT_TRUE(lists.entryAttached.empty());
    EXPECT_TRUE(lists.lyricAttached.empty());
    ASSERT_EQ(lists.measAttached.size(), 1u);
    EXPECT_EQ(lists.measAttached[0].firstMeasure, 2);
}

// The comparison gives 1 when the part differs in a field that counts and 2 when it does not. Line
// style, end points, note IDs and the level bit may be the part's own and still give 2.
TEST_F(SmartShapeServicesTest, PartDiffersFromTheScoreOnlyInTheComparedFields)
{
    struct Case {
        const char* name;
        // Byte offset into SmartShapeData at which the mask bits are written; width is the number
        // of bytes copied from bits. A width of 2 with 0xFFFF therefore unlinks one whole 16-bit
        // field.
        size_t offset;
        uint32_t bits;
        size_t width;
        int32_t expected;
    };
    const Case cases[] = {
        {"nothing of its own", 0, 0, 2, 2},
        {"own line style", offsetof(SmartShapeData, ssLineStyleID), 0xFFFF, 2, 2},
        {"own end points", offsetof(SmartShapeData, startTermSeg), 0xFFFF, 2, 2},
        {"own note id", offsetof(SmartShapeData, endNoteID), 0xFFFF, 2, 2},
        {"own level bit", offsetof(SmartShapeData, flag), 0x0400, 4, 2},
        {"own end offset", offsetof(SmartShapeData, endTermSeg) + offsetof(SsTermSeg, endPtAdj), 0xFFFF, 2, 1},
        {"own full curve", offsetof(SmartShapeData, fullCtlPtAdj) + 8, 0x0001, 2, 1},
        {"own bend direction", offsetof(SmartShapeData, flag2), 0x1000, 2, 1},
        {"own collision setting", offsetof(SmartShapeData, flag), 0x0010, 4, 1},
        {"own type", offsetof(SmartShapeData, shapeType), 0x0001, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh document, or the masks of the case before would still count.
        // TearDown comes first because the framework has already run SetUp once and will run
        // TearDown after the last case.
        TearDown();
        SetUp();
        ASSERT_TRUE(MeasureLine(1, 1, 2).Save(3, false, 0));
        SmartShapeData image;
        // The mask image must start from all zero bits, whatever values the constructor sets,
        // since each bit left over would unlink something besides the field under test.
        std::memset(static_cast<void*>(&image), 0, sizeof(image));
        std::memcpy(reinterpret_cast<unsigned char*>(&image) + c.offset, &c.bits, c.width);
        OTHERBLOCK masks[kSmartShapeIncidents] = {};
        std::memcpy(masks, &image, sizeof(image));
        OtherCmperMapPartialSharedMgr* mgr = GetSmartShapePartialManager();
        ASSERT_NE(mgr, nullptr);
        // Only masks are saved, with no changed value for the part. The result therefore rests on
        // which fields are unlinked, even though the contents still agree.
        mgr->SaveUnlinkMasks(OtherRecKey(kSmartShapeTag, 3, 1, 0), kSmartShapeIncidents, masks, nullptr);
        CurrentPartID = 1;
        EXPECT_EQ(CompareSmartShapeWithScore(3, true), c.expected);
        // The score looks at every part.
        CurrentPartID = 0;
        SetHighestPartIdQuery(ServicesTestOnePart);
        EXPECT_EQ(CompareSmartShapeWithScore(3, false), c.expected);
        SetHighestPartIdQuery(nullptr);
    }
}

// Takes the ordinary path instead of writing masks by hand: load the shape as the part, change one
// offset, save. That save alone must turn the result from 2 to 1.
TEST_F(SmartShapeServicesTest, PartSaveOfAnEndOffsetMakesThePartDiffer)
{
    const int32_t a = StoreSmartShapeEntry({1});
    const int32_t b = StoreSmartShapeEntry({1});
    ASSERT_TRUE(EntryShape(kSmartShapeSlurUp, 1, a, b).Save(3, false, 0));
    CurrentPartID = 1;
    EXPECT_EQ(CompareSmartShapeWithScore(3, false), 2);
    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(3));
    shape.endTermSeg.endPtAdj.yoffset = 24;
    ASSERT_TRUE(shape.Save(3, false, 0));
    EXPECT_EQ(CompareSmartShapeWithScore(3, false), 1);
}

// Aspects 0, 2 and 3 copy the start measure, the end measure or both; 4, 6 and 7 do the same for
// the vertical offsets. Aspect 5 moves the whole shape and keeps its slant: the ends at 10 and 30
// have their middle at 20, the level shape lies at 40, so both rise by 20 to 30 and 50. The unused
// 90 matters only there; 6 and 7 still copy it. Aspects 1 and 9 change nothing and return false.
TEST_F(SmartShapeServicesTest, MatchAttributeCopiesTheAskedAspect)
{
    SMARTSHAPE level = MeasureLine(1, 3, 4);
    level.flag |= kSmartShapeLevel;
    level.startTermSeg.endPtAdj.yoffset = 40;
    level.endTermSeg.endPtAdj.yoffset = 90;  // ignored: the shape is level
    struct Case {
        int32_t aspect;
        bool changed;
        int16_t startMeasure;
        int16_t endMeasure;
        int16_t startY;
        int16_t endY;
    };
    const Case cases[] = {
        {0, true, 3, 2, 10, 30},  {2, true, 1, 4, 10, 30},  {3, true, 3, 4, 10, 30}, {4, true, 1, 2, 40, 30},
        {5, true, 1, 2, 30, 50},  {6, true, 1, 2, 10, 90},  {7, true, 1, 2, 40, 90}, {1, false, 1, 2, 10, 30},
        {9, false, 1, 2, 10, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        // Rebuilt for each case, so that one aspect's result does not become the next one's
        // starting point.
        SMARTSHAPE slanted = MeasureLine(1, 1, 2);
        slanted.startTermSeg.endPtAdj.yoffset = 10;
        slanted.endTermSeg.endPtAdj.yoffset = 30;
        EXPECT_EQ(slanted.MatchAttribute(level, c.aspect), c.changed);
        EXPECT_EQ(slanted.startTermSeg.endPt.meas, c.startMeasure);
        EXPECT_EQ(slanted.endTermSeg.endPt.meas, c.endMeasure);
        EXPECT_EQ(slanted.startTermSeg.endPtAdj.yoffset, c.startY);
        EXPECT_EQ(slanted.endTermSeg.endPtAdj.yoffset, c.endY);
    }
    // The return value tells whether something changed: a shape already at the same height gives
    // false even for a valid aspect. The slur below gives false too, as it differs from the line
    // in type and attachment.
    SMARTSHAPE same = level;
    EXPECT_FALSE(same.MatchAttribute(level, 5));
    SMARTSHAPE slur = EntryShape(kSmartShapeSlurUp, 1, 5, 6);
    EXPECT_FALSE(slur.MatchAttribute(level, 4));
}

TEST_F(SmartShapeServicesTest, BendsTurnCurvedOnTablatureAndAngledOffIt)
{
    StoreStandardStaff(kStandardStaff);
    StoreTabStaff(kTabStaff);
    BendCurveLineStyle = 6;
    // The note IDs are chosen for the top-note rule: here the top note has ID 3, while the next
    // entry's top note has ID 0 and is passed over for the one with ID 2.
    const int32_t a = StoreSmartShapeEntry({1, 3});
    const int32_t b = StoreSmartShapeEntry({2, 0});
    ENTRYREC storedA;
    ENTRYREC storedB;
    ASSERT_TRUE(LoadEntry(a, &storedA));
    ASSERT_TRUE(LoadEntry(b, &storedB));
    const TENTRY entryA = TENTRY::InitFromStoredEntry(storedA);
    const TENTRY entryB = TENTRY::InitFromStoredEntry(storedB);

    SMARTSHAPE angled = EntryShape(kSmartShapeBendAngled, kTabStaff, a, b);
    // The result says whether the bend ended up curved, not whether it changed: the way back to
    // angled below returns false although type, line style and note IDs are all reset.
    EXPECT_TRUE(angled.AdjustBendKindForStaff(false, entryA, entryB));
    EXPECT_EQ(angled.GetShapeType(), kSmartShapeBendCurved);
    EXPECT_EQ(angled.ssLineStyleID, 6);
    EXPECT_EQ(angled.startNoteID, 3);  // the top note with an id
    EXPECT_EQ(angled.endNoteID, 2);

    SMARTSHAPE back = angled;
    // Only the left end moves to the standard staff; the right end stays on the tablature staff,
    // and the bend still turns angled.
    back.SetLeftEndpoint(kStandardStaff, 1, a, 3);
    EXPECT_FALSE(back.AdjustBendKindForStaff(true, entryA, entryB));
    EXPECT_EQ(back.GetShapeType(), kSmartShapeBendAngled);
    EXPECT_EQ(back.ssLineStyleID, 0);
    EXPECT_EQ(back.startNoteID, 0);
    EXPECT_EQ(back.endNoteID, 0);

    // A copy takes its form from where its source lay.
    SMARTSHAPE source = EntryShape(kSmartShapeBendAngled, kStandardStaff, a, b);
    SMARTSHAPE copy = EntryShape(kSmartShapeBendAngled, kTabStaff, a, b);
    // No entries are passed here, so the notes must be found through the entry numbers in the
    // shape, which works because a and b are stored.
    EXPECT_TRUE(copy.AdjustBendKindFrom(source));
    EXPECT_EQ(copy.GetShapeType(), kSmartShapeBendCurved);
    EXPECT_EQ(copy.startNoteID, 3);

    SMARTSHAPE slur = EntryShape(kSmartShapeSlurUp, kTabStaff, a, b);
    EXPECT_FALSE(slur.AdjustBendKindForStaff(false, entryA, entryB));
    EXPECT_EQ(slur.GetShapeType(), kSmartShapeSlurUp);
}

TEST_F(SmartShapeServicesTest, EndPositionsAreTheMeasurePositionOrWhereTheEntryStands)
{
    TGRAF frame;
    for (int i = 0; i < 2; ++i) {
        TENTRY entry;
        entry.notatedDuration = 1024;
        entry.flags = kEntryValid | kEntryIsNote;
        entry.SetNoteCount(1);
        entry.notes[0] = {0x10, kNoteInUse | (1u << 16)};
        frame.AppendEntryCopy(entry);
    }
    // Two entries of 1024 each get the elapsed times 0 and 1024, which are the positions expected
    // below.
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, 1, 2, 0, nullptr, 0, false, false, 0);
    TGRAF loaded;
    // The layer is read back to learn the entry numbers under which the saved entries can be
    // found.
    ASSERT_TRUE(loaded.LoadLayer(1, 2, 0));
    ASSERT_EQ(loaded.GetEntryCount(), 2);
    const int32_t first = loaded.GetEntry(0)->entryNumber;
    const int32_t second = loaded.GetEntry(1)->entryNumber;

    SMARTSHAPE slur(kSmartShapeSlurUp, 0);
    slur.flag |= kSmartShapeNotMeasureAttached;
    // The ends are crossed on purpose: the left one is on the later entry, so mixing up the two
    // ends would swap 1024 and 0.
    slur.SetLeftEndpoint(1, 2, second, 0);
    slur.SetRightEndpoint(1, 2, first, 0);
    EXPECT_EQ(GetSmartShapeEndPosition(slur, true), 1024);  // never the entry number
    EXPECT_EQ(GetSmartShapeEndPosition(slur, false), 0);
    SMARTSHAPE line = MeasureLine(1, 2, 3);
    EXPECT_EQ(GetSmartShapeEndPosition(line, false), 512);
    slur.SetRightEndpoint(1, 3, 99999, 0);  // an entry in no layer
    EXPECT_EQ(GetSmartShapeEndPosition(slur, false), 0);

    StaffSpec start;
    StaffSpec end;
    line.GetEndStaffSpecs(&start, &end);
    EXPECT_EQ(start.staffId, end.staffId);
}

// The kept line is created first, so the orphan's mark is at incident 1. Removing it returns true
// and steps the incident back to 0, so a caller that then adds one lands on 1 again, where a
// following mark would have moved up. A valid mark returns false and leaves the incident alone.
TEST_F(SmartShapeServicesTest, MarkOfAShapeOnARemovedStaffTakesTheShapeWithIt)
{
    StoreStandardStaff(1);
    const uint16_t kept = MeasureLine(1, 2, 2).CreateWithMarks();
    const uint16_t orphan = MeasureLine(7, 2, 2).CreateWithMarks();  // staff 7 has no record
    int16_t incident = 1;
    EXPECT_TRUE(CheckSmartShapeMeasMark(2, &incident));
    EXPECT_EQ(incident, 0);
    EXPECT_FALSE(SmartShapeExists(orphan));
    incident = 0;
    EXPECT_FALSE(CheckSmartShapeMeasMark(2, &incident));
    EXPECT_EQ(incident, 0);
    EXPECT_TRUE(SmartShapeExists(kept));
}

TEST_F(SmartShapeServicesTest, EqualsComparesEveryFieldAndTheLoadedId)
{
    SMARTSHAPE a = MeasureLine(1, 1, 2);
    SMARTSHAPE b = a;
    EXPECT_TRUE(a.Equals(b));
    b.endLyricTag = 1;
    EXPECT_TRUE(a.Differs(b));
    // Saving does not give the object a loaded ID, so it stays unequal to a copy loaded from the
    // same record, while two loads of ID 2 are equal.
    ASSERT_TRUE(a.Save(2, false, 0));
    SMARTSHAPE loaded;
    ASSERT_TRUE(loaded.Load(2));
    EXPECT_FALSE(loaded.Equals(a));  // same fields, but loaded
    SMARTSHAPE again;
    ASSERT_TRUE(again.Load(2));
    EXPECT_TRUE(loaded.Equals(again));
}

}  // namespace smart_shape_services_test
