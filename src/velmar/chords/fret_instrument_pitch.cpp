// The pitches a fretted instrument's strings and frets give a tablature note.
#include "velmar/chords/fret_instrument.h"

namespace {

// Semitone positions that the two masks can mark as frets.
constexpr int32_t kMaskedPositions = 32;

}  // namespace

int16_t FretInstrument::GetStringPitch(int32_t k) const
{
    if (k < 1 || k > rec.noOfStrings || k > strings.GetCount())
        return 0;
    return strings.GetItems()[k - 1].key;
}

void FretInstrument::BuildFretTable()
{
    fretTableValid = 1;
    if (IsChromatic())
        return;
    int32_t count = 0;
    int32_t step = 1;
    int32_t distance = 0;
    for (int32_t p = 1; p <= kMaskedPositions && count < kMaxFrets; ++p) {
        const bool marked = p <= 16 ? (rec.diatonicStepsLo >> (p - 1)) & 1 : (rec.diatonicStepsHi >> (p - 17)) & 1;
        if (!marked) {
            ++step;
            continue;
        }
        distance += step;
        fretTable[count++] = int16_t(distance);
        step = 1;
    }
    // Past the last marked fret the frets go on chromatically.
    for (; count < kMaxFrets; ++count)
        fretTable[count] = int16_t(++distance);
}

int16_t FretInstrument::FretToSemitones(int32_t n)
{
    if (IsChromatic() || n <= 0)
        return int16_t(n);
    if (n > kMaxFrets)
        return 0;
    if (!fretTableValid)
        BuildFretTable();
    return fretTable[n - 1];
}
