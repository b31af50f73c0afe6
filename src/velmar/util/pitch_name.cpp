#include "velmar/util/pitch_name.h"

#include <cstdlib>
#include <cstring>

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

bool ParsePitchName(const char* text, int32_t* key)
{
    if (!text || !key)
        return false;
    while (*text == ' ' || *text == '\t')
        ++text;
    const char* end = text + std::strlen(text);
    while (end > text && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    if (text == end)
        return false;
    // A plain number is the key itself.
    if ((*text >= '0' && *text <= '9') || (*text == '-' && end - text > 1 && text[1] >= '0' && text[1] <= '9')) {
        char* stop = nullptr;
        const long value = std::strtol(text, &stop, 10);
        if (stop != end || value < -100000 || value > 100000)
            return false;
        *key = int32_t(value);
        return true;
    }
    static const int8_t kLetterClasses[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    const char letter = char(*text & ~0x20);
    if (letter < 'A' || letter > 'G')
        return false;
    int32_t pitchClass = kLetterClasses[letter - 'A'];
    ++text;
    while (text < end && (*text == '#' || *text == 'b')) {
        pitchClass += *text == '#' ? 1 : -1;
        ++text;
    }
    if (text == end)
        return false;
    char* stop = nullptr;
    const long octave = std::strtol(text, &stop, 10);
    if (stop != end || octave < -1000 || octave > 1000)
        return false;
    *key = pitchClass + (int32_t(octave) + 2) * 12 - 12 - kPitchOctaveShift;
    return true;
}
