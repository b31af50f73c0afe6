// Key words and key formats.
//
// A key is stored everywhere as a 16-bit key word. Words 0 to 0x3FFF are
// linear keys: the high byte names the key format (0 the built-in major
// format, 1 the built-in minor format, 2 to 63 formats of the document) and
// the low byte is the signed accidental count (positive sharps, negative
// flats). Words from 0x4000 up are nonlinear keys: the word is itself the
// format id and the count is 0.
//
// A format of the document is a set of records keyed by its id (cmper, or
// cmp1 for the per-clef octave details); formats 0 and 1 read none and use
// the built-in values. The loaders below fill the accidental rows of a key
// (KeySigAccidental, twenty words each) for KeySpec::SetKey and for the
// key-signature drawing.
//
// Every operation that takes a key word has a twin taking the format id
// (suffix ForFormat); the key-word form applies KeyFormatOf first. A key word
// and a format id cannot share one name: format 2 as a key word is a key of
// format 0. All work on the current document and part; UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/typed_record.h"

// ---- Tags ---------------------------------------------------------------------

constexpr uint16_t kAcciAmountFlatsTag = 114;
constexpr uint16_t kAcciAmountSharpsTag = 115;
constexpr uint16_t kAcciOrderFlatsTag = 116;
constexpr uint16_t kAcciOrderSharpsTag = 117;
constexpr uint16_t kToneCenterFlatsTag = 154;
constexpr uint16_t kToneCenterSharpsTag = 155;
constexpr uint16_t kKeyFormatTag = 160;
constexpr uint16_t kKeyMapTag = 161;
constexpr uint16_t kKeyAttributesTag = 162;
constexpr uint16_t kClefOctaveFlatsTag = 1032;
constexpr uint16_t kClefOctaveSharpsTag = 1033;
// The key symbol strings: cmp1 = symbol list id, cmp2 = the amount.
constexpr uint16_t kKeySymbolListTag = 1046;

// ---- Key words ------------------------------------------------------------------

constexpr uint16_t kFirstNonlinearKeyWord = 0x4000;
constexpr uint16_t kMajorKeyFormat = 0;
constexpr uint16_t kMinorKeyFormat = 1;
constexpr uint16_t kFirstCustomKeyFormat = 2;
// Linear format ids stay below this.
constexpr uint16_t kLinearKeyFormatLimit = 64;

// Steps of the built-in formats.
constexpr int16_t kDefaultKeySemitones = 12;
constexpr int16_t kDefaultKeyScaleSteps = 7;
// The most steps a stored format is taken to have: a damaged record cannot
// make the key tables, or anything sized by the largest format, grow past
// these.
constexpr int16_t kMaxKeyFormatSemitones = 96;
constexpr int16_t kMaxKeyFormatScaleSteps = 64;

// Clefs that carry their own octave placement of key accidentals.
constexpr int32_t kKeyClefCount = 18;

inline bool IsLinearKeyWord(uint16_t keyWord)
{
    return keyWord < kFirstNonlinearKeyWord;
}

// The word itself from 0x4000 on, else its high byte.
uint16_t KeyFormatOf(uint16_t keyWord);
// Format id and signed count (count 0 from 0x4000 on). `count` may be null.
uint16_t SplitKeyWord(uint16_t keyWord, int16_t* count);
// High byte and signed low byte without the nonlinear test.
uint16_t SplitLinearKeyWord(uint16_t keyWord, int16_t* count);
uint16_t KeyWordHighByte(uint16_t keyWord);
// The linear word of a format (0 to 63) and a count (its low byte kept).
uint16_t MakeLinearKeyWord(uint16_t format, int16_t count);

// Nonlinear words unchanged; otherwise the count is brought within the
// format's scale steps by whole octaves of semitones (eight sharps of the
// major format become four flats).
uint16_t NormalizeKeyWord(uint16_t keyWord);
// Adds the interval (a 6-bit signed value: 32 and up mean value - 64) to the
// count of a linear key; nonlinear words unchanged. With `simplify` the count
// one octave of semitones nearer zero replaces it when it has fewer
// accidentals.
uint16_t TransposeKeyWord(uint16_t keyWord, int16_t interval, bool simplify);

// ---- Format records ----------------------------------------------------------------

// Other record 160: the steps of a format.
struct KeyFormat : TypedOtherRecord<KeyFormat, kKeyFormatTag> {
    int16_t semiTones = 0;   // steps per octave; 0 reads as 12
    int16_t scaleTones = 0;  // scale steps per octave; 0 reads as 7
    int16_t reserved[4] = {};
};
static_assert(sizeof(KeyFormat) == 12);

// Other record 162: the attributes of a format. Words 0 to 3 that are stored
// as 0 read as their defaults (LoadKeyAttributes).
struct KeyAttributes : TypedOtherRecord<KeyAttributes, kKeyAttributesTag> {
    int16_t stepOffset = 0;       // reference value, default 0
    int16_t baseMidiKey = 0;      // reference value, default 60
    int16_t symbolFont = 0;       // font id of the key symbols, default 0
    int16_t alterationUnit = 0;   // amount units per semitone, default 1
    int16_t symbolListId = 0;     // cmp1 of the key's symbols in detail 1046; 0 = document characters
    uint16_t formatFlags = 0;     // kKeyFormatHasClefOctaves
};
static_assert(sizeof(KeyAttributes) == 12);
// The attribute record under the name the key tables use.
using KeyFormatAttrs = KeyAttributes;

constexpr uint16_t kKeyFormatHasClefOctaves = 0x0001;
constexpr int16_t kDefaultKeyBaseMidiKey = 60;
constexpr int16_t kDefaultKeyAlterationUnit = 1;

