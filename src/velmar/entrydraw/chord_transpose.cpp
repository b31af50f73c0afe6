/*
 * Moves the root and bass of chord symbols from one key to another. TransposeChordSymbols walks
 * the chords of one staff and measure, and TransposeChordAssign turns a chord's two packed words
 * into notes, moves them as the mode asks and packs them back. The sounding keys are read in the
 * old key before the chord is overwritten, because the moved notes are matched against them
 * afterwards. The packed words hold a degree without its octave, so sounds are compared within one
 * octave.
 */
#include "velmar/entrydraw/chord_transpose.h"

#include <climits>

#include "velmar/entry/key_table.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"

namespace {

// Key-change modes that move chord roots (see key_change_notes.h).
constexpr int32_t kChordModeChromatic = 2;
constexpr int32_t kChordModeRespell = 5;
constexpr uint16_t kLastKeyCode = 0x3FFF;

uint16_t NoteToChordWord(uint16_t word, const ENOTE& note, int16_t steps)
{
    int16_t alteration = 0;
    int16_t degree = PitchWordToDisplacement(note.pitchWord, &alteration);
    // The remainder of a negative number is negative in C++, so the step count is added before the
    // second one: degree -1 with 7 steps becomes 6. The octave is lost here.
    degree = int16_t(((degree % steps) + steps) % steps);
    return uint16_t((word & ~(kChordDegreeMask | kChordAlterationMask)) | (uint16_t(degree) & kChordDegreeMask) |
                    ((uint16_t(alteration) << kChordAlterationShift) & kChordAlterationMask));
}

// The alteration that makes the moved note sound `oldKeyMidi` (one octave
// of the old key) again, folded into half an octave either way.
void KeepSound(ENOTE& note, int16_t oldKeyMidi, int16_t newKeyMidi, const KeySpec& newKey)
{
    // The moved note's own alteration is already part of newKeyMidi, so it is added back to
    // measure from the unaltered degree. An old key of 71 against a new 60 gives 11, which folds
    // to -1. A difference of exactly half an octave is left as it is.
    int16_t alteration = 0;
    const int16_t displacement = PitchWordToDisplacement(note.pitchWord, &alteration);
    const int16_t octave = newKey.chromaticSteps > 0 ? newKey.chromaticSteps : int16_t(12);
    int16_t shifted = int16_t(oldKeyMidi + alteration - newKeyMidi);
    if (shifted < -octave / 2)
        shifted = int16_t(shifted + octave);
    else if (shifted > octave / 2)
        shifted = int16_t(shifted - octave);
    note.pitchWord = DisplacementToPitchWord(displacement, shifted);
}

bool SameStandardMode(const KeySpec& a, const KeySpec& b)
{
    // The unsigned casts make a negative key code too large to pass. The codes must also agree in
    // everything above the low byte.
    return uint16_t(a.keyCode) <= kLastKeyCode && uint16_t(b.keyCode) <= kLastKeyCode &&
           (uint16_t(a.keyCode) >> 8) == (uint16_t(b.keyCode) >> 8);
}

}  // namespace

void ChordAssignToNotes(const ChordAssign& chord, ENOTE* root, ENOTE* bass)
{
    if (root)
        *root = {DisplacementToPitchWord(ChordWordDegree(chord.showPlay), ChordWordAlteration(chord.showPlay)), 0};
    if (bass)
        *bass = {DisplacementToPitchWord(ChordWordDegree(chord.altBass), ChordWordAlteration(chord.altBass)), 0};
}

void StoreChordRootAndBass(const KeySpec& keySpec, const ENOTE& root, const ENOTE& bass, ChordAssign& chord)
{
    const int16_t steps = keySpec.diatonicSteps > 0 ? keySpec.diatonicSteps : int16_t(7);
    chord.showPlay = NoteToChordWord(chord.showPlay, root, steps);
    chord.altBass = NoteToChordWord(chord.altBass, bass, steps);
}

