// Enharmonic spellings stored per note and per part, deleting notes with
// their records, and turning note entries into rests.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "note_pitches.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/note_alter.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"
#include "support/packed_value.h"

namespace entry_enharmonics_test {

namespace {

// The two flag sets differ only in kEntryHasNoteDetails. That bit decides whether stored records
// are consulted: with kNote alone, an F sharp stays as written even when an enharmonic record
// exists for it.
constexpr uint32_t kNote = kEntryValid | kEntryIsNote;
constexpr uint32_t kNoteWithDetails = kNote | kEntryHasNoteDetails;
constexpr uint16_t kCrossStaffTag = 1036;
// Detail records are keyed by this entry number. The tests save them directly under 40 without
// storing an entry there first.
constexpr int32_t kEntry = 40;

// Displacements from middle C in the key without sharps or flats.
constexpr int16_t kF = 3;
// Displacements count letter steps, not semitones: C is 0, F 3, G 4, A 5, B 6 and the next C 7.
// The alteration is held apart, so F sharp is {3, 1} and G flat {4, -1}.
constexpr int16_t kG = 4;
constexpr int16_t kA = 5;

// A note entry with notes at the pitches, ids 1, 2, ... in slot order, the
// reference notes equal to the notes.
TENTRY Chord(std::vector<Pitch> pitches, uint32_t flags = kNoteWithDetails, int32_t number = kEntry)
{
    TENTRY entry;
    entry.entryNumber = number;
    entry.flags = flags;
    entry.SetNoteCount(int16_t(pitches.size()));
    for (size_t i = 0; i < pitches.size(); ++i) {
        // The note id sits in the upper half of the note word, one above the slot index: slot 0
        // carries 1 << 16, slot 2 carries 3 << 16. Some calls take the slot and others the id, so
        // the two must not be mixed up.
        entry.notes[i] = {DisplacementToPitchWord(pitches[i].displacement, pitches[i].alteration),
                          kNoteInUse | (uint32_t(i + 1) << 16)};
        // Reverting a shown spelling reads these reference notes, so a chord starts with both
        // copies alike.
        entry.refNotes[i] = entry.notes[i];
    }
    return entry;
}

// Step and alteration are compared separately, so F sharp and G flat count as different although
// they sound the same.
void ExpectPitch(uint16_t pitchWord, Pitch expected)
{
    const Pitch pitch = PitchOf(pitchWord);
    EXPECT_EQ(pitch.displacement, expected.displacement);
    EXPECT_EQ(pitch.alteration, expected.alteration);
}

// The note's stored alteration with only the enharmonic bit set.
void StoreEnharmonic(int32_t entry, uint16_t noteId)
{
    NOTEALTER alter(noteId);
    alter.flag = kNoteAlterEnharmonic;
    // A failed save ends this helper only, not the calling test, which then runs on without the
    // record.
    ASSERT_GE(alter.SaveForNoteId(entry, noteId, false), 0);
}

// The note selection and the percussion staff mode are reached through free functions rather than
// through the document, so the fixture resets them itself around the base class's document setup.
class StoredSpellings : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        GetNoteSelection() = NoteSelection();
        SetPercussionStaffMode(false);
    }
    void TearDown() override
    {
        GetNoteSelection() = NoteSelection();
        RecordAccessDocument::TearDown();
    }
    static void DefinePart(uint16_t part)
    {
        // An all-zero definition is enough here: the tests need the part to exist, not to have
        // particular contents.
        const OTHERBLOCK definition{};
        ASSERT_TRUE(SaveOtherRecord(kPartDefinitionTag, part, 0, &definition));
    }
};

}  // namespace

// ---- Alteration records ---------------------------------------------------------

TEST_F(StoredSpellings, ANoteAlterationIsFoundByItsNoteIdAndSavedOverItsOwnIncidents)
{
    for (uint16_t id : {2, 3}) {
        NOTEALTER alter(id);
        alter.horizPos = int16_t(10 * id);
        // SaveForNote answers the index of the record: ids 2 and 3 land at 0 and 1.
        ASSERT_EQ(alter.SaveForNote(kEntry, false), id - 2);
    }
    // Incidents are not records. Each alteration takes up two of them, so two notes give 2 x 2 =
    // 4, while the indices from SaveForNote and FindForNote count whole records.
    EXPECT_EQ(CountEntryDetailIncidents(kNoteAlterationTag, kEntry), 4);
    NOTEALTER third;
    ASSERT_EQ(third.FindForNote(kEntry, 3), 1);
    third.horizPos = 99;
    // The save goes back to index 1, where the note was found, instead of adding a third record.
    // Note 2 keeps its own 20.
    EXPECT_EQ(third.SaveForNote(kEntry, false), 1);
    EXPECT_EQ(NOTEALTER(kEntry, 2).horizPos, 20);
    EXPECT_EQ(NOTEALTER(kEntry, 3).horizPos, 99);

    // Deleting record 0 moves the other one down; a missing note reads as defaults.
    EXPECT_TRUE(NOTEALTER::DeleteForNote(kEntry, 2));
    NOTEALTER moved;
    EXPECT_EQ(moved.FindForNote(kEntry, 3), 0);
    EXPECT_FALSE(NOTEALTER::DeleteForNote(kEntry, 2));
    NOTEALTER missing;
    EXPECT_EQ(missing.FindForNote(kEntry, 7), -1);
    // A failed search still leaves the requested id in the object, so it can be filled in and
    // saved for that note. A failed LoadIndex has no id to keep and leaves 0.
    EXPECT_EQ(missing.noteID, 7);
    EXPECT_TRUE(missing.IsDefault());
    EXPECT_FALSE(missing.LoadIndex(kEntry, 5));
    EXPECT_EQ(missing.noteID, 0);
}

