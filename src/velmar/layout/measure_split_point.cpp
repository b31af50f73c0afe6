/*
 * Gathers a measure's stored split points into one list and picks from it the width of the piece
 * that fits a given room.
 */
#include "velmar/layout/measure_split_point.h"

#include "velmar/db/record_access_other.h"

std::vector<int16_t> LoadMeasureSplitPoints(int16_t measure)
{
    std::vector<int16_t> values;
    if (measure <= 0)
        return values;
    // The condition also ends the walk if the counter wraps past 32767 to a negative number.
    for (int16_t incidence = 0; incidence >= 0; ++incidence) {
        MeasureSplitPointRec rec;
        if (!LoadOtherRecord(kMeasureSplitPointTag, uint16_t(measure), incidence, &rec, nullptr))
            break;
        values.insert(values.end(), rec.points, rec.points + 6);
    }
    return values;
}

int16_t GetFirstMeasureSplitPoint(int16_t measure)
{
    const std::vector<int16_t> values = LoadMeasureSplitPoints(measure);
    return values.empty() ? 0 : values.front();
}

int32_t FindMeasureSplitPoint(int16_t measure, int32_t from, int32_t room)
{
    int32_t last = 0;
    bool found = false;
    for (const int16_t p : LoadMeasureSplitPoints(measure)) {
        // With from at 0 or above, this also skips the zeros that stand for no point.
        if (p <= from)
            continue;
        const int32_t w = p - from;
        // Points 100, 250, 400 with from 100 give widths 150 and 300: room 200 answers 150, and so
        // does room 100, because nothing narrower was found.
        if (w > room)
            return found ? last : w;
        last = w;
        found = true;
    }
    return last;
}
