// Pasted notes follow the notation style of the staff they land on: a note
// leaving a percussion staff takes a real pitch and loses its note code, a
// note arriving on one takes the note type its key plays (or a new pitch
// when the staff's map has none), and a note type the destination knows
// stays.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mfc/afxwin.h"
#include "stv/clip/notation_style_changes.h"
#include "stv/clip/paste_frame.h"
#include "stv/dialogs/tablature_fret_dialog.h"
#include "stv/measuretools/region_commands.h"
#include "support/region_layers.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/view/current_selection.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/playback/percussion_input_maps.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/layers.h"
#include "win32/windows.h"

namespace notation_style_changes_test {

// The same number is used in the note type library, in the staff's map and in the notes' codes,
// which is what ties the three together.
constexpr uint16_t kSnare = 12;

// Identifies a note by its entry and its id within that entry. An entry of 0 means that storing it
// failed.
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
    // The upper half of the second word is set to 1 along with the in-use flag.
    entry.notes[0] = {pitchWord, kNoteInUse | (uint32_t(1) << 16)};
    frame.AppendEntryCopy(entry);
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
    // The layer is loaded again because the entry gets its number when it is saved. The note's id
    // is read back as well, rather than taken for granted.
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
    // The conversion reads where a note came from out of this record, not from the note itself.
    // The tests write it by hand, so they can choose a source key and position unrelated to the
    // stored pitch.
    SourcePitchRecord record;
    record.noteId = note.noteId;
    record.sourceKey = key;
    // Positions are stored shifted by a fixed offset. Callers pass the plain staff position and
    // the shift is added here.
    record.sourcePosition = int16_t(position + kSourcePositionOffset);
    record.sourceMark = mark;
    ASSERT_GE(SaveNoteDetail(kPasteNoteWordsTag, note.entry, note.noteId, &record), 0);
}

void GiveCode(const StoredNote& note, uint16_t type)
{
    // The code and the entry's flag for note details belong together, so both are set. Several
    // tests check that the flag goes when the last code does.
    PercNoteCode code{uint16_t(note.noteId)};
    code.noteType = type;
    ASSERT_GE(SavePercNoteCode(code, note.entry), 0);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(note.entry, &record));
    record.flags |= kEntryHasNoteDetails;
    ASSERT_TRUE(SaveEntry(&record));
}

// The MIDI key of the stored note in the key of C.
int16_t StoredKey(const StoredNote& note)
{
    // Answers -1 when the entry or the note is gone, which none of the expected keys can equal.
    // The pitch is read without a key signature, so an accidental that only the signature gives
    // does not show here.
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

// A copy of the entry as it stands in the document now. Tests call it again after a conversion,
// since an earlier copy would not show the change.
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
        // The library line ties note type 12, the value of kSnare, to key 38. It is the only type
        // listed, so no other key leads to one.
        const std::string types = "0\n12,12,Snare,0,38,0\n";
        ParsePercussionLibraryBytes(types.data(), types.size());
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        PercussionMap map;
        map.SetName("Cambrel kit");
        PercussionNoteInfo snare;
        snare.percNoteType = kSnare;
        // The snare sits at staff level 6. Conversion by position looks for this level, conversion
        // by key does not need it.
        snare.hLev = 6;
        ASSERT_GE(map.notes.Add(snare), 0);
        // The map is saved under 3, and the staff's drum record below names the same number.
        // Changing one without the other would leave staff 2 without its snare.
        ASSERT_TRUE(map.Save(3));
        StaffRecord record;
        ASSERT_TRUE(record.Load(2));
        // The flag alone makes the staff a percussion staff; which map it uses comes from the
        // separate drum record.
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
        // Maps are cached after loading. The cache is emptied once the records are in place, so
        // that nothing loaded for an earlier document answers for this one.
        ResetPercussionMapCache();
    }
    void TearDown() override
    {
        // The display of one layer only, the current layer, the map cache and the libraries are
        // program-wide and outlive the document. They are put back here so that a failed test does
        // not disturb the next one.
        SetShowActiveLayerOnly(false);
        SetCurrentLayer(0);
        ResetPercussionMapCache();
        if (document > 0)
            CloseDocument(int16_t(document));
        ClearPercussionLibraryLists();
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        UndoRecordingState = keptRecording;
    }
    // Covers measure 1 of a single staff, from 0 to 4096. Music in measure 2 is outside it, which
    // one test relies on.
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
        // The mark for sorted notes is set beforehand, because its absence afterwards would
        // otherwise prove nothing.
        ENTRYREC sorted = Stored(note);
        sorted.flags2 = uint16_t(sorted.flags2 | kEntryFlags2NotesSorted);
        ASSERT_TRUE(SaveEntry(&sorted));
    }
    // Key 38 is the answer expected for exit by key. The position 6 is recorded too but must play
    // no part.
    RecordSource(note, 38, 6, kEntryNotationMarkPercussion);
    ChangeNotesForNotationStyles(Staff(1), kPercussionEntryByKey, kPitchedExitFromKey);
    EXPECT_EQ(StoredKey(note), 38);
    EXPECT_FALSE(NoteHasPercNoteCode(note.entry, uint16_t(note.noteId)));
    const ENTRYREC record = Stored(note);
    // This was the entry's only note code, so the flag for note details has to go with it.
    EXPECT_EQ(record.flags & kEntryHasNoteDetails, 0u);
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

