/*
 * Turns a typed chord symbol into the root, suffix and bass of a ChordAssign by moving one pointer
 * through the text, each stage starting where the last one stopped. The no-chord text is tried
 * first, then root, suffix and bass in that order. Letters become degrees counted from the key's
 * tonic, and accidentals are stored less what the signature supplies. The suffix goes through a
 * local copy, because its lookup edits the text it is given. An unmatched suffix doesn't end the
 * parse: the bass is still read.
 */
#include "velmar/chords/chord_text_parse.h"

#include <cstring>

#include "velmar/services/dialog_services.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_naming.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/fret_group.h"
#include "velmar/records/key_spec.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

bool chordSuffixCharSubstitution = false;

// The bits of the root and bass words that a parse keeps.
constexpr uint16_t kParseKeptRootBits = kChordPlayRoot | kChordPlayTones | kChordShowFretboard;
// The bass word uses the same bit names as the root word, so kChordPlayRoot stands here for
// playing the bass.
constexpr uint16_t kParseKeptBassBits = kChordPlayRoot;
// The suffix text buffer of the suffix matching: the text form of one suffix.
constexpr int32_t kParseSuffixFormSize = 64;

bool ParseIsSpace(char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

bool ParseIsLower(char ch)
{
    return ch >= 'a' && ch <= 'z';
}

char ParseUpper(char ch)
{
    // CharUpperA converts a single character when the upper part of its pointer argument is zero.
    // The cast to uint8_t ensures that: a sign-extended character above 127 would be taken for a
    // string address.
    return char(uint8_t(reinterpret_cast<uintptr_t>(CharUpperA(reinterpret_cast<LPSTR>(uintptr_t(uint8_t(ch)))))));
}

int32_t ParseSteps(const KeySpec& key)
{
    // The fallback to 7 keeps the modulo in DegreeOfLetterIndex from dividing by zero.
    return key.diatonicSteps > 0 ? key.diatonicSteps : 7;
}

int32_t ParseTonicLetterIndex(const KeySpec& key)
{
    return int32_t(key.tonicStep) + key.keyAttrs.stepOffset;
}

// A run of "#" (+1 each) or a run of "b" (-1 each), one kind only.
int32_t ParseAccidentalRun(const char*& p)
{
    int32_t alteration = 0;
    // The first character decides the kind, so "##b" gives 2 and leaves the "b" for the suffix
    // text.
    if (IsSharpChar(*p)) {
        while (IsSharpChar(*p)) {
            ++alteration;
            ++p;
        }
    } else if (IsFlatChar(*p)) {
        while (IsFlatChar(*p)) {
            --alteration;
            ++p;
        }
    }
    return alteration;
}

// The alteration relative to the key: what was typed less what the
// signature already gives the letter. Without a letter only the typed run counts.
uint16_t ParseAlterationBits(int32_t letterIndex, const KeySpec& key, const char*& p)
{
    int32_t alteration = 0;
    // If the signature raises F by 1 (letter index 3), a typed "F" gives -1 and a typed "F#" gives
    // 0.
    if (letterIndex >= 0 && letterIndex < 7)
        alteration = -key.FindTableEntryValue(int16_t(letterIndex));
    alteration += ParseAccidentalRun(p);
    // Four bits in two's complement: -1 is stored as 15. Values outside -8 to 7 don't fit and lose
    // their upper bits.
    return uint16_t((uint32_t(alteration) & 0xF) << kChordAlterationShift);
}

void ParseSkipSpace(const char*& p)
{
    while (*p && ParseIsSpace(*p))
        ++p;
}

// Matches the word's letter (when alphabetic): lower-case bit, degree and
// letter index; -1 without a letter.
int32_t ParseNoteLetter(const char*& p, const KeySpec& key, uint16_t& word)
{
    if (!*p || !IsChordLetterChar(*p))
        return -1;
    if (ParseIsLower(*p))
        word |= kChordLowerCase;
    else
        word &= uint16_t(~kChordLowerCase);
    const int32_t letterIndex = LetterIndexOfChar(*p, ParseSteps(key));
    // Only the degree bits are replaced, so the lower-case bit set just above and the kept play
    // bits survive.
    word = uint16_t((word & ~kChordDegreeMask) | (uint32_t(DegreeOfLetterIndex(letterIndex, key)) & kChordDegreeMask));
    ++p;
    return letterIndex;
}

bool ParseIsNoChordText(const char* text, bool* lowerCase)
{
    char noChord[64] = {};
    LoadResString(kNoChordStringId, noChord, int(sizeof noChord));
    // Without this check an empty resource text would equal an empty typed text, and blank input
    // would become a no-chord.
    if (!noChord[0])
        return false;
    char copy[256] = {};
    size_t n = 0;
    char first = 0;
    for (const char* p = text; *p; ++p) {
        // Spaces and control characters are dropped and the rest is upper-cased, so spacing and
        // case don't matter. If the resource text were "N.C.", a typed "n. c." would match, with
        // `lowerCase` true because its first letter differs.
        if (uint8_t(*p) <= 32)
            continue;
        if (n + 1 >= sizeof copy)
            return false;  // longer than any no-chord text
        if (n == 0)
            first = *p;
        copy[n++] = ParseUpper(*p);
    }
    if (std::strcmp(copy, noChord) != 0)
        return false;
    *lowerCase = first != noChord[0];
    return true;
}

bool ParseChooseSuffix(HWND owner, ChordAssign& chord)
{
    int16_t id = 0;
    // The chord is changed only after an id above 0 comes back, so a cancelled dialog leaves it as
    // it was.
    if (!GetDialogServices().chooseChordSuffix(owner, &id) || id <= 0)
        return false;
    chord.showPlay |= kChordShowSuffix;
    chord.suffix = id;
    return true;
}

}  // namespace

