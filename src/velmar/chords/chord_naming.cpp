/*
 * Turns the root and bass words of a chord into names, drawn in the current font or written as
 * plain text. Both ways decode a word into degree, alteration and case, apply the capo and then,
 * if the option is on, a simpler spelling. A degree is relative to the key; its letter and the
 * signature's accidental are worked out from the key when needed. The drawing functions take a pen
 * x and return the pen after the name, also when only measuring, so that calls can be chained.
 */
#include "velmar/chords/chord_naming.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "velmar/options/chord_options.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/platform_services.h"

namespace {

// Added to the pen after a letter, number, numeral or syllable, also when no accidental follows.
constexpr int32_t kChordNameGap = 4;
constexpr int32_t kChordAccidentalFontEntry = 5;
// Room for the letter, ten accidental marks and the closing 0, which ties it to the alteration
// limit below.
constexpr int32_t kChordNoteTextMinimum = 12;
constexpr int32_t kChordNoteTextAlterationLimit = 10;
constexpr int32_t kChordNoteWorkSize = 32;
constexpr int32_t kChordSuffixTextSize = 64;
constexpr int32_t kChordNameLetters = 7;
// Semitones of the natural letters C to B above C.
constexpr int32_t kChordNaturalPitch[kChordNameLetters] = {0, 2, 4, 5, 7, 9, 11};

int32_t ChordNameModulo(int32_t value, int32_t modulus)
{
    // Unlike the plain remainder, the result is never negative for a positive modulus: -1 over 7
    // gives 6. A modulus of 0 or less returns the value unchanged and avoids a division by zero.
    if (modulus <= 0)
        return value;
    const int32_t r = value % modulus;
    return r < 0 ? r + modulus : r;
}

int32_t ChordNameSteps(const KeySpec& key)
{
    // A key that gives no step count is treated as having seven letters.
    return key.diatonicSteps > 0 ? key.diatonicSteps : kChordNameLetters;
}

int32_t ChordNameSemitones(const KeySpec& key)
{
    return key.chromaticSteps > 0 ? key.chromaticSteps : 12;
}

// The letter index (C = 0) of a degree of the key.
int32_t ChordNameLetterIndex(int32_t degree, const KeySpec& key)
{
    // With tonic step 4 (G), no offset and seven steps, degree 3 gives 7, which wraps to 0, the
    // letter C.
    return ChordNameModulo(degree + int32_t(key.tonicStep) + key.keyAttrs.stepOffset, ChordNameSteps(key));
}

int32_t ChordNameSignatureAlteration(int32_t letter, const KeySpec& key)
{
    return key.FindTableEntryValue(int16_t(letter));
}

int32_t ChordNameRound(float x)
{
    return int32_t(std::lround(x));
}

EGraphicsContext* ChordNameContext()
{
    return GlobalGState.GetCurrentContext();
}

// A string in the current font; its end, rounded half away from zero.
int32_t ChordNameString(const char* text, int32_t x, int32_t y, bool draw)
{
    EGraphicsContext* context = ChordNameContext();
    // Without a context or text the pen stays where it was. The context's last argument asks for
    // measuring only, hence the inverted draw.
    if (!context || !text || !*text)
        return x;
    return ChordNameRound(context->DrawString(text, int32_t(std::strlen(text)), float(x), float(y), !draw));
}

void ChordNameLower(char* text)
{
    for (; *text; ++text)
        *text = char(std::tolower(static_cast<unsigned char>(*text)));
}

// The accidental characters of an alteration in the chord accidental font;
// the pen after them.
int32_t ChordNameAccidentalRun(int32_t alteration, int32_t x, int32_t y, bool draw, bool forceNatural)
{
    EGraphicsContext* context = ChordNameContext();
    // This return comes before the font is changed, so a note without an accidental leaves the
    // current font untouched.
    if (!context || (alteration == 0 && !forceNatural))
        return x;
    FONTSPEC saved{0, 0, 0};
    saved.SaveCurrent();
    FONTSPEC accidentalFont{0, 0, 0};
    accidentalFont.SetFromDefault(kChordAccidentalFontEntry);
    SetDrawFont(accidentalFont);
    float pen = float(x);
    auto put = [&](uint16_t character, int32_t lift) {
        pen = context->DrawChar(character & 0xFF, pen, float(y + lift), !draw, 0, 0.0f);
    };
    int32_t s = alteration;
    // An odd alteration is brought to an even one by a single sign first, and doubles cover the
    // rest: -3 draws one flat and then one double flat. The test is against 0 because -3 % 2 is -1
    // in C++.
    if (s < 0 && (s % 2) != 0) {
        put(symChordFlat, flatLift);
        s += 1;
    }
    while (s < 0) {
        put(symChordDflat, flatLift);
        s += 2;
    }
    if (s > 0 && (s % 2) != 0) {
        put(symChordSharp, sharpLift);
        s -= 1;
    }
    while (s > 0) {
        put(symChordDsharp, sharpLift);
        s -= 2;
    }
    if (forceNatural && alteration == 0)
        put(symChordNatural, naturalLift);
    saved.RestoreCurrent();
    return ChordNameRound(pen);
}

const char* ChordNameSyllable(int32_t degree, int32_t alteration)
{
    // The columns are unaltered, lowered and raised. Only the sign of the alteration counts, so -2
    // picks the same syllable as -1.
    static const char* const kSyllables[kChordNameLetters][3] = {
        {"Do", "Ti", "Di"}, {"Re", "Ra", "Ri"}, {"Mi", "Me", "Fa"}, {"Fa", "Mi", "Fi"},
        {"So", "Se", "Si"}, {"La", "Le", "Li"}, {"Ti", "Te", "Do"},
    };
    if (degree < 0 || degree >= kChordNameLetters)
        return "???";
    return kSyllables[degree][alteration == 0 ? 0 : (alteration < 0 ? 1 : 2)];
}

// The degree, alteration and lower-case bit of a root or bass word, with the
// capo and simple spelling applied.
struct ChordNameNote {
    int32_t degree = 0;
    int32_t alteration = 0;
    bool lowerCase = false;
};

ChordNameNote ChordNameNoteOf(const ChordAssign& chord, bool bass, int32_t capoFret, const KeySpec& key)
{
    const uint16_t word = bass ? chord.altBass : chord.showPlay;
    ChordNameNote note;
    note.degree = ChordWordDegree(word);
    note.alteration = ChordWordAlteration(word);
    note.lowerCase = (word & kChordLowerCase) != 0;
    // The capo comes before the simplification because it can itself add an alteration, which the
    // respelling may then remove.
    if (capoFret != 0)
        ApplyCapoToChordNote(note.degree, note.alteration, capoFret, key);
    // The respelling works with seven letters and twelve semitones, so other kinds of key are left
    // out.
    if (useSimpleChordSpelling && key.diatonicSteps == kChordNameLetters && key.chromaticSteps == 12)
        SimplifyChordSpelling(note.degree, note.alteration, key);
    return note;
}

}  // namespace

