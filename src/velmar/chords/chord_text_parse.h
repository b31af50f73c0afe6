// Reading a typed chord symbol: the root letter with its accidentals, the
// suffix text, an optional fretboard diagram number and the bass after a
// separator become the fields of a ChordAssign, named in the key in effect.
// The suffix text is matched against the text form of every suffix of the
// document, named by id (":3"), or chosen in the suffix selection dialog
// (":0", or after the user agrees when the text matches nothing).
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class KeySpec;
struct ChordAssign;

// The question asked when a typed suffix matches nothing ("%s" the text),
// and its message box type (yes/no with the question icon).
constexpr int kUnknownChordSuffixQuestionId = IDS_UNKNOWN_CHORD_SUFFIX_QUESTION;
constexpr unsigned kUnknownChordSuffixQuestionType = 36;
// The suffix text buffer: at most 127 characters are kept.
constexpr int32_t kTypedChordSuffixTextSize = 128;

// Results of ParseChordText.
enum : int32_t {
    kChordTextEmpty = 0,
    kChordTextParsed = 1,
    kChordTextUnknownSuffix = 2,
};
// Answers of FindChordSuffixByText other than a suffix id.
enum : int16_t {
    kChordSuffixTextUnknown = -1,
    kChordSuffixTextInvalid = -2,
    kChordSuffixTextAskDialog = -3,
};

// Parses `text` into the chord's root word, suffix and bass word (the play
// root, play chord tones, play bass and show fretboard bits are kept), its
// no-chord bit and, when the text names one, its diagram number. The two
// offsets (either may be null) get the byte range of the suffix text in
// `text`, both -1 when there is none. With `interactive` an unknown suffix
// text asks the user and may open the selection dialog. Answers 0 for an
// empty text, 1 when parsed, 2 when the suffix text matched nothing and no
// suffix was chosen.
int32_t ParseChordText(HWND owner, const char* text, const KeySpec& key, ChordAssign& chord, int32_t* suffixStart,
                       int32_t* suffixEnd, bool interactive);

// The suffix id whose text form equals `text` (case matters): 1 or more,
// -1 when none, -2 when the text is invalid, -3 when it asks for the
// selection dialog. A trailing ":fN" is cut off the text and gives
// `*fretboard` N - 1; a text ":N" names suffix N directly.
int16_t FindChordSuffixByText(char* text, int32_t* fretboard);

// The program option that lets "%" and "*" stand for the characters 191 and
// 247 in typed suffix text.
void SetChordSuffixCharSubstitution(bool on);
bool GetChordSuffixCharSubstitution();

// ---- Characters of chord text ----
bool IsChordLetterChar(char ch);
bool IsSharpChar(char ch);
bool IsFlatChar(char ch);
bool IsCommaChar(char ch);
bool IsSlashChar(char ch);
bool IsBarChar(char ch);
bool IsUnderscoreChar(char ch);
bool IsBassSeparatorChar(char ch);
// C to G give 0 to 4, A 5 and B 6 (in seven steps); the letters after G
// continue from 5: H 5, I 6, J 7.
int32_t LetterIndexOfChar(char ch, int32_t steps);
// (index - tonic letter index) modulo the key's step count, never negative.
int32_t DegreeOfLetterIndex(int32_t letterIndex, const KeySpec& key);
