/*
 * Chooses how a MIDI key is written in a musical key, as a sharp, a flat or a plain step, and
 * records the choice as hint bits in the note words. ApplyKeyTableToEntries builds a 128-word
 * table from the key and passes it to SpellNote note by note; SpellNote answers from the table or
 * asks SpellByContext, and both change the table, so the result depends on note order.
 * SpellNotesAsKeyPrefers reads such a table without changing it, so neighbouring notes have no
 * influence there. Pitch words must hold MIDI keys throughout.
 */
#include "velmar/entry/key_table.h"

#include <algorithm>

#include "velmar/entry/chromatic_spelling.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/key_respelling.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/entry_flags.h"

namespace {

// Table words share their layout with the hint bits of a note word: kTableSpelled with kTableUpper
// is kSpellFlat without bit 24, and kTableSpelled alone is kSpellSharp without it. SpellNote
// relies on this when it copies table bits straight into a note.
constexpr uint32_t kTableDiatonic = 0x80000000u;
constexpr uint32_t kTablePreferFlat = 0x04000000u;
constexpr uint32_t kTablePreferSharp = 0x08000000u;
constexpr uint32_t kTableSpelled = 0x00800000u;
constexpr uint32_t kTableUpper = 0x00400000u;
constexpr int32_t kSpellOctave = 12;

int32_t SpellMod(int32_t a, int32_t m)
{
    // The remainder takes the sign of a, so a negative one is lifted by m: -1 with m 12 gives 11.
    const int32_t r = a % m;
    return r < 0 ? r + m : r;
}

bool SpellEntryHoldsKey(const TENTRY& entry, int16_t key)
{
    if (!(entry.flags & kEntryValid) || !(entry.flags & kEntryIsNote))
        return false;
    for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n)
        if (int16_t(entry.notes[n].pitchWord) == key)
            return true;
    return false;
}

// The tonic's pitch class.
int32_t SpellTonicClass(const KeySpec& key)
{
    return SpellMod(key.StepToMidiKey(0, 0), kSpellOctave);
}

// The accidental a spelling needs: semitones from its natural letter.
int32_t SpelledAlteration(int16_t midiKey, uint32_t bits, const KeySpec& keySpec)
{
    // kSpellFlat contains both kRespellNeedsAlteration and kRespellLoweredAbove, kSpellSharp just
    // the former; that is how bits picks the step above or the step below.
    const int16_t stepFromC = RespellStepOfMidiKey(ENOTE{uint16_t(midiKey), kNoteInUse | bits}, keySpec);
    static const int32_t kNatural[7] = {0, 2, 4, 5, 7, 9, 11};
    // Division rounds toward zero, so negative steps are shifted by 6 to round down: step -1 gives
    // octave -1 and natural -12 + 11 = -1. For key 61, step 36 gives natural 62 and alteration -1,
    // while step 35 gives 60 and +1.
    const int32_t octave = stepFromC >= 0 ? stepFromC / 7 : (stepFromC - 6) / 7;
    const int32_t natural = octave * kSpellOctave + kNatural[SpellMod(stepFromC, 7)];
    return int32_t(midiKey) - natural;
}

void MarkFlatSpelling(uint32_t* table, int32_t size, int32_t k, ENOTE& note)
{
    // Bit 24 is not set here, so a later note on this key repeats the flat spelling without asking
    // for the accidental to be shown again.
    table[k] |= kTableSpelled | kTableUpper;
    // The flat borrows the letter of the next step above, so that step has to show its own
    // accidental when it comes: in C, a flat on 61 marks 62.
    for (int32_t i = k + 1; i < size; ++i) {
        if (table[i] & kTableDiatonic) {
            table[i] |= kSpellShowAgain;
            break;
        }
    }
    note.noteWord |= kSpellFlat;
}

void MarkSharpSpelling(uint32_t* table, int32_t k, ENOTE& note)
{
    table[k] |= kTableSpelled;
    // The sharp borrows the letter of the nearest step below: in C, a sharp on 61 marks 60. If the
    // search runs off the table, nothing is marked.
    for (int32_t i = k - 1; i >= 0; --i) {
        if (table[i] & kTableDiatonic) {
            table[i] |= kSpellShowAgain;
            break;
        }
    }
    note.noteWord |= kSpellSharp;
}

}  // namespace

SpellingSettings& GetSpellingSettings()
{
    static SpellingSettings settings;
    return settings;
}