char GetLetterOfStep(int32_t step)
{
    // Any step is accepted: 7 gives C again and -1 gives B.
    return "CDEFGAB"[ChordNameModulo(step, kChordNameLetters)];
}

const char* GetRomanNumeral(int32_t number)
{
    static const char* const kNumerals[] = {"I", "II", "III", "IV", "V", "VI", "VII",
                                            "VIII", "IX", "X", "XI", "XII", "XIII"};
    // The table ends at thirteen; other numbers give an empty string, which draws nothing.
    if (number < 1 || number > 13)
        return "";
    return kNumerals[number - 1];
}

// ---- Capo and spelling ------------------------------------------------------

void ApplyCapoToChordNote(int32_t& degree, int32_t& alteration, int32_t capoFret, const KeySpec& key)
{
    const int32_t semitones = ChordNameSemitones(key);
    const int32_t steps = ChordNameSteps(key);
    // The capo field holds 0 to 63; a capo of a whole octave or more names
    // the same chord as the capo reduced into one octave.
    const int32_t capo = ChordNameModulo(capoFret, semitones);
    // Walks down the scale from the degree and compares each step's distance below it with the
    // capo. In C major, G (degree 4) with capo 2 reaches F at distance 2 and becomes degree 3. A
    // negative chromatic index leaves the note as it is.
    const int32_t top = key.StepToChromaticIndex(int16_t(degree));
    if (capo == 0 || top < 0)
        return;
    int32_t previous = 0;
    for (int32_t i = 1; i <= steps; ++i) {
        const int32_t below = key.StepToChromaticIndex(int16_t(degree - i));
        if (below < 0)
            return;
        int32_t distance = ChordNameModulo(top - below, semitones);
        // A whole octave down: the distance is the octave, not 0.
        if (distance == 0)
            distance = semitones;
        if (distance == capo) {
            degree = ChordNameModulo(degree - i, steps);
            return;
        }
        // The capo falls between two steps, so the upper one is kept and lowered by the rest. In C
        // major, A with capo 3 passes G at distance 2 and F at 4, so it becomes G lowered by 3 - 2
        // = 1, G flat.
        if (distance > capo) {
            degree = ChordNameModulo(degree - i + 1, steps);
            alteration -= capo - previous;
            return;
        }
        previous = distance;
    }
}

