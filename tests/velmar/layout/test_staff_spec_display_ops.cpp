// The small operations on a staff's own record that the staff dialogs use:
// the hide mode, the inverted flag bits, the default display flags and the
// line spacing in whole page units.
#include <gtest/gtest.h>

#include "velmar/records/staff_spec.h"

namespace staff_spec_display_ops_test {

TEST(StaffSpecDisplayOps, HideModesTwoToFourSetBits14And15AndAnythingElseLeavesThemClear)
{
    struct Case {
        int16_t mode;
        uint16_t bits;
    };
    // Modes 2 to 4 fill the top two bits and mode 1 is stored as none, so 0, 5, -1 and 0x7FFF all
    // read back as 1.
    const Case cases[] = {{1, 0x0000}, {2, 0x4000}, {3, 0x8000}, {4, 0xC000}, {0, 0}, {5, 0}, {-1, 0}, {0x7FFF, 0}};
    for (const Case& c : cases) {
        StaffSpec spec;
        // Starting with every bit set shows both halves of the setter: it must clear the old mode
        // and leave the fourteen bits below alone.
        spec.record.flagsC = 0xFFFF;
        spec.SetHideMode(c.mode);
        EXPECT_EQ(spec.record.flagsC & 0xC000, c.bits) << c.mode;
        EXPECT_EQ(spec.record.flagsC & 0x3FFF, 0x3FFF) << "other bits stay";
        EXPECT_EQ(spec.GetHideMode(), c.bits == 0 ? 1 : c.mode);
    }
}

TEST(StaffSpecDisplayOps, InvertedSettersClearTheirBitWhenOnAndSetItWhenOff)
{
    struct Case {
        void (StaffSpec::*set)(bool);
        uint16_t StaffRecord::*word;
        uint16_t bit;
    };
    const Case cases[] = {
        {&StaffSpec::SetFlag22Bit10Inverse, &StaffRecord::flagsB, 0x0400},
        {&StaffSpec::SetFlag22Bit9Inverse, &StaffRecord::flagsB, 0x0200},
        {&StaffSpec::SetFlag10Bit6Inverse, &StaffRecord::flagsA, 0x0040},
        {&StaffSpec::SetFlag10Bit15Inverse, &StaffRecord::flagsA, 0x8000},
    };
    for (const Case& c : cases) {
        StaffSpec spec;
        // The bit starts clear, so switching off has to set it and switching on has to clear it
        // again. The other bits of 0x1234 must survive both calls.
        spec.record.*c.word = uint16_t(0x1234 & ~c.bit);
        (spec.*c.set)(false);
        EXPECT_EQ(spec.record.*c.word, uint16_t(0x1234 | c.bit)) << c.bit;
        (spec.*c.set)(true);
        EXPECT_EQ(spec.record.*c.word, uint16_t(0x1234 & ~c.bit)) << c.bit;
    }
}

TEST(StaffSpecDisplayOps, ResetDisplayFlagsShowsWhatANewStaffShows)
{
    StaffSpec spec;
    // 0x08FF is the exact complement of 0xF700, so every bit of the word has to change. In flagsD
    // only the low three bits are set, and 0x0100 stays.
    spec.record.notationWord = 0x08FF;
    spec.record.flagsD = 0x0100;
    spec.ResetDisplayFlags();
    EXPECT_EQ(spec.record.notationWord, 0xF700);
    EXPECT_EQ(spec.record.flagsD, 0x0107);
}

TEST(StaffSpecDisplayOps, LineSpacingIsRoundedToEvenWholeUnitsAndAtLeastTwo)
{
    struct Case {
        int32_t stored64;
        int32_t steps;
    };
    // Rounding takes two steps, first to the nearest whole unit and then up to even: 22 * 64 + 31
    // gives 22, but one 64th more gives 23 and therefore 24. Zero and negative spacings end at 2.
    const Case cases[] = {{23 * 64, 24}, {24 * 64, 24}, {1 * 64, 2}, {0, 2}, {31, 2}, {22 * 64 + 31, 22},
                          {22 * 64 + 32, 24}, {-64, 2}};
    for (const Case& c : cases) {
        StaffSpec spec;
        spec.record.lineSpacing = c.stored64;
        EXPECT_EQ(spec.LineSpacingSteps(), c.steps) << c.stored64;
        EXPECT_EQ(spec.LineSpacingSteps() % 2, 0);
        EXPECT_EQ(spec.LineSpacingVvpu64(), c.steps * 64);
    }
}

}  // namespace staff_spec_display_ops_test