TEST_F(NotationStyleChanges, LeavingPercussionByPositionTakesTheKeySignaturesAccidentalForTheStep)
{
    using namespace notation_style_changes_test;
    // Staff positions under the treble clef (middle C at -10): -7 is F4,
    // -4 is B4, -8 is E4, -10 is C4.
    const struct {
        // Each case gives a key signature, a source position and the key that must sound. The flat
        // signatures are written as the low byte of a negative number: -2 becomes 254.
        int16_t keyCode;
        int16_t position;
        int16_t sounding;
    } cases[] = {
        {2, -7, 66},                   // D major: F sharp
        {2, -4, 71},                   // D major: B natural
        {2, -10, 61},                  // D major: C sharp
        {int16_t(uint8_t(-2)), -4, 70},  // B flat major: B flat
        {int16_t(uint8_t(-2)), -8, 63},  // B flat major: E flat
        {int16_t(uint8_t(-2)), -7, 65},  // B flat major: F natural
        {0, -7, 65},                   // C major: F natural
    };
    for (const auto& c : cases) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(1));
        // The signature is stored in the measure before the conversion runs, since the conversion
        // has to find it there.
        spec.record.key = c.keyCode;
        ASSERT_TRUE(spec.Save());
        // A fresh note is stored for each case, as the previous one has already lost its code and
        // changed its pitch.
        const StoredNote note = StoreNote(1, 1, 0, 0x30);
        GiveCode(note, kSnare);
        RecordSource(note, 38, c.position, kEntryNotationMarkPercussion);
        ChangeNotesForNotationStyles(Staff(1), kPercussionEntryByKey, kPitchedExitFromPosition);
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(note.entry, &record));
        const int16_t index = record.FindNoteById(note.noteId);
        ASSERT_GE(index, 0);
        int16_t alteration = 0;
        const int16_t displacement = PitchWordToDisplacement(record.notes[index].pitchWord, &alteration);
        // No accidental of its own: the key signature gives the sharp or flat.
        EXPECT_EQ(alteration, 0) << c.keyCode << " " << c.position;
        // The signature is passed in, unlike in StoredKey. In D major, position -7 is three steps
        // above C, an F: without the signature it would read 65, with it 66.
        const KeySpec key(uint16_t(c.keyCode));
        EXPECT_EQ(DisplacementToMidiKey(displacement, alteration, &key), c.sounding)
            << c.keyCode << " " << c.position;
        EXPECT_FALSE(NoteHasPercNoteCode(note.entry, uint16_t(note.noteId)));
    }
}

TEST_F(NotationStyleChanges, MiddleCPastedOntoAPercussionStaffWithoutKeySixtyIsRepitchedWithoutACode)
{
    using namespace notation_style_changes_test;
    const StoredNote note = StoreNote(2, 1, 0, 0x30);
    RecordSource(note, 60, -10, 1);
    // The library only knows key 38, so key 60 finds no note type. The note then falls back to its
    // source key as a plain pitch, and no code may be left behind.
    ChangeNotesForNotationStyles(Staff(2), kPercussionEntryByKey, kPitchedExitFromKey);
    EXPECT_EQ(StoredKey(note), 60);
    EXPECT_FALSE(PercNoteCodeExists(note.entry));
    EXPECT_EQ(Stored(note).flags & kEntryHasNoteDetails, 0u);
}

