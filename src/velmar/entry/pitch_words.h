// Conversions between pitch words, displacements and MIDI keys, and the
// note operations built on them (transposition by semitones, doubled notes
// of a chord).
//
// A pitch word holds the signed displacement (staff steps from the key's
// tonic) in bits 4-15, the sign of the alteration in bit 3 and its
// magnitude in bits 0-2. In the key of code 0 displacement 0 is middle C
// (MIDI key 60).
#pragma once

#include <cstdint>

#include "velmar/records/enote.h"

class KeySpec;
class TENTRY;

// Pitch word bits.
constexpr uint16_t kPitchAlterationSize = 0x0007;
constexpr uint16_t kPitchAlterationNegative = 0x0008;
constexpr int kPitchDisplacementShift = 4;

// (displacement << 4) with the alteration's sign and magnitude (AND 7).
uint16_t DisplacementToPitchWord(int16_t displacement, int16_t alteration);
// The displacement of a pitch word; its alteration to *alteration.
int16_t PitchWordToDisplacement(uint16_t word, int16_t* alteration);

// The pitch word for a displacement and alteration. For percussion the note
// type given (else the first type at the displacement's level, written
// back) decides: its MIDI key when the staff's percussion MIDI map has one,
// else its level in the loaded map.
uint16_t MidiKeyToPitchWord(int16_t displacement, int16_t alteration, bool percussion, uint16_t* noteType);
// Stores MidiKeyToPitchWord into the note; nothing for null.
void SetPitchWordFromMidiKey(ENOTE* note, int16_t displacement, int16_t alteration, bool percussion,
                             uint16_t* noteType);
// MidiKeyToPitchWord(0, 0, percussion, type) into the note.
void SetPercussionPitchWord(ENOTE* note, uint16_t noteType);
// Displacement (from the key's tonic) and alteration of a MIDI key in the
// key's preferred spelling. Without a key, the key of code 0 (no sharps or
// flats) spells it: white keys natural, black keys as the step below raised;
// that is how a lone MIDI key becomes a pitch.
int16_t MidiKeyToDisplacement(int16_t midiKey, int16_t* alteration, const KeySpec* keySpec = nullptr);
// The MIDI key of a displacement (from the key's tonic) and alteration in
// the key; without one, in the key of code 0.
int16_t DisplacementToMidiKey(int16_t displacement, int16_t alteration, const KeySpec* keySpec = nullptr);

// Moves the note by semitones: its sounding key is read in the key given
// (null: the key of code 0), moved and kept within 0-127 (a result below 0
// becoming 1), and stored spelled as MidiKeyToDisplacement spells it without
// a key; nothing for 0 or null. Its note word and the percussion mode are
// left as they were.
void TransposeNoteBySemitones(int16_t semitones, ENOTE* note, const KeySpec* keySpec);
// The same with the MIDI key given in place of the moved one.
void SetNoteFromMidiKey(int16_t midiKey, ENOTE* note, const KeySpec* keySpec);

// True when the entry's first note at the displacement is followed by a
// note at the same displacement; *index the first of the two.
bool FindDoubledNoteAtPosition(const TENTRY& entry, int16_t position, int16_t* index);
// Moves the first of such a pair to the end of the chord (entries of fewer
// than 12 notes), then sorts the chord again; true when it moved.
bool MoveDoubledNoteToEnd(TENTRY& entry, int16_t position);

// Reverses the bytes of a 16-bit word followed by a 32-bit word.
void SwapWordAndLong(void* record);

// The highest MIDI key.
constexpr int32_t kHighestMidiKey = 127;
