// The note mover: copies replace the destination layer, marks choose the
// notes that take part, moves and deletions leave rests, merges into a
// layer without frame act as copies, cross-staffing keeps one record per
// note, and the small tables behind the merge.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "../../velmar/entry/score_slots.h"
#include "stv/entrytools/special_tool_handles.h"
#include "stv/pagetools/note_mover.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_detail_copy.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/records/timesig.h"
#include "velmar/midifile/beat_grid.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/view/selection_list.h"

namespace note_mover_test {

namespace {

// Two distinct nonzero pitch words. Zero is taken: Note reads it as a rest, and Pitches reports a
// rest as 0.
constexpr uint16_t kLow = 0x0010;
constexpr uint16_t kHigh = 0x0050;
constexpr int16_t kNoteItemKind = 10830;

struct Note {
    uint16_t pitch = 0;  // 0: a rest
    bool grace = false;
};

// Gives each test a document with staves in slots 1 to 3, two common-time measures, and a
// selection list of its own that the mover reads its marks from. The helpers write and read layers
// through stored frames, so a test compares what was saved and not a frame still in memory.
class NoteMover : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        MakeScoreSlots({1, 2, 3});
        AppendCommonTimeMeasures(2);
        // The selection list is reached through one global pointer, so the list that was current
        // is kept here for TearDown to put back.
        kept = GetSelectionList();
        SetSelectionList(&items);
    }
    void TearDown() override
    {
        // The global pointer must leave items before the fixture goes, or it would point at a
        // destroyed member.
        SetSelectionList(kept);
        items.Clear(false);
        RecordAccessDocument::TearDown();
    }
    static STVMUSICPOINT Cell(int16_t slot, int16_t measure)
    {
        STVMUSICPOINT cell;
        cell.slot = slot;
        cell.measure = measure;
        return cell;
    }
    // Quarter notes (or rests; graces without duration), one note each with
    // note id 1.
    static void Store(int16_t staff, int16_t measure, int16_t layer, const std::vector<Note>& notes)
    {
        TGRAF frame;
        for (const Note& n : notes) {
            TENTRY entry;
            // A quarter is 1024, so four of them fill a common-time measure of 4096. The 256 of a
            // grace is only its notated value and takes no room in the measure.
            entry.notatedDuration = n.grace ? 256 : 1024;
            // A rest is a valid entry without kEntryIsNote. Its note count and notes are left as
            // the new entry has them.
            entry.flags = kEntryValid | (n.pitch ? kEntryIsNote : 0u) | (n.grace ? uint32_t(kEntryGraceNote) : 0u);
            if (n.pitch) {
                entry.SetNoteCount(1);
                entry.notes[0] = {n.pitch, kNoteInUse | (1u << 16)};
            }
            frame.AppendEntryCopy(entry);
        }
        // Starts are counted from 0 before saving: three quarters begin at 0, 1024 and 2048.
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
    }
    static TGRAF Load(int16_t staff, int16_t measure, int16_t layer)
    {
        TGRAF frame;
        frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, nullptr, false, false, nullptr);
        return frame;
    }
    // The pitch word of each entry's first note; 0 for a rest.
    static std::vector<uint16_t> Pitches(int16_t staff, int16_t measure, int16_t layer)
    {
        TGRAF frame = Load(staff, measure, layer);
        std::vector<uint16_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY* e = frame.GetEntry(i);
            // The note count is tested before notes[0] is read, so an entry without notes counts
            // as 0, like a rest.
            out.push_back((e->flags & kEntryIsNote) && e->noteCount > 0 ? e->notes[0].pitchWord : uint16_t(0));
        }
        return out;
    }
    // Entry numbers identify stored entries. Equal lists before and after an operation mean that
    // the same entries were kept, while equal pitches alone would not show that.
    static std::vector<int32_t> Numbers(int16_t staff, int16_t measure, int16_t layer)
    {
        TGRAF frame = Load(staff, measure, layer);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(frame.GetEntry(i)->entryNumber);
        return out;
    }
    // One note item per entry of the layer, marked where `marks` says.
    void Select(int16_t staff, int16_t measure, int16_t layer, const std::vector<bool>& marks)
    {
        // Each call replaces the earlier selection. The items carry the entry numbers found now,
        // so Select has to come after the Store whose notes it should mark.
        items.Clear(false);
        TGRAF frame = Load(staff, measure, layer);
        for (int32_t i = 0; i < frame.GetEntryCount() && i < int32_t(marks.size()); ++i) {
            const TENTRY* e = frame.GetEntry(i);
            // A rest gets no item but still uses up its position in marks. For rest, low, rest,
            // high the marks {false, true, false, false} therefore mark the low note.
            if (!(e->flags & kEntryIsNote))
                continue;
            SELECTIONS item;
            item.itemKind = kNoteItemKind;
            item.SetKey(uint32_t(e->entryNumber));
            // Unmarked notes are in the list too. Being listed does not choose a note; only the
            // mark does.
            item.marked = marks[size_t(i)];
            NoteSelectStuff stuff;
            // The whole note goes in, its id in the note word included, since the entry number
            // alone does not tell which note of an entry is meant.
            stuff.note = e->notes[0];
            item.SetAuxData(stuff);
            items.Add(item);
        }
    }
    SelectionList items;
    SelectionList* kept = nullptr;
};

}  // namespace

