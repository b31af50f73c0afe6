/*
 * Draws a chord's fretboard as a font glyph or as a diagram, chosen by a bit in fbData. To find a
 * glyph, the root and play keys are folded into one octave, made distinct and sorted, then
 * compared with the stored note sets of that root in turn. CompareNoteSets depends on ascending
 * lists, so folding and sorting must come first. The best set's glyph id goes back to
 * DrawChordFretboard, which measures the glyph, centres it and draws it.
 */
#include "velmar/chords/chord_fretboard_draw.h"

#include <algorithm>

#include "velmar/reports/chord_reports.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_play_keys.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/entry_chord.h"
#include "velmar/chords/fret_glyph_library.h"
#include "velmar/chords/fret_group.h"
#include "velmar/chords/measure_chord_drawing.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/records/fontspec.h"

namespace {

// How strongly a key shared by chord and note set speaks for the set, by
// its distance in semitones above the root.
constexpr int32_t kFretGlyphIntervalWeights[12] = {0, 14, 14, 4, 4, 17, 17, 7, 21, 21, 11, 11};
constexpr int32_t kFretGlyphChordKeys = 64;
constexpr int32_t kFretGlyphMaxPitchClasses = 256;
// Higher than any real mismatch count, so the first note set loaded always becomes the first
// candidate.
constexpr int32_t kFretGlyphNoMatch = 32767;
constexpr int32_t kFretGlyphOctave = 12;

int32_t FretGlyphIntervalWeight(int32_t key, int32_t root)
{
    // The remainder takes the sign of the dividend, so keys below the root need the correction:
    // key 58 over root 60 gives -2, then 10, with weight 11.
    int32_t distance = (key - root) % kFretGlyphOctave;
    if (distance < 0)
        distance += kFretGlyphOctave;
    return kFretGlyphIntervalWeights[distance];
}

int32_t FretGlyphKeysLeft(const int16_t* keys, int32_t from, int32_t count)
{
    int32_t n = 0;
    while (from + n < count && keys[from + n] != 0)
        ++n;
    return n;
}

}  // namespace

int16_t NormalizeToOctave(int32_t key, int32_t reference, const KeySpec& keySpec)
{
    const int32_t steps = keySpec.chromaticSteps > 0 ? keySpec.chromaticSteps : kFretGlyphOctave;
    // With reference 60 and twelve steps, key 74 becomes 62 and key 58 becomes 70.
    int32_t distance = (key - reference) % steps;
    if (distance < 0)
        distance += steps;
    return int16_t(reference + distance);
}

int32_t CollectPitchClasses(int16_t* keys, int32_t count, int32_t reference, const KeySpec& keySpec)
{
    int32_t n = 0;
    // The list is compacted in place. n never passes i, so no unread key is overwritten: 60, 0,
    // 72, 64 over reference 60 becomes 60, 64 and answers 2.
    for (int32_t i = 0; i < count && n < kFretGlyphMaxPitchClasses; ++i) {
        if (keys[i] == 0)
            continue;
        const int16_t key = NormalizeToOctave(keys[i], reference, keySpec);
        if (std::find(keys, keys + n, key) == keys + n)
            keys[n++] = key;
    }
    for (int32_t i = n; i < count; ++i)
        keys[i] = 0;
    return n;
}

void SortKeys(int16_t* keys, int32_t count)
{
    if (count > 1 && !std::is_sorted(keys, keys + count))
        std::sort(keys, keys + count);
}

int32_t CompareNoteSets(int32_t root, const int16_t* chordKeys, int32_t chordCount, const int16_t* setKeys,
                        int32_t setCount, int32_t* weight)
{
    // A merge walk. Chord 60 64 67 against set 60 63 67 over root 60 matches 60, counts 63 and 64
    // as mismatches and matches 67, giving 2 mismatches and weight 7.
    int32_t i = 0;
    int32_t j = 0;
    int32_t mismatches = 0;
    int32_t largest = 0;
    for (;;) {
        const bool chordEnded = i >= chordCount || chordKeys[i] == 0;
        const bool setEnded = j >= setCount || setKeys[j] == 0;
        if (!chordEnded && !setEnded && chordKeys[i] == setKeys[j]) {
            largest = std::max(largest, FretGlyphIntervalWeight(chordKeys[i], root));
            ++i;
            ++j;
            continue;
        }
        // When both lists end together nothing is left to count, so this branch also ends a
        // perfect match.
        if (chordEnded) {
            mismatches += FretGlyphKeysLeft(setKeys, j, setCount);
            break;
        }
        if (setEnded) {
            mismatches += FretGlyphKeysLeft(chordKeys, i, chordCount);
            break;
        }
        ++mismatches;
        if (chordKeys[i] < setKeys[j])
            ++i;
        else
            ++j;
    }
    if (weight)
        *weight = largest;
    return mismatches;
}

