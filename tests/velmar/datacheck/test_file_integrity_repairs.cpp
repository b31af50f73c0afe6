// The integrity check on small damaged documents: each row builds one kind
// of damage on a one-staff score of four measures and states what the check
// repairs, counts and reports.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../db/undo_edit_document.h"
#include "support/score_building.h"
#include "velmar/datacheck/test_file_integrity.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/util/platform_services.h"

namespace file_integrity_repairs_test {

namespace {

// The staff that SetUp lists in the score. Frames and shapes placed on it count as held; tests
// that want an unlisted or missing staff use 2 or 9.
constexpr int16_t kStaff = 1;

// Gives each test a fresh score of one listed staff and measures 1 to 4. The table test calls
// SetUp again for each row, so everything a row relies on has to be created here.
class IntegrityDocument : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_TRUE(AddStaffToScore(kStaff, 0, 0));
        for (int m = 0; m < 4; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            ASSERT_EQ(spec.Append(), m + 1);
        }
    }
};

// A valid entry with one note of id 1 (a rest without notes when asked).
void PutEntry(int32_t number, int32_t prev, int32_t next, bool valid = true)
{
    ENTRYREC record;
    record.entryNumber = number;
    record.prevEntry = prev;
    record.nextEntry = next;
    record.notatedDuration = 1024;
    record.flags = valid ? uint32_t(kEntryValid) : 0u;
    record.noteCount = 1;
    // The note carries id 1 in the upper 16 bits. Note alterations are matched to an entry's notes
    // by this id, so a detail for id 7 has no note here.
    record.notes[0].noteWord = kNoteInUse | (1u << 16);
    // Storing under a number already in use replaces that entry; the first damage row uses this to
    // spoil entry 2 of a finished chain.
    ASSERT_EQ(StoreEntry(number, &record), number);
}

// Entries linked in the order given.
void PutChain(const std::vector<int32_t>& numbers)
{
    // The ends get link 0: {1, 2, 3} stores 1 with links 0 and 2, 2 with 1 and 3, and 3 with 2 and
    // 0.
    for (size_t i = 0; i < numbers.size(); ++i)
        PutEntry(numbers[i], i == 0 ? 0 : numbers[i - 1], i + 1 == numbers.size() ? 0 : numbers[i + 1]);
}

// Stores the entry range as incident 0 of the frame, then points the layer's slot in the measure's
// holder at it. The holder is loaded first so that layers and flags already stored there are kept.
void PutFrame(int16_t measure, uint16_t frameId, int32_t first, int32_t last, uint16_t holderFlag = 0,
              int16_t layer = 0)
{
    FrameRecord range;
    range.firstEntry = first;
    range.lastEntry = last;
    ASSERT_GE(range.Save(frameId, 0), 0);
    GFHOLD holder;
    holder.Load(uint16_t(kStaff), uint16_t(measure));
    holder.flag = uint16_t(holder.flag | holderFlag);
    holder.frames[layer] = int16_t(frameId);
    ASSERT_TRUE(holder.Save(uint16_t(kStaff), uint16_t(measure)));
}

FrameRecord LoadRange(uint16_t frameId)
{
    FrameRecord range;
    LoadFrameRecord(&range, frameId, 0, nullptr);
    return range;
}

// A slot of 0 means that the layer has no frame, which is how a repaired holder is recognised.
int16_t HolderFrame(int16_t measure, int16_t layer = 0)
{
    GFHOLD holder;
    holder.Load(uint16_t(kStaff), uint16_t(measure));
    return holder.frames[layer];
}

// Searches from a fresh key, so it finds a record of the tag under whatever entry it is stored,
// including entries that no longer exist.
bool AnyRecordOfEntryTag(uint16_t tag)
{
    DetailRecKey key;
    return key.NextEntryDetail(tag);
}