void BuildKeyTable(const KeySpec& key, uint32_t* table)
{
    // With an all-zero table no key counts as a step, so SpellNotesAsKeyPrefers would give sharps
    // throughout and SpellNote would turn to SpellByContext.
    if (!key.chromaticTable) {
        std::fill(table, table + kMidiKeyCount, 0u);
        return;
    }
    // Each key's step is the one before it plus one, wrapped at the size:
    // the keys take the table in runs, from the first key's step to the
    // table's end and then whole rounds from its start, each run copied at
    // once rather than key by key.
    const int32_t size = key.chromaticSteps > 0 ? key.chromaticSteps : kSpellOctave;
    // For base 62 and size 12 this is 10: keys 0 and 1 take steps 10 and 11, and key 2 starts a
    // round at step 0.
    int32_t step = SpellMod(0 - key.keyAttrs.baseMidiKey, size);
    for (int32_t midiKey = 0; midiKey < kMidiKeyCount; step = 0) {
        const int32_t run = std::min(size - step, kMidiKeyCount - midiKey);
        std::copy_n(key.chromaticTable + step, run, table + midiKey);
        midiKey += run;
    }
}

bool ChordHoldsKey(const LTGRAF& frame, int32_t entry, int16_t key)
{
    const TENTRY* e = frame.GetEntry(entry);
    if (!e)
        return false;
    if (SpellEntryHoldsKey(*e, key))
        return true;
    if (e->flags & kEntryLaunchesVoice2) {
        const TENTRY* next = frame.GetEntry(entry + 1);
        return next && entry + 1 < frame.GetEntryCount() && (next->flags & kEntryInVoice2) && SpellEntryHoldsKey(*next, key);
    }
    return false;
}

bool NextEntryHasKey(const LTGRAF& frame, int32_t entry, int16_t key)
{
    const int32_t next = frame.NextEntryIndex(entry);
    if (next < 0 || next >= frame.GetEntryCount())
        return false;
    return SpellEntryHoldsKey(*frame.GetEntry(next), key);
}

bool CompareSpellings(int16_t key, bool* flat, const KeySpec& keySpec)
{
    const int32_t flatAlteration = SpelledAlteration(key, kSpellFlat, keySpec);
    const int32_t sharpAlteration = SpelledAlteration(key, kSpellSharp, keySpec);
    const int32_t flatSize = flatAlteration < 0 ? -flatAlteration : flatAlteration;
    // Equal sizes, such as -1 against +1, decide nothing and leave flat untouched, so the caller
    // must test the result first. Sizes 0 for the flat and 1 for the sharp set it to true.
    if (sharpAlteration == flatSize)
        return false;
    // The spelling that needs the larger accidental loses.
    *flat = sharpAlteration >= flatSize;
    return true;
}

bool SpellByContext(LTGRAF& frame, int32_t entry, int16_t note, uint32_t* table, int32_t size, const KeySpec& key)
{
    const int16_t k = int16_t(frame.GetEntry(entry)->notes[note].pitchWord);
    // The low byte of the key code is read as signed: 0x02 is 2 and starts from sharp, 0xFE is -2
    // and starts from flat, as do 0 and non-standard keys.
    bool flat = !(key.IsStandardKey() && int8_t(key.keyCode & 0xFF) > 0);
    const int32_t tonic = SpellTonicClass(key);
    const int32_t step = SpellMod(k - tonic, kSpellOctave);
    const bool leadingTone = key.GetMode() == 1 && step == kSpellOctave - 1;
    SpellingSettings& settings = GetSpellingSettings();
    // Semitone neighbours in the chord outrank even the spelling mode. With 60 sounding, a sharp
    // on 61 would put both notes on one letter, so 61 becomes a flat; with 62 sounding it becomes
    // a sharp.
    if (ChordHoldsKey(frame, entry, int16_t(k - 1))) {
        flat = true;
    } else if (ChordHoldsKey(frame, entry, int16_t(k + 1))) {
        flat = false;
    } else if (!(settings.remember && settings.remembered[step] != kSpellDecisionNone)) {
        bool decided = false;
        if (settings.mode == kSpellAlwaysSharp) {
            flat = false;
        } else if (settings.mode == kSpellAlwaysFlat) {
            flat = true;
        } else if (settings.mode == kSpellUserTable) {
            // In this mode, the default one, the table's answer is final and the tests below are
            // not reached.
            flat = LookUpTableSpelling(k, key) == 1;
        } else if (leadingTone) {
            // In mode 1 the key 11 semitones above the tonic is the raised seventh: with tonic
            // class 9, key 68 gives (68 - 9) mod 12 = 11.
            flat = false;
        } else if (table[k] & kTablePreferFlat) {
            flat = true;
        } else if (table[k] & kTablePreferSharp) {
            flat = false;
        } else if (NextEntryHasKey(frame, entry, int16_t(k - 1))) {
            // A line falling by a semitone reads best as two letters, 61 to 60 as D flat to C; the
            // rising case below is the reverse.
            flat = true;
        } else if (NextEntryHasKey(frame, entry, int16_t(k + 1))) {
            flat = false;
        } else if (CompareSpellings(k, &decided, key)) {
            // CompareSpellings has filled decided when this branch is taken.
            flat = decided;
        } else if (ChordHoldsKey(frame, entry, int16_t(k - 4))) {
            // The next three tests write thirds as thirds: 66 over 62 is F sharp over D, 63 over
            // 60 is E flat over C, and 61 under 64 is C sharp under E.
            flat = false;
        } else if (ChordHoldsKey(frame, entry, int16_t(k - 3))) {
            flat = true;
        } else if (ChordHoldsKey(frame, entry, int16_t(k + 3))) {
            flat = false;
        } else if (step == kSpellOctave / 2) {
            // Six semitones above the tonic becomes the raised fourth. When this test fails too,
            // the starting value from the key code stands.
            flat = false;
        }
    }
    if (settings.remember)
        settings.remembered[step] = flat ? kSpellDecisionFlat : kSpellDecisionSharp;
    ENOTE& n = frame.GetEntry(entry)->notes[note];
    if (flat)
        MarkFlatSpelling(table, size, k, n);
    else
        MarkSharpSpelling(table, k, n);
    return flat;
}

