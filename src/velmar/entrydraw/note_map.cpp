// Note maps, and the note duplication they share with transposition: a
// note copied beside the others with its own id and copies of its details.
#include "velmar/entrydraw/note_map.h"

#include <algorithm>
#include <initializer_list>

#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/note_alter.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"

namespace {

// Stands in the key field when a note is identified by its percussion note type; no MIDI key from
// 0 to 127 equals it.
constexpr uint8_t kNoteMapCodeKind = 255;
constexpr uint32_t kNoteMapEntryHasNoteDetails = 0x00400000;
// Note-attached details of one plain incidence each, keyed by the note id
// in their first word: performance data, tablature alteration, note code,
// cross-staff note, dot offset.
constexpr uint16_t kNoteMapSingleDetailTags[] = {1060, 1069, 1105, 1036, 1037};

// The note's tie alteration of one kind copied under the new id.
void NoteMapCopyTieAlter(int32_t entryNumber, int16_t noteId, int16_t newId, int16_t kind)
{
    TIEALTER alter;
    const int16_t index = alter.FindForNote(entryNumber, noteId, kind);
    if (index < 0)
        return;
    int16_t words[kTieAlterIncidences * 5] = {};
    const uint16_t tag = TIEALTER::TagForKind(kind);
    // The incidences form one record, so a partial load copies nothing. Only the first word of the
    // block holds the note id.
    if (LoadEntryDetailRecords(tag, entryNumber, index, kTieAlterIncidences, words, nullptr) != kTieAlterIncidences)
        return;
    words[0] = newId;
    CreateEntryDetailRecords(tag, entryNumber, kTieAlterIncidences, words);
}

}  // namespace

// Every note-attached record of note `noteId` saved again under `newId`; the
// old records stay.
void CopyNoteDetailsToNoteId(int32_t entryNumber, int16_t noteId, int16_t newId)
{
    // Equal ids would add a second record for the same note.
    if (entryNumber == 0 || noteId == 0 || newId == 0 || noteId == newId)
        return;
    for (uint16_t tag : kNoteMapSingleDetailTags) {
        int16_t record[5] = {};
        if (FindNoteDetail(tag, entryNumber, noteId, record, nullptr) < 0)
            continue;
        record[0] = newId;
        CreateEntryDetailRecord(tag, entryNumber, record);
    }
    NOTEALTER noteAlter;
    // The find also fills the object, which is then saved under the new id. With false, a copy
    // made while a part is current first gives the score a default record.
    if (noteAlter.FindForNote(entryNumber, uint16_t(noteId)) >= 0)
        noteAlter.SaveForNoteId(entryNumber, uint16_t(newId), false);
    ACCIALTER acciAlter;
    if (acciAlter.FindForNote(entryNumber, uint16_t(noteId)) >= 0) {
        acciAlter.noteID = uint16_t(newId);
        acciAlter.SaveForNote(entryNumber);
    }
    NoteMapCopyTieAlter(entryNumber, noteId, newId, 0);
    NoteMapCopyTieAlter(entryNumber, noteId, newId, kTieAlterKindEnd);
}

// Puts a copy of note `index` at `position`, with a fresh id and copied details. False means that
// nothing was changed.
bool TENTRY::DuplicateNote(int16_t position, int16_t index)
{
    if (noteCount >= kMaxEntryNotes || index < 0 || index >= noteCount)
        return false;
    const int16_t at = std::clamp<int16_t>(position, 0, noteCount);
    InsertNote(at);
    // The insertion moves the notes from `at` upwards by one. Duplicating index 1 at position 0
    // finds the source at 2; at position 3 it is still at 1.
    const int16_t source = index >= at ? int16_t(index + 1) : index;
    const int16_t sourceId = GetNoteId(notes[source]);
    notes[at] = notes[source];
    refNotes[at] = refNotes[source];
    const uint16_t sourceBit = uint16_t(1u << source);
    const uint16_t atBit = uint16_t(1u << at);
    // These words hold one bit per note position, so the new position takes over the source's bit:
    // source 1 and copy 3 turn binary 0010 into 1010.
    enharmonicBits = uint16_t((enharmonicBits & sourceBit) ? (enharmonicBits | atBit) : (enharmonicBits & ~atBit));
    enharmonicMemo = uint16_t((enharmonicMemo & sourceBit) ? (enharmonicMemo | atBit) : (enharmonicMemo & ~atBit));
    // The copied words still carry the source's id. It is cleared before ids are assigned, since
    // the detail copy below does nothing when both ids are equal.
    notes[at].noteWord &= ~uint32_t(kNoteIdMask);
    refNotes[at].noteWord &= ~uint32_t(kNoteIdMask);
    AssignNoteIds(false, nullptr);
    CopyNoteDetailsToNoteId(entryNumber, sourceId, GetNoteId(notes[at]));
    return true;
}