TEST_F(NoteMover, AWholeLayerCopyReplacesTheDestinationLayerWithNewEntries)
{
    Store(1, 1, 0, {{kLow}, {kLow}, {kHigh}});
    // The destination starts with fewer notes and other pitches than the source, so anything left
    // of it would show in the result.
    Store(2, 1, 0, {{kHigh}, {kHigh}});
    const std::vector<int32_t> source = Numbers(1, 1, 0);
    const std::vector<int32_t> replaced = Numbers(2, 1, 0);
    // With true for the whole layer all notes take part, and no selection has to be made first.
    ASSERT_TRUE(MoveNotesInLayer(Cell(1, 1), Cell(2, 1), kNoteMoverCopy, true, 0));
    EXPECT_EQ(Pitches(2, 1, 0), (std::vector<uint16_t>{kLow, kLow, kHigh}));
    // The copies must have numbers of their own. If both layers shared an entry, a change to one
    // would reach the other.
    for (int32_t number : Numbers(2, 1, 0)) {
        for (int32_t s : source)
            EXPECT_NE(number, s);
    }
    // The replaced entries must be gone from the document itself, not merely unlinked from the
    // layer.
    for (int32_t old : replaced)
        EXPECT_FALSE(EntryExists(old));
    EXPECT_EQ(Numbers(1, 1, 0), source);
    EXPECT_EQ(Pitches(1, 1, 0), (std::vector<uint16_t>{kLow, kLow, kHigh}));
}

TEST_F(NoteMover, WithoutTheWholeLayerUnmarkedEntriesBecomeRestsAndGracesVanish)
{
    Store(1, 1, 0, {{kLow}, {kHigh, true}, {kHigh}, {kLow}});
    Select(1, 1, 0, {true, false, false, true});
    ASSERT_TRUE(MoveNotesInLayer(Cell(1, 1), Cell(2, 1), kNoteMoverCopy, false, 0));
    // Four entries become three. The unmarked quarter turns into a rest, so the last note still
    // starts at 2048; the unmarked grace has no duration and needs nothing to hold its place.
    EXPECT_EQ(Pitches(2, 1, 0), (std::vector<uint16_t>{kLow, 0, kLow}));
    // The source keeps everything in a copy.
    EXPECT_EQ(Pitches(1, 1, 0), (std::vector<uint16_t>{kLow, kHigh, kHigh, kLow}));
}

TEST_F(NoteMover, AMoveTakesTheMarkedNotesOutOfTheSource)
{
    Store(1, 1, 0, {{kLow}, {kHigh}});
    Select(1, 1, 0, {false, true});
    ASSERT_TRUE(MoveNotesInLayer(Cell(1, 1), Cell(2, 2), kNoteMoverMove, false, 0));
    // The rest on beat 1 keeps the moved note at 1024, where it stood in the source. The source
    // gets a rest in the note's place for the same reason.
    EXPECT_EQ(Pitches(2, 2, 0), (std::vector<uint16_t>{0, kHigh}));
    EXPECT_EQ(Pitches(1, 1, 0), (std::vector<uint16_t>{kLow, 0}));
}

