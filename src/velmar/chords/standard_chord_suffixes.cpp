/*
 * Gives a document without chord suffixes nine common ones from a constant table. Each row
 * supplies the degree pattern, from which the chord analysis generates the suffix elements, and
 * the chord tones, which are stored under the same new id for playback.
 */
#include "velmar/chords/standard_chord_suffixes.h"

#include <iterator>

#include "velmar/chords/chord_analysis.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/db/record_array_storage.h"

namespace {

constexpr uint16_t E = kChordDegreeExact;
constexpr uint16_t F = kChordDegreeFlat;
constexpr uint16_t S = kChordDegreeSharp;

struct StandardSuffix {
    uint16_t degrees[kChordDegreeRows];  // third, fifth, seventh, ninth, eleventh, thirteenth
    int16_t tones[6];                    // semitones above the root; 0 ends
};

// "m", "7", "m7", "M7", "9", "aug", "dim7", "sus", "m7b5".
constexpr StandardSuffix kStandardSuffixes[] = {
    {{F, E, 0, 0, 0, 0}, {3, 7}},
    {{E, E, F, 0, 0, 0}, {4, 7, 10}},
    {{F, E, F, 0, 0, 0}, {3, 7, 10}},
    {{E, E, E, 0, 0, 0}, {4, 7, 11}},
    {{E, E, F, E, 0, 0}, {4, 7, 10, 14}},
    {{E, S, 0, 0, 0, 0}, {4, 8}},
    {{F, F, 0, 0, 0, E}, {3, 6, 9}},
    {{S, E, 0, 0, 0, 0}, {5, 7}},
    {{F, F, F, 0, 0, 0}, {3, 6, 10}},
};

}  // namespace

int32_t AddStandardChordSuffixesIfNone()
{
    // One existing suffix of whatever kind blocks the whole set, so a call after a successful one
    // adds nothing.
    if (GetLastChordSuffixID() != 0)
        return 0;
    int32_t stored = 0;
    for (const StandardSuffix& suffix : kStandardSuffixes) {
        const uint16_t id = NewChordSuffixID();
        if (id == 0)
            return 0;
        CHSUFFIX elements[kGeneratedSuffixElements];
        InitSuffixElements(elements, kGeneratedSuffixElements);
        GenerateSuffixElements(suffix.degrees, elements, kGeneratedSuffixElements);
        // An element without a symbol ends the generated ones; those before it are appended in
        // order under the one id.
        for (int32_t i = 0; i < kGeneratedSuffixElements && elements[i].symbol != 0; ++i)
            if (SaveChordSuffixRecord(elements[i], id, kChordSuffixAppend) < 0)
                return 0;
        int32_t count = 0;
        // Only the tones before the zero tail are stored: {4, 7, 10} stops at count 3, so 6 bytes
        // are saved.
        while (count < int32_t(std::size(suffix.tones)) && suffix.tones[count] != 0)
            ++count;
        SaveOtherArrayData(kChordSuffixPlaybackTag, id, 0, suffix.tones, count * int32_t(sizeof(int16_t)), true);
        ++stored;
    }
    return stored;
}
