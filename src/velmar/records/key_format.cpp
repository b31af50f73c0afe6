/*
 * Turns key words and key formats into what a key signature is built from: tone centers, the key
 * map, and the order, amount and octave of each accidental. The functions taking a key word reduce
 * it to its format and pass that to their ForFormat forms, which read the format's stored records
 * or fall back to built-in major and minor values. The accidental loaders each fill one field of
 * the same caller-owned rows, accidental 1 in row 1, so they can run one after another on one
 * table. The remaining functions do arithmetic on key words and find, walk and delete formats by
 * id.
 */
#include "velmar/records/key_format.h"

#include <cstdlib>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access.h"

namespace {

// ---- Built-in values ---------------------------------------------------------------

// Tonic steps for counts 0 to 7; count 7 comes round to count 0, so index
// |count| mod 7 reads the same table for any count.
constexpr int16_t kMajorSharpTonics[8] = {0, 4, 1, 5, 2, 6, 3, 0};
// Each flat moves the tonic up three scale steps modulo 7, each sharp four: two flats give 6, two
// sharps 1.
constexpr int16_t kMajorFlatTonics[8] = {0, 3, 6, 2, 5, 1, 4, 0};
// Minor starts from step 5 and moves as major does: one sharp gives (5 + 4) mod 7 = 2, one flat (5
// + 3) mod 7 = 1.
constexpr int16_t kMinorSharpTonics[8] = {5, 2, 6, 3, 0, 4, 1, 5};
constexpr int16_t kMinorFlatTonics[8] = {5, 1, 4, 0, 3, 6, 2, 5};

// Scale steps of accidentals 1 to 7.
constexpr int16_t kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};
// The sharp order read backwards.
constexpr int16_t kFlatOrder[7] = {6, 2, 5, 1, 4, 0, 3};

// Octaves of accidentals 1 to 7 for clefs 0 to 17.
constexpr int32_t kBuiltInOctaveAccidentals = 7;
// The first index is the clef, the second the accidental less one, for sharps here and for flats
// in the next table.
constexpr int8_t kSharpClefOctaves[kKeyClefCount][kBuiltInOctaveAccidentals] = {
    {1, 1, 1, 1, 0, 1, 0},       {0, 0, 0, 0, -1, 0, -1},     {-1, 0, -1, 0, -1, 0, -1},
    {-1, -1, -1, -1, -2, -1, -2}, {1, 1, 1, 1, 0, 1, 0},       {0, 0, 0, 0, -1, 0, -1},
    {-2, -2, -2, -2, -3, -2, -3}, {-1, -1, -1, -1, -1, -1, -1}, {1, 1, 1, 1, 0, 1, 0},
    {-1, -1, -1, -1, -1, -1, -1}, {0, 0, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 0, 1, 0},       {2, 2, 2, 2, 1, 2, 1},       {0, 0, 0, 0, -1, 0, -1},
    {1, 1, 1, 1, 0, 1, 0},       {1, 1, 1, 1, 0, 1, 0},       {1, 1, 1, 1, 0, 1, 0},
};
constexpr int8_t kFlatClefOctaves[kKeyClefCount][kBuiltInOctaveAccidentals] = {
    {0, 1, 0, 1, 0, 1, 0},       {-1, 0, -1, 0, -1, 0, -1},   {-1, 0, -1, 0, -1, 0, -1},
    {-2, -1, -2, -1, -2, -1, -2}, {0, 1, 0, 1, 0, 1, 0},       {-1, 0, -1, 0, -1, 0, -1},
    {-3, -2, -3, -2, -3, -2, -3}, {-1, -1, -1, -1, -1, -1, -1}, {0, 1, 0, 1, 0, 1, 0},
    {-1, -1, -1, -1, -1, -1, -1}, {0, 0, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0, 0},
    {0, 1, 0, 1, 0, 1, 0},       {1, 2, 1, 2, 1, 2, 1},       {-1, 0, -1, 0, -1, 0, -1},
    {0, 1, 0, 1, 0, 1, 0},       {0, 1, 0, 1, 0, 1, 0},       {0, 1, 0, 1, 0, 1, 0},
};

