// An entry frame turned into performed-note records for transcription.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"
#include "support/packed_value.h"

namespace frame_events_test {

namespace {

// Stores small hand-made frames, turns them into lists of note records and checks the times, keys,
// velocities and end mark that result. Tests of the conversion build entries with Frame, size the
// target with List and then read the records by index. A record whose start is INT_MAX ends the
// list, so the terminator needs a slot besides those of the notes. The last test needs no list: it
// reads the step range straight from an entry.
class FrameEvents : public RecordAccessDocument {
protected:
    // Entries of the given MIDI keys (none: a rest), a quarter each, stored.
    static TGRAF Frame(const std::vector<std::vector<int16_t>>& entries)
    {
        TGRAF frame;
        for (const auto& keys : entries) {
            TENTRY entry;
            // An empty key list leaves the note flag off, which makes the entry a rest that still
            // lasts a quarter.
            entry.flags = kEntryValid | (keys.empty() ? 0 : kEntryIsNote);
            entry.notatedDuration = 1024;
            entry.SetNoteCount(int16_t(keys.size()));
            for (size_t i = 0; i < keys.size(); ++i) {
                entry.notes[i].noteWord = kNoteInUse;
                SetNoteFromMidiKey(keys[i], &entry.notes[i], nullptr);
            }
            // The number is set before the entry goes into the frame, because tests later take it
            // from GetEntry to attach and find detail records.
            entry.entryNumber = entry.StoreEntry(0, 0, 0);
            frame.AppendEntryCopy(entry);
        }
        // Start times depend on the entries before, so this runs once all are in: the second entry
        // then starts at 1024.
        frame.CalcElapsedAndDurations(0);
        return frame;
    }
    static CptrList List(int32_t count)
    {
        CptrList list;
        list.SetCount(count, true);
        return list;
    }
    KeySpec key{0};
};

TEST_F(FrameEvents, AChordGivesOneRecordPerNoteWithOneStartAndEnd)
{
    TGRAF frame = Frame({{60, 64, 67}, {72}});
    CptrList list = List(16);
    // Three chord notes and one single note make 4 records. With a base time of 100 the chord ends
    // at 100 + 1024 = 1124, where the next entry starts.
    EXPECT_EQ(frame.FrameToEvents(list, 0, false, 100, &key), 4);
    const int16_t keys[] = {60, 64, 67};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const CPTRRECORD& record = *list.At(k);
        EXPECT_EQ(PackedValue(record.start), 100);
        EXPECT_EQ(PackedValue(record.playedStart), 100);
        EXPECT_EQ(PackedValue(record.end), 1124);
        EXPECT_EQ(PackedValue(record.playedEnd), 1124);
        EXPECT_EQ(PackedValue(record.entryIndex), 0);
        EXPECT_EQ(PackedValue(record.sourceEntry), PackedValue(frame.GetEntry(0)->entryNumber));
        EXPECT_NE(PackedValue(record.noteId), 0);
        EXPECT_EQ(PackedValue(record.sourceNoteId), PackedValue(record.noteId));
        EXPECT_TRUE(record.noteWord & kNoteInUse);
    }
    std::vector<int16_t> chord;
    for (int k = 0; k < 3; ++k)
        chord.push_back(PackedValue(list.At(k)->key));
    // Sorted first, so the test does not depend on the order of a chord's notes in the list.
    std::sort(chord.begin(), chord.end());
    EXPECT_EQ(chord, std::vector<int16_t>(keys, keys + 3));
    EXPECT_EQ(PackedValue(list.At(3)->start), 1124);
    EXPECT_EQ(list.At(3)->playedKey, 72);
    EXPECT_EQ(list.At(4)->start, INT_MAX);
}

TEST_F(FrameEvents, EntriesThatDoNotFitAreLeftOutWhole)
{
    TGRAF frame = Frame({{60}, {62, 65}, {64}});
    CptrList list = List(4);  // room for two notes and the terminator
    // Key 60 goes in, the two-note chord is skipped as a whole, and the later 64 is still taken:
    // an entry left out does not end the conversion.
    EXPECT_EQ(frame.FrameToEvents(list, 0, false, 0, &key), 2);
    EXPECT_EQ(list.At(0)->key, 60);
    EXPECT_EQ(PackedValue(list.At(1)->key), 64);
    EXPECT_EQ(PackedValue(list.At(2)->start), INT_MAX);
}

TEST_F(FrameEvents, AListWithoutRoomForTheTerminatorIsLeftAlone)
{
    TGRAF frame = Frame({{60}});
    CptrList list = List(2);
    // A marker value: it must survive the refused call.
    list.At(1)->start = 5;
    // Starting at index 2 in a list of 2 leaves no slot even for the terminator, and the result is
    // -1 rather than a count of 0.
    EXPECT_EQ(frame.FrameToEvents(list, 2, false, 0, &key), -1);
    EXPECT_EQ(PackedValue(list.At(1)->start), 5);
}

TEST_F(FrameEvents, RestsGiveNoRecordsButLoseTheirTablatureWithPerformanceData)
{
    TGRAF frame = Frame({{}, {60}});
    const int32_t rest = frame.GetEntry(0)->entryNumber;
    const int16_t tab[5] = {31, 2, 0, 0, 0};
    ASSERT_GE(CreateEntryDetailRecord(kTabAlterTag, rest, tab), 0);
    CptrList list = List(8);
    // The rest adds nothing to the count but still takes its time, so the only record starts at
    // 1024. Its velocity is 64, as no performance data was stored for the note.
    EXPECT_EQ(frame.FrameToEvents(list, 0, true, 0, &key), 1);
    EXPECT_EQ(list.At(0)->start, 1024);
    EXPECT_EQ(list.At(0)->velocity, 64);
    EXPECT_FALSE(EntryHasTabAlters(rest));
}

TEST_F(FrameEvents, PerformanceDataMovesTimesAndVelocity)
{
    TGRAF frame = Frame({{60}});
    frame.AssignNoteIds(false, &key);
    const TENTRY& entry = *frame.GetEntry(0);
    // The record names its note by id, so the ids must be assigned before this line. Start becomes
    // 4096 - 10 = 4086, end 4096 + 1024 + 20 = 5140 and velocity 64 + 5 = 69, while playedStart
    // keeps the unshifted 4096.
    const int16_t data[5] = {GetNoteId(entry.notes[0]), -10, 20, 0, 5};
    ASSERT_GE(CreateEntryDetailRecord(1060, entry.entryNumber, data), 0);
    CptrList list = List(4);
    frame.EntriesToPerformedEvents(list, false, 4096, &key);
    EXPECT_EQ(list.At(0)->start, 4086);
    EXPECT_EQ(list.At(0)->playedStart, 4096);
    EXPECT_EQ(list.At(0)->end, 5140);
    EXPECT_EQ(list.At(0)->velocity, 69);
}

TEST_F(FrameEvents, AppendingStartsAtTheTerminator)
{
    TGRAF first = Frame({{60}});
    TGRAF second = Frame({{67}});
    CptrList list = List(8);
    first.EntriesToEvents(list, false, &key);
    // With true the new record takes the place of the first frame's terminator, index 1; the count
    // of 2 leaves the new terminator out.
    second.EntriesToEvents(list, true, &key);
    EXPECT_EQ(list.CountRecords(), 2);
    EXPECT_EQ(list.At(0)->key, 60);
    EXPECT_EQ(PackedValue(list.At(1)->key), 67);
}

TEST_F(FrameEvents, StepRangeOfAnEntry)
{
    TENTRY entry;
    PitchContext context(&key, entry);
    int16_t high = 0, low = 0;
    entry.GetStepRange(&high, &low, context);
    // Without notes the range comes back crossed, high below low, which tells a caller that there
    // is none.
    EXPECT_EQ(high, -2047);
    EXPECT_EQ(low, 2047);
    entry.flags = kEntryValid | kEntryIsNote;
    entry.SetNoteCount(3);
    entry.notes[0] = {DisplacementToPitchWord(-2, 0), kNoteInUse};
    // The highest note stands in the middle and is altered: the range must not rely on note order,
    // and the alteration does not add to the step.
    entry.notes[1] = {DisplacementToPitchWord(4, 1), kNoteInUse};
    entry.notes[2] = {DisplacementToPitchWord(1, 0), kNoteInUse};
    entry.GetStepRange(&high, &low, PitchContext(&key, entry));
    EXPECT_EQ(high, 4);
    EXPECT_EQ(low, -2);
}

}  // namespace

}  // namespace frame_events_test
