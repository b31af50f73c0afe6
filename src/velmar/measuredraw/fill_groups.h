// The staff groups a system's fill measures barlines against, loaded once
// for the whole fill instead of once for each measure it measures.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/layout/group_spec.h"

struct FillGroup {
    int16_t id = 0;
    GroupSpec group;
    // The group's slots in the filled system's staff list, found at the
    // first measure that needs them.
    bool slotsKnown = false;
    int16_t firstSlot = 0;
    int16_t lastSlot = 0;
};

// Every group of the group list that loads, in the order NextGroupAtMeasure
// walks them. A fill writes no group record and no staff list, so that what
// this holds stands for the whole fill.
std::vector<FillGroup> CollectFillGroups();