// The natural scale: chromatic steps 0, 2, 4, 5, 7, 9, 11 are scale steps 0 to 6.
constexpr uint32_t kKeyMapStepFlag = 0x80000000u;
constexpr int16_t kNaturalScaleSteps[7] = {0, 2, 4, 5, 7, 9, 11};

constexpr int32_t kWordsPerOtherIncidence = kOtherRecordSize / 2;    // 6
constexpr int32_t kWordsPerDetailIncidence = kDetailRecordSize / 2;  // 5
// Key map values are 32 bits wide, so an incidence of six 16-bit words holds three.
constexpr int32_t kKeyMapValuesPerIncidence = 3;

// A count split from a key word lies in -128 to 127, so its negation fits.
int16_t Magnitude(int16_t count)
{
    return int16_t(count < 0 ? -count : count);
}

// A direction of 0 takes the sharps side, here and in the built-in tables.
uint16_t SignedTag(int16_t direction, uint16_t flatsTag, uint16_t sharpsTag)
{
    return direction < 0 ? flatsTag : sharpsTag;
}

// Any format other than the minor one gets the major table, custom formats without stored tone
// centers included.
const int16_t* BuiltInTonics(uint16_t format, int16_t direction)
{
    if (format == kMinorKeyFormat)
        return direction < 0 ? kMinorFlatTonics : kMinorSharpTonics;
    return direction < 0 ? kMajorFlatTonics : kMajorSharpTonics;
}

// Reads word `index` of a run of other incidences of six words each; false
// (value 0) when its incidence is missing.
bool ReadOtherWord(uint16_t tag, uint16_t cmper, int32_t index, int16_t* value)
{
    *value = 0;
    // Incidence numbers are signed 16-bit values, so an index beyond incidence 0x7FFF counts as
    // missing. Index 8, for example, is word 2 of incidence 1.
    if (index < 0 || index / kWordsPerOtherIncidence > 0x7FFF)
        return false;
    int16_t words[kWordsPerOtherIncidence] = {};
    if (!LoadOtherRecord(tag, cmper, int16_t(index / kWordsPerOtherIncidence), words, nullptr))
        return false;
    *value = words[index % kWordsPerOtherIncidence];
    return true;
}

// Rows 1 to size that exist in a table of rowCount rows.
int16_t RowsToFill(int16_t size, int16_t rowCount)
{
    if (size <= 0 || rowCount <= 1)
        return 0;
    // Row 0 is reserved for the wrap value, so a table of 8 rows takes at most 7 accidentals.
    return size < rowCount ? size : int16_t(rowCount - 1);
}

// Row 0 repeats the last filled row's word, and the word two rows past it is
// cleared, so a walk that wraps finds the series' end.
void FinishRowWord(KeySigAccidental* rows, int16_t rowCount, int16_t lastFilled, int16_t KeySigAccidental::*word)
{
    // A lastFilled of 0 means that no accidental was set; the rows then stay as they were.
    if (!rows || rowCount <= 0 || lastFilled <= 0 || lastFilled >= rowCount)
        return;
    rows[0].*word = rows[lastFilled].*word;
    // With seven rows filled, row 0 gets row 7's word and row 9 is cleared, provided the table has
    // a row 9. Row 8 is not touched.
    const int32_t past = int32_t(lastFilled) + 2;
    if (past < rowCount)
        rows[past].*word = 0;
}

// The search starts from a cleared key and the key it finds is compared again, so only a record of
// this very tag and format counts.
bool FormatHasDetailRecords(uint16_t tag, uint16_t format)
{
    DetailRecKey key;
    key.Clear();
    return key.NextForCmp1(tag, format) && key.tag == tag && key.cmp1 == format;
}

}  // namespace

// ---- Key words -----------------------------------------------------------------------

uint16_t KeyFormatOf(uint16_t keyWord)
{
    return IsLinearKeyWord(keyWord) ? KeyWordHighByte(keyWord) : keyWord;
}

