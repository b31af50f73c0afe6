#include "velmar/util/pitch_name.h"

#include "velmar/util/platform_services.h"

namespace {

const char* const kPitchNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
constexpr int32_t kPitchOctaveShift = 0;

}  // namespace

void FormatPitchName(int32_t key, char* buffer, size_t size, bool showNames)
{
    if (!buffer || size == 0)
        return;
    if (!showNames) {
        SafeSprintf(buffer, size, "%d", int(key));
        return;
    }
    // Floor division, so that keys below 0 (or a shift below them) still
    // name a note and an octave.
    const int32_t shifted = key + 12 + kPitchOctaveShift;
    const int32_t octave = (shifted >= 0 ? shifted / 12 : (shifted - 11) / 12) - 2;
    const int32_t pitchClass = ((key % 12) + 12) % 12;
    SafeSprintf(buffer, size, "%s%d", kPitchNoteNames[pitchClass], int(octave));
}
