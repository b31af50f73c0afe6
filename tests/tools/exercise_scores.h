// The music of the practice exercises the program ships (one document per
// exercise of the exercise wizard's catalogue): their meter, key and layer-1
// entries, measure by measure. The writer stores them; the tests read the
// shipped documents back against them.
#pragma once

#include <cstdint>
#include <vector>

#include "support/score_building.h"

namespace exercise_scores {

struct Exercise {
    const char* name;            // the catalogue's section name, the document's base name
    int32_t meterPreset;         // the set-up wizard's meter preset: 3 is 3/4, 4 is 4/4
    uint16_t key;                // 0 C major, 256 A minor
    std::vector<std::vector<ScoreEntry>> measures;
};

constexpr int16_t kEighth = 512;
constexpr int16_t kQuarter = 1024;
constexpr int16_t kHalf = 2048;
constexpr int16_t kDottedHalf = 3072;
constexpr int16_t kWhole = 4096;
constexpr uint16_t kCMajor = 0;
constexpr uint16_t kAMinor = 256;

// Notes of one duration on the steps (counted from the key's tonic in the
// middle octave: 7 is the tonic an octave up).
inline std::vector<ScoreEntry> Run(int16_t duration, std::initializer_list<int16_t> steps)
{
    std::vector<ScoreEntry> entries;
    for (const int16_t step : steps)
        entries.push_back({duration, {{step}}});
    return entries;
}

inline std::vector<ScoreEntry> Then(std::vector<ScoreEntry> first, const std::vector<ScoreEntry>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// The leading note of the harmonic minor: the seventh step raised.
inline ScoreEntry Raised(int16_t duration, int16_t step)
{
    return {duration, {{step, 1}}};
}

inline const std::vector<Exercise>& Exercises()
{
    static const std::vector<Exercise> all = {
        {"ScaleMajorOneOctave", 4, kCMajor,
         {Run(kQuarter, {0, 1, 2, 3}), Run(kQuarter, {4, 5, 6, 7}), Run(kQuarter, {7, 6, 5, 4}),
          Run(kQuarter, {3, 2, 1, 0}), Run(kWhole, {0})}},
        {"ScaleMajorTwoOctaves", 4, kCMajor,
         {Run(kEighth, {0, 1, 2, 3, 4, 5, 6, 7}), Run(kEighth, {8, 9, 10, 11, 12, 13, 14, 13}),
          Run(kEighth, {12, 11, 10, 9, 8, 7, 6, 5}), Then(Run(kEighth, {4, 3, 2, 1}), Run(kHalf, {0}))}},
        {"ScaleMinorNatural", 4, kAMinor,
         {Run(kQuarter, {0, 1, 2, 3}), Run(kQuarter, {4, 5, 6, 7}), Run(kQuarter, {7, 6, 5, 4}),
          Run(kQuarter, {3, 2, 1, 0}), Run(kWhole, {0})}},
        {"ScaleMinorHarmonic", 4, kAMinor,
         {Run(kQuarter, {0, 1, 2, 3}), Then(Run(kQuarter, {4, 5}), {Raised(kQuarter, 6), {kQuarter, {{7}}}}),
          Then({{kQuarter, {{7}}}, Raised(kQuarter, 6)}, Run(kQuarter, {5, 4})), Run(kQuarter, {3, 2, 1, 0}),
          Run(kWhole, {0})}},
        {"ArpeggioTriads", 3, kCMajor,
         {Run(kQuarter, {0, 2, 4}), Run(kQuarter, {3, 5, 7}), Run(kQuarter, {4, 6, 8}), Run(kQuarter, {7, 4, 2}),
          Run(kDottedHalf, {0})}},
        {"ArpeggioSevenths", 4, kCMajor,
         {Run(kQuarter, {0, 2, 4, 6}), Run(kQuarter, {7, 6, 4, 2}), Run(kQuarter, {4, 6, 8, 10}),
          Run(kQuarter, {11, 10, 8, 6}), Run(kWhole, {7})}},
        {"IntervalThirds", 4, kCMajor,
         {Run(kEighth, {0, 2, 1, 3, 2, 4, 3, 5}), Then(Run(kEighth, {4, 6, 5, 7}), Run(kHalf, {7})),
          Run(kEighth, {7, 5, 6, 4, 5, 3, 4, 2}), Then(Run(kEighth, {3, 1, 2, 0}), Run(kHalf, {0}))}},
        {"LongTones", 4, kCMajor,
         {Run(kWhole, {0}), Run(kWhole, {2}), Run(kWhole, {4}), Run(kWhole, {7}), Run(kWhole, {7}),
          Run(kWhole, {4}), Run(kWhole, {2}), Run(kWhole, {0})}},
    };
    return all;
}

}  // namespace exercise_scores
