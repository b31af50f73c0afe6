// Note maps replace notes by percussion codes or MIDI keys; note-id remapping
// moves every note-attached record from old ids to new ones.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_id_remap.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entrydraw/note_map.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"

namespace note_maps_test {

namespace {

constexpr uint32_t kNoteEntry = kEntryValid | kEntryIsNote;

// A map key names either a plain MIDI key, with code 0, or a percussion code. As a source, a code
// is written with key 255, so (255, 12) matches code 12 whatever the note's pitch; as a target, a
// nonzero code is what counts, as in (0, 40).
NoteMapKey MapKey(uint8_t key, uint16_t code)
{
    NoteMapKey k;
    k.key = key;
    k.noteType = code;
    return k;
}

class NoteMaps : public RecordAccessDocument {
protected:
    // A stored note entry holding one note per MIDI key, spelled in C major.
    TENTRY MakeEntry(const std::vector<int16_t>& keys)
    {
        TENTRY entry;
        entry.flags = kNoteEntry;
        entry.notatedDuration = 1024;
        entry.SetNoteCount(int16_t(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i) {
            entry.notes[i].noteWord = kNoteInUse;
            SetNoteFromMidiKey(keys[i], &entry.notes[i], &key);
        }
        // Ids come before storing, and storing before any code is saved: percussion code records
        // are found by entry number and note id, so both must exist first.
        entry.AssignNoteIds(false, nullptr);
        entry.entryNumber = entry.StoreEntry(0, 0, 0);
        EXPECT_NE(entry.entryNumber, 0);
        return entry;
    }
    std::vector<int16_t> Keys(const TENTRY& entry) const
    {
        const PitchContext context(&key, entry);
        std::vector<int16_t> keys;
        for (int16_t n = 0; n < entry.noteCount; ++n)
            keys.push_back(NoteToMidiKey(&key, entry.notes[n], context));
        return keys;
    }
    // One key, C major, serves for spelling the notes, mapping them and reading them back, so a
    // difference in keys can come only from the map.
    KeySpec key{0};
};

TEST_F(NoteMaps, APercussionCodeBecomesTheMappedCodeAndIsRecorded)
{
    TENTRY entry = MakeEntry({60});
    const uint16_t id = uint16_t(GetNoteId(entry.notes[0]));
    PercNoteCode code(id);
    code.noteType = 12;
    ASSERT_GE(SavePercNoteCode(code, entry.entryNumber), 0);

    NoteMap map{{MapKey(255, 12), MapKey(0, 40)}};
    NoteMapResults results;
    entry.ApplyNoteMap(map, results, false, &key, &key, true);

    // The copy is taken after mapping and code 40 is then written into it. Equal pitch words mean
    // the mapped note already held exactly what that code produces.
    ENOTE expected = entry.notes[0];
    SetPercussionPitchWord(&expected, 40);
    EXPECT_EQ(entry.notes[0].pitchWord, expected.pitchWord);
    EXPECT_EQ(PercNoteCode(entry.entryNumber, id).noteType, 40);
    // This flag is set when a note ends up with a code record; the plain-key mapping in the next
    // test leaves it clear.
    EXPECT_TRUE(entry.flags & 0x400000);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.begin()->first, MapKey(255, 12));
    EXPECT_EQ(results.begin()->second, MapKey(0, 40));
}

TEST_F(NoteMaps, APlainKeyBecomesTheMappedKeyWithNothingRecorded)
{
    TENTRY entry = MakeEntry({38});
    NoteMap map{{MapKey(38, 0), MapKey(36, 0)}};
    NoteMapResults results;
    entry.ApplyNoteMap(map, results, false, &key, &key, true);

    EXPECT_EQ(Keys(entry), (std::vector<int16_t>{36}));
    // The expected spelling is built from scratch for key 36, so the mapped note must match in
    // step and alteration and not merely in sound.
    ENOTE spelled{};
    SetNoteFromMidiKey(36, &spelled, &key);
    EXPECT_EQ(entry.notes[0].pitchWord, spelled.pitchWord);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(entry.flags & 0x400000);
}

TEST_F(NoteMaps, MappedCodeMadeAPlainKeyLosesItsCodeRecord)
{
    TENTRY entry = MakeEntry({60});
    const uint16_t id = uint16_t(GetNoteId(entry.notes[0]));
    PercNoteCode code(id);
    code.noteType = 12;
    ASSERT_GE(SavePercNoteCode(code, entry.entryNumber), 0);
    NoteMap map{{MapKey(255, 12), MapKey(45, 0)}};
    NoteMapResults results;
    entry.ApplyNoteMap(map, results, false, &key, &key, true);
    EXPECT_EQ(Keys(entry), (std::vector<int16_t>{45}));
    // The old record must go along with the code, or the note would still be taken for code 12
    // although it now sounds key 45.
    EXPECT_FALSE(NoteHasPercNoteCode(entry.entryNumber, id));
    EXPECT_TRUE(results.empty());
}

TEST_F(NoteMaps, AddingKeepsTheOldNoteAndDropsDuplicatePitches)
{
    struct Case {
        const char* name;
        std::vector<int16_t> before;
        std::vector<int16_t> after;
    };
    // From 38 the map makes an extra 36, and the old note stays. Where 36 is already there, the
    // new one is a duplicate and is dropped, leaving two notes, not three. Key 40 has no mapping,
    // so nothing is added.
    const Case cases[] = {
        {"old note kept beside the new one", {38}, {36, 38}},
        {"a new note equal to a present one goes", {36, 38}, {36, 38}},
        {"notes the map does not name stay alone", {40}, {40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TENTRY entry = MakeEntry(c.before);
        NoteMap map{{MapKey(38, 0), MapKey(36, 0)}};
        NoteMapResults results;
        entry.ApplyNoteMap(map, results, true, &key, &key, true);
        EXPECT_EQ(Keys(entry), c.after);
        // Added notes need nonzero ids of their own, since records are attached by id and two
        // notes sharing one would share their records.
        std::vector<int16_t> ids;
        for (int16_t n = 0; n < entry.noteCount; ++n)
            ids.push_back(GetNoteId(entry.notes[n]));
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_NE(ids[i], 0);
            for (size_t j = i + 1; j < ids.size(); ++j)
                EXPECT_NE(ids[i], ids[j]);
        }
    }
}

TEST_F(NoteMaps, FrameMapsOnlyNoteEntriesInsideTheRangeUpToTheFirstInvalidEntry)
{
    LTGRAF frame;
    for (int i = 0; i < 4; ++i) {
        TENTRY entry = MakeEntry({38});
        if (i == 3)
            entry.flags &= ~kEntryValid;
        frame.AppendEntryCopy(entry);
    }
    // The range is given in elapsed time, so the start times have to be computed before the map is
    // applied.
    frame.CalcElapsedAndDurations(0);
    NoteMap map{{MapKey(38, 0), MapKey(36, 0)}};
    NoteMapResults results;
    // The four entries last 1024 each and start at 0, 1024, 2048 and 3072. Both ends of the range
    // are included, so the entries at 1024 and 2048 change to 36 while the first and last keep 38.
    frame.ApplyNoteMap(1024, 2048, map, results, false, &key, &key, true);
    const int16_t expected[] = {38, 36, 36, 38};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Keys(*frame.GetEntry(i)).at(0), expected[i]) << "entry " << i;
}

TEST_F(NoteMaps, PairsSwapTheIdsOfTwoNotesRecordsInOnePass)
{
    const int32_t entryNumber = MakeEntry({60, 64}).entryNumber;
    for (uint16_t id : {3, 5}) {
        PercNoteCode code(id);
        code.noteType = uint16_t(100 + id);
        ASSERT_GE(SavePercNoteCode(code, entryNumber), 0);
        // Word 0 carries the note id, which remapping rewrites; word 1 is a marker, 30 or 50, that
        // shows afterwards which record went where.
        const int16_t dot[5] = {int16_t(id), int16_t(10 * id), 0, 0, 0};
        ASSERT_GE(CreateEntryDetailRecord(1037, entryNumber, dot), 0);
    }
    NoteIdPairs pairs;
    pairs.Set(0, 3, 5);
    pairs.Set(1, 5, 3);
    pairs.Set(12, 7, 8);  // outside the slots: ignored
    // The two pairs must act on the original ids in one go. Applied one after the other, the
    // record moved from 3 to 5 would be caught by the second pair and moved back to 3.
    RemapNoteIdsInDetails(pairs, entryNumber);

    EXPECT_EQ(PercNoteCode(entryNumber, 5).noteType, 103);
    EXPECT_EQ(PercNoteCode(entryNumber, 3).noteType, 105);
    int16_t dot[5] = {};
    ASSERT_GE(FindNoteDetail(1037, entryNumber, 5, dot, nullptr), 0);
    EXPECT_EQ(dot[1], 30);
    ASSERT_GE(FindNoteDetail(1037, entryNumber, 3, dot, nullptr), 0);
    EXPECT_EQ(dot[1], 50);
}

TEST_F(NoteMaps, NoteIdPairsLookUpTheFirstMappedSlot)
{
    NoteIdPairs pairs;
    // A new id of 0 counts as no mapping, so the lookup of 2 passes this slot and answers 9 from
    // the next. The pair set at slot -1 is not stored, so looking up 4 gives 0.
    pairs.Set(0, 2, 0);
    pairs.Set(1, 2, 9);
    pairs.Set(-1, 4, 4);
    EXPECT_EQ(pairs.Lookup(2), 9);
    EXPECT_EQ(pairs.Lookup(4), 0);
    pairs.Clear();
    EXPECT_EQ(pairs.Lookup(2), 0);
}

}  // namespace

}  // namespace note_maps_test