// A word that is not linear carries no count; it comes back whole as the format, with a count of
// 0.
uint16_t SplitKeyWord(uint16_t keyWord, int16_t* count)
{
    if (!IsLinearKeyWord(keyWord)) {
        if (count)
            *count = 0;
        return keyWord;
    }
    return SplitLinearKeyWord(keyWord, count);
}

uint16_t SplitLinearKeyWord(uint16_t keyWord, int16_t* count)
{
    // The low byte is read as signed, so 0xFD gives -3.
    if (count)
        *count = int16_t(int8_t(keyWord & 0xFFu));
    return KeyWordHighByte(keyWord);
}

uint16_t KeyWordHighByte(uint16_t keyWord)
{
    return uint16_t(keyWord >> 8);
}

uint16_t MakeLinearKeyWord(uint16_t format, int16_t count)
{
    // The mask keeps the sign bits of a negative count out of the format byte: format 1 with count
    // -3 gives 0x01FD. Only counts from -128 to 127 survive the round trip; 130 would read back as
    // -126.
    return uint16_t(((format & 0xFFu) << 8) | (uint16_t(count) & 0xFFu));
}

// Replaces a count with more accidentals than the format has scale steps by its equivalent whole
// octaves of semitones away. With 12 semitones and 7 steps, a count of 9 becomes -3 and a count of
// -8 becomes 4.
uint16_t NormalizeKeyWord(uint16_t keyWord)
{
    if (!IsLinearKeyWord(keyWord))
        return keyWord;
    int16_t count = 0;
    const uint16_t format = SplitLinearKeyWord(keyWord, &count);
    int16_t semitones = kDefaultKeySemitones;
    int16_t steps = kDefaultKeyScaleSteps;
    GetKeyFormatStepsForFormat(format, &semitones, &steps);
    // A stored format with negative steps cannot bring the count nearer.
    if (semitones <= 0 || steps <= 0)
        return keyWord;
    while (count > steps)
        count = int16_t(count - semitones);
    while (count < -steps)
        count = int16_t(count + semitones);
    return MakeLinearKeyWord(format, count);
}

uint16_t TransposeKeyWord(uint16_t keyWord, int16_t interval, bool simplify)
{
    if (!IsLinearKeyWord(keyWord))
        return keyWord;
    // The low six bits of the interval are a signed number of accidentals to add: 0x3F is -1 and
    // 0x20 is -32. Higher bits are ignored.
    int16_t step = int16_t(interval & 0x3F);
    if (step >= 32)
        step = int16_t(step - 64);
    int16_t count = 0;
    const uint16_t format = SplitLinearKeyWord(keyWord, &count);
    count = int16_t(count + step);
    if (simplify) {
        int16_t octave = kDefaultKeySemitones;
        // Major and minor use the default octave; a custom format may divide the octave
        // differently, so its own semitone count is looked up.
        if (format > kMinorKeyFormat) {
            int16_t steps = kDefaultKeyScaleSteps;
            GetKeyFormatStepsForFormat(format, &octave, &steps);
        }
        // Tries a single octave towards the other side of zero and takes it only when strictly
        // nearer. With an octave of 12, a count of 7 becomes -5, while 6 stays because -6 is no
        // nearer.
        const int16_t nearer = count > 0 ? int16_t(count - octave) : int16_t(count + octave);
        if (count != 0 && Magnitude(nearer) < Magnitude(count))
            count = nearer;
    }
    return MakeLinearKeyWord(format, count);
}

// ---- Steps and attributes -----------------------------------------------------------

bool GetKeyFormatSteps(uint16_t keyWord, int16_t* semitones, int16_t* scaleSteps)
{
    return GetKeyFormatStepsForFormat(KeyFormatOf(keyWord), semitones, scaleSteps);
}