TEST_F(NotationStyleChanges, KeyThirtyEightPastedOntoAPercussionStaffBecomesTheSnare)
{
    using namespace notation_style_changes_test;
    const StoredNote note = StoreNote(2, 1, 0, 0x30);
    RecordSource(note, 38, -13, 1);
    ChangeNotesForNotationStyles(Staff(2), kPercussionEntryByKey, kPitchedExitFromKey);
    // The code is looked up by entry and note id, and its type must be 12, the one the library
    // lists for key 38.
    const PercNoteCode code(note.entry, uint16_t(note.noteId));
    EXPECT_EQ(code.noteType, kSnare);
    EXPECT_EQ(Stored(note).flags & kEntryHasNoteDetails, kEntryHasNoteDetails);
}

TEST_F(NotationStyleChanges, ByPositionANoteTakesTheNoteTypeAtItsStaffLevel)
{
    using namespace notation_style_changes_test;
    const StoredNote atSnare = StoreNote(2, 1, 0, 0x30);
    // Key 70 has no note type, so only the position can lead to the snare: 6 is the level it has
    // in the map.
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
    // Type 12 is in the destination's map and type 99 is not. Both notes carry source key 40,
    // which matches no type either, so the second cannot find a new code by its key.
    for (const Case& c : {Case{kSnare, true}, Case{99, false}}) {
        const StoredNote note = StoreNote(2, 1, 0, 0x30);
        GiveCode(note, c.type);
        RecordSource(note, 40, 6, kEntryNotationMarkPercussion);
        ChangeNotesForNotationStyles(Staff(2), kPercussionEntryByKey, kPitchedExitFromKey);
        EXPECT_EQ(NoteHasPercNoteCode(note.entry, uint16_t(note.noteId)), c.kept) << c.type;
        // A type the map knows leaves the note alone, even though its source key is 40. An unknown
        // one loses its code and the note takes key 40.
        if (c.kept) {
            EXPECT_EQ(Stored(note).notes[0].pitchWord, 0x30) << "unchanged";
        } else {
            EXPECT_EQ(StoredKey(note), 40);
            EXPECT_EQ(Stored(note).flags & kEntryHasNoteDetails, 0u);
        }
    }
}

TEST_F(NotationStyleChanges, NotesWithoutASourceRecordAndOtherLayersWhileShowingOneAreLeftAlone)
{
    using namespace notation_style_changes_test;
    // This note has a code on a standard staff but no source record. Without the record the
    // conversion cannot tell that it came from elsewhere, so it must not touch it.
    const StoredNote unrecorded = StoreNote(1, 1, 0, 0x30);
    GiveCode(unrecorded, kSnare);
    const StoredNote otherLayer = StoreNote(1, 1, 1, 0x30);
    GiveCode(otherLayer, kSnare);
    RecordSource(otherLayer, 38, 6, kEntryNotationMarkPercussion);
    // With only the active layer shown, and layer 0 current, the note in layer 1 is out of reach
    // although it has a source record.
    SetShowActiveLayerOnly(true);
    SetCurrentLayer(0);
    ChangeNotesForNotationStyles(Staff(1), kPercussionEntryByKey, kPitchedExitFromKey);
    EXPECT_TRUE(NoteHasPercNoteCode(unrecorded.entry, uint16_t(unrecorded.noteId)));
    EXPECT_TRUE(NoteHasPercNoteCode(otherLayer.entry, uint16_t(otherLayer.noteId)));
    EXPECT_EQ(Stored(otherLayer).notes[0].pitchWord, 0x30);
    // The second call differs only in the display setting, which shows that this setting alone
    // held the note back before.
    SetShowActiveLayerOnly(false);
    ChangeNotesForNotationStyles(Staff(1), kPercussionEntryByKey, kPitchedExitFromKey);
    EXPECT_EQ(StoredKey(otherLayer), 38);
    EXPECT_TRUE(NoteHasPercNoteCode(unrecorded.entry, uint16_t(unrecorded.noteId)));
}

