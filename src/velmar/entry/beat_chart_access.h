// Reading the cached beat chart: the measure's stored chart (other tag 122,
// header first) is loaded into the one cache on demand. A measure argument
// of 0 means the measure already cached.
#pragma once

#include <cstdint>

#include "velmar/entry/beat_chart_cache.h"

// The stored beat chart: other tag 122, cmper = measure, incident 0 the
// header, 1 and up the points.
constexpr uint16_t kBeatChartTag = 122;

// For measure 0 nothing. Otherwise (re)loads the cache when it holds another
// measure, or this measure for another document or part.
void EnsureBeatChartLoaded(int16_t measure);
// The cached items, header included, after loading a given measure.
int16_t GetBeatChartCount(int16_t measure);
// The first cached item (the header); null when the list is empty.
BEATCHARTSTUFF* GetBeatChartItems(int16_t measure);
// Fills the first 12 bytes of `out` with the chart's header (work positions
// zero): a missing header reads dura 0, posi 0, nextPosi 0, minPos 0,
// inciZero 1. True when the chart has a header.
bool GetBeatChartHeader(int16_t measure, BEATCHARTSTUFF* out);
