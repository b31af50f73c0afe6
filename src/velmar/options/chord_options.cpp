/*
 * Holds the chord and fretboard options of the current document and moves them between memory and
 * option records. The fretboard values sit in one struct behind getters and setters, while the
 * naming, alignment, lift and character options are plain globals. A setter changes memory at once
 * and, when asked for undo, stores the document options as an edit. LoadChordOptions overlays the
 * records it finds on the values already in memory, so ResetChordOptions has to run first if
 * another document's values must not linger. SaveChordOptions rewrites only the words it owns.
 */
#include "velmar/options/chord_options.h"

#include <cfloat>
#include <cmath>

#include "velmar/options/document_options.h"
#include "velmar/options/option_storage_forms.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/option_record_defaults.h"

namespace {

// Where the values live.
constexpr uint16_t kChordFretOptionTag = 55;
constexpr int16_t kChordShowFretIncidence = 0;  // word 2: fretboards shown
constexpr int16_t kChordFretIncidence = 1;  // style, instrument, reserved, fretboard percent, items per string
constexpr int16_t kChordSizeIncidence = 2;  // use capo (word 0), chord percent (words 4-5)
constexpr uint16_t kChordNamingOptionTag = 59;    // words 0-1: scheme, simple spelling
constexpr uint16_t kChordAlignOptionTag = 58;     // word 5
constexpr uint16_t kChordLiftOptionTag = 51;      // words 3-5: sharp, flat, natural
constexpr uint16_t kChordCharacterOptionTag = 25; // words 0-4: natural, flat, sharp, double flat, double sharp

// Undo texts of the setters.
constexpr int32_t kUndoDefaultFretStyle = 64820;
constexpr int32_t kUndoDefaultFretInstrument = 64817;
constexpr int32_t kUndoFretReserved = 64821;
constexpr int32_t kUndoFretboardPercent = 64819;
constexpr int32_t kUndoMultiItems = 64818;
constexpr int32_t kUndoUseCapo = 64815;

constexpr int16_t kDefaultChordLift = 12;

// The music font's own codes.
constexpr uint16_t kDefaultChordNatural = 110;
constexpr uint16_t kDefaultChordFlat = 98;
constexpr uint16_t kDefaultChordSharp = 35;
constexpr uint16_t kDefaultChordDflat = 186;
constexpr uint16_t kDefaultChordDsharp = 220;

// The initialisers are the defaults of a new document, and ResetChordOptions restores them by
// assigning a fresh struct. A field added here is reset automatically but still needs its own
// lines in load and save.
struct ChordFretValues {
    uint16_t fretStyleId = 1;
    uint16_t fretInstrumentId = 1;
    bool reserved = false;
    float fretboardPercent = 100.0f;
    bool multiItemsPerString = false;
    bool useCapo = true;
    float chordPercent = 100.0f;
    bool showFretboards = false;
};

ChordFretValues chordFretValues;

// The preview zooms and the numbered options below live outside ChordFretValues; reset, load and
// save in this code leave them alone.
int16_t fretStylePreviewZoom = 300;
int16_t fretEditPreviewZoom = 300;
uint8_t fretEditOption303 = 0;
int32_t fretEditOption304 = 8;
uint8_t fretOption305 = 0;

// Stores every document option inside one undoable edit.
void StoreChordOptionWithUndo(int32_t undoId)
{
    // The setters assign their value before calling this, so the save picks up the new one. The
    // save has to lie between start and end to belong to the undo step.
    StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr);
    SaveDocumentOptions();
    EndUndoEdit(0, 0);
}

// The percent x 10000 as a 32-bit integer, high word first.
void PutChordPercentWords(int16_t* words, float percent)
{
    // 100 percent becomes 1000000, held as the words 15 and 16960. It takes two words, so callers
    // must leave room for both.
    PutFloatOptionWords(words, percent);
}

float ChordPercentFromWords(const int16_t* words)
{
    return float(FloatOptionFromWords(words));
}

bool LoadChordOptionWords(uint16_t tag, int16_t incidence, int16_t* words)
{
    return LoadOtherRecord(tag, kOptionRecordCmper, incidence, words, nullptr);
}

// Rewrites some words of an option incidence, keeping the others.
template <typename Fill>
void UpdateChordOptionWords(uint16_t tag, int16_t incidence, Fill fill)
{
    // The words are filled before Store, and a caller sets only those it owns; the rest go back as
    // the update object supplied them.
    OptionWordsUpdate update(tag, incidence);
    fill(update.Words());
    update.Store();
}

}  // namespace

int16_t chordStyle = 0;
bool useSimpleChordSpelling = false;
int16_t defChordAlignment = 0;
int16_t sharpLift = kDefaultChordLift;
int16_t flatLift = kDefaultChordLift;
int16_t naturalLift = kDefaultChordLift;
uint16_t symChordNatural = kDefaultChordNatural;
uint16_t symChordFlat = kDefaultChordFlat;
uint16_t symChordSharp = kDefaultChordSharp;
uint16_t symChordDflat = kDefaultChordDflat;
uint16_t symChordDsharp = kDefaultChordDsharp;

