// MeasureSplitPointRec: the points at which a measure may be broken across
// two staff systems (other record 221, keyed by measure): incidences of six
// signed 16-bit offsets in VVPU from the start of the measure, increasing;
// 0 = no point. Incidences 0, 1, 2 ... are read until one is missing.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint16_t kMeasureSplitPointTag = 221;

struct MeasureSplitPointRec {
    int16_t points[6] = {};
};
static_assert(sizeof(MeasureSplitPointRec) == 12);

// Every stored value of the measure's split points in stored order, zeros
// included.
std::vector<int16_t> LoadMeasureSplitPoints(int16_t measure);
// The first value of incidence 0; 0 when there is none.
int16_t GetFirstMeasureSplitPoint(int16_t measure);
// Walking the split points in stored order, for each point p > from the width
// w = p - from: the first w larger than room answers the previous such w, or
// w itself when there was none before; when no point exceeds room the last w
// found (0 when the measure has no point beyond from).
int32_t FindMeasureSplitPoint(int16_t measure, int32_t from, int32_t room);
