/*
 * Hands out one shared set of repeat playback options, created on first use.
 */
#include "velmar/options/repeat_playback_options.h"

RepeatPlaybackOptions& GetRepeatPlaybackOptions()
{
    static RepeatPlaybackOptions options;
    return options;
}