TEST_F(NoteMover, DeleteRemovesTheMarkedNotesAndWithTheWholeLayerSavesTheFrameUnchanged)
{
    Store(1, 1, 0, {{kLow}, {kHigh}});
    const std::vector<int32_t> numbers = Numbers(1, 1, 0);
    // A delete of the whole layer takes no note out: the frame is saved again with the same entry
    // numbers and pitches.
    ASSERT_TRUE(MoveNotesInLayer(Cell(1, 1), Cell(1, 1), kNoteMoverDelete, true, 0));
    EXPECT_EQ(Numbers(1, 1, 0), numbers);
    EXPECT_EQ(Pitches(1, 1, 0), (std::vector<uint16_t>{kLow, kHigh}));
    Select(1, 1, 0, {true, false});
    // The destination cell is slot 0, measure 0, and the delete still succeeds, working on the
    // source alone.
    ASSERT_TRUE(MoveNotesInLayer(Cell(1, 1), Cell(0, 0), kNoteMoverDelete, false, 0));
    EXPECT_EQ(Pitches(1, 1, 0), (std::vector<uint16_t>{0, kHigh}));
}

TEST_F(NoteMover, ASourceSlotWithoutStaffAnswersFalseAndADestinationWithoutStaffChangesNothing)
{
    Store(1, 1, 0, {{kLow}});
    // MakeScoreSlots filled slots 1 to 3 only, so neither slot 7 here nor slot 9 below has a
    // staff.
    EXPECT_FALSE(MoveNotesInLayer(Cell(7, 1), Cell(1, 1), kNoteMoverCopy, true, 0));
    // The answer is true although nothing was moved. The source must keep its note, because a move
    // that emptied it first would lose the music.
    EXPECT_TRUE(MoveNotesInLayer(Cell(1, 1), Cell(9, 1), kNoteMoverMove, true, 0));
    EXPECT_EQ(Pitches(1, 1, 0), (std::vector<uint16_t>{kLow}));
}

TEST_F(NoteMover, ACopyLongerThanTheDestinationMeasureIsRebarredIntoTheNextMeasure)
{
    // Six quarters make 6144, which is 2048 more than the measure holds. The first four stay and
    // the last two go to measure 2 of the destination staff.
    Store(1, 1, 0, {{kLow}, {kLow}, {kHigh}, {kHigh}, {kLow}, {kHigh}});
    ASSERT_TRUE(MoveNotesInLayer(Cell(1, 1), Cell(2, 1), kNoteMoverCopy, true, 0));
    EXPECT_EQ(Pitches(2, 1, 0), (std::vector<uint16_t>{kLow, kLow, kHigh, kHigh}));
    const std::vector<uint16_t> next = Pitches(2, 2, 0);
    // Only the two carried notes are fixed here; the next measure may hold further entries after
    // them.
    ASSERT_GE(next.size(), 2u);
    EXPECT_EQ(next[0], kLow);
    EXPECT_EQ(next[1], kHigh);
    // Music that fits stays as it came.
    Store(1, 2, 0, {{kHigh}});
    ASSERT_TRUE(MoveNotesInLayer(Cell(1, 2), Cell(3, 2), kNoteMoverCopy, true, 0));
    // One entry comes back: the 3072 left over in the measure is not filled with rests.
    EXPECT_EQ(Pitches(3, 2, 0), (std::vector<uint16_t>{kHigh}));
}

TEST_F(NoteMover, RequantisingALayerWritesItsTripletBeatAsATuplet)
{
    TGRAF frame;
    // 341 + 341 + 342 = 1024, one beat split in three. The rests of 1024 and 2048 bring the
    // measure to 4096. The third part is 342 because 1024 does not divide evenly by three.
    for (const int16_t duration : {341, 341, 342, 1024, 2048}) {
        TENTRY entry;
        entry.notatedDuration = duration;
        entry.flags = kEntryValid | (duration < 1024 ? kEntryIsNote : 0u);
        if (duration < 1024) {
            entry.SetNoteCount(1);
            entry.notes[0] = {kLow, kNoteInUse | (1u << 16)};
        }
        frame.AppendEntryCopy(entry);
    }
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, 1, 1, 0, nullptr, 0, false, false, 0);
    TIMESIG common;
    common.SetForStaffMeasure(1, 1);
    // Requantising runs between StartQuantizer and EndQuantizer, and the beat table is built from
    // the measure's own time signature before the layer is handed over.
    ASSERT_TRUE(StartQuantizer());
    BuildBeatTable(common, common.GetMeasureDuration());
    RequantizeLayer(1, 1, 0, 0);
    EndQuantizer();
    const TGRAF after = Load(1, 1, 0);
    ASSERT_GE(after.GetEntryCount(), 3);
    // The tuplet starts on the first entry of the beat, and the entry after the three notes must
    // not start another.
    EXPECT_TRUE(after.GetEntry(0)->flags & kEntryStartsTuplet) << "the beat of three";
    EXPECT_FALSE(after.GetEntry(3)->flags & kEntryStartsTuplet);
}

