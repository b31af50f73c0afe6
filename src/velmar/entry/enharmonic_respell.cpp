/*
 * Respells a note by moving it one step and choosing the alteration that keeps its MIDI key.
 */
#include "velmar/entry/enharmonic_respell.h"

#include "velmar/records/key_spec.h"
#include "velmar/entry/pitch_words.h"

void EnharmonicRespellNote(ENOTE* note, const KeySpec& keySpec)
{
    if (!note)
        return;
    int16_t alteration = 0;
    const int16_t displacement = PitchWordToDisplacement(note->pitchWord, &alteration);
    // The accidental the note is written with, the key signature included.
    int32_t scaleStep = int32_t(displacement) + keySpec.tonicStep + keySpec.keyAttrs.stepOffset;
    // The remainder can be negative in C++: with 7 steps, -1 stays -1 and becomes 6.
    if (keySpec.diatonicSteps > 0) {
        scaleStep %= keySpec.diatonicSteps;
        if (scaleStep < 0)
            scaleStep += keySpec.diatonicSteps;
    }
    const int32_t written = keySpec.FindTableEntryValue(int16_t(scaleStep)) + alteration;
    const int16_t target = int16_t(displacement + (written < 0 ? -1 : 1));
    const int16_t unit =
        keySpec.keyAttrs.alterationUnit != 0 ? keySpec.keyAttrs.alterationUnit : kDefaultKeyAlterationUnit;
    const int32_t sounding = keySpec.StepToMidiKey(displacement, alteration);
    // The alteration makes up the difference in keys: if the unaltered target sounds one key above
    // the note, the difference is -1 and the alteration is minus one unit.
    const int32_t newAlteration = (sounding - keySpec.StepToMidiKey(target, 0)) * unit;
    note->pitchWord = DisplacementToPitchWord(target, int16_t(newAlteration));
}