bool GetKeyFormatStepsForFormat(uint16_t format, int16_t* semitones, int16_t* scaleSteps)
{
    KeyFormat record;
    // Major and minor never read a record. For other formats a stored 0 means the default, each
    // word on its own, while a negative value is passed on as it stands, so callers that divide or
    // loop by these numbers check the sign first.
    const bool found = format > kMinorKeyFormat && record.Load(format, 0);
    if (semitones)
        *semitones = found && record.semiTones != 0 ? record.semiTones : kDefaultKeySemitones;
    if (scaleSteps)
        *scaleSteps = found && record.scaleTones != 0 ? record.scaleTones : kDefaultKeyScaleSteps;
    return found;
}

bool LoadKeyAttributes(uint16_t keyWord, KeyAttributes* out)
{
    return LoadKeyAttributesForFormat(KeyFormatOf(keyWord), out);
}

bool LoadKeyAttributesForFormat(uint16_t format, KeyAttributes* out)
{
    if (!out)
        return false;
    // The defaults are filled in after the load whether or not a record was found, so neither word
    // is 0 on return; only the result tells a stored record from a missing one.
    const bool found = out->Load(format, 0);
    if (out->baseMidiKey == 0)
        out->baseMidiKey = kDefaultKeyBaseMidiKey;
    if (out->alterationUnit == 0)
        out->alterationUnit = kDefaultKeyAlterationUnit;
    return found;
}

bool KeyAttributesDiffer(const KeyAttributes& a, const KeyAttributes& b)
{
    // A word added to KeyAttributes has to be compared here too, or a change to it goes unnoticed.
    return a.stepOffset != b.stepOffset || a.baseMidiKey != b.baseMidiKey || a.symbolFont != b.symbolFont ||
           a.alterationUnit != b.alterationUnit || a.symbolListId != b.symbolListId ||
           a.formatFlags != b.formatFlags;
}

// Makes the format flag agree with whether the format has clef octave records for flats or sharps,
// so it has to run after such records are added or deleted. Given a record, it changes only that
// one and leaves saving to the caller; with null it updates the stored attributes itself. Either
// way the result tells whether octave records exist.
bool UpdateKeyClefOctaveFlag(uint16_t format, KeyAttributes* record)
{
    const bool has =
        FormatHasDetailRecords(kClefOctaveFlatsTag, format) || FormatHasDetailRecords(kClefOctaveSharpsTag, format);
    const auto apply = [has](KeyAttributes& r) {
        r.formatFlags = has ? uint16_t(r.formatFlags | kKeyFormatHasClefOctaves)
                            : uint16_t(r.formatFlags & ~kKeyFormatHasClefOctaves);
    };
    if (record) {
        apply(*record);
        return has;
    }
    // The stored words, not the defaults a load for reading fills in.
    KeyAttributes stored;
    stored.Load(format, 0);
    const uint16_t before = stored.formatFlags;
    apply(stored);
    // Saves only when the flag changed, so attributes that already agree are not written again.
    if (stored.formatFlags != before)
        stored.Save(format, 0);
    return has;
}

// ---- Tone centers ----------------------------------------------------------------------

int16_t GetDefaultToneCenter(uint16_t format, int16_t steps, int16_t count)
{
    if (steps <= 0)
        steps = kDefaultKeyScaleSteps;
    // The built-in table has seven distinct places: bound the index to it.
    const int32_t index = (Magnitude(count) % steps) % kDefaultKeyScaleSteps;
    // With 7 steps a count of 9 wraps to index 2, which is scale step 1 in major; a count of -9
    // reads the flats table there and gives 6.
    return BuiltInTonics(format, count)[index];
}

int16_t GetToneCenter(uint16_t format, int16_t steps, int16_t count)
{
    if (steps <= 0)
        steps = kDefaultKeyScaleSteps;
    // The count wraps at the format's own number of steps, not at seven: in a format of 12 steps,
    // 8 sharps read word 8 of the stored list.
    const int32_t index = Magnitude(count) % steps;
    int16_t value = 0;
    // The fallback is decided word by word: a list whose later incidence is missing still gets a
    // built-in tonic for the counts stored there.
    if (ReadOtherWord(SignedTag(count, kToneCenterFlatsTag, kToneCenterSharpsTag), format, index, &value))
        return value;
    return GetDefaultToneCenter(format, steps, count);
}