TEST_F(NoteMover, AMergeIntoALayerWithoutFrameActsAsACopyOrMove)
{
    struct Case {
        int32_t mode;
        std::vector<uint16_t> sourceAfter;
    };
    // Both modes must give the same destination. They differ in the source: the copy leaves kHigh
    // there, the move leaves a rest.
    for (const Case& c : {Case{kNoteMoverCopyMerge, {kLow, kHigh}}, Case{kNoteMoverMoveMerge, {kLow, 0}}}) {
        SCOPED_TRACE(c.mode);
        // The first case has filled the destination layer, so the second needs an empty document,
        // with slots and measures built anew.
        GetDocumentList().ClearDocument(kDocument);
        MakeScoreSlots({1, 2, 3});
        AppendCommonTimeMeasures(2);
        Store(1, 1, 1, {{kLow}, {kHigh}});
        // Layer 0 of the destination does have a frame. It must come through unchanged, since the
        // merge concerns layer 1 alone.
        Store(2, 1, 0, {{kLow}});
        Select(1, 1, 1, {false, true});
        // The condition under test: with a frame in this layer the call would be a real merge.
        ASSERT_FALSE(LayerHasFrame(2, 1, 1));
        ASSERT_TRUE(MoveNotesInLayer(Cell(1, 1), Cell(2, 1), c.mode, false, 1));
        EXPECT_EQ(Pitches(2, 1, 1), (std::vector<uint16_t>{0, kHigh}));
        EXPECT_EQ(Pitches(2, 1, 0), (std::vector<uint16_t>{kLow}));
        EXPECT_EQ(Pitches(1, 1, 1), c.sourceAfter);
    }
}

// The notes of a layer as (start, pitch) pairs.
std::vector<std::pair<int32_t, uint16_t>> Placed(const TGRAF& frame)
{
    std::vector<std::pair<int32_t, uint16_t>> out;
    // Starts are taken from elapsed, so callers run CalcElapsedAndDurations first. Rests are left
    // out, which lets a merge divide the silence as it likes without changing the pairs.
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* e = frame.GetEntry(i);
        if ((e->flags & kEntryIsNote) && e->noteCount > 0)
            out.emplace_back(e->elapsed, e->notes[0].pitchWord);
    }
    return out;
}

TEST_F(NoteMover, AppendingToADestinationOfRestsStartsTheNotesAtZero)
{
    Store(1, 1, 0, {{0}, {kLow}, {kHigh}, {0}});
    Store(2, 1, 0, {{0}, {0}, {0}, {0}});
    // The destination has no note to append after, so the music begins at 0. The source's leading
    // rest is dropped as well: kLow goes from 1024 to 0 and kHigh from 2048 to 1024.
    ASSERT_TRUE(MoveNotesInLayer(Cell(1, 1), Cell(2, 1), kNoteMoverAppend, true, 0));
    TGRAF merged = Load(2, 1, 0);
    merged.CalcElapsedAndDurations(0);
    EXPECT_EQ(Placed(merged), (std::vector<std::pair<int32_t, uint16_t>>{{0, kLow}, {1024, kHigh}}));
    EXPECT_EQ(Pitches(1, 1, 0), (std::vector<uint16_t>{0, kLow, kHigh, 0}));
}

