#include "velmar/util/current_date_time.h"

#include <cstring>

#include "win32/winbase.h"

namespace {

constexpr int kStampYearBase = 1900;

// The length of the text the platform wrote, or 0 with an empty text when it
// wrote none (a buffer too small for the locale's text).
int32_t DateTimeTextLength(int written, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    if (written <= 0) {
        buffer[0] = 0;
        return 0;
    }
    return int32_t(strnlen(buffer, size_t(size)));
}

}  // namespace

void StampDate::SetToday()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    year = uint8_t(now.wYear - kStampYearBase);
    month = uint8_t(now.wMonth);
    day = uint8_t(now.wDay);
}

int16_t FormatStampDate(const StampDate& date, char* buffer, int16_t size, bool longFormat)
{
    if (date.year == 0 && date.month == 0 && date.day == 0)
        return 0;
    SYSTEMTIME fields{};
    fields.wYear = WORD(kStampYearBase + date.year);
    fields.wMonth = date.month;
    fields.wDay = date.day;
    // The round trip refuses an impossible date and fills in the weekday.
    FILETIME moment{};
    SYSTEMTIME checked{};
    if (!SystemTimeToFileTime(&fields, &moment) || !FileTimeToSystemTime(&moment, &checked))
        return 0;
    if (!buffer || size <= 0)
        return 0;
    const int written = GetDateFormatA(LOCALE_USER_DEFAULT, longFormat ? DATE_LONGDATE : DATE_SHORTDATE, &checked,
                                       nullptr, buffer, size);
    return int16_t(DateTimeTextLength(written, buffer, size));
}

int16_t FormatCurrentDate(char* buffer, int16_t size, bool longFormat)
{
    StampDate today;
    today.SetToday();
    return FormatStampDate(today, buffer, size, longFormat);
}

int32_t FormatCurrentTime(char* buffer, int32_t size, bool withSeconds)
{
    if (!buffer || size <= 0)
        return 0;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const int written = GetTimeFormatA(LOCALE_USER_DEFAULT, withSeconds ? 0 : TIME_NOSECONDS, &now, nullptr, buffer,
                                       int(size));
    return DateTimeTextLength(written, buffer, size);
}
