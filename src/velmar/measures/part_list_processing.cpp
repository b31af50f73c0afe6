/*
 * Turns the document's linked parts into an editable list of specs and writes such a list back.
 * Reading walks the parts, making each one current so that its staff list can be cut into nodes of
 * grouped or single staves. Writing clears the definitions, then for each listed part stores
 * groups and staff lists, applies styles and spacing, and saves the definition last. The list and
 * group calls work on whichever part is current, so the order of SetCurrentPartID calls matters
 * throughout, and the public entry points that move it put it back.
 */
#include "velmar/measures/part_list_processing.h"

#include <algorithm>

#include "velmar/clip/mass_edit_session.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/measures/new_part_layout.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/services/view_services.h"
#include "velmar/records/text_block.h"
#include "velmar/records/eregion.h"

namespace {

// Highest list id that StorePartStaffLists overwrites with a copy of list 0; ids above it are left
// alone.
constexpr uint16_t kLastSystemList = 0x7FFF;
int16_t NewPartStaffSeparation = kDefaultNewPartStaffSeparation;

// The first and last slot of a group in a list (0 when a staff is absent).
std::pair<int32_t, int32_t> GroupSlots(const GroupSpec& group, const IULIST& list)
{
    int32_t first = list.GetSlotFromInst(group.startInst);
    int32_t last = list.GetSlotFromInst(group.endInst);
    // The swap also brings a 0 to the front: if either end staff is absent, first is 0, so testing
    // first alone is enough.
    if (first > last)
        std::swap(first, last);
    return {first, last};
}

bool IsStaffSlotOf(const IULIST& list, int16_t staff)
{
    return staff != 0 && list.GetSlotFromInst(staff, kInstSlotStaff) != 0;
}

// The groups of a node stored on the current part with the node's first and
// last staff where theirs are not staves of the built list.
void SavePartNodeGroups(const std::vector<SCPartNodeGroup>& groups, const IULIST& built, int16_t firstStaff,
                        int16_t lastStaff, bool forceNew)
{
    // Works on a copy because the spec is const: new ids and replaced end staves reach storage,
    // not the caller's list.
    for (SCPartNodeGroup copy : groups) {
        GroupSpec& group = copy.group;
        // The built list holds the staves of this node and the nodes before it, not later ones, so
        // an end staff that moved to a later node is replaced too.
        if (!IsStaffSlotOf(built, group.startInst))
            group.startInst = firstStaff;
        if (!IsStaffSlotOf(built, group.endInst))
            group.endInst = lastStaff;
        // A group stored under a new id gets its own copies of its name texts, so that editing one
        // group's name does not alter the other's.
        if (copy.groupID == 0 || forceNew) {
            if (group.fullNameID != 0)
                group.fullNameID = int16_t(DuplicateTextBlock(uint16_t(group.fullNameID)));
            if (group.abrvNameID != 0)
                group.abrvNameID = int16_t(DuplicateTextBlock(uint16_t(group.abrvNameID)));
            copy.groupID = NewGroupId();
        }
        bool duplicate = false;
        // A second group over the same two end staves is not stored. The group's own id is passed
        // over, or an existing group would count as its own duplicate.
        for (int16_t id = 0; !duplicate && NextGroupId(&id);) {
            GroupSpec other;
            duplicate = id != copy.groupID && other.Load(id, kScoreIUList) &&
                        other.startInst == group.startInst && other.endInst == group.endInst;
        }
        if (!duplicate)
            group.Save(copy.groupID, kScoreIUList);
    }
}

// The stored list 0 of the current part brought in step with the built one:
// staves added and removed, the built order taken, groups that lost an end
// staff deleted.
void SyncPartStaffList(const IULIST& built)
{
    IULIST list(kScoreIUList);
    list.Sort();
    bool changed = false;
    for (int32_t i = 1; i <= built.GetCount(); ++i) {
        const int16_t staff = built.GetInstFromSlot(i, kInstSlotStaff);
        if (staff == 0 || IsStaffSlotOf(list, staff))
            continue;
        INSTUSED slot;
        slot.inst = staff;
        // A new staff starts below the stored ones: with three slots in the list it gets three
        // times the default distance.
        slot.separ = int32_t(GetDefaultStaffDistance()) * int32_t(list.GetCount());
        // Both store the slot in the part's lists at once.
        if (i <= list.GetCount())
            list.InsertSlot(i, slot);
        else
            list.AppendSlot(slot);
        list.Load(kScoreIUList);
        changed = true;
    }
    // Deleting a slot moves the next one into position j, so j advances only when the slot is
    // kept.
    for (int32_t j = 1; j <= list.GetCount();) {
        const int16_t staff = list.GetInstFromSlot(j, kInstSlotStaff);
        if (!IsStaffSlotOf(built, staff)) {
            DeleteInstSlot(kScoreIUList, j - 1, true);
            list.Load(kScoreIUList);
            changed = true;
            continue;
        }
        ++j;
    }
    // Only the staff numbers are rewritten, so distances stay with the position, not the staff:
    // stored staves 1, 3, 2 become 1, 2, 3 while the second slot keeps its separation.
    const int32_t shared = std::min(list.GetCount(), built.GetCount());
    for (int32_t i = 0; i < shared; ++i) {
        changed = changed || list.GetItems()[i].inst != built.GetItems()[i].inst;
        list.GetItems()[i].inst = built.GetItems()[i].inst;
    }
    // A part whose staves stay as they are keeps its lists as stored (its
    // companion list among them): OK on an unchanged part writes nothing.
    if (!changed)
        return;
    list.Save();
    ReorderSystemStavesToScore(true);
    // The ids are gathered first so that deleting does not disturb the NextGroupId walk.
    std::vector<int16_t> lost;
    for (int16_t id = 0; NextGroupId(&id);) {
        GroupSpec group;
        if (group.Load(id, kScoreIUList) &&
            (list.GetSlotFromInst(group.startInst) == 0 || list.GetSlotFromInst(group.endInst) == 0))
            lost.push_back(id);
    }
    for (int16_t id : lost)
        DeleteGroup(id);
}

}  // namespace

