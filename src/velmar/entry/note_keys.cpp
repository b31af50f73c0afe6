/*
 * Turns written notes into MIDI keys and moves notes by an interval. A note is first converted to
 * a displacement and an alteration through its PitchContext, then the key signature turns these
 * into a MIDI key, which a percussion map may replace. TransposeNoteByInterval relies on the same
 * conversion, measuring the sound before and after the staff move to find the alteration it must
 * write.
 */
#include "velmar/entry/note_keys.h"

#include <cstdlib>

#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/records/key_spec.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"

namespace {

constexpr int32_t kMajorScaleSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
// MIDI keys end at 127, so this value cannot be mistaken for a real one.
constexpr uint8_t kNoPercussionKey = 255;

}  // namespace

int32_t DiatonicStepsToSemitones(int32_t steps)
{
    // Steps must be 0 or more, since a negative remainder would index before the table. For
    // example, 9 steps are one octave and 2 steps: 12 + 4 = 16 semitones.
    return 12 * (steps / 7) + kMajorScaleSemitones[steps % 7];
}

int16_t NoteToMidiKey(const KeySpec* keySpec, const ENOTE& note, const PitchContext& context, int32_t mapIndex,
                      int32_t entryNumber)
{
    // The staff position a percussion note type gives is no pitch.
    const bool percussion = SetPercussionStaffMode(false);
    int16_t alteration = 0;
    const int16_t displacement = ConvertNoteWithPitchContext(note, context, &alteration);
    // The mode outlives this call, so the caller's setting is put back as soon as the conversion
    // is done.
    SetPercussionStaffMode(percussion);
    const KeySpec& key = keySpec ? *keySpec : GetEmptyKeySpec();
    int16_t midiKey = key.StepToMidiKey(displacement, alteration);
    if (mapIndex >= 0) {
        const PercNoteCode code(entryNumber, uint16_t(GetNoteId(note)));
        if (!code.IsEmpty()) {
            const uint8_t mapped = GetPercussionMidiKey(mapIndex, code.noteType, code.noteType);
            // Without a mapped key the note keeps the key worked out from its pitch.
            if (mapped != kNoPercussionKey)
                midiKey = mapped;
        }
    }
    return midiKey;
}

int16_t KeySpec::GetNoteAlteration(const ENOTE& note, const PitchContext& context) const
{
    int16_t alteration = 0;
    const int16_t displacement = ConvertNoteWithPitchContext(note, context, &alteration);
    return int16_t(GetStepAlteration(displacement) + alteration);
}

int16_t KeySpec::GetStepAlteration(int16_t displacement) const
{
    // Also keeps the remainder below from dividing by zero.
    if (diatonicSteps <= 0)
        return 0;
    int32_t step = (int32_t(displacement) + tonicStep + keyAttrs.stepOffset) % diatonicSteps;
    // The remainder takes the sign of the dividend: with 7 steps, a sum of -1 gives -1 and becomes
    // step 6.
    if (step < 0)
        step += diatonicSteps;
    return FindTableEntryValue(int16_t(step));
}

void KeySpec::NotesToMidiKeys(const ENOTE* notes, int32_t count, const PitchContext& context, int32_t mapIndex,
                              int32_t entryNumber, int16_t* keys) const
{
    if (!keys || count <= 0)
        return;
    // Every key is cleared first because the next loop stops at the first slot not in use; the
    // rest, or all of them when notes is null, stay 0. The array must hold count keys.
    for (int32_t i = 0; i < count; ++i)
        keys[i] = 0;
    for (int32_t i = 0; notes && i < count && (notes[i].noteWord & kNoteInUse); ++i)
        keys[i] = NoteToMidiKey(this, notes[i], context, mapIndex, entryNumber);
}

void TransposeNoteByInterval(ENOTE* note, int16_t steps, int16_t alteration, const KeySpec* keySpec,
                             const PitchContext& context)
{
    if (!note || (steps == 0 && alteration == 0))
        return;
    const int32_t size = DiatonicStepsToSemitones(std::abs(steps));
    // The sign follows the steps only; the alteration is added as it stands. Two steps down with
    // alteration 0 give -4.
    const int32_t semitones = (steps >= 0 ? size : -size) + alteration;
    const int16_t before = NoteToMidiKey(keySpec, *note, context);
    int16_t noteAlteration = 0;
    const int16_t displacement = ConvertNoteWithPitchContext(*note, context, &noteAlteration);
    ENOTE trial = *note;
    trial.pitchWord = DisplacementToPitchWord(int16_t(displacement + steps), noteAlteration);
    const int16_t after = NoteToMidiKey(keySpec, trial, context);
    // The trial shows what the staff move alone does in this key, and the alteration makes up the
    // difference. If C sounds 60, moving 2 steps with -1 asks for 3 semitones; a trial E sounding
    // 64 gives 0 + 60 + 3 - 64 = -1, an E flat. Where the key already flattens E, the trial sounds
    // 63 and the correction is 0.
    note->pitchWord = DisplacementToPitchWord(int16_t(displacement + steps),
                                              int16_t(noteAlteration + before + semitones - after));
}