TEST_F(NoteMover, ACopyMergeKeepsTheDestinationsNotesBesideTheMarkedOnes)
{
    Store(1, 1, 0, {{0}, {kLow}, {0}, {0}});
    Store(2, 1, 0, {{kHigh}, {0}, {0}, {0}});
    // The source has a rest where the destination has kHigh, and a merged rest must not wipe out
    // that note. In a plain copy the rest would replace it.
    ASSERT_TRUE(MoveNotesInLayer(Cell(1, 1), Cell(2, 1), kNoteMoverCopyMerge, true, 0));
    TGRAF merged = Load(2, 1, 0);
    merged.CalcElapsedAndDurations(0);
    EXPECT_EQ(Placed(merged), (std::vector<std::pair<int32_t, uint16_t>>{{0, kHigh}, {1024, kLow}}));
}

TEST_F(NoteMover, NoteAttachedExpressionsOfTheSourceStaffFollowACopyPastOtherStavesAssignments)
{
    constexpr uint16_t kAttached = 1;
    constexpr uint16_t kMeasureWide = 2;
    // The two definitions differ in their horizontal mode alone: 3 for the note-attached one, 0
    // for the measure-wide one. The copy has to look up the definition to tell their assignments
    // apart.
    for (auto [id, mode] : {std::pair{kAttached, 3}, std::pair{kMeasureWide, 0}}) {
        TextExprDef definition;
        ExprPlacement placement;
        placement.horizontalMode = mode;
        SetPlacement(definition, placement);
        ASSERT_TRUE(definition.Save(id));
    }
    // Assignments of the two staves interleaved: staff 1 at beat 1, staff 2,
    // staff 1 at beat 2, staff 1 measure-wide at beat 3, staff 1 on the rest.
    struct Placed {
        int16_t staff;
        uint16_t id;
        int32_t position;
    };
    // Staff 2's assignment lies between those of staff 1. A scan that stopped at the first other
    // staff would miss the one at 1024.
    for (const Placed& p : {Placed{1, kAttached, 0}, Placed{2, kAttached, 0}, Placed{1, kAttached, 1024},
                            Placed{1, kMeasureWide, 2048}, Placed{1, kAttached, 3072}}) {
        MEASEXPRASSIGN assign;
        assign.dynumber = int16_t(p.id);
        assign.staffAssign = p.staff;
        // The position is stored in two halves, the low 16 bits unsigned and the rest signed. The
        // positions used here fit the low half: 3072 gives low 3072, high 0.
        assign.horzVduOffLo = uint16_t(p.position & 0xFFFF);
        assign.horzVduOffHi = int16_t(p.position >> 16);
        ASSERT_GE(assign.SaveNew(1), 0);
    }
    Store(1, 1, 0, {{kLow}, {kHigh}, {kLow}, {0}});
    ASSERT_TRUE(MoveNotesInLayer(Cell(1, 1), Cell(2, 2), kNoteMoverCopy, true, 0));
    std::vector<std::pair<int16_t, int32_t>> copied;
    MEASEXPRASSIGN assign;
    // The indexes of a measure's assignments run on from 0, and the first failed Load ends the
    // loop.
    for (int16_t index = 0; assign.Load(2, index); ++index)
        copied.emplace_back(assign.staffAssign, assign.GetMeasurePos());
    // Two of the five follow the copy, now on staff 2. The others stay behind: one belongs to
    // staff 2, the one at 2048 is measure-wide, and the one at 3072 has only a rest under it.
    EXPECT_EQ(copied, (std::vector<std::pair<int16_t, int32_t>>{{2, 0}, {2, 1024}}));
    int16_t count = 0;
    ASSERT_TRUE(assign.Load(1, 0, &count));
    // The source measure still has its five assignments, so the copy took none away.
    EXPECT_EQ(count, 5);
}

