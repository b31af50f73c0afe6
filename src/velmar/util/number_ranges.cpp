#include "velmar/util/number_ranges.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"

namespace {

// A run shorter than this is written number by number.
constexpr int32_t kShortestWrittenRange = 3;

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

void AppendBounded(char* buffer, int32_t size, const char* text)
{
    AppendTextNBounded(buffer, size_t(size), text, std::strlen(text));
}

}  // namespace

const char* ParseNumberRange(const char* text, int16_t* first, int16_t* last)
{
    int16_t unused;
    first = first ? first : &unused;
    last = last ? last : &unused;
    *first = 0;
    *last = 0;
    if (!text)
        return text;

    const char* position = text;
    while (*position && !IsDigit(*position))
        ++position;
    char* end = nullptr;
    const long a = std::strtol(position, &end, 10);
    position = end;
    long b = 0;
    for (;; ++position) {
        if (!*position || IsDigit(*position)) {
            b = a;  // a single number; the next range starts here
            break;
        }
        if (*position == '-') {
            ++position;
            if (*position) {
                b = std::strtol(position, &end, 10);
                position = end;
            }
            break;
        }
    }
    *first = int16_t(a);
    *last = int16_t(b);
    return position;
}

void ParseNumberRanges(const char* text, STVLIST<short>& list)
{
    list.SetCount(0, false);
    const char* position = text ? text : "";
    do {
        int16_t first = 0, last = 0;
        position = ParseNumberRange(position, &first, &last);
        for (int32_t number = first; number <= last; ++number)
            list.Add(short(number));
    } while (*position);
}

void FormatNumberRanges(char* buffer, int32_t size, const STVLIST<short>& list)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = 0;
    const short* items = list.GetItems();
    const int32_t count = list.GetCount();
    for (int32_t i = 0; i < count;) {
        if (i > 0)
            AppendBounded(buffer, size, ", ");
        int32_t end = i;
        while (end + 1 < count && items[end + 1] == items[end] + 1)
            ++end;
        char number[24];
        if (end - i + 1 >= kShortestWrittenRange) {
            SafeSprintf(number, sizeof(number), "%d-%d", items[i], items[end]);
            i = end + 1;
        } else {
            SafeSprintf(number, sizeof(number), "%d", items[i]);
            ++i;
        }
        AppendBounded(buffer, size, number);
    }
}