TEST_F(NotationStyleChanges, PitchedNotesOnAStandardStaffKeepTheirPitchesAndCodes)
{
    using namespace notation_style_changes_test;
    const StoredNote coded = StoreNote(1, 1, 0, 0x30);
    GiveCode(coded, kSnare);
    // The mark 0 says that the note did not come from a percussion staff. That decides the matter:
    // the code on the note does not make it a percussion note.
    RecordSource(coded, 38, 6, 0);
    const StoredNote plain = StoreNote(1, 2, 0, 0x38);
    RecordSource(plain, 64, 2, 0);
    const ENTRYREC before = Stored(coded);
    ChangeNotesForNotationStyles(ScoreRegion(1, 1, 0, 1, 2, 4096), kPercussionEntryByKey, kPitchedExitFromKey);
    // The whole entry is compared, so a change to its flags would show as well as one to its
    // pitch.
    EXPECT_FALSE(Stored(coded).IsNotEqual(before));
    EXPECT_TRUE(NoteHasPercNoteCode(coded.entry, uint16_t(coded.noteId)));
    EXPECT_EQ(Stored(plain).notes[0].pitchWord, 0x38);
}

TEST_F(NotationStyleChanges, ANoteFromAPercussionStaffOutsideTheRegionLeavesTheRegionAsItWas)
{
    using namespace notation_style_changes_test;
    // The region holds only a pitched note; the percussion note that would need converting is one
    // measure further on.
    const StoredNote inside = StoreNote(1, 1, 0, 0x30);
    RecordSource(inside, 64, 2, 0);
    const StoredNote outside = StoreNote(1, 2, 0, 0x30);
    GiveCode(outside, kSnare);
    RecordSource(outside, 38, 6, kEntryNotationMarkPercussion);
    ChangeNotesForNotationStyles(Staff(1), kPercussionEntryByKey, kPitchedExitFromKey);
    EXPECT_EQ(Stored(inside).notes[0].pitchWord, 0x30);
    EXPECT_EQ(Stored(outside).notes[0].pitchWord, 0x30) << "outside the region";
    EXPECT_TRUE(NoteHasPercNoteCode(outside.entry, uint16_t(outside.noteId)));
    // The same note is converted once the region reaches its measure, so it was the region and not
    // the note that kept it unchanged.
    ChangeNotesForNotationStyles(ScoreRegion(1, 2, 0, 1, 2, 4096), kPercussionEntryByKey, kPitchedExitFromKey);
    EXPECT_EQ(StoredKey(outside), 38);
}

TEST_F(NotationStyleChanges, APitchedNoteOnThePercussionStaffOfTheRegionStillTakesItsType)
{
    using namespace notation_style_changes_test;
    const StoredNote note = StoreNote(2, 2, 0, 0x30);
    RecordSource(note, 38, 6, 0);
    // The note lies in the last staff and measure of a region that begins on an empty standard
    // staff. The conversion must not decide from the first staff that there is nothing to do.
    ChangeNotesForNotationStyles(ScoreRegion(1, 1, 0, 2, 2, 4096), kPercussionEntryByKey, kPitchedExitFromKey);
    EXPECT_TRUE(NoteHasPercNoteCode(note.entry, uint16_t(note.noteId))) << "the second staff, second measure";
}

TEST_F(NotationStyleChanges, TheConversionLeavesThePercussionStaffModeAsItFoundIt)
{
    using namespace notation_style_changes_test;
    StoreNote(2, 1, 0, 0x30);
    // The mode is program-wide, and both starting values are tried, because a conversion that
    // simply left it off would pass with false alone.
    for (const bool mode : {false, true}) {
        SetPercussionStaffMode(mode);
        ChangeNotesForNotationStyles(ScoreRegion(1, 1, 0, 2, 1, 4096), kPercussionEntryByKey, kPitchedExitFromKey);
        EXPECT_EQ(IsPercussionStaffMode(), mode);
    }
    SetPercussionStaffMode(false);
}

