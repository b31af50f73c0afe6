// Clock texts: rounding with carries, signs, the kinds without hours, the
// refused short buffer and resolutions that overflow 32-bit arithmetic.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "velmar/util/format_time_text.h"

namespace {

// Builds the text with a buffer of the smallest accepted size. EXPECT_TRUE does not stop the test
// on a refusal, so the array starts as "" and such a call compares as an empty string.
std::string Text(int32_t value, int32_t kind)
{
    char text[kTimeTextMinBuffer] = "";
    EXPECT_TRUE(FormatTimeText(value, text, int(sizeof text), kind));
    return text;
}

class TimeText : public ::testing::Test {
protected:
    // The resolution is shared by the whole process, so a test that changes it must not leave it
    // to the next one.
    void TearDown() override { SetTimeTextUnitsPerSecond(1000); }
};

}  // namespace

TEST_F(TimeText, EveryKindRoundsHalfUpAndCarries)
{
    struct Case {
        int32_t value;
        int32_t kind;
        const char* text;
    } const cases[] = {
        {59500, 0, "  1:00"},
        {59499, 0, "  0:59"},
        {3599500, 1, "01:00:00"},
        {3599500, 3, "01:00"},
        {1996, 6, "00:00:02.00"},
        {1994, 6, "00:00:01.99"},
        {-61000, 0, "-  1:01"},
        {3723004, 8, "02:03.004"},
        {3723004, 2, "01:02:03.004"},
        {3723050, 7, "01:02:03.1"},
        {3723004, 9, "02:03.00"},
        {3723960, 10, "02:04.0"},
        {62500, 4, "  1'03\""},
        {62500, 11, "  1'03\""},
        {89499, 5, "  1"},
        {89500, 5, "  2"},
        {3570000, 3, "01:00"},
        {0, 2, "00:00:00.000"},
        {999999, 2, "00:16:39.999"},
    };
    // At 1000 units a second, 3599500 is 3599.5 s. Kind 1 rounds that to 3600 s, and the carry
    // runs through seconds and minutes to give 01:00:00.
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.value, c.kind), c.text) << c.value << " kind " << c.kind;
}

TEST_F(TimeText, ABufferOf29BytesIsRefusedAndLeftAlone)
{
    char text[29] = "unchanged";
    EXPECT_FALSE(FormatTimeText(1000, text, int(sizeof text), 2));
    EXPECT_STREQ(text, "unchanged");
    EXPECT_FALSE(FormatTimeText(1000, nullptr, 64, 2));
}

TEST_F(TimeText, TheSmallestValueAndHighResolutionsStayExact)
{
    // 2147483648 ms is 596 h 31 min 23.648 s, a magnitude that int32_t cannot hold once the sign
    // is taken off.
    EXPECT_EQ(Text(INT32_MIN, 2), "-596:31:23.648");
    // 3 million units a second: a remainder times 1000 passes 32 bits.
    SetTimeTextUnitsPerSecond(3000000);
    // The remainder 2999999 is 999.9997 ms, which rounds to 1000 and so carries into the seconds.
    EXPECT_EQ(Text(3000000 + 2999999, 2), "00:00:02.000");
    EXPECT_EQ(Text(3000000 + 1500000, 2), "00:00:01.500");
    // A resolution of zero is not kept: the getter answers 1000 afterwards.
    SetTimeTextUnitsPerSecond(0);
    EXPECT_EQ(GetTimeTextUnitsPerSecond(), 1000);
}
