#include "velmar/records/alternate_notation.h"

namespace {

// Switch values per kind: S1, S2, S3, S4, S5-S9 (one value for the five),
// S10, S11, then the name string id.
struct KindDefaults {
    uint8_t s1, s2, s3, s4, s5to9, s10, s11;
    int32_t name;
};

const KindDefaults kKindDefaults[kAltNotationKindCount] = {
    {1, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 0, 1, 0, 1, 1, kAltNotationNameKind1},
    {1, 1, 1, 1, 0, 1, 1, kAltNotationNameKind2},
    {0, 0, 0, 0, 0, 0, 0, kAltNotationNameKind3},
    {0, 0, 0, 0, 0, 0, 0, kAltNotationNameKind4},
    {0, 0, 0, 0, 1, 1, 1, kAltNotationNameKinds5And6},
    {0, 1, 0, 1, 1, 1, 1, kAltNotationNameKinds5And6},
};
const KindDefaults kUnknownKindDefaults = {0, 0, 0, 0, 0, 0, 0, 0};

// The older switch combinations per kind, e = T1 + 2 T2 + 4 T3 in the low
// three bits, and in the others the current switches they stand for.
const uint16_t kOldConversion[kAltNotationKindCount][8] = {
    {0x0000, 0x01F9, 0x0202, 0x03FB, 0x3C04, 0x3DFD, 0x3E06, 0x3FFF},
    {0x0000, 0x01D9, 0x1202, 0x13DB, 0x2D84, 0x2DDD, 0x3F86, 0x3FDF},
    {0x0020, 0x01F9, 0x1222, 0x13FB, 0x2DA4, 0x2DFD, 0x3FA6, 0x3FFF},
    {0x0000, 0x0011, 0x1202, 0x1213, 0x2D84, 0x2D95, 0x3F86, 0x3F97},
    {0x0000, 0x0011, 0x1202, 0x1213, 0x2D84, 0x2D95, 0x3F86, 0x3F97},
    {0x0000, 0x0011, 0x1202, 0x1213, 0x2D84, 0x2D95, 0x3F86, 0x3F97},
    {0x0100, 0x01D9, 0x1302, 0x13DB, 0x2D84, 0x2DDD, 0x3F86, 0x3FDF},
};

// The bit of a conversion entry that carries S1..S11.
const int kSwitchBits[kAltNotationSwitchCount] = {3, 6, 5, 4, 9, 10, 13, 12, 11, 7, 8};

bool AllClear(const uint8_t* s, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (s[i] != 0)
            return false;
    return true;
}

}  // namespace

int32_t OldAltNotationInfo::SetDefaultsForKind(uint32_t newKind)
{
    kind = newKind;
    switch (newKind) {
    case 0:
    case 6:
        t1 = t2 = t3 = t4 = 1;
        return newKind == 0 ? kAltNotationNameNormalOld : kAltNotationNameKinds5And6;
    case 1:
    case 2:
        t1 = 1;
        t2 = t3 = 0;
        t4 = 1;
        return newKind == 1 ? kAltNotationNameKind1 : kAltNotationNameKind2;
    case 5:
        t1 = t4 = 0;
        t2 = t3 = 1;
        return kAltNotationNameKinds5And6;
    case 3:
    case 4:
        t1 = t2 = t3 = t4 = 0;
        return newKind == 3 ? kAltNotationNameKind3 : kAltNotationNameKind4;
    default:
        t1 = t2 = t3 = t4 = 0;
        return 0;
    }
}

int32_t AltNotationInfo::SetDefaultsForKind(uint32_t newKind)
{
    kind = newKind;
    const KindDefaults& d = newKind < kAltNotationKindCount ? kKindDefaults[newKind] : kUnknownKindDefaults;
    s[0] = d.s1;
    s[1] = d.s2;
    s[2] = d.s3;
    s[3] = d.s4;
    for (int32_t i = 4; i < 9; ++i)
        s[i] = d.s5to9;
    s[9] = d.s10;
    s[10] = d.s11;
    return d.name;
}

bool AltNotationInfo::IsNonDefault() const
{
    if (kind != kAltNotationNormal)
        return true;
    for (uint8_t value : s)
        if (value == 0)
            return true;
    return false;
}

bool AltNotationInfo::LayerCountsForSpacing(int16_t whichLayer) const
{
    if (whichLayer != layer)
        return true;
    return kind != 3 && kind != 4;
}

uint16_t AltNotationInfo::GetClearedLayoutBits(bool withKind, bool secondSet) const
{
    uint16_t bits = 0;
    const uint8_t first = secondSet ? s[5] : s[0];   // S6 or S1
    const uint8_t second = secondSet ? s[6] : s[1];  // S7 or S2
    if (first == 0)
        bits |= kAltLayoutBit8;
    if (second == 0)
        bits |= kAltLayoutBit4;
    if (!withKind)
        return bits;
    const bool firstThreeHidden = AllClear(s, 3);
    switch (kind) {
    case 1:
        bits |= kAltLayoutBit1 | kAltLayoutBit20;
        break;
    case 3:
    case 4:
        bits |= kAltLayoutBit1;
        if (firstThreeHidden)
            bits |= kAltLayoutBit20;
        break;
    case 6:
        bits |= kAltLayoutBit1;
        break;
    case 2:
    case 5:
        if (firstThreeHidden)
            bits |= kAltLayoutBit20;
        break;
    default:
        break;
    }
    return uint16_t(bits);
}

AltNotationInfo AltNotationInfo::FromOld(const OldAltNotationInfo& old)
{
    AltNotationInfo info;
    info.kind = old.kind;
    info.layer = old.layer;
    info.extra1 = old.extra1;
    info.extra2 = old.extra2;
    // An older value of a kind the table does not know keeps the switches
    // of a fresh value.
    if (old.kind >= kAltNotationKindCount)
        return info;
    const uint16_t e = uint16_t((old.t1 ? 1 : 0) + (old.t2 ? 2 : 0) + (old.t3 ? 4 : 0));
    const uint16_t* row = kOldConversion[old.kind];
    for (int i = 0; i < 8; ++i) {
        if ((row[i] & 7u) != e)
            continue;
        for (int32_t n = 0; n < kAltNotationSwitchCount; ++n)
            info.s[n] = uint8_t((row[i] >> kSwitchBits[n]) & 1u);
        break;
    }
    return info;
}
