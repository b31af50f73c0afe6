/*
 * Converts between numbers and time or date texts, with the text as the only stored form. The
 * formatters write into a buffer the caller owns, cutting the text at its size, and the field
 * readers parse the text again at every call. Times pass through 64-bit arithmetic and are cut
 * back to 32 bits at the end. Dates are to be checked first, since the check may change the year
 * that is then formatted.
 */
#include "velmar/util/time_date_text.h"

#include <cstdio>

namespace TimeDateText {

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kNoonHour = 12;
constexpr int kCenturyBase = 1900;
constexpr int kFirstFourDigitYear = 1000;

// Values past the int range are cut to 32 bits as the stored fields are.
int ToInt(int64_t value)
{
    return int(int32_t(uint32_t(uint64_t(value))));
}

bool IsLeapYear(int year)
{
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

// Any month not listed gets 31 days, so CheckDate rejects months above 12 before asking.
int DaysInMonth(int month, int year)
{
    switch (month) {
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

}  // namespace

void FormatTime(char* out, size_t size, int hours, int minutes, int seconds)
{
    int64_t h = hours, m = minutes, s = seconds;
    // Seconds carry before minutes, since their carry can fill the hour: 0:59:60 becomes 0:60:0,
    // then 01:00:00.
    if (s >= kSecondsPerMinute) {
        m += s / kSecondsPerMinute;
        s %= kSecondsPerMinute;
    }
    if (m >= kMinutesPerHour) {
        h += m / kMinutesPerHour;
        m %= kMinutesPerHour;
    }
    std::snprintf(out, size, "%02d:%02d:%02d", ToInt(h), ToInt(m), ToInt(s));
}

void FormatSeconds(char* out, size_t size, int32_t total)
{
    // Division truncates toward zero, so a negative total gives no positive field: -61 becomes
    // "00:-1:-1", which TimeTotalSeconds reads back as -61.
    FormatTime(out, size, total / kSecondsPerHour, (total / kSecondsPerMinute) % kMinutesPerHour,
               total % kSecondsPerMinute);
}

int TimeField(const char* text, int which)
{
    int fields[3] = {0, 0, 0};
    // Parsing stops at the first mismatch and later fields keep their 0: "7:x" gives 7, 0, 0.
    if (text)
        std::sscanf(text, "%d:%d:%d", &fields[0], &fields[1], &fields[2]);
    return (which >= 0 && which < 3) ? fields[which] : 0;
}

int32_t TimeTotalSeconds(const char* text)
{
    const int64_t total = int64_t(TimeField(text, 0)) * kSecondsPerHour +
                          int64_t(TimeField(text, 1)) * kSecondsPerMinute + TimeField(text, 2);
    return ToInt(total);
}

void Format12Hour(char* out, size_t size, const char* timeText)
{
    int hours = TimeField(timeText, 0);
    // Chosen before 12 is taken off, or 13 would read as "am".
    const char* half = hours >= kNoonHour ? "pm" : "am";
    if (hours > kNoonHour)
        hours -= kNoonHour;
    std::snprintf(out, size, "%02d:%02d:%02d %s", hours, TimeField(timeText, 1), TimeField(timeText, 2), half);
}

void FormatHoursMinutes(char* out, size_t size, const char* timeText)
{
    int64_t hours = TimeField(timeText, 0);
    int64_t minutes = TimeField(timeText, 1);
    if (TimeField(timeText, 2) >= kSecondsPerMinute / 2)
        ++minutes;
    // Rounding up must not show a minute count of 60.
    if (minutes >= kMinutesPerHour) {
        hours += minutes / kMinutesPerHour;
        minutes %= kMinutesPerHour;
    }
    std::snprintf(out, size, "%02d:%02d", ToInt(hours), ToInt(minutes));
}

bool CheckDate(int month, int day, int* year)
{
    if (month == 0 && day == 0 && *year == 0)
        return true;
    if (month <= 0 || day <= 0 || *year <= 0)
        return false;
    // The century comes before the day check, as leap years depend on it: 2/29/4 is tested as 1904
    // and passes. The caller's year stays changed even when the date is then refused.
    if (*year < 100)
        *year += kCenturyBase;
    else if (*year < kFirstFourDigitYear)
        return false;
    if (month > 12)
        return false;
    return day <= DaysInMonth(month, *year);
}

void FormatDate(char* out, size_t size, bool valid, int month, int day, int year)
{
    if (!valid)
        month = day = year = 0;
    std::snprintf(out, size, "%02d/%02d/%04d", month, day, year);
}

int DateField(const char* text, int which)
{
    int fields[3] = {0, 0, 0};
    if (text)
        std::sscanf(text, "%d/%d/%d", &fields[0], &fields[1], &fields[2]);
    return (which >= 0 && which < 3) ? fields[which] : 0;
}

}  // namespace TimeDateText
