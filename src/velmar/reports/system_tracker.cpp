/*
 * Finds a measure's place by scanning in layout order, so a measure listed twice gives its first
 * index.
 */
#include "velmar/reports/system_tracker.h"

#include <cstddef>

int32_t GetMeasureIndexInSystem(const SystemTracker* tracker, int32_t measure)
{
    if (!tracker)
        return -1;
    const std::vector<int16_t>& measures = tracker->GetMeasures();
    for (std::size_t i = 0; i < measures.size(); ++i)
        if (measures[i] == measure)
            return int32_t(i);
    return -1;
}
