/*
 * Works out a chord symbol from a set of MIDI keys. FindChordRoot tries each key as the root and
 * rates it by the degrees found above it. AnalyzeChordKeys then writes the root and bass words and
 * looks for a suffix: among learned chords, among stored suffixes, and last, if allowed, through a
 * dialog that can have a new one generated. AnalyzeRegionChord takes its keys from the notes
 * sounding at a region's start and passes them through a shared key buffer. Key lists end at the
 * first zero.
 */
#include "velmar/chords/chord_analysis.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "velmar/util/app_globals.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_key_buffer.h"
#include "velmar/chords/learned_chord.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/entryrec.h"
#include "velmar/db/other_short_array.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/note_keys.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entrydraw/entry_draw_scopes.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/default_fonts.h"
#include "win32/winuser.h"

namespace {

// Each row: interval in the low byte, which alterations may be tried.
constexpr uint16_t kAnalysisDegreeRows[kChordDegreeRows] = {0x0E04, 0x0E07, 0x0C0B, 0x0E02, 0x0A05, 0x0C09};
constexpr int32_t kAnalysisWorkingLimit = 256;
constexpr int32_t kAnalysisSuffixIdLimit = 1024;
constexpr int32_t kAnalysisSuffixFontEntry = 14;
constexpr int32_t kAnalysisMeasureFontEntry = 4;
constexpr uint16_t kAnalysisRootLookupMask = 0x0F1F;
constexpr uint16_t kAnalysisBassLookupMask = 0x0F5F;
constexpr uint16_t kAnalysisNoteFields = kChordDegreeMask | kChordAlterationMask;

int32_t AnalysisSteps(const KeySpec& key)
{
    return key.chromaticSteps > 0 ? key.chromaticSteps : 12;
}

// A negative remainder is moved up, so -1 with 12 steps gives 11. steps must be above zero, hence
// the fallback in AnalysisSteps.
int32_t AnalysisModulo(int32_t value, int32_t steps)
{
    const int32_t r = value % steps;
    return r < 0 ? r + steps : r;
}

// Into the key's octave window from its base key.
int32_t AnalysisNormalise(int32_t midiKey, const KeySpec& key)
{
    const int32_t base = key.keyAttrs.baseMidiKey;
    return base + AnalysisModulo(midiKey - base, AnalysisSteps(key));
}

int32_t AnalysisUsedKeys(const int16_t* keys, int32_t keyCount)
{
    int32_t used = 0;
    while (keys && used < keyCount && used < 0x7FFF && keys[used] != 0)
        ++used;
    return used;
}

// Gives each row 0 when the degree is missing, else the alteration found above candidate. Octave
// doublings are folded together first. Rows are served in table order and use up their key, so
// earlier rows have first claim: with keys 3 and 4 steps up, the third takes 4 and leaves 3 for a
// raised ninth; with 3 alone, the third takes it as flat.
void AnalysisFindDegrees(int16_t candidate, const int16_t* keys, int32_t used, const KeySpec& key,
                         uint16_t* values)
{
    int32_t working[kAnalysisWorkingLimit];
    int32_t count = 0;
    for (int32_t i = 0; i < used && count < kAnalysisWorkingLimit; ++i) {
        const int32_t v = AnalysisNormalise(keys[i], key);
        bool repeated = false;
        for (int32_t j = 0; j < count && !repeated; ++j)
            repeated = working[j] == v;
        if (!repeated)
            working[count++] = v;
    }
    for (int32_t row = 0; row < kChordDegreeRows; ++row) {
        values[row] = 0;
        const uint16_t entry = kAnalysisDegreeRows[row];
        const int32_t interval = entry & 0xFF;
        const struct {
            uint16_t allowed;
            int32_t shift;
        } tries[3] = {{kChordDegreeExact, 0}, {kChordDegreeFlat, -1}, {kChordDegreeSharp, 1}};
        for (const auto& t : tries) {
            if (values[row] != 0 || (entry & t.allowed) == 0)
                continue;
            const int32_t target = AnalysisNormalise(candidate + interval + t.shift, key);
            for (int32_t j = 0; j < count; ++j) {
                if (working[j] == target) {
                    // A key serves one degree only.
                    working[j] = working[--count];
                    values[row] = t.allowed;
                    break;
                }
            }
        }
    }
}

// True when the candidate's values beat the best ones.
bool AnalysisCandidateWins(const uint16_t* candidate, const uint16_t* best)
{
    // Presence outranks alteration: the first row that just one side has decides at once, whatever
    // the score so far. Among keys 60, 64 and 67, candidate 67 has no key 6, 7 or 8 steps up, so
    // it lacks a fifth and cannot beat 60.
    int32_t score = 0;
    for (int32_t row = 0; row < kChordDegreeRows; ++row) {
        if (candidate[row] != 0 && best[row] == 0)
            return true;
        if (best[row] != 0 && candidate[row] == 0)
            return false;
        if (candidate[row] > best[row])
            ++score;
        else if (candidate[row] < best[row])
            --score;
    }
    if (score != 0)
        return score > 0;
    for (int32_t row = 0; row < kChordDegreeRows; ++row) {
        if (candidate[row] != best[row])
            return candidate[row] > best[row];
    }
    // Equal values do not win, so FindChordRoot keeps the earlier key: 60, 64, 68 looks the same
    // from each of its keys and stays on 60.
    return false;
}

// The alteration goes in as a four-bit two's complement number, so -1 is stored as 0xF; bits
// outside the degree and alteration fields pass through unchanged.
uint16_t AnalysisNoteWord(uint16_t word, int16_t midiKey, const KeySpec& key)
{
    int16_t alteration = 0;
    const int16_t degree = KeyToScaleDegree(midiKey, &alteration, key);
    return uint16_t((word & ~kAnalysisNoteFields) | (uint16_t(degree) & kChordDegreeMask) |
                    ((uint32_t(alteration) & 0xF) << kChordAlterationShift));
}

// The bass word: degree and alteration shown and played when the bass is
// another pitch class than the root; otherwise no separate bass.
uint16_t AnalysisBassWord(uint16_t word, int16_t bassKey, int16_t root, const KeySpec& key)
{
    // Comparing pitch classes lets a root doubled in a lower octave count as the root: with 12
    // steps, keys 48 and 60 both give 0.
    const int32_t steps = AnalysisSteps(key);
    if (AnalysisModulo(bassKey, steps) != AnalysisModulo(root, steps))
        return uint16_t(AnalysisNoteWord(word, bassKey, key) | kChordShowRoot | kChordPlayRoot);
    ChordAssign bass;
    bass.altBass = uint16_t(word & ~(kAnalysisNoteFields | kChordShowRoot | kChordPlayRoot));
    bass.SetBassPosition(1);
    return uint16_t(bass.altBass & ~kChordLowerCase);
}

bool AnalysisIsMajorTriad(const uint16_t* values)
{
    return values[kChordThirdRow] == kChordDegreeExact && values[kChordFifthRow] == kChordDegreeExact &&
           values[kChordSeventhRow] == 0 && values[kChordNinthRow] == 0 && values[kChordEleventhRow] == 0 &&
           values[kChordThirteenthRow] == 0;
}

// The pitch classes of intervals: within 0 .. steps - 1, no zeros, no repeats.
int32_t AnalysisIntervalClasses(const int16_t* intervals, int32_t count, int32_t steps, int32_t* out, int32_t limit)
{
    // Makes chords comparable whatever their octaves: with 12 steps, intervals 4, 7, 12 and 16
    // give 4 and 7.
    int32_t n = 0;
    for (int32_t i = 0; i < count && n < limit; ++i) {
        const int32_t v = AnalysisModulo(intervals[i], steps);
        if (v == 0)
            continue;
        bool repeated = false;
        for (int32_t j = 0; j < n && !repeated; ++j)
            repeated = out[j] == v;
        if (!repeated)
            out[n++] = v;
    }
    return n;
}

// Needs the root and bass words already written, because their masked values select the learned
// records; the interval mask then picks one. The first index that fails to load ends the search
// and leaves the chord unchanged.
bool AnalysisFindLearnedChord(ChordAssign& chord, uint16_t mask)
{
    const uint16_t cmp1 = chord.showPlay & kAnalysisRootLookupMask;
    const uint16_t cmp2 = chord.altBass & kAnalysisBassLookupMask;
    for (int16_t index = 0; index < 0x3FFF; ++index) {
        LEARNEDCHORD learned;
        if (!learned.Load(cmp1, cmp2, index))
            return false;
        if (learned.words[3] == mask) {
            chord.TakeLearnedChordSymbol(learned);
            return true;
        }
    }
    return false;
}

// Each offset comes from drawing the elements before it, which need their own offsets by then, so
// the loop must run upwards. Measuring is done at a scale of 100, and the previous scale is put
// back afterwards.
void AnalysisMeasureOffsets(CHSUFFIX* elements, int32_t count)
{
    EntryDrawFontScope font;
    const float keptScale = GlobalGState.GetScale();
    GlobalGState.SetScale(100.0f, false, true);
    SetDrawFontOfKind(kAnalysisMeasureFontEntry);
    for (int32_t i = 1; i < count && elements[i].symbol != 0; ++i)
        elements[i].xdisp = int16_t(DrawChordSuffixElements(elements, i, 0, 0, false, nullptr, false));
    GlobalGState.SetScale(keptScale, false, true);
}

// Stores a generated suffix and its playback intervals in one undo step. MatchSuffixByIntervals
// reads those intervals, so the chord can be recognised later without asking. Returns false, with
// nothing stored, when NewChordSuffixID gives 0.
bool AnalysisDefineSuffix(ChordAssign& chord, const uint16_t* values, const int16_t* intervals, int32_t intervalCount)
{
    const uint16_t id = NewChordSuffixID();
    if (id == 0)
        return false;
    CHSUFFIX elements[kGeneratedSuffixElements];
    InitSuffixElements(elements, kGeneratedSuffixElements);
    GenerateSuffixElements(values, elements, kGeneratedSuffixElements);
    StartUndoEdit(kDefineChordSuffixUndoId, 0, 0, nullptr, 0, nullptr);
    DeleteChordSuffix(id);
    for (int32_t i = 0; i < kGeneratedSuffixElements && elements[i].symbol != 0; ++i)
        SaveChordSuffixRecord(elements[i], id, kChordSuffixAppend);
    chord.suffix = int16_t(id);
    SaveOtherArrayData(kChordSuffixPlaybackTag, id, 0, intervals, intervalCount * int32_t(sizeof(int16_t)), true);
    EndUndoEdit(0, 0);
    return true;
}

INT_PTR CALLBACK UnknownChordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Appends one element after the `count` written so far.
struct SuffixElementWriter {
    CHSUFFIX* elements;
    int32_t limit;
    int32_t count = 0;

