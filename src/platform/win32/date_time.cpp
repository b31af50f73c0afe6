// Calendar dates and times: the local time, the conversion between calendar
// fields and 100-nanosecond counts since 1601, and date and time texts of
// the user's locale made with ICU.
#include <unicode/udat.h>

#include <time.h>

#include <cstring>
#include <mutex>
#include <string>

#include "win32/locale_internal.h"
#include "win32/text_convert.h"
#include "win32/winbase.h"

namespace {

// 100-nanosecond intervals.
constexpr LONGLONG kTicksPerMillisecond = 10000;
constexpr LONGLONG kTicksPerSecond = 1000 * kTicksPerMillisecond;
constexpr LONGLONG kTicksPerDay = 86400 * kTicksPerSecond;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;
// Days from 1 January 1601 to 1 January 1970; 1 January 1970 was a Thursday.
constexpr LONGLONG kDaysFrom1601To1970 = 134774;
constexpr int kThursday = 4;
// Text buffers for ICU: longer than any date or time of any locale.
constexpr int32_t kFormatCapacity = 256;
// The locale of "C", POSIX and of names ICU does not know.
constexpr const char* kFallbackLocale = "en_US";

struct TestTime {
    std::mutex mutex;
    bool set = false;
    SYSTEMTIME time{};
};

TestTime& TestLocalTime()
{
    static TestTime state;
    return state;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(const SYSTEMTIME& t)
{
    return t.wYear >= kFirstYear && t.wYear <= kLastYear && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysInMonth(t.wYear, t.wMonth);
}

bool IsValidTimeOfDay(const SYSTEMTIME& t)
{
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

// Days since 1 January 1970 of a Gregorian date, and back (counted in eras
// of 400 years from 1 March, so that the leap day ends a year).
LONGLONG DaysSince1970(LONGLONG year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const LONGLONG era = (year >= 0 ? year : year - 399) / 400;
    const LONGLONG yearOfEra = year - era * 400;
    const LONGLONG dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const LONGLONG dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void DateOfDaysSince1970(LONGLONG days, LONGLONG* year, int* month, int* day)
{
    days += 719468;
    const LONGLONG era = (days >= 0 ? days : days - 146096) / 146097;
    const LONGLONG dayOfEra = days - era * 146097;
    const LONGLONG yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const LONGLONG dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const LONGLONG monthIndex = (5 * dayOfYear + 2) / 153;
    *day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    *month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

int DayOfWeekOfDaysSince1970(LONGLONG days)
{
    const LONGLONG d = (days + kThursday) % 7;
    return int(d < 0 ? d + 7 : d);
}

// Whether ICU has date data for the language of the locale.
bool IcuKnowsLanguage(const std::string& locale)
{
    const std::string language = locale.substr(0, locale.find('_'));
    const int32_t count = udat_countAvailable();
    for (int32_t i = 0; i < count; ++i) {
        const char* available = udat_getAvailable(i);
        if (available && std::strncmp(available, language.c_str(), language.size()) == 0 &&
            (available[language.size()] == 0 || available[language.size()] == '_'))
            return true;
    }
    return false;
}

// The ICU locale of the user's locale name: "de_DE.UTF-8@euro" is "de_DE".
std::string IcuLocaleId()
{
    std::string name = StvUserLocaleName("LC_TIME");
    const size_t end = name.find_first_of(".@");
    if (end != std::string::npos)
        name.resize(end);
    if (name.empty() || name == "C" || name == "POSIX" || !IcuKnowsLanguage(name))
        return kFallbackLocale;
    return name;
}

// Widens two-letter year fields of a date pattern to the full year, leaving
// quoted literal text alone: Windows' short dates carry all four digits.
void WidenShortYears(std::u16string& pattern)
{
    bool quoted = false;
    for (size_t i = 0; i < pattern.size();) {
        if (pattern[i] == u'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (quoted || pattern[i] != u'y') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < pattern.size() && pattern[end] == u'y')
            ++end;
        if (end - i == 2) {
            pattern.erase(i, 1);
            end = i + 1;
        }
        i = end;
    }
}

// A formatter of the user's locale. Null on failure.
UDateFormat* OpenFormatter(UDateFormatStyle timeStyle, UDateFormatStyle dateStyle)
{
    static const UChar kUtc[] = u"UTC";
    const std::string locale = IcuLocaleId();
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* format = udat_open(timeStyle, dateStyle, locale.c_str(), kUtc, -1, nullptr, 0, &status);
    if (U_FAILURE(status)) {
        if (format)
            udat_close(format);
        return nullptr;
    }
    return format;
}

// The moment of the calendar fields, read as UTC (the formatter writes UTC
// too, so the fields come back as they are).
UDate FieldsToUDate(const SYSTEMTIME& t)
{
    const LONGLONG days = DaysSince1970(t.wYear, t.wMonth, t.wDay);
    const LONGLONG ms = ((days * 24 + t.wHour) * 60 + t.wMinute) * 60 * 1000 + LONGLONG(t.wSecond) * 1000 +
                        t.wMilliseconds;
    return UDate(ms);
}

// The formatted text as CP_ACP; empty on failure.
std::string FormatMoment(UDateFormat* format, const SYSTEMTIME& t, bool widenYears)
{
    UErrorCode status = U_ZERO_ERROR;
    if (widenYears) {
        UChar pattern[kFormatCapacity];
        const int32_t length = udat_toPattern(format, false, pattern, kFormatCapacity, &status);
        if (U_FAILURE(status) || length >= kFormatCapacity)
            return {};
        std::u16string widened(reinterpret_cast<const char16_t*>(pattern), size_t(length));
        WidenShortYears(widened);
        udat_applyPattern(format, false, reinterpret_cast<const UChar*>(widened.c_str()), int32_t(widened.size()));
    }
    const UDate moment = FieldsToUDate(t);
    UChar text[kFormatCapacity];
    const int32_t length = udat_format(format, moment, text, kFormatCapacity, nullptr, &status);
    if (U_FAILURE(status) || length <= 0 || length >= kFormatCapacity)
        return {};
    std::u16string utf16(reinterpret_cast<const char16_t*>(text), size_t(length));
    // The 8-bit code page has no narrow or plain non-breaking space.
    for (char16_t& unit : utf16) {
        if (unit == u'\u202F' || unit == u'\u00A0')
            unit = u' ';
    }
    return StvUtf16ToAnsi(utf16);
}

// Stores the text as the text functions of the platform do.
int DeliverText(const std::string& text, LPSTR buffer, int size)
{
    const int needed = int(text.size()) + 1;
    if (size == 0)
        return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), size_t(needed));
    return needed;
}

bool IsDefaultLocale(DWORD locale)
{
    return locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT;
}

}  // namespace

extern "C" {

void WINAPI GetLocalTime(LPSYSTEMTIME time)
{
    if (!time)
        return;
    TestTime& test = TestLocalTime();
    {
        std::lock_guard<std::mutex> lock(test.mutex);
        if (test.set) {
            *time = test.time;
            return;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    time->wYear = WORD(local.tm_year + 1900);
    time->wMonth = WORD(local.tm_mon + 1);
    time->wDayOfWeek = WORD(local.tm_wday);
    time->wDay = WORD(local.tm_mday);
    time->wHour = WORD(local.tm_hour);
    time->wMinute = WORD(local.tm_min);
    // A leap second shows as the last second of its minute.
    time->wSecond = WORD(local.tm_sec < 60 ? local.tm_sec : 59);
    time->wMilliseconds = WORD(now.tv_nsec / 1000000);
}

void StvSetTestLocalTime(const SYSTEMTIME* time)
{
    TestTime& test = TestLocalTime();
    std::lock_guard<std::mutex> lock(test.mutex);
    test.set = time != nullptr;
    if (time)
        test.time = *time;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime)
{
    if (!systemTime || !fileTime || !IsValidDate(*systemTime) || !IsValidTimeOfDay(*systemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SYSTEMTIME& t = *systemTime;
    const LONGLONG days = DaysSince1970(t.wYear, t.wMonth, t.wDay) + kDaysFrom1601To1970;
    const LONGLONG ticks = days * kTicksPerDay + ((LONGLONG(t.wHour) * 60 + t.wMinute) * 60 + t.wSecond) * kTicksPerSecond +
                           LONGLONG(t.wMilliseconds) * kTicksPerMillisecond;
    fileTime->dwLowDateTime = DWORD(uint64_t(ticks) & 0xFFFFFFFFu);
    fileTime->dwHighDateTime = DWORD(uint64_t(ticks) >> 32);
    return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    if (!fileTime || !systemTime || (fileTime->dwHighDateTime & 0x80000000u) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const LONGLONG ticks = LONGLONG((uint64_t(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime);
    const LONGLONG days1970 = ticks / kTicksPerDay - kDaysFrom1601To1970;
    LONGLONG rest = ticks % kTicksPerDay;
    LONGLONG year = 0;
    int month = 0;
    int day = 0;
    DateOfDaysSince1970(days1970, &year, &month, &day);
    SYSTEMTIME t{};
    t.wYear = WORD(year);
    t.wMonth = WORD(month);
    t.wDay = WORD(day);
    t.wDayOfWeek = WORD(DayOfWeekOfDaysSince1970(days1970));
    t.wHour = WORD(rest / (3600 * kTicksPerSecond));
    rest %= 3600 * kTicksPerSecond;
    t.wMinute = WORD(rest / (60 * kTicksPerSecond));
    rest %= 60 * kTicksPerSecond;
    t.wSecond = WORD(rest / kTicksPerSecond);
    rest %= kTicksPerSecond;
    t.wMilliseconds = WORD(rest / kTicksPerMillisecond);
    *systemTime = t;
    return TRUE;
}

int WINAPI GetDateFormatA(DWORD locale, DWORD flags, const SYSTEMTIME* date, LPCSTR picture, LPSTR buffer, int size)
{
    if (!IsDefaultLocale(locale) || picture || size < 0 || (size > 0 && !buffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    flags &= ~DWORD(LOCALE_NOUSEROVERRIDE);
    if ((flags & ~DWORD(DATE_SHORTDATE | DATE_LONGDATE)) != 0 ||
        (flags & (DATE_SHORTDATE | DATE_LONGDATE)) == (DATE_SHORTDATE | DATE_LONGDATE)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME t{};
    if (date)
        t = *date;
    else
        GetLocalTime(&t);
    if (!IsValidDate(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Only the date is shown: the time of day does not take part.
    t.wHour = t.wMinute = t.wSecond = t.wMilliseconds = 0;
    const bool longDate = (flags & DATE_LONGDATE) != 0;
    UDateFormat* format = OpenFormatter(UDAT_NONE, longDate ? UDAT_FULL : UDAT_SHORT);
    if (!format) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string text = FormatMoment(format, t, !longDate);
    udat_close(format);
    if (text.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return DeliverText(text, buffer, size);
}

int WINAPI GetTimeFormatA(DWORD locale, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR buffer, int size)
{
    if (!IsDefaultLocale(locale) || picture || size < 0 || (size > 0 && !buffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    flags &= ~DWORD(LOCALE_NOUSEROVERRIDE);
    if ((flags & ~DWORD(TIME_NOSECONDS)) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME t{};
    if (time)
        t = *time;
    else
        GetLocalTime(&t);
    if (!IsValidTimeOfDay(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Only the time is shown: any valid day carries it.
    t.wYear = 2000;
    t.wMonth = 1;
    t.wDay = 1;
    UDateFormat* format = OpenFormatter((flags & TIME_NOSECONDS) ? UDAT_SHORT : UDAT_MEDIUM, UDAT_NONE);
    if (!format) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string text = FormatMoment(format, t, false);
    udat_close(format);
    if (text.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return DeliverText(text, buffer, size);
}

}  // extern "C"
