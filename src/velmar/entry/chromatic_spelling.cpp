/*
 * Finds the spelling of a MIDI key by reducing it to a pitch class counted from the tonic, which
 * then indexes the user table or the remembered spellings. Both arrays belong to the shared
 * spelling settings, so a change here is seen by every reader of those settings. Changing the mode
 * or the remember switch wipes the remembered spellings but not the table.
 */
#include "velmar/entry/chromatic_spelling.h"

#include <cstring>

#include "velmar/records/key_spec.h"
#include "velmar/entry/key_table.h"

namespace {

constexpr int32_t kDefaultOctave = 12;
constexpr int32_t kStandardKeyLimit = 0x3FFF;

void ForgetSpellings()
{
    std::memset(GetSpellingSettings().remembered, 0, sizeof GetSpellingSettings().remembered);
}

}  // namespace

int32_t GetSpellingMode()
{
    return GetSpellingSettings().mode;
}

void SetSpellingMode(int32_t mode)
{
    SpellingSettings& settings = GetSpellingSettings();
    // Setting the mode already in force keeps what is remembered.
    if (mode != settings.mode)
        ForgetSpellings();
    settings.mode = int16_t(mode);
}

bool GetRememberSpellings()
{
    return GetSpellingSettings().remember;
}

void SetRememberSpellings(bool on)
{
    SpellingSettings& settings = GetSpellingSettings();
    if (on != settings.remember)
        ForgetSpellings();
    settings.remember = on;
}

int32_t GetKeyModeRow(const KeySpec& key)
{
    // Going through uint16_t turns a negative key word into one above the limit, so it answers -1
    // and not a negative row.
    const int32_t word = int32_t(uint16_t(key.keyCode));
    if (word < 0 || word > kStandardKeyLimit)
        return -1;
    return word >> 8;
}

int32_t SpellingClassOf(int32_t midiKey, const KeySpec& key)
{
    // A size of 0 or less would never end the reduction.
    const int32_t size = key.chromaticSteps > 0 ? key.chromaticSteps : kDefaultOctave;
    int32_t value = midiKey - key.StepToMidiKey(0, 0);
    value %= size;
    // The remainder takes the sign of the dividend: one step below the tonic gives -1, which
    // becomes 11 in an octave of 12.
    if (value < 0)
        value += size;
    return value;
}

int32_t LookUpTableSpelling(int32_t midiKey, const KeySpec& key)
{
    const int32_t mode = GetKeyModeRow(key);
    const int32_t row = mode < 0 || mode > 2 ? 2 : mode;
    const int32_t pitchClass = SpellingClassOf(midiKey, key);
    // A key with more than 12 chromatic steps can give a class past the end of the row.
    if (pitchClass >= kSpellingTableClasses)
        return 0;
    return GetSpellingSettings().userTable[row][pitchClass] != 0 ? 1 : 0;
}

int32_t GetRememberedSpelling(int32_t midiKey, const KeySpec& key)
{
    const SpellingSettings& settings = GetSpellingSettings();
    if (!settings.remember)
        return 0;
    const int32_t pitchClass = SpellingClassOf(midiKey, key);
    return pitchClass < kSpellingTableClasses ? settings.remembered[pitchClass] : 0;
}

void RememberSpelling(int32_t value, int32_t midiKey, const KeySpec& key)
{
    SpellingSettings& settings = GetSpellingSettings();
    if (!settings.remember)
        return;
    const int32_t pitchClass = SpellingClassOf(midiKey, key);
    if (pitchClass < kSpellingTableClasses)
        settings.remembered[pitchClass] = int8_t(value);
}

int32_t CopySpellingTable(uint8_t* buffer)
{
    if (buffer)
        std::memcpy(buffer, GetSpellingSettings().userTable, size_t(kSpellingTableBytes));
    return kSpellingTableBytes;
}

void LoadSpellingTable(const uint8_t* bytes, int32_t count)
{
    if (!bytes || count <= 0)
        return;
    // A short buffer replaces only the leading bytes: a count of 12 changes row 0 and leaves rows
    // 1 and 2.
    const int32_t n = count < kSpellingTableBytes ? count : kSpellingTableBytes;
    std::memcpy(GetSpellingSettings().userTable, bytes, size_t(n));
}
