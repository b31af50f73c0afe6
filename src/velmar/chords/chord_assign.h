// ChordAssign: a chord symbol assigned to a staff measure (detail record
// 1104, keyed by staff and measure; chord n fills the three 10-byte
// incidences 3n to 3n+2). Its root and bass are named relative to the key in
// effect: a scale degree and a chromatic alteration.
#pragma once

#include <cstdint>

class KeySpec;

constexpr uint16_t kChordAssignTag = 1104;
constexpr int16_t kChordAssignIncidents = 3;
// The highest index a walk over the chords of a staff measure reaches.
constexpr int16_t kLastChordIndex = 0x7FFF;

// Fields of the root and bass words.
constexpr uint16_t kChordDegreeMask = 0x001F;
constexpr uint16_t kChordAlterationMask = 0x0F00;
constexpr int32_t kChordAlterationShift = 8;

#pragma pack(push, 2)
struct ChordAssign {
    uint16_t showPlay = 0x60E0;  // root word
    uint16_t altBass = 0;        // bass word
    int16_t suffix = 0;
    int16_t posadd = 12;  // VVPU
    int16_t lineadd = 144;  // VVPU
    uint16_t capoData = 0;
    int16_t fbPosadd = 0;
    int16_t fbLineadd = 0;
    uint16_t fbStyleID = 0;
    uint16_t fbData = 0;
    int32_t horzDav = 0;  // VDU from the measure's start
    int16_t chPercent = 100;
    uint16_t fbPercent = 100;
    uint16_t reserved = 0;

    // Chord `index` of the staff measure: true only when all three
    // incidences loaded. `count` (when given) gets the staff measure's
    // number of chords.
    bool Load(int16_t staff, int16_t measure, int16_t index, int16_t* count = nullptr);
    // Stores the three incidences of chord `index`.
    bool Save(int16_t staff, int16_t measure, int16_t index) const;

    // The MIDI key of the root (bass) in the key: its degree counted from
    // the tonic, altered.
    int16_t GetRootKey(const KeySpec& keySpec) const;
    int16_t GetBassKey(const KeySpec& keySpec) const;
};
#pragma pack(pop)
static_assert(sizeof(ChordAssign) == 30);

// Whether the staff measure holds a chord assignment (detail record 1104).
bool ChordAssignExists(int16_t staff, int16_t measure);

// The degree (bits 0-4) and the signed 4-bit alteration (bits 8-11) of a
// root or bass word.
int16_t ChordWordDegree(uint16_t word);
int16_t ChordWordAlteration(uint16_t word);