namespace notation_style_changes_test {

// Answers -1 when the note has no string recorded, so a missing record cannot be taken for a real
// string, which the tests expect to be 1 or more.
int16_t StringOf(const StoredNote& note)
{
    TABALTER alter;
    return alter.Find(note.entry, note.noteId) >= 0 ? alter.string : int16_t(-1);
}

void MakeTablature(int16_t staff, uint8_t lowestFret)
{
    StaffRecord record;
    ASSERT_TRUE(record.Load(staff));
    // The percussion flag is taken off as tablature is set, so the staff has just one of the two
    // styles.
    record.flagsA = uint16_t((record.flagsA & ~kStaffFlagPercussion) | kStaffFlagTablature);
    // The lowest fret goes into the upper byte and the lower byte becomes 0.
    record.tabBytes = uint16_t(lowestFret << 8);
    ASSERT_TRUE(record.Save(staff));
}

// The dialog driver is a plain function pointer and cannot capture variables. The test's lambda is
// kept here so that the driver can reach it.
std::function<void(HWND)> g_fretDriver;

void DriveFretDialog(HWND dialog, int, void*)
{
    // Calling an empty std::function throws, so a dialog opened without a driver set is passed
    // over.
    if (g_fretDriver)
        g_fretDriver(dialog);
}

void Click(HWND dialog, int item)
{
    // SendMessage returns only after the dialog has handled the click, so the next line of a
    // driver already sees its effect.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

class TablatureFretDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptLibrary = ResourceLibraryHandle;
        // The dialog's template lies in the resource library. MFC must look there before a dialog
        // can be opened, so the library is loaded and made the resource source first.
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        StvSetModalDialogDriver(DriveFretDialog, nullptr);
        g_fretDriver = nullptr;
        // The remembered fret is a program-wide setting that these tests overwrite, so it is kept
        // for TearDown.
        keptFret = GetRememberedTablatureFret();
    }
    void TearDown() override
    {
        SetRememberedTablatureFret(keptFret);
        g_fretDriver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        // MFC gets its former resource handle back before the library is freed; the other way
        // round it would for a while point at an unloaded module.
        AfxSetResourceHandle(keptResources);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
    }

private:
    HMODULE keptLibrary = nullptr;
    HINSTANCE keptResources = nullptr;
    int16_t keptFret = 0;
};

}  // namespace notation_style_changes_test

using notation_style_changes_test::TablatureFretDialog;

TEST_F(NotationStyleChanges, TablatureStavesGetStringsNoFretBelowTheLowestAndOtherStavesNothing)
{
    using namespace notation_style_changes_test;
    MakeTablature(1, 0);
    // E above middle C on the tablature staff, the same on the percussion one.
    const StoredNote open = StoreNote(1, 1, 0, 0x20);
    const StoredNote elsewhere = StoreNote(2, 1, 0, 0x20);
    // Both staves hold the same note and lie in the region, but only staff 1 is tablature. Staff 2
    // must end up without a string record.
    AssignTablatureStrings(ScoreRegion(1, 1, 0, 2, 1, 4096), -1, false);
    const int16_t lowestString = StringOf(open);
    EXPECT_GE(lowestString, 1);
    EXPECT_EQ(StringOf(elsewhere), -1);
    EXPECT_EQ(Stored(open).flags & kEntryHasNoteDetails, kEntryHasNoteDetails);

    // No fret below 9: the note moves to another string.
    AssignTablatureStrings(ScoreRegion(1, 1, 0, 1, 1, 4096), 9, false);
    EXPECT_GE(StringOf(open), 1);
    // The staff's own limit is 0 and the call raises it to 9. The string chosen before no longer
    // fits, so the assignment has to replace the earlier record and not keep it.
    EXPECT_NE(StringOf(open), lowestString);
    // -1 asks the staff's own lowest fret again.
    AssignTablatureStrings(ScoreRegion(1, 1, 0, 1, 1, 4096), -1, false);
    EXPECT_EQ(StringOf(open), lowestString);
}

