// The staff row of the instrument list and mixer model (`STAFFINFO`) with
// its six channel entries, and the on/off setting value they carry.
//
// Rows live in an STVLIST, which moves them as bytes; copying them follows
// the value rules below, which leave the destination's bits that do not
// belong to the copied value as they were.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist_relocatable.h"

// An int16 value with an on switch: bit 0 of its word. The word's other bits
// belong to whoever holds the setting and are not part of the value.
struct MixerSetting {
    int16_t value = 0;
    uint32_t word = 0;

    MixerSetting() = default;
    // A new setting takes the value and the on bit only.
    MixerSetting(const MixerSetting& other) : value(other.value), word(other.word & 1u) {}
    // Copies the value and the on bit; the other bits of this word stay.
    MixerSetting& operator=(const MixerSetting& other);

    bool IsOn() const { return (word & 1u) != 0; }
    void SetOn(bool on) { word = on ? (word | 1u) : (word & ~1u); }
};

// Switches of a channel entry's state flags.
enum : uint32_t {
    kStaffChannelSwitchA = 0x1,
    kStaffChannelSwitchB = 0x2,
};

constexpr int16_t kStaffChannelDefaultLevel = 101;
constexpr int kStaffChannelEntryCount = 6;

// One channel entry of a staff row.
struct STAFFCHANNELINFO {
    int16_t id = 0;
    MixerSetting setting;
    uint32_t stateFlags = 0;  // bits 0 and 1 are the entry's two switches
    int16_t level = kStaffChannelDefaultLevel;

    STAFFCHANNELINFO() = default;
    // A default entry, then assigned from the other one.
    STAFFCHANNELINFO(const STAFFCHANNELINFO& other) { *this = other; }
    // Copies id, setting, the two switches one by one (the destination's other
    // flag bits stay) and level.
    STAFFCHANNELINFO& operator=(const STAFFCHANNELINFO& other);
};

// One staff row of the model.
struct STAFFINFO {
    int32_t key = 0;
    MixerSetting setting;
    STAFFCHANNELINFO channels[kStaffChannelEntryCount];

    STAFFINFO() = default;
    // Six default entries, then assigned from the other row.
    STAFFINFO(const STAFFINFO& other);
    // Key and setting, then the six entries in order; nothing for itself.
    STAFFINFO& operator=(const STAFFINFO& other);
};
STV_LIST_RELOCATABLE(MixerSetting);
STV_LIST_RELOCATABLE(STAFFCHANNELINFO);
STV_LIST_RELOCATABLE(STAFFINFO);
