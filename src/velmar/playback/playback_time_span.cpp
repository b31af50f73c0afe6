/*
 * Looks up both ends of a range in the time map's list of played measures, taking the first entry
 * of each measure, which is its first pass only while the list is in play order. The outs are
 * written only once both times are known.
 */
#include "velmar/playback/playback_time_span.h"

#include "velmar/playback/playback_time_map.h"

uint8_t PlaybackPreparing = 0;

namespace {

// The start of the first pass of a measure; false when it never plays.
bool PlaybackSpanMeasureStart(int16_t measure, int32_t* ms)
{
    for (const PlayedMeasure& played : GetPlaybackTimeMap().GetPlayed()) {
        if (played.measure == measure) {
            *ms = played.startMs;
            return true;
        }
    }
    return false;
}

}  // namespace

bool GetPlaybackTimeSpan(int16_t firstMeasure, int16_t endMeasure, int32_t* startMs, int32_t* endMs, int32_t)
{
    const auto& played = GetPlaybackTimeMap().GetPlayed();
    if (played.empty())
        return false;
    int32_t start = 0;
    if (!PlaybackSpanMeasureStart(firstMeasure, &start))
        return false;
    int32_t end = 0;
    // With measures 1 to 8 played, an end measure of 9 takes the end of the last entry, while a
    // skipped measure 5 gives false.
    if (!PlaybackSpanMeasureStart(endMeasure, &end)) {
        int16_t last = 0;
        for (const PlayedMeasure& measure : played)
            if (measure.measure > last)
                last = measure.measure;
        if (endMeasure <= last)
            return false;
        end = played.back().endMs;
    }
    if (startMs)
        *startMs = start;
    if (endMs)
        *endMs = end;
    return true;
}
