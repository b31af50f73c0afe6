// Preference sets for the tests, and their bytes turned into the other two
// forms older files were written in, byte by byte.
#pragma once

#include <cstring>
#include <utility>
#include <vector>

#include "kinetica/settings/preference_sets.h"

namespace kinetica_tests {

inline kinetica::InstrumentTechnique Technique(int16_t instrumentClass, const char* name, int16_t useFlags = 1)
{
    kinetica::InstrumentTechnique t;
    t.instrumentClass = instrumentClass;
    t.technique = 3;
    t.action1Kind = 2;
    t.action1Value1 = 64;
    t.filterKind = 4;
    t.useFlags = useFlags;
    std::strncpy(t.name, name, sizeof t.name - 1);
    std::strncpy(t.filterText, "strings, legato", sizeof t.filterText - 1);
    return t;
}

// A set "Strings" of version 8: a technique before any folder, an expanded
// folder with two techniques, a closed folder with one.
inline kinetica::PrefSet SampleSet()
{
    kinetica::PrefSet set;
    kinetica::SetPrefSetName(set, "Strings");
    set.settings.settingsVersion = 8;
    set.settings.hostVersion = 0x01020304;
    set.settings.anticipationMs = 120;
    kinetica::AppendTechnique(set, Technique(7, "Loose"));
    kinetica::AppendTechnique(set, Technique(100, "Bowed", 0x2));
    kinetica::AppendTechnique(set, Technique(7, "Legato"));
    kinetica::AppendTechnique(set, Technique(8, "Spiccato"));
    kinetica::AppendTechnique(set, Technique(100, "Plucked", 0));
    kinetica::AppendTechnique(set, Technique(9, "Pizzicato"));
    kinetica::LinkTechniqueParents(set);
    return set;
}

inline void Swap2(std::vector<uint8_t>& b, size_t at)
{
    std::swap(b[at], b[at + 1]);
}

inline void Reverse4(std::vector<uint8_t>& b, size_t at)
{
    std::swap(b[at], b[at + 3]);
    std::swap(b[at + 1], b[at + 2]);
}

inline void SwapHalves4(std::vector<uint8_t>& b, size_t at)
{
    std::swap(b[at], b[at + 2]);
    std::swap(b[at + 1], b[at + 3]);
}

// One packed set at `at` into the big-endian form; the bytes it spans.
inline size_t SetToBigEndian(std::vector<uint8_t>& b, size_t at)
{
    const size_t count = size_t(b[at + 72] | b[at + 73] << 8);
    Reverse4(b, at);
    Swap2(b, at + 4);
    Reverse4(b, at + 6);
    for (size_t w = 10; w < 72; w += 2)
        Swap2(b, at + w);
    Swap2(b, at + 72);
    for (size_t t = 0; t < count; ++t) {
        for (size_t w = 0; w < 30; w += 2)
            Swap2(b, at + 138 + 350 * t + w);
    }
    return 138 + 350 * count;
}

inline std::vector<uint8_t> ListToBigEndian(std::vector<uint8_t> b)
{
    const size_t sets = size_t(b[8] | b[9] << 8);
    Reverse4(b, 0);
    Reverse4(b, 4);
    Swap2(b, 8);
    Swap2(b, 10);
    Swap2(b, 12);
    size_t at = 14;
    for (size_t s = 0; s < sets; ++s)
        at += SetToBigEndian(b, at);
    return b;
}

// One packed set into the word-swapped form: the halves of its 32-bit
// words and the bytes of its texts swapped, its numbers kept.
inline std::vector<uint8_t> SetToWordSwapped(std::vector<uint8_t> b)
{
    const size_t count = size_t(b[72] | b[73] << 8);
    SwapHalves4(b, 0);
    SwapHalves4(b, 6);
    for (size_t i = 74; i < 138; i += 2)
        Swap2(b, i);
    for (size_t t = 0; t < count; ++t) {
        for (size_t i = 30; i < 350; i += 2)
            Swap2(b, 138 + 350 * t + i);
    }
    return b;
}

}  // namespace kinetica_tests
