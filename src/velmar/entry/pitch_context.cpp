/*
 * Works out where a note sits on the staff, given its key, its entry and the percussion settings.
 * The constructors settle whether the entry may hold respelled notes; conversion then respells a
 * copy if the note's alteration record asks for it, and reads the displacement from the result.
 * Two separate settings are involved: the context's percussion flag turns respelling off, while
 * the global percussion staff mode replaces the pitch with a note type's level.
 */
#include "velmar/entry/pitch_context.h"

#include "velmar/entry/enharmonic_respell.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_words.h"

namespace {

bool HasAlteredFlags(uint32_t flags)
{
    // Both bits must be set; a plain non-zero test would accept either one alone.
    return (flags & kEntryAlteredFlags) == kEntryAlteredFlags;
}

// The note's own placement, or its percussion note type's level.
int16_t NoteDisplacement(const ENOTE& note, int32_t entry, int16_t* alteration)
{
    int16_t alter = 0;
    int16_t displacement = PitchWordToDisplacement(note.pitchWord, &alter);
    // This is the global mode, not the context's percussion flag. Entry 0 has no code looked up,
    // so its notes keep their written pitch.
    if (IsPercussionStaffMode() && entry != 0) {
        const uint16_t noteId = uint16_t((note.noteWord & kNoteIdMask) >> 16);
        const PercNoteCode code(entry, noteId);
        int16_t level = 0;
        // If the code is empty or its note type has no level to give, the pitch word's own
        // displacement and alteration stand.
        if (!code.IsEmpty() && GetPercussionNoteLevel(code.noteType, &level)) {
            displacement = level;
            alter = 0;
        }
    }
    if (alteration)
        *alteration = alter;
    return displacement;
}

}  // namespace

PitchContext::PitchContext(const KeySpec* keySpec, const TENTRY& entry)
    : keySpec(keySpec), percussion((entry.staffFlags & kEntryStaffPercussion) != 0 || entry.rawPitch != 0),
      entryNumber(entry.entryNumber)
{
    // Stays false under the percussion rules, so pitch words that already carry their spelling are
    // not respelled again.
    alteredEntry = !percussion && HasAlteredFlags(entry.flags);
}

PitchContext::PitchContext(const KeySpec* keySpec, const ENTRYREC& entry)
    : keySpec(keySpec), percussion(false), alteredEntry(HasAlteredFlags(entry.flags)), entryNumber(entry.entryNumber)
{
}

PitchContext::PitchContext(const KeySpec* keySpec, bool percussion, int32_t entryNumber)
    : keySpec(keySpec), percussion(percussion), entryNumber(entryNumber)
{
    ENTRYREC stored;
    // The entry is read only when not percussion, and one that fails to load counts as unaltered,
    // so its notes are read as written.
    alteredEntry = !percussion && LoadEntry(entryNumber, &stored) && HasAlteredFlags(stored.flags);
}

PitchContext::PitchContext(int16_t staff, int16_t measure, const ENTRYREC& entry)
    : keySpec(nullptr), percussion(false), alteredEntry(HasAlteredFlags(entry.flags)),
      entryNumber(entry.entryNumber), staff(staff), measure(measure)
{
}

namespace {

// Outside the percussion rules, a note of an entry with note details whose
// alteration record asks for the other spelling is read respelled in the
// context's key; *copy then holds the respelled note.
bool RespelledInContext(const ENOTE& note, const PitchContext& context, ENOTE* copy)
{
    // These tests come first so that the alteration record is looked up only when it could matter.
    // On false, *copy has not been written and the caller must use the original note.
    if (context.percussion || !context.alteredEntry || context.entryNumber == 0)
        return false;
    const NOTEALTER alter(context.entryNumber, uint16_t((note.noteWord & kNoteIdMask) >> 16));
    if (!(alter.flag & kNoteAlterEnharmonic))
        return false;
    *copy = note;
    // Only the copy is respelled; the stored note keeps its pitch word.
    EnharmonicRespellNote(copy, context.keySpec ? *context.keySpec : GetEmptyKeySpec());
    return true;
}

}  // namespace

int16_t ConvertNoteWithPitchContext(const ENOTE& note, const PitchContext& context, int16_t* alteration)
{
    ENOTE respelled;
    if (RespelledInContext(note, context, &respelled))
        return NoteDisplacement(respelled, context.entryNumber, alteration);
    return NoteDisplacement(note, context.entryNumber, alteration);
}

// Takes no account of the percussion staff mode, so for a note with a percussion code this word
// can differ from the place ConvertNoteWithPitchContext gives.
uint16_t GetNotePitchWord(const ENOTE& note, const PitchContext& context)
{
    ENOTE respelled;
    return RespelledInContext(note, context, &respelled) ? respelled.pitchWord : note.pitchWord;
}
