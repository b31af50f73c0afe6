#include "velmar/playback/playback_time_map.h"

#include <cstddef>

#include "velmar/util/engine_math.h"

int16_t PlaybackTimeMap::CountPasses(int16_t measure) const
{
    int16_t count = 0;
    for (const PlayedMeasure& one : played)
        if (one.measure == measure)
            ++count;
    return count;
}

PlaybackTimeMap& GetPlaybackTimeMap()
{
    static PlaybackTimeMap map;
    return map;
}

bool GetPlaybackTimeAtMeasPos(const MeasPos& position, int16_t pass, int32_t* ms)
{
    for (const PlayedMeasure& one : GetPlaybackTimeMap().GetPlayed()) {
        if (one.measure != position.measure || one.pass != pass)
            continue;
        if (position.position >= one.duration || one.duration <= 0) {
            *ms = one.endMs;
            return true;
        }
        const double share = double(position.position < 0 ? 0 : position.position) / double(one.duration);
        *ms = one.startMs + RoundHalfAwayToInt32(share * double(one.endMs - one.startMs));
        return true;
    }
    return false;
}

bool GetMeasPosAtPlaybackTime(int32_t ms, MeasPos* position, int16_t* pass, int32_t flag)
{
    (void)flag;
    const std::vector<PlayedMeasure>& played = GetPlaybackTimeMap().GetPlayed();
    for (std::size_t i = 0; i < played.size(); ++i) {
        const PlayedMeasure& one = played[i];
        const bool last = i + 1 == played.size();
        if (ms < one.startMs || ms > one.endMs || (ms == one.endMs && !last))
            continue;
        int32_t vdu = one.duration;
        if (one.endMs > one.startMs)
            vdu = RoundHalfAwayToInt32(double(ms - one.startMs) * one.duration / double(one.endMs - one.startMs));
        *position = MeasPos(one.measure, vdu);
        if (pass)
            *pass = one.pass;
        return true;
    }
    return false;
}