// One accidental row of a key: its octave for each clef, its scale step and
// its amount (in accidental units).
struct KeySigAccidental {
    int16_t clefOctave[kKeyClefCount];
    int16_t step;
    int16_t alteration;
};
static_assert(sizeof(KeySigAccidental) == 40);

// 12 and 7 for formats 0 and 1 and when KeyFormat is missing; else its words
// with 0 read as 12 and 7. True when the format's record was read.
bool GetKeyFormatSteps(uint16_t keyWord, int16_t* semitones, int16_t* scaleSteps);
bool GetKeyFormatStepsForFormat(uint16_t format, int16_t* semitones, int16_t* scaleSteps);

// Record 162 with every word 0 to 3 that is 0 replaced by its default (0, 60,
// 0, 1). True when the record exists.
bool LoadKeyAttributes(uint16_t keyWord, KeyAttributes* out);
bool LoadKeyAttributesForFormat(uint16_t format, KeyAttributes* out);
// True unless the two records are equal word by word.
bool KeyAttributesDiffer(const KeyAttributes& a, const KeyAttributes& b);
// Whether detail 1032 or 1033 holds records of the format. Sets bit 0 of the
// flags of `record` accordingly; with a null record, loads record 162 and
// stores it when the bit changes.
bool UpdateKeyClefOctaveFlag(uint16_t format, KeyAttributes* record);

// The scale step of the tonic for a count: index |count| mod steps, from
// record 154 (count < 0) or 155, else the built-in table (the minor table
// only for format 1).
int16_t GetToneCenter(uint16_t format, int16_t steps, int16_t count);
// The built-in table alone.
int16_t GetDefaultToneCenter(uint16_t format, int16_t steps, int16_t count);
int16_t GetToneCenterForKey(uint16_t keyWord);

// Tonic steps for counts 0 to `size` (size + 1 values) in the direction's
// sign: from 154/155 (missing incidences give 0) when the format is above 1
// and the record exists, else the built-in table.
void LoadToneCenterList(uint16_t keyWord, int16_t size, int16_t direction, int16_t* out);
void LoadToneCenterListForFormat(uint16_t format, int16_t size, int16_t direction, int16_t* out);

// `count` words of the natural table: from 161 (three per incidence, missing
// incidences give 0) when the format is above 1 and the record exists, else
// the built-in map (steps beyond 12 read 0).
void LoadKeyMap(uint16_t keyWord, int16_t count, uint32_t* out);
void LoadKeyMapForFormat(uint16_t format, int16_t count, uint32_t* out);

// The row loaders. `rows` holds `rowCount` rows; rows 1 to `size` are filled
// where they exist in it. The order and amount loaders also make row 0 repeat
// the last filled row's word and clear that word two rows past it.
//
// Step (word 18) of each row: from 116/117 (reading stops at the first
// missing incidence) when the format is at least 2 and its incidence 0
// exists, else the built-in order.
void LoadAccidentalOrder(uint16_t keyWord, int16_t size, int16_t direction, KeySigAccidental* rows,
                         int16_t rowCount);
void LoadAccidentalOrderForFormat(uint16_t format, int16_t size, int16_t direction, KeySigAccidental* rows,
                                  int16_t rowCount);
// Amount (word 19) of rows 1 to `steps` for the count: a linear key repeats
// each amount once per whole round of the steps and once more for the first
// |count| mod steps rows; a nonlinear key takes each amount once.
void LoadAccidentalAmounts(uint16_t keyWord, bool linear, int16_t steps, int16_t count, KeySigAccidental* rows,
                           int16_t rowCount);
void LoadAccidentalAmountsForFormat(uint16_t format, bool linear, int16_t steps, int16_t count,
                                    KeySigAccidental* rows, int16_t rowCount);
// Octaves (words 0 to 17) of rows 1 to `size`: with `custom`, from 1032/1033
// per clef (a clef without incidence 0 keeps its words); otherwise from the
// built-in table, which covers seven accidentals and repeats its placement
// for further ones.
void LoadClefOctaves(uint16_t keyWord, int16_t size, int16_t direction, bool custom, KeySigAccidental* rows,
                     int16_t rowCount);
void LoadClefOctavesForFormat(uint16_t format, int16_t size, int16_t direction, bool custom,
                              KeySigAccidental* rows, int16_t rowCount);

// ---- Format ids ------------------------------------------------------------------

// The first free id after the run of used ids from 2; 63 when that is 64 or
// more (63 is then in use).
uint16_t FindFreeLinearKeyFormatId();
// The same from 0x4000; 0x7FFF when the answer leaves the nonlinear range.
uint16_t FindFreeNonlinearKeyFormatId();
// The next format id with a record 160. The linear form ends at 64; the
// nonlinear form starts below 0x4000 when given 0 and ends at bit 15.
bool NextKeyFormat(uint16_t& id);
bool NextLinearKeyFormat(uint16_t& id);
bool NextNonlinearKeyFormat(uint16_t& id);
// The smallest format id after `id` with any of the format's records (other
// 160, 154, 155, 161, 116, 117, 114, 115, 162; detail 1032, 1033 by cmp1).
bool NextKeyFormatAcrossTags(uint16_t& id);
// Gives every format in use a record 160 (a zero one when missing).
void EnsureKeyFormatRecords();

// 7, or the most scale steps any format of the document has, each taken
// within kMaxKeyFormatScaleSteps as the key tables take it.
int16_t GetMaxKeyFormatSteps();
// Removes every record of the key word's format: the symbol strings of the
// list its attributes name (detail 1046), its other records 160, 154, 155,
// 161, 116, 117, 114, 115 and 162 (every incident) and its per-clef octave
// details 1032 and 1033.
void DeleteKeyFormat(uint16_t keyWord);