int16_t GetToneCenterForKey(uint16_t keyWord)
{
    int16_t count = 0;
    const uint16_t format = SplitKeyWord(keyWord, &count);
    // Major and minor go straight to the built-in tables, so no record is read for them.
    if (format <= kMinorKeyFormat)
        return GetDefaultToneCenter(format, kDefaultKeyScaleSteps, count);
    int16_t steps = kDefaultKeyScaleSteps;
    GetKeyFormatStepsForFormat(format, nullptr, &steps);
    return GetToneCenter(format, steps, count);
}

void LoadToneCenterList(uint16_t keyWord, int16_t size, int16_t direction, int16_t* out)
{
    LoadToneCenterListForFormat(KeyFormatOf(keyWord), size, direction, out);
}

void LoadToneCenterListForFormat(uint16_t format, int16_t size, int16_t direction, int16_t* out)
{
    // Writes size + 1 values, for counts 0 to size, so `out` needs room for one more than `size`.
    if (!out || size < 0)
        return;
    const uint16_t tag = SignedTag(direction, kToneCenterFlatsTag, kToneCenterSharpsTag);
    // Incidence 0 decides for the whole list. Once it exists, words in a missing later incidence
    // come out as 0, unlike in GetToneCenter, which falls back to the built-in tonic for them.
    const bool stored = format > kMinorKeyFormat && OtherRecordExists(tag, format, 0);
    const int16_t* builtIn = BuiltInTonics(format, direction);
    for (int32_t i = 0; i <= size; ++i) {
        if (stored)
            ReadOtherWord(tag, format, i, &out[i]);
        else
            out[i] = builtIn[i % kDefaultKeyScaleSteps];
    }
}

// ---- Key map ------------------------------------------------------------------------------

void LoadKeyMap(uint16_t keyWord, int16_t count, uint32_t* out)
{
    LoadKeyMapForFormat(KeyFormatOf(keyWord), count, out);
}

void LoadKeyMapForFormat(uint16_t format, int16_t count, uint32_t* out)
{
    if (!out || count <= 0)
        return;
    if (format > kMinorKeyFormat && OtherRecordExists(kKeyMapTag, format, 0)) {
        // Value i lies in incidence i / 3. The bound on i + j keeps a partly used last incidence
        // from writing past `out`: for a count of 13, incidence 4 supplies one value only.
        for (int32_t i = 0; i < count; i += kKeyMapValuesPerIncidence) {
            uint32_t values[kKeyMapValuesPerIncidence] = {};
            LoadOtherRecord(kKeyMapTag, format, int16_t(i / kKeyMapValuesPerIncidence), values, nullptr);
            for (int32_t j = 0; j < kKeyMapValuesPerIncidence && i + j < count; ++j)
                out[i + j] = values[j];
        }
        return;
    }
    // Chromatic steps outside the scale stay 0, as do those past the natural scale's last step
    // when `count` is larger.
    for (int32_t i = 0; i < count; ++i)
        out[i] = 0;
    // The flag bit tells scale step 0 from a chromatic step outside the scale: step 0 becomes
    // 0x80000000 and chromatic step 4 becomes 0x80000002. The test against `count` leaves out
    // scale steps that a shorter map has no room for.
    for (int16_t step = 0; step < kDefaultKeyScaleSteps; ++step)
        if (kNaturalScaleSteps[step] < count)
            out[kNaturalScaleSteps[step]] = kKeyMapStepFlag | uint32_t(step);
}

// ---- Accidental rows ------------------------------------------------------------------

void LoadAccidentalOrder(uint16_t keyWord, int16_t size, int16_t direction, KeySigAccidental* rows,
                         int16_t rowCount)
{
    LoadAccidentalOrderForFormat(KeyFormatOf(keyWord), size, direction, rows, rowCount);
}