TEST_F(StoredSpellings, OnlySizeOffsetsFontAndFlagsMakeAnAlterationNonDefault)
{
    NOTEALTER alter(4);
    // Neither the id nor the reserved word counts as a value worth storing, so an alteration
    // holding just these is still default.
    alter.reserved = 7;
    EXPECT_TRUE(alter.IsDefault());
    // Zero is a real value here, since the default resize percentage is something other than 0.
    alter.resizePercent = 0;
    EXPECT_FALSE(alter.IsDefault());
    // Starting over from a fresh object makes sure that vertPos alone causes the next answer.
    alter = NOTEALTER(4);
    alter.vertPos = 40;
    EXPECT_FALSE(alter.IsDefault());
}

TEST_F(StoredSpellings, ANewAlterationMadeInAPartLeavesTheScoreDefaultAndKeepsTheSpellingToThePart)
{
    DefinePart(2);
    CurrentPartID = 2;
    NOTEALTER alter(1);
    alter.flag = kNoteAlterEnharmonic;
    // Saving while part 2 is current also creates a record that the score can find, but without
    // the part's enharmonic bit.
    ASSERT_EQ(alter.SaveForNote(kEntry, false), 0);
    EXPECT_TRUE(NOTEALTER(kEntry, 1).flag & kNoteAlterEnharmonic);
    CurrentPartID = 0;
    NOTEALTER score;
    ASSERT_EQ(score.FindForNote(kEntry, 1), 0);
    EXPECT_TRUE(score.IsDefault());
    NOTEALTER probe(1);
    // Seen from the score the record looks default, yet part 2 still holds a spelling. Judging by
    // the score alone would count it as empty, so the check looks beyond the current part and must
    // leave CurrentPartID as it was.
    EXPECT_FALSE(probe.IsDefaultEverywhere(kEntry, 1));
    EXPECT_EQ(CurrentPartID, 0);
}

TEST_F(StoredSpellings, APartKeepsItsOwnSpellingAndFollowsTheScoreInEverythingElse)
{
    DefinePart(2);
    NOTEALTER score(1);
    score.horizPos = 5;
    ASSERT_EQ(score.SaveForNote(kEntry, false), 0);

    CurrentPartID = 2;
    // The part loads the score's record, with horizPos 5, and adds only the enharmonic bit before
    // saving.
    NOTEALTER part(kEntry, 1);
    part.flag |= kNoteAlterEnharmonic;
    ASSERT_EQ(part.SaveForNote(kEntry, false), 0);

    CurrentPartID = 0;
    score = NOTEALTER(kEntry, 1);
    EXPECT_EQ(score.flag & kNoteAlterEnharmonic, 0);
    // The score changes after the part has saved. The part must then read 9, not the 5 it had when
    // saving: it holds its own spelling but no private copy of the offset.
    score.horizPos = 9;
    ASSERT_EQ(score.SaveForNote(kEntry, false), 0);

    CurrentPartID = 2;
    const NOTEALTER seen(kEntry, 1);
    EXPECT_EQ(seen.horizPos, 9);
    EXPECT_EQ(seen.flag & kNoteAlterEnharmonic, kNoteAlterEnharmonic);
}

// ---- Pitch contexts -------------------------------------------------------------

TEST_F(StoredSpellings, AContextRespellsAStoredChoiceUnlessThePitchWordsAreTakenAsTheyStand)
{
    TENTRY entry = Chord({{kF, 1}});
    StoreEnharmonic(kEntry, 1);
    // A respelling needs three things at once: the details flag on the entry, the applied mark
    // clear, and rawPitch zero. The cases below take these away in turn while the stored record
    // stays in place.
    entry.staffFlags &= ~kStaffFlagsEnharmonicApplied;
    // F sharp {3, 1} moves up one letter and down to a flat, giving G flat {4, -1}. The entry's
    // own pitch word is not changed, as the later cases still read F sharp from it.
    ExpectPitch(GetNotePitchWord(entry.notes[0], PitchContext(nullptr, entry)), {kG, -1});
    int16_t alteration = 0;
    EXPECT_EQ(ConvertNoteWithPitchContext(entry.notes[0], PitchContext(nullptr, entry), &alteration), kG);
    EXPECT_EQ(alteration, -1);

    // Spellings applied already, or raw pitches asked for: the word as stored.
    struct Case {
        uint32_t staffFlags;
        uint8_t rawPitch;
    };
    for (const Case c : {Case{kStaffFlagsEnharmonicApplied, 0}, Case{0, 1}}) {
        // The mark is cleared before the case's value is put in, so the second case does not
        // inherit it from the first.
        entry.staffFlags = (entry.staffFlags & ~kStaffFlagsEnharmonicApplied) | c.staffFlags;
        entry.rawPitch = c.rawPitch;
        ExpectPitch(GetNotePitchWord(entry.notes[0], PitchContext(nullptr, entry)), {kF, 1});
    }
    // Without note details nothing asks for a respelling.
    entry.rawPitch = 0;
    entry.staffFlags &= ~kStaffFlagsEnharmonicApplied;
    // With the mark clear and rawPitch back at 0, the missing details flag is the sole reason the
    // stored choice is ignored.
    entry.flags = kNote;
    ExpectPitch(GetNotePitchWord(entry.notes[0], PitchContext(nullptr, entry)), {kF, 1});
}