int16_t GetNewPartStaffSeparation()
{
    return NewPartStaffSeparation;
}

void SetNewPartStaffSeparation(int16_t separation)
{
    NewPartStaffSeparation = separation;
}

// Leaves the source part current when nodes are read; the caller has to restore the part it had.
void CopyPartDefinition(SCPartSpec& spec, const SCPartDefinition& source, bool definitionsOnly)
{
    spec.partDef.CopyFrom(source);
    if (definitionsOnly)
        return;
    spec.nodes.clear();
    SetCurrentPartID(source.partID, false);
    const IULIST list(kScoreIUList);
    const int32_t n = list.GetCount();
    // Both arrays are indexed by 1-based slot, entry 0 unused: the id of the widest group covering
    // the slot, and that group's span.
    std::vector<int16_t> chosen(size_t(n) + 1, 0);
    std::vector<int32_t> span(size_t(n) + 1, 0);
    std::vector<std::pair<int16_t, GroupSpec>> groups;
    for (int16_t id = 0; NextGroupId(&id);) {
        GroupSpec group;
        if (!group.Load(id, kScoreIUList))
            continue;
        const auto [first, last] = GroupSlots(group, list);
        if (first <= 0)
            continue;
        groups.emplace_back(id, group);
        for (int32_t k = first; k <= last; ++k) {
            // The widest group wins and a tie keeps the earlier one. With A on slots 1 to 3 (span
            // 2) and B on 3 to 6 (span 3), slot 3 goes to B, giving nodes 1-2 and 3-6. A one-slot
            // group has span 0 and is never chosen.
            if (span[size_t(k)] < last - first) {
                chosen[size_t(k)] = id;
                span[size_t(k)] = last - first;
            }
        }
    }
    // Each pass makes one node: a run of neighbouring slots with the same chosen group, or a
    // single ungrouped staff.
    for (int32_t k = 1; k <= n;) {
        SCPartNode node;
        node.staves.push_back(list.GetInstFromSlot(k, kInstSlotStaff));
        const int16_t g = chosen[size_t(k)];
        ++k;
        if (g != 0) {
            for (const auto& [id, group] : groups) {
                if (id == g)
                    node.groupDefs.push_back(SCPartNodeGroup{group, id});
            }
            for (; k <= n && chosen[size_t(k)] == g; ++k)
                node.staves.push_back(list.GetInstFromSlot(k, kInstSlotStaff));
        }
        spec.nodes.push_back(node);
    }
}

void BuildPartSpecList(std::vector<SCPartSpec>& list, bool definitionsOnly)
{
    const int16_t kept = GetCurrentRecordPartID();
    for (int16_t part = 0; GetNextPartID(part);) {
        const SCPartDefinition definition(part);
        SCPartSpec spec;
        CopyPartDefinition(spec, definition, definitionsOnly);
        // Inserting before the first larger position puts equal positions in walk order: 3 added
        // to 1, 3, 5 lands just before 5.
        const auto at = std::find_if(list.begin(), list.end(),
                                     [&](const SCPartSpec& s) { return s.partDef.position > definition.position; });
        list.insert(at, spec);
    }
    SetCurrentPartID(kept, false);
}