// Limits a percentage to 10 through 1000 and cuts it to two decimals. Both percent setters pass
// through here, including when they are called while loading.
float ClampPercent(float percent)
{
    if (percent > 1000.0f)
        return 1000.0f;
    if (percent < 10.0f)
        return 10.0f;
    // Cut, not rounded: 75.129 becomes 75.12. The limits above keep the product at 100000 or less,
    // so it fits the integer.
    return float(int32_t(percent * 100.0f)) / 100.0f;
}

uint16_t GetDefaultFretStyleID()
{
    return chordFretValues.fretStyleId;
}

void SetDefaultFretStyleID(uint16_t id, bool withUndo)
{
    chordFretValues.fretStyleId = id;
    // Without undo the change stays in memory until the options are next saved, which is what
    // loading needs.
    if (withUndo)
        StoreChordOptionWithUndo(kUndoDefaultFretStyle);
}

uint16_t GetDefaultFretInstrumentID()
{
    return chordFretValues.fretInstrumentId;
}

void SetDefaultFretInstrumentID(uint16_t id, bool withUndo)
{
    chordFretValues.fretInstrumentId = id;
    if (withUndo)
        StoreChordOptionWithUndo(kUndoDefaultFretInstrument);
}

bool GetFretOptionReserved()
{
    return chordFretValues.reserved;
}

void SetFretOptionReserved(bool on, bool withUndo)
{
    chordFretValues.reserved = on;
    if (withUndo)
        StoreChordOptionWithUndo(kUndoFretReserved);
}

float GetFretboardPercent()
{
    return chordFretValues.fretboardPercent;
}

// The undo flag comes first here, unlike in the neighbouring setters. Swapped arguments would
// still compile, because bool and float convert into each other.
void SetFretboardPercent(bool withUndo, float percent)
{
    // Clamped before the comparison, so asking for 5 when 10 is already set counts as no change.
    const float clamped = ClampPercent(percent);
    // Returning here avoids an undo step that changes nothing. From 10 upward neighbouring floats
    // lie further apart than FLT_EPSILON, so for clamped values this amounts to a test for
    // equality.
    if (std::fabs(clamped - chordFretValues.fretboardPercent) <= FLT_EPSILON)
        return;
    chordFretValues.fretboardPercent = clamped;
    if (withUndo)
        StoreChordOptionWithUndo(kUndoFretboardPercent);
}

bool GetMultiItemsPerString()
{
    return chordFretValues.multiItemsPerString;
}

void SetMultiItemsPerString(bool on, bool withUndo)
{
    chordFretValues.multiItemsPerString = on;
    if (withUndo)
        StoreChordOptionWithUndo(kUndoMultiItems);
}

bool GetUseCapo()
{
    return chordFretValues.useCapo;
}

void SetUseCapo(bool on, bool withUndo)
{
    chordFretValues.useCapo = on;
    if (withUndo)
        StoreChordOptionWithUndo(kUndoUseCapo);
}

float GetChordPercent()
{
    return chordFretValues.chordPercent;
}

// Has no undo form: the value changes in memory and reaches the record when SaveChordOptions runs.
void SetChordPercent(float percent)
{
    const float clamped = ClampPercent(percent);
    if (std::fabs(clamped - chordFretValues.chordPercent) > FLT_EPSILON)
        chordFretValues.chordPercent = clamped;
}

int16_t GetFretStylePreviewZoom()
{
    return fretStylePreviewZoom;
}

void SetFretStylePreviewZoom(int16_t zoom)
{
    fretStylePreviewZoom = zoom;
}

int16_t GetFretEditPreviewZoom()
{
    return fretEditPreviewZoom;
}

void SetFretEditPreviewZoom(int16_t zoom)
{
    fretEditPreviewZoom = zoom;
}

uint8_t GetFretEditOption303()
{
    return fretEditOption303;
}

void SetFretEditOption303(uint8_t value)
{
    fretEditOption303 = value;
}

int32_t GetFretEditOption304()
{
    return fretEditOption304;
}

void SetFretEditOption304(int32_t value)
{
    fretEditOption304 = value;
}

uint8_t GetFretOption305()
{
    return fretOption305;
}

void SetFretOption305(uint8_t value)
{
    fretOption305 = value;
}

bool GetShowFretboards()
{
    return chordFretValues.showFretboards;
}

void SetShowFretboards(bool on)
{
    chordFretValues.showFretboards = on;
}

void ResetChordOptions()
{
    // Also brings back the values that are not zero by default, such as the use of the capo and
    // the two sizes of 100 percent.
    chordFretValues = ChordFretValues{};
    chordStyle = 0;
    useSimpleChordSpelling = false;
    defChordAlignment = 0;
    sharpLift = flatLift = naturalLift = kDefaultChordLift;
    symChordNatural = kDefaultChordNatural;
    symChordFlat = kDefaultChordFlat;
    symChordSharp = kDefaultChordSharp;
    symChordDflat = kDefaultChordDflat;
    symChordDsharp = kDefaultChordDsharp;
}

