/*
 * Formats a count of time units as a clock text. FormatTimeText splits the magnitude into seconds
 * and thousandths using the shared units per second, rounds to the precision RoundingOf gives for
 * the kind, and only then splits into hours, minutes and seconds. Rounding before splitting lets a
 * carry reach every larger field.
 */
#include "velmar/util/format_time_text.h"

#include <cstdio>

namespace {

constexpr int32_t kDefaultUnitsPerSecond = 1000;
int32_t g_unitsPerSecond = kDefaultUnitsPerSecond;

enum class Rounding { Minute, Second, Tenth, Hundredth, Thousandth };

// Must agree with the format switch in FormatTimeText: a kind that prints a fraction needs the
// rounding of the same number of digits, or the fraction would overrun its field.
Rounding RoundingOf(int32_t kind)
{
    switch (kind) {
    case 2:
    case 8:
        return Rounding::Thousandth;
    case 3:
    case 5:
        return Rounding::Minute;
    case 6:
    case 9:
        return Rounding::Hundredth;
    case 7:
    case 10:
        return Rounding::Tenth;
    default:
        return Rounding::Second;
    }
}

}  // namespace

int32_t GetTimeTextUnitsPerSecond()
{
    return g_unitsPerSecond;
}

void SetTimeTextUnitsPerSecond(int32_t unitsPerSecond)
{
    // Keeps the value above zero, since FormatTimeText divides by it.
    g_unitsPerSecond = unitsPerSecond > 0 ? unitsPerSecond : kDefaultUnitsPerSecond;
}

bool FormatTimeText(int32_t value, char* text, int size, int32_t kind)
{
    if (!text || size < kTimeTextMinBuffer)
        return false;
    // In 64 bits: the magnitude of the smallest 32-bit value and a remainder
    // times 1000 at a high resolution both overflow 32 bits.
    const bool negative = value < 0;
    const int64_t magnitude = negative ? -int64_t(value) : int64_t(value);
    const int64_t units = GetTimeTextUnitsPerSecond();
    int64_t seconds = magnitude / units;
    const int64_t remainder = magnitude % units;
    int64_t thousandths = (remainder * 1000 + units / 2) / units;
    // Rounding can reach a full second at resolutions above 1000: with 3000 units per second, 2999
    // units give (2999000 + 1500) / 3000 = 1000 thousandths, carried as one second.
    if (thousandths >= 1000) {
        thousandths -= 1000;
        ++seconds;
    }
    int64_t fraction = 0;  // in the kind's own unit
    bool addMinute = false;
    switch (RoundingOf(kind)) {
    case Rounding::Thousandth:
        fraction = thousandths;
        break;
    case Rounding::Hundredth:
        // Rounds the thousandths already rounded above: 994 gives 99, while 995 gives 100 and so
        // carries into the seconds.
        fraction = (thousandths + 5) / 10;
        if (fraction >= 100) {
            fraction = 0;
            ++seconds;
        }
        break;
    case Rounding::Tenth:
        fraction = (thousandths + 50) / 100;
        if (fraction >= 10) {
            fraction = 0;
            ++seconds;
        }
        break;
    case Rounding::Second:
        if (thousandths >= 500)
            ++seconds;
        break;
    case Rounding::Minute:
        // Minutes are rounded from whole seconds, so 29.5 s first becomes 30 s and then counts as
        // a full minute.
        if (thousandths >= 500)
            ++seconds;
        addMinute = seconds % 60 >= 30;
        break;
    }
    // With the seconds final, the split needs no further carry: 3599.5 s rounded to 3600 reads
    // 01:00:00.
    int64_t hours = seconds / 3600;
    int64_t minutes = seconds / 60 % 60;
    int64_t secs = seconds % 60;
    if (addMinute) {
        secs = 0;
        // The extra minute comes after the split and carries by hand: 59 minutes 30 seconds become
        // 1 hour 0 minutes.
        if (++minutes == 60) {
            minutes = 0;
            ++hours;
        }
    }
    const long long h = hours;
    const long long m = minutes;
    const long long s = secs;
    // Taken after the minute carry, so the total-minute kinds include it.
    const long long total = hours * 60 + minutes;
    const long long f = fraction;
    char* out = text;
    int room = size;
    if (negative) {
        *out++ = '-';
        // The sign uses one byte of the buffer and stands before the padding: -65 s in kind 0
        // reads "-  1:05".
        --room;
    }
    switch (kind) {
    case 0:
        std::snprintf(out, size_t(room), "%3lld:%02lld", total, s);
        break;
    case 1:
        std::snprintf(out, size_t(room), "%02lld:%02lld:%02lld", h, m, s);
        break;
    case 2:
        std::snprintf(out, size_t(room), "%02lld:%02lld:%02lld.%03lld", h, m, s, f);
        break;
    case 3:
        std::snprintf(out, size_t(room), "%02lld:%02lld", h, m);
        break;
    case 5:
        std::snprintf(out, size_t(room), "%3lld", total);
        break;
    case 6:
        std::snprintf(out, size_t(room), "%02lld:%02lld:%02lld.%02lld", h, m, s, f);
        break;
    case 7:
        std::snprintf(out, size_t(room), "%02lld:%02lld:%02lld.%01lld", h, m, s, f);
        break;
    case 8:
        // Kinds 8 to 10 print the minutes within the hour, so whole hours do not show in them.
        std::snprintf(out, size_t(room), "%02lld:%02lld.%03lld", m, s, f);
        break;
    case 9:
        std::snprintf(out, size_t(room), "%02lld:%02lld.%02lld", m, s, f);
        break;
    case 10:
        std::snprintf(out, size_t(room), "%02lld:%02lld.%01lld", m, s, f);
        break;
    default:  // 4, above 10 and below 0
        std::snprintf(out, size_t(room), "%3lld'%02lld\"", total, s);
        break;
    }
    return true;
}
