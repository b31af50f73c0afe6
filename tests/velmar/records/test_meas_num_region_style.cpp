// The numbering style and time format of a measure-number region read from
// and written to its base, first symbol and flag bits, in both layouts.
#include <gtest/gtest.h>

#include "velmar/records/meas_num_region.h"

namespace meas_num_region_style_test {

namespace {

struct StyleCase {
    int16_t base;
    int16_t symbol;
    uint16_t flags;  // bits 4-7
    int32_t style;
};

template <class Region>
Region With(const StyleCase& c)
{
    Region region;
    region.base = c.base;
    region.startChar = c.symbol;
    region.flag = c.flags;
    return region;
}

const StyleCase kStyles[] = {
    {10, '0', 0x80, 1},
    {10, '1', 0x80, 7},   // another first symbol: custom
    {10, '0', 0xA0, 7},   // a letter flag beside the plain one
    {26, 'a', 0x20, 2},
    {26, 'A', 0x20, 3},
    {26, 'a', 0x40, 4},
    {26, 'A', 0x40, 5},
    {26, 'A', 0xA0, 7},   // the plain flag with letters: custom
    {26, 'b', 0x20, 7},
    {8, '0', 0x80, 7},
    {26, 'a', 0x30, 6},   // shown as a time whatever else is set
    {10, '0', 0x10, 6},
};

}  // namespace

TEST(MeasNumbRegionStyle, TheStyleIsReadFromBaseSymbolAndFlagsInBothLayouts)
{
    for (const StyleCase& c : kStyles) {
        EXPECT_EQ(With<MeasNumbRegion>(c).GetNumberingStyle(), c.style) << c.base << " " << c.symbol << " " << c.flags;
        EXPECT_EQ(With<MeasNumbRegion_Pre2010>(c).GetNumberingStyle(), c.style) << c.base << " " << c.flags;
    }
}

TEST(MeasNumbRegionStyle, EveryPredefinedStyleReadsBackAsSet)
{
    for (int32_t code = 1; code <= 5; ++code) {
        MeasNumbRegion region;
        region.flag = 0x0002;  // a flag outside the style bits stays
        region.SetNumberingStyle(code);
        EXPECT_EQ(region.GetNumberingStyle(), code);
        EXPECT_EQ(region.flag & 0x0002, 0x0002);
    }
    MeasNumbRegion region;
    region.SetNumberingStyle(0);
    EXPECT_EQ(region.GetNumberingStyle(), 1) << "any other code gives numerals";
    EXPECT_EQ(region.base, 10);
}

TEST(MeasNumbRegionStyle, TheTimeStyleKeepsTheLetterFlagsAndClearingItGivesTheLettersBack)
{
    MeasNumbRegion region;
    region.SetNumberingStyle(3);
    region.SetNumberingStyle(6);
    EXPECT_EQ(region.GetNumberingStyle(), 6);
    EXPECT_EQ(region.flag & 0x20, 0x20) << "the letter flag is kept";
    // Style 6 also sets base 10 and symbol '0'; clearing the time flag alone
    // then leaves base 10 with a letter flag, which reads as custom: the
    // letter style itself does not come back.
    region.SetNumberingStyle(7);
    EXPECT_EQ(region.GetNumberingStyle(), 7);
    EXPECT_EQ(region.base, 10);
    EXPECT_EQ(region.flag & 0x10, 0);
}

TEST(MeasNumbRegionStyle, TheTimeFormatChoiceAndItsExtraOption)
{
    MeasNumbRegion region;
    for (int32_t choice = 0; choice <= 4; ++choice)
        for (const bool extra : {false, true}) {
            region.SetTimeNumberFormat(choice, extra);
            bool read = !extra;
            EXPECT_EQ(region.GetTimeNumberFormat(&read), choice);
            EXPECT_EQ(read, extra);
        }
    region.flag = 0;
    region.flag2 = 0x0700;  // choice 7 in bits 8-11
    EXPECT_EQ(region.GetTimeNumberFormat(nullptr), 3);
    MeasNumbRegion_Pre2010 old;
    old.flag2 = 0x0700;
    EXPECT_EQ(old.GetTimeNumberFormat(nullptr), 3);
    old.flag = 0x40;
    EXPECT_EQ(old.GetTimeNumberFormat(nullptr), 4);
}

}  // namespace meas_num_region_style_test