int16_t IncidentsOf(uint16_t tag, int32_t entry)
{
    // Starts at 0 and is expected to stay so when the entry has no record of the tag.
    int16_t count = 0;
    char buffer[64] = {};
    LoadEntryDetailRecord(tag, entry, 0, buffer, &count);
    return count;
}

// The defaults describe a check that finds nothing. A row names just the counters it expects to
// change, and the others are still compared with 0.
struct Expected {
    int32_t entriesDeleted = 0;
    int32_t linksRepaired = 0;
    int32_t framesRepaired = 0;
    int32_t frameHoldersRepaired = 0;
    int32_t orphanDetails = 0;
    int32_t noteDetailFixes = 0;
    int summary = kIntegrityReportClean;
};

// Damage and check are functions, not data, because the row's document does not exist yet when the
// table is built; build runs after SetUp, and check after the repair.
struct DamageCase {
    const char* name;
    std::function<void()> build;
    Expected expected;
    std::function<void()> check;
};

std::vector<DamageCase> DamageCases()
{
    return {
        {"an entry without the valid bit goes and its neighbours join",
         [] {
             // Entry 2 is overwritten without the valid bit but with its links intact, so 1 and 3
             // can be joined across it. The join counts as part of the deletion: linksRepaired
             // stays 0.
             PutChain({1, 2, 3});
             PutEntry(2, 1, 3, false);
             PutFrame(1, 1, 1, 3);
         },
         {.entriesDeleted = 1, .summary = kIntegrityReportDeletions},
         [] {
             EXPECT_FALSE(EntryExists(2));
             EXPECT_EQ(EntryRecord(1).nextEntry, 3);
             EXPECT_EQ(EntryRecord(3).prevEntry, 1);
         }},
        {"links to missing entries are cleared as one repair of the entry",
         [] {
             // Neither 98 nor 99 exists. Both links of entry 1 are cleared, yet linksRepaired
             // rises by one, as the counter goes by entry in this case.
             PutEntry(1, 98, 99);
             PutFrame(1, 1, 1, 1);
         },
         {.linksRepaired = 1, .summary = kIntegrityReportRepairs},
         [] {
             EXPECT_EQ(EntryRecord(1).prevEntry, 0);
             EXPECT_EQ(EntryRecord(1).nextEntry, 0);
         }},
        {"an entry claiming neighbours in two chains ends without links",
         [] {
             // Entry 5 names 2 and 3 as neighbours, but neither points back. Each link
             // contradicted by the other side is cleared and counted, which gives 2, and the two
             // real chains stay as they were.
             PutChain({1, 2});
             PutChain({3, 4});
             PutEntry(5, 2, 3);
             PutFrame(1, 1, 1, 2);
             PutFrame(2, 2, 3, 4);
             PutFrame(3, 3, 5, 5);
         },
         {.linksRepaired = 2, .summary = kIntegrityReportRepairs},
         [] {
             EXPECT_EQ(EntryRecord(5).prevEntry, 0);
             EXPECT_EQ(EntryRecord(5).nextEntry, 0);
             EXPECT_EQ(EntryRecord(2).nextEntry, 0);
             EXPECT_EQ(EntryRecord(3).prevEntry, 0);
         }},
        {"of two frames starting at one entry the later goes",
         [] {
             // Both frames start at entry 1. The one in measure 2 is deleted and its slot set to
             // 0, one frame repair and one holder repair, while the entries stay because frame 1
             // still holds them.
             PutChain({1, 2});
             PutFrame(1, 1, 1, 2);
             PutFrame(2, 2, 1, 2);
         },
         {.framesRepaired = 1, .frameHoldersRepaired = 1, .summary = kIntegrityReportRepairs},
         [] {
             EXPECT_EQ(HolderFrame(1), 1);
             EXPECT_EQ(HolderFrame(2), 0);
             EXPECT_FALSE(FrameRecordExists(2));
             EXPECT_TRUE(EntryExists(1));
             EXPECT_TRUE(EntryExists(2));
         }},
        {"a frame whose chain ends early is shortened to the chain's end",
         [] {
             // Frame 1 claims entries 1 to 3, but the chain from 1 stops at 2, so its last entry
             // becomes 2. Frame 2 is there to hold entry 3, which would otherwise be deleted as
             // unreached and add to the counts.
             PutChain({1, 2});
             PutEntry(3, 0, 0);
             PutFrame(1, 1, 1, 3);
             PutFrame(2, 2, 3, 3);
         },
         {.framesRepaired = 1, .summary = kIntegrityReportRepairs},
         [] {
             EXPECT_EQ(LoadRange(1).lastEntry, 2);
             EXPECT_EQ(LoadRange(2).firstEntry, 3);
         }},
        {"entries of a holder whose frames are shared stay though nothing else holds them",
         [] {
             PutChain({1, 2});
             PutFrame(1, 1, 1, 2, kFrameHolderFramesShared);
         },
         {},
         [] {
             EXPECT_TRUE(EntryExists(1));
             EXPECT_TRUE(EntryExists(2));
         }},
        {"a frame holder of measure 0 goes with its frame and entries",
         [] {
             // Everything is removed without being counted: the expected results are all zero and
             // the summary stays clean, so a caller cannot learn of this removal from the results.
             PutChain({1, 2});
             PutFrame(0, 1, 1, 2);
         },
         {},
         [] {
             EXPECT_FALSE(GFHOLDExists(uint16_t(kStaff), 0));
             EXPECT_FALSE(FrameRecordExists(1));
             EXPECT_FALSE(EntryExists(1));
             EXPECT_FALSE(EntryExists(2));
         }},
        {"an entry no frame reaches goes",
         [] {
             PutChain({1, 2});
             PutFrame(1, 1, 1, 1);
             PutEntry(9, 0, 0);
         },
         // Entry 2 hangs on entry 1's chain past the frame's end; entry 9
         // is reached by nothing.
         {.entriesDeleted = 2, .summary = kIntegrityReportDeletions},
         [] {
             EXPECT_FALSE(EntryExists(9));
             EXPECT_FALSE(EntryExists(2));
             // Removing entry 2 also clears the link that pointed to it, again without a count in
             // linksRepaired.
             EXPECT_EQ(EntryRecord(1).nextEntry, 0);
         }},
        {"a note alteration whose note is gone goes alone",
         [] {
             // Entry 1 has a single note, with id 1. The record for id 7 counts as a note detail
             // fix and not as an orphan, since its entry still exists.
             PutEntry(1, 0, 0);
             PutFrame(1, 1, 1, 1);
             NOTEALTER(uint16_t(1)).SaveForNoteId(1, 1, false);
             NOTEALTER(uint16_t(7)).SaveForNoteId(1, 7, false);
         },
         {.noteDetailFixes = 1, .summary = kIntegrityReportDeletions},
         [] {
             NOTEALTER kept;
             EXPECT_GE(kept.FindForNote(1, 1), 0);
             NOTEALTER gone;
             EXPECT_LT(gone.FindForNote(1, 7), 0);
         }},
        {"the tie alterations of a deleted entry go once",
         [] {
             // Entry 77 is not stored, so both its tie records are orphans. They are removed
             // together and counted as 1, by entry and not by record.
             PutEntry(1, 0, 0);
             PutFrame(1, 1, 1, 1);
             TIEALTER first;
             first.Save(77, 1, kTieAlterKindEnd);
             TIEALTER second;
             second.Save(77, 2, kTieAlterKindEnd);
         },
         {.orphanDetails = 1, .summary = kIntegrityReportDeletions},
         [] { EXPECT_FALSE(AnyRecordOfEntryTag(kTieEndAlterTag)); }},
        {"a smart shape still marked on a live entry stays",
         [] {
             // Shape 5 is marked on the live entry 1 and on entry 50, which does not exist. Just
             // the mark on 50 is an orphan; the shape has to outlive it because entry 1 still
             // refers to it.
             PutEntry(1, 0, 0);
             PutFrame(1, 1, 1, 1);
             SMARTSHAPE shape;
             ASSERT_TRUE(shape.Save(5, false, 0));
             SmartShapeEntMark mark;
             mark.shapeNum = 5;
             ASSERT_TRUE(mark.Save(1, int16_t(0x8000)));
             ASSERT_TRUE(mark.Save(50, int16_t(0x8000)));
         },
         {.orphanDetails = 1, .summary = kIntegrityReportDeletions},
         [] {
             EXPECT_TRUE(SmartShapeExists(5));
             EXPECT_EQ(IncidentsOf(kSmartShapeEntMarkTag, 1), 1);
             EXPECT_EQ(IncidentsOf(kSmartShapeEntMarkTag, 50), 0);
         }},
    };
}