void LoadAccidentalOrderForFormat(uint16_t format, int16_t size, int16_t direction, KeySigAccidental* rows,
                                  int16_t rowCount)
{
    const int16_t fill = RowsToFill(size, rowCount);
    if (!rows || fill <= 0)
        return;
    const uint16_t tag = SignedTag(direction, kAcciOrderFlatsTag, kAcciOrderSharpsTag);
    // Counts the rows really set, which can be fewer than `fill` with either source.
    int16_t last = 0;
    if (format >= kFirstCustomKeyFormat && OtherRecordExists(tag, format, 0)) {
        for (int16_t i = 1; i <= fill; ++i) {
            int16_t step = 0;
            // The stored order ends at its first missing incidence; rows after that keep the steps
            // they held.
            if (!ReadOtherWord(tag, format, i - 1, &step))
                break;
            rows[i].step = step;
            last = i;
        }
    } else {
        const int16_t* order = direction < 0 ? kFlatOrder : kSharpOrder;
        // The built-in order names seven accidentals only.
        for (int16_t i = 1; i <= fill && i <= kDefaultKeyScaleSteps; ++i) {
            rows[i].step = order[i - 1];
            last = i;
        }
    }
    // Passes `last` rather than `fill`, so that the wrap value comes from a row that was set. Ten
    // accidentals asked of the built-in order set rows 1 to 7, so row 0 repeats row 7.
    FinishRowWord(rows, rowCount, last, &KeySigAccidental::step);
}

void LoadAccidentalAmounts(uint16_t keyWord, bool linear, int16_t steps, int16_t count, KeySigAccidental* rows,
                           int16_t rowCount)
{
    LoadAccidentalAmountsForFormat(KeyFormatOf(keyWord), linear, steps, count, rows, rowCount);
}

void LoadAccidentalAmountsForFormat(uint16_t format, bool linear, int16_t steps, int16_t count,
                                    KeySigAccidental* rows, int16_t rowCount)
{
    // A `fill` above 0 implies that `steps` is above 0, so the divisions by `steps` below never
    // meet a zero.
    const int16_t fill = RowsToFill(steps, rowCount);
    if (!rows || fill <= 0)
        return;
    // For a key that is not linear each accidental takes its amount exactly once, and `count`
    // matters only for its sign.
    int32_t rounds = 1;
    int32_t extra = 0;
    if (linear) {
        // Spreads the count over the accidentals in rounds. With 7 steps and amounts of 1, a count
        // of 9 is one round and 2 extra, so accidentals 1 and 2 get 2 and the others 1. A count of
        // -3 with amounts of -1 gives -1 to the first three and 0 to the rest.
        rounds = Magnitude(count) / steps;
        extra = Magnitude(count) % steps;
    }
    const uint16_t tag = SignedTag(count, kAcciAmountFlatsTag, kAcciAmountSharpsTag);
    const bool stored = format > kMinorKeyFormat && OtherRecordExists(tag, format, 0);
    for (int16_t i = 1; i <= fill; ++i) {
        // The default amount carries the sign of the count. A stored amount is used with the sign
        // it was stored with, and one in a missing later incidence reads as 0, not as this
        // default.
        int16_t amount = count < 0 ? -1 : 1;
        if (stored)
            ReadOtherWord(tag, format, i - 1, &amount);
        int32_t value = int32_t(amount) * rounds;
        if (extra >= i)
            value += amount;
        rows[i].alteration = int16_t(value);
    }
    // Unlike the order, the amounts set each row up to `fill`, so `fill` itself is the last row.
    FinishRowWord(rows, rowCount, fill, &KeySigAccidental::alteration);
}

void LoadClefOctaves(uint16_t keyWord, int16_t size, int16_t direction, bool custom, KeySigAccidental* rows,
                     int16_t rowCount)
{
    LoadClefOctavesForFormat(KeyFormatOf(keyWord), size, direction, custom, rows, rowCount);
}

