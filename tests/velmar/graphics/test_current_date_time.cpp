// Date and time texts: stamp dates in the short and long forms, impossible
// dates, buffers too small, and the current date and time.
#include "velmar/graphics/current_date_time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct StampCase {
    StampDate date;
    const char* shortText;  // "" when the date gives no text
    const char* longText;
};

class StampDateText : public ::testing::TestWithParam<StampCase> {};

TEST_P(StampDateText, FormatsValidDatesAndRefusesOthers)
{
    const StampCase& c = GetParam();
    for (bool longFormat : {false, true}) {
        const std::string expected = longFormat ? c.longText : c.shortText;
        char buffer[64] = "untouched";
        const int16_t length = FormatStampDate(c.date, buffer, int16_t(sizeof buffer), longFormat);
        EXPECT_EQ(length, int16_t(expected.size())) << longFormat;
        EXPECT_EQ(std::string(buffer), expected.empty() ? "untouched" : expected) << longFormat;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dates, StampDateText,
    ::testing::Values(StampCase{{110, 12, 16}, "12/16/2010", "Thursday, December 16, 2010"},
                      StampCase{{100, 2, 29}, "2/29/2000", "Tuesday, February 29, 2000"},
                      StampCase{{0, 1, 1}, "1/1/1900", "Monday, January 1, 1900"},
                      StampCase{{101, 2, 29}, "", ""},  // not a leap year
                      StampCase{{110, 2, 31}, "", ""},
                      StampCase{{110, 13, 1}, "", ""},
                      StampCase{{0, 0, 0}, "", ""}));

TEST(CurrentDateTime, ABufferTooSmallGetsNoText)
{
    const StampDate date{110, 12, 16};
    char buffer[10];
    EXPECT_EQ(FormatStampDate(date, buffer, int16_t(sizeof buffer), false), 0) << "\"12/16/2010\" needs 11";
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(FormatStampDate(date, nullptr, 10, false), 0);
    char time[4];
    EXPECT_EQ(FormatCurrentTime(time, int32_t(sizeof time), true), 0);
    EXPECT_STREQ(time, "");
}

TEST(CurrentDateTime, TodayIsAValidDate)
{
    StampDate today;
    today.SetToday();
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    char fromStamp[64];
    char current[64];
    ASSERT_GT(FormatStampDate(today, fromStamp, int16_t(sizeof fromStamp), true), 0);
    ASSERT_GT(FormatCurrentDate(current, int16_t(sizeof current), true), 0);
    EXPECT_STREQ(current, fromStamp);
}

TEST(CurrentDateTime, TimeWithoutSecondsHasHoursAndMinutesOnly)
{
    char withSeconds[32];
    char without[32];
    const int32_t a = FormatCurrentTime(withSeconds, int32_t(sizeof withSeconds), true);
    const int32_t b = FormatCurrentTime(without, int32_t(sizeof without), false);
    EXPECT_EQ(a, int32_t(std::strlen(withSeconds)));
    EXPECT_EQ(b, int32_t(std::strlen(without)));
    EXPECT_EQ(std::string(withSeconds).find(':'), std::string(without).find(':'));
    EXPECT_EQ(std::string(without).find(':', std::string(without).find(':') + 1), std::string::npos);
    EXPECT_NE(std::string(withSeconds).find(':', std::string(withSeconds).find(':') + 1), std::string::npos);
    const std::string half = std::string(without).substr(std::string(without).size() - 2);
    EXPECT_TRUE(half == "AM" || half == "PM") << without;
}

}  // namespace