TEST_F(IntegrityDocument, EachDamageIsRepairedCountedAndSummed)
{
    for (const DamageCase& damage : DamageCases()) {
        SCOPED_TRACE(damage.name);
        // Each row needs a document without the leftovers of the row before, so the old one is
        // closed and SetUp builds the score again.
        CloseFreshDocuments({1});
        SetUp();
        damage.build();
        IntegrityResults results;
        const int32_t status = DoTestFileIntegrity(nullptr, false, false, false, &results);
        // Repairs alone do not change the status. With the fourth argument false it is
        // OD_STAT_CONTINUE even when problems were found; they are read from the results.
        EXPECT_EQ(status, OD_STAT_CONTINUE);
        EXPECT_EQ(results.entriesDeleted, damage.expected.entriesDeleted);
        EXPECT_EQ(results.linksRepaired, damage.expected.linksRepaired);
        EXPECT_EQ(results.framesRepaired, damage.expected.framesRepaired);
        EXPECT_EQ(results.frameHoldersRepaired, damage.expected.frameHoldersRepaired);
        EXPECT_EQ(results.orphanDetails, damage.expected.orphanDetails);
        EXPECT_EQ(results.CountNoteDetailFixes(), damage.expected.noteDetailFixes);
        EXPECT_EQ(IntegrityReportSummaryId(results), damage.expected.summary);
        damage.check();
        // The second run uses new results and has to find nothing, which shows that a repair
        // leaves no damage for another pass, such as a link to an entry just deleted.
        IntegrityResults second;
        DoTestFileIntegrity(nullptr, false, false, false, &second);
        EXPECT_FALSE(second.HasProblems()) << "a second check finds nothing more";
    }
}