// Sets the octave of every accidental for each clef, one column per clef. Row 0 is left alone
// here, unlike in the order and amount loaders. The caller chooses with `custom` between the
// stored octaves and the built-in ones; the format itself is not asked.
void LoadClefOctavesForFormat(uint16_t format, int16_t size, int16_t direction, bool custom,
                              KeySigAccidental* rows, int16_t rowCount)
{
    const int16_t fill = RowsToFill(size, rowCount);
    if (!rows || fill <= 0)
        return;
    const uint16_t tag = SignedTag(direction, kClefOctaveFlatsTag, kClefOctaveSharpsTag);
    const auto& builtIn = direction < 0 ? kFlatClefOctaves : kSharpClefOctaves;
    for (int16_t clef = 0; clef < kKeyClefCount; ++clef) {
        if (!custom) {
            // Accidentals past the seventh repeat the placement of the
            // seven: the table has no values of its own for them.
            for (int16_t i = 1; i <= fill; ++i)
                rows[i].clefOctave[clef] = builtIn[clef][(i - 1) % kBuiltInOctaveAccidentals];
            continue;
        }
        // A clef without stored octaves keeps what its column held, so the rows need sensible
        // values beforehand, for example from a call with `custom` false.
        if (!DetailRecordExists(tag, format, uint16_t(clef), 0))
            continue;
        int16_t words[kWordsPerDetailIncidence] = {};
        int16_t loaded = -1;
        for (int16_t i = 1; i <= fill; ++i) {
            const int16_t incidence = int16_t((i - 1) / kWordsPerDetailIncidence);
            // Loads an incidence only when the accidental moves into the next group of five:
            // accidental 6 is word 0 of incidence 1.
            if (incidence != loaded) {
                LoadDetailRecord(tag, format, uint16_t(clef), incidence, words, nullptr);
                loaded = incidence;
            }
            rows[i].clefOctave[clef] = words[(i - 1) % kWordsPerDetailIncidence];
        }
    }
}

// ---- Format ids -------------------------------------------------------------------------

uint16_t FindFreeLinearKeyFormatId()
{
    // The search itself is not limited to linear ids; a result at or past the limit is replaced by
    // the last linear id.
    const uint16_t id = FindFreeOtherCmper(kKeyFormatTag, kFirstCustomKeyFormat, 0xFFFF, true);
    return id >= kLinearKeyFormatLimit ? uint16_t(kLinearKeyFormatLimit - 1) : id;
}

uint16_t FindFreeNonlinearKeyFormatId()
{
    const uint16_t id = FindFreeOtherCmper(kKeyFormatTag, kFirstNonlinearKeyWord, 0xFFFF, true);
    // 0: the run reached the end of the ids.
    return (id & 0x8000u) || id == 0 ? uint16_t(0x7FFF) : id;
}

bool NextKeyFormat(uint16_t& id)
{
    return NextTypedOtherId(kKeyFormatTag, id);
}

bool NextLinearKeyFormat(uint16_t& id)
{
    // Steps a copy, so `id` keeps its value when no further linear format exists.
    uint16_t next = id;
    if (!NextKeyFormat(next) || next >= kLinearKeyFormatLimit)
        return false;
    id = next;
    return true;
}

bool NextNonlinearKeyFormat(uint16_t& id)
{
    // Starting one below the first nonlinear word lets the first step find that word itself. An id
    // with the top bit set ends the walk.
    uint16_t next = id == 0 ? uint16_t(kFirstNonlinearKeyWord - 1) : id;
    if (!NextKeyFormat(next) || (next & 0x8000u))
        return false;
    id = next;
    return true;
}

