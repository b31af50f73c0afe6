// The pitches a fretted instrument's strings and frets give a tablature note.
#include "velmar/layout/fret_instrument.h"

#include <cstdlib>
#include <cstring>

#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"

namespace {

// Semitone positions that the two masks can mark as frets.
constexpr int32_t kMaskedPositions = 32;

}  // namespace

int16_t FretInstrument::GetStringPitch(int32_t k) const
{
    // Both limits are needed: the list can be shorter than noOfStrings, for instance after
    // ReleaseStrings, which leaves the count alone.
    if (k < 1 || k > rec.noOfStrings || k > strings.GetCount())
        return 0;
    return strings.GetItems()[k - 1].key;
}

void FretInstrument::BuildFretTable()
{
    // Set even for a chromatic instrument, whose table stays unfilled; both lookups test
    // IsChromatic before they touch the table. Code that changes the masks must clear this flag.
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
        // Unmarked positions only lengthen the step to the next fret. Marks at 2, 4, 5, 7, 9, 11
        // and 12 give frets 1 to 7 those distances, and fret 8 then gets 13 from the loop below.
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

int16_t FretInstrument::SemitonesToFret(int32_t d, bool* exact)
{
    bool atFret = true;
    int16_t fret = int16_t(d);
    if (!IsChromatic() && d > 0) {
        if (!fretTableValid)
            BuildFretTable();
        // Stays 0, with atFret still true, when the distance lies beyond the last table entry.
        fret = 0;
        for (int32_t n = 1; n <= kMaxFrets; ++n) {
            if (fretTable[n - 1] == d) {
                fret = int16_t(n);
                break;
            }
            // The table rises strictly, so the first larger entry ends the search. With entries 2,
            // 4, 5, 7, a distance of 6 stops at fret 4 and answers fret 3, not exact; a distance
            // of 1 answers fret 0.
            if (fretTable[n - 1] > d) {
                fret = int16_t(n - 1);
                atFret = false;
                break;
            }
        }
    }
    if (exact)
        *exact = atFret;
    return fret;
}

bool FretInstrument::SetDiatonicStepsFromText(const char* text)
{
    fretTableValid = 0;
    return DiatonicStepsFromText(rec.diatonicStepsLo, rec.diatonicStepsHi, text);
}

namespace {

bool FretStepPositionMarked(uint16_t stepsLo, uint16_t stepsHi, int32_t p)
{
    return p <= 16 ? ((stepsLo >> (p - 1)) & 1) != 0 : ((stepsHi >> (p - 17)) & 1) != 0;
}

}  // namespace

bool DiatonicStepsToText(uint16_t stepsLo, uint16_t stepsHi, char* buffer, size_t size)
{
    char text[kDiatonicStepTextLimit + 1] = {};
    size_t length = 0;
    int32_t step = 1;
    for (int32_t p = 1; p <= kMaskedPositions; ++p) {
        if (!FretStepPositionMarked(stepsLo, stepsHi, p)) {
            ++step;
            continue;
        }
        // At most 32 steps are written, so the text always fits: 32 ones with their commas take 63
        // characters. Unmarked positions after the last mark leave no trace.
        const int written = SafeSprintf(text + length, sizeof text - length, length == 0 ? "%d" : ",%d", int(step));
        if (written > 0)
            length += size_t(written);
        step = 1;
    }
    if (!buffer || length + 1 > size) {
        ReportStringOverflow();
        return false;
    }
    std::memcpy(buffer, text, length + 1);
    return true;
}

bool DiatonicStepsFromText(uint16_t& stepsLo, uint16_t& stepsHi, const char* text)
{
    char pieces[kDiatonicStepTextLimit + 1] = {};
    // Copies at most 255 characters into a zeroed array of 256, so the last byte remains the
    // terminator.
    if (text)
        std::strncpy(pieces, text, kDiatonicStepTextLimit);
    uint16_t lo = 0;
    uint16_t hi = 0;
    bool allOnes = true;
    int32_t position = 0;
    const char* piece = pieces;
    while (*piece) {
        const char* comma = std::strchr(piece, ',');
        const long value = std::strtol(piece, nullptr, 10);
        // An empty or non-numeric piece parses as 0 and is refused too, so "2,,1" fails, while a
        // trailing comma as in "2,2," simply ends the loop. The caller's masks are written only
        // after the whole text has passed.
        if (value <= 0 || position + value > kMaskedPositions)
            return false;
        position += int32_t(value);
        if (value != 1)
            allOnes = false;
        if (position <= 16)
            lo = uint16_t(lo | (1u << (position - 1)));
        else
            hi = uint16_t(hi | (1u << (position - 17)));
        if (!comma)
            break;
        piece = comma + 1;
    }
    // Also true for empty or null text. A run of ones, such as "1,1,1", describes plain semitone
    // frets, which zero masks already stand for.
    if (allOnes) {
        stepsLo = 0;
        stepsHi = 0;
    } else {
        stepsLo = lo;
        stepsHi = hi;
    }
    return true;
}
