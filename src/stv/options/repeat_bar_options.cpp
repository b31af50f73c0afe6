#include "stv/options/repeat_bar_options.h"

namespace {
RepeatBarOptions currentRepeatBarOptions;
}  // namespace

RepeatBarOptions& GetRepeatBarOptions()
{
    return currentRepeatBarOptions;
}

void ResetRepeatBarOptions()
{
    currentRepeatBarOptions = RepeatBarOptions{};
}
