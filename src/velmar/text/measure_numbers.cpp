#include "velmar/text/measure_numbers.h"

#include <cstdio>
#include <cstring>

#include "velmar/layout/mspec.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/measure_number_indiv_pos.h"

namespace {

bool g_useDisplayedMeasureNumbers = false;

// Digits of one number text.
constexpr int kMaxDigits = 63;
// Bits 8-11 of the region's last word: the precision of an elapsed time.
constexpr int kTimePrecisionShift = 8;
constexpr unsigned kTimePrecisionMask = 0x0F;

int WriteNumber(const char* format, int measure, char* buffer, int size)
{
    std::snprintf(buffer, size_t(size), format, measure);
    return int(std::strlen(buffer));
}

// Appends up to `count` bytes of `text` (stopping at a terminator) into what
// is left of the buffer.
void AppendBounded(char* buffer, int size, int& length, const char* text, int count)
{
    for (int i = 0; i < count && text[i] != '\0' && length < size - 1; ++i)
        buffer[length++] = text[i];
    buffer[length] = '\0';
}

bool MeasureShowsNumber(int measure)
{
    MSPEC spec;
    spec.Load(measure);
    return (spec.record.meflag & kMeflagNotNumbered) == 0;
}

// Where no elapsed time is known, the text shows the shape of one.
const char* TimePlaceholder(const MeasNumbRegion& region)
{
    const bool hours = (region.flag & kMeasNumbStyleRepeated) != 0;
    if (region.flag & kMeasNumbStyleBijective)
        return hours ? ":::" : "::";
    const unsigned precision = (unsigned(region.flag2) >> kTimePrecisionShift) & kTimePrecisionMask;
    if (precision >= 1)
        return hours ? "::." : ":.";
    return hours ? "::" : ":";
}

// The digits of n under the region's numbering style, most significant
// first, at most kMaxDigits.
int FormatDigits(const MeasNumbRegion& region, int n, char* digits)
{
    const int base = region.base;
    int count = 0;
    if (region.flag & kMeasNumbStyleRepeated) {
        const int times = n / base + 1;
        const char c = char(region.startChar + n % base);
        while (count < times && count < kMaxDigits)
            digits[count++] = c;
        return count;
    }
    char reversed[kMaxDigits];
    if (region.flag & kMeasNumbStyleBijective) {
        long long value = (long long)n + 1;
        while (value != 0 && count < kMaxDigits) {
            value -= 1;
            reversed[count++] = char(region.startChar + int(value % base));
            value /= base;
        }
    } else {
        long long value = n;
        while (value != 0 && count < kMaxDigits) {
            reversed[count++] = char(region.startChar + int(value % base));
            value /= base;
        }
    }
    for (int i = 0; i < count; ++i)
        digits[i] = reversed[count - 1 - i];
    return count;
}

}  // namespace

bool GetUseDisplayedMeasureNumbers()
{
    return g_useDisplayedMeasureNumbers;
}

void SetUseDisplayedMeasureNumbers(bool use)
{
    g_useDisplayedMeasureNumbers = use;
}

int FormatMeasureNumberText(const MeasNumbRegion& region, int measure, char* buffer, int size)
{
    if (!buffer || size < 1)
        return 0;
    buffer[0] = '\0';
    if (measure != 0 && !MeasureShowsNumber(measure))
        return 0;
    if (region.base <= 0)
        return WriteNumber("%d", measure, buffer, size);

    int length = 0;
    AppendBounded(buffer, size, length, region.prefix, kMeasNumbAffixSize);
    int n = 0;
    for (int m = region.startMeas; m < measure; ++m)
        if (MeasureShowsNumber(m))
            ++n;
    n += region.offset;
    if (region.flag & kMeasNumbStyleFromOne)
        ++n;
    if (n < 0)
        n = -n;

    if (region.flag & kMeasNumbPassedOver) {
        AppendBounded(buffer, size, length, TimePlaceholder(region), kMaxDigits);
    } else {
        char digits[kMaxDigits];
        const int count = FormatDigits(region, n, digits);
        AppendBounded(buffer, size, length, digits, count);
    }
    AppendBounded(buffer, size, length, region.suffix, kMeasNumbAffixSize);
    return length;
}

int FormatDisplayedMeasureNumber(int measure, char* buffer, int size, bool allRegions)
{
    if (!buffer || size < 1)
        return 0;
    MeasNumbRegion region;
    if (region.FindForMeasure(measure, allRegions) < 0)
        return WriteNumber("%d", measure, buffer, size);
    return FormatMeasureNumberText(region, measure, buffer, size);
}

int FormatMeasureNumber(int measure, char* buffer, int size, bool displayed)
{
    if (!buffer || size < 1)
        return 0;
    if (!displayed)
        return WriteNumber("%d", measure, buffer, size);
    const int length = FormatDisplayedMeasureNumber(measure, buffer, size, false);
    if (length > 0)
        return length;
    return WriteNumber("#%d", measure, buffer, size);
}
