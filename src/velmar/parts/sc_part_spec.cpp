/*
 * Turns a staff list and its groups into ordered nodes and writes a reordered set of nodes back.
 * CopyPartDefinition cuts the list into consecutive runs, one for each outermost group or lone
 * staff, and notes where the groups sit by their positions in the node. SaveStaffOrder uses those
 * positions to find the new end staves of each group, so staves may change places within a node,
 * but the positions must stay inside it.
 */
#include "velmar/parts/sc_part_spec.h"

#include <algorithm>

#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/parts/part_definition_record.h"

namespace {

struct LoadedGroup {
    int16_t id = 0;
    int32_t firstSlot = 0;
    int32_t lastSlot = 0;
};

}  // namespace

int32_t SCPartSpec::CountStaves() const
{
    int32_t count = 0;
    for (const SCPartNode& node : nodes)
        count += int32_t(node.staves.size());
    return count;
}

bool SCPartSpec::UsesStaffInGroups(int16_t staff) const
{
    for (const SCPartNode& node : nodes)
        for (int16_t used : node.staves)
            if (used == staff)
                return true;
    return false;
}

bool CopyPartDefinition(SCPartSpec* spec, const SCPartDefinition&)
{
    if (!spec)
        return false;
    spec->nodes.clear();
    const IULIST list(kScoreIUList);
    std::vector<LoadedGroup> groups;
    for (int16_t id = 0; NextGroupId(&id);) {
        GroupSpec group;
        if (!group.Load(id, kScoreIUList))
            continue;
        LoadedGroup loaded{id, list.GetSlotFromInst(group.startInst), list.GetSlotFromInst(group.endInst)};
        // A group whose first or last staff has no slot in this list cannot be placed and is left
        // out.
        if (loaded.firstSlot <= 0 || loaded.lastSlot <= 0)
            continue;
        if (loaded.firstSlot > loaded.lastSlot)
            std::swap(loaded.firstSlot, loaded.lastSlot);
        groups.push_back(loaded);
    }
    for (int32_t slot = 1; slot <= list.GetCount();) {
        // The widest group starting here is the node; groups inside it join.
        const LoadedGroup* outer = nullptr;
        for (const LoadedGroup& group : groups)
            if (group.firstSlot == slot && (!outer || group.lastSlot > outer->lastSlot))
                outer = &group;
        SCPartNode node;
        const int32_t last = outer ? outer->lastSlot : slot;
        for (int32_t s = slot; s <= last; ++s)
            node.staves.push_back(list.GetInstFromSlot(s));
        if (outer) {
            SCPartNodeGroup record;
            record.group.Load(outer->id, kScoreIUList);
            record.groupID = outer->id;
            node.groupDefs.push_back(record);
            // The outer group passes this test too and becomes a member. With groups over slots
            // 2-5 and 2-3, the node starts at 2 and the members run from 0 to 3 and from 0 to 1.
            for (const LoadedGroup& group : groups)
                if (group.firstSlot >= slot && group.lastSlot <= last)
                    node.groups.push_back({group.id, group.firstSlot - slot, group.lastSlot - slot});
        }
        spec->nodes.push_back(node);
        slot = last + 1;
    }
    return true;
}

bool SCPartSpec::SaveStaffOrder(uint16_t listId) const
{
    IULIST list(listId);
    // Equal counts keep slot inside the items below; nothing has been written yet when this fails.
    if (list.GetCount() != CountStaves())
        return false;
    int32_t slot = 0;
    bool saved = true;
    for (const SCPartNode& node : nodes) {
        for (int16_t staff : node.staves)
            list.GetItems()[slot++].inst = staff;
        for (const SCPartNode::Member& member : node.groups) {
            GroupSpec group;
            if (!group.Load(member.groupId, listId))
                continue;
            group.startInst = node.staves[size_t(member.first)];
            group.endInst = node.staves[size_t(member.last)];
            // Save stands first so that one failed group does not keep the later ones from being
            // saved.
            saved = group.Save(member.groupId, listId) && saved;
        }
        // front() and back() below need at least one staff.
        if (node.staves.empty())
            continue;
        for (const SCPartNodeGroup& record : node.groupDefs) {
            // Id 0 marks a group that is not stored yet, so it is passed over like one already
            // placed.
            bool placed = record.groupID == 0;
            for (const SCPartNode::Member& member : node.groups)
                placed = placed || member.groupId == record.groupID;
            if (placed)
                continue;
            GroupSpec group = record.group;
            group.startInst = node.staves.front();
            group.endInst = node.staves.back();
            saved = group.Save(record.groupID, listId) && saved;
        }
    }
    return list.Save() && saved;
}
