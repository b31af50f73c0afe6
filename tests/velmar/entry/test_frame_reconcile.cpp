// Rebuilt frames take over the old entries' identities; runs of entries
// copy between frames.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/note_alter.h"
#include "velmar/entry/layer_frame.h"

namespace frame_reconcile_test {

namespace {

// The flag cases further down add single bits to this value, so a bit that appears in an expected
// word can be traced to one side or the other.
constexpr uint32_t kNote = kEntryValid | kEntryIsNote;

struct Slot {
    int16_t duration;
    uint32_t extraFlags;
};

// Fill builds either a stored frame, whose entries carry numbers, or an unstored one, whose
// entries keep number 0. After a reconcile, the number in a rebuilt entry therefore tells which
// old entry it took over.
class FrameReconcile : public RecordAccessDocument {
protected:
    // One-note entries (id 1); stored when asked.
    static void Fill(LTGRAF& frame, const std::vector<Slot>& slots, bool store)
    {
        for (const Slot& s : slots) {
            TENTRY entry;
            entry.notatedDuration = s.duration;
            entry.flags = kNote | s.extraFlags;
            entry.SetNoteCount(1);
            // The note id sits in the note word from bit 16 up, so 1u << 16 is id 1.
            entry.notes[0] = {0x10, kNoteInUse | (1u << 16)};
            if (store)
                entry.entryNumber = entry.StoreEntry(0, 0, 0);
            // A failing ASSERT leaves Fill only, and the test that called it goes on with a
            // shorter frame.
            ASSERT_GE(frame.AppendEntryCopy(entry), 0);
        }
        // Reconciling matches by position, so the elapsed values must be there first: durations
        // 1024, 1024, 2048 stand at 0, 1024 and 2048, while a grace note shares the position of
        // the note after it.
        frame.CalcElapsedAndDurations(0);
    }
    static std::vector<int32_t> Numbers(LTGRAF& frame)
    {
        std::vector<int32_t> numbers;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            numbers.push_back(frame.GetEntry(i)->entryNumber);
        return numbers;
    }
};

TEST_F(FrameReconcile, RebuiltEntriesTakeOverTheOldEntriesAtTheirPositions)
{
    struct Case {
        const char* name;
        std::vector<Slot> old;
        std::vector<Slot> rebuilt;
        std::vector<int> takesOld;     // per rebuilt entry: index of the old entry, -1 none
        std::vector<bool> oldSurvives;  // per old entry
    };
    // In "old position left empty" the old entries stand at 0, 1024 and 2048 and the rebuilt ones
    // at 0 and 2048. Old entries 0 and 2 are taken over, and the one at 1024 is deleted because
    // rebuilt music goes on past it. With a single rebuilt entry at 0, the old ones at 1024 and
    // 2048 lie behind its last entry and stay stored.
    const Case cases[] = {
        {"same positions", {{1024, 0}, {1024, 0}, {2048, 0}}, {{1024, 0}, {1024, 0}, {2048, 0}}, {0, 1, 2},
         {true, true, true}},
        {"grace and main note at one position", {{256, kEntryGraceNote}, {1024, 0}},
         {{256, kEntryGraceNote}, {1024, 0}}, {0, 1}, {true, true}},
        // The walk looks past rebuilt entries of the other grace flag only,
        // so a lone main note behind an old grace note takes over nothing.
        {"main note where a grace note was first", {{256, kEntryGraceNote}, {1024, 0}}, {{1024, 0}}, {-1},
         {true, true}},
        {"old position left empty", {{1024, 0}, {1024, 0}, {2048, 0}}, {{2048, 0}, {2048, 0}}, {0, 2},
         {true, false, true}},
        {"old entries past the last rebuilt one stay", {{1024, 0}, {1024, 0}, {1024, 0}}, {{1024, 0}}, {0, -1},
         {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LTGRAF original, rebuilt;
        Fill(original, c.old, true);
        Fill(rebuilt, c.rebuilt, false);
        // Read before the call, so the expectations do not depend on what reconciling does to the
        // old frame.
        const std::vector<int32_t> oldNumbers = Numbers(original);
        rebuilt.ReconcileWithOriginal(original, nullptr);
        for (int32_t i = 0; i < rebuilt.GetEntryCount(); ++i) {
            const int from = c.takesOld[size_t(i)];
            EXPECT_EQ(rebuilt.GetEntry(i)->entryNumber, from < 0 ? 0 : oldNumbers[size_t(from)]) << "entry " << i;
        }
        for (size_t i = 0; i < oldNumbers.size(); ++i)
            EXPECT_EQ(EntryExists(oldNumbers[i]), bool(c.oldSurvives[i])) << "old entry " << i;
    }
}

TEST_F(FrameReconcile, NoteDetailsFollowNotesWhoseIdsChanged)
{
    LTGRAF original, rebuilt;
    Fill(original, {{1024, 0}}, true);
    const int32_t number = original.GetEntry(0)->entryNumber;
    // A note detail is keyed by entry number and note id, here the stored entry and id 1, which is
    // the id Fill gives.
    NOTEALTER alter(1);
    alter.horizPos = 31;
    ASSERT_GE(alter.SaveForNote(number, true), 0);
    Fill(rebuilt, {{1024, 0}}, false);
    TENTRY& entry = *rebuilt.GetEntry(0);
    // The rebuilt note has id 3, and its origin names id 1 of the old entry. That origin is what
    // ties the two ids together; EnsureNoteOrigins has to succeed before one can be set.
    entry.notes[0].noteWord = kNoteInUse | (3u << 16);
    ASSERT_TRUE(entry.EnsureNoteOrigins());
    entry.SetNoteOrigin(0, 1, number);
    NoteIdMap map;
    rebuilt.ReconcileWithOriginal(original, &map);
    EXPECT_EQ(NOTEALTER(number, 3).horizPos, 31);
    // Position 0 under the old id shows that the detail moved and was not merely copied.
    EXPECT_EQ(NOTEALTER(number, 1).horizPos, 0);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, (EntnumNoteIDPair{number, 1}));
    EXPECT_EQ(map.begin()->second, (EntnumNoteIDPair{number, 3}));
}

TEST_F(FrameReconcile, ResetEntryFlagsPassesTheOldIdentity)
{
    struct Case {
        const char* name;
        uint32_t rebuiltFlags;
        uint32_t oldFlags;
        uint32_t expected;
    };
    // 0x01008001 is bit 0x01000000, bit 15 (0x8000) and bit 0 together. Those three stay with the
    // rebuilt entry, whichever way they differ. In the last case 0x00400000 is dropped from the
    // rebuilt entry and 0x00001000 comes in from the old one.
    const Case cases[] = {
        {"old grace note makes the rebuilt one grace", kNote, kNote | kEntryGraceNote, kNote | kEntryGraceNote},
        {"rebuilt voice 2 stays voice 2", kNote | kEntryInVoice2, kNote, kNote | kEntryInVoice2},
        {"own bits 0x01000000, 15 and 0 kept", kNote | 0x01008001, kNote, kNote | 0x01008001},
        {"old bits 0x01000000, 15 and 0 not taken", kNote, kNote | 0x01008001, kNote},
        {"detail flags come from the old entry", kNote | 0x00400000, kNote | 0x00001000, kNote | 0x00001000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TENTRY rebuilt, old;
        rebuilt.flags = c.rebuiltFlags;
        old.flags = c.oldFlags;
        old.entryNumber = 17;
        old.flags2 = 0x20;
        ResetEntryFlags(rebuilt, old);
        EXPECT_EQ(rebuilt.flags, c.expected);
        EXPECT_EQ(rebuilt.entryNumber, 17);
        EXPECT_EQ(rebuilt.flags2, 0x20);
    }
}

TEST_F(FrameReconcile, CopyEntriesFromCopiesARunAndRefusesNegativeArguments)
{
    struct Case {
        const char* name;
        int32_t from, to, count;
        std::vector<int16_t> durations;  // of the destination afterwards
    };
    // The run overwrites and does not insert: source entries 1 and 2 written at 1 replace the 512
    // and add one entry, giving 256, 1024, 2048. From index 2 only one source entry is left, so a
    // count of 9 copies just the 2048. A negative argument leaves the destination as it was.
    const Case cases[] = {
        {"run into the middle", 1, 1, 2, {256, 1024, 2048}},
        {"grows the destination", 0, 2, 3, {256, 512, 512, 1024, 2048}},
        {"count limited to the source", 2, 0, 9, {2048, 512}},
        {"negative index", -1, 0, 2, {256, 512}},
        {"negative destination", 0, -1, 2, {256, 512}},
        {"negative count", 0, 0, -2, {256, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LTGRAF source, dest;
        Fill(source, {{512, 0}, {1024, 0}, {2048, 0}}, false);
        Fill(dest, {{256, 0}, {512, 0}}, false);
        dest.CopyEntriesFrom(source, c.from, c.to, c.count);
        std::vector<int16_t> durations;
        for (int32_t i = 0; i < dest.GetEntryCount(); ++i)
            durations.push_back(dest.GetEntry(i)->notatedDuration);
        EXPECT_EQ(durations, c.durations);
    }
}

}  // namespace

}  // namespace frame_reconcile_test