TEST_F(IntegrityDocument, RepairedFramesAreListedByMeasureStaffAndLayer)
{
    PutChain({1, 2});
    // The frames are stored from measure 3 down to 1, so a report in storage order would fail.
    // Frames 1 and 2 both start at entry 1, and the one in the later measure, 3, is repaired; the
    // frame in measure 1 is repaired for its empty range. That makes two fixed frames.
    PutFrame(3, 1, 1, 2);
    PutFrame(2, 2, 1, 2, 0, 2);
    PutFrame(1, 3, 0, 0, 0, 3);
    IntegrityResults results;
    DoTestFileIntegrity(nullptr, false, false, false, &results);
    ASSERT_EQ(results.fixedFrames.size(), 2u);
    const std::vector<std::string> lines = IntegrityReportLines(results);
    std::vector<std::string> frameLines;
    // Each repaired frame takes three lines at the end of the report, with the measure first and
    // the layer third. Index 0 is thus the measure of the first frame, 2 its layer and 3 the
    // measure of the second.
    for (size_t i = lines.size() - 6; i < lines.size(); ++i)
        frameLines.push_back(lines[i]);
    char format[256] = "";
    char text[256] = "";
    // The expected text is built from the same resource strings as the report, so the test does
    // not depend on their wording.
    LoadResString(7959, format, int(sizeof format));
    snprintf(text, sizeof text, format, 1);
    EXPECT_EQ(frameLines[0], text);
    LoadResString(7961, format, int(sizeof format));
    snprintf(text, sizeof text, format, 4);
    EXPECT_EQ(frameLines[2], text) << "layer 3 is shown as 4";
    LoadResString(7959, format, int(sizeof format));
    snprintf(text, sizeof text, format, 3);
    EXPECT_EQ(frameLines[3], text);
}

