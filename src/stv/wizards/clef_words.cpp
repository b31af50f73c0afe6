/*
 * Maps clef words, semitone counts and intervals onto the numbers the engine stores, with constant
 * tables and no kept state. FloorDivMod brings a negative count into an octave below,
 * SemitonesToInterval looks up the remainder as steps and alteration, and MakeTranspositionWord
 * packs such an interval into bits.
 */
#include "stv/wizards/clef_words.h"

#include <cstring>

namespace {

constexpr const char* kClefWords[] = {
    "alto",         "tenor",   "bass",          "percussion", "treble8vb", "bass8vb",
    "baritone",     "frenchviolin", "cbaritone", "mezzosoprano", "soprano", "altpercussion",
    "treble8va",    "bass8va", "blank",         "tab1",       "tab2",
};

struct Step {
    int16_t steps;
    int16_t alteration;
};
// Indexed by semitones within the octave: 3 gives {2, -1}, the major scale's step 2 (4 semitones)
// lowered by one.
constexpr Step kSemitoneSteps[12] = {{0, 0}, {0, 1}, {1, 0}, {2, -1}, {2, 0}, {3, 0},
                                     {3, 1}, {4, 0}, {4, 1}, {5, 0}, {6, -1}, {6, 0}};
constexpr int16_t kMajorScaleSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr uint16_t kChromaticTransposition = 0x2000;

}  // namespace

int16_t ClefNameToNumber(const char* name)
{
    if (!name)
        return 0;
    for (size_t i = 0; i < sizeof kClefWords / sizeof kClefWords[0]; ++i) {
        if (std::strcmp(name, kClefWords[i]) == 0)
            return int16_t(i + 1);
    }
    return 0;
}

void FloorDivMod(int16_t value, int16_t divisor, int16_t* remainder, int16_t* quotient)
{
    if (divisor == 0)
        return;
    int32_t q = int32_t(value) / divisor;
    int32_t r = int32_t(value) % divisor;
    // C++ division rounds toward zero, so -1 by 12 first gives 0 and -1; the correction turns that
    // into -1 and 11.
    if (r != 0 && ((r < 0) != (divisor < 0))) {
        r += divisor;
        --q;
    }
    if (remainder)
        *remainder = int16_t(r);
    if (quotient)
        *quotient = int16_t(q);
}

int32_t SemitonesToInterval(int16_t semitones)
{
    int16_t r = 0;
    int16_t q = 0;
    FloorDivMod(semitones, 12, &r, &q);
    return MakeInterval(int16_t(kSemitoneSteps[r].steps + 7 * q), kSemitoneSteps[r].alteration);
}

uint16_t MakeTranspositionWord(int32_t interval, bool keyed)
{
    const int16_t steps = IntervalSteps(interval);
    const int16_t alteration = IntervalAlteration(interval);
    if (steps == 0 && alteration == 0)
        return 0;
    if (keyed) {
        int16_t d = 0;
        FloorDivMod(steps, 7, &d, nullptr);
        // A minor third up, steps 2 and alteration -1, gives -4 + 7 = 3.
        int32_t k = d <= 2 ? -kMajorScaleSemitones[d] : 6 - kMajorScaleSemitones[d];
        k -= 7 * alteration;
        return uint16_t(((uint32_t(-steps) & 0x3F) << 6) | (uint32_t(k) & 0x3F));
    }
    int32_t t = -alteration;
    // Steps -1 without alteration take the extra decrement: t is -1 and the word 0x2000 | 0xF00 |
    // 0x01 = 0x2F01.
    const int32_t signedRemainder = steps % 7;  // takes the sign of steps
    if (signedRemainder == -6 || signedRemainder == -5 || signedRemainder == -2 || signedRemainder == -1)
        --t;
    return uint16_t(kChromaticTransposition | ((uint32_t(t) & 0xF) << 8) | (uint32_t(-steps) & 0xFF));
}
