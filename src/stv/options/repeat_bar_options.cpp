/*
 * Keeps one shared instance each of two option structs, handed out by reference, so a caller's
 * write lasts until the reset.
 */
#include "stv/options/repeat_bar_options.h"

namespace {
RepeatBarOptions currentRepeatBarOptions;
RepeatEndingOptions currentRepeatEndingOptions;
}  // namespace

RepeatEndingOptions& GetRepeatEndingOptions()
{
    return currentRepeatEndingOptions;
}

RepeatBarOptions& GetRepeatBarOptions()
{
    return currentRepeatBarOptions;
}

void ResetRepeatBarOptions()
{
    currentRepeatBarOptions = RepeatBarOptions{};
    currentRepeatEndingOptions = RepeatEndingOptions{};
}