TEST_F(StoredSpellings, SortingMarksTheOrderByTheStaffsPercussionModeNotByTheContext)
{
    // A lies above F, so the slots start in descending order and the sort has work to do.
    TENTRY entry = Chord({{kA, 0}, {kF, 0}}, kNote);
    entry.staffFlags |= kStaffFlagsEnharmonicApplied;
    EXPECT_TRUE(entry.SortNotes(PitchContext(nullptr, entry)));
    EXPECT_EQ(entry.flags2 & kEntryFlags2NotesSorted, kEntryFlags2NotesSorted);

    SetPercussionStaffMode(true);
    TENTRY drums = Chord({{kA, 0}, {kF, 0}}, kNote);
    // Setting the bit beforehand shows that sorting in percussion mode actively clears it, rather
    // than merely not setting it.
    drums.flags2 = kEntryFlags2NotesSorted;
    EXPECT_TRUE(drums.SortNotes(PitchContext(nullptr, drums)));
    EXPECT_EQ(drums.flags2 & kEntryFlags2NotesSorted, 0);
    // TearDown resets the selection but not this mode, so the test turns it off itself for
    // whatever runs next.
    SetPercussionStaffMode(false);
}

// ---- Toggling a note's spelling ----------------------------------------------------

TEST_F(StoredSpellings, TogglingAStoredSpellingSavesThenDeletesTheRecordAndFollowsInTheBits)
{
    TENTRY entry = Chord({{kF, 1}, {kA, 0}}, kNote);
    // Toggling names the note by 1 for the first slot, while the Is, Get and Clear calls below
    // take slot 0 for the same note. The entry starts without the details flag, and saving the
    // record raises it.
    entry.ToggleNoteEnharmonic(1, true, false);
    EXPECT_TRUE(NOTEALTER(kEntry, 1).flag & kNoteAlterEnharmonic);
    EXPECT_EQ(entry.flags & kEntryHasNoteDetails, kEntryHasNoteDetails);
    EXPECT_TRUE(entry.IsNoteEnharmonic(0));
    EXPECT_TRUE(entry.GetNoteEnharmonicMemo(0));
    // With true as second argument the answer comes from the stored record; without it, from the
    // bits in the entry.
    EXPECT_TRUE(entry.IsNoteEnharmonic(0, true));
    EXPECT_FALSE(entry.IsNoteEnharmonic(1, true));

    // The record held nothing but the enharmonic bit, so clearing that makes it default and it is
    // deleted. As no other note detail is left, the entry's details flag falls with it.
    EXPECT_TRUE(entry.ClearNoteEnharmonic(0, true));
    EXPECT_FALSE(NoteHasNoteAlter(kEntry, 1));
    EXPECT_EQ(entry.flags & kEntryHasNoteDetails, 0u);
    EXPECT_FALSE(entry.IsNoteEnharmonic(0));
    EXPECT_TRUE(entry.GetNoteEnharmonicMemo(0));  // the memo remembers it was shown
    // The second clear finds no stored spelling and answers false.
    EXPECT_FALSE(entry.ClearNoteEnharmonic(0, true));

    // Without the stored flag only the frame's bit flips.
    entry.ToggleNoteEnharmonic(2, false, false);
    EXPECT_TRUE(entry.IsNoteEnharmonic(1));
    EXPECT_FALSE(EntryHasNoteAlters(kEntry));
    entry.ToggleNoteEnharmonic(2, false, false);
    EXPECT_FALSE(entry.IsNoteEnharmonic(1));
}

TEST_F(StoredSpellings, AnAlterationWithOtherValuesStaysWhenItsSpellingIsCleared)
{
    TENTRY entry = Chord({{kF, 1}});
    NOTEALTER alter(1);
    alter.flag = kNoteAlterEnharmonic;
    // A second value in the record keeps it from becoming default when the bit goes. The record
    // therefore stays, and so must the details flag, or the offset would no longer be looked up.
    alter.horizPos = 12;
    ASSERT_GE(alter.SaveForNote(kEntry, false), 0);
    EXPECT_TRUE(entry.ClearNoteEnharmonic(0, true));
    const NOTEALTER kept(kEntry, 1);
    EXPECT_EQ(kept.flag & kNoteAlterEnharmonic, 0);
    EXPECT_EQ(kept.horizPos, 12);
    EXPECT_EQ(entry.flags & kEntryHasNoteDetails, kEntryHasNoteDetails);
}