    // Elements past the limit are dropped, so count never exceeds it and a long suffix is cut
    // short rather than written outside the array.
    void Put(uint16_t symbol, uint16_t flag)
    {
        if (count >= limit)
            return;
        elements[count].symbol = symbol;
        elements[count].flag = flag;
        ++count;
    }
    void Letter(char ch) { Put(uint8_t(ch), 0); }
    void Number(int32_t value, uint16_t prefix = 0) { Put(uint16_t(value), uint16_t(kChordSuffixNumber | prefix)); }
};

uint16_t SuffixPrefixOf(uint16_t value)
{
    return value == kChordDegreeFlat ? kChordSuffixFlatPrefix : value == kChordDegreeSharp ? kChordSuffixSharpPrefix : 0;
}

}  // namespace

// Returns the degree counted from the tonic, which is 0, and the alteration in chromatic steps. A
// key that is a scale step stands as it is; others borrow the name of a step nearby and carry the
// distance as alteration. Without a table both results are 0.
int16_t KeyToScaleDegree(int16_t midiKey, int16_t* alteration, const KeySpec& key)
{
    if (alteration)
        *alteration = 0;
    const int32_t steps = AnalysisSteps(key);
    const int32_t diatonic = key.diatonicSteps > 0 ? key.diatonicSteps : 7;
    if (!key.chromaticTable)
        return 0;
    int32_t c = AnalysisModulo(midiKey - key.keyAttrs.baseMidiKey, steps);
    int32_t alter = 0;
    const uint32_t entry = key.chromaticTable[c];
    if (entry & kKeyStepFlag) {
    } else if (entry & kKeyLoweredNatural) {
        c = AnalysisModulo(c - 1, steps);
        alter = 1;
    } else if (entry & kKeySpelledFromAbove) {
        c = AnalysisModulo(c + 1, steps);
        alter = -1;
    } else {
        // A malformed table may have no step at all: look round once only.
        for (int32_t tries = 0; tries < steps && !(key.chromaticTable[c] & kKeyStepFlag); ++tries) {
            // With no spelling given, the next step above lends its name, and each key passed
            // lowers the alteration by one.
            c = AnalysisModulo(c + 1, steps);
            --alter;
        }
        if (!(key.chromaticTable[c] & kKeyStepFlag))
            alter = 0;
    }
    // Adding d has the effect of subtracting the tonic: with 7 steps and the tonic on step 4, d is
    // 3, so step 4 gives degree 0 and step 0 gives degree 3.
    int32_t d = AnalysisModulo(int32_t(key.tonicStep) + key.keyAttrs.stepOffset, diatonic);
    if (d != 0)
        d = diatonic - d;
    if (alteration)
        *alteration = int16_t(alter);
    return int16_t(AnalysisModulo(int32_t(key.chromaticTable[c] & kKeyStepMask) + d, diatonic));
}

