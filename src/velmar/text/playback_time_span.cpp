/*
 * Defines the program-wide flag behind IsPlaybackPreparing, initially off.
 */
#include "velmar/text/playback_time_span.h"

uint8_t PlaybackPreparing = 0;