void LoadChordOptions()
{
    // One buffer serves all the records. Its words are used only after a successful load, so what
    // an earlier record left in it is not taken for the next one's.
    int16_t w[6] = {};
    if (LoadChordOptionWords(kChordFretOptionTag, kChordShowFretIncidence, w))
        chordFretValues.showFretboards = w[2] != 0;
    if (LoadChordOptionWords(kChordFretOptionTag, kChordFretIncidence, w)) {
        // Undo is off in all these calls: with it on, reading a document would open edits and save
        // options while only part of them had been loaded.
        SetDefaultFretStyleID(uint16_t(w[0]), false);
        SetDefaultFretInstrumentID(uint16_t(w[1]), false);
        SetFretOptionReserved(w[2] != 0, false);
        // The percentage takes words 3 and 4, which is why the next flag is in word 5. The setter
        // clamps it, so a stored 2000 loads as 1000.
        SetFretboardPercent(false, ChordPercentFromWords(w + 3));
        SetMultiItemsPerString(w[5] != 0, false);
    }
    if (LoadChordOptionWords(kChordFretOptionTag, kChordSizeIncidence, w)) {
        SetUseCapo(w[0] != 0, false);
        // Zero has to be caught before the setter, because ClampPercent would raise it to 10 and
        // chords would shrink to a tenth of their size.
        const float chord = ChordPercentFromWords(w + 4);
        // A document that never stored the chord size keeps the full size.
        SetChordPercent(chord == 0.0f ? 100.0f : chord);
    }
    if (LoadChordOptionWords(kChordNamingOptionTag, 0, w)) {
        // Only the low byte counts as the style: a stored 0x0102 gives 2.
        chordStyle = int16_t(uint8_t(w[0]));
        useSimpleChordSpelling = w[1] != 0;
    }
    if (LoadChordOptionWords(kChordAlignOptionTag, 0, w))
        defChordAlignment = w[5];
    if (LoadChordOptionWords(kChordLiftOptionTag, 0, w)) {
        sharpLift = w[3];
        flatLift = w[4];
        naturalLift = w[5];
    }
    if (LoadChordOptionWords(kChordCharacterOptionTag, 0, w)) {
        // The cast restores codes above 32767, which a signed word holds as negative numbers:
        // -3998 comes back as 61538.
        symChordNatural = uint16_t(w[0]);
        symChordFlat = uint16_t(w[1]);
        symChordSharp = uint16_t(w[2]);
        symChordDflat = uint16_t(w[3]);
        symChordDsharp = uint16_t(w[4]);
    }
}

void SaveChordOptions()
{
    // Taken by reference, so the lambdas below write the current values. They run inside
    // UpdateChordOptionWords, while the reference is still alive.
    const ChordFretValues& v = chordFretValues;
    UpdateChordOptionWords(kChordFretOptionTag, kChordShowFretIncidence,
                           [&v](int16_t* w) { w[2] = v.showFretboards ? 1 : 0; });
    // The word positions here and in the updates below must match those in LoadChordOptions, or a
    // saved document would load with its options exchanged.
    UpdateChordOptionWords(kChordFretOptionTag, kChordFretIncidence, [&v](int16_t* w) {
        w[0] = int16_t(v.fretStyleId);
        w[1] = int16_t(v.fretInstrumentId);
        w[2] = v.reserved ? 1 : 0;
        PutChordPercentWords(w + 3, v.fretboardPercent);
        w[5] = v.multiItemsPerString ? 1 : 0;
    });
    UpdateChordOptionWords(kChordFretOptionTag, kChordSizeIncidence, [&v](int16_t* w) {
        w[0] = v.useCapo ? 1 : 0;
        // Fills words 4 and 5, the last of the six. Words 1 to 3 are not assigned here.
        PutChordPercentWords(w + 4, v.chordPercent);
    });
    // The chord page edits the accidental lifts: without this they would be
    // lost at the next load. The playback-start words of the same record
    // stay as the document brought them.
    UpdateChordOptionWords(kChordLiftOptionTag, 0, [](int16_t* w) {
        // Sharp, flat, natural is the order of this record; the character record below starts with
        // natural instead, so the two lists cannot share an index.
        w[3] = sharpLift;
        w[4] = flatLift;
        w[5] = naturalLift;
    });
    // So does it the accidental characters.
    UpdateChordOptionWords(kChordCharacterOptionTag, 0, [](int16_t* w) {
        w[0] = int16_t(symChordNatural);
        w[1] = int16_t(symChordFlat);
        w[2] = int16_t(symChordSharp);
        w[3] = int16_t(symChordDflat);
        w[4] = int16_t(symChordDsharp);
    });
    // The naming options are changed by no command yet; their records stay
    // as the document brought them.
}
