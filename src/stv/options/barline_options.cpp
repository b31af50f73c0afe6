/*
 * Holds one shared set of barline values; a reset overwrites it in place, so references stay
 * valid.
 */
#include "stv/options/barline_options.h"

namespace {
BarlineOptions currentBarlineOptions;
}  // namespace

BarlineOptions& GetBarlineOptions()
{
    return currentBarlineOptions;
}

void ResetBarlineOptions()
{
    currentBarlineOptions = BarlineOptions{};
}
