#include "velmar/options/option_storage_forms.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr double kFloatOptionScale = 10000.0;

}  // namespace

int32_t FloatOptionToStored(double value)
{
    const double scaled = value * kFloatOptionScale;
    if (std::isnan(scaled))
        return 0;
    constexpr double kHighest = double(std::numeric_limits<int32_t>::max());
    constexpr double kLowest = double(std::numeric_limits<int32_t>::min());
    if (scaled >= kHighest)
        return std::numeric_limits<int32_t>::max();
    if (scaled <= kLowest)
        return std::numeric_limits<int32_t>::min();
    // Most float options are held as floats: a value such as 123.45 is a hair
    // below its decimal, and truncating that would lose a step at every save.
    // Within the precision of a float the nearest whole number stands.
    const double nearest = std::round(scaled);
    if (std::fabs(scaled - nearest) <= std::fabs(scaled) * double(FLT_EPSILON))
        return int32_t(nearest);
    return int32_t(std::trunc(scaled));
}

double StoredToFloatOption(int32_t stored)
{
    return double(stored) / kFloatOptionScale;
}

void PutOptionPair(int16_t* words, int32_t value)
{
    words[0] = int16_t(uint16_t(uint32_t(value) >> 16));
    words[1] = int16_t(uint16_t(uint32_t(value) & 0xFFFFu));
}

int32_t OptionPairValue(const int16_t* words)
{
    return int32_t((uint32_t(uint16_t(words[0])) << 16) | uint16_t(words[1]));
}

void PutFloatOptionWords(int16_t* words, double value)
{
    PutOptionPair(words, FloatOptionToStored(value));
}

double FloatOptionFromWords(const int16_t* words)
{
    return StoredToFloatOption(OptionPairValue(words));
}
