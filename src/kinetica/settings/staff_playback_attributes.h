// The playback attributes of one staff as the model carries them per cell:
// what instrument it is (from its name, notation style and transposition),
// its names, device, patch and library, channel words, and how it sits in
// bracket and brace groups. Built once per staff before a run; the passes
// ask it the predicates below.
#pragma once

#include <cstdint>
#include <vector>

#include "kinetica/model/kn_string.h"
#include "stv/plugins/plugin_interface.h"

namespace kinetica {

// instrumentBits: the low byte an instrument number, above it the class.
constexpr uint32_t kInstrumentSustaining = 0x100;
constexpr uint32_t kInstrumentWind = 0x200;
constexpr uint32_t kInstrumentWoodwind = 0x400;
constexpr uint32_t kInstrumentBrass = 0x800;
constexpr uint32_t kInstrumentString = 0x1000;
constexpr uint32_t kInstrumentPlucked = 0x2000;
constexpr uint32_t kInstrumentKeyboard = 0x4000;
constexpr uint32_t kInstrumentUnpitchedPercussion = 0x8000;
constexpr uint32_t kInstrumentPitchedPercussion = 0x10000;
constexpr uint32_t kInstrumentVoice = 0x20000;
constexpr uint32_t kInstrumentOrganFamily = 0x100000;
constexpr uint32_t kInstrumentHarpsichordFamily = 0x200000;

constexpr uint32_t kWordPiano = 0x4050;
constexpr uint32_t kWordSmallEnsemblePiano = 0x4064;
constexpr uint32_t kWordOrgan = 0x104054;

// attributeFlags.
constexpr uint16_t kStaffSolo = 0x1;
constexpr uint16_t kStaffSectionLeader = 0x2;
constexpr uint16_t kStaffEnsembleKeyboardLower = 0x4;
constexpr uint16_t kStaffInBracket = 0x8;
constexpr uint16_t kStaffNotLastOfGroup = 0x20;
constexpr uint16_t kStaffKeyboardLike = 0x40;
constexpr uint16_t kStaffBraceFirst = 0x80;
constexpr uint16_t kStaffBraceLast = 0x100;
constexpr uint16_t kStaffNoPlaybackEntry = 0x1000;

struct StaffPlaybackAttributes {
    KnString staffName;  // canonical, for the dictionary
    KnString plainName;
    KnString deviceName;
    KnString patchName;
    KnString libraryName;
    int16_t channel = 0;
    int16_t channelWord2 = 0;
    int16_t channelWord3 = 0;
    int16_t notationStyle = 0;
    int16_t frameHolderWord = 0;
    int16_t transposition = 0;
    int16_t staffNumber = 0;
    int16_t slot = 0;
    int16_t braceFirst = 0;
    int16_t braceLast = 0;
    int16_t groupFirst = 0;
    int16_t groupLast = 0;
    int16_t unitNumber = 0;
    uint32_t instrumentBits = 0;
    uint16_t attributeFlags = 0;

    int32_t InstrumentNumber() const { return int32_t(instrumentBits & 0xFF); }
    uint32_t ClassBits() const { return instrumentBits & ~0xFFu; }
    void AddAttributeFlags(uint16_t bits) { attributeFlags = uint16_t(attributeFlags | bits); }

    bool IsSustaining() const { return (instrumentBits & kInstrumentSustaining) != 0; }
    bool IsPlainSustaining() const { return (instrumentBits & 0xFFF00) == kInstrumentSustaining; }
    bool IsString() const { return (instrumentBits & kInstrumentString) != 0; }
    bool IsBrass() const { return (instrumentBits & kInstrumentBrass) != 0; }
    bool IsWoodwind() const { return (instrumentBits & kInstrumentWoodwind) != 0; }
    bool IsWind() const { return (instrumentBits & kInstrumentWind) != 0; }
    bool IsPlainWind() const { return IsWind() && !IsWoodwind() && !IsBrass(); }
    bool IsPiano() const { return InstrumentNumber() == 0x50 || InstrumentNumber() == 0x64; }
    bool IsOrgan() const { return InstrumentNumber() == 0x54; }
    bool IsOrganFamily() const { return (instrumentBits & kInstrumentOrganFamily) != 0; }
    bool IsHarpsichord() const { return InstrumentNumber() == 0x52; }
    bool IsHarp() const { return InstrumentNumber() == 0x53; }
    bool IsGuitar() const { return InstrumentNumber() == 0x1E; }
    bool IsTrumpet() const { return InstrumentNumber() == 0x15; }
    bool IsTimpani() const { return InstrumentNumber() == 0x41; }
    bool IsUnpitchedPercussion() const { return (instrumentBits & kInstrumentUnpitchedPercussion) != 0; }
    bool IsMallets() const { return (instrumentBits & kInstrumentPitchedPercussion) != 0; }
    bool IsDrums() const { return IsTimpani() || IsUnpitchedPercussion(); }
    bool IsAnyPercussion() const { return IsDrums() || IsMallets(); }
    bool IsKeyboardLike() const { return (attributeFlags & kStaffKeyboardLike) != 0; }
    bool IsBraceFirst() const { return (attributeFlags & kStaffBraceFirst) != 0; }
    bool IsBraceLast() const { return (attributeFlags & kStaffBraceLast) != 0; }
    bool HasSoloName() const { return (attributeFlags & kStaffSolo) != 0; }
    bool HasFlag1() const { return (attributeFlags & kStaffSectionLeader) != 0; }
    bool HasNoPlaybackEntry() const { return (attributeFlags & kStaffNoPlaybackEntry) != 0; }
    // The patch is one of the solo-violin or solo-cello libraries (names
    // are kept in lower case).
    bool UsesSoloStringLibrary() const
    {
        return patchName.Contains("thevellacorde") || patchName.Contains("marlequin");
    }
};

// The records of a region's staves, addressed by 1-based slot, with the
// number of seating units they form.
struct StaffAttributeTable {
    std::vector<StaffPlaybackAttributes> records;  // element 0 unused
    int16_t unitCount = 0;

    int16_t Count() const { return int16_t(records.empty() ? 0 : records.size() - 1); }
    StaffPlaybackAttributes& At(int16_t slot) { return records[size_t(slot)]; }
};

// Sets the instrument word of a dictionary code ("Flte", "Pian" ...); any
// other code clears it.
void ClassifyByNameCode(StaffPlaybackAttributes& record, uint32_t code);
void BuildStaffPlaybackAttributes(StaffPlaybackAttributes& record, int16_t slot, const stvabi::STVREGION& region);
// One record per slot of the region, then the bracket and brace groups,
// the neighbour rule for unclassified staves and the seating units.
void BuildStaffAttributeTable(StaffAttributeTable& table, const stvabi::STVREGION& region);

}  // namespace kinetica
