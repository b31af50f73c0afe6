// Note values: which durations are legal, their dots and their base value.
#include <gtest/gtest.h>

#include "velmar/records/legaldur.h"
#include "velmar/records/duration_dots.h"

namespace duration_rules_test {

TEST(LegalDurations, EveryNamedValueUpToTheBreveIsLegalWithAndWithoutDots)
{
    // These names run from the shortest value to the longest. Each one is a single base value, so
    // it must come back unchanged as its own nearest, whichever way dots are treated.
    const int32_t values[] = {FORTYNINETYSIXTH, TWENTYFORTYEIGHTH, TENTWENTYFOURTH, FIVETWELFTH, TWOFIFTYSIXTH,
                              ONETWENTYEIGHTH, SIXTYFOURTH, THIRTYSECOND, SIXTEENTH, EIGHTH,
                              QUARTER, HALF, WHOLE, DWHOLE, BREVE};
    for (const int32_t value : values) {
        // Starts at -1, a result no case expects, so a call that leaves the output unwritten fails
        // the check.
        int32_t nearest = -1;
        EXPECT_TRUE(legaldur(value, &nearest, false)) << value;
        EXPECT_EQ(nearest, value);
        EXPECT_TRUE(legaldur(value, &nearest, true)) << value;
        EXPECT_EQ(nearest, value);
    }
}

TEST(LegalDurations, NearestIsBuiltFromTheLeadingBits)
{
    struct Case {
        int32_t duration;
        bool dots;
        bool legal;
        int32_t nearest;
    };
    // With dots allowed, nearest keeps the top bit and the unbroken run of set bits below it. 1664
    // is 1024 + 512 + 128: bit 256 is clear, so 1536 remains, and the leftover 128 makes the
    // duration illegal. Without dots only the 1024 remains. Durations above the legal range give
    // BREVE; zero and negative ones give 0.
    const Case cases[] = {
        {1536, true, true, 1536},             // dotted quarter
        {1536, false, false, 1024},
        {1792, true, true, 1792},             // double-dotted quarter
        {1792, false, false, 1024},
        {768, true, true, 768},               // dotted eighth
        {768, false, false, 512},
        {1664, true, false, 1536},            // the dots stop at the clear sixteenth bit
        {1664, false, false, 1024},
        {1280, false, false, 1024},
        {1280, true, false, 1024},            // the first clear bit ends the dots
        {1280 + 128, true, false, 1024},
        {MAX_LEGAL_DUR, true, true, MAX_LEGAL_DUR},
        {MAX_LEGAL_DUR, false, false, BREVE},
        {DBREVE, true, false, BREVE},
        {DBREVE, false, false, BREVE},
        {100000, true, false, BREVE},
        {0, true, false, 0},
        {-1024, false, false, 0},
    };
    for (const Case& c : cases) {
        int32_t nearest = -1;
        EXPECT_EQ(legaldur(c.duration, &nearest, c.dots), c.legal) << c.duration << " dots " << c.dots;
        EXPECT_EQ(nearest, c.nearest) << c.duration << " dots " << c.dots;
        // The nearest value is optional: a null pointer must not change the verdict.
        EXPECT_EQ(legaldur(c.duration, nullptr, c.dots), c.legal);
    }
}

TEST(DurationDots, CountsTheHalvesThatFollowTheBase)
{
    struct Case {
        int32_t duration;
        int32_t dots;
        int32_t base;
    };
    // Dots are the set bits directly below the top bit. 3584 is 2048 + 1024 + 512, so two dots on
    // 2048; 1023 has nine set bits below 512. In 1280 the 512 bit is clear, so the lower 256
    // counts for nothing.
    const Case cases[] = {
        {1536, 1, 1024}, {1792, 2, 1024}, {1024, 0, 1024}, {1280, 0, 1024}, {3584, 2, 2048},
        {1023, 9, 512},  {0, 0, 0},       {1, 0, 1},       {3, 1, 2},       {-1536, 0, 0},
        {40000, 0, 0x8000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountDurationDots(c.duration), c.dots) << c.duration;
        EXPECT_EQ(GetBaseDuration(c.duration), c.base) << c.duration;
    }
}

}  // namespace duration_rules_test
