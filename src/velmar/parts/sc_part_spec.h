// SCPartSpec: a working copy of a part's staff order, as nodes in top-to-
// bottom order: a staff on its own, or an outermost staff group with its
// staves (groups inside it come along at their places in it).
//
// So far only what reordering the staves needs: filling from the part's
// staff list and groups, and writing the order back.
#pragma once

#include <cstdint>
#include <vector>

class SCPartDefinition;

struct SCPartSpecNode {
    int16_t groupId = 0;  // the outermost group; 0 for a staff on its own
    std::vector<int16_t> staves;
    // The groups of the node with the node positions of their first and
    // last staves.
    struct Member {
        int16_t groupId = 0;
        int32_t first = 0;
        int32_t last = 0;
    };
    std::vector<Member> groups;
};

class SCPartSpec {
public:
    std::vector<SCPartSpecNode> nodes;

    // Staves in the order of the staff list 0 of the current part.
    int32_t CountStaves() const;
    // Writes the staves of the nodes, in order, into the slots of the list
    // (each slot keeps its distance); each group takes the staves at its
    // places in its node. False when the counts differ or a save fails.
    bool SaveStaffOrder(uint16_t listId) const;
};

// Fills the spec from the part's staff list 0 and staff groups (the part
// must be the current one).
bool CopyPartDefinition(SCPartSpec* spec, const SCPartDefinition& definition);
