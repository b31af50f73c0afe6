#include "velmar/records/pitch_context.h"

#include "velmar/db/record_access_entry.h"
#include "velmar/entry/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/records/pitch_words.h"

namespace {

bool HasAlteredFlags(uint32_t flags)
{
    return (flags & kEntryAlteredFlags) == kEntryAlteredFlags;
}

// The note's own placement, or its percussion note type's level.
int16_t NoteDisplacement(const ENOTE& note, int32_t entry, int16_t* alteration)
{
    int16_t alter = 0;
    int16_t displacement = PitchWordToDisplacement(note.pitchWord, &alter);
    if (IsPercussionStaffMode() && entry != 0) {
        const uint16_t noteId = uint16_t((note.noteWord & kNoteIdMask) >> 16);
        const PercNoteCode code(entry, noteId);
        int16_t level = 0;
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
    : keySpec(keySpec), percussion((entry.staffFlags & kEntryStaffPercussion) != 0), entryNumber(entry.entryNumber)
{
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
    alteredEntry = !percussion && LoadEntry(entryNumber, &stored) && HasAlteredFlags(stored.flags);
}

PitchContext::PitchContext(int16_t staff, int16_t measure, const ENTRYREC& entry)
    : keySpec(nullptr), percussion(false), alteredEntry(HasAlteredFlags(entry.flags)),
      entryNumber(entry.entryNumber), staff(staff), measure(measure)
{
}

int16_t ConvertNoteWithPitchContext(const ENOTE& note, const PitchContext& context, int16_t* alteration)
{
    // Outside percussion an altered entry may ask for a note's enharmonic
    // respelling in the key there; the key tables and note alteration
    // records that decide it are not kept by this engine yet, so such a note
    // is placed as stored, which is what it gets without a respelling request.
    return NoteDisplacement(note, context.entryNumber, alteration);
}

uint16_t GetNotePitchWord(const ENOTE& note, const PitchContext& context)
{
    // Only an enharmonic respelling (see above) answers another word.
    (void)context;
    return note.pitchWord;
}
