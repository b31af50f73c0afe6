// Pitches of a fret group's current diagram, and filling or resetting the
// roots the user has not defined.
#include "velmar/chords/fret_group.h"

int32_t FretGroup::GetCurrentPitches(int16_t* keys, int32_t maximum, int16_t capo)
{
    if (currentSlot < 0 || currentSlot >= kFretGroupSlots)
        return 0;
    return Slot(currentSlot).GetPitches(keys, maximum, instrument, capo);
}

void FretGroup::FillUndefinedSlots()
{
    for (int32_t s = 0; s < kFretGroupSlots; ++s) {
        if (Slot(s).IsEdited())
            continue;
        for (int32_t i = 1; i < kFretGroupSlots; ++i) {
            // Slots wrap round the octave: for slot 0 and i = 1, above is 1 and below is 11. A
            // diagram from above is moved down by i, one from below up by i, and above is
            // preferred at equal distance.
            const int32_t above = (s + i) % kFretGroupSlots;
            const int32_t below = (s - i + kFretGroupSlots) % kFretGroupSlots;
            Fretboard copy;
            int16_t semitones = 0;
            if (Slot(above).IsEdited()) {
                copy = Slot(above);
                semitones = int16_t(-i);
            } else if (Slot(below).IsEdited()) {
                copy = Slot(below);
                semitones = int16_t(i);
            } else {
                continue;
            }
            // The transposition works on a copy, so a failed one leaves the slot as it was and the
            // search goes on farther away.
            if (copy.Transpose(semitones, instrument)) {
                Slot(s) = copy;
                break;
            }
        }
    }
}

void FretGroup::ResetUndefinedSlots()
{
    for (int32_t s = 0; s < kFretGroupSlots; ++s) {
        Fretboard& diagram = Slot(s);
        if (diagram.IsEdited())
            continue;
        diagram.Clear();
        // The flag is negative: false puts the emptied diagram at the nut.
        diagram.SetNotAtNut(false);
        diagram.rec.fretNum = 1;
    }
}
