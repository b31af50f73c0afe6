#include "velmar/util/pitch_name.h"

#include <cstdio>
#include <cstring>

#include "velmar/util/program_option_flags.h"

namespace {

const char* const kPitchNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};

// Leading blanks and a sign allowed, reading stops at the first non-digit.
int32_t ReadDecimal(const char* text)
{
    while (*text == ' ')
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    int64_t value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + (*text++ - '0');
        if (value > 0x7FFFFFFF)
            value = 0x7FFFFFFF;
    }
    return int32_t(negative ? -value : value);
}

int32_t LetterValue(char upper)
{
    static const int8_t kValues[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    return kValues[upper - 'A'];
}

}  // namespace

int32_t FormatPitchName(int32_t key, char* buffer, int32_t size, bool useNames)
{
    if (!buffer || size <= 0)
        return 0;
    char text[32];
    if (!useNames) {
        std::snprintf(text, sizeof text, "%d", int(key));
    } else {
        const int32_t e = key + 12 + GetMiddleCOctaveOffset();
        // Integer division as written; the semitone is held to 0..11 so that
        // a key below the range still names a note.
        const int32_t semitone = ((e % 12) + 12) % 12;
        std::snprintf(text, sizeof text, "%s%d", kPitchNoteNames[semitone], int(e / 12 - 2));
    }
    const size_t length = std::strlen(text) < size_t(size - 1) ? std::strlen(text) : size_t(size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
    return int32_t(length);
}

int32_t ParsePitchName(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ')
        ++text;
    const char upper = char(*text & ~0x20);
    if (upper < 'A' || upper > 'G')
        return ReadDecimal(text);
    int32_t semitone = LetterValue(upper);
    ++text;
    if (*text == '#') {
        ++semitone;
        ++text;
    } else if (*text == 'b') {
        --semitone;
        ++text;
    }
    const int32_t octave = (*text == '-' || *text == '+' || (*text >= '0' && *text <= '9')) ? ReadDecimal(text) : 0;
    return semitone + 12 * octave + 12 - GetMiddleCOctaveOffset();
}

int32_t PitchLetterIndex(char letter)
{
    static const int8_t kIndices[7] = {5, 6, 0, 1, 2, 3, 4};  // A..G
    const char upper = char(letter & ~0x20);
    return upper >= 'A' && upper <= 'G' ? kIndices[upper - 'A'] : 0;
}

bool IsAccidentalChar(char character)
{
    return character == '#' || character == 'b';
}

// Both live in the program options array, so they are saved and loaded with
// the other program options; a value read from an edited settings file goes
// through the same checks as one set here.
void SetMiddleCOctaveOffset(int16_t value)
{
    SetProgramOptionValue(kOptionMiddleCOctaveOffset, value == 12 || value == -12 ? value : 0);
}

int16_t GetMiddleCOctaveOffset()
{
    const int32_t value = GetProgramOptionValue(kOptionMiddleCOctaveOffset);
    return value == 12 || value == -12 ? int16_t(value) : int16_t(0);
}

void SetShowPitchNames(int16_t value)
{
    SetProgramOptionValue(kOptionShowPitchNames, value == 1 ? 1 : 0);
}

int16_t GetShowPitchNames()
{
    return GetProgramOptionValue(kOptionShowPitchNames) == 1 ? int16_t(1) : int16_t(0);
}