void SpellNote(LTGRAF& frame, int32_t entry, int16_t note, uint32_t* table, int32_t size, const KeySpec& key)
{
    ENOTE& n = frame.GetEntry(entry)->notes[note];
    const int32_t k = int16_t(n.pitchWord);
    // Old hints go first, so a note outside the table ends with none of these bits.
    n.noteWord &= ~kSpellClearedBits;
    if (k < 0 || k >= size)
        return;
    const uint32_t v = table[k];
    if (!(v & kTableDiatonic)) {
        // A key decided earlier keeps its spelling until a neighbouring step cancels it below;
        // otherwise the context decides and stores the answer in the table.
        if (v & kSpellFixedBits)
            n.noteWord |= v & kSpellFixedBits;
        else
            SpellByContext(frame, entry, note, table, size, key);
        return;
    }
    if (!(v & kSpellShowAgain))
        return;
    // The mark is used up by this note. Decisions that borrowed its letter are dropped as well:
    // flats just below it and sharps just above it, up to the next step on either side. In C,
    // after a flat 61 and then 62, the next 61 is decided afresh and shows its accidental again.
    table[k] &= ~kSpellShowAgain;
    for (int32_t i = k - 1; i >= 0 && !(table[i] & kTableDiatonic); --i)
        if ((table[i] & kTableSpelled) && (table[i] & kTableUpper))
            table[i] &= ~kSpellFixedBits;
    for (int32_t i = k + 1; i < size && !(table[i] & kTableDiatonic); ++i)
        if ((table[i] & kTableSpelled) && !(table[i] & kTableUpper))
            table[i] &= ~kSpellFixedBits;
    n.noteWord |= kSpellShowAgain;
}

void ApplyKeyTableToEntries(LTGRAF& frame, int32_t first, int32_t last, int32_t start, int32_t end,
                            const KeySpec* keySpec)
{
    const KeySpec& key = keySpec ? *keySpec : GetEmptyKeySpec();
    // The table is made at the first note to spell: a frame of rests (most
    // of an imported piece's frames) needs none.
    uint32_t table[kMidiKeyCount];
    bool tableMade = false;
    const int32_t count = frame.GetEntryCount();
    for (int32_t i = first < 0 ? 0 : first; i < last && i < count; ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        // The first invalid entry ends the walk, while rests and entries outside the inclusive
        // start to end range are passed over.
        if (!(entry.flags & kEntryValid))
            break;
        if (!(entry.flags & kEntryIsNote) || entry.elapsed < start || entry.elapsed > end)
            continue;
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            if (!tableMade) {
                BuildKeyTable(key, table);
                tableMade = true;
            }
            // One table serves the whole call, so an accidental in one entry affects later ones,
            // in entry order.
            SpellNote(frame, i, n, table, kMidiKeyCount, key);
        }
    }
}

void SpellNotesAsKeyPrefers(LTGRAF& frame, int32_t first, int32_t last, int32_t start, int32_t end,
                            const KeySpec* keySpec)
{
    const KeySpec& key = keySpec ? *keySpec : GetEmptyKeySpec();
    uint32_t table[kMidiKeyCount];
    bool tableMade = false;
    const int32_t count = frame.GetEntryCount();
    for (int32_t i = first < 0 ? 0 : first; i < last && i < count; ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        if (!(entry.flags & kEntryValid))
            break;
        if (!(entry.flags & kEntryIsNote) || entry.elapsed < start || entry.elapsed > end)
            continue;
        if (!tableMade && entry.noteCount > 0) {
            BuildKeyTable(key, table);
            tableMade = true;
        }
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            ENOTE& note = entry.notes[n];
            const int16_t midiKey = int16_t(note.pitchWord);
            note.noteWord &= ~kSpellFixedBits;
            // The range test must come before the table lookup. A step of the key leaves with its
            // hint bits cleared.
            if (midiKey < 0 || midiKey >= kMidiKeyCount || (table[midiKey] & kTableDiatonic))
                continue;
            // A key with no preference in the table becomes a sharp. The table is not updated, so
            // a repeated note shows its accidental each time.
            note.noteWord |= (table[midiKey] & kTablePreferFlat) ? kSpellFlat : kSpellSharp;
        }
    }
}