// The search starts from the first key with no degrees at all, so a single key, or keys that form
// no degree, give that first key and zero values; an empty list gives 0.
int16_t FindChordRoot(const int16_t* keys, int32_t keyCount, const KeySpec& key, uint16_t* values)
{
    uint16_t best[kChordDegreeRows] = {};
    const int32_t used = AnalysisUsedKeys(keys, keyCount);
    int16_t bestRoot = used > 0 ? keys[0] : 0;
    for (int32_t i = 0; i < used; ++i) {
        uint16_t candidate[kChordDegreeRows];
        AnalysisFindDegrees(keys[i], keys, used, key, candidate);
        if (AnalysisCandidateWins(candidate, best)) {
            bestRoot = keys[i];
            std::memcpy(best, candidate, sizeof best);
        }
    }
    if (values)
        std::memcpy(values, best, sizeof best);
    return bestRoot;
}

// Bit d - 1 stands for a pitch class d steps above the root: keys 60, 64, 67 on root 60 set bits 3
// and 6, giving 0x48. Classes above 16 do not fit the word and are left out.
uint16_t ChordIntervalMask(const int16_t* keys, int32_t keyCount, int16_t root, const KeySpec& key)
{
    const int32_t steps = AnalysisSteps(key);
    const int32_t used = AnalysisUsedKeys(keys, keyCount);
    uint16_t mask = 0;
    for (int32_t i = 0; i < used; ++i) {
        const int32_t d = AnalysisModulo(keys[i] - root, steps);
        if (d != 0 && d <= 16)
            mask |= uint16_t(1u << (d - 1));
    }
    return mask;
}