TEST_F(TablatureFretDialog, TheLowestFretTypedIsAnsweredAndRememberedAutomaticGivesMinusOne)
{
    using namespace notation_style_changes_test;
    SetRememberedTablatureFret(0);
    bool editEnabledAtStart = true;
    g_fretDriver = [&](HWND dialog) {
        // The state is read before anything is clicked, as the click on the radio button could
        // itself enable the edit field.
        editEnabledAtStart = IsWindowEnabled(GetDlgItem(dialog, kTablatureFretEdit)) != FALSE;
        // CheckRadioButton only moves the mark and sends no click. The Click after it is what lets
        // the dialog react to the choice.
        CheckRadioButton(dialog, kTablatureFretAutomatic, kTablatureFretLowest, kTablatureFretLowest);
        Click(dialog, kTablatureFretLowest);
        SetDlgItemTextA(dialog, kTablatureFretEdit, "7");
        Click(dialog, IDOK);
    };
    // 99 is neither the typed fret nor the automatic answer, so a value left unwritten would show.
    int16_t value = 99;
    ASSERT_TRUE(AskTablatureFret(nullptr, &value));
    EXPECT_TRUE(editEnabledAtStart) << "a start value of 0 is a fret: the edit is enabled";
    EXPECT_EQ(value, 7);
    EXPECT_EQ(GetRememberedTablatureFret(), 7);

    // The second opening must start from what the first one remembered, with the fret choice
    // marked and 7 in the field, before the driver switches to automatic.
    std::string shown;
    bool typedChecked = false;
    g_fretDriver = [&](HWND dialog) {
        char text[16] = {};
        GetDlgItemTextA(dialog, kTablatureFretEdit, text, sizeof text);
        shown = text;
        typedChecked = IsDlgButtonChecked(dialog, kTablatureFretLowest) == BST_CHECKED;
        CheckRadioButton(dialog, kTablatureFretAutomatic, kTablatureFretLowest, kTablatureFretAutomatic);
        Click(dialog, kTablatureFretAutomatic);
        Click(dialog, IDOK);
    };
    ASSERT_TRUE(AskTablatureFret(nullptr, &value));
    EXPECT_EQ(shown, "7");
    EXPECT_TRUE(typedChecked);
    EXPECT_EQ(value, -1);

    // Cancelling must leave both the caller's value and the remembered one alone: 5 stays 5, and
    // the -1 from the automatic choice before is still remembered.
    g_fretDriver = [](HWND dialog) { Click(dialog, IDCANCEL); };
    value = 5;
    EXPECT_FALSE(AskTablatureFret(nullptr, &value));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(GetRememberedTablatureFret(), -1);
}

namespace notation_style_changes_test {

namespace {

// The reverse of StoredKey, also without a key signature, so a note stored through it reads back
// as the same key.
uint16_t PitchWordOfKey(int16_t midiKey)
{
    int16_t alteration = 0;
    const int16_t displacement = MidiKeyToDisplacement(midiKey, &alteration);
    return DisplacementToPitchWord(displacement, alteration);
}

// The staff-notation change as the command runs it: the program's two
// conversion options by key, recorded undo steps.
class StaffNotationChange : public NotationStyleChanges {
protected:
    void SetUp() override
    {
        NotationStyleChanges::SetUp();
        keptEntry = GetPercussionEntryMode();
        keptExit = GetPitchedExitMode();
        // The command takes no modes as arguments but uses the program's options. They are fixed
        // here so that the results do not depend on what was set before.
        SetPercussionEntryMode(kPercussionEntryByKey);
        SetPitchedExitMode(kPitchedExitFromKey);
        // The base SetUp turns recording off, so this has to come after it and after the staves
        // and maps are stored.
        UndoRecordingState = kUndoRecordingOn;
    }
    void TearDown() override
    {
        // The two options go back first; the base TearDown then closes the document and restores
        // the recording state as it was before both SetUps.
        SetPercussionEntryMode(keptEntry);
        SetPitchedExitMode(keptExit);
        NotationStyleChanges::TearDown();
    }

private:
    int32_t keptEntry = 0;
    int32_t keptExit = 0;
};

}  // namespace

}  // namespace notation_style_changes_test

using notation_style_changes_test::StaffNotationChange;