TEST_F(StoredSpellings, ClearingInEveryPartVisitsTheScoreAndEachPartAndRestoresTheCurrentOne)
{
    DefinePart(3);
    TENTRY entry = Chord({{kF, 1}});
    StoreEnharmonic(kEntry, 1);
    // The spelling was stored in the score, and part 3 sees it through the score's record.
    // Clearing has to reach both, whichever part is current when the call is made.
    CurrentPartID = 3;
    ASSERT_TRUE(entry.IsNoteEnharmonic(0, true));
    entry.ClearNoteEnharmonicAllParts(0);
    EXPECT_EQ(CurrentPartID, 3);
    EXPECT_FALSE(entry.IsNoteEnharmonic(0, true));
    CurrentPartID = 0;
    EXPECT_FALSE(entry.IsNoteEnharmonic(0, true));
}

// ---- Whole frames ------------------------------------------------------------------

TEST_F(StoredSpellings, AFrameShowsTheStoredSpellingsAndTakesThemBackFromItsReferenceNotes)
{
    StoreEnharmonic(kEntry, 1);
    TGRAF frame;
    frame.AppendEntryCopy(Chord({{kF, 1}, {kA, 0}}));
    // This entry has neither the details flag nor a record, yet it gets the applied mark as well:
    // the mark says the pass has been made, not that a note changed.
    frame.AppendEntryCopy(Chord({{kA, 0}}, kNote, kEntry + 1));
    EXPECT_TRUE(frame.ApplyStoredEnharmonics(nullptr));
    const TENTRY& shown = *frame.GetEntry(0);
    ExpectPitch(shown.notes[0].pitchWord, {kG, -1});
    // The reference note keeps F sharp while the shown note becomes G flat. This is what the
    // revert restores from, so showing a spelling must not touch it.
    ExpectPitch(shown.refNotes[0].pitchWord, {kF, 1});
    EXPECT_TRUE(shown.IsNoteEnharmonic(0));
    EXPECT_FALSE(shown.IsNoteEnharmonic(1));
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        EXPECT_TRUE(frame.GetEntry(i)->staffFlags & kStaffFlagsEnharmonicApplied);

    EXPECT_TRUE(frame.RevertEnharmonics(1, 1));
    ExpectPitch(frame.GetEntry(0)->notes[0].pitchWord, {kF, 1});
    // The sharp shows again: the accidentals are recomputed after the revert.
    EXPECT_EQ(PackedValue(frame.GetEntry(0)->notes[0].noteWord), uint32_t(kNoteInUse) | uint32_t(kNoteShowAccidental) | (1u << 16));
    EXPECT_FALSE(frame.GetEntry(0)->IsNoteEnharmonic(0));
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        EXPECT_FALSE(frame.GetEntry(i)->staffFlags & kStaffFlagsEnharmonicApplied);
    // Nothing is respelled any more, so a second revert reports no change.
    EXPECT_FALSE(frame.RevertEnharmonics(1, 1));
}

TEST_F(StoredSpellings, EntriesWithoutARespelledSlotAreOnlyUnmarked)
{
    // Bits above slot 11 name no note: such an entry, like one without any
    // bit, keeps its notes and loses only the mark of shown spellings.
    TGRAF frame;
    TENTRY plain = Chord({{kF, 1}, {kA, 0}});
    plain.staffFlags |= kStaffFlagsEnharmonicApplied;
    frame.AppendEntryCopy(plain);
    TENTRY high = plain;
    // This sets bits 12 to 15, whereas the note slots are 0 to 11.
    high.enharmonicBits = uint16_t(0xF000);
    frame.AppendEntryCopy(high);
    // The answer tells whether a note was respelled. Both entries lose their applied mark, and
    // still the result is false.
    EXPECT_FALSE(frame.RevertEnharmonics(1, 1));
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        EXPECT_FALSE(entry.staffFlags & kStaffFlagsEnharmonicApplied) << i;
        for (int16_t n = 0; n < kMaxEntryNotes; ++n) {
            EXPECT_EQ(entry.notes[n], plain.notes[n]) << i << " " << n;
            EXPECT_EQ(entry.refNotes[n], plain.refNotes[n]) << i << " " << n;
        }
    }
    // The stray bits themselves are left alone.
    EXPECT_EQ(frame.GetEntry(1)->enharmonicBits, 0xF000);
}

