// The staff groups a system's fill measures barlines against, loaded once
// for the whole fill instead of once for each measure it measures.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"

// The score's staff list (list 0), which a group's slot search reads when
// one of its ends is not in the system's list: loaded at the first search
// that needs it and kept for the searches after it.
class HeldScoreList {
public:
    const IULIST& Get();

private:
    std::optional<IULIST> list;
};

struct FillGroup {
    int16_t id = 0;
    GroupSpec group;
    // The group's slots in the filled system's staff list, found at the
    // first measure that needs them.
    bool slotsKnown = false;
    int16_t firstSlot = 0;
    int16_t lastSlot = 0;
    // Where the slot search takes the score's list from; null: it loads it.
    HeldScoreList* scoreList = nullptr;
};

// Every group of the group list that loads, in the order NextGroupAtMeasure
// walks them. A fill writes no group record and no staff list, so that what
// this holds stands for the whole fill. Their slot searches take the score's
// list from `scoreList` (which must outlive them) when given.
std::vector<FillGroup> CollectFillGroups(HeldScoreList* scoreList = nullptr);

// The groups every fill of a layout run measures against, loaded at its
// first fill. A layout that does not draw writes no group record: it saves
// page specs, system specs, split records and system staff lists only (a
// group's ranges are converted only while its system is drawn), so the
// groups its first fill finds are those of each later fill. Nor does it
// write the score's list (list 0): the staff lists it saves are those of its
// systems, numbered from 1, so that list too is loaded once for the run.
class LayoutGroups {
public:
    LayoutGroups() = default;
    // The groups handed out point at this one's score list.
    LayoutGroups(const LayoutGroups&) = delete;
    LayoutGroups& operator=(const LayoutGroups&) = delete;

    // The groups as CollectFillGroups finds them, their slots not yet known.
    std::vector<FillGroup> ForFill();

private:
    bool collected = false;
    std::vector<FillGroup> groups;
    HeldScoreList scoreList;
};