// Returns the lowest id whose suffix has the same pitch classes in any order or octave, or 0. Ids
// are tried from 1 until one has no element 0, so suffixes beyond a gap are not reached.
uint16_t MatchSuffixByIntervals(const int16_t* intervals, int32_t count, const KeySpec& key)
{
    const int32_t steps = AnalysisSteps(key);
    int32_t chordClasses[kChordKeyBufferSize];
    const int32_t chordCount =
        intervals ? AnalysisIntervalClasses(intervals, count, steps, chordClasses, kChordKeyBufferSize) : 0;
    for (int32_t id = 1; id < kAnalysisSuffixIdLimit && ChordSuffixElementExists(uint16_t(id), 0); ++id) {
        int16_t keys[kChordKeyBufferSize] = {};
        const int32_t loaded = LoadOtherShortArray(kChordSuffixPlaybackTag, uint16_t(id), 0, keys, kChordKeyBufferSize);
        int32_t keyCount = 0;
        while (keyCount < loaded && keys[keyCount] != 0)
            ++keyCount;
        if (keyCount == 0)
            continue;
        int32_t suffixClasses[kChordKeyBufferSize];
        const int32_t suffixCount =
            AnalysisIntervalClasses(keys, keyCount, steps, suffixClasses, kChordKeyBufferSize);
        if (suffixCount != chordCount)
            continue;
        // Both lists are free of repeats and equally long, so finding every suffix class in the
        // chord proves the sets equal.
        bool all = true;
        for (int32_t i = 0; i < suffixCount && all; ++i) {
            bool found = false;
            for (int32_t j = 0; j < chordCount && !found; ++j)
                found = suffixClasses[i] == chordClasses[j];
            all = found;
        }
        if (all)
            return uint16_t(id);
    }
    return 0;
}

