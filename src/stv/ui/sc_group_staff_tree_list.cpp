/*
 * Builds a two-level list of staves and staff groups for a tree control, either from the score's
 * own groups or from a part specification, and turns the tree's order back into specification
 * nodes. Two ways of tagging tree items live side by side and must not be mixed. SaveToPartSpec,
 * ClearSelectedGroupNumber and AdoptSelectedItem read an item's parameter as the address of a list
 * item, which must therefore outlive its use by the tree. AttachTo instead stores plain numbers,
 * which Apply reads back to reorder the attached specification.
 */
#include "stv/ui/sc_group_staff_tree_list.h"

#include <cstdio>
#include <string>
#include <vector>

#include "stv/ui/sc_tree_control.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/placeholder_names.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/records/text_block.h"
#include "velmar/util/platform_services.h"

namespace {

// One more than the longest name, for the terminating zero.
constexpr int kTreeNameCapacity = kTreeItemNameChars + 1;
// Bit 15 of a group's flag word: its name is not drawn, and a later group
// starting at the same staff may name the tree's item instead.
constexpr uint16_t kGroupNameHiddenBit = kGroupNameHidden;

// A staff's own full name, empty when it has none.
zaLib::CharString OwnStaffName(int16_t staff)
{
    char name[kTreeNameCapacity] = "";
    GetStaffNameAt(staff, 1, name, int32_t(sizeof name), true);
    return zaLib::CharString(name);
}

// A group of the current part with the slots of its first and last staves
// in list 0, in increasing order.
struct ScoreGroup {
    int16_t id = 0;
    GroupSpec record;
    int32_t firstSlot = 0;
    int32_t lastSlot = 0;
};

std::vector<ScoreGroup> LoadScoreGroups(const IULIST& list)
{
    std::vector<ScoreGroup> groups;
    // The id is advanced in the loop condition, so a record that fails to load is passed over
    // without stalling the walk.
    for (int16_t id = 0; NextGroupId(&id);) {
        ScoreGroup group;
        group.id = id;
        if (!group.record.Load(id, kScoreIUList))
            continue;
        group.firstSlot = list.GetSlotFromInst(group.record.startInst);
        group.lastSlot = list.GetSlotFromInst(group.record.endInst);
        // A group may be stored with its end staff above its start staff: slots 7 and 4 become 4
        // and 7, which the downward scan in BuildFromScore relies on.
        if (group.firstSlot > group.lastSlot)
            std::swap(group.firstSlot, group.lastSlot);
        groups.push_back(group);
    }
    return groups;
}

SCGroupStaffTreeItem StaffItem(const zaLib::CharString& name, int16_t staff)
{
    SCGroupStaffTreeItem item(name);
    item.staffNumber = staff;
    return item;
}

SCGroupStaffTreeItem GroupItem(const zaLib::CharString& name, const GroupSpec& record, int16_t number)
{
    SCGroupStaffTreeItem item(name);
    item.group = record;
    item.groupNumber = number;
    return item;
}

Tutorix::CharString ControlText(const zaLib::CharString& name)
{
    return Tutorix::CharString(name.GetText());
}

}  // namespace

// The staff's own name wins; the placeholder stands in when it is empty, so unnamed staves can
// still be told apart in the tree.
zaLib::CharString GroupStaffTreeStaffName(int16_t staff)
{
    zaLib::CharString name = OwnStaffName(staff);
    if (!name.IsEmpty())
        return name;
    char placeholder[kPlaceholderNameSize] = "";
    MakeStaffPlaceholderName(staff, placeholder);
    return zaLib::CharString(placeholder, kTreeItemNameChars);
}

zaLib::CharString GroupStaffTreeGroupNameText(const GroupSpec& group)
{
    // The cast keeps a text id above 32767, held as a negative number, from being sign-extended:
    // -1 is looked up as 65535.
    std::string text = GetTextBlockPlainText(uint16_t(group.fullNameID));
    // A tree item shows one line, so the name ends at the first line break: "Horn", a return and
    // "in F" gives "Horn".
    if (const size_t end = text.find_first_of("\r\n"); end != std::string::npos)
        text.resize(end);
    return zaLib::CharString(text.c_str(), kTreeItemNameChars);
}

zaLib::CharString GroupStaffTreeUnnamedGroupName(int16_t groupNumber)
{
    char format[kUnnamedGroupFormatSize] = "";
    // If the resource can't be loaded, the format is made empty and the resulting name is empty
    // too. A loaded format has to take exactly one int.
    if (!LoadResString(kUnnamedGroupFormatId, format, int(sizeof format)))
        format[0] = 0;
    char name[kUnnamedGroupNameSize] = "";
    std::snprintf(name, sizeof name, format, int(groupNumber));
    return zaLib::CharString(name);
}

void SCGroupStaffTreeItem::Reset()
{
    ClearChildren();
    name = "";
    staffNumber = 0;
}

