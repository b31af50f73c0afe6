/*
 * Packs a diatonic displacement and an alteration into one 16-bit pitch word, unpacks it, and
 * translates between such pairs and MIDI keys as the key of code 0 spells them, with key 60 at
 * displacement 0. Edits of a note share one path: its word becomes a sounding key, a new key is
 * chosen, and that key is spelled back into a word, all with percussion staff mode off and
 * restored afterwards. Percussion words start from a note type instead. The rest handles two notes
 * on one position of an entry, and byte order in a small record.
 */
#include "velmar/records/pitch_words.h"

#include <cstring>
#include <utility>

#include "stv/maps/percussion_midi_maps.h"
#include "velmar/entry/note_slots.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/loaded_percussion_map.h"
#include "velmar/records/pitch_context.h"

namespace {

// The key of code 0: C major from middle C.
constexpr int16_t kKeyZeroBaseMidiKey = 60;
constexpr int16_t kChromaticSteps = 12;
constexpr int16_t kDiatonicSteps = 7;
// Semitones of each step above the start of its octave; step 5 lies 9 semitones up.
constexpr int16_t kStepKeys[kDiatonicSteps] = {0, 2, 4, 5, 7, 9, 11};
// Step and alteration of each pitch class: white keys natural, black keys
// the step below raised, as the key of code 0 spells a lone note.
constexpr int16_t kPitchClassStep[kChromaticSteps] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr int16_t kPitchClassAlteration[kChromaticSteps] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};

constexpr int16_t kLowestMidiKey = 0;
constexpr int16_t kHighestMidiKey = 127;
// A transposition below the keyboard lands here, not on key 0.
constexpr int16_t kTransposedFloorKey = 1;

// The staff's playback setup that selects the percussion MIDI map is not
// kept by this engine yet: no map is selected.
constexpr int32_t kNoPlaybackValue = -1;

// Rounds towards minus infinity, where plain division rounds towards zero. Keys and steps below
// middle C need it: -1 / 12 gives 0, but the octave must be -1 so that the remainder, 11, is a
// valid table index.
int16_t FloorDiv(int16_t value, int16_t divisor)
{
    const int16_t quotient = int16_t(value / divisor);
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? int16_t(quotient - 1) : quotient;
}

}  // namespace

uint16_t DisplacementToPitchWord(int16_t displacement, int16_t alteration)
{
    uint16_t word = uint16_t(uint16_t(displacement) << kPitchDisplacementShift) & 0xFFF0;
    int16_t magnitude = alteration;
    // The alteration is stored as sign and size, so a negative one is made positive before
    // masking; size bits beyond the mask are dropped.
    if (alteration < 0) {
        word |= kPitchAlterationNegative;
        magnitude = int16_t(-alteration);
    }
    return uint16_t(word | (uint16_t(magnitude) & kPitchAlterationSize));
}

int16_t PitchWordToDisplacement(uint16_t word, int16_t* alteration)
{
    if (alteration) {
        const int16_t size = int16_t(word & kPitchAlterationSize);
        *alteration = (word & kPitchAlterationNegative) ? int16_t(-size) : size;
    }
    // The cast to signed comes before the shift so that the sign is carried down and positions
    // below middle C stay negative.
    return int16_t(int16_t(word) >> kPitchDisplacementShift);
}

uint16_t MidiKeyToPitchWord(int16_t displacement, int16_t alteration, bool percussion, uint16_t* noteType)
{
    // Without percussion the given pair is packed as it is. With it, the spelling of the note
    // type's MIDI key replaces the pair, or else the type's level with no alteration; when neither
    // exists the caller's pair stands.
    if (percussion) {
        uint16_t type = noteType ? *noteType : 0;
        if (type == 0) {
            type = NoteTypeAtLevel(displacement);
            if (noteType)
                *noteType = type;
        }
        const uint8_t key = GetPercussionMidiKey(kNoPlaybackValue, kNoPlaybackValue, type);
        int16_t level = 0;
        if (key != kPercussionNoMidiKey) {
            const bool previous = SetPercussionStaffMode(false);
            displacement = MidiKeyToDisplacement(key, &alteration);
            SetPercussionStaffMode(previous);
        } else if (type != 0 && GetPercussionNoteLevel(type, &level)) {
            displacement = level;
            alteration = 0;
        }
    }
    return DisplacementToPitchWord(displacement, alteration);
}

void SetPitchWordFromMidiKey(ENOTE* note, int16_t displacement, int16_t alteration, bool percussion,
                             uint16_t* noteType)
{
    if (note)
        note->pitchWord = MidiKeyToPitchWord(displacement, alteration, percussion, noteType);
}

void SetPercussionPitchWord(ENOTE* note, uint16_t noteType)
{
    // This is the address of the by-value parameter, so a type looked up for 0 does not reach the
    // caller; that lookup uses level 0.
    SetPitchWordFromMidiKey(note, 0, 0, true, &noteType);
}