// A format may be present in only some of the tables, so each one is asked for its next id and the
// smallest above `id` wins: from 5, answers of 9 and 7 give 7.
bool NextKeyFormatAcrossTags(uint16_t& id)
{
    static constexpr uint16_t kOtherTags[] = {kKeyFormatTag,       kToneCenterFlatsTag,  kToneCenterSharpsTag,
                                              kKeyMapTag,          kAcciOrderFlatsTag,   kAcciOrderSharpsTag,
                                              kAcciAmountFlatsTag, kAcciAmountSharpsTag, kKeyAttributesTag};
    static constexpr uint16_t kDetailTags[] = {kClefOctaveFlatsTag, kClefOctaveSharpsTag};
    bool found = false;
    uint32_t best = 0;
    const auto consider = [&](uint32_t candidate) {
        // Candidates not above `id` are dropped, so each successful step moves forward and a
        // caller's loop ends.
        if (candidate > id && (!found || candidate < best)) {
            best = candidate;
            found = true;
        }
    };
    for (uint16_t tag : kOtherTags) {
        // Each table gets its own copy, so that all of them search from the same starting id.
        uint16_t next = id;
        if (NextTypedOtherId(tag, next))
            consider(next);
    }
    for (uint16_t tag : kDetailTags) {
        // Past every clef of the format: the next record has a later cmp1.
        DetailRecKey key(tag, id, 0xFFFF, GetCurrentRecordPartID(), kNextIdProbeIncident);
        if (key.Next(tag) && key.tag == tag)
            consider(key.cmp1);
    }
    if (found)
        id = uint16_t(best);
    return found;
}

void EnsureKeyFormatRecords()
{
    uint16_t id = 0;
    while (NextKeyFormatAcrossTags(id)) {
        KeyFormat record;
        // Loading and saving back gives a format known only from its other tables a record under
        // kKeyFormatTag, which is the one NextKeyFormat walks. The next step searches by id, so it
        // does not depend on the records saved here.
        record.Load(id, 0);
        record.Save(id, 0);
        // No 16-bit id lies above this one, so the walk stops here.
        if (id == 0xFFFF)
            break;
    }
}

// ---- The whole document's formats --------------------------------------------------------

int16_t GetMaxKeyFormatSteps()
{
    // Starting from the default means that a document without formats, or with smaller ones only,
    // still gets the built-in number of steps.
    int16_t most = kDefaultKeyScaleSteps;
    uint16_t id = 0;
    while (NextKeyFormat(id)) {
        int16_t steps = kDefaultKeyScaleSteps;
        GetKeyFormatStepsForFormat(id, nullptr, &steps);
        // The cap comes before the comparison, so an oversized stored value cannot raise the
        // result above kMaxKeyFormatScaleSteps.
        if (steps > kMaxKeyFormatScaleSteps)
            steps = kMaxKeyFormatScaleSteps;
        if (steps > most)
            most = steps;
        if (id == 0xFFFF)
            break;
    }
    return most;
}

void DeleteKeyFormat(uint16_t keyWord)
{
    // For a linear key word the count is dropped: the whole format goes, for all keys that use it.
    const uint16_t format = KeyFormatOf(keyWord);
    KeyAttributes attributes;
    // The symbol list is stored under an id of its own that only the attributes name here, so it
    // has to be deleted before the loop below removes them.
    if (attributes.Load(format, 0) && attributes.symbolListId != 0)
        DeleteAllDetailRecordsOfCmp1(kKeySymbolListTag, uint16_t(attributes.symbolListId));
    static constexpr uint16_t kFormatTags[] = {kKeyFormatTag,       kToneCenterFlatsTag,  kToneCenterSharpsTag,
                                               kKeyMapTag,          kAcciOrderFlatsTag,   kAcciOrderSharpsTag,
                                               kAcciAmountFlatsTag, kAcciAmountSharpsTag, kKeyAttributesTag};
    // These tags and the two clef octave tags match those NextKeyFormatAcrossTags walks. A new
    // table of format records belongs in both places; left out here, its records would outlive the
    // format, and EnsureKeyFormatRecords would give the id a format record again.
    for (uint16_t tag : kFormatTags)
        DeleteOtherRecords(tag, format, 0, 0x7FFF);
    DeleteAllDetailRecordsOfCmp1(kClefOctaveFlatsTag, format);
    DeleteAllDetailRecordsOfCmp1(kClefOctaveSharpsTag, format);
}
