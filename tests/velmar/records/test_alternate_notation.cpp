// Alternate notation settings: defaults per kind, the answers spacing and
// frame layout read, and the conversion of the older form.
#include <gtest/gtest.h>

#include <cstring>

#include "velmar/records/alternate_notation.h"

namespace alternate_notation_test {

namespace {

// S1..S11 as a string of '0'/'1' for readable tables.
std::string Switches(const AltNotationInfo& info)
{
    // Switches are numbered from 1, so switch n becomes character n - 1.
    std::string text;
    for (int32_t n = 1; n <= kAltNotationSwitchCount; ++n)
        text += info.GetSwitch(n) ? '1' : '0';
    return text;
}

// Writes all eleven switches, so nothing of the fresh switch values remains. The layer and the
// extra settings stay as in a fresh value.
AltNotationInfo WithSwitches(uint32_t kind, const char* switches)
{
    AltNotationInfo info;
    info.kind = kind;
    for (int32_t n = 1; n <= kAltNotationSwitchCount; ++n)
        info.SetSwitch(n, uint8_t(switches[n - 1] == '1'));
    return info;
}

}  // namespace

TEST(AltNotationInfo, FreshValueIsNormalWithEverythingShown)
{
    const AltNotationInfo info;
    EXPECT_EQ(info.kind, 0u);
    EXPECT_EQ(info.layer, 0);
    EXPECT_EQ(info.extra1, 0);
    // The two extra settings start out differently, the first at 0 and the second at 1.
    EXPECT_EQ(info.extra2, 1);
    EXPECT_EQ(Switches(info), "11111111111");
    EXPECT_FALSE(info.IsNonDefault());
}

TEST(AltNotationInfo, DefaultsForEachKind)
{
    struct Case {
        uint32_t kind;
        const char* switches;  // S1..S11
        // The value SetDefaultsForKind must return.
        int32_t name;
    };
    // Kinds 7 and 0xFFFFFFFF are unknown: they switch everything off and answer 0. Kind 0 answers
    // 0 too but switches everything on, so the answer alone does not tell them apart. Kinds 5 and
    // 6 share one answer and differ in S2 and S4.
    const Case cases[] = {
        {0, "11111111111", 0},
        {1, "01010000011", 8504},
        {2, "11110000011", 8505},
        {3, "00000000000", 8507},
        {4, "00000000000", 8508},
        {5, "00001111111", 8506},
        {6, "01011111111", 8506},
        {7, "00000000000", 0},
        {0xFFFFFFFF, "00000000000", 0},
    };
    for (const Case& c : cases) {
        AltNotationInfo info;
        // Differs from the fresh 0, so a reset of the extra setting would show.
        info.extra1 = 7;
        EXPECT_EQ(info.SetDefaultsForKind(c.kind), c.name) << c.kind;
        EXPECT_EQ(Switches(info), c.switches) << c.kind;
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.extra1, 7) << "extra settings are carried, not defaulted";
    }
}