TEST_F(StoredSpellings, ANoteWithoutItsReferenceSpellingIsRespelledInTheMeasuresKey)
{
    // Measure 1 is in two flats: displacement 0 is the tonic B flat, shown
    // back as A sharp (in the key without flats it would be a C, shown as D
    // double flat).
    MeasSpecData measure;
    // The low byte 0xFE is -2 as a signed byte, which gives the two flats.
    measure.key = int16_t(0x00FE);
    GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(measure, false);
    TGRAF frame;
    TENTRY entry = Chord({{0, 0}}, kNote);
    // An empty reference note leaves nothing to copy back, so the revert has to work out the
    // spelling from the note itself and the key.
    entry.refNotes[0] = ENOTE{0, 0};
    entry.SetNoteEnharmonic(0, true);
    frame.AppendEntryCopy(entry);
    EXPECT_TRUE(frame.RevertEnharmonics(1, 1));
    // Displacement counts from the tonic and alteration from the key's own notes. One step below B
    // flat is A, natural in this key, and +1 makes it A sharp, the same sound as B flat.
    ExpectPitch(frame.GetEntry(0)->notes[0].pitchWord, {-1, 1});
    EXPECT_EQ(PackedValue(frame.GetEntry(0)->notes[0].noteWord), uint32_t(kNoteInUse) | uint32_t(kNoteShowAccidental) | (1u << 16));
    EXPECT_FALSE(frame.GetEntry(0)->IsNoteEnharmonic(0));
}

TEST_F(StoredSpellings, ARespelledChordIsSortedAgainWithItsBits)
{
    // B sharp in slot 0, A in slot 1: shown as C, the first note moves above
    // the A with its bits and reference note.
    StoreEnharmonic(kEntry, 1);
    TGRAF frame;
    // B sharp is {6, 1} and A is {5, 0}. Respelled, B sharp becomes C at {7, 0}, so the pair must
    // be put in ascending order: A in slot 0, C in slot 1.
    frame.AppendEntryCopy(Chord({{kA + 1, 1}, {kA, 0}}));
    EXPECT_TRUE(frame.ApplyStoredEnharmonics(nullptr));
    const TENTRY& entry = *frame.GetEntry(0);
    ExpectPitch(entry.notes[0].pitchWord, {kA, 0});
    ExpectPitch(entry.notes[1].pitchWord, {kA + 2, 0});  // C above
    // The enharmonic bits go by slot, so they have to move with the notes. Left behind, the bit
    // would mark the A, and a revert would respell the wrong note.
    EXPECT_TRUE(entry.IsNoteEnharmonic(1));
    EXPECT_FALSE(entry.IsNoteEnharmonic(0));
    ExpectPitch(entry.refNotes[1].pitchWord, {kA + 1, 1});
}

// ---- Deleting notes ----------------------------------------------------------------

TEST_F(StoredSpellings, DeletingTheMiddleNoteKeepsTheOuterNotesWithTheirBitsAndSelection)
{
    for (bool keepSelection : {true, false}) {
        // The selection outlives the entry, so what the first pass selected is dropped before the
        // second.
        GetNoteSelection() = NoteSelection();
        TENTRY entry = Chord({{0, 0}, {2, 0}, {4, 0}}, kNote);
        entry.SetNoteEnharmonic(2, true);
        entry.SetNoteEnharmonicMemo(0, true);
        entry.SelectNote(2, true);
        // Removing slot 1 moves slot 2 down, and the note's id 3 and enharmonic bit go with it.
        // The memo of slot 0, below the gap, stays put, and the freed last slot is zeroed.
        entry.DeleteNote(1, false, keepSelection);
        EXPECT_EQ(entry.noteCount, 2);
        ExpectPitch(entry.notes[1].pitchWord, {4, 0});
        EXPECT_EQ(GetNoteId(entry.notes[1]), 3);
        EXPECT_TRUE(entry.IsNoteEnharmonic(1));
        EXPECT_TRUE(entry.GetNoteEnharmonicMemo(0));
        EXPECT_EQ(entry.notes[2], (ENOTE{0, 0}));
        // The selection follows the note to its new slot only when the caller asks for that.
        EXPECT_EQ(entry.IsNoteSelected(1), keepSelection);
    }
    TENTRY rest;
    // An entry without notes accepts the call and its count stays 0 instead of going negative.
    rest.DeleteNote(0, true, true);
    EXPECT_EQ(rest.noteCount, 0);
}

TEST_F(StoredSpellings, DeletingANoteWithDetailsDeletesItsRecordsAndClearsFlagsNoOtherNoteKeeps)
{
    constexpr uint32_t kCrossStaff = 0x40;
    TENTRY entry = Chord({{0, 0}, {2, 0}, {4, 0}}, kNoteWithDetails | kCrossStaff);
    // Notes 1 and 2 both get a cross-staff record, so deleting one must not clear the flag the
    // other still needs.
    for (int16_t id : {1, 2}) {
        const int16_t record[5] = {id, 3, 0, 0, 0};
        ASSERT_GE(SaveNoteDetail(kCrossStaffTag, kEntry, id, record), 0);
    }
    StoreEnharmonic(kEntry, 2);
    PercNoteCode code;
    code.noteType = 12;
    ASSERT_GE(SavePercNoteCodeForNote(code, kEntry, 2), 0);

    // Slot 1 holds note id 2, and it is under the id that the records are found and deleted.
    entry.DeleteNote(1, true, false);
    EXPECT_FALSE(NoteHasNoteAlter(kEntry, 2));
    EXPECT_FALSE(NoteHasPercNoteCode(kEntry, 2));
    EXPECT_FALSE(NoteDetailExists(kCrossStaffTag, kEntry, 2));
    // Notes 1 and 3 have no alteration or percussion code, so no record is left to justify this
    // flag.
    EXPECT_EQ(entry.flags & kEntryHasNoteDetails, 0u);
    EXPECT_EQ(entry.flags & kCrossStaff, kCrossStaff);  // note 1 is still cross-staff

    // Slot 0 still holds note 1, the last one with a cross-staff record, so this time the flag
    // goes too.
    entry.DeleteNote(0, true, false);
    EXPECT_EQ(entry.flags & kCrossStaff, 0u);
    EXPECT_EQ(entry.noteCount, 1);
    EXPECT_EQ(GetNoteId(entry.notes[0]), 3);
}

