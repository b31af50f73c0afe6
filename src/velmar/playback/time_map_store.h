// The recorded time map of a silent play of the whole piece: where each
// measure mark falls, where each marked measure ends and where the tempo
// changes, with the rates in force from each entry on. Reading it gives the
// time of any measure position (and the position at any time) without
// playing again. Beside it, caches keep answers already computed; every
// change of the playback data clears both.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "velmar/records/measure_position.h"

// Entry kinds.
enum : int32_t {
    kTimeMapMark = 0,        // a measure (or the run's entry into it) begins
    kTimeMapMeasureEnd = 1,  // the previously marked measure ends; position = its duration
    kTimeMapTempo = 2,       // a tempo change inside the marked measure
};

struct TimeMapEntry {
    int16_t measure = 0;
    int32_t position = 0;     // VDU inside the measure
    int16_t pass = 0;
    int32_t inverseRate = 0;  // milliseconds per VDU x 65536 from here on
    int32_t rate = 0;         // VDU per millisecond x 65536 from here on
    int32_t kind = kTimeMapMark;
};

// A position on a pass; ordered by measure, then position, then pass.
struct MeasPointAndPass {
    int16_t measure = 0;
    int32_t position = 0;
    int16_t pass = 0;
    bool operator<(const MeasPointAndPass& other) const
    {
        if (measure != other.measure)
            return measure < other.measure;
        if (position != other.position)
            return position < other.position;
        return pass < other.pass;
    }
    bool operator==(const MeasPointAndPass& other) const = default;
};

class TimeMap {
public:
    // Forgets the entries and both flags.
    void Clear();
    // Forgets every cached answer.
    void ClearCaches();

    // The time of a position on a pass, in milliseconds (rounded half away
    // from zero); false when the map does not reach it.
    bool GetTimeAt(const MeasPos& point, int16_t pass, int32_t* ms) const;
    // The position played at a time, with its pass; false when the map is
    // empty or the time lies before it.
    bool GetMeasPosAt(int32_t ms, MeasPos* point, int16_t* pass) const;

    // Cached answers; false when none is kept. A time is looked for only in
    // the cache of its position's kind: position 0 the measure starts, the
    // measure's duration (or kEndOfMeasure) the measure ends, any other
    // position the exact positions.
    bool FindCachedTime(const MeasPos& point, int16_t pass, int32_t* ms, int32_t measureDuration = -1) const;
    bool FindCachedPosition(int32_t ms, MeasPointAndPass* out) const;
    void CachePosition(int32_t ms, const MeasPointAndPass& point) { times[ms] = point; }

    std::vector<TimeMapEntry> entries;
    bool recording = false;  // entries are added only while set
    bool valid = false;      // the map covers the whole piece

    std::map<std::pair<int16_t, int16_t>, int32_t> measureStarts;  // (pass, measure)
    std::map<std::pair<int16_t, int16_t>, int32_t> measureEnds;    // (pass, measure)
    std::map<MeasPointAndPass, int32_t> positions;
    std::map<int32_t, MeasPointAndPass> times;
    bool complete = false;  // the measure caches hold every measure
};

// The program's one time map.
TimeMap& GetTimeMap();

// Adds an entry while the map records.
void RecordTimeMapEntry(int32_t kind, int16_t measure, int32_t position, int16_t pass, int32_t inverseRate,
                        int32_t rate);
// Stores a time in the cache its position belongs to: position 0 the
// measure starts, a position equal to the measure's duration the measure
// ends (a duration below 0: not known), any other the position cache.
void RecordMeasureTime(const MeasPos& point, int16_t pass, int32_t ms, int32_t measureDuration = -1);
