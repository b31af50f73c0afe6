// Calendar dates and times: conversions between calendar fields and file
// times, the local time with its test hook, and date and time texts of the
// user's locale.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win32/winbase.h"

namespace kernel_date_time_test {

namespace {

// Checks conversions between SYSTEMTIME and FILETIME, a local clock that can be pinned, and date
// and time texts that depend on the user's locale. The conversion tests go from calendar fields to
// a 64-bit tick count and back. The text tests share a fixture whose helpers return either the
// formatted text or the error code in angle brackets, so one string comparison covers both
// outcomes. Locale and pinned clock outlive the call that sets them, so a test sets them before
// formatting and clears them afterwards.
SYSTEMTIME Date(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0, WORD ms = 0)
{
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = ms;
    return t;
}

// The widening cast comes before the shift because shifting a 32-bit DWORD by 32 is undefined.
// High 1 and low 5 give 4294967301.
uint64_t Ticks(const FILETIME& f)
{
    return (uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime;
}

// Every test names its locale and puts the environment's back.
class LocaleTexts : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so a forced locale or clock does not reach the
    // next test.
    void TearDown() override
    {
        StvSetUserLocaleName(nullptr);
        StvSetTestLocalTime(nullptr);
    }

    // The failure as "<code>".
    static std::string ErrorText()
    {
        // Holds the code of the last failing call, so it must run before another API call can
        // replace it.
        std::string text = "<";
        text += std::to_string(GetLastError());
        text += '>';
        return text;
    }
    // A positive count means success. The buffer starts as "untouched", so a call that claims
    // success without writing returns that word and fails the comparison.
    static std::string DateText(const SYSTEMTIME& t, DWORD flags)
    {
        char buffer[128] = "untouched";
        const int n = GetDateFormatA(LOCALE_USER_DEFAULT, flags, &t, nullptr, buffer, int(sizeof buffer));
        return n > 0 ? std::string(buffer) : ErrorText();
    }
    static std::string TimeText(const SYSTEMTIME& t, DWORD flags)
    {
        char buffer[128] = "untouched";
        const int n = GetTimeFormatA(LOCALE_USER_DEFAULT, flags, &t, nullptr, buffer, int(sizeof buffer));
        return n > 0 ? std::string(buffer) : ErrorText();
    }
};

}  // namespace

TEST(SystemTimes, ConvertToFileTimesAndBackWithTheDayOfTheWeek)
{
    struct Case {
        SYSTEMTIME time;
        uint64_t ticks;
        WORD dayOfWeek;
    };
    // Ticks are 100-nanosecond units since 1601-01-01, and weekdays count from Sunday as 0. For
    // 1970 that is 134774 days * 86400 s * 10000000 = 116444736000000000.
    const Case cases[] = {
        {Date(1601, 1, 1), 0, 1},
        {Date(1970, 1, 1), 116444736000000000ull, 4},
        {Date(2000, 2, 29, 23, 59, 59, 999), 125963423999990000ull, 2},
        {Date(2010, 12, 16, 15, 4, 5), 129369854450000000ull, 4},
    };
    for (const Case& c : cases) {
        FILETIME file{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &file)) << c.time.wYear;
        EXPECT_EQ(Ticks(file), c.ticks) << c.time.wYear;
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
        // The input leaves the weekday at 0, so the way back has to work it out. memcmp is fit for
        // this because SYSTEMTIME is eight WORDs without padding.
        SYSTEMTIME expected = c.time;
        expected.wDayOfWeek = c.dayOfWeek;
        EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0) << c.time.wYear;
    }
}

TEST(SystemTimes, ImpossibleFieldsAreRefused)
{
    // Each value breaks one field: 2001 is no leap year, 1600-12-31 lies a day before the first
    // tick, and hour 24 or minute 60 is one past its range.
    const SYSTEMTIME bad[] = {Date(2001, 2, 29), Date(2010, 2, 31), Date(2010, 13, 1), Date(2010, 0, 1),
                              Date(2010, 1, 0),  Date(1600, 12, 31), Date(2010, 1, 1, 24), Date(2010, 1, 1, 0, 60),
                              Date(2010, 1, 1, 0, 0, 60), Date(2010, 1, 1, 0, 0, 0, 1000)};
    for (const SYSTEMTIME& t : bad) {
        // The 7s show that a refused conversion leaves the output alone.
        FILETIME file{7, 7};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&t, &file)) << t.wYear << '-' << t.wMonth << '-' << t.wDay;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(file.dwLowDateTime, 7u);
    }
    const SYSTEMTIME leap = Date(2000, 2, 29);
    FILETIME file{};
    EXPECT_TRUE(SystemTimeToFileTime(&leap, &file));
    // The top bit is set, which makes the 64-bit count negative when read as signed.
    const FILETIME tooLate{0, 0x80000000u};
    SYSTEMTIME out{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &out));
}