void InitSuffixElements(CHSUFFIX* elements, int32_t count)
{
    int16_t font = 0;
    int16_t size = 0;
    uint16_t effects = 0;
    GetDefaultFontSpec(kAnalysisSuffixFontEntry, &font, &size, &effects);
    for (int32_t i = 0; elements && i < count; ++i) {
        elements[i] = CHSUFFIX();
        // Font number in the low byte, size in the high byte: font 1 at size 12 gives 0x0C01.
        elements[i].sizeFont = uint16_t((uint16_t(font) & 0xFF) | ((uint16_t(size) & 0xFF) << 8));
        elements[i].efx = effects;
    }
}

// Writes from left to right: the third's quality, then seventh and extensions, then an altered
// fifth; dim7 and aug are handled apart. Null arguments or a count of zero write nothing and still
// return true. The elements should have been through InitSuffixElements, since only symbol, flag
// and offset are set here.
bool GenerateSuffixElements(const uint16_t* values, CHSUFFIX* elements, int32_t count)
{
    if (!values || !elements || count <= 0)
        return true;
    const uint16_t t = values[kChordThirdRow], f = values[kChordFifthRow], s = values[kChordSeventhRow];
    const uint16_t n = values[kChordNinthRow], e = values[kChordEleventhRow], h = values[kChordThirteenthRow];
    constexpr uint16_t E = kChordDegreeExact, F = kChordDegreeFlat, S = kChordDegreeSharp;
    SuffixElementWriter out{elements, count};
    // A diminished seventh lies 9 steps above the root, and the seventh row looks no lower than
    // 10, so that key is recorded as an exact thirteenth. Keys 60, 63, 66, 69 come out here as
    // dim7.
    if (s == 0 && n == 0 && e == 0 && t == F && f == F && h == E) {
        out.Letter('d');
        out.Letter('i');
        out.Letter('m');
        out.Number(7);
    } else if (s == 0 && n == 0 && e == 0 && t == E && f == S && h == 0) {
        out.Letter('a');
        out.Letter('u');
        out.Letter('g');
    } else {
        if (t == F) {
            out.Letter('m');
        } else if (t == S) {
            out.Letter('s');
            out.Letter('u');
            out.Letter('s');
        }
        // Chords that stop at the seventh or ninth. An exact ninth over a seventh is written 9
        // alone, with M before it for a major seventh; an altered ninth keeps both numbers, such
        // as 7 then flat 9.
        if ((s != 0 || n != 0) && e == 0 && h == 0) {
            if (s == F && n == E) {
                out.Number(9);
            } else if (s == E && n == E) {
                out.Letter('M');
                out.Number(9);
            } else {
                if (s == E)
                    out.Letter('M');
                if (s != 0)
                    out.Number(7);
                if (n != 0)
                    out.Number(9, SuffixPrefixOf(n));
            }
        } else if (e != 0 || h != 0) {
            bool first = true;
            const struct {
                uint16_t value;
                int32_t number;
            } extensions[3] = {{h, 13}, {e, 11}, {n, 9}};
            // The highest extension present is always written, those below it only when altered.
            // An exact thirteenth, exact eleventh and flat ninth give 13, then flat 9.
            for (const auto& x : extensions) {
                if (x.value == 0)
                    continue;
                if (first || x.value != E)
                    out.Number(x.number, SuffixPrefixOf(x.value));
                first = false;
            }
            if (s == E) {
                out.Letter('M');
                out.Number(7);
            }
        }
        if (f == F)
            out.Number(5, kChordSuffixFlatPrefix);
        else if (f == S)
            out.Number(5, kChordSuffixSharpPrefix);
    }
    AnalysisMeasureOffsets(elements, out.count);
    return true;
}