// Of several notes with the same pitch word, the one with the lowest index stays.
void TENTRY::RemoveDuplicatePitches(const KeySpec* keySpec)
{
    const PitchContext context(keySpec, *this);
    for (int16_t i = 0; i < noteCount; ++i) {
        const uint16_t pitch = GetNotePitchWord(notes[i], context);
        // No increment here: after a deletion the next note has moved into position j and must be
        // compared too.
        for (int16_t j = int16_t(i + 1); j < noteCount;) {
            if (GetNotePitchWord(notes[j], context) == pitch)
                DeleteNote(j, true, false);
            else
                ++j;
        }
    }
}

NoteMapKey NoteMapKeyOfNote(const ENOTE& note, int32_t entryNumber, const KeySpec* sortKey,
                            const PitchContext& context)
{
    NoteMapKey key;
    PercNoteCode code;
    // A stored, non-empty note code takes precedence over the pitch. Entry number 0 skips the
    // lookup and goes by pitch.
    if (entryNumber != 0 && code.Load(entryNumber, uint16_t(GetNoteId(note))) >= 0 && !code.IsEmpty()) {
        key.key = kNoteMapCodeKind;
        key.noteType = code.noteType;
        return key;
    }
    key.key = uint8_t(NoteToMidiKey(sortKey, note, context));
    key.noteType = 0;
    return key;
}

// True means that a note code was saved, not that the note changed: a replacement by pitch also
// answers false.
bool ApplyNoteMapToNote(ENOTE& note, int32_t entryNumber, const NoteMap& map, NoteMapResults& results,
                        const KeySpec* sortKey, const PitchContext& context)
{
    // The key is taken before the note is altered, because the lookup, the results and the code
    // deletion below depend on the old identity.
    const NoteMapKey key = NoteMapKeyOfNote(note, entryNumber, sortKey, context);
    const auto found = map.find(key);
    if (found == map.end())
        return false;
    const NoteMapKey& replacement = found->second;
    const uint16_t noteId = uint16_t(GetNoteId(note));
    if (replacement.noteType != 0) {
        SetPercussionPitchWord(&note, replacement.noteType);
        PercNoteCode code(noteId);
        code.noteType = replacement.noteType;
        SavePercNoteCode(code, entryNumber);
        results.insert({key, replacement});
        return true;
    }
    SetNoteFromMidiKey(int16_t(replacement.key), &note, sortKey);
    // A note that leaves percussion for a plain pitch drops its code; otherwise NoteMapKeyOfNote
    // would go on identifying it by that code.
    if (key.key == kNoteMapCodeKind)
        DeletePercNoteCode(entryNumber, noteId);
    return false;
}

void TENTRY::ApplyNoteMap(const NoteMap& map, NoteMapResults& results, bool add, const KeySpec* sortKey,
                          const KeySpec* pitchKey, bool /*keyFlag*/)
{
    const PitchContext context(pitchKey, *this);
    // The count is fixed before copies are added. They go in at this index, behind the originals,
    // so the loop neither skips an original nor maps a copy. With three notes, each copy enters at
    // index 3 and pushes earlier copies up.
    const int16_t count = noteCount;
    for (int16_t i = 0; i < count && i < noteCount; ++i) {
        // The copy keeps the old pitch while the original at i takes the replacement. In a full
        // entry no copy is made and the note is simply replaced.
        if (add && map.count(NoteMapKeyOfNote(notes[i], entryNumber, sortKey, context)))
            DuplicateNote(count, i);
        if (ApplyNoteMapToNote(notes[i], entryNumber, map, results, sortKey, context))
            flags |= kNoteMapEntryHasNoteDetails;
    }
    // A replacement can land on a pitch that the entry already has, so duplicates go first; the
    // remaining notes are then sorted and given ids.
    if (add) {
        RemoveDuplicatePitches(sortKey);
        SortNotes(PitchContext(sortKey, *this));
        AssignNoteIds(false, sortKey);
    }
}

void LTGRAF::ApplyNoteMap(int32_t first, int32_t last, const NoteMap& map, NoteMapResults& results, bool add,
                          const KeySpec* sortKey, const KeySpec* pitchKey, bool keyFlag)
{
    for (int32_t i = 0; IsValid(i); ++i) {
        TENTRY& entry = *GetEntry(i);
        // Both time bounds are inclusive, and rests are passed over. The results gather over the
        // whole span.
        if (entry.elapsed < first || entry.elapsed > last || !(entry.flags & kEntryIsNote))
            continue;
        entry.ApplyNoteMap(map, results, add, sortKey, pitchKey, keyFlag);
    }
}
