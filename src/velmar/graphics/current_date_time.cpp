/*
 * Turns the local clock or a three-byte stamp date into English text. Both paths build the text in
 * a local array first and hand it to one bounded copy, so a caller gets the whole text or none of
 * it. Stamp dates are checked before formatting, because the month and weekday index the name
 * tables.
 */
#include "velmar/graphics/current_date_time.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "velmar/util/time_date_text.h"

namespace {

// The user's locale is United States English until the platform answers the
// locale's own date and time pictures.
constexpr const char* kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};

// 0 = Sunday, for a date of the Gregorian calendar.
int DayOfWeek(int year, int month, int day)
{
    // Each entry shifts the weekday for its month. 16 December 2010 gives 2010 + 502 - 20 + 5 + 4
    // + 16 = 2517, and 2517 % 7 = 4, Thursday.
    static constexpr int kMonthOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so that a leap day comes at the end of the
    // counted year.
    if (month < 3)
        --year;
    return (year + year / 4 - year / 100 + year / 400 + kMonthOffsets[month - 1] + day) % 7;
}

bool LocalNow(std::tm& out)
{
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (!local)
        return false;
    // Copied out because localtime returns storage that a later call may overwrite.
    out = *local;
    return true;
}

// Writes the formatted text when it fits with its terminator; else an empty
// text. The length written.
int32_t Deliver(char* buffer, int32_t size, const char* text)
{
    if (!buffer || size <= 0)
        return 0;
    const size_t length = std::strlen(text);
    // Equal length fails too, as the terminator needs a byte: "12/16/2010" has 10 characters and
    // needs a size of 11.
    if (length >= size_t(size)) {
        buffer[0] = 0;
        return 0;
    }
    std::memcpy(buffer, text, length + 1);
    return int32_t(length);
}

}  // namespace

void StampDate::SetToday()
{
    std::tm local{};
    if (!LocalNow(local))
        return;
    year = uint8_t(local.tm_year);
    month = uint8_t(local.tm_mon + 1);
    day = uint8_t(local.tm_mday);
}

int16_t FormatStampDate(const StampDate& date, char* buffer, int16_t size, bool longFormat)
{
    if (date.year == 0 && date.month == 0 && date.day == 0)
        return 0;
    int year = 1900 + date.year;
    if (!TimeDateText::CheckDate(date.month, date.day, &year))
        return 0;
    char text[64];
    if (longFormat)
        std::snprintf(text, sizeof text, "%s, %s %d, %d", kDayNames[DayOfWeek(year, date.month, date.day)],
                      kMonthNames[date.month - 1], int(date.day), year);
    else
        std::snprintf(text, sizeof text, "%d/%d/%d", int(date.month), int(date.day), year);
    return int16_t(Deliver(buffer, size, text));
}

int16_t FormatCurrentDate(char* buffer, int16_t size, bool longFormat)
{
    // If the clock cannot be read, the date stays all zero and the buffer is left untouched.
    StampDate today;
    today.SetToday();
    return FormatStampDate(today, buffer, size, longFormat);
}

int32_t FormatCurrentTime(char* buffer, int32_t size, bool withSeconds)
{
    std::tm local{};
    if (!LocalNow(local)) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    // Hours 0 and 12 both show as 12; 15 shows as 3.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    const char* half = local.tm_hour < 12 ? "AM" : "PM";
    char text[32];
    if (withSeconds)
        std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour12, local.tm_min, local.tm_sec, half);
    else
        std::snprintf(text, sizeof text, "%d:%02d %s", hour12, local.tm_min, half);
    return Deliver(buffer, size, text);
}
