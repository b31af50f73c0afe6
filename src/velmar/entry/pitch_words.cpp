/*
 * Packs staff displacement and alteration into 16-bit pitch words and links them to MIDI keys
 * through a key signature's KeySpec. Changing a note's pitch takes it from its stored word to a
 * displacement, then to a MIDI key, and back to a word spelled in the key of code 0. Percussion
 * staff mode is shared state that can alter these conversions, so code that needs it off restores
 * the earlier value afterwards. The doubled-note helpers compare positions within one entry and
 * rely on equal positions being neighbours.
 */
#include "velmar/entry/pitch_words.h"

#include <cstring>
#include <utility>

#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/entry/note_slots.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/key_spec.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_context.h"

namespace {

constexpr int16_t kLowestMidiKey = 0;
// A transposition below the keyboard lands here, not on key 0.
constexpr int16_t kTransposedFloorKey = 1;

// The staff's playback setup that selects the percussion MIDI map is not
// kept by this engine yet: no map is selected.
constexpr int32_t kNoPlaybackValue = -1;

const KeySpec& KeyOrKeyZero(const KeySpec* keySpec)
{
    return keySpec ? *keySpec : GetEmptyKeySpec();
}

}  // namespace

uint16_t DisplacementToPitchWord(int16_t displacement, int16_t alteration)
{
    // The unsigned cast keeps the shift of a negative displacement well defined. Displacement -3
    // with alteration -1 gives 0xFFD0, then 0xFFD9 once the sign bit and size 1 are added. Twelve
    // bits remain for the displacement, so it must lie within -2048 to 2047.
    uint16_t word = uint16_t(uint16_t(displacement) << kPitchDisplacementShift) & 0xFFF0;
    int16_t magnitude = alteration;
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
    // The signed cast comes before the shift so that the top bit is carried down: 0xFFD9 is -39,
    // and shifting by 4 gives -3.
    return int16_t(int16_t(word) >> kPitchDisplacementShift);
}

uint16_t MidiKeyToPitchWord(int16_t displacement, int16_t alteration, bool percussion, uint16_t* noteType)
{
    if (percussion) {
        // Type 0 counts as not given, so the type is then looked up from the displacement.
        uint16_t type = noteType ? *noteType : 0;
        if (type == 0) {
            type = NoteTypeAtLevel(displacement);
            if (noteType)
                *noteType = type;
        }
        const uint8_t key = GetPercussionMidiKey(kNoPlaybackValue, kNoPlaybackValue, type);
        int16_t level = 0;
        // The MIDI key wins over the loaded map's level. When neither is found, the displacement
        // and alteration passed in are packed unchanged.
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
    // The parameter is a local copy, so a type looked up for 0 is not reported back to the caller.
    SetPitchWordFromMidiKey(note, 0, 0, true, &noteType);
}

int16_t MidiKeyToDisplacement(int16_t midiKey, int16_t* alteration, const KeySpec* keySpec)
{
    return KeyOrKeyZero(keySpec).MidiKeyToDisplacement(midiKey, alteration);
}

int16_t DisplacementToMidiKey(int16_t displacement, int16_t alteration, const KeySpec* keySpec)
{
    return KeyOrKeyZero(keySpec).StepToMidiKey(displacement, alteration);
}

namespace {

// The shared body of the two note operations: the note's sounding key is
// read in the key given, `choose` turns it into the key wanted, and that key
// is stored as the lone MIDI key is spelled (the key of code 0), so the
// result does not depend on the key the note was read in.
template <typename Choose>
void RespellNoteByKey(ENOTE* note, const KeySpec* keySpec, Choose choose)
{
    // The mode stays off across both the reading and the respelling, so the two conversions work
    // under the same rules.
    const bool previousMode = SetPercussionStaffMode(false);
    const uint32_t noteWord = note->noteWord;
    int16_t alteration = 0;
    const int16_t displacement = ConvertNoteWithPitchContext(*note, PitchContext(), &alteration);
    const int16_t key = choose(DisplacementToMidiKey(displacement, alteration, keySpec));
    // Key 61, for example, is spelled as displacement 0 raised by 1 and stored as word 0x0001.
    int16_t newAlteration = 0;
    const int16_t newDisplacement = MidiKeyToDisplacement(key, &newAlteration);
    note->pitchWord = MidiKeyToPitchWord(newDisplacement, newAlteration, false, nullptr);
    note->noteWord = noteWord;
    SetPercussionStaffMode(previousMode);
}

}  // namespace

void TransposeNoteBySemitones(int16_t semitones, ENOTE* note, const KeySpec* keySpec)
{
    // Zero must stop here, because even an unmoved key would be respelled, turning a flat into a
    // raised step.
    if (semitones == 0 || !note)
        return;
    RespellNoteByKey(note, keySpec, [semitones](int16_t key) {
        // The sum is taken in 32 bits so it cannot wrap before the limits are tested. Key 120
        // moved by 10 gives 127, and key 3 moved by -5 gives 1, but key 3 moved by -3 stays at 0.
        const int32_t moved = int32_t(key) + semitones;
        if (moved < kLowestMidiKey)
            return kTransposedFloorKey;
        if (moved > kHighestMidiKey)
            return int16_t(kHighestMidiKey);
        return int16_t(moved);
    });
}

void SetNoteFromMidiKey(int16_t midiKey, ENOTE* note, const KeySpec* keySpec)
{
    if (!note)
        return;
    RespellNoteByKey(note, keySpec, [midiKey](int16_t) { return midiKey; });
}

bool FindDoubledNoteAtPosition(const TENTRY& entry, int16_t position, int16_t* index)
{
    const int16_t count = entry.noteCount < kMaxEntryNotes ? entry.noteCount : kMaxEntryNotes;
    const PitchContext keyZero(nullptr, false, false, entry.entryNumber);
    for (int16_t i = 0; i < count; ++i) {
        if (ConvertNoteWithPitchContext(entry.notes[i], keyZero, nullptr) != position)
            continue;
        // Only the first match and its direct neighbour are examined. Positions 2, 4, 4, 7
        // searched for 4 give index 1, and *index is left untouched on failure.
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
    // The note is copied first because the shift below overwrites its slot.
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
    // The record must hold at least six bytes. Bytes 11 22 33 44 55 66 become 22 11 66 55 44 33,
    // and a second call restores them.
    auto* bytes = static_cast<uint8_t*>(record);
    std::swap(bytes[0], bytes[1]);
    std::swap(bytes[2], bytes[5]);
    std::swap(bytes[3], bytes[4]);
}
