// SCGroupStaffTreeList: the staff groups and staves of a part's staff
// layout (SCPartSpec) as the items of a tree control: one top-level item per
// node (a group, with its staves as children, or a staff alone), and the
// tree's order written back into that layout.
//
// Only what the reorder staves dialog needs so far.
#pragma once

#include <cstdint>

class SCPartSpec;
class SCTreeControl;

class SCGroupStaffTreeList {
public:
    explicit SCGroupStaffTreeList(SCPartSpec* spec) : spec(spec) {}

    // Empties the control and fills it from the part's staff layout.
    void AttachTo(SCTreeControl& tree) const;
    // The nodes take the order of the top-level items, and each group's
    // staves the order of its children. False when the tree does not hold
    // every node once.
    bool Apply(SCTreeControl& tree) const;

private:
    SCPartSpec* spec = nullptr;
};
