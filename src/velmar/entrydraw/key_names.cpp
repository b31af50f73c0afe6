// The names of keys: "C minor", "F sharp major", and their short forms
// "Cm", "F#". The words come from the resource library.
#include "velmar/records/key_spec.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tutorix/char_string.h"

namespace {

// Resource strings of the words.
constexpr int kKeyNameMajorWord = 7260;
constexpr int kKeyNameMinorWord = 7261;
constexpr int kKeyNameUnknown = 7262;
constexpr int kKeyNameSharp = 7263;
constexpr int kKeyNameFlat = 7264;
constexpr int kKeyNameFlatOfAE = 7265;
constexpr int kKeyNameFlatOfB = 7266;
// Letters A to G (B as a flattened tonic), then B; eight more for minor keys.
constexpr int kKeyNameLetterA = 9646;
constexpr int kKeyNameLetterBFlat = 9647;
constexpr int kKeyNameLetterB = 9653;
constexpr int kKeyNameMinorLetters = 8;
// A word read for a key name holds at most this much.
constexpr int kKeyNameWordSize = 32;

int KeyNameLetterString(char letter, bool flattened)
{
    if (letter == 'A')
        return kKeyNameLetterA;
    if (letter == 'B')
        return flattened ? kKeyNameLetterBFlat : kKeyNameLetterB;
    // C to G follow B-flat's string.
    return kKeyNameLetterBFlat + (letter - 'B');
}

void AppendKeyNameWord(Tutorix::CharString& out, int id)
{
    char word[kKeyNameWordSize] = {};
    LoadResString(id, word, int(sizeof word));
    if (word[0] != '\0')
        out += word;
}

}  // namespace

bool KeySpec::AppendTonicName(int16_t step, int16_t alteration, Tutorix::CharString& out, bool shortForm) const
{
    const int32_t fromC = step < diatonicSteps - 2 ? step : step - diatonicSteps;
    const int32_t code = 'C' + fromC;
    if (code < 'A' || code > 'G') {
        AppendKeyNameWord(out, kKeyNameUnknown);
        return false;
    }
    const char letter = char(code);
    int letterString = KeyNameLetterString(letter, alteration < 0);
    if (GetMode() == kMinorKeyFormat)
        letterString += kKeyNameMinorLetters;
    int accidental = 0;
    if (alteration > 0)
        accidental = kKeyNameSharp;
    else if (alteration < 0)
        accidental = letter == 'A' || letter == 'E' ? kKeyNameFlatOfAE : letter == 'B' ? kKeyNameFlatOfB : kKeyNameFlat;

    out += Tutorix::CharString(letterString);
    if (accidental != 0) {
        if (shortForm)
            out += accidental == kKeyNameSharp ? "#" : "b";
        else
            AppendKeyNameWord(out, accidental);
    }
    return true;
}

void KeySpec::GetKeyName(Tutorix::CharString& out, bool shortForm) const
{
    const int16_t tonic = int16_t(tonicStep + keyAttrs.stepOffset);
    if (!AppendTonicName(tonic, FindTableEntryValue(tonic), out, shortForm))
        return;
    const int16_t mode = GetMode();
    if (mode != kMajorKeyFormat && mode != kMinorKeyFormat)
        return;
    if (shortForm) {
        if (mode == kMinorKeyFormat)
            out += "m";
        return;
    }
    AppendKeyNameWord(out, mode == kMinorKeyFormat ? kKeyNameMinorWord : kKeyNameMajorWord);
}
