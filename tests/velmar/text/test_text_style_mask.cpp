// The style mask's bit groups, its replace and relative applies, and the
// two walks that find the attributes shared by runs and those an edit changed.
#include <gtest/gtest.h>

#include <vector>

#include "velmar/text/text_style.h"

namespace text_style_mask_test {

// Sets the three properties the tests vary and leaves the others at their defaults, so two results
// can differ elsewhere only if a test changes more.
TEXTSTYLE Style(int16_t font, int16_t size, uint16_t efx)
{
    TEXTSTYLE s;
    s.font = font;
    s.size = size;
    s.efx = efx;
    return s;
}

TEST(TextStyleMask, ReplaceWithEffectsBitsThreeAndFourMaskedLeavesThemAlone)
{
    // Effect bits start at mask bit 2, so mask bits 5 and 6 stand for effects 0x08 and 0x10, and
    // mask bit 2 for 0x01.
    TEXT_STYLE_MASK mask;
    mask.Set(5);
    mask.Set(6);
    mask.Set(2);
    TEXTSTYLE target = Style(1, 12, 0x18);
    const TEXTSTYLE source = Style(2, 14, 0x01);
    mask.ApplyReplace(&target, source);
    EXPECT_EQ(target.efx, 0x19) << "bit 0 copied alone; 0x08 and 0x10 kept";
    EXPECT_EQ(target.font, 1);
    EXPECT_EQ(target.size, 12);
    target.efx = 0;
    // Mode 0 is the replacing apply. From a target without effects only 0x01 arrives, although the
    // source has 0x08 and 0x10 set and the mask includes them.
    mask.Apply(&target, Style(0, 0, 0x19), 0);
    EXPECT_EQ(target.efx, 0x01);
}

TEST(TextStyleMask, RelativeAddsSizesWithinOneTo32767)
{
    struct Case {
        // 10 - 12 = -2 is raised to 1, and 32000 + 1000 = 33000 is held at 32767. The sum must be
        // formed in a type wider than int16_t, or it would wrap before the limit applies.
        int16_t target, source, expected;
    } cases[] = {{10, -12, 1}, {32000, 1000, 32767}, {20000, 10000, 30000}, {12, 2, 14}};
    for (const Case& c : cases) {
        TEXT_STYLE_MASK mask;
        mask.Set(TEXT_STYLE_MASK::kSize);
        TEXTSTYLE target = Style(1, c.target, 0);
        mask.ApplyRelative(&target, Style(9, c.source, 0x3f));
        EXPECT_EQ(target.size, c.expected) << c.target << " + " << c.source;
        EXPECT_EQ(target.font, 1) << "relative apply touches only the size";
        EXPECT_EQ(target.efx, 0);
        TEXTSTYLE viaMode = Style(1, c.target, 0);
        // Mode 1 must give the same sizes as calling ApplyRelative directly.
        mask.Apply(&viaMode, Style(9, c.source, 0), 1);
        EXPECT_EQ(viaMode.size, c.expected);
    }
    TEXT_STYLE_MASK noSize(true);
    noSize.Clear(TEXT_STYLE_MASK::kSize);
    TEXTSTYLE target = Style(1, 10, 0);
    noSize.ApplyRelative(&target, Style(2, 5, 0));
    EXPECT_EQ(target.size, 10) << "without the size bit nothing changes";
}

// Only modes 0 and 1 act. Even with every bit set, other values leave the target as it was, with
// no error reported.
TEST(TextStyleMask, AnyOtherModeDoesNothing)
{
    TEXT_STYLE_MASK all(true);
    TEXTSTYLE target = Style(1, 10, 0);
    all.Apply(&target, Style(2, 20, 0x27), 2);
    all.Apply(&target, Style(2, 20, 0x27), -1);
    EXPECT_EQ(target.font, 1);
    EXPECT_EQ(target.size, 10);
    EXPECT_EQ(target.efx, 0);
}

TEST(TextStyleMask, StylesDifferingOnlyInTheFurtherWordsLeaveEveryBit)
{
    TEXTSTYLE a = Style(3, 12, 0x05);
    TEXTSTYLE b = a;
    b.fontKind = 7;
    b.url = 4;
    // Checked from both sides: a clear mask that would gain bits and a full mask that would lose
    // them. Either alone would miss a change in the other direction.
    TEXT_STYLE_MASK clear;
    clear.MarkDifferences(a, b, true);
    TEXT_STYLE_MASK set(true);
    set.MarkDifferences(a, b, false);
    for (int32_t bit = 0; bit < TEXT_STYLE_MASK::kBitCount; ++bit) {
        EXPECT_FALSE(clear.Test(bit)) << bit;
        EXPECT_TRUE(set.Test(bit)) << bit;
    }
}

TEST(TextStyleMask, CommonAttributesOfRunsAreTheBitsLeftSet)
{
    std::vector<TEXTSTYLE> runs = {Style(3, 12, 0x01), Style(3, 14, 0x01), Style(3, 12, 0x03)};
    runs[2].tracking = 5;
    TEXT_STYLE_MASK common;
    common.SetAll(true);
    // Comparing with the first run is enough, since a property that differs between two later runs
    // differs from the first in at least one of them. The mask has to start full, because this
    // walk only clears bits.
    for (size_t i = 1; i < runs.size(); ++i)
        common.MarkDifferences(runs[0], runs[i], false);
    EXPECT_TRUE(common.Test(TEXT_STYLE_MASK::kFont));
    EXPECT_FALSE(common.Test(TEXT_STYLE_MASK::kSize));
    EXPECT_TRUE(common.Test(TEXT_STYLE_MASK::kFirstEffect));
    EXPECT_FALSE(common.Test(TEXT_STYLE_MASK::kFirstEffect + 1));
    EXPECT_FALSE(common.Test(TEXT_STYLE_MASK::kTracking));
    EXPECT_TRUE(common.Test(TEXT_STYLE_MASK::kColor));
}

TEST(TextStyleMask, ChangedAttributesAreCopiedIntoEveryRun)
{
    const TEXTSTYLE before = Style(3, 12, 0x00);
    TEXTSTYLE after = before;
    after.efx = 0x02;
    after.color = 0x0000ff;
    TEXT_STYLE_MASK changed;
    // The opposite walk: it starts from an empty mask and sets bits where the edit changed
    // something. Size and font stay unmarked, so runs keep their own.
    changed.MarkDifferences(before, after, true);
    EXPECT_TRUE(changed.Test(TEXT_STYLE_MASK::kFirstEffect + 1));
    EXPECT_TRUE(changed.Test(TEXT_STYLE_MASK::kColor));
    EXPECT_FALSE(changed.Test(TEXT_STYLE_MASK::kSize));
    std::vector<TEXTSTYLE> runs = {Style(1, 10, 0x01), Style(2, 18, 0x04)};
    for (TEXTSTYLE& run : runs)
        changed.ApplyReplace(&run, after);
    // Effects are merged bit by bit: 0x01 with 0x02 gives 0x03 and 0x04 with 0x02 gives 0x06, so
    // effects the edit did not touch survive.
    EXPECT_EQ(runs[0].efx, 0x03);
    EXPECT_EQ(runs[1].efx, 0x06);
    EXPECT_EQ(runs[0].size, 10);
    EXPECT_EQ(runs[1].color, 0x0000ffu);
}

TEST(TextStyleMask, FontDifferencesStopAtBitNine)
{
    // Effect 0x80 is mask bit 9, the last one compared. The colours differ too, but their bit lies
    // outside the range.
    TEXTSTYLE a = Style(1, 10, 0x80);
    TEXTSTYLE b = Style(2, 10, 0x00);
    b.color = 0x123456;
    TEXT_STYLE_MASK mask;
    mask.MarkFontDifferences(a, b, true);
    EXPECT_TRUE(mask.Test(0));
    EXPECT_TRUE(mask.Test(9));
    EXPECT_FALSE(mask.Test(TEXT_STYLE_MASK::kColor));
}

TEST(TextStyleMask, BitGroups)
{
    TEXT_STYLE_MASK mask;
    mask.SetFromEffects(0xff);
    EXPECT_TRUE(mask.AreStyleBitsAllSet());
    EXPECT_FALSE(mask.Test(5));
    EXPECT_FALSE(mask.Test(8));
    // 0x27 is effects 0, 1, 2 and 5, held in mask bits 2, 3, 4 and 7; these are the style bits.
    EXPECT_EQ(mask.GetEffectsMask(), 0x27);
    // This sets the group anew and does not add to it: the bits from 0xff are gone and 0x02 alone
    // remains.
    mask.SetFromEffects(0x02);
    EXPECT_FALSE(mask.AreStyleBitsAllSet());
    EXPECT_FALSE(mask.AreStyleBitsAllClear());
    EXPECT_EQ(mask.GetEffectsMask(), 0x02);
    mask.SetFontBits(true);
    EXPECT_TRUE(mask.Test(0));
    EXPECT_TRUE(mask.Test(1));
    EXPECT_EQ(mask.GetEffectsMask(), 0xe7) << "bits 8 and 9 count, 5 and 6 never";
    mask.Set(5);
    mask.Set(6);
    EXPECT_EQ(mask.GetEffectsMask(), 0xe7);
    // Clears mask bits 2, 3, 4 and 7 only, so bit 8, set as a font bit, stays.
    mask.SetStyleBits(false);
    EXPECT_TRUE(mask.AreStyleBitsAllClear());
    EXPECT_TRUE(mask.Test(8));
    mask.SetFontBits(false);
    EXPECT_FALSE(mask.Test(8));
    EXPECT_TRUE(mask.Test(5)) << "font bits leave bits 5 and 6";
}

}  // namespace text_style_mask_test