TEST_F(IntegrityDocument, AHeldFrameKeepsItsMusicWhenAnIncidentIsStray)
{
    PutChain({1, 2});
    PutFrame(1, 1, 1, 2);
    FrameRecord stray;
    stray.firstEntry = 1;
    stray.lastEntry = 2;
    // Adds a second incident to frame 1, which its holder does reference. The pass must remove
    // this incident alone: deleting by frame number would take the valid range in incident 0 with
    // it.
    ASSERT_GE(stray.Save(1, kAppendIncident), 0);
    DataCheckState state;
    EXPECT_EQ(state.CheckFrames(), OD_STAT_CONTINUE);
    EXPECT_EQ(state.framesDeleted, 1);
    EXPECT_TRUE(FrameRecordExists(1));
    int16_t count = 0;
    FrameRecord range;
    ASSERT_TRUE(LoadFrameRecord(&range, 1, 0, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(range.lastEntry, 2);
}

TEST_F(IntegrityDocument, AFrameNoHolderReferencesGoesWhole)
{
    PutChain({1, 2});
    PutFrame(1, 1, 1, 2);
    FrameRecord loose;
    loose.flags = kFrameRecordHeader;
    ASSERT_GE(loose.Save(9, 0), 0);
    loose.flags = 0;
    ASSERT_GE(loose.Save(9, 1), 0);
    DataCheckState state;
    EXPECT_EQ(state.CheckFrames(), OD_STAT_CONTINUE);
    // Keys are listed by incident, one for frame 1 and two for frame 9, while deletions are
    // counted by frame: both incidents of frame 9 go as 1.
    EXPECT_EQ(state.frameKeysListed, 3);
    EXPECT_EQ(state.framesDeleted, 1);
    EXPECT_FALSE(FrameRecordExists(9));
    EXPECT_TRUE(FrameRecordExists(1));
}

TEST_F(IntegrityDocument, ThePlaceholderStaffIsAlwaysListed)
{
    DataCheckState state;
    // 0x7FFF is the placeholder staff's number. It counts as listed although no list here names
    // it, which keeps CheckStaves from deleting its record.
    EXPECT_TRUE(state.IsStaffListed(0x7FFF));
    EXPECT_TRUE(state.IsStaffListed(kStaff));
    EXPECT_FALSE(state.IsStaffListed(2));
}

TEST_F(IntegrityDocument, AnUnlistedStaffGoesWithItsFrames)
{
    StaffRecord record;
    // Stored without being added to a list, so CheckStaves treats the staff as unlisted.
    ASSERT_TRUE(record.Save(2));
    ASSERT_TRUE(InitPlaceholderStaff());
    PutChain({1});
    FrameRecord range;
    range.firstEntry = 1;
    range.lastEntry = 1;
    ASSERT_GE(range.Save(1, 0), 0);
    GFHOLD holder;
    holder.frames[0] = 1;
    // The holder belongs to staff 2, so deleting that staff has to take the holder and, through
    // frame 1, entry 1 with it. The placeholder staff is in no list either, but stavesDeleted
    // stays at 1.
    ASSERT_TRUE(holder.Save(2, 1));
    DataCheckState state;
    EXPECT_EQ(state.CheckStaves(), OD_STAT_CONTINUE);
    EXPECT_EQ(state.stavesDeleted, 1);
    EXPECT_FALSE(StaffExists(2));
    EXPECT_TRUE(StaffExists(0x7FFF));
    EXPECT_TRUE(StaffExists(kStaff));
    EXPECT_FALSE(GFHOLDExists(2, 1));
    EXPECT_FALSE(EntryExists(1));
}

TEST_F(IntegrityDocument, AnEmptyDocumentCompletesClean)
{
    IntegrityResults results;
    EXPECT_EQ(DoTestFileIntegrity(nullptr, false, true, true, &results), OD_STAT_CONTINUE);
    EXPECT_FALSE(results.HasProblems());
    EXPECT_EQ(IntegrityReportSummaryId(results), kIntegrityReportClean);
}

TEST_F(IntegrityDocument, ProblemsReportedAnswerErrorsFound)
{
    PutEntry(9, 0, 0);
    // Entry 9 is in no frame and is therefore a problem. With the fourth argument true, the check
    // answers OD_STAT_ERRORS_FOUND, and the results pointer may be null.
    EXPECT_EQ(DoTestFileIntegrity(nullptr, false, false, true, nullptr), OD_STAT_ERRORS_FOUND);
}

TEST_F(IntegrityDocument, EntryNumbersNearTheTopOfTheRangeAreMarkedSparsely)
{
    // This is 2147483632, 15 below the largest int32_t. Marks kept in a flat table up to the
    // highest entry number would need over two billion places for these two entries.
    const int32_t high = 0x7FFFFFF0;
    PutChain({1, high});
    PutFrame(1, 1, 1, high);
    IntegrityResults results;
    EXPECT_EQ(DoTestFileIntegrity(nullptr, false, false, false, &results), OD_STAT_CONTINUE);
    EXPECT_FALSE(results.HasProblems());
    EXPECT_TRUE(EntryExists(high));
}

TEST_F(IntegrityDocument, AButtonOfTheProgressDialogStopsAPassAtItsNextPoll)
{
    // None of the 50 entries is held by a frame, so an uninterrupted pass would have more to
    // remove than the 20 it reaches.
    for (int32_t e = 1; e <= 50; ++e)
        PutEntry(e, 0, 0);
    DataCheckState state;
    // Any window stands for the dialog: the poll answers the command cell.
    state.dialog = reinterpret_cast<HWND>(intptr_t(1));
    state.commandId = 2;
    EXPECT_EQ(state.CheckEntries(), OD_STAT_CANCELLED);
    EXPECT_EQ(state.entriesRemoved, 20) << "the pass stops at its first poll, after 20 entries";
    EXPECT_TRUE(EntryExists(50));
    IntegrityResults results;
    EntryMarks visited;
    // The pressed button stays in commandId, so the next pass given the same state stops as well
    // and the cancellation carries through the sequence.
    EXPECT_EQ(RepairEntryChains(visited, results, state), OD_STAT_CANCELLED);
}

TEST_F(IntegrityDocument, AStaffListWhoseFirstSlotNamesNoStaffGoes)
{
    INSTUSED broken;
    // A first slot with staff 0 makes the whole list unusable, so list 40 is deleted and counted
    // as one repaired list.
    broken.inst = 0;
    ASSERT_GE(CreateOtherRecords(kInstUsedTag, 40, 2, &broken), 0);
    IntegrityResults results;
    DoTestFileIntegrity(nullptr, false, false, false, &results);
    EXPECT_EQ(results.instListsRepaired, 1);
    EXPECT_FALSE(OtherRecordExists(kInstUsedTag, 40, 0));
    EXPECT_TRUE(OtherRecordExists(kInstUsedTag, 0, 0)) << "the score's list stays";
}

TEST_F(IntegrityDocument, AMissingEntryLoadsAsAZeroRecordWithItsNumber)
{
    // No entry 42 is stored. The record still carries the number asked for, so callers must judge
    // by the flags or EntryExists whether the entry is there, not by entryNumber.
    const EntryRecord missing(42);
    EXPECT_EQ(missing.entryNumber, 42);
    EXPECT_EQ(missing.prevEntry, 0);
    EXPECT_EQ(missing.nextEntry, 0);
    EXPECT_EQ(missing.flags, 0u);
    EXPECT_EQ(missing.noteCount, 0);
    PutEntry(7, 0, 0);
    const EntryRecord stored(7);
    EXPECT_EQ(stored.flags, kEntryValid);
    EXPECT_EQ(stored.noteCount, 1);
}

}  // namespace

}  // namespace file_integrity_repairs_test