int32_t GetTotalAlteration(int32_t degree, int32_t alteration, const KeySpec& key)
{
    // The accidental that the letter really carries. In G major the seventh degree is F with +1
    // from the signature, so an alteration of -1 gives 0, F natural.
    return ChordNameSignatureAlteration(ChordNameLetterIndex(degree, key), key) + alteration;
}

void RespellOnNeighbourLetter(int32_t degree, int32_t alteration, const KeySpec& key, int32_t& newDegree,
                              int32_t& newAlteration)
{
    const int32_t letter = ChordNameLetterIndex(degree, key) % kChordNameLetters;
    const int32_t total = GetTotalAlteration(degree, alteration, key);
    // Raised notes move to the letter above and lowered ones to the letter below. Unaltered notes
    // move up too, except C and F, which lie only a semitone above B and E.
    const bool up = total > 0 || (total == 0 && letter != 0 && letter != 3);
    const int32_t step = up ? 1 : -1;
    const int32_t neighbour = ChordNameModulo(letter + step, kChordNameLetters);
    // The semitones between the two letters, within one octave.
    const int32_t distance = up ? ChordNameModulo(kChordNaturalPitch[neighbour] - kChordNaturalPitch[letter], 12)
                                : ChordNameModulo(kChordNaturalPitch[letter] - kChordNaturalPitch[neighbour], 12);
    // The pitch stays the same while the letter changes: G sharp has total 1, A lies 2 semitones
    // higher, so the new total is -1, A flat.
    const int32_t newTotal = up ? total - distance : total + distance;
    // Not wrapped, so it can be one below or above the scale; SimplifyChordSpelling wraps it once
    // the spelling is accepted.
    newDegree = degree + step;
    // Alterations are stored relative to the key, so the signature's share is taken out again.
    newAlteration = newTotal - ChordNameSignatureAlteration(neighbour, key);
}

bool IsSimplerSpelling(int32_t oldDegree, int32_t oldAlteration, int32_t newDegree, int32_t newAlteration,
                       const KeySpec& key)
{
    const int32_t oldTotal = GetTotalAlteration(oldDegree, oldAlteration, key);
    const int32_t newTotal = GetTotalAlteration(newDegree, newAlteration, key);
    // Fewer accidentals win outright, and more lose below. Only an equal number goes on to the
    // signature test.
    if (std::abs(newTotal) < std::abs(oldTotal))
        return true;
    if (std::abs(newTotal) != std::abs(oldTotal))
        return false;
    const bool oldInSignature = ChordNameSignatureAlteration(ChordNameLetterIndex(oldDegree, key), key) != 0;
    const bool newInSignature = ChordNameSignatureAlteration(ChordNameLetterIndex(newDegree, key), key) != 0;
    // On a tie, the new spelling needs a letter that the signature alters, and the old one must
    // not have such a letter.
    if (oldInSignature || !newInSignature)
        return false;
    // The key's direction: the sign of its signature's accidentals.
    int32_t signature = 0;
    for (int32_t letter = 0; letter < kChordNameLetters; ++letter)
        signature += ChordNameSignatureAlteration(letter, key);
    // In E flat major, G sharp gives way to A flat: A is in the signature, G is not, and both the
    // signature and the new total are negative. A signature that adds up to 0 never changes the
    // spelling.
    return (signature < 0 && newTotal < 0) || (signature > 0 && newTotal > 0);
}

void SimplifyChordSpelling(int32_t& degree, int32_t& alteration, const KeySpec& key)
{
    int32_t newDegree = 0;
    int32_t newAlteration = 0;
    RespellOnNeighbourLetter(degree, alteration, key, newDegree, newAlteration);
    // Both values stay untouched when the neighbour is no simpler, so callers can go on with them
    // either way.
    if (!IsSimplerSpelling(degree, alteration, newDegree, newAlteration, key))
        return;
    degree = ChordNameModulo(newDegree, ChordNameSteps(key));
    alteration = newAlteration;
}

// ---- Drawing ------------------------------------------------------------------

int32_t DrawLetterName(char letter, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase,
                       bool forceNatural)
{
    char text[2] = {letter, 0};
    if (lowerCase)
        ChordNameLower(text);
    const int32_t pen = ChordNameString(text, x, y, draw) + kChordNameGap;
    return ChordNameAccidentalRun(alteration, pen, y, draw, forceNatural);
}

int32_t DrawLetterNameNaturalB(char letter, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase)
{
    // Only a B without an accidental gets a natural sign.
    return DrawLetterName(letter, alteration, x, y, draw, lowerCase, letter == 'B' && alteration == 0);
}

