// SCPartSpec: a working copy of a part's staff order, as nodes in top-to-
// bottom order: a staff on its own, or an outermost staff group with its
// staves (groups inside it come along at their places in it).
//
// Filled from the part's staff list and groups, read and rebuilt by the
// group and staff trees of the parts dialogs, and written back as the part's
// staff order.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/layout/group_spec.h"
#include "velmar/parts/part_definition_record.h"

class IULIST;

// One staff group of a node: a copy of the group record and the id it is
// stored under in the part (0: not stored yet).
struct SCPartNodeGroup {
    GroupSpec group;
    int16_t groupID = 0;
};

// One run of staves: the staff groups that belong to it (none for a staff
// outside any group) and its staves in slot order.
struct SCPartNode {
    std::vector<SCPartNodeGroup> groupDefs;
    std::vector<int16_t> staves;
    // The groups lying inside the run, with the node positions of their
    // first and last staves, so a reordered part keeps them over the same
    // staves.
    struct Member {
        int16_t groupId = 0;
        int32_t first = 0;
        int32_t last = 0;
    };
    std::vector<Member> groups;

    // The id of the group the run stands for; 0 for a staff on its own.
    int16_t OuterGroupId() const { return groupDefs.empty() ? 0 : groupDefs.front().groupID; }
};

class SCPartSpec {
public:
    SCPartSpec() = default;
    SCPartSpec(const SCPartSpec& other) { *this = other; }
    // The definition as CopyFrom copies it (`reserved` 0), the nodes deeply.
    SCPartSpec& operator=(const SCPartSpec& other)
    {
        if (this != &other) {
            partDef.CopyFrom(other.partDef);
            nodes = other.nodes;
        }
        return *this;
    }

    SCPartDefinition partDef;
    std::vector<SCPartNode> nodes;

    // True when the staff is one of the staves of any node.
    bool UsesStaffInGroups(int16_t staff) const;
    // Staves in the order of the staff list 0 of the current part.
    int32_t CountStaves() const;
    // Writes the staves of the nodes, in order, into the slots of the list
    // (each slot keeps its distance). The groups placed inside a node take
    // the staves at their places in it; every other stored group of a node
    // spans the node's first to last staff. False when the counts differ or
    // a save fails.
    bool SaveStaffOrder(uint16_t listId) const;
};

// Fills the spec from the part's staff list 0 and staff groups (the part
// must be the current one), each outermost group with the groups inside it.
bool CopyPartDefinition(SCPartSpec* spec, const SCPartDefinition& definition);

// The spec takes the definition; unless `definitionsOnly`, the source part
// becomes current (and stays so) and the nodes are built from its list 0:
// each slot belongs to the widest group holding it (the first met among
// equally wide ones; a group over one slot is never chosen), and a run of
// slots of one group is one node.
void CopyPartDefinition(SCPartSpec& spec, const SCPartDefinition& source, bool definitionsOnly);
