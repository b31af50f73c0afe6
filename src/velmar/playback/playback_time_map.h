// The playback time map: which measures play on which pass and when, in
// milliseconds from the start of playback, as the repeat play list lays the
// score out in time. The page drawer places audio clips by it.
//
// Least form: the map is a list of played measures (measure, pass, start and
// end time, duration in VDU) that whoever builds playback fills (a test now);
// times inside a measure are proportional to the position.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/util/measure_position.h"

struct PlayedMeasure {
    int16_t measure = 0;
    int16_t pass = 1;        // 1 = first pass
    int32_t startMs = 0;
    int32_t endMs = 0;
    int32_t duration = 0;    // VDU
};

class PlaybackTimeMap {
public:
    void Clear() { played.clear(); }
    // Appended in playing order.
    void AddPlayedMeasure(const PlayedMeasure& measure) { played.push_back(measure); }
    const std::vector<PlayedMeasure>& GetPlayed() const { return played; }
    // The number of passes that play the measure (0 when it never plays).
    int16_t CountPasses(int16_t measure) const;

private:
    std::vector<PlayedMeasure> played;
};

// The current document's map.
PlaybackTimeMap& GetPlaybackTimeMap();

// The elapsed time of a position on a pass; false when the position is not
// played on that pass. The end marker and positions at or past the measure's
// duration give the measure's end time.
bool GetPlaybackTimeAtMeasPos(const MeasPos& position, int16_t pass, int32_t* ms);
// The position played at a time, with its pass; false when none. A time at
// the end of the last played measure gives that measure's end.
bool GetMeasPosAtPlaybackTime(int32_t ms, MeasPos* position, int16_t* pass, int32_t flag);