int32_t DrawLetterNameH(char letter, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase)
{
    // B natural and B sharp are written with H; a lowered B keeps its letter and gets its flats
    // drawn.
    if (letter == 'B' && alteration >= 0)
        letter = 'H';
    return DrawLetterName(letter, alteration, x, y, draw, lowerCase, false);
}

int32_t DrawGermanName(char letter, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase)
{
    if (letter == 'B') {
        if (alteration == -1)
            alteration = 0;  // B flat is the plain B
        else
            letter = 'H';
    }
    // Taken after B may have become H but before lower case is applied, so the ending below can be
    // chosen by capital letters.
    const char original = letter;
    char text[2] = {letter, 0};
    if (lowerCase)
        ChordNameLower(text);
    const int32_t pen = ChordNameString(text, x, y, draw) + kChordNameGap;
    if (alteration == 0)
        return pen;
    // A and E take the short ending, giving As and Es, while D gives Des. The ending shows only
    // the direction, so DrawChordNote uses these names for alterations from -1 to 1 only.
    const char* ending = alteration > 0 ? "is" : ((original == 'A' || original == 'E') ? "s" : "es");
    return ChordNameString(ending, pen, y, draw);
}

int32_t DrawScaleNumber(int32_t degree, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase,
                        bool numberFirst)
{
    (void)lowerCase;
    char number[16];
    // Degrees count from 0 and the numbers shown from 1.
    std::snprintf(number, sizeof number, "%d", int(degree + 1));
    if (numberFirst) {
        const int32_t pen = ChordNameString(number, x, y, draw) + kChordNameGap;
        return ChordNameAccidentalRun(alteration, pen, y, draw, false);
    }
    const int32_t pen = ChordNameAccidentalRun(alteration, x, y, draw, false);
    return ChordNameString(number, pen, y, draw) + kChordNameGap;
}

int32_t DrawRomanNumeral(int32_t degree, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase)
{
    const int32_t pen = ChordNameAccidentalRun(alteration, x, y, draw, false);
    // The longest numerals in the table have four letters, so they fit with the closing 0.
    char numeral[8] = {};
    std::snprintf(numeral, sizeof numeral, "%s", GetRomanNumeral(degree + 1));
    if (lowerCase)
        ChordNameLower(numeral);
    return ChordNameString(numeral, pen, y, draw) + kChordNameGap;
}

int32_t DrawSolfegeSyllable(int32_t degree, int32_t alteration, int32_t x, int32_t y, bool draw, bool lowerCase)
{
    (void)lowerCase;  // syllables keep their capital
    return ChordNameString(ChordNameSyllable(degree, alteration), x, y, draw) + kChordNameGap;
}

int32_t DrawChordNote(const ChordAssign& chord, bool bass, int32_t y, int32_t x, bool draw, int32_t capoFret,
                      const KeySpec& key)
{
    // The no-chord text takes the place of the root only, and it is handled before any degree is
    // decoded or the capo applied.
    if (!bass && (chord.capoData & kChordNoChord)) {
        char text[64] = {};
        LoadResString(kNoChordStringId, text, int(sizeof text));
        if (chord.showPlay & kChordLowerCase)
            ChordNameLower(text);
        return ChordNameString(text, x, y, draw) + kChordNameGap;
    }
    const ChordNameNote note = ChordNameNoteOf(chord, bass, capoFret, key);
    const int32_t steps = ChordNameSteps(key);
    const int32_t degree = ChordNameModulo(note.degree, steps);
    const char letter = GetLetterOfStep(ChordNameLetterIndex(note.degree, key));
    // Letter styles show the total accidental, since a letter says nothing of the key. Numerals,
    // numbers and syllables name the degree within the key, so they use the note's own alteration:
    // the seventh degree of G major is F sharp as a letter but a plain 7 as a number.
    const int32_t shown = GetTotalAlteration(note.degree, note.alteration, key);
    switch (chordStyle) {
    case 1:
        return DrawRomanNumeral(degree, note.alteration, x, y, draw, note.lowerCase);
    case 2:
        return DrawScaleNumber(degree, note.alteration, x, y, draw, note.lowerCase, false);
    case 3:
        if (shown >= -1 && shown <= 1)
            return DrawGermanName(letter, shown, x, y, draw, note.lowerCase);
        return DrawLetterName(letter, shown, x, y, draw, note.lowerCase, false);
    case 4:
        return DrawSolfegeSyllable(degree, note.alteration, x, y, draw, note.lowerCase);
    case 5:
        return DrawLetterNameNaturalB(letter, shown, x, y, draw, note.lowerCase);
    case 6:
        return DrawLetterNameH(letter, shown, x, y, draw, note.lowerCase);
    case 7:
        return DrawScaleNumber(degree, note.alteration, x, y, draw, note.lowerCase, true);
    default:
        return DrawLetterName(letter, shown, x, y, draw, note.lowerCase, false);
    }
}

