/*
 * Hands out one shared spacing object that callers may change in place.
 */
#include "velmar/options/repeat_spacing_options.h"

RepeatSpacingOptions& GetRepeatSpacingOptions()
{
    static RepeatSpacingOptions options;
    return options;
}