TEST_F(NoteMover, AMergeIntoTheSameCellKeepsTheNoteDetailsOfTheMergedNotes)
{
    Store(1, 1, 0, {{0}, {kLow}, {0}, {kHigh}});
    const int32_t dotted = Numbers(1, 1, 0)[1];
    {
        TGRAF frame = Load(1, 1, 0);
        // The entry's flag and the detail record are set up together. The record's first word, 1,
        // matches the id that Store gives its notes, and the 7 is the value looked for at the end.
        frame.GetEntry(1)->flags |= kEntryHasDotOrTieAlters;
        SaveTGF(&frame, 1, 1, 0, nullptr, 0, false, false, 0);
        const int16_t record[5] = {1, 7, 0, 0, 0};
        ASSERT_GE(CreateEntryDetailRecord(kDotOffsetTag, dotted, record), 0);
    }
    Select(1, 1, 0, {false, true, false, false});
    // Source and destination are the same layer, so the merge rewrites the very entries its
    // details are read from. The details have to outlive that rewriting.
    ASSERT_TRUE(MoveNotesInLayer(Cell(1, 1), Cell(1, 1), kNoteMoverCopyMerge, false, 0));
    TGRAF merged = Load(1, 1, 0);
    merged.CalcElapsedAndDurations(0);
    // Stays 0 when no note is found at 1024, which the check after the loop turns into a failure.
    int32_t at1024 = 0;
    int16_t noteId = 0;
    for (int32_t i = 0; i < merged.GetEntryCount(); ++i) {
        const TENTRY* e = merged.GetEntry(i);
        // The merged note is found by its start, because its entry number need not be the one it
        // had before.
        if (e->elapsed == 1024 && (e->flags & kEntryIsNote) && e->noteCount > 0) {
            at1024 = e->entryNumber;
            noteId = GetNoteId(e->notes[0]);
            EXPECT_EQ(e->notes[0].pitchWord, kLow);
        }
    }
    ASSERT_NE(at1024, 0);
    int16_t record[5] = {};
    ASSERT_GE(FindNoteDetail(kDotOffsetTag, at1024, noteId, record, nullptr), 0);
    EXPECT_EQ(record[1], 7);
}

TEST_F(NoteMover, CrossStaffingKeepsOneRecordPerNoteAndItsOwnSlotRemovesTheMark)
{
    Store(1, 1, 0, {{kLow}, {kHigh}});
    const int32_t entry = Numbers(1, 1, 0)[0];
    Select(1, 1, 0, {true, false});
    // Loads the frame and the record anew on each call, so each step is judged by what was stored.
    // Without a record the count and staff read 0, whatever the failed load left in the variables.
    auto crossStaff = [&]() {
        TGRAF frame = Load(1, 1, 0);
        int16_t record[5] = {};
        int16_t count = 0;
        const bool has = LoadEntryDetailRecord(kCrossStaffNoteTag, entry, 0, record, &count);
        struct Seen {
            bool marked;
            bool entryFlag;
            int16_t records;
            int16_t staff;
        };
        return Seen{(frame.GetEntry(0)->notes[0].noteWord & kNoteCrossStaff) != 0,
                    (frame.GetEntry(0)->flags & kEntryHasCrossStaffNotes) != 0, has ? count : int16_t(0),
                    has ? record[1] : int16_t(0)};
    };
    EXPECT_TRUE(CrossStaffNotesInLayer(Cell(1, 1), Cell(2, 1), 0));
    auto seen = crossStaff();
    EXPECT_TRUE(seen.marked);
    EXPECT_TRUE(seen.entryFlag);
    EXPECT_EQ(seen.records, 1);
    EXPECT_EQ(seen.staff, 2);
    EXPECT_TRUE(CrossStaffNotesInLayer(Cell(1, 1), Cell(3, 1), 0));
    seen = crossStaff();
    // The second call changes the staff in the existing record. A count of 2 would leave the note
    // with two competing staves.
    EXPECT_EQ(seen.records, 1);
    EXPECT_EQ(seen.staff, 3);
    // Giving the note back to its own slot undoes the cross-staffing: the mark on the note and the
    // record go together.
    EXPECT_TRUE(CrossStaffNotesInLayer(Cell(1, 1), Cell(1, 1), 0));
    seen = crossStaff();
    EXPECT_FALSE(seen.marked);
    EXPECT_EQ(seen.records, 0);
    // Nothing cross-staffed and nothing to give: no change.
    EXPECT_FALSE(CrossStaffNotesInLayer(Cell(1, 1), Cell(1, 1), 0));
}