void SetChordSuffixCharSubstitution(bool on)
{
    chordSuffixCharSubstitution = on;
}

bool GetChordSuffixCharSubstitution()
{
    return chordSuffixCharSubstitution;
}

bool IsChordLetterChar(char ch)
{
    return IsCharAlphaA(ch) != FALSE;
}

bool IsSharpChar(char ch)
{
    return ch == '#';
}

bool IsFlatChar(char ch)
{
    return ch == 'b';
}

bool IsCommaChar(char ch)
{
    return ch == ',';
}

bool IsSlashChar(char ch)
{
    return ch == '/';
}

bool IsBarChar(char ch)
{
    return ch == '|';
}

bool IsUnderscoreChar(char ch)
{
    return ch == '_';
}

bool IsBassSeparatorChar(char ch)
{
    return IsSlashChar(ch) || IsUnderscoreChar(ch) || IsBarChar(ch);
}

int32_t LetterIndexOfChar(char ch, int32_t steps)
{
    const int32_t code = uint8_t(ParseUpper(ch));
    return code > 'B' ? code - 'C' : code - 'C' + steps;
}

int32_t DegreeOfLetterIndex(int32_t letterIndex, const KeySpec& key)
{
    const int32_t steps = ParseSteps(key);
    const int32_t degree = (letterIndex - ParseTonicLetterIndex(key)) % steps;
    // The remainder takes the sign of the dividend in C++. With the tonic on G (index 4) and seven
    // steps, F (index 3) gives -1, which becomes degree 6.
    return degree < 0 ? degree + steps : degree;
}

// Edits `text` in place, so it must be writable. The diagram tail is cut first: ":3:f2" sets
// `*fretboard` to 1 and then names suffix 3, provided the document's ids reach that far.
int16_t FindChordSuffixByText(char* text, int32_t* fretboard)
{
    if (!text)
        return kChordSuffixTextInvalid;
    char* colon = std::strrchr(text, ':');
    if (colon && (colon[1] == 'f' || colon[1] == 'F')) {
        // A diagram number with no suffix text before it is refused.
        if (colon == text)
            return kChordSuffixTextInvalid;
        int32_t number = 0;
        // Stopping at 100000 keeps the number at 999999 or less, so a long run of digits can't
        // overflow. No digits, or 0, gives -1, which ParseChordText takes as no diagram.
        for (const char* p = colon + 2; *p >= '0' && *p <= '9' && number < 100000; ++p)
            number = number * 10 + (*p - '0');
        if (fretboard)
            *fretboard = number - 1;
        *colon = 0;
    }
    if (text[0] == ':') {
        if (text[1] == '0')
            return kChordSuffixTextAskDialog;
        int32_t number = 0;
        for (const char* p = text + 1; *p >= '0' && *p <= '9' && number <= kLastChordSuffixId; ++p)
            number = number * 10 + (*p - '0');
        if (number <= 0 || number > GetLastChordSuffixID())
            return kChordSuffixTextInvalid;
        return int16_t(number);
    }
    if (GetChordSuffixCharSubstitution()) {
        for (char* p = text; *p; ++p) {
            if (*p == '%')
                *p = char(191);
            else if (*p == '*')
                *p = char(247);
        }
    }
    const uint16_t last = GetLastChordSuffixID();
    // Ids are tried upward, so the lowest one wins when two suffixes have the same text form.
    for (uint32_t id = 1; id <= last; ++id) {
        char form[kParseSuffixFormSize] = {};
        ChordSuffixToText(uint16_t(id), form, int32_t(sizeof form));
        if (std::strcmp(form, text) == 0)
            return int16_t(id);
    }
    return kChordSuffixTextUnknown;
}

