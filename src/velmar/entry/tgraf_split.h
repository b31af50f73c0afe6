// Splitting the entries of a frame at a position: the fractions the tuplet
// cut is computed in, and the voice walk it needs. The members live on
// LTGRAF (tgraf.h).
#pragma once

#include <cstdint>
#include "velmar/records/entry_flags.h"

class TENTRY;

// Entry flag words of the filler rests a split inserts.
constexpr uint32_t kFillerRestFlags = 0x81000000;
constexpr uint32_t kFillerRestVoice2Flags = 0x91000000;

struct Fraction {
    int32_t numerator = 0;
    int32_t denominator = 1;

    // A denominator 0 makes the numerator 1; a numerator 0 the denominator
    // 1; otherwise both are divided by their greatest common divisor.
    void Reduce();
    void Set(int32_t n, int32_t d)
    {
        numerator = n;
        denominator = d;
        Reduce();
    }
};

// The products are formed in 64 bits and reduced before they are narrowed,
// so that long tuplets cut at long spans keep their value.
Fraction MultiplyFractions(const Fraction& a, const Fraction& b);
Fraction DivideFractions(const Fraction& a, const Fraction& b);

// The next voice-2 entry after `index`, passing over valid voice-1 entries;
// -1 when an invalid entry or the count comes first, or for a negative index.
int32_t NextVoice2EntryIndex(const TENTRY* entries, int32_t count, int32_t index);