// Walks the score's slots downwards and makes one root item per free-standing staff or group.
// Staves the part already uses in groups are left out. A group gets an item when the walk reaches
// its first slot and the staff there has no name of its own; a named staff there is listed by
// itself and the walk goes on with the next slot.
void SCGroupStaffTreeList::BuildFromScore(const SCPartSpec& part)
{
    Clear();
    const int16_t remembered = int16_t(CurrentPartID);
    // Groups and names are read with part 0 current. The remembered part is put back at the end,
    // so nothing in between may return early.
    SetCurrentPartID(0, false);
    const IULIST list(kScoreIUList);
    // Read once: every slot below looks for the groups starting there.
    const std::vector<ScoreGroup> groups = LoadScoreGroups(list);
    for (int32_t slot = 1;;) {
        // Instrument 0 marks the slot after the last staff and is the loop's way out.
        const int16_t staff = list.GetInstFromSlot(slot);
        if (staff == 0)
            break;
        if (part.UsesStaffInGroups(staff)) {
            ++slot;
            continue;
        }
        const zaLib::CharString ownName = OwnStaffName(staff);
        if (!ownName.IsEmpty()) {
            root.AddChild(StaffItem(ownName, staff));
            ++slot;
            continue;
        }
        bool counted = false;
        // Starting at the slot itself lets a one-staff group count without widening the range: for
        // slots 4 to 4 rangeLast stays 4, and the group can still give the name.
        int32_t rangeLast = slot;
        const ScoreGroup* named = nullptr;
        zaLib::CharString namedName;
        const ScoreGroup* unnamed = nullptr;
        for (const ScoreGroup& group : groups) {
            if (group.firstSlot != slot)
                continue;
            counted = true;
            const bool widened = group.lastSlot > rangeLast;
            if (widened)
                rangeLast = group.lastSlot;
            // A group that reaches no further can't displace a visible name already found. Say
            // "Strings" covers slots 3 to 5 and a later nameless group 3 to 8: the range widens to
            // 8, and the second group takes over the item.
            if (!widened && named && !(named->record.flag & kGroupNameHiddenBit))
                continue;
            const zaLib::CharString text = GroupStaffTreeGroupNameText(group.record);
            if (!text.IsEmpty()) {
                named = &group;
                namedName = text;
            } else {
                // The group reaching further down names the item, even
                // without a name of its own.
                unnamed = &group;
                named = nullptr;
                namedName = "";
            }
        }
        if (!counted) {
            root.AddChild(StaffItem(GroupStaffTreeStaffName(staff), staff));
            ++slot;
            continue;
        }
        // One of the two branches applies whenever a group was counted, because the first group
        // starting here sets either named or unnamed.
        SCGroupStaffTreeItem groupItem;
        if (named && !namedName.IsEmpty())
            groupItem = GroupItem(namedName, named->record, named->id);
        else if (unnamed)
            groupItem = GroupItem(GroupStaffTreeUnnamedGroupName(unnamed->id), unnamed->record, unnamed->id);
        SCGroupStaffTreeItem* added = root.ChildAt(root.AddChild(groupItem));
        for (int32_t member = slot; member <= rangeLast && added; ++member) {
            const int16_t memberStaff = list.GetInstFromSlot(member);
            if (memberStaff == 0 || part.UsesStaffInGroups(memberStaff))
                continue;
            const zaLib::CharString name = GroupStaffTreeStaffName(memberStaff);
            if (!name.IsEmpty())
                added->AddChild(StaffItem(name, memberStaff));
        }
        // Continues below the whole range, so after a group over slots 3 to 8 the walk resumes at
        // 9. A group starting at slot 5 gets no item of its own.
        slot = rangeLast + 1;
    }
    SetCurrentPartID(remembered, false);
}

// A node without groups gives one item for its first staff, or none if it has no staves. A node
// with several group records gives one root item per record, each with all the node's staves
// beneath it.
void SCGroupStaffTreeList::BuildFromPartSpec(const SCPartSpec& part)
{
    Clear();
    for (const SCPartNode& node : part.nodes) {
        if (node.groupDefs.empty()) {
            if (!node.staves.empty())
                root.AddChild(StaffItem(GroupStaffTreeStaffName(node.staves.front()), node.staves.front()));
            continue;
        }
        for (const SCPartNodeGroup& record : node.groupDefs) {
            zaLib::CharString name = GroupStaffTreeGroupNameText(record.group);
            if (name.IsEmpty())
                name = GroupStaffTreeUnnamedGroupName(record.groupID);
            SCGroupStaffTreeItem* added = root.ChildAt(root.AddChild(GroupItem(name, record.group, record.groupID)));
            for (int16_t staff : node.staves) {
                const zaLib::CharString staffName = GroupStaffTreeStaffName(staff);
                if (added && !staffName.IsEmpty())
                    added->AddChild(StaffItem(staffName, staff));
            }
        }
    }
}

