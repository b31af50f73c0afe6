// Pasted notes follow the notation style of the staff they land on: a note
// leaving a percussion staff takes a real pitch and loses its note code, a
// note arriving on one takes the note type its key plays (or a new pitch
// when the staff's map has none), and a note type the destination knows
// stays.
#include <gtest/gtest.h>

#include <string>

#include "stv/clip/notation_style_changes.h"
#include "stv/clip/paste_frame.h"
#include "support/region_layers.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/entryrec.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/maps/percussion_input_maps.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/playback/output_channel.h"
#include "velmar/playback/play_specs.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/records/layer_frame.h"
#include "velmar/records/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/records/pitch_words.h"
#include "velmar/util/layers.h"

namespace notation_style_changes_test {

constexpr uint16_t kSnare = 12;

struct StoredNote {
    int32_t entry = 0;
    int16_t noteId = 0;
};

// One whole note on the layer of the staff measure; its entry and note id.
StoredNote StoreNote(int16_t staff, int16_t measure, int16_t layer, uint16_t pitchWord)
{
    TGRAF frame;
    TENTRY entry;
    entry.notatedDuration = 4096;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.SetNoteCount(1);
    entry.notes[0] = {pitchWord, kNoteInUse | (uint32_t(1) << 16)};
    frame.AppendEntryCopy(entry);
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
    TGRAF loaded;
    StoredNote out;
    if (!loaded.LoadLayer(uint16_t(staff), uint16_t(measure), layer) || !loaded.GetEntry(0))
        return out;
    out.entry = loaded.GetEntry(0)->entryNumber;
    out.noteId = GetNoteId(loaded.GetEntry(0)->notes[0]);
    return out;
}

// What the paste records for the note.
void RecordSource(const StoredNote& note, int16_t key, int16_t position, int16_t mark)
{
    SourcePitchRecord record;
    record.noteId = note.noteId;
    record.sourceKey = key;
    record.sourcePosition = int16_t(position + kSourcePositionOffset);
    record.sourceMark = mark;
    ASSERT_GE(SaveNoteDetail(kPasteNoteWordsTag, note.entry, note.noteId, &record), 0);
}

void GiveCode(const StoredNote& note, uint16_t type)
{
    PercNoteCode code{uint16_t(note.noteId)};
    code.noteType = type;
    ASSERT_GE(SavePercNoteCode(code, note.entry), 0);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(note.entry, &record));
    record.flags |= kEntryHasPercussionCodes;
    ASSERT_TRUE(SaveEntry(&record));
}

// The MIDI key of the stored note in the key of C.
int16_t StoredKey(const StoredNote& note)
{
    ENTRYREC record;
    if (!LoadEntry(note.entry, &record))
        return -1;
    const int16_t index = record.FindNoteById(note.noteId);
    if (index < 0)
        return -1;
    int16_t alteration = 0;
    const int16_t displacement = PitchWordToDisplacement(record.notes[index].pitchWord, &alteration);
    return DisplacementToMidiKey(displacement, alteration);
}

ENTRYREC Stored(const StoredNote& note)
{
    ENTRYREC record;
    LoadEntry(note.entry, &record);
    return record;
}