int32_t AskUnknownChord(HWND parent)
{
    return int32_t(DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kUnknownChordDialogTemplate),
                                   parent ? parent : MainWindowHandle, UnknownChordDialogProc, 0));
}

// Writes into chord if given, else into learned, where just the words and look-up keys are set. An
// unknown chord with mayAsk false still returns true, with root and bass written and identified
// false. False means missing arguments, or a dialog closed by another button than the defining
// one.
bool AnalyzeChordKeys(int16_t bassKey, const int16_t* keys, int32_t keyCount, ChordAssign* chord,
                      LEARNEDCHORD* learned, const KeySpec& key, bool mayAsk, bool* identified)
{
    if ((!chord && !learned) || !keys)
        return false;
    const int32_t used = AnalysisUsedKeys(keys, keyCount);

    uint16_t best[kChordDegreeRows] = {};
    const int16_t bestRoot = FindChordRoot(keys, used, key, best);

    uint16_t& rootWord = chord ? chord->showPlay : learned->words[0];
    uint16_t& bassWord = chord ? chord->altBass : learned->words[1];
    rootWord = AnalysisNoteWord(rootWord, bestRoot, key);
    bassWord = AnalysisBassWord(bassWord, bassKey, bestRoot, key);
    const uint16_t mask = ChordIntervalMask(keys, used, bestRoot, key);

    // Uses the same masks and interval mask as AnalysisFindLearnedChord, so that a record filled
    // here can be matched by that search.
    if (!chord) {
        learned->cmp1 = rootWord & kAnalysisRootLookupMask;
        learned->cmp2 = bassWord & kAnalysisBassLookupMask;
        learned->words[3] = mask;
        return true;
    }

    if (identified)
        *identified = true;
    // A plain major triad needs no suffix; chord->suffix stays as the caller passed it.
    if (AnalysisIsMajorTriad(best))
        return true;
    if (AnalysisFindLearnedChord(*chord, mask))
        return true;

    int16_t intervals[kChordKeyBufferSize + 1] = {};
    int32_t intervalCount = 0;
    for (int32_t i = 0; i < used && intervalCount < kChordKeyBufferSize; ++i) {
        // The root is skipped because a 0 would end the stored list when it is read back; its
        // octaves stay as 12 and drop out in the comparison.
        if (keys[i] != bestRoot)
            intervals[intervalCount++] = int16_t(keys[i] - bestRoot);
    }
    const uint16_t id = MatchSuffixByIntervals(intervals, intervalCount, key);
    if (id != 0) {
        chord->suffix = int16_t(id);
        return true;
    }
    if (!mayAsk) {
        if (identified)
            *identified = false;
        return true;
    }
    if (AskUnknownChord(nullptr) == kDefineChordSuffixButton) {
        if (!AnalysisDefineSuffix(*chord, best, intervals, intervalCount) && identified)
            *identified = false;
        return true;
    }
    if (identified)
        *identified = false;
    return false;
}

bool AnalyzeChordForAssign(int16_t bassKey, const int16_t* keys, int32_t keyCount, ChordAssign& chord,
                           const KeySpec& key, bool mayAsk, bool* identified)
{
    return AnalyzeChordKeys(bassKey, keys, keyCount, &chord, nullptr, key, mayAsk, identified);
}

// Orders by sounding key, then by alteration, so two spellings of one key stay distinct notes.
// Both notes are converted in the same empty key to make them comparable.
int32_t CompareNotesByPitch(const ENOTE& a, const ENOTE& b)
{
    const PitchContext context(&GetEmptyKeySpec(), false, false, 0);
    const int16_t keyA = NoteToMidiKey(nullptr, a, context);
    const int16_t keyB = NoteToMidiKey(nullptr, b, context);
    if (keyA != keyB)
        return keyA < keyB ? -1 : 1;
    int16_t alterationA = 0;
    int16_t alterationB = 0;
    ConvertNoteWithPitchContext(a, context, &alterationA);
    ConvertNoteWithPitchContext(b, context, &alterationB);
    if (alterationA != alterationB)
        return alterationA < alterationB ? -1 : 1;
    return 0;
}