TEST_F(StoredSpellings, DeletingNoteDetailsReportsTheFlagsThatMayHaveLostTheirLastRecord)
{
    const int16_t crossStaff[5] = {2, 1, 0, 0, 0};
    ASSERT_GE(SaveNoteDetail(kCrossStaffTag, kEntry, 2, crossStaff), 0);
    TABALTER tab;
    tab.noteId = 2;
    tab.string = 4;
    ASSERT_GE(tab.Save(kEntry), 0);

    uint32_t lost = 0;
    uint16_t lost2 = 0;
    // The mask picks which kinds of record are deleted. With 0x40 alone the cross-staff record
    // goes and the tablature record of the same note survives.
    DeleteNoteDetailsByFlags(kEntry, 2, 0x40, 0, &lost, &lost2);
    EXPECT_EQ(lost, 0x40u);
    EXPECT_TRUE(TabAlterExists(kEntry, 2));  // the note-detail kind was not named

    lost = 0;
    // The second output may be null when the caller does not need it.
    DeleteNoteDetailsByFlags(kEntry, 2, kEntryHasNoteDetails, 0, &lost, nullptr);
    EXPECT_EQ(lost, kEntryHasNoteDetails);
    EXPECT_FALSE(TabAlterExists(kEntry, 2));

    lost = 0;
    // The mask names 0x40 again, but that record is already gone. What is reported are kinds
    // deleted by this call, not kinds asked for.
    DeleteNoteDetailsByFlags(kEntry, 2, 0x00400040, 0, &lost, nullptr);
    EXPECT_EQ(lost, 0u);
}

TEST_F(StoredSpellings, EachKindOfNoteRecordIsDeletedForItsNoteOnlyAndReported)
{
    struct Case {
        uint16_t tag;
        int16_t span;  // incidences per note
        uint32_t entryFlags;
        uint32_t reported;
    };
    for (const Case c : {Case{1007, 2, kEntryHasNoteDetails, kEntryHasNoteDetails},
                         Case{1058, 2, kEntryHasNoteDetails, kEntryHasNoteDetails},
                         Case{1105, 1, kEntryHasNoteDetails, kEntryHasNoteDetails},
                         Case{1037, 1, kEntryHasDotOrTieAlters, kEntryHasDotOrTieAlters},
                         Case{1060, 1, kEntryHasPerformanceData, kEntryHasPerformanceData},
                         Case{1070, 3, kEntryHasDotOrTieAlters, kEntryHasDotOrTieAlters},
                         Case{1071, 3, kEntryHasDotOrTieAlters, kEntryHasDotOrTieAlters}}) {
        // Notes 1 and 2 each have a record; every word but the first is 100.
        for (int16_t id : {1, 2}) {
            // An incidence is five words, so a span of 3 makes a 15-word record. Just the very
            // first word holds the note id; the filler 100 cannot be taken for note 1 or 2.
            std::vector<int16_t> words(size_t(5 * c.span), 100);
            words[0] = id;
            ASSERT_GE(CreateEntryDetailRecords(c.tag, kEntry, c.span, words.data()), 0) << c.tag;
        }
        uint32_t lost = 0;
        DeleteNoteDetailsByFlags(kEntry, 2, c.entryFlags, 0, &lost, nullptr);
        EXPECT_EQ(lost, c.reported) << c.tag;
        // Note 2's whole span must go and note 1's must stay: for a span of 3, six incidents
        // become three. The first word read back then confirms that the survivor is note 1's.
        EXPECT_EQ(CountEntryDetailIncidents(c.tag, kEntry), c.span) << c.tag;
        int16_t first[5] = {};
        ASSERT_TRUE(LoadEntryDetailRecord(c.tag, kEntry, 0, first, nullptr)) << c.tag;
        EXPECT_EQ(first[0], 1) << c.tag;
        // Nothing left for the note: nothing reported.
        lost = 0;
        DeleteNoteDetailsByFlags(kEntry, 2, c.entryFlags, 0, &lost, nullptr);
        EXPECT_EQ(lost, 0u) << c.tag;
        DeleteAllEntryDetailRecords(c.tag, kEntry);
    }
}