int32_t ParseChordText(HWND owner, const char* text, const KeySpec& key, ChordAssign& chord, int32_t* suffixStart,
                       int32_t* suffixEnd, bool interactive)
{
    // Both offsets are preset, so the early returns report no suffix range as well.
    if (suffixStart)
        *suffixStart = -1;
    if (suffixEnd)
        *suffixEnd = -1;
    if (!text)
        text = "";
    // The kept bits must be read before the words are zeroed; zeroing lets the later stages simply
    // OR their bits in.
    const uint16_t keptRoot = chord.showPlay & kParseKeptRootBits;
    const uint16_t keptBass = chord.altBass & kParseKeptBassBits;
    chord.showPlay = 0;
    chord.altBass = 0;
    chord.suffix = 0;

    bool lowerCase = false;
    // This has to run before the root is read, since the first letter of the no-chord text would
    // otherwise pass as a root letter.
    if (ParseIsNoChordText(text, &lowerCase)) {
        if (lowerCase)
            chord.showPlay |= kChordLowerCase;
        chord.capoData |= kChordNoChord;
        chord.showPlay |= kChordShowRoot;
        return kChordTextParsed;
    }
    chord.capoData &= uint16_t(~kChordNoChord);
    chord.showPlay |= keptRoot;
    chord.altBass |= keptBass;

    const char* p = text;
    ParseSkipSpace(p);
    if (!*p)
        return kChordTextEmpty;

    // Root.
    const int32_t rootLetter = ParseNoteLetter(p, key, chord.showPlay);
    if (rootLetter >= 0)
        chord.showPlay |= kChordShowRoot;
    else
        chord.showPlay &= uint16_t(~kChordShowRoot);
    // Accidentals are taken before the suffix, so "Cb5" is C flat with suffix "5". A comma stops
    // the run: "C,b5" is C with suffix "b5", as the loop below skips the comma.
    chord.showPlay |= ParseAlterationBits(rootLetter, key, p);

    // Suffix text.
    while (*p && (ParseIsSpace(*p) || IsCommaChar(*p)))
        ++p;
    const int32_t start = int32_t(p - text);
    char suffixText[kTypedChordSuffixTextSize] = {};
    int32_t length = 0;
    while (*p && !ParseIsSpace(*p) && !IsBassSeparatorChar(*p)) {
        // Longer text than the buffer holds is cut; the rest of it is still
        // passed over so that it never reads as the bass.
        if (length < kTypedChordSuffixTextSize - 1)
            suffixText[length++] = *p;
        ++p;
    }
    // The offsets count bytes of `text`, with the end one past the suffix: "C maj7/G" gives 2 and
    // 6. They cover the full typed suffix even when the copy was cut.
    const int32_t end = int32_t(p - text);

    int32_t result = kChordTextParsed;
    if (length > 0) {
        if (suffixStart)
            *suffixStart = start;
        if (suffixEnd)
            *suffixEnd = end;
        int32_t fretboard = -1;
        const int16_t id = FindChordSuffixByText(suffixText, &fretboard);
        if (id > 0) {
            chord.showPlay |= kChordShowSuffix;
            chord.suffix = id;
        } else if (id == kChordSuffixTextUnknown) {
            chord.suffix = 0;
            // The result stays at unknown unless the user agrees to the question and then picks a
            // suffix.
            result = kChordTextUnknownSuffix;
            if (interactive &&
                StvMessageBox(owner, kUnknownChordSuffixQuestionType, kUnknownChordSuffixQuestionId, suffixText) ==
                    IDYES &&
                ParseChooseSuffix(owner, chord))
                result = kChordTextParsed;
        } else if (id == kChordSuffixTextAskDialog) {
            // Leaving the dialog without a choice still counts as parsed, just without a suffix.
            if (!ParseChooseSuffix(owner, chord)) {
                chord.showPlay &= uint16_t(~kChordShowSuffix);
                chord.suffix = 0;
            }
        } else {
            chord.showPlay &= uint16_t(~kChordShowSuffix);
            chord.suffix = 0;
        }
        if (fretboard >= 0) {
            // The suffix must be settled by now, because the groups are counted for the chord as
            // it stands.
            const int16_t count = CountChordFretGroups(chord);
            if (count > 0) {
                // A number past the end selects the last group: ":f5" gives 4, and with 3 groups
                // it becomes 2.
                chord.SetDiagramNumber(fretboard < count - 1 ? fretboard : count - 1);
                chord.showPlay |= kChordShowFretboard;
            } else {
                chord.showPlay &= uint16_t(~kChordShowFretboard);
            }
        }
    } else {
        chord.showPlay &= uint16_t(~kChordShowSuffix);
        chord.suffix = 0;
    }

    // Bass.
    ParseSkipSpace(p);
    // The separator is optional: in "Cm7 G" the space ends the suffix and G is read as the bass.
    if (IsSlashChar(*p) || IsUnderscoreChar(*p) || IsBarChar(*p)) {
        chord.SetBassPosition(IsSlashChar(*p) ? 1 : IsUnderscoreChar(*p) ? 2 : 3);
        ++p;
    }
    ParseSkipSpace(p);
    int32_t bassLetter = -1;
    if (*p) {
        chord.altBass |= kChordShowRoot;
        bassLetter = ParseNoteLetter(p, key, chord.altBass);
    } else {
        chord.altBass &= uint16_t(~kChordShowRoot);
    }
    // At the end of the text this adds nothing: there is no letter and no accidental run, so the
    // bits are 0.
    chord.altBass |= ParseAlterationBits(bassLetter, key, p);
    return result;
}
