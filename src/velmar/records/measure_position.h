// Positions in the music as measure m, VDU p inside it, and inclusive ranges
// of such positions: how staff-style assignments, playback ranges, clip
// packets and region durations speak of time.
//
// The layouts are fixed (they sit inside stored records): `MeasPos` is 6
// bytes, `MeasRange` 12, both packed.
#pragma once

#include <cstdint>

struct EREGION;
struct STVMUSICPOINT;

// The position that stands for the end of a measure, whatever its length:
// after every real position in it.
constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;
// Measures are counted in 16 bits; no position lies after this measure.
constexpr int16_t kLastMeasure = 0x7FFF;

#pragma pack(push, 1)

struct MeasPos {
    int16_t measure = 0;   // 1-based; 0 only in the blank position (0, 0)
    int32_t position = 0;  // VDU from the start of the measure, or kEndOfMeasure

    MeasPos() = default;
    MeasPos(int16_t measureNumber, int32_t vdu) : measure(measureNumber), position(vdu) {}

    bool operator==(const MeasPos& other) const { return measure == other.measure && position == other.position; }
    bool operator!=(const MeasPos& other) const { return !(*this == other); }

    // One unit step without measure lengths: the last position of a measure
    // is the end marker, the next one is the start of the next measure.
    // False, unchanged, at (32767, end) forwards and (1, 0) backwards.
    bool StepForward();
    bool StepBack();

    // Moves by n VDU using the measures' durations. Inclusive: the last VDU
    // of a measure is written as the end marker. Exclusive: a position equal
    // to the measure's duration (just past its end) is allowed. True when the
    // position changed.
    bool Advance(int32_t n, bool inclusive);
    // False when the move runs past the start of measure 1, which leaves (1, 0).
    bool Retreat(int32_t n, bool inclusive);
    bool AdvanceOne() { return Advance(1, false); }
    bool RetreatOne() { return Retreat(1, false); }

    // The point's measure and position; its list and slot are dropped.
    void FromMusicPoint(const STVMUSICPOINT& point);
    void AddMeasures(int16_t n);
    // False, leaving (1, 0), when the measure would not stay above 0.
    bool SubtractMeasures(int16_t n);
};
static_assert(sizeof(MeasPos) == 6);

// Ordered by measure, then position, both signed. A sort comparator: -1, 0, 1;
// a null pointer sorts before any position.
int CompareMeasPos(const MeasPos* a, const MeasPos* b);

// Both ends inclusive: (m, 0) to (m, end) is all of measure m.
struct MeasRange {
    MeasPos start;
    MeasPos end;

    void Init(const MeasPos& first, const MeasPos& last);
    // From position p for n VDU: the end is moved inclusively by n and, unless
    // it became the end marker, stepped back to the last VDU covered.
    void SetFromPosAndLength(const MeasPos& p, int32_t n);
    // The region's start and end measures and positions.
    void InitFromEntries(const EREGION& region);
    // Reverses each end's 16-bit measure and 32-bit position, for data of the
    // other byte order.
    void SwapBytes();

    bool operator==(const MeasRange& other) const { return start == other.start && end == other.end; }
    bool operator!=(const MeasRange& other) const { return !(*this == other); }
    // By start, then by end.
    bool Less(const MeasRange& other) const;
    bool LessOrEqual(const MeasRange& other) const;
    bool Greater(const MeasRange& other) const;
    bool GreaterOrEqual(const MeasRange& other) const;
    bool Contains(const MeasRange& other) const;
    // start <= p <= end, measures compared first: a point at the exact end
    // position lies inside.
    bool Contains(const MeasPos& p) const;

    // The VDU the range covers, measure by measure.
    int32_t CalcDuration() const;
    // Splits before p: out becomes (p, end) and this (start, p stepped back).
    // False when p is at or before the start or after the end (or out is null).
    bool SplitAt(const MeasPos& p, MeasRange* out);

    // Whether a and b share a position (touching ends share one); the shared
    // part goes to out when given.
    static bool Intersect(const MeasRange& a, const MeasRange& b, MeasRange* out);
    // Out becomes (earlier start, later end) in every case; true when a and b
    // overlap or adjoin, so that out covers nothing that neither covers.
    static bool Union(const MeasRange& a, const MeasRange& b, MeasRange* out);
};
static_assert(sizeof(MeasRange) == 12);

#pragma pack(pop)

// Whether b starts exactly one step after a ends.
bool MeasRangesAdjoin(const MeasRange& a, const MeasRange& b);

// Two 16-bit numbers packed in 32 bits, as the selection lists keep them: the
// high end in the upper half, the low end in the lower half (in memory the
// low end comes first).
struct ShortRange {
    int16_t low = 0;
    int16_t high = 0;

    static uint32_t Pack(int16_t low, int16_t high) { return (uint32_t(uint16_t(high)) << 16) | uint16_t(low); }
    static int16_t Low(uint32_t packed) { return int16_t(uint16_t(packed & 0xFFFFu)); }
    static int16_t High(uint32_t packed) { return int16_t(uint16_t(packed >> 16)); }

    // Whether the two ranges share a number; the shared range, packed, goes to
    // out when given.
    static bool Intersect(uint32_t a, uint32_t b, uint32_t* out);
};
static_assert(sizeof(ShortRange) == 4);
