// A measure's stored beat chart read in full, to tell whether spacing
// changed it.
#pragma once

#include <cstdint>

#include "velmar/entry/beat_chart_record.h"
#include "velmar/util/stvlist.h"

class StoredBeatChart {
public:
    explicit StoredBeatChart(int16_t measure) { Load(measure); }

    // The header and incidences 1 to n-1, stopping at the first missing one;
    // false when the header cannot be read.
    bool Load(int16_t measure);
    bool IsEqual(const StoredBeatChart& other) const;
    bool IsDifferent(const StoredBeatChart& other) const { return !IsEqual(other); }

    BEATCHART header;
    STVLIST<BEATCHART> points;
};
