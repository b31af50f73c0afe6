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

// The groups every fill of a layout run measures against, loaded at its
// first fill. A layout that does not draw writes no group record: it saves
// page specs, system specs, split records and system staff lists only (a
// group's ranges are converted only while its system is drawn), so the
// groups its first fill finds are those of each later fill.
class LayoutGroups {
public:
    // The groups as CollectFillGroups finds them, their slots not yet known.
    std::vector<FillGroup> ForFill();

private:
    bool collected = false;
    std::vector<FillGroup> groups;
};
