// What a system's screen trackers tell about its measures: the measures the
// system shows, in layout order.
//
// So far: a plain list of measure numbers that the caller fills. It waits
// for the screen trackers and the tracker list, which will answer from the
// cells they record while a system is laid out.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class SystemTracker {
public:
    SystemTracker() = default;
    // The measures in the order the system shows them.
    explicit SystemTracker(std::vector<int16_t> measuresShown) : measures(std::move(measuresShown)) {}

    void AddMeasure(int16_t measure) { measures.push_back(measure); }
    const std::vector<int16_t>& GetMeasures() const { return measures; }

private:
    std::vector<int16_t> measures;
};

// The index of the measure within the system; negative when the system does
// not hold it (or there is no tracker).
int32_t GetMeasureIndexInSystem(const SystemTracker* tracker, int32_t measure);
