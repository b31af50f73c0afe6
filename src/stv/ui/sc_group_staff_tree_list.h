// SCGroupStaffTreeList: the staff groups and staves of a part's staff
// layout (SCPartSpec) as a tree: one top-level item per node (a group, with
// its staves as children, or a staff alone). The parts dialogs show two
// such trees, the score's staves and groups the part does not use yet and
// the part's own nodes, and write the part's tree back into the layout.
// The reorder staves dialog fills a control straight from its layout and
// takes the control's order back (AttachTo, Apply).
#pragma once

#include <cstdint>

#include "stv/ui/tree_items.h"
#include "velmar/layout/group_spec.h"
#include "velmar/parts/sc_part_spec.h"

class SCTreeControl;

// The format of the name of a group without a name text (one integer: the
// group number), and the sizes its text is read and formatted into.
constexpr int kUnnamedGroupFormatId = 7217;
constexpr int kUnnamedGroupFormatSize = 64;
constexpr int kUnnamedGroupNameSize = 128;
// The longest staff or group name a tree shows, bytes.
constexpr int kTreeItemNameChars = 97;

// A group item has a group record whose first staff is not 0; a staff item
// has a staff number and the empty group record.
class SCGroupStaffTreeItem : public SCTreeNode<SCGroupStaffTreeItem> {
public:
    SCGroupStaffTreeItem() = default;
    explicit SCGroupStaffTreeItem(const zaLib::CharString& name) : name(name) {}
    SCGroupStaffTreeItem(const SCGroupStaffTreeItem& other) = default;
    SCGroupStaffTreeItem& operator=(const SCGroupStaffTreeItem& other) = default;

    zaLib::CharString GetName() const { return name; }
    // The group record with its number, as a part node keeps it.
    SCPartNodeGroup GetGroupRecord() const { return SCPartNodeGroup{group, groupNumber}; }
    bool IsGroupItem() const { return group.startInst != 0; }
    // ClearChildren, the name emptied and the staff number 0; the group
    // record and number stay.
    void Reset();

    zaLib::CharString name;
    GroupSpec group;
    int16_t groupNumber = 0;
    int16_t staffNumber = 0;
};

class SCGroupStaffTreeList {
public:
    explicit SCGroupStaffTreeList(SCPartSpec* spec = nullptr) : root(zaLib::CharString(kTreeListRootName)), spec(spec)
    {
    }

    void Clear() { root.Reset(); }
    // The score's staves and groups that the part does not use yet.
    void BuildFromScore(const SCPartSpec& part);
    // The part's nodes: each group with the node's staves under it, or the
    // node's first staff alone.
    void BuildFromPartSpec(const SCPartSpec& part);
    // The part's nodes from the control's top-level items in order (no
    // control: the part is left without nodes).
    void SaveToPartSpec(SCPartSpec& part, SCTreeControl* tree);
    // The selected group item forgets its group number, so that the part
    // stores the group as a new one.
    void ClearSelectedGroupNumber(SCTreeControl& tree);
    // The selected item, copied in from another tree and pointing at that
    // tree's model, and its children become items of this model: the
    // control keeps them after the other model is rebuilt.
    void AdoptSelectedItem(SCTreeControl& tree);
    // The tree into the control, each control item pointing at its tree item.
    bool FillTree(SCTreeControl& tree);

    // Empties the control and fills it from the layout given at
    // construction, each item holding its node's place (from 1).
    void AttachTo(SCTreeControl& tree) const;
    // The nodes take the order of the top-level items, and each group's
    // staves the order of its children. False when the tree does not hold
    // every node once.
    bool Apply(SCTreeControl& tree) const;

    SCGroupStaffTreeItem root;

private:
    SCPartSpec* spec = nullptr;
};

// A staff's full name, falling back to its placeholder name; at most 97 bytes.
zaLib::CharString GroupStaffTreeStaffName(int16_t staff);
// The first line of a group record's full name; empty when it has none.
zaLib::CharString GroupStaffTreeGroupNameText(const GroupSpec& group);
// String 7217 formatted with the group number.
zaLib::CharString GroupStaffTreeUnnamedGroupName(int16_t groupNumber);