// Gathers the notes sounding at the region's start position, in its start measure, from the staves
// between its two slots, whichever is higher. A failed Add ends the collection and keeps what is
// there.
void ChordAnalysisNoteList::CollectRegionNotes(const EREGION& region)
{
    const IULIST list(region.GetIUList());
    const int16_t measure = region.GetStartMeas();
    const int32_t position = region.GetStartVDU();
    const int32_t first = std::min(region.GetStartSlot(), region.GetEndSlot());
    const int32_t last = std::max(region.GetStartSlot(), region.GetEndSlot());
    for (int32_t slot = first; slot <= last; ++slot) {
        INSTUSED slotRecord;
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &slotRecord);
        if (staff == 0)
            break;
        if (slotRecord.slotKind != kInstSlotStaff)
            continue;
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            if (!IsLayerShown(layer, nullptr))
                continue;
            TGRAF frame;
            if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), layer))
                continue;
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                const TENTRY* entry = frame.GetEntry(i);
                if (!entry || !(entry->flags & kEntryValid))
                    break;
                if (!(entry->flags & kEntryIsNote) || (entry->flags & kEntryGraceNote))
                    continue;
                // The end is exclusive: an entry at 1024 lasting 1024 sounds from 1024 to 2047 and
                // is left out at 2048.
                if (position < entry->elapsed || position >= entry->elapsed + entry->actualDuration)
                    continue;
                for (int32_t n = 0; n < entry->noteCount && n < kMaxEntryNotes; ++n) {
                    if (Add(entry->notes[n]) < 0)
                        return;
                }
            }
        }
    }
}

void ChordAnalysisNoteList::SortUnique()
{
    std::vector<ENOTE> notes(GetItems(), GetItems() + GetCount());
    std::stable_sort(notes.begin(), notes.end(),
                     [](const ENOTE& a, const ENOTE& b) { return CompareNotesByPitch(a, b) < 0; });
    std::vector<ENOTE> kept;
    for (size_t i = 0; i < notes.size(); ++i) {
        // Of several equal notes the last is kept, which the stable sort makes the one collected
        // last.
        if (i + 1 < notes.size() && CompareNotesByPitch(notes[i], notes[i + 1]) == 0)
            continue;
        kept.push_back(notes[i]);
    }
    SetCount(0);
    for (const ENOTE& note : kept)
        Add(note);
}

bool AnalyzeRegionChord(const EREGION& region, ChordAssign& chord, bool* identified)
{
    const IULIST list(region.GetIUList());
    const int16_t staff = list.GetInstFromSlot(region.GetStartSlot());
    const KeySpec key(staff, region.GetStartMeas());
    ChordAnalysisNoteList notes;
    notes.CollectRegionNotes(region);
    notes.SortUnique();

    // The buffer is shared, so it has to be reset before this region's keys are written and
    // counted.
    ResetMidiChordBuffer();
    ChordKeyBuffer& buffer = GetChordKeyBuffer();
    const int32_t count = std::min(notes.GetCount(), kChordKeyBufferSize);
    if (count > 0) {
        const PitchContext context(&key, false, false, 0);
        key.NotesToMidiKeys(notes.GetItems(), count, context, -1, 0, buffer.keys);
    }
    while (buffer.count < kChordKeyBufferSize && buffer.keys[buffer.count] != 0)
        ++buffer.count;
    const int16_t bass = LowestCollectedKey();
    // Without a bass key there is no chord to analyse; chord and identified are left untouched.
    if (bass == 0)
        return false;
    if (identified)
        *identified = false;
    // mayAsk is false, so an unknown chord never opens the dialog from here; the caller learns of
    // it through identified.
    return AnalyzeChordKeys(bass, buffer.keys, kChordKeyBufferSize, &chord, nullptr, key, false, identified);
}