int32_t FindFretGlyphForChord(const ChordAssign& chord, bool search, const KeySpec& key)
{
    // One place more than the play keys can fill, because the root is put in front of them.
    int16_t keys[kFretGlyphChordKeys + 1] = {};
    const int16_t rootKey = chord.GetRootKey(key);
    keys[0] = rootKey;
    int32_t count = 1 + BuildChordPlayKeys(chord, keys + 1, kFretGlyphChordKeys, true, key);
    const int32_t reference = key.StepToMidiKey(0, 0);
    count = CollectPitchClasses(keys, count, reference, key);
    SortKeys(keys, count);
    // The root is folded with the same reference as the keys, so that it lines up with them for
    // the lookup and the weights.
    const int16_t root = NormalizeToOctave(rootKey, reference, key);
    if (!search)
        return -1;

    int16_t best = 0;
    int32_t bestWeight = 0;
    int32_t bestMismatch = kFretGlyphNoMatch;
    FretGlyphNoteSet set;
    // The sets are numbered from 0 and the first missing one ends the search; k >= 0 ends it
    // should the 16-bit counter wrap.
    for (int16_t k = 0; k >= 0 && set.Load(root, k); ++k) {
        int16_t setKeys[kFretGlyphNoteSetKeys] = {};
        const int32_t n = set.CountKeys();
        for (int32_t i = 0; i < n; ++i)
            setKeys[i] = set.keys[i];
        int32_t weight = 0;
        const int32_t mismatches = CompareNoteSets(root, keys, count, setKeys, n, &weight);
        // A later set needs fewer mismatches and no lower weight. One with 1 mismatch and weight 7
        // does not displace one with 2 and weight 17, and on equal mismatches the earlier set
        // stays.
        if (mismatches < bestMismatch && weight >= bestWeight) {
            best = k;
            bestMismatch = mismatches;
            bestWeight = weight;
            if (mismatches == 0)
                break;
        }
    }
    // The set object now holds the last attempt, not the winner, so the winner is loaded again.
    // This fails when the root has no sets, as best is then still 0.
    if (!set.Load(root, best))
        return -1;
    return set.glyphId;
}

int32_t FindFretGlyphForLegacyChord(const ENTRYCHORD& legacy, bool search, const KeySpec& key)
{
    ChordAssign chord;
    legacy.ToChordAssign(-1, 100, 100, chord);
    return FindFretGlyphForChord(chord, search, key);
}

void DrawChordFretboard(const ChordAssign& chord, int32_t baseline, int32_t x, bool search, const KeySpec& key,
                        ChordPlacement* placement, bool differs)
{
    DrawColorGuard colour;
    // A fretboard drawn only because hidden items show takes the hidden colour.
    SetChordPieceColor((chord.showPlay & kChordShowFretboard) == 0, differs);
    const int32_t y = baseline + chord.fbLineadd + chord.lineadd;
    if (chord.fbData & kChordGlyphFretboard) {
        FONTSPEC saved{};
        saved.SaveCurrent();
        const int32_t id = FindFretGlyphForChord(chord, search, key);
        if (id != -1) {
            // The first pass only measures. With x 100 and end 140, x moves to 80 for the drawing
            // pass, and placement later records that moved x.
            const int32_t end = DrawChordSuffixDataById(uint16_t(id), y, x, false, nullptr, false);
            x -= (end - x) / 2;
            DrawChordSuffixDataById(uint16_t(id), y, x, true, nullptr, false);
        }
        saved.RestoreCurrent();
    } else {
        // A group that is not stored (or a key of other than twelve steps,
        // where nothing is loaded) draws the group's default diagram.
        FretGroup group;
        group.LoadForChord(chord, false, key);
        group.DrawForChord(x * 64, y * 64, chord, key);
    }
    if (placement) {
        placement->scales.CaptureCurrent();
        placement->x = x * 64;
        placement->y = y * 64;
    }
}
