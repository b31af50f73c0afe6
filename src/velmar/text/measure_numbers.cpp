#include "velmar/text/measure_numbers.h"

#include <cstdio>
#include <cstring>

namespace {

bool g_useDisplayedMeasureNumbers = false;

int WriteNumber(const char* format, int measure, char* buffer, int size)
{
    std::snprintf(buffer, size_t(size), format, measure);
    return int(std::strlen(buffer));
}

// The displayed text of a measure outside every region: its plain number.
int FormatDisplayedMeasureNumber(int measure, char* buffer, int size)
{
    return WriteNumber("%d", measure, buffer, size);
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

int FormatMeasureNumber(int measure, char* buffer, int size, bool displayed)
{
    if (!buffer || size < 1)
        return 0;
    if (!displayed)
        return WriteNumber("%d", measure, buffer, size);
    const int length = FormatDisplayedMeasureNumber(measure, buffer, size);
    if (length > 0)
        return length;
    return WriteNumber("#%d", measure, buffer, size);
}