// Brings the key into the octave that starts at the key's base. With base 60 and 12 steps, 59
// becomes 71 and 72 becomes 60. A step count of 0 or less is replaced by 12, so the loops always
// advance.
int16_t NormalizeMidiKeyToOctave(const KeySpec& keySpec, int16_t midiKey)
{
    const int16_t octave = keySpec.chromaticSteps > 0 ? keySpec.chromaticSteps : int16_t(12);
    const int16_t base = keySpec.keyAttrs.baseMidiKey;
    while (midiKey < base)
        midiKey = int16_t(midiKey + octave);
    while (midiKey >= base + octave)
        midiKey = int16_t(midiKey - octave);
    return midiKey;
}

void RespellMidiKeyInKey(const KeySpec& keySpec, int16_t midiKey, ENOTE* out)
{
    if (!out)
        return;
    // The spelling routines work on a frame, so the single key is wrapped in a temporary one-note
    // entry and its note is copied out afterwards.
    LTGRAF frame;
    TENTRY entry;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.SetNoteCount(1);
    entry.notes[0] = {uint16_t(midiKey), kNoteInUse};
    frame.AppendEntryCopy(entry);
    SpellNotesAsKeyPrefers(frame, 0, frame.GetEntryCount(), 0, INT_MAX, &keySpec);
    frame.RespellNotesForKey(&keySpec);
    *out = frame.GetEntry(0)->notes[0];
}

// In modes other than the two tested below, root and bass keep their degree and alteration, apart
// from the degree being folded to the new key's step count.
void TransposeChordAssign(ChordAssign& chord, int32_t mode, const KeySpec& newKey, const KeySpec& oldKey)
{
    ENOTE root{};
    ENOTE bass{};
    ChordAssignToNotes(chord, &root, &bass);
    if (mode == kChordModeChromatic || mode == kChordModeRespell) {
        const int16_t rootBefore = NormalizeMidiKeyToOctave(oldKey, chord.GetRootKey(oldKey));
        const int16_t bassBefore = NormalizeMidiKeyToOctave(oldKey, chord.GetBassKey(oldKey));
        if (mode == kChordModeChromatic && SameStandardMode(oldKey, newKey)) {
            const int16_t steps = int16_t(int16_t(oldKey.tonicStep) - int16_t(newKey.tonicStep));
            const PitchContext empty;
            TransposeNoteDiatonic(&root, steps, empty);
            TransposeNoteDiatonic(&bass, steps, empty);
            // The half-finished result must be stored first, because GetRootKey and GetBassKey
            // read the chord itself. Reading the notes back also drops any octave gained in the
            // move, before KeepSound sets the alteration.
            StoreChordRootAndBass(newKey, root, bass, chord);
            ChordAssignToNotes(chord, &root, &bass);
            KeepSound(root, rootBefore, NormalizeMidiKeyToOctave(newKey, chord.GetRootKey(newKey)), newKey);
            KeepSound(bass, bassBefore, NormalizeMidiKeyToOctave(newKey, chord.GetBassKey(newKey)), newKey);
        } else {
            RespellMidiKeyInKey(newKey, rootBefore, &root);
            RespellMidiKeyInKey(newKey, bassBefore, &bass);
        }
    }
    StoreChordRootAndBass(newKey, root, bass, chord);
}

// Chords are taken by consecutive index, so the first one that does not load ends the walk. The
// return value is the number of chords handled.
int16_t TransposeChordSymbols(int16_t staff, int16_t measure, int32_t mode, const KeySpec& newKey,
                              const KeySpec& oldKey)
{
    int16_t index = 0;
    ChordAssign chord;
    for (; index < kLastChordIndex && chord.Load(staff, measure, index); ++index) {
        TransposeChordAssign(chord, mode, newKey, oldKey);
        chord.Save(staff, measure, index);
    }
    return index;
}