void AddStavesToIUList(const SCPartNode& node, IULIST& list, int16_t& firstStaff, int16_t& lastStaff,
                       int32_t& counter)
{
    for (int16_t staff : node.staves) {
        if (firstStaff == 0)
            firstStaff = staff;
        lastStaff = staff;
        INSTUSED slot;
        slot.inst = staff;
        // The counter runs on across nodes: with a step of -240 the first three staves get 0, -240
        // and -480, whichever nodes they belong to.
        slot.separ = int32_t(GetNewPartStaffSeparation()) * counter;
        // Built in memory: the caller decides where the list is stored.
        const int32_t at = list.GetCount();
        if (!list.SetCount(at + 1))
            return;
        list.GetItems()[at] = slot;
        ++counter;
    }
}

void StorePartStaffLists(const SCPartSpec& spec, bool copyGroupsAsNew)
{
    if (GetCurrentRecordPartID() == 0)
        return;
    IULIST built(kScoreIUList);
    built.SetCount(0);
    int32_t counter = 0;
    const bool isNew = spec.partDef.GetIsNewPart();
    for (const SCPartNode& node : spec.nodes) {
        int16_t first = 0;
        int16_t last = 0;
        AddStavesToIUList(node, built, first, last, counter);
        // Must follow the node's staves, since first and last are known and the built list
        // contains them only then.
        SavePartNodeGroups(node.groupDefs, built, first, last, isNew && copyGroupsAsNew);
    }
    // An existing part is adjusted in place to keep its stored distances; a new one takes the
    // built list whole.
    if (!isNew) {
        SyncPartStaffList(built);
        return;
    }
    built.SaveAs(kScoreIUList, false);
    // Ids are collected before copying, so the walk does not run over lists being written. List 0
    // is the source and is excluded.
    std::vector<uint16_t> systems;
    for (uint16_t id = kBeforeFirstIUList; NextInstListId(&id);) {
        if (id >= 1 && id <= kLastSystemList)
            systems.push_back(id);
    }
    for (uint16_t id : systems)
        CopyInstList(kScoreIUList, id);
}

bool ProcessPartSpecList(const std::vector<SCPartSpec>& list, bool applyNewPartLayout, bool copyGroupsAsNew,
                         bool updateView)
{
    std::vector<SCPartSpec> existing;
    // The ids must be read before ResetPartDefinitions, as the purge later needs to know which
    // parts existed.
    BuildPartSpecList(existing, false);
    std::vector<int16_t> existingIds;
    for (const SCPartSpec& spec : existing)
        existingIds.push_back(spec.partDef.partID);
    ResetPartDefinitions();

    const int16_t kept = GetCurrentRecordPartID();
    EREGION region;
    region.Clear();
    region.SelectAllInIUList(kScoreIUList, false);
    MassEditSession session;
    session.Begin(&region, int32_t(list.size()));
    bool finished = true;
    const size_t count = std::min(list.size(), kMaxPartSpecs);
    for (size_t i = 0; i < count && finished; ++i) {
        SCPartSpec spec = list[i];
        SCPartDefinition definition;
        definition.CopyFrom(spec.partDef);
        // List order decides the position, whatever the spec held: the entry at index 2 gets
        // position 3. A skipped score entry still uses up its number.
        definition.position = uint16_t(i + 1);
        if (definition.partID == SCORE_PART_ID)
            continue;
        SetCurrentPartID(definition.partID, false);
        StorePartStaffLists(spec, copyGroupsAsNew);
        // A part without staff slots skips the layout but still gets its definition.
        if (CountInstSlots(kScoreIUList, kInstSlotStaff) > 0 &&
            !ApplyStaffStylesAndSpacing(definition, &session.progress, applyNewPartLayout)) {
            finished = false;
            break;
        }
        definition.SaveAs(definition.partID);
    }
    SetCurrentPartID(0, false);
    if (finished)
        finished = PurgeRemovedParts(existingIds, &session.progress);
    session.End(finished);
    // The part that was current may be among those removed; the score is then made current
    // instead.
    SetCurrentPartID(PartDefinitionExists(kept) ? kept : int16_t(SCORE_PART_ID), false);
    if (updateView)
        UpdateDocumentViews(0);
    return finished;
}

bool DeleteAllLinkedParts(bool updateView)
{
    // With an empty list no definition is written again, so every part that existed reaches the
    // purge without one.
    return ProcessPartSpecList({}, false, true, updateView);
}

// Touches definitions alone: staff lists, groups and the current part stay as they are, and
// positions are not renumbered.
void DeleteAllParts(const std::vector<SCPartSpec>& list)
{
    ResetPartDefinitions();
    const size_t count = std::min(list.size(), kMaxPartSpecs);
    for (size_t i = 0; i < count; ++i) {
        SCPartDefinition definition;
        definition.CopyFrom(list[i].partDef);
        definition.SaveAs(definition.partID);
    }
}