// Staff 1 standard, staff 2 percussion with a map of one snare; the note
// types' library knows the snare on key 38.
class NotationStyleChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
        document = NewDocument();
        ASSERT_GT(document, 0);
        for (int16_t staff = 1; staff <= 2; ++staff)
            ASSERT_TRUE(AddStaffToScore(staff, 0, -300 * (staff - 1)));
        for (int m = 0; m < 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.beats = 4;
            spec.record.divBeat = 1024;
            ASSERT_EQ(spec.Append(), m + 1);
        }
        const std::string types = "0\n12,12,Snare,0,38,0\n";
        ParsePercussionLibraryBytes(types.data(), types.size());
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        PercussionMap map;
        map.SetName("Cambrel kit");
        PercussionNoteInfo snare;
        snare.percNoteType = kSnare;
        snare.hLev = 6;
        ASSERT_GE(map.notes.Add(snare), 0);
        ASSERT_TRUE(map.Save(3));
        StaffRecord record;
        ASSERT_TRUE(record.Load(2));
        record.flagsA = uint16_t(record.flagsA | kStaffFlagPercussion);
        ASSERT_TRUE(record.Save(2));
        DrumStaffRec drums;
        drums.whichDrumLib = 3;
        ASSERT_TRUE(drums.Save(false, 2));
        // Staff 2 plays through an instrument on the default map.
        InstPlayRecordExt drumKit;
        drumKit.SetName("Drums");
        drumKit.record.channel = 9;
        drumKit.record.percussionMap = 0;
        ASSERT_TRUE(drumKit.Save(1));
        SC_StaffPlaySpec route(0);
        ASSERT_TRUE(route.Save(2));
        ResetPercussionMapCache();
    }
    void TearDown() override
    {
        SetShowActiveLayerOnly(false);
        SetCurrentLayer(0);
        ResetPercussionMapCache();
        if (document > 0)
            CloseDocument(int16_t(document));
        ClearPercussionLibraryLists();
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        UndoRecordingState = keptRecording;
    }
    static EREGION Staff(int16_t slot) { return ScoreRegion(slot, 1, 0, slot, 1, 4096); }

    int32_t document = 0;
    int32_t keptRecording = 0;
};

}  // namespace notation_style_changes_test

using notation_style_changes_test::NotationStyleChanges;
using notation_style_changes_test::StoredNote;

TEST_F(NotationStyleChanges, ASnarePastedOntoAStandardStaffTakesItsSourceKeyAndLosesItsLastCode)
{
    using namespace notation_style_changes_test;
    const StoredNote note = StoreNote(1, 1, 0, 0x30);
    GiveCode(note, kSnare);
    {
        ENTRYREC sorted = Stored(note);
        sorted.flags2 = uint16_t(sorted.flags2 | kEntryFlags2NotesSorted);
        ASSERT_TRUE(SaveEntry(&sorted));
    }
    RecordSource(note, 38, 6, kEntryNotationMarkPercussion);
    ChangeNotesForNotationStyles(Staff(1), kPercussionEntryByKey, kPitchedExitFromKey);
    EXPECT_EQ(StoredKey(note), 38);
    EXPECT_FALSE(NoteHasPercNoteCode(note.entry, uint16_t(note.noteId)));
    const ENTRYREC record = Stored(note);
    EXPECT_EQ(record.flags & kEntryHasPercussionCodes, 0u);
    // No longer kept in a percussion staff's order.
    EXPECT_EQ(record.flags2 & kEntryFlags2NotesSorted, 0);
}

TEST_F(NotationStyleChanges, LeavingPercussionByPositionReadsThePositionUnderTheClef)
{
    using namespace notation_style_changes_test;
    const StoredNote note = StoreNote(1, 1, 0, 0x30);
    GiveCode(note, kSnare);
    // Staff position -4 under the treble clef (middle C at -10): six steps
    // above middle C, the B above it.
    RecordSource(note, 38, -4, kEntryNotationMarkPercussion);
    ChangeNotesForNotationStyles(Staff(1), kPercussionEntryByKey, kPitchedExitFromPosition);
    EXPECT_EQ(StoredKey(note), 71);
    EXPECT_FALSE(NoteHasPercNoteCode(note.entry, uint16_t(note.noteId)));
}

TEST_F(NotationStyleChanges, MiddleCPastedOntoAPercussionStaffWithoutKeySixtyIsRepitchedWithoutACode)
{
    using namespace notation_style_changes_test;
    const StoredNote note = StoreNote(2, 1, 0, 0x30);
    RecordSource(note, 60, -10, 1);
    ChangeNotesForNotationStyles(Staff(2), kPercussionEntryByKey, kPitchedExitFromKey);
    EXPECT_EQ(StoredKey(note), 60);
    EXPECT_FALSE(PercNoteCodeExists(note.entry));
    EXPECT_EQ(Stored(note).flags & kEntryHasPercussionCodes, 0u);
}

