// The rows of the instrument list and mixer model: a staff row (`STAFFINFO`)
// with its six channel entries, an audio-track row (`AUDIOTRACKINFO`), and
// the recording input item they carry (`INPUTCHANNELINFO`).
//
// Rows live in an STVLIST, which moves them as bytes; copying them follows
// the value rules below, which leave the destination's bits that do not
// belong to the copied value as they were.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist_relocatable.h"

// A recording input: an input channel with its armed bit (bit 0 of the
// flags). The flags' other bits belong to whoever holds the item.
struct INPUTCHANNELINFO {
    int16_t channel = 0;
    uint32_t flags = 0;

    INPUTCHANNELINFO() = default;
    INPUTCHANNELINFO(int16_t inputChannel, bool armed) : channel(inputChannel), flags(armed ? 1u : 0u) {}
    // A new item takes the channel and the armed bit only.
    INPUTCHANNELINFO(const INPUTCHANNELINFO& other) : channel(other.channel), flags(other.flags & 1u) {}
    // Copies the channel and the armed bit; the other bits of this item stay.
    INPUTCHANNELINFO& operator=(const INPUTCHANNELINFO& other);

    bool IsArmed() const { return (flags & 1u) != 0; }
    void SetArmed(bool armed) { flags = armed ? (flags | 1u) : (flags & ~1u); }
};

// Flags of a channel entry.
enum : uint32_t {
    kStaffEntryMuted = 0x1,   // the spec entry's play bit is clear
    kStaffEntrySoloed = 0x2,  // the spec entry's solo bit
};

constexpr int16_t kStaffChannelDefaultPatchKind = 101;
constexpr int kStaffChannelEntryCount = 6;
// The input channel of the primary and secondary entries, which take no input.
constexpr int16_t kNoLayerInputChannel = -3;

// One channel entry of a staff row: 0-3 layers 1-4, 4 primary, 5 secondary.
struct STAFFCHANNELINFO {
    int16_t instrument = 0;  // -1 none
    INPUTCHANNELINFO input;
    uint32_t flags = 0;      // kStaffEntryMuted, kStaffEntrySoloed
    int16_t patchKind = kStaffChannelDefaultPatchKind;

    STAFFCHANNELINFO() = default;
    // A default entry, then assigned from the other one.
    STAFFCHANNELINFO(const STAFFCHANNELINFO& other) { *this = other; }
    // Copies instrument, input, the two flags one by one (the destination's
    // other flag bits stay) and patch kind.
    STAFFCHANNELINFO& operator=(const STAFFCHANNELINFO& other);

    bool IsMuted() const { return (flags & kStaffEntryMuted) != 0; }
    bool IsSoloed() const { return (flags & kStaffEntrySoloed) != 0; }
    void SetFlag(uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }
};

// One staff row of the model.
struct STAFFINFO {
    int32_t nameOffset = 0;      // of the row's name in the model's names list
    INPUTCHANNELINFO staffInput; // the staff-level recording input
    STAFFCHANNELINFO entries[kStaffChannelEntryCount];

    STAFFINFO() = default;
    // Six default entries, then assigned from the other row.
    STAFFINFO(const STAFFINFO& other);
    // Name offset and staff input, then the six entries in order; nothing
    // for itself.
    STAFFINFO& operator=(const STAFFINFO& other);
};

// One audio-track row of the model.
struct AUDIOTRACKINFO {
    int32_t nameOffset = 0;
    uint8_t armed = 0;
    uint8_t muted = 0;
    uint8_t soloed = 0;
    int16_t volume = 127;  // hundredths of a decibel; -32768 silent
    int16_t pan = 64;      // 0-127, 64 centre
};

STV_LIST_RELOCATABLE(INPUTCHANNELINFO);
STV_LIST_RELOCATABLE(STAFFCHANNELINFO);
STV_LIST_RELOCATABLE(STAFFINFO);
