#include "stv/ui/sc_group_staff_tree_list.h"

#include <cstdio>
#include <vector>

#include "stv/ui/sc_tree_control.h"
#include "velmar/layout/placeholder_names.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/parts/sc_part_spec.h"

namespace {

constexpr int kTreeNameCapacity = 98;

Tutorix::CharString StaffText(int16_t staff)
{
    char name[kTreeNameCapacity] = "";
    if (GetStaffNameAt(staff, 1, name, int32_t(sizeof name), true) == 0)
        std::snprintf(name, sizeof name, "Staff %d", int(staff));
    return Tutorix::CharString(name);
}

Tutorix::CharString GroupText(int16_t group)
{
    char name[kTreeNameCapacity] = "";
    if (GetGroupNameText(group, name, int32_t(sizeof name), true, true) == 0)
        std::snprintf(name, sizeof name, "Group %d", int(group));
    return Tutorix::CharString(name);
}

}  // namespace

void SCGroupStaffTreeList::AttachTo(SCTreeControl& tree) const
{
    tree.DeleteAllItems();
    if (!spec)
        return;
    for (size_t i = 0; i < spec->nodes.size(); ++i) {
        const SCPartSpecNode& node = spec->nodes[i];
        const uint32_t data = uint32_t(i + 1);
        if (node.groupId == 0) {
            tree.InsertItem(SCTreeControlItem::Root(), StaffText(node.staves.empty() ? 0 : node.staves[0]), data);
            continue;
        }
        const SCTreeControlItem group = tree.InsertItem(SCTreeControlItem::Root(), GroupText(node.groupId), data);
        for (int16_t staff : node.staves)
            tree.InsertItem(group, StaffText(staff), uint32_t(uint16_t(staff)));
    }
}

bool SCGroupStaffTreeList::Apply(SCTreeControl& tree) const
{
    if (!spec)
        return false;
    std::vector<SCPartSpecNode> ordered;
    std::vector<bool> seen(spec->nodes.size(), false);
    SCTreeControlItem item;
    int start = -1;
    while (tree.NextItem(item, start, false)) {
        bool found = false;
        const uint32_t data = tree.GetItemData(item, found);
        if (!found || data == 0 || data > spec->nodes.size() || seen[data - 1])
            return false;
        seen[data - 1] = true;
        SCPartSpecNode node = spec->nodes[data - 1];
        if (node.groupId != 0) {
            // The group's staves in the order of its children.
            std::vector<int16_t> staves;
            SCTreeControlItem child = item;
            int childStart = 0;
            bool more = tree.NextItem(child, childStart, true);
            while (more) {
                bool childFound = false;
                staves.push_back(int16_t(tree.GetItemData(child, childFound)));
                more = tree.NextItem(child, childStart, false);
            }
            if (staves.size() == node.staves.size())
                node.staves = staves;
        }
        ordered.push_back(node);
    }
    if (ordered.size() != spec->nodes.size())
        return false;
    spec->nodes = ordered;
    return true;
}