// Replaces the part's nodes with one node per root item, in tree order. The old nodes are dropped
// first, so a null tree leaves the part empty.
void SCGroupStaffTreeList::SaveToPartSpec(SCPartSpec& part, SCTreeControl* tree)
{
    part.nodes.clear();
    if (!tree)
        return;
    SCTreeControlItem item;
    int start = -1;
    while (tree->NextItem(item, start, false)) {
        const auto* data = reinterpret_cast<const SCGroupStaffTreeItem*>(tree->GetItemParam(item));
        if (!data)
            continue;
        SCPartNode node;
        if (data->IsGroupItem()) {
            node.groupDefs.push_back(data->GetGroupRecord());
            // The children are walked with a copy, so that the outer walk keeps its place among
            // the root items.
            SCTreeControlItem child = item;
            int childStart = 0;
            for (bool more = tree->NextItem(child, childStart, true); more;
                 more = tree->NextItem(child, childStart, false)) {
                const auto* staff = reinterpret_cast<const SCGroupStaffTreeItem*>(tree->GetItemParam(child));
                if (!staff)
                    break;
                node.staves.push_back(staff->staffNumber);
            }
        } else {
            node.staves.push_back(data->staffNumber);
        }
        part.nodes.push_back(node);
    }
}

void SCGroupStaffTreeList::ClearSelectedGroupNumber(SCTreeControl& tree)
{
    SCTreeControlItem selected;
    if (!tree.GetSelectedItem(selected))
        return;
    auto* data = reinterpret_cast<SCGroupStaffTreeItem*>(tree.GetItemParam(selected));
    if (!data || data->groupNumber == 0)
        return;
    data->groupNumber = 0;
    tree.SetItemParam(selected, LPARAM(data));
}

// Copies the selected item's data and that of its children into this list, then points the tree at
// the copies, so those tree items no longer depend on the list they came from.
void SCGroupStaffTreeList::AdoptSelectedItem(SCTreeControl& tree)
{
    SCTreeControlItem selected;
    if (!tree.GetSelectedItem(selected))
        return;
    const auto* data = reinterpret_cast<const SCGroupStaffTreeItem*>(tree.GetItemParam(selected));
    if (!data)
        return;
    SCGroupStaffTreeItem* own = root.ChildAt(root.AddChild(*data));
    if (!own)
        return;
    tree.SetItemParam(selected, LPARAM(own));
    SCTreeControlItem child = selected;
    int start = 0;
    for (bool more = tree.NextItem(child, start, true); more; more = tree.NextItem(child, start, false)) {
        const auto* staff = reinterpret_cast<const SCGroupStaffTreeItem*>(tree.GetItemParam(child));
        if (!staff)
            continue;
        if (SCGroupStaffTreeItem* ownStaff = own->ChildAt(own->AddChild(*staff)))
            tree.SetItemParam(child, LPARAM(ownStaff));
    }
}

bool SCGroupStaffTreeList::FillTree(SCTreeControl& tree)
{
    FillTreeControl(tree, SCTreeControlItem::Root(), root);
    return true;
}

void SCGroupStaffTreeList::AttachTo(SCTreeControl& tree) const
{
    tree.DeleteAllItems();
    if (!spec)
        return;
    for (size_t i = 0; i < spec->nodes.size(); ++i) {
        const SCPartNode& node = spec->nodes[i];
        // Tags count from 1, so that 0 can mean no node: the first node gets 1, and Apply
        // subtracts 1 again.
        const uint32_t data = uint32_t(i + 1);
        if (node.OuterGroupId() == 0) {
            tree.InsertItem(SCTreeControlItem::Root(),
                            ControlText(GroupStaffTreeStaffName(node.staves.empty() ? 0 : node.staves[0])), data);
            continue;
        }
        zaLib::CharString name = GroupStaffTreeGroupNameText(node.groupDefs.front().group);
        if (name.IsEmpty())
            name = GroupStaffTreeUnnamedGroupName(node.OuterGroupId());
        const SCTreeControlItem group = tree.InsertItem(SCTreeControlItem::Root(), ControlText(name), data);
        // A child carries its staff number, widened without sign extension; Apply narrows it back
        // to 16 bits.
        for (int16_t staff : node.staves)
            tree.InsertItem(group, ControlText(GroupStaffTreeStaffName(staff)), uint32_t(uint16_t(staff)));
    }
}

// Reorders the attached nodes to match the tree, all or nothing: the specification stays untouched
// until every check has passed. Root tags 3, 1, 2 give the old nodes 2, 0 and 1 by index.
bool SCGroupStaffTreeList::Apply(SCTreeControl& tree) const
{
    if (!spec)
        return false;
    std::vector<SCPartNode> ordered;
    std::vector<bool> seen(spec->nodes.size(), false);
    SCTreeControlItem item;
    int start = -1;
    while (tree.NextItem(item, start, false)) {
        bool found = false;
        const uint32_t data = tree.GetItemData(item, found);
        // Zero has to be ruled out before data - 1 is used as an index, since it would wrap
        // around. Refusing repeated tags here and comparing the counts after the loop together
        // ensure that each node occurs exactly once.
        if (!found || data == 0 || data > spec->nodes.size() || seen[data - 1])
            return false;
        seen[data - 1] = true;
        SCPartNode node = spec->nodes[data - 1];
        if (node.OuterGroupId() != 0) {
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
            // With a different number of children the node keeps its previous staff order.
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
