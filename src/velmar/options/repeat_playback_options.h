// The document options that govern how playback follows repeats: whether
// triggers and pass counters apply at all (without them only the items
// marked to act anyway jump), and how often one repeat item may be passed
// before the performance is stopped as an endless loop.
#pragma once

#include <cstdint>

struct RepeatPlaybackOptions {
    bool repeatLogic = true;
    int16_t visitLimit = 20;  // 0: no limit

    void SetDefaults() { *this = RepeatPlaybackOptions(); }
};

// The current document's settings; in memory only until the option record
// that stores them is known.
RepeatPlaybackOptions& GetRepeatPlaybackOptions();