namespace file_integrity_repairs_test {

namespace {

// Saves a shape with both ends on one staff in one measure and adds its mark to that measure. The
// staff is not required to exist, which is how the tests make shapes of a missing staff.
void PutMeasureShape(uint16_t id, int16_t staff, int16_t measure)
{
    SMARTSHAPE shape;
    shape.SetLeftEnd(SsEndPt{staff, measure, 0});
    shape.endTermSeg.endPt = SsEndPt{staff, measure, 512};
    ASSERT_TRUE(shape.Save(id, false, 0));
    SmartShapeMeasMark mark;
    mark.shapeNum = int16_t(id);
    ASSERT_GE(AddMeasMark(mark, measure), 0);
}

int16_t MarksOf(int16_t measure)
{
    int16_t count = 0;
    SmartShapeMeasMark mark;
    // The running count is also the index of the next mark to load; Load fails past the last one,
    // which ends the loop.
    while (mark.Load(measure, count))
        ++count;
    return count;
}

}  // namespace

TEST_F(IntegrityDocument, SmartShapesOfAGoneStaffGoAndMarksOfMissingShapesGoUncounted)
{
    PutMeasureShape(3, 9, 2);       // its staff is gone
    PutMeasureShape(4, kStaff, 2);  // fine
    PutMeasureShape(5, 9, 3);       // gone, alone in its measure
    SmartShapeMeasMark stray;
    stray.shapeNum = 40;            // no such shape
    ASSERT_GE(AddMeasMark(stray, 3), 0);
    DataCheckState state;
    EXPECT_EQ(state.CheckSmartShapes(), OD_STAT_CONTINUE);
    // Measure 2 holds the marks of shapes 3 and 4, measure 3 those of 5 and 40. Shapes 3 and 5 are
    // deleted for their missing staff 9 and counted; the mark of the missing shape 40 goes too but
    // adds nothing.
    EXPECT_EQ(state.shapesDeleted, 2);
    // When the first mark of measure 2 is deleted, the mark of shape 4 moves to index 0. Stepping
    // the index after a deletion would pass over it, and fewer than 4 marks would be examined.
    EXPECT_EQ(state.marksExamined, 4) << "the walk goes on at the mark that took a deleted one's place";
    EXPECT_FALSE(SmartShapeExists(3));
    EXPECT_FALSE(SmartShapeExists(5));
    EXPECT_TRUE(SmartShapeExists(4));
    EXPECT_EQ(MarksOf(2), 1);
    EXPECT_EQ(MarksOf(3), 0);
}

TEST_F(IntegrityDocument, TheSmartShapePassStopsAtAPollWithAButtonPressed)
{
    // All twelve shapes are on the missing staff 9, so every mark the pass reaches costs a shape
    // and the count of deletions shows exactly where it stopped.
    for (uint16_t id = 1; id <= 12; ++id)
        PutMeasureShape(id, 9, 1);
    DataCheckState state;
    state.dialog = reinterpret_cast<HWND>(intptr_t(1));
    state.commandId = 2;
    EXPECT_EQ(state.CheckSmartShapes(), OD_STAT_CANCELLED);
    EXPECT_EQ(state.shapesDeleted, 9) << "the tenth mark polls before it is checked";
}

}  // namespace file_integrity_repairs_test
