// The context in which the notes of an entry are compared and placed by
// pitch: the key in effect, whether the staff is percussion, and the entry,
// staff and measure the notes belong to.
#pragma once

#include <cstdint>

#include "velmar/records/enote.h"

class KeySpec;
class TENTRY;
struct ENTRYREC;

// Both entry flags set: some note of the entry may ask for an enharmonic
// respelling through its alteration record.
constexpr uint32_t kEntryAlteredFlags = 0x40000000 | 0x00400000;
// A frame entry's cached staff flag: its pitch words already carry the
// enharmonic spellings, so a context built for it reads them as they stand
// (the percussion rules, which never respell).
constexpr uint32_t kEntryStaffPercussion = 0x2000;

class PitchContext {
public:
    // The shared key of code 0 (no sharps or flats) and the percussion rules;
    // everything else zero. Null stands for that shared key.
    PitchContext() = default;
    PitchContext(const KeySpec* keySpec, bool percussion, bool alteredEntry, int32_t entryNumber)
        : keySpec(keySpec), percussion(percussion), alteredEntry(alteredEntry), entryNumber(entryNumber)
    {
    }
    // A frame entry: the pitch words taken as they stand (the percussion
    // rules) when its cached staff flags say the spellings are applied or its
    // raw-pitch byte is set; otherwise the altered-entry flag from its flags.
    PitchContext(const KeySpec* keySpec, const TENTRY& entry);
    // A stored entry: never percussion.
    PitchContext(const KeySpec* keySpec, const ENTRYREC& entry);
    // An entry by number: when not percussion, its flags are read from the
    // stored entry.
    PitchContext(const KeySpec* keySpec, bool percussion, int32_t entryNumber);
    // A stored entry on a staff in a measure: the key there is looked up
    // when notes are converted.
    PitchContext(int16_t staff, int16_t measure, const ENTRYREC& entry);

    const KeySpec* keySpec = nullptr;
    bool percussion = true;
    bool alteredEntry = false;  // the entry has notes with note details
    int32_t entryNumber = 0;
    int16_t staff = 0;
    int16_t measure = 0;
};

// The displacement (diatonic staff step) at which the note sits in the
// context; its alteration goes to *alteration when given. While the
// percussion mode is on, a note whose percussion note code names a loaded
// note type sits at that type's level, unaltered.
int16_t ConvertNoteWithPitchContext(const ENOTE& note, const PitchContext& context, int16_t* alteration);
// The pitch word that stands for the note in the context.
uint16_t GetNotePitchWord(const ENOTE& note, const PitchContext& context);