TEST(SystemTimes, LocalTimeFollowsTheTestHook)
{
    const SYSTEMTIME fixed = Date(2010, 12, 16, 15, 4, 5);
    StvSetTestLocalTime(&fixed);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // December 16, 2010 was a Thursday, yet the pinned value has weekday 0. Equality shows that
    // the hook's fields come back as given.
    EXPECT_EQ(std::memcmp(&now, &fixed, sizeof now), 0);
    StvSetTestLocalTime(nullptr);
    GetLocalTime(&now);
    EXPECT_GE(now.wYear, 2020);
    EXPECT_LE(now.wDayOfWeek, 6);
    FILETIME file{};
    EXPECT_TRUE(SystemTimeToFileTime(&now, &file));
}

TEST_F(LocaleTexts, DatesAndTimesFollowTheLocale)
{
    struct Case {
        const char* locale;
        const char* shortDate;
        const char* longDate;
        const char* time;
        const char* timeWithoutSeconds;
    };
    // An unknown locale and "C" give the same texts as en_US, and a charset or "@" suffix does not
    // matter. The French literal is split because "\xE9ce" would be read as one long hex escape.
    const Case cases[] = {
        {"en_US.UTF-8", "12/16/2010", "Thursday, December 16, 2010", "3:04:05 PM", "3:04 PM"},
        {"C", "12/16/2010", "Thursday, December 16, 2010", "3:04:05 PM", "3:04 PM"},
        {"xx_QQ", "12/16/2010", "Thursday, December 16, 2010", "3:04:05 PM", "3:04 PM"},
        {"de_DE.UTF-8@euro", "16.12.2010", "Donnerstag, 16. Dezember 2010", "15:04:05", "15:04"},
        {"fr_FR", "16/12/2010", "jeudi 16 d\xE9" "cembre 2010", "15:04:05", "15:04"},
    };
    const SYSTEMTIME t = Date(2010, 12, 16, 15, 4, 5);
    for (const Case& c : cases) {
        StvSetUserLocaleName(c.locale);
        EXPECT_EQ(DateText(t, DATE_SHORTDATE), c.shortDate) << c.locale;
        EXPECT_EQ(DateText(t, DATE_LONGDATE), c.longDate) << c.locale;
        EXPECT_EQ(TimeText(t, 0), c.time) << c.locale;
        EXPECT_EQ(TimeText(t, TIME_NOSECONDS), c.timeWithoutSeconds) << c.locale;
    }
}

TEST_F(LocaleTexts, SizesBuffersAndBadArgumentsFollowTheTextRules)
{
    StvSetUserLocaleName("en_US");
    const SYSTEMTIME t = Date(2010, 12, 16, 15, 4, 5);
    // A null buffer of size 0 asks for the size: ten characters plus the terminator.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, nullptr, 0), 11);
    char exact[11];
    EXPECT_EQ(GetDateFormatA(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, &t, nullptr, exact, 11), 11);
    EXPECT_STREQ(exact, "12/16/2010");
    // One byte short for the date, and for "3:04:05 PM" as well.
    char small[10] = "untouched";
    SetLastError(0);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, small, 10), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_STREQ(small, "untouched");
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, small, 10), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    const SYSTEMTIME impossible = Date(2001, 2, 29);
    char buffer[64];
    EXPECT_EQ(DateText(impossible, DATE_SHORTDATE), "<87>");
    // A numeric locale id, a custom picture and the flag 0x10 are each refused with 0.
    EXPECT_EQ(GetDateFormatA(0x0407, DATE_SHORTDATE, &t, nullptr, buffer, 64), 0);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, "yyyy", buffer, 64), 0);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0x10, &t, nullptr, buffer, 64), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    // Null is accepted for the buffer only together with size 0.
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, nullptr, 5), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(LocaleTexts, ANullDateOrTimeIsNow)
{
    StvSetUserLocaleName("en_US");
    const SYSTEMTIME fixed = Date(2000, 2, 29, 9, 30, 15);
    // The weekday field is 0 here too, so "Tuesday" below must be derived from the date.
    StvSetTestLocalTime(&fixed);
    char date[64];
    char time[64];
    ASSERT_GT(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, date, 64), 0);
    ASSERT_GT(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, 64), 0);
    EXPECT_STREQ(date, "Tuesday, February 29, 2000");
    EXPECT_STREQ(time, "9:30:15 AM");
}

}  // namespace kernel_date_time_test