int16_t MidiKeyToDisplacement(int16_t midiKey, int16_t* alteration)
{
    const int16_t fromBase = int16_t(midiKey - kKeyZeroBaseMidiKey);
    const int16_t octave = FloorDiv(fromBase, kChromaticSteps);
    // Key 58 is -2 from the base: octave -1, pitch class 10, hence step 5 raised by 1 and
    // displacement -7 + 5 = -2.
    const int16_t pitchClass = int16_t(fromBase - octave * kChromaticSteps);
    if (alteration)
        *alteration = kPitchClassAlteration[pitchClass];
    return int16_t(octave * kDiatonicSteps + kPitchClassStep[pitchClass]);
}

int16_t DisplacementToMidiKey(int16_t displacement, int16_t alteration)
{
    const int16_t octave = FloorDiv(displacement, kDiatonicSteps);
    const int16_t step = int16_t(displacement - octave * kDiatonicSteps);
    // The inverse of the spelling above: displacement -2 raised by 1 gives 60 - 12 + 9 + 1 = 58.
    // The result is not limited to the MIDI range.
    return int16_t(kKeyZeroBaseMidiKey + octave * kChromaticSteps + kStepKeys[step] + alteration);
}

namespace {

// The shared body of the two note operations: the key to spell comes from
// the note's sounding key through `choose`.
template <typename Choose>
void RespellNoteByKey(ENOTE* note, Choose choose)
{
    const bool previousMode = SetPercussionStaffMode(false);
    const uint32_t noteWord = note->noteWord;
    int16_t alteration = 0;
    // The default context has entry number 0, so the position comes from the stored word and not
    // from a percussion level.
    const int16_t displacement = ConvertNoteWithPitchContext(*note, PitchContext(), &alteration);
    const int16_t key = choose(DisplacementToMidiKey(displacement, alteration));
    int16_t newAlteration = 0;
    const int16_t newDisplacement = MidiKeyToDisplacement(key, &newAlteration);
    note->pitchWord = MidiKeyToPitchWord(newDisplacement, newAlteration, false, nullptr);
    note->noteWord = noteWord;
    SetPercussionStaffMode(previousMode);
}

}  // namespace

void TransposeNoteBySemitones(int16_t semitones, ENOTE* note, const KeySpec* keySpec)
{
    // The key only chooses how the sounding key is read and spelled; the
    // key of code 0 is the one this engine spells in.
    (void)keySpec;
    // Zero semitones leaves early and keeps the spelling; a real move respells black keys as
    // raised steps, even where the note was written lowered.
    if (semitones == 0 || !note)
        return;
    RespellNoteByKey(note, [semitones](int16_t key) {
        // Summed in 32 bits so that the limits test the true result. Key 2 moved by -5 gives -3
        // and lands on 1; key 120 moved by 12 gives 132 and lands on 127; a move to exactly 0
        // stays 0.
        const int32_t moved = int32_t(key) + semitones;
        if (moved < kLowestMidiKey)
            return kTransposedFloorKey;
        if (moved > kHighestMidiKey)
            return kHighestMidiKey;
        return int16_t(moved);
    });
}

void SetNoteFromMidiKey(int16_t midiKey, ENOTE* note, const KeySpec* keySpec)
{
    (void)keySpec;
    if (!note)
        return;
    RespellNoteByKey(note, [midiKey](int16_t) { return midiKey; });
}

bool FindDoubledNoteAtPosition(const TENTRY& entry, int16_t position, int16_t* index)
{
    const int16_t count = entry.noteCount < kMaxEntryNotes ? entry.noteCount : kMaxEntryNotes;
    const PitchContext keyZero(nullptr, false, false, entry.entryNumber);
    for (int16_t i = 0; i < count; ++i) {
        if (ConvertNoteWithPitchContext(entry.notes[i], keyZero, nullptr) != position)
            continue;
        // Only the first note at the position and its direct neighbour are compared, so equal
        // positions must be adjacent in the entry. Positions 0, 2, 2, 4 searched for 2 give index
        // 1.
        if (i + 1 >= count || ConvertNoteWithPitchContext(entry.notes[i + 1], keyZero, nullptr) != position)
            return false;
        if (index)
            *index = i;
        return true;
    }
    return false;
}

bool MoveDoubledNoteToEnd(TENTRY& entry, int16_t position)
{
    int16_t index = 0;
    if (entry.noteCount >= kMaxEntryNotes || !FindDoubledNoteAtPosition(entry, position, &index))
        return false;
    // Copied first because closing the gap overwrites its slot; the sort then orders the slots
    // again under the same key context as the search.
    const ENOTE moved = entry.notes[index];
    for (int16_t i = index; i + 1 < entry.noteCount; ++i)
        entry.notes[i] = entry.notes[i + 1];
    entry.notes[entry.noteCount - 1] = moved;
    SortNoteSlots(entry.notes, entry.noteCount, PitchContext(nullptr, false, false, entry.entryNumber));
    return true;
}

void SwapWordAndLong(void* record)
{
    if (!record)
        return;
    // The record must have at least six bytes: a 2-byte word followed directly by a 4-byte long.
    // Bytes 1 2 3 4 5 6 become 2 1 6 5 4 3, and a second call restores them.
    auto* bytes = static_cast<uint8_t*>(record);
    std::swap(bytes[0], bytes[1]);
    std::swap(bytes[2], bytes[5]);
    std::swap(bytes[3], bytes[4]);
}
