// Alternate notation of one layer of a staff or staff style: which of the six
// alternate kinds it shows instead of ordinary notes, and eleven switches
// saying which elements of the music stay visible. The staff code keeps the
// value; spacing and frame layout read the answers derived from it; the
// document upgrade converts the older form.
#pragma once

#include <cstdint>

// Kinds (0 = ordinary notation).
enum : uint32_t {
    kAltNotationNormal = 0,
    kAltNotationBeatSlashes = 1,
    kAltNotationSlashNoteheads = 2,
    kAltNotationOneBarRepeat = 3,
    kAltNotationTwoBarRepeat = 4,
    kAltNotationRests = 5,
    kAltNotationBlank = 6,
    kAltNotationKindCount = 7,  // kinds 0 to 6
};
constexpr int32_t kAltNotationSwitchCount = 11;

// Resource string ids of the kinds' names.
enum : int32_t {
    kAltNotationNameKind1 = 8504,
    kAltNotationNameKind2 = 8505,
    kAltNotationNameKinds5And6 = 8506,
    kAltNotationNameKind3 = 8507,
    kAltNotationNameKind4 = 8508,
    kAltNotationNameNormalOld = 8511,
};

// Entry layout bits that frame layout clears on the layer's entries.
enum : uint16_t {
    kAltLayoutBit1 = 0x01,
    kAltLayoutBit4 = 0x04,
    kAltLayoutBit8 = 0x08,
    kAltLayoutBit20 = 0x20,
};

#pragma pack(push, 1)

// The older form: three switches T1-T3 and a fourth T4 set only by the older
// defaults.
struct OldAltNotationInfo {
    uint32_t kind = 0;
    int16_t layer = 0;
    uint8_t t1 = 0;
    uint8_t t2 = 0;
    uint8_t t3 = 0;
    uint8_t extra1 = 0;  // becomes the first extra setting
    uint8_t extra2 = 0;  // becomes the second extra setting
    uint8_t t4 = 0;

    // Sets T1-T4 for the kind; answers the kind's name string id (0 for an
    // unknown kind).
    int32_t SetDefaultsForKind(uint32_t newKind);
};
static_assert(sizeof(OldAltNotationInfo) == 12);

struct AltNotationInfo {
    uint32_t kind = kAltNotationNormal;
    int16_t layer = 0;
    uint8_t extra1 = 0;  // carried unchanged
    uint8_t extra2 = 1;  // carried unchanged
    uint8_t s[kAltNotationSwitchCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // S1..S11; 1 = shown

    // Switch n, counted from 1 as S1..S11; 0 outside that range.
    uint8_t GetSwitch(int32_t n) const { return (n >= 1 && n <= kAltNotationSwitchCount) ? s[n - 1] : 0; }
    void SetSwitch(int32_t n, uint8_t value)
    {
        if (n >= 1 && n <= kAltNotationSwitchCount)
            s[n - 1] = value;
    }

    // Sets the switches for the kind (the kind itself too); answers the
    // kind's name string id, 0 for kind 0 and unknown kinds.
    int32_t SetDefaultsForKind(uint32_t newKind);
    // False only for kind 0 with every switch set; the extra settings do not
    // count.
    bool IsNonDefault() const;
    // False only for the value's own layer under kinds 3 and 4: spacing skips
    // that layer's entries.
    bool LayerCountsForSpacing(int16_t whichLayer) const;
    // The mask of entry layout bits frame layout clears on the layer.
    uint16_t GetClearedLayoutBits(bool withKind, bool secondSet) const;
    // The display bits the notation clears: on its own layer (with what the
    // kind hides) or on the other layers.
    uint16_t DisplayMask(bool ownLayer) const { return GetClearedLayoutBits(ownLayer, !ownLayer); }

    // The settings by their meaning: the slash flag and the exact-beat flag
    // are the extra settings; S1-S3 show the layer's own elements, S5 keeps
    // the other layers, S6 and S7 show their elements.
    bool SlashFlag() const { return extra1 != 0; }
    bool ExactBeat() const { return extra2 != 0; }
    bool AnyShowFlag() const { return s[0] != 0 || s[1] != 0 || s[2] != 0; }
    bool KeepsOtherLayers() const { return s[4] != 0; }
    // The current value equivalent to an older one.
    static AltNotationInfo FromOld(const OldAltNotationInfo& old);
};
static_assert(sizeof(AltNotationInfo) == 19);

#pragma pack(pop)
