/*
 * Turns one chord symbol into a flat list of MIDI keys by appending, in a fixed order, the root,
 * the bass, the chord tones and the keys of the fretboard diagram. Flags stored in the chord
 * choose which sources take part. They share one running count that bounds every write to the
 * caller's array, and a key given by two sources is listed twice.
 */
#include "velmar/chords/chord_play_keys.h"

#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/fret_group.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/key_spec.h"

namespace {

constexpr int16_t kChordPlayMajorTriad[2] = {4, 7};
constexpr int16_t kChordPlayMinorTriad[2] = {3, 7};
// Incidences of a suffix's chord tones read at most.
constexpr int16_t kChordPlayToneIncidences = 64;

}  // namespace

int32_t BuildChordPlayKeys(const ChordAssign& chord, int16_t* keys, int32_t maximum, bool withSuffix,
                           const KeySpec& keySpec)
{
    if (!keys || maximum <= 0)
        return 0;
    for (int32_t i = 0; i < maximum; ++i)
        keys[i] = 0;
    // A root key of 0 is taken as no root: the answer is 0 and the array stays cleared.
    const int16_t root = chord.GetRootKey(keySpec);
    if (root == 0)
        return 0;
    int32_t n = 0;
    // Written before its flag is tested. Without play root the count stays 0 and the next key
    // added overwrites this slot, so callers must go by the returned count.
    keys[0] = root;
    if (chord.showPlay & kChordPlayRoot)
        n = 1;
    auto add = [&](int32_t key) {
        if (n < maximum)
            keys[n++] = int16_t(key);
    };
    // Both bits must be set. With 12 chromatic steps a bass key of 60 is listed as 36.
    if ((chord.altBass & (kChordPlayRoot | kChordShowRoot)) == (kChordPlayRoot | kChordShowRoot))
        add(chord.GetBassKey(keySpec) - 2 * keySpec.chromaticSteps);
    if ((chord.showPlay & kChordPlayTones) || withSuffix) {
        bool fromSuffix = false;
        if (chord.suffix != 0) {
            ChordSuffixPlayback tones;
            int16_t count = 0;
            // Finding incidence 0 is enough to rule out the plain triad below, even when its
            // intervals are all zero. The same call yields the count that bounds the loop.
            if (LoadOtherRecord(kChordSuffixPlaybackTag, uint16_t(chord.suffix), 0, &tones, &count)) {
                fromSuffix = true;
                if (count > kChordPlayToneIncidences)
                    count = kChordPlayToneIncidences;
                for (int16_t incidence = 0; incidence < count && n < maximum; ++incidence) {
                    if (incidence > 0 && !LoadOtherRecord(kChordSuffixPlaybackTag, uint16_t(chord.suffix),
                                                           incidence, &tones, nullptr))
                        break;
                    for (int16_t interval : tones.keys)
                        if (interval != 0)
                            add(root + interval);
                }
            }
        }
        if (!fromSuffix) {
            // A lower-case chord is taken as minor: root 60 adds 63 and 67, where the major triad
            // adds 64 and 67.
            const int16_t* triad = (chord.showPlay & kChordLowerCase) ? kChordPlayMinorTriad : kChordPlayMajorTriad;
            add(root + triad[0]);
            add(root + triad[1]);
        }
    }
    if ((chord.showPlay & kChordPlayFretboard) && !(chord.fbData & kChordGlyphFretboard) && n < maximum) {
        FretGroup group;
        if (group.LoadForChord(chord, false, keySpec)) {
            const int16_t capo = (chord.capoData & kChordCapoOn) ? chord.GetCapoFret() : 0;
            n += group.GetCurrentPitches(keys + n, maximum - n, capo);
        }
    }
    return n;
}

int32_t ChordAssign::CollectKeys(int16_t* keys, int32_t maximum, bool withSuffix, const KeySpec& keySpec) const
{
    return BuildChordPlayKeys(*this, keys, maximum, withSuffix, keySpec);
}