TEST_F(StaffNotationChange, EveryNoteIsRewrittenForItsStaffsNotationInOneUndoStep)
{
    using namespace notation_style_changes_test;
    // A snare left on the standard staff, a pitched key 38 on the percussion
    // staff, a snare there that stays one.
    const StoredNote strayCode = StoreNote(1, 1, 0, 0x30);
    GiveCode(strayCode, kSnare);
    // Here the note's own pitch has to be key 38. No source record is written by the test, so the
    // command must work out the source from the stored note.
    const StoredNote pitched = StoreNote(2, 1, 0, PitchWordOfKey(38));
    const StoredNote snare = StoreNote(2, 2, 0, 0x30);
    GiveCode(snare, kSnare);
    // Storing the notes was recorded too. The histories are cleared and the number taken
    // afterwards, so that the count below shows the command's work alone.
    GetDocumentList().ClearAllUndoHistories();
    const uint32_t before = GetLastUndoTransactionNumber();

    EXPECT_TRUE(ApplyStaffNotationToRegion(ScoreRegion(1, 1, 0, 2, 2, kEndOfMeasure)));
    EXPECT_FALSE(NoteHasPercNoteCode(strayCode.entry, uint16_t(strayCode.noteId)));
    // The note's own pitch word is not what counts: its code is a snare, and the library gives key
    // 38 for that.
    EXPECT_EQ(StoredKey(strayCode), 38) << "the key the snare plays";
    EXPECT_EQ(Stored(strayCode).flags & kEntryHasNoteDetails, 0u);
    EXPECT_EQ(PercNoteCode(pitched.entry, uint16_t(pitched.noteId)).noteType, kSnare);
    EXPECT_EQ(Stored(pitched).flags & kEntryHasNoteDetails, kEntryHasNoteDetails);
    EXPECT_EQ(PercNoteCode(snare.entry, uint16_t(snare.noteId)).noteType, kSnare);
    for (const StoredNote& note : {strayCode, pitched, snare}) {
        // The command writes source records for its own use, and these must be gone at the end.
        // One left behind would make a later conversion treat the note as freshly pasted.
        EXPECT_FALSE(NoteDetailExists(kPasteNoteWordsTag, note.entry, note.noteId)) << "no source record stays";
    }
    // Three notes on two staves, with records written and removed on the way, still make a single
    // undo step, so the one undo below has to bring back everything.
    EXPECT_EQ(GetLastUndoTransactionNumber(), before + 1);

    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_TRUE(NoteHasPercNoteCode(strayCode.entry, uint16_t(strayCode.noteId)));
    EXPECT_FALSE(PercNoteCodeExists(pitched.entry));
}

TEST_F(StaffNotationChange, TheCommandRunsTheInstalledChangeOnTheSelection)
{
    using namespace notation_style_changes_test;
    const StoredNote strayCode = StoreNote(1, 1, 0, 0x30);
    GiveCode(strayCode, kSnare);
    // The region command reaches the change through an installed function pointer. It is taken out
    // again below, together with the selection, as both outlive the test.
    SetStaffNotationChange(&ApplyStaffNotationToRegion);
    // The command is given no region. It works on the current selection, which therefore has to be
    // set before it runs.
    ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure).MakeCurERegion();
    RunRegionEditCommand(62045);
    ClearCurERegion();
    SetStaffNotationChange(nullptr);
    EXPECT_FALSE(NoteHasPercNoteCode(strayCode.entry, uint16_t(strayCode.noteId)));
}

TEST_F(StaffNotationChange, ABreakWhileTheNotesAreNotedChangesNothingAndLeavesNoUndoStep)
{
    using namespace notation_style_changes_test;
    const StoredNote strayCode = StoreNote(1, 1, 0, 0x30);
    GiveCode(strayCode, kSnare);
    GetDocumentList().ClearAllUndoHistories();
    const uint32_t before = GetLastUndoTransactionNumber();
    // The window is never shown. It only gives the key message a target, so that the message waits
    // in this thread's queue.
    HWND window = CreateWindowExA(0, "STATIC", "score", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The key is posted, not sent, so it is still waiting when the command starts and looks for a
    // break.
    ASSERT_TRUE(PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0));
    // The answer is true even though the command was broken off, so a caller cannot tell from it
    // whether the notes were changed.
    EXPECT_TRUE(ApplyStaffNotationToRegion(ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure)));
    DestroyWindow(window);
    EXPECT_TRUE(NoteHasPercNoteCode(strayCode.entry, uint16_t(strayCode.noteId)));
    // Breaking off must also take back source records written up to that point, and the unchanged
    // number below shows that no empty undo step is left.
    EXPECT_FALSE(NoteDetailExists(kPasteNoteWordsTag, strayCode.entry, strayCode.noteId));
    EXPECT_EQ(GetLastUndoTransactionNumber(), before);
}
