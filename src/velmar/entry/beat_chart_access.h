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
// Overwrites the stored bytes of the cached header (item 0); false when the
// cache holds no items.
bool SetBeatChartHeader(int16_t measure, const BEATCHARTSTUFF& header);

// Empties the cache's list, loads every incidence of the cached measure's
// chart and forgets the width last built.
void ReloadBeatChartCache(int16_t measure);

// The index of the point that holds a VDU position: an exact match, else the
// point before the first later one, else the last point. `out` (when given)
// is cleared, then receives the point's stored bytes. -1 when the chart has
// no points or the position lies before the first point.
int16_t FindBeatChartPoint(int16_t measure, int32_t vdu, BEATCHARTSTUFF* out);
// The same search over cached items, header included (count items): the
// index found, 0 when the position lies before the first point.
int16_t SearchBeatChartPoints(const BEATCHARTSTUFF* items, int32_t count, int32_t vdu);

// Stores the cached chart: header and points, minPos 0 of points 2 on filled
// from the point after (the last from the header's nextPosi), stale stored
// points of a longer former chart deleted. Forgets the width last built.
void SaveBeatChartCache(int16_t measure);
