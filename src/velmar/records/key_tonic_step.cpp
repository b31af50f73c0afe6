/*
 * Answers codes with high byte 0 or 1 straight from small tables, and builds a whole KeySpec only
 * for the rest, to read its tonic step.
 */
#include "velmar/records/key_tonic_step.h"

#include "velmar/records/key_spec.h"

namespace {

constexpr uint16_t kLastStandardKey = 0x3FFF;
constexpr int16_t kStepsPerOctave = 7;
// Indexed by the number of accidentals modulo 7.
constexpr int16_t kMajorSharps[kStepsPerOctave] = {0, 4, 1, 5, 2, 6, 3};
constexpr int16_t kMajorFlats[kStepsPerOctave] = {0, 3, 6, 2, 5, 1, 4};
constexpr int16_t kMinorSharps[kStepsPerOctave] = {5, 2, 6, 3, 0, 4, 1};
constexpr int16_t kMinorFlats[kStepsPerOctave] = {5, 1, 4, 0, 3, 6, 2};

}  // namespace

int16_t KeyTonicStep(uint16_t keyCode)
{
    const uint16_t mode = uint16_t(keyCode >> 8);
    if (keyCode <= kLastStandardKey && mode <= 1) {
        const int16_t accidentals = int8_t(keyCode & 0xFF);
        // Seven accidentals lead back to the same letter, so the count wraps. Code 0x01FD is minor
        // with low byte -3: index 3 of the minor flats gives 0, C.
        const int16_t index = int16_t((accidentals < 0 ? -accidentals : accidentals) % kStepsPerOctave);
        if (mode == 0)
            return accidentals < 0 ? kMajorFlats[index] : kMajorSharps[index];
        return accidentals < 0 ? kMinorFlats[index] : kMinorSharps[index];
    }
    return int16_t(KeySpec(keyCode).tonicStep);
}