TEST_F(StoredSpellings, TheNoteDetailManagersDeleteAnEntrysRecordsOfTheirTag)
{
    StoreEnharmonic(kEntry, 1);
    PercNoteCode code;
    code.noteType = 3;
    ASSERT_GE(SavePercNoteCodeForNote(code, kEntry, 1), 0);
    for (uint16_t tag : {kNoteAlterationTag, kPercussionNoteCodeTag}) {
        // dynamic_cast yields null when a tag's manager is of another type, so the assertion must
        // come before the call through it.
        auto* mgr = dynamic_cast<EntryDetailsMgr*>(GetDatabaseClassMgr(tag));
        ASSERT_NE(mgr, nullptr);
        mgr->DeleteForEntry(kEntry);
    }
    EXPECT_FALSE(EntryHasNoteAlters(kEntry));
    EXPECT_FALSE(PercNoteCodeExists(kEntry));
    // Tag 1036 has no manager of the NoteDetailsMgr type, so code that casts this way must be
    // ready for null.
    EXPECT_EQ(dynamic_cast<NoteDetailsMgr*>(GetDatabaseClassMgr(1036)), nullptr);
}

// ---- Rests -------------------------------------------------------------------------

TEST_F(StoredSpellings, ConvertingToARestKeepsAVoiceTwoLaunchersPlaceholderOnly)
{
    TENTRY launcher = Chord({{0, 0}, {2, 0}}, kNoteWithDetails | kEntryLaunchesVoice2);
    StoreEnharmonic(kEntry, 2);
    launcher.ConvertToRest();
    EXPECT_EQ(launcher.flags & kEntryIsNote, 0u);
    // The launcher gives up its two notes but keeps one slot, marked with the rest's id. An
    // ordinary entry ends with no slots and takes the layer-position flag instead.
    EXPECT_EQ(launcher.noteCount, 1);
    EXPECT_EQ(GetNoteId(launcher.notes[0]), kRestNoteId);
    EXPECT_EQ(launcher.flags & kEntryRestAtLayerPosition, 0u);
    // The spelling stored for a removed note goes too, so the rest does not leave it behind.
    EXPECT_FALSE(NOTEALTER(kEntry, 2).flag & kNoteAlterEnharmonic);

    TENTRY plain = Chord({{0, 0}, {2, 0}}, kNote, kEntry + 1);
    plain.ConvertToRest();
    EXPECT_EQ(plain.noteCount, 0);
    EXPECT_EQ(plain.flags & kEntryRestAtLayerPosition, kEntryRestAtLayerPosition);
    EXPECT_EQ(plain.notes[0], (ENOTE{0, 0}));

    // A rest is left as it is; MakeRest keeps the slots.
    plain.ConvertToRest();
    EXPECT_EQ(plain.flags & kEntryRestAtLayerPosition, kEntryRestAtLayerPosition);
    TENTRY made = Chord({{0, 0}}, kNote, 0);
    // MakeRest just drops the note flag: the count stays 1, unlike ConvertToRest on an ordinary
    // entry, which empties the slots.
    made.MakeRest();
    EXPECT_EQ(made.flags & kEntryIsNote, 0u);
    EXPECT_EQ(made.noteCount, 1);
}

// ---- Carried details ---------------------------------------------------------------

TEST_F(StoredSpellings, CarriedDetailsAreReadFromTheSourcesRecordsOrCopiedFromItsBuffer)
{
    const TENTRY source = Chord({{0, 0}, {2, 0}}, kNoteWithDetails, kEntry);
    // Each note lacks something: note 1 has a string but no percussion code, note 2 a code and an
    // alteration but no string. Both the stored and the default value of these fields can thus be
    // told apart.
    PercNoteCode code;
    code.noteType = 21;
    ASSERT_GE(SavePercNoteCodeForNote(code, kEntry, 2), 0);
    TABALTER tab;
    tab.noteId = 1;
    tab.string = 5;
    ASSERT_GE(tab.Save(kEntry), 0);
    NOTEALTER alter(2);
    alter.horizPos = 8;
    ASSERT_GE(alter.SaveForNote(kEntry, false), 0);

    // The piece has entry number 0, so the records saved under 40 can reach it only by way of the
    // source.
    TENTRY piece = Chord({{0, 0}, {2, 0}}, kNoteWithDetails, 0);
    piece.LoadCarriedDetails(source);
    ASSERT_NE(piece.carriedDetails, nullptr);
    EXPECT_EQ(piece.carriedDetails[0].hasPercussionCode, 0);
    EXPECT_EQ(PackedValue(piece.carriedDetails[0].tabValue), 5);
    EXPECT_EQ(piece.carriedDetails[1].hasPercussionCode, 1);
    EXPECT_EQ(piece.carriedDetails[1].percussionCode, 21);
    // 0x8000 stands for a note without a tablature record, since 0 could be taken for a value.
    EXPECT_EQ(piece.carriedDetails[1].tabValue, int16_t(0x8000));
    const DetailRecord20 carried = piece.carriedDetails[1].alteration;
    // In the raw record, word 0 is the note id and word 2 the horizontal offset saved above.
    EXPECT_EQ(carried.words[0], 2);
    EXPECT_EQ(carried.words[2], 8);

    // A piece of a piece: the buffer is copied.
    TENTRY next = Chord({{0, 0}, {2, 0}}, kNoteWithDetails, 0);
    // The piece has no records under its own number 0, so the values can come only from its
    // carried buffer.
    next.LoadCarriedDetails(piece);
    ASSERT_NE(next.carriedDetails, nullptr);
    EXPECT_EQ(next.carriedDetails[1].percussionCode, 21);
    EXPECT_EQ(PackedValue(next.carriedDetails[0].tabValue), 5);

    // Without note details only the defaults are carried.
    TENTRY bare = Chord({{0, 0}}, kNote, 0);
    // The receiving entry's details flag decides. The source still has string 5 for its first
    // note, but an entry without the flag gets the default.
    bare.LoadCarriedDetails(source);
    ASSERT_NE(bare.carriedDetails, nullptr);
    EXPECT_EQ(PackedValue(bare.carriedDetails[0].tabValue), int16_t(0x8000));
}

