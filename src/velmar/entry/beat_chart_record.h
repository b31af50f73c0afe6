// The stored beat chart of a measure (other tag 122, cmper = measure, 12
// bytes per incidence): incidence 0 the header, 1 and up the points in
// ascending VDU order. These operations work on the stored chart only; those
// that rewrite it drop the cache when it holds the measure.
#pragma once

#include <cstdint>

struct OtherRecKey;
struct TIMESIG;

#pragma pack(push, 1)
struct BEATCHART {
    int32_t dura = 0;      // point: VDU in the measure; header: the chart's duration
    int16_t posi = 0;      // point: reference x; header: reference width
    int16_t nextPosi = 0;  // point: reference end of span; header: minimum width
    int16_t minPos = 0;    // point: tight x; header: full width (0 = the reference width)
    int16_t inciZero = 0;  // point: always 0; header: flag word (bit 0: built by this program)

    BEATCHART() = default;
    // Zero-filled, then the measure's header.
    explicit BEATCHART(int16_t measure);
    // Zero-filled, then one point.
    BEATCHART(int16_t measure, int16_t incidence);
    explicit BEATCHART(const OtherRecKey& key);

    // Incidence 0; the defaults (0, 0, 0, 0, inciZero 1) when it is missing.
    // `count` receives the number of stored incidences when given.
    bool LoadHeader(int16_t measure, int16_t* count = nullptr);
    // One incidence, inciZero cleared; all zero when it is missing.
    bool LoadPoint(int16_t measure, int16_t incidence);
    bool LoadPointAtKey(const OtherRecKey& key);
    bool SaveHeader(int16_t measure) const;
    bool SaveAt(int16_t measure, int16_t incidence) const;
    bool SaveAtKey(const OtherRecKey& key) const;

    bool operator==(const BEATCHART& other) const;
    bool operator!=(const BEATCHART& other) const { return !(*this == other); }
    // dura, posi, nextPosi and minPos only.
    bool PointsEqual(const BEATCHART& other) const;
    bool PointsDiffer(const BEATCHART& other) const { return !PointsEqual(other); }
};
#pragma pack(pop)
static_assert(sizeof(BEATCHART) == 12, "a stored beat-chart incidence is 12 bytes");

// Deletes one incidence; later ones move down.
bool DeleteBeatChartPoint(int16_t measure, int16_t incidence);
// Deletes every incidence from `first` on.
bool DeleteBeatChart(int16_t measure, int16_t first);
bool BeatChartExists(int16_t measure);
bool BeatChartPointExists(int16_t measure, int16_t incidence);
// Replaces the chart of `to` by copies of (or by) the chart of `from`.
bool CopyBeatChart(int16_t from, int16_t to);
bool MoveBeatChart(int16_t from, int16_t to);

// Drops the cache when it holds the measure, then deletes the stored chart.
void ResetMeasureBeatChart(int16_t measure);

// Rebuilds the stored chart with one point per beat. With a width each beat
// gets its share of it; with width 0 each beat gets the default width of its
// duration and the header's reference width becomes their sum. Returns that
// total (the width when one was given).
int16_t BuildBeatChartFromTimeSig(int16_t measure, int16_t width, const TIMESIG& timeSig);

// Stores a point in VDU order, moving the later points up one place.
bool InsertBeatChartPoint(int16_t measure, const BEATCHART& point);
// Removes a point, giving its predecessor its span end. Point 1 cannot be
// removed; false too when the point or its predecessor cannot be read.
bool RemoveBeatChartPoint(int16_t measure, int16_t index);
