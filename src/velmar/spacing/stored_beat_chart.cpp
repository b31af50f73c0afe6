/*
 * Reads a measure's chart as a header and its further points, and compares two readings point by
 * point.
 */
#include "velmar/spacing/stored_beat_chart.h"

bool StoredBeatChart::Load(int16_t measure)
{
    points.SetCount(0);
    int16_t count = 0;
    if (!header.LoadHeader(measure, &count))
        return false;
    for (int16_t i = 1; i < count; ++i) {
        BEATCHART point;
        // A missing point shortens the list, but the load still succeeds.
        if (!point.LoadPoint(measure, i))
            break;
        points.Add(point);
    }
    return true;
}

bool StoredBeatChart::IsEqual(const StoredBeatChart& other) const
{
    if (this == &other)
        return true;
    // Equal counts keep the indexing below within both lists.
    if (!(header == other.header) || points.GetCount() != other.points.GetCount())
        return false;
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        if (!points.GetItems()[i].PointsEqual(other.points.GetItems()[i]))
            return false;
    }
    return true;
}
