// Detail records follow copied entries: matched by position, grace and
// voice-2 bits and occurrence, note by note for note-attached kinds.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/database_class_mgr.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_detail_copy.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/entry/layer_frame.h"

namespace note_detail_copy_test {

namespace {

constexpr uint32_t kNote = kEntryValid | kEntryIsNote;
constexpr uint16_t kCrossStaffTag = 1036;
constexpr uint16_t kTupletDefTag = 1072;

// Where an entry sits in a frame and the flag bits that set it apart from others at the same
// position.
struct Placed {
    int32_t elapsed;
    uint32_t extraFlags;  // grace, voice 2
};

// The tests fill a source and a destination frame, store detail records under the source's entry
// numbers, run the copy and then look for records under the destination's entry numbers.
class NoteDetailCopy : public RecordAccessDocument {
protected:
    // Stored one-note entries (note id 1) at the positions given.
    static void Fill(LTGRAF& frame, const std::vector<Placed>& placed, uint32_t flags = 0)
    {
        for (const Placed& p : placed) {
            TENTRY entry;
            entry.flags = kNote | p.extraFlags | flags;
            entry.SetNoteCount(1);
            // The note id sits in the note word from bit 16 up, so 1u << 16 gives id 1. The detail
            // records below name that id in their first word.
            entry.notes[0] = {0x10, kNoteInUse | (1u << 16)};
            // Detail records are filed under an entry number, so the entry must be stored and have
            // its number before a test can attach any.
            entry.entryNumber = entry.StoreEntry(0, 0, 0);
            ASSERT_NE(entry.entryNumber, 0);
            entry.SetElapsed(p.elapsed);
            ASSERT_GE(frame.AppendEntryCopy(entry), 0);
        }
    }
    static void StoreDot(int32_t entryNumber, int16_t horizPos)
    {
        const int16_t record[5] = {1, horizPos, 0, 0, 0};
        ASSERT_GE(CreateEntryDetailRecord(kDotOffsetTag, entryNumber, record), 0);
    }
    // Gives the second word of the dot record for note 1, or -1 when there is none. Stored offsets
    // must therefore differ from -1 to be told apart from a missing record.
    static int16_t DotOf(int32_t entryNumber)
    {
        int16_t record[5] = {};
        return FindNoteDetail(kDotOffsetTag, entryNumber, 1, record, nullptr) >= 0 ? record[1] : -1;
    }
    // Passes all source entries and the widest time range, so only the matching rules decide what
    // is copied. The result tells whether the copy changed anything.
    static bool Copy(LTGRAF& source, LTGRAF& dest, bool copyTuplets, bool add, const NoteIdMap* map = nullptr)
    {
        return CopyNoteDetails(1, 1, source.GetEntry(0), int16_t(source.GetEntryCount()), 0, 0x7FFFFFFF, 2, 1, dest, 0,
                               GetEntryDetailKinds(), copyTuplets, add, true, map);
    }
};

TEST_F(NoteDetailCopy, EntriesMatchByPositionGraceVoiceAndOccurrence)
{
    struct Case {
        const char* name;
        std::vector<Placed> source;
        std::vector<Placed> dest;
        std::vector<int16_t> expectedDots;  // per destination entry, -1 = none
    };
    // Source entry i gets a dot at 10 + i, so {10, 11} means that the first destination entry took
    // the first source's record and the second took the second's. A source at 1024 still matches a
    // destination at 1025, but not one at 1026.
    const Case cases[] = {
        {"grace and main note at one position",
         {{0, kEntryGraceNote}, {0, 0}},
         {{0, kEntryGraceNote}, {0, 0}},
         {10, 11}},
        {"first and second voice at one position",
         {{0, 0}, {0, kEntryInVoice2}},
         {{0, 0}, {0, kEntryInVoice2}},
         {10, 11}},
        {"two grace notes keep their order", {{0, kEntryGraceNote}, {0, kEntryGraceNote}},
         {{0, kEntryGraceNote}, {0, kEntryGraceNote}}, {10, 11}},
        {"destination shifted by 1 VDU", {{1024, 0}}, {{1025, 0}}, {10}},
        {"destination shifted by 2 VDU", {{1024, 0}}, {{1026, 0}}, {-1}},
        {"no grace counterpart", {{0, kEntryGraceNote}}, {{0, 0}}, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LTGRAF source, dest;
        // The source flag marks entries that have dot records. The destination is filled without
        // it, so a flag seen there later was set by the copy.
        Fill(source, c.source, kEntryHasDotOrTieAlters);
        Fill(dest, c.dest);
        for (int32_t i = 0; i < source.GetEntryCount(); ++i)
            StoreDot(source.GetEntry(i)->entryNumber, int16_t(10 + i));
        Copy(source, dest, true, false);
        for (int32_t i = 0; i < dest.GetEntryCount(); ++i) {
            EXPECT_EQ(DotOf(dest.GetEntry(i)->entryNumber), c.expectedDots[size_t(i)]) << "entry " << i;
            // Flag and record must agree: an entry with no match gets neither.
            EXPECT_EQ((dest.GetEntry(i)->flags & kEntryHasDotOrTieAlters) != 0, c.expectedDots[size_t(i)] != -1);
        }
    }
}

TEST_F(NoteDetailCopy, ReplacingDeletesTheDestinationsRecordsOfTheKindEvenWithoutSourceRecords)
{
    struct Case {
        const char* name;
        bool add;
        int16_t destRecordsAfter;
    };
    // The destination begins with one dot record and the source has none. Replacing clears the
    // kind first, leaving 0, while adding keeps the existing record, leaving 1.
    const Case cases[] = {{"replace", false, 0}, {"add", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LTGRAF source, dest;
        Fill(source, {{0, 0}}, kEntryHasDotOrTieAlters);  // flagged, but no record of its own
        Fill(dest, {{0, 0}});
        StoreDot(dest.GetEntry(0)->entryNumber, 5);
        Copy(source, dest, true, c.add);
        EXPECT_EQ(CountEntryDetailIncidents(kDotOffsetTag, dest.GetEntry(0)->entryNumber), c.destRecordsAfter);
    }
}

TEST_F(NoteDetailCopy, CrossStaffNoteWithoutSourceRecordLosesItsBitAndReportsAChange)
{
    struct Case {
        const char* name;
        bool sourceHasRecord;
        bool destBitBefore;
        bool destBitAfter;
        bool changed;
    };
    // A change is reported when the bit is cleared or a record is copied. With no source record
    // and the bit already clear there is nothing to do, so the answer is false.
    const Case cases[] = {
        {"no source record, bit set", false, true, false, true},
        {"no source record, bit clear", false, false, false, false},
        {"source record", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LTGRAF source, dest;
        Fill(source, {{0, 0}}, kEntryHasCrossStaffNotes);
        Fill(dest, {{0, 0}});
        if (c.sourceHasRecord) {
            const int16_t record[5] = {1, 3, 0, 0, 0};
            ASSERT_GE(CreateEntryDetailRecord(kCrossStaffTag, source.GetEntry(0)->entryNumber, record), 0);
        }
        // Sets the bit in the frame's note directly, with no record behind it, so the copy has a
        // stale bit to clear.
        if (c.destBitBefore)
            dest.GetEntry(0)->notes[0].noteWord |= kNoteCrossStaff;
        // This call also performs the copy, so the bit can only be checked after it.
        EXPECT_EQ(Copy(source, dest, true, false), c.changed);
        EXPECT_EQ((dest.GetEntry(0)->notes[0].noteWord & kNoteCrossStaff) != 0, c.destBitAfter);
    }
}

TEST_F(NoteDetailCopy, TupletDefinitionsAreCopiedOnlyWhenAsked)
{
    struct Case {
        const char* name;
        bool copyTuplets;
        int16_t expectedFirstWord;
    };
    // The first word tells whose definition survives: 3 is the source's, 9 the destination's own.
    const Case cases[] = {{"copy tuplets", true, 3}, {"leave tuplets", false, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LTGRAF source, dest;
        Fill(source, {{0, 0}}, kEntryStartsTuplet);
        Fill(dest, {{0, 0}});
        const int16_t sourceDef[5] = {3, 512, 2, 512, 0};
        const int16_t destDef[5] = {9, 256, 8, 256, 0};
        ASSERT_GE(CreateEntryDetailRecord(kTupletDefTag, source.GetEntry(0)->entryNumber, sourceDef), 0);
        ASSERT_GE(CreateEntryDetailRecord(kTupletDefTag, dest.GetEntry(0)->entryNumber, destDef), 0);
        // Runs in replace mode, so without the tuplet switch the destination's definition would be
        // exchanged here as well.
        Copy(source, dest, c.copyTuplets, false);
        int16_t loaded[5] = {};
        ASSERT_TRUE(LoadEntryDetailRecord(kTupletDefTag, dest.GetEntry(0)->entryNumber, 0, loaded, nullptr));
        EXPECT_EQ(loaded[0], c.expectedFirstWord);
        // The destination was filled without this flag although it has a definition, so the flag
        // appears only when the source's definition is copied.
        EXPECT_EQ((dest.GetEntry(0)->flags & kEntryStartsTuplet) != 0, c.copyTuplets);
    }
}

TEST_F(NoteDetailCopy, NoteAlterationsFollowTheNoteOriginAndTheNoteIdMap)
{
    LTGRAF source, dest;
    Fill(source, {{0, 0}}, kEntryHasNoteDetails);
    Fill(dest, {{0, 0}});
    const int32_t from = source.GetEntry(0)->entryNumber;
    // Two alterations under the same source entry, 44 for note 1 and 55 for note 2, let the offset
    // that arrives show which note it was taken from.
    NOTEALTER alter(1);
    alter.horizPos = 44;
    ASSERT_GE(alter.SaveForNote(from, true), 0);
    NOTEALTER other(2);
    other.horizPos = 55;
    ASSERT_GE(other.SaveForNote(from, true), 0);
    TENTRY& copy = *dest.GetEntry(0);
    // Room for the origins has to exist before one can be set. Note index 0 of the copy is then
    // recorded as coming from note 1 of the source entry.
    ASSERT_TRUE(copy.EnsureNoteOrigins());
    copy.SetNoteOrigin(0, 1, from);
    // The map sends note 1 of the source entry to its note 2.
    const NoteIdMap map{{{from, 1}, {from, 2}}};
    EXPECT_TRUE(Copy(source, dest, true, false, &map));
    // The map is a local of this test, so no pointer to it may remain current once the copy has
    // returned.
    EXPECT_EQ(GetCurrentNoteIdMap(), nullptr);
    NOTEALTER copied(copy.entryNumber, 1);
    // The origin leads to note 1 of the source, the map sends that to note 2, and its 55 is saved
    // under the copy's own note id 1. Without the map the result would be 44.
    EXPECT_EQ(copied.horizPos, 55);
    EXPECT_TRUE(copy.flags & kEntryHasNoteDetails);
}

TEST_F(NoteDetailCopy, TheNoteIdMapIsReleasedOnEveryReturn)
{
    LTGRAF dest;
    const NoteIdMap map{{{1, 1}, {2, 2}}};
    // Refused at once: no source entries.
    EXPECT_FALSE(CopyNoteDetails(1, 1, nullptr, 0, 0, 0x7FFFFFFF, 1, 1, dest, 0, GetEntryDetailKinds(), true, false,
                                 true, &map));
    // The early return must clear the current map too, or a later copy could look up ids through a
    // map that no longer exists.
    EXPECT_EQ(GetCurrentNoteIdMap(), nullptr);
}

TEST_F(NoteDetailCopy, NoteCodeManagerCopiesThroughItsKind)
{
    LTGRAF source, dest;
    Fill(source, {{0, 0}}, kEntryHasNoteDetails);
    Fill(dest, {{0, 0}});
    const int16_t code[5] = {1, 42, 0, 0, 0};
    ASSERT_GE(CreateEntryDetailRecord(kPercussionNoteCodeTag, source.GetEntry(0)->entryNumber, code), 0);
    // The manager is looked up by the record's tag. The cast gives null if the class registered
    // for that tag is not a NoteDetailsMgr.
    auto* mgr = dynamic_cast<NoteDetailsMgr*>(GetDatabaseClassMgr(kPercussionNoteCodeTag));
    ASSERT_NE(mgr, nullptr);
    // Calls the manager directly for a single entry pair instead of going through CopyNoteDetails,
    // so the kind's own copying is tested without the matching by position.
    EXPECT_TRUE(mgr->CopyDetailsOfKind(1, 1, source.GetEntry(0), 1, 1, 1, &dest, false, source.GetEntry(0),
                                       dest.GetEntry(0), true));
    int16_t loaded[5] = {};
    // The record has to be found under the destination's entry number and note id 1, with the code
    // 42 unchanged in its second word.
    ASSERT_GE(FindNoteDetail(kPercussionNoteCodeTag, dest.GetEntry(0)->entryNumber, 1, loaded, nullptr), 0);
    EXPECT_EQ(loaded[1], 42);
}

}  // namespace

}  // namespace note_detail_copy_test