TEST_F(NotationStyleChanges, KeyThirtyEightPastedOntoAPercussionStaffBecomesTheSnare)
{
    using namespace notation_style_changes_test;
    const StoredNote note = StoreNote(2, 1, 0, 0x30);
    RecordSource(note, 38, -13, 1);
    ChangeNotesForNotationStyles(Staff(2), kPercussionEntryByKey, kPitchedExitFromKey);
    const PercNoteCode code(note.entry, uint16_t(note.noteId));
    EXPECT_EQ(code.noteType, kSnare);
    EXPECT_EQ(Stored(note).flags & kEntryHasPercussionCodes, kEntryHasPercussionCodes);
}

TEST_F(NotationStyleChanges, ByPositionANoteTakesTheNoteTypeAtItsStaffLevel)
{
    using namespace notation_style_changes_test;
    const StoredNote atSnare = StoreNote(2, 1, 0, 0x30);
    RecordSource(atSnare, 70, 6, 1);
    ChangeNotesForNotationStyles(Staff(2), kPercussionEntryByPosition, kPitchedExitFromKey);
    EXPECT_EQ(PercNoteCode(atSnare.entry, uint16_t(atSnare.noteId)).noteType, kSnare);
}

TEST_F(NotationStyleChanges, APercussionNoteBetweenPercussionStavesKeepsATypeTheDestinationKnows)
{
    using namespace notation_style_changes_test;
    struct Case {
        uint16_t type;
        bool kept;
    };
    for (const Case& c : {Case{kSnare, true}, Case{99, false}}) {
        const StoredNote note = StoreNote(2, 1, 0, 0x30);
        GiveCode(note, c.type);
        RecordSource(note, 40, 6, kEntryNotationMarkPercussion);
        ChangeNotesForNotationStyles(Staff(2), kPercussionEntryByKey, kPitchedExitFromKey);
        EXPECT_EQ(NoteHasPercNoteCode(note.entry, uint16_t(note.noteId)), c.kept) << c.type;
        if (c.kept) {
            EXPECT_EQ(Stored(note).notes[0].pitchWord, 0x30) << "unchanged";
        } else {
            EXPECT_EQ(StoredKey(note), 40);
            EXPECT_EQ(Stored(note).flags & kEntryHasPercussionCodes, 0u);
        }
    }
}

TEST_F(NotationStyleChanges, NotesWithoutASourceRecordAndOtherLayersWhileShowingOneAreLeftAlone)
{
    using namespace notation_style_changes_test;
    const StoredNote unrecorded = StoreNote(1, 1, 0, 0x30);
    GiveCode(unrecorded, kSnare);
    const StoredNote otherLayer = StoreNote(1, 1, 1, 0x30);
    GiveCode(otherLayer, kSnare);
    RecordSource(otherLayer, 38, 6, kEntryNotationMarkPercussion);
    SetShowActiveLayerOnly(true);
    SetCurrentLayer(0);
    ChangeNotesForNotationStyles(Staff(1), kPercussionEntryByKey, kPitchedExitFromKey);
    EXPECT_TRUE(NoteHasPercNoteCode(unrecorded.entry, uint16_t(unrecorded.noteId)));
    EXPECT_TRUE(NoteHasPercNoteCode(otherLayer.entry, uint16_t(otherLayer.noteId)));
    EXPECT_EQ(Stored(otherLayer).notes[0].pitchWord, 0x30);
    SetShowActiveLayerOnly(false);
    ChangeNotesForNotationStyles(Staff(1), kPercussionEntryByKey, kPitchedExitFromKey);
    EXPECT_EQ(StoredKey(otherLayer), 38);
    EXPECT_TRUE(NoteHasPercNoteCode(unrecorded.entry, uint16_t(unrecorded.noteId)));
}

TEST_F(NotationStyleChanges, TheConversionLeavesThePercussionStaffModeAsItFoundIt)
{
    using namespace notation_style_changes_test;
    StoreNote(2, 1, 0, 0x30);
    for (const bool mode : {false, true}) {
        SetPercussionStaffMode(mode);
        ChangeNotesForNotationStyles(ScoreRegion(1, 1, 0, 2, 1, 4096), kPercussionEntryByKey, kPitchedExitFromKey);
        EXPECT_EQ(IsPercussionStaffMode(), mode);
    }
    SetPercussionStaffMode(false);
}
