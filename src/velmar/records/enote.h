// One note of an entry: a 16-bit pitch word followed by a 32-bit note word,
// six bytes with no gap, the same in a stored entry, an entry frame and the
// entry blocks of document files.
#pragma once

#include <cstdint>

// Bits of the note word.
enum : uint32_t {
    kNoteInUse = 0x80000000,   // the slot holds a note
    kNoteIdMask = 0x001F0000,  // the note id: 0 none, 1-12 assigned, 31 a rest's placeholder
};

// Bits of the note word that say how the note is shown: its accidental and
// which side of the stem its notehead takes.
enum : uint32_t {
    kNoteAccidentalFrozen = 0x00000002,  // the shown-accidental bit is the user's: never recomputed
    kNoteNeedsAccidental = 0x00800000,   // set by respelling: always shown, drawn from the second set
    kNoteShowAccidental = 0x01000000,
    kNoteOwnStemSide = 0x02000000,       // the note's stem side when the entry splits its stem
    kNoteSecondFlipLeft = 0x04000000,    // a second: the notehead goes left of a down stem
    kNoteSecondFlipRight = 0x08000000,   // a second: the notehead goes right of an up stem
};

class KeySpec;
class PitchContext;

#pragma pack(push, 2)
struct ENOTE {
    uint16_t pitchWord;  // bits 4-15 displacement (signed), bit 3 alteration negative, bits 0-2 its size
    uint32_t noteWord;

    bool operator==(const ENOTE& other) const
    {
        return pitchWord == other.pitchWord && noteWord == other.noteWord;
    }
    // First respelling pass (entry/key_respelling.cpp): the pitch word becomes
    // the MIDI key the note sounds in the key, the note word a hint of how it
    // was altered; note ids are dropped.
    void RespellInKey(const KeySpec* keySpec, const PitchContext& context);
    // Flips the note's tie-start, respectively tie-end, flag
    // (entry/tie_toggle.cpp).
    void ToggleTieStart();
    void ToggleTieEnd();
};
#pragma pack(pop)
static_assert(sizeof(ENOTE) == 6);

constexpr int32_t kNoteSlotSize = 6;
// An entry holds at most this many notes.
constexpr int16_t kMaxEntryNotes = 12;

// The note id carried in bits 16-20 of the note word.
inline int16_t GetNoteId(const ENOTE& note)
{
    return int16_t((note.noteWord & kNoteIdMask) >> 16);
}