TEST(AltNotationInfo, OlderDefaultsForEachKind)
{
    struct Case {
        uint32_t kind;
        uint8_t t1, t2, t3, t4;
        int32_t name;
    };
    // The older form has an answer of its own for kind 0, 8511, where the newer one gives 0. An
    // unknown kind such as 9 again switches everything off.
    const Case cases[] = {
        {0, 1, 1, 1, 1, 8511}, {6, 1, 1, 1, 1, 8506}, {1, 1, 0, 0, 1, 8504}, {2, 1, 0, 0, 1, 8505},
        {5, 0, 1, 1, 0, 8506}, {3, 0, 0, 0, 0, 8507}, {4, 0, 0, 0, 0, 8508}, {9, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        OldAltNotationInfo old;
        // 7 is neither of the expected values 0 and 1, so a switch that is left unwritten fails
        // the comparison.
        old.t1 = old.t2 = old.t3 = old.t4 = 7;
        EXPECT_EQ(old.SetDefaultsForKind(c.kind), c.name) << c.kind;
        EXPECT_EQ(old.t1, c.t1) << c.kind;
        EXPECT_EQ(old.t2, c.t2) << c.kind;
        EXPECT_EQ(old.t3, c.t3) << c.kind;
        EXPECT_EQ(old.t4, c.t4) << c.kind;
    }
}

TEST(AltNotationInfo, DiffersFromNormalUnlessKindZeroWithAllSwitchesSet)
{
    AltNotationInfo info;
    // Both extra settings are turned to the opposite of their fresh values.
    info.extra1 = 1;
    info.extra2 = 0;
    EXPECT_FALSE(info.IsNonDefault()) << "the extra settings are not looked at";
    // One switch off is enough, here the last of the eleven.
    info.SetSwitch(11, 0);
    EXPECT_TRUE(info.IsNonDefault());
    AltNotationInfo kindOnly;
    // The other way to differ: all switches are still set and only the kind is changed.
    kindOnly.kind = 2;
    EXPECT_TRUE(kindOnly.IsNonDefault());
}

TEST(AltNotationInfo, OnlyTheOwnLayerOfKindsThreeAndFourIsSkippedBySpacing)
{
    for (uint32_t kind = 0; kind <= 7; ++kind) {
        AltNotationInfo info;
        info.kind = kind;
        info.layer = 2;
        for (int16_t layer = 0; layer < 4; ++layer) {
            // For example, kind 3 on layer 2 does not count for layer 2 but does for layer 1,
            // while kind 5 on layer 2 counts for every layer.
            const bool expected = layer != 2 || (kind != 3 && kind != 4);
            EXPECT_EQ(info.LayerCountsForSpacing(layer), expected) << "kind " << kind << " layer " << layer;
        }
    }
}

TEST(AltNotationInfo, ClearedLayoutBits)
{
    struct Case {
        uint32_t kind;
        const char* switches;
        // Lets the kind add bits 1 and 0x20 to those that come from the switches.
        bool withKind;
        bool secondSet;
        uint16_t bits;
    };
    // S1 off gives 8 and S2 off gives 4. Kind 2 with S1 to S3 off has 8 + 4 = 12 without the kind
    // and 12 + 0x20 = 44 with it. The kind alone does not decide 0x20: the third row has kind 2
    // with S1 on and gets only 4.
    const Case cases[] = {
        {2, "00011111111", true, false, 8 + 4 + 0x20},
        {2, "00011111111", false, false, 8 + 4},
        {2, "10011111111", true, false, 4},
        {5, "00011111111", true, false, 8 + 4 + 0x20},
        {1, "11111111111", true, false, 1 + 0x20},
        {3, "00011111111", true, false, 8 + 4 + 1 + 0x20},
        {4, "01011111111", true, false, 8 + 1},
        {6, "11111111111", true, false, 1},
        {0, "00000000000", true, false, 8 + 4},
        {9, "11111111111", true, false, 0},
        // The second set reads S6 and S7 instead of S1 and S2.
        {0, "00111101111", false, true, 4},
        {0, "11111011111", false, true, 8},
        {0, "00000111111", false, true, 0},
    };
    for (const Case& c : cases) {
        const AltNotationInfo info = WithSwitches(c.kind, c.switches);
        EXPECT_EQ(info.GetClearedLayoutBits(c.withKind, c.secondSet), c.bits)
            << "kind " << c.kind << " " << c.switches << " withKind " << c.withKind << " second " << c.secondSet;
    }
}

TEST(AltNotationInfo, ConversionFromTheOlderForm)
{
    struct Case {
        uint32_t kind;
        uint8_t t1, t2, t3;
        const char* switches;
    };
    // In the rows of kinds 4 and 5, "as kind 3" concerns the switches only; the loop below expects
    // the kind itself to be carried over unchanged.
    const Case cases[] = {
        {0, 1, 1, 1, "11111111111"},
        {0, 0, 0, 0, "00000000000"},
        {0, 5, 0, 0, "11110000011"},  // 0x01F9: any nonzero switch counts as set
        {2, 0, 0, 0, "00100000000"},  // 0x0020
        {1, 1, 0, 1, "11010110111"},  // 0x2DDD
        {6, 0, 0, 0, "00000000001"},  // 0x0100
        {4, 1, 1, 1, "00011111111"},  // 0x3F97 as kind 3
        {5, 0, 1, 0, "00001001000"},  // 0x1202 as kind 3
    };
    for (const Case& c : cases) {
        OldAltNotationInfo old;
        old.kind = c.kind;
        // The layer and both extra settings differ from their fresh values 0, 0 and 1, so the
        // checks below prove that they were copied.
        old.layer = 3;
        old.t1 = c.t1;
        old.t2 = c.t2;
        old.t3 = c.t3;
        old.extra1 = 1;
        old.extra2 = 0;
        // The same in all rows, so the table makes no statement about the effect of this switch.
        old.t4 = 1;
        const AltNotationInfo info = AltNotationInfo::FromOld(old);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.layer, 3);
        EXPECT_EQ(info.extra1, 1);
        EXPECT_EQ(info.extra2, 0);
        EXPECT_EQ(Switches(info), c.switches) << "kind " << c.kind << " e " << c.t1 << c.t2 << c.t3;
    }
}

TEST(AltNotationInfo, OlderValueOfAnUnknownKindKeepsFreshSwitches)
{
    // Conversion treats an unknown kind differently from SetDefaultsForKind: the kind is kept, and
    // the switches stay on instead of all going off.
    OldAltNotationInfo old;
    old.kind = 12;
    const AltNotationInfo info = AltNotationInfo::FromOld(old);
    EXPECT_EQ(info.kind, 12u);
    EXPECT_EQ(Switches(info), "11111111111");
}

TEST(AltNotationInfo, SwitchAccessOutsideElevenIsIgnored)
{
    // The fresh switches are all on, so a write of 0 that landed on a neighbour would show in the
    // last check. Reading outside 1 to 11 answers 0.
    AltNotationInfo info;
    info.SetSwitch(0, 0);
    info.SetSwitch(12, 0);
    EXPECT_EQ(info.GetSwitch(0), 0);
    EXPECT_EQ(info.GetSwitch(12), 0);
    EXPECT_EQ(Switches(info), "11111111111");
}

}  // namespace alternate_notation_test
