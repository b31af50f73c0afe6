// Date and time texts: stamp dates in the short and long forms of the user's
// locale, impossible dates, buffers too small, and the current date and time.
#include "velmar/util/current_date_time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win32/winbase.h"

namespace current_date_time_test {

namespace {

// United States English and a clock standing at 16 December 2010, 15:04:05,
// unless a test says otherwise.
class DateTimeText : public ::testing::Test {
protected:
    void SetUp() override
    {
        StvSetUserLocaleName("en_US.UTF-8");
        SYSTEMTIME fixed{};
        fixed.wYear = 2010;
        fixed.wMonth = 12;
        fixed.wDay = 16;
        // Counted from Sunday as 0, so 4 is Thursday, the weekday that belongs to this date.
        fixed.wDayOfWeek = 4;
        fixed.wHour = 15;
        fixed.wMinute = 4;
        fixed.wSecond = 5;
        StvSetTestLocalTime(&fixed);
    }
    void TearDown() override
    {
        // A null pointer drops the test's own value. Without these two calls the locale and the
        // stopped clock would carry over into later tests.
        StvSetUserLocaleName(nullptr);
        StvSetTestLocalTime(nullptr);
    }
};

struct StampCase {
    // The year counts from 1900: 110 stands for 2010, and the rows with 0 and 255 give 1900 and
    // 2155.
    StampDate date;
    const char* shortText;  // "" when the date gives no text
    const char* longText;
};

class StampDateText : public DateTimeText, public ::testing::WithParamInterface<StampCase> {};

TEST_P(StampDateText, FormatsValidDatesAndRefusesOthers)
{
    const StampCase& c = GetParam();
    for (bool longFormat : {false, true}) {
        const std::string expected = longFormat ? c.longText : c.shortText;
        // Filled beforehand to show that a refused date returns 0 and leaves the buffer as it was.
        // A text that does not fit behaves differently: it empties the buffer.
        char buffer[64] = "untouched";
        const int16_t length = FormatStampDate(c.date, buffer, int16_t(sizeof buffer), longFormat);
        EXPECT_EQ(length, int16_t(expected.size())) << longFormat;
        EXPECT_EQ(std::string(buffer), expected.empty() ? "untouched" : expected) << longFormat;
    }
}

// 2000 is a leap year although it is a century, 2001 is not. Months 0 and 13 and the 31st of
// February are refused, not carried over into a neighbouring month.
INSTANTIATE_TEST_SUITE_P(
    Dates, StampDateText,
    ::testing::Values(StampCase{{110, 12, 16}, "12/16/2010", "Thursday, December 16, 2010"},
                      StampCase{{100, 2, 29}, "2/29/2000", "Tuesday, February 29, 2000"},
                      StampCase{{0, 1, 1}, "1/1/1900", "Monday, January 1, 1900"},
                      StampCase{{255, 12, 31}, "12/31/2155", "Wednesday, December 31, 2155"},
                      StampCase{{101, 2, 29}, "", ""},  // not a leap year
                      StampCase{{110, 2, 31}, "", ""},
                      StampCase{{110, 13, 1}, "", ""},
                      StampCase{{110, 0, 1}, "", ""},
                      StampCase{{0, 0, 0}, "", ""}));

TEST_F(DateTimeText, DatesFollowTheUsersLocale)
{
    StvSetUserLocaleName("de_DE.UTF-8");
    char buffer[64];
    EXPECT_EQ(FormatStampDate(StampDate{110, 12, 16}, buffer, int16_t(sizeof buffer), false), 10);
    EXPECT_STREQ(buffer, "16.12.2010");
    EXPECT_GT(FormatStampDate(StampDate{110, 12, 16}, buffer, int16_t(sizeof buffer), true), 0);
    EXPECT_STREQ(buffer, "Donnerstag, 16. Dezember 2010");
    // German time runs on a 24-hour clock without a day-half mark, hence 8 characters where United
    // States English needs 10.
    EXPECT_EQ(FormatCurrentTime(buffer, int32_t(sizeof buffer), true), 8);
    EXPECT_STREQ(buffer, "15:04:05");
}

TEST_F(DateTimeText, ATextThatDoesNotFitGivesNoText)
{
    const StampDate date{110, 12, 16};
    // The text has 10 characters and needs one more for the terminator, so this buffer is short by
    // one. The result is an empty string, not a cut-off date.
    char buffer[10] = "untouched";
    EXPECT_EQ(FormatStampDate(date, buffer, int16_t(sizeof buffer), false), 0) << "\"12/16/2010\" needs 11";
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(FormatStampDate(date, nullptr, 10, false), 0);
    char time[4] = "abc";
    EXPECT_EQ(FormatCurrentTime(time, int32_t(sizeof time), true), 0);
    EXPECT_STREQ(time, "");
    EXPECT_EQ(FormatCurrentTime(nullptr, 20, true), 0);
}

TEST_F(DateTimeText, TodayIsTheLocalDate)
{
    StampDate today;
    // Takes the clock stopped in SetUp and stores the year as 2010 - 1900 = 110.
    today.SetToday();
    EXPECT_EQ(today.year, 110);
    EXPECT_EQ(today.month, 12);
    EXPECT_EQ(today.day, 16);
    char current[64];
    // The answered length leaves out the terminator: 27 characters for the long form.
    EXPECT_EQ(FormatCurrentDate(current, int16_t(sizeof current), true), 27);
    EXPECT_STREQ(current, "Thursday, December 16, 2010");
}

TEST_F(DateTimeText, TimeWithoutSecondsHasHoursAndMinutesOnly)
{
    char withSeconds[32];
    char without[32];
    EXPECT_EQ(FormatCurrentTime(withSeconds, int32_t(sizeof withSeconds), true), 10);
    EXPECT_STREQ(withSeconds, "3:04:05 PM");
    EXPECT_EQ(FormatCurrentTime(without, int32_t(sizeof without), false), 7);
    EXPECT_STREQ(without, "3:04 PM");
}

TEST_F(DateTimeText, TheRunningClockGivesAValidDate)
{
    // Back to the running clock. The date now differs from run to run, so the checks are limited
    // to ranges and to the length agreeing with the text.
    StvSetTestLocalTime(nullptr);
    StampDate today;
    today.SetToday();
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    char fromStamp[64];
    ASSERT_GT(FormatStampDate(today, fromStamp, int16_t(sizeof fromStamp), true), 0);
    char time[32];
    const int32_t length = FormatCurrentTime(time, int32_t(sizeof time), true);
    EXPECT_GT(length, 0);
    EXPECT_EQ(length, int32_t(std::strlen(time)));
}

}  // namespace

}  // namespace current_date_time_test