// ---- Tablature pitch -----------------------------------------------------------------

TEST_F(StoredSpellings, ATablatureNoteSoundsTheFretOfItsStringAboveTheCapo)
{
    FretInstrument guitar;  // strings E4 B3 G3 D3 A2 E2, chromatic
    TENTRY entry = Chord({{0, 0}}, kNote);
    EXPECT_FALSE(entry.SetTabNotePitchOffset(0, 2, guitar, nullptr, 0));  // no tablature buffer yet
    ASSERT_TRUE(entry.EnsureTabNotes());
    entry.tabNotes[0].string = 2;  // B3, MIDI 59
    entry.tabNotes[0].fret = 3;

    struct Case {
        bool offset;  // SetTabNotePitchOffset, else SetTabNoteFret
        int16_t value;
        uint8_t appendDigit;
        uint16_t capo;
        bool sounds;
        Pitch expected;
    };
    // The string is MIDI 59. Fret 3 + 2 gives 64, E4; open under capo 2 gives 61, C sharp; digit 1
    // after 3 gives fret 31 and 90, F sharp two octaves up, 14 + 3 = 17 steps. Fret 73 would give
    // 132, so it is refused and the pitch of the case before remains. The order of the cases
    // therefore matters.
    for (const Case c : {Case{true, 2, 0, 0, true, {2, 0}},      // fret 5: E4
                         Case{false, 0, 0, 2, true, {0, 1}},     // open under a capo at 2: C sharp
                         Case{false, 1, 1, 0, true, {17, 1}},    // 3 then 1 typed: fret 31, F sharp 6
                         Case{true, 70, 0, 0, false, {17, 1}}}) {  // past MIDI 127: unchanged
        // SetTabNoteFret's outcome is judged by the pitch alone, so the expected answer is filled
        // in beforehand for that branch.
        bool answered = c.sounds;
        if (c.offset)
            answered = entry.SetTabNotePitchOffset(0, c.value, guitar, nullptr, c.capo);
        else
            entry.SetTabNoteFret(0, c.value, c.appendDigit, guitar, nullptr, c.capo);
        EXPECT_EQ(answered, c.sounds);
        ExpectPitch(entry.notes[0].pitchWord, c.expected);
        // Only the sounding pitch changes. The stored fret stays 3, which is why every case can
        // count from it.
        EXPECT_EQ(entry.tabNotes[0].fret, 3);
    }
    TABALTER alter;
    // The entry began without details; by now its string is saved as a record for note 1 and the
    // details flag is up.
    ASSERT_GE(alter.Find(kEntry, 1), 0);
    EXPECT_EQ(alter.string, 2);
    EXPECT_EQ(entry.flags & kEntryHasNoteDetails, kEntryHasNoteDetails);

    // A diatonic instrument's frets lie at the semitones its masks mark:
    // 2, 4, 5, 7, 9, 11, 12, then on chromatically.
    FretInstrument dulcimer;
    // Bit n marks semitone n + 1: 0x0D5A has bits 1, 3, 4, 6, 8, 10 and 11 set, which gives the
    // seven steps listed above.
    dulcimer.rec.diatonicStepsLo = 0x0D5A;
    EXPECT_TRUE(entry.SetTabNotePitchOffset(0, 0, dulcimer, nullptr, 0));  // fret 3: 5 semitones, E4
    ExpectPitch(entry.notes[0].pitchWord, {2, 0});
    EXPECT_EQ(dulcimer.FretToSemitones(7), 12);
    // Past the seventh fret each fret adds one semitone, so fret 8 is 12 + 1.
    EXPECT_EQ(dulcimer.FretToSemitones(8), 13);
    // A fret beyond the range, like a string number above the six strings, answers 0 rather than
    // failing. A caller cannot tell this 0 from that of an open string.
    EXPECT_EQ(dulcimer.FretToSemitones(64), 0);
    EXPECT_EQ(dulcimer.GetStringPitch(7), 0);
}

}  // namespace entry_enharmonics_test