int32_t DrawChordRoot(const ChordAssign& chord, int32_t y, int32_t x, bool draw, int32_t capoFret, const KeySpec& key)
{
    return DrawChordNote(chord, false, y, x, draw, capoFret, key);
}

int32_t DrawChordBass(const ChordAssign& chord, int32_t y, int32_t x, bool draw, int32_t capoFret, const KeySpec& key)
{
    return DrawChordNote(chord, true, y, x, draw, capoFret, key);
}

// ---- Plain text -----------------------------------------------------------------

bool FormatChordNoteText(char* buffer, int32_t size, char letter, int32_t alteration, bool lowerCase)
{
    if (!buffer || size <= 0)
        return false;
    // A single byte holds only the closing 0.
    if (size < 2) {
        buffer[0] = 0;
        return false;
    }
    buffer[0] = lowerCase ? char(std::tolower(static_cast<unsigned char>(letter))) : letter;
    buffer[1] = 0;
    // On this return the buffer already holds the bare letter, so a caller that ignores the result
    // still has a valid string.
    if (size < kChordNoteTextMinimum || alteration < -kChordNoteTextAlterationLimit ||
        alteration > kChordNoteTextAlterationLimit)
        return false;
    int32_t length = 1;
    const char mark = alteration < 0 ? 'b' : '#';
    for (int32_t n = std::abs(alteration); n > 0; --n)
        buffer[length++] = mark;
    buffer[length] = 0;
    return true;
}

bool GetChordNoteText(const ChordAssign& chord, bool bass, char* buffer, int32_t size, bool applyCapo,
                      const KeySpec& key)
{
    // The capo counts only when the caller asks for it and the chord has it switched on; 0 makes
    // ChordNameNoteOf skip the transposition.
    const int32_t capo = applyCapo && (chord.capoData & kChordCapoOn) ? chord.GetCapoFret() : 0;
    const ChordNameNote note = ChordNameNoteOf(chord, bass, capo, key);
    const char letter = GetLetterOfStep(ChordNameLetterIndex(note.degree, key));
    return FormatChordNoteText(buffer, size, letter, GetTotalAlteration(note.degree, note.alteration, key),
                               note.lowerCase);
}

char GetBassSeparatorChar(const ChordAssign& chord)
{
    // Every position other than 2 and 3 uses the slash.
    switch (chord.GetBassPosition()) {
    case 2:
        return '_';
    case 3:
        return '|';
    default:
        return '/';
    }
}

bool GetChordSymbolText(const ChordAssign& chord, char* buffer, int32_t size, bool applyCapo, const KeySpec& key)
{
    if (!buffer || size <= 0)
        return false;
    buffer[0] = 0;
    const size_t room = size_t(size);
    // The no-chord text stands for the whole symbol, so suffix and bass are not added.
    if (chord.capoData & kChordNoChord) {
        char text[64] = {};
        LoadResString(kNoChordStringId, text, int(sizeof text));
        if (chord.showPlay & kChordLowerCase)
            ChordNameLower(text);
        AppendTextBounded(buffer, room, text);
        return true;
    }
    if (chord.showPlay & kChordShowRoot) {
        char root[kChordNoteWorkSize] = {};
        // On failure the buffer keeps what was added so far: nothing here, but perhaps root,
        // suffix and separator when the bass fails.
        if (!GetChordNoteText(chord, false, root, kChordNoteWorkSize, applyCapo, key))
            return false;
        AppendTextBounded(buffer, room, root);
    }
    if ((chord.showPlay & kChordShowSuffix) && chord.suffix != 0) {
        char suffixText[kChordSuffixTextSize] = {};
        ChordSuffixToText(uint16_t(chord.suffix), suffixText, kChordSuffixTextSize);
        AppendTextBounded(buffer, room, suffixText);
    }
    // The bass word is tested with the same show bit as the root word, and the separator is added
    // only together with a bass.
    if (chord.altBass & kChordShowRoot) {
        const char separator[2] = {GetBassSeparatorChar(chord), 0};
        AppendTextBounded(buffer, room, separator);
        char bassText[kChordNoteWorkSize] = {};
        if (!GetChordNoteText(chord, true, bassText, kChordNoteWorkSize, applyCapo, key))
            return false;
        AppendTextBounded(buffer, room, bassText);
    }
    return true;
}