TEST_F(NoteMover, DeletingACrossStaffedNoteFromTheSourceOnlyRemovesItsCrossStaffRecord)
{
    Store(1, 1, 0, {{kLow}});
    const int32_t entry = Numbers(1, 1, 0)[0];
    Select(1, 1, 0, {true});
    ASSERT_TRUE(CrossStaffNotesInLayer(Cell(1, 1), Cell(2, 1), 0));
    ASSERT_TRUE(MoveNotesInLayer(Cell(1, 1), Cell(1, 1), kNoteMoverDelete, false, 0));
    // The delete is spent on the cross-staffing. The note itself stays in the layer, back on its
    // own staff.
    EXPECT_EQ(Pitches(1, 1, 0), (std::vector<uint16_t>{kLow}));
    int16_t record[5] = {};
    EXPECT_FALSE(LoadEntryDetailRecord(kCrossStaffNoteTag, entry, 0, record, nullptr));
    EXPECT_EQ(Load(1, 1, 0).GetEntry(0)->notes[0].noteWord & kNoteCrossStaff, 0u);
}

TEST_F(NoteMover, TheBeatTableHoldsEachBeatThenTheMeasureEndThenTheLargestStart)
{
    TIMESIG time;
    time.Set(3, 1024, false, false);
    BuildBeatTable(time, time.GetMeasureDuration());
    const STVLIST<NoteMoverBeat>& table = GetBeatTable();
    // Three beats of 1024 end at 3072. The row there is open-ended, so a time past the measure
    // still falls into a row, and the last start is larger than any time a search can ask for.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {0, 1024}, {1024, 1024}, {2048, 1024}, {3072, INT32_MAX}, {INT32_MAX, 0}};
    // The count must be right before the loop indexes the table by the expected rows.
    ASSERT_EQ(table.GetCount(), int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(table.GetItems()[i].start, expected[i].first) << i;
        EXPECT_EQ(table.GetItems()[i].length, expected[i].second) << i;
    }
}

TEST_F(NoteMover, RecordsAreClippedAtTheMeasureEndAndTheFirstOneBeyondEndsTheList)
{
    CptrList list;
    // One record for each case: the first lies inside the measure, the second runs over its end at
    // 4096, and the third starts exactly on it.
    for (auto [start, end] : {std::pair{0, 1024}, std::pair{2048, 5000}, std::pair{4096, 4500}}) {
        CPTRRECORD record{};
        record.start = start;
        record.end = end;
        list.Append(record);
    }
    list.AppendTerminator();
    // The answer tells whether the list changed. 5000 is cut to 4096 and the third record becomes
    // the terminator, so a second call finds nothing to do and answers false.
    EXPECT_TRUE(ClipRecordsToMeasure(list, 4096));
    EXPECT_EQ(list.At(0)->end, 1024);
    EXPECT_EQ(list.At(1)->end, 4096);
    EXPECT_TRUE(list.At(2)->IsTerminator());
    EXPECT_EQ(list.CountRecords(), 2);
    EXPECT_FALSE(ClipRecordsToMeasure(list, 4096));
}

TEST_F(NoteMover, OptionTwoHundredThreeKeepsOneToSevenAndStoresOneOtherwise)
{
    // The option outlives the test, so its value is read first and put back at the end.
    const int32_t before = GetOption203();
    // 7 and 8 lie on either side of the upper limit, 0 just below the lower one. A value out of
    // range becomes 1 and is not moved to the nearest limit: 8 gives 1, not 7.
    for (auto [set, stored] : {std::pair{4, 4}, std::pair{7, 7}, std::pair{0, 1}, std::pair{8, 1}, std::pair{-3, 1}}) {
        SetOption203(set);
        EXPECT_EQ(GetOption203(), stored) << set;
    }
    SetOption203(before);
}

TEST_F(NoteMover, TheNoteSlotOfANoteItemGivesTheNoteAndItsEntryFlag)
{
    NoteSelectStuff stuff;
    stuff.note = {kHigh, kNoteInUse | (3u << 16)};
    stuff.entryFlags = 0x2000000;
    ENOTE slot{0, 0};
    uint32_t flag = 0;
    EXPECT_TRUE(stuff.GetNoteSlot(&slot, &flag));
    EXPECT_EQ(slot, stuff.note);
    EXPECT_EQ(flag, 0x2000000u);
    // The flag pointer may be null when the caller wants only the note.
    EXPECT_TRUE(stuff.GetNoteSlot(&slot, nullptr));
}

}  // namespace note_mover_test
