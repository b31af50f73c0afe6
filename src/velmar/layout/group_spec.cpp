/*
 * Stores staff groups as detail records under list 0 and edits them as measures and staves change.
 * Most edits walk the group ids, load each group into a local copy, change that copy and save it
 * under the same id. Name texts live in separate text blocks that groups refer to by id, so
 * duplicating or deleting a group handles those blocks too. A start measure below 0 stands for a
 * staff system and has to be converted before such a group can be merged by range.
 */
#include "velmar/layout/group_spec.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "velmar/layout/placeholder_names.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/detail_array_storage.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/text_block.h"
#include "velmar/records/eregion.h"
#include "resources/resource_ids.h"

namespace {

constexpr uint16_t kGroupList = 0;
constexpr int16_t kLastGroupIncident = 3;
constexpr int32_t kCopiedBytes = 36;  // offsets 0 to 34
constexpr int32_t kGroupNameTextSize = 97;
constexpr int kMergeGroupsUndoString = IDS_BROWSER_UNDO;

// The staff of the first or last notated slot of a list; 0 when none.
int16_t EndStaffOf(const IULIST& list, bool last)
{
    const int32_t count = list.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        // Slots count from 1: with three slots the search for the first staff visits 1, 2, 3 and
        // the one for the last visits 3, 2, 1.
        const int32_t slot = last ? count - i : i + 1;
        const int16_t staff = list.GetInstFromSlot(slot, kInstSlotStaff);
        if (staff != 0)
            return staff;
    }
    return 0;
}

// Walks the group ids from the first; each group is loaded from list 0 and
// ids without a list-0 record are skipped, so nothing that did not load is
// ever handed on (and saved back).
template <class Visit>
void ForEachLoadedGroup(Visit visit)
{
    // Only the id is carried from step to step, so a visitor may save or delete the group it was
    // handed. A visitor that wants to change the group takes it by value and saves it itself.
    int16_t id = 0;
    while (NextGroupId(&id)) {
        GroupSpec group;
        if (group.Load(id, kGroupList))
            visit(id, group);
    }
}

bool RangesTouch(const GroupSpec& a, const GroupSpec& b)
{
    // Adjacent ranges count as touching: 1 to 4 and 5 to 8 do, as 4 >= 5 - 1, while 1 to 4 and 6
    // to 8 leave measure 5 between them.
    return (a.startMeas <= b.startMeas && a.endMeas >= b.startMeas - 1) ||
           (b.startMeas <= a.startMeas && b.endMeas >= a.startMeas - 1);
}

// A measure after `count` measures were deleted from `first` on: measures
// inside the deletion fall to `first`, or to the measure before it for an
// end, and nothing falls below measure 1.
int16_t AfterDeletion(int16_t measure, int16_t first, int16_t count, bool isEnd)
{
    // With 3 measures deleted from 5 on, last is 7: measure 9 becomes 6, a start at 6 becomes 5
    // and an end at 6 becomes 4.
    const int32_t last = int32_t(first) + count - 1;
    int32_t moved = measure;
    if (measure > last)
        moved = measure - count;
    else if (measure >= first)
        moved = isEnd ? first - 1 : first;
    // An end may drop to 0 where a start stops at 1. A group lying wholly in a deletion from
    // measure 1 so gets start 1 and end 0, and the caller recognises it as empty by that reversed
    // order.
    return int16_t(std::max<int32_t>(moved, isEnd ? 0 : 1));
}

}  // namespace

GroupSpec::GroupSpec(int16_t id)
{
    Load(id, kGroupList);
}

void GroupSpec::CopyFrom(const GroupSpec& other)
{
    if (this != &other)
        std::memcpy(static_cast<void*>(this), &other, kCopiedBytes);
    unused[0] = 0;
    unused[1] = 0;
}

void GroupSpec::Assign(const GroupSpec& other)
{
    if (this != &other)
        CopyFrom(other);
}

void GroupSpec::DuplicateWithNames(const GroupSpec& other)
{
    CopyFrom(other);
    // The copy needs blocks of its own: with shared ids, editing a name text through one group
    // would change it for the other.
    fullNameID = int16_t(TEXTBLOCK::Duplicate(uint16_t(other.fullNameID)));
    abrvNameID = int16_t(TEXTBLOCK::Duplicate(uint16_t(other.abrvNameID)));
}

bool GroupSpec::Load(int16_t id, uint16_t list)
{
    // Reading into a local means that a missing or short record leaves this object as it was.
    GroupSpec loaded;
    if (LoadDetailArrayData(kGroupSpecTag, list, uint16_t(id), 0, &loaded, kGroupSpecBytes) != kGroupSpecBytes)
        return false;
    *this = loaded;
    return true;
}

bool GroupSpec::Save(int16_t id, uint16_t list) const
{
    if (id <= 0)
        return false;
    SaveDetailArrayData(kGroupSpecTag, list, uint16_t(id), 0, this, kGroupSpecBytes, true);
    // Success is judged by looking for the first incidence after the write.
    return DetailRecordExists(kGroupSpecTag, list, uint16_t(id), 0);
}

// False covers both an existing block and a failed creation; the two differ in blockId, which is 0
// after a failure. The method is const, so the caller has to store a new id in the group and save
// it.
bool GroupSpec::GetOrMakeFullNameBlock(int16_t* blockId, int16_t groupId, bool create) const
{
    if (!blockId)
        return false;
    *blockId = fullNameID;
    if (fullNameID != 0 || !create)
        return false;
    char text[kGroupNameTextSize] = {};
    GetGroupNameText(groupId, text, kGroupNameTextSize, true, true);
    // The text is created first because the block is built around its number.
    const uint16_t textNumber = CreateText(text, kTextBlockTextTag);
    if (textNumber == 0)
        return false;
    const uint16_t made = TEXTBLOCK(textNumber, kTextBlockTextTag).Save(0);
    if (made == 0)
        return false;
    *blockId = int16_t(made);
    return true;
}

bool GroupSpec::SpansAllMeasures() const
{
    return startMeas == 1 && (endMeas == kGroupToTheEnd || endMeas == GetMeasureCount());
}

void GroupSpec::SetAllMeasures()
{
    startMeas = 1;
    endMeas = kGroupToTheEnd;
}

bool GroupSpec::OverlapsMeasures(int16_t first, int16_t last) const
{
    const bool within = startMeas >= first && endMeas <= last;
    const bool holdsFirst = startMeas <= first && first <= endMeas;
    const bool holdsLast = startMeas <= last && last <= endMeas;
    return within || holdsFirst || holdsLast;
}

void GroupSpec::GetSlotRange(const IULIST& list, int16_t* startSlotOut, int16_t* endSlotOut, bool search) const
{
    // The score's list is loaded only if the search asks for it, and at most once in this call;
    // the optional keeps it alive for the reference handed out.
    std::optional<IULIST> loaded;
    GetSlotRange(list, startSlotOut, endSlotOut, search, [&]() -> const IULIST& {
        if (!loaded)
            loaded.emplace(kGroupList);
        return *loaded;
    });
}

void GroupSpec::GetSlotRange(const IULIST& list, int16_t* startSlotOut, int16_t* endSlotOut, bool search,
                             const std::function<const IULIST&()>& scoreList) const
{
    int16_t startSlot = list.GetSlotFromInst(startInst);
    int16_t endSlot = list.GetSlotFromInst(endInst);
    if (search && (startSlot == 0 || endSlot == 0)) {
        const IULIST& score = scoreList();
        // A missing start is looked for after its place and a missing end before its place, so the
        // range shrinks inwards to staves that the list does hold.
        if (startSlot == 0)
            startSlot = list.FindFollowingSlot(startInst, score);
        if (endSlot == 0)
            endSlot = list.FindPrecedingSlot(endInst, score);
        const int16_t firstInScore = score.GetSlotFromInst(EndStaffOf(list, false), kInstSlotStaff);
        const int16_t lastInScore = score.GetSlotFromInst(EndStaffOf(list, true), kInstSlotStaff);
        // Both sides are compared as slots of the score, the one order they share. If the list
        // begins at score slot 5 and the group ends at score slot 3, the group is outside.
        const bool outside = lastInScore < score.GetSlotFromInst(startInst, kInstSlotStaff) ||
                             score.GetSlotFromInst(endInst, kInstSlotStaff) < firstInScore;
        // When none of the group's staves are in the list, the two searches can cross: a start at
        // slot 2 and an end at slot 1 mean an empty gap between two slots. This has to be caught
        // before the swap below, which would turn it into the range 1 to 2.
        if (outside || startSlot == endSlot + 1) {
            startSlot = 0;
            endSlot = 0;
        }
    }
    // An end that is still 0 means not found, so it must not take part in the swap.
    if (startSlot != 0 && endSlot != 0 && endSlot < startSlot)
        std::swap(startSlot, endSlot);
    if (startSlotOut)
        *startSlotOut = startSlot;
    if (endSlotOut)
        *endSlotOut = endSlot;
}

bool GroupSpec::IsEqualTo(const GroupSpec& other, bool compareMeasures, bool compareStaves) const
{
    const bool settings = fullNameXadj == other.fullNameXadj && fullNameYadj == other.fullNameYadj &&
                          bracID == other.bracID && bracPos == other.bracPos && bracTop == other.bracTop &&
                          bracBot == other.bracBot && bracFlag == other.bracFlag && flag == other.flag &&
                          abrvNameXadj == other.abrvNameXadj && abrvNameYadj == other.abrvNameYadj &&
                          auxFlag == other.auxFlag && customBarShape == other.customBarShape;
    if (!settings)
        return false;
    if (compareMeasures && (startMeas != other.startMeas || endMeas != other.endMeas))
        return false;
    if (compareStaves && (startInst != other.startInst || endInst != other.endInst))
        return false;
    // Names are compared by their text, because duplicated groups have different block ids for the
    // same words.
    return GetTextBlockPlainText(uint16_t(fullNameID)) == GetTextBlockPlainText(uint16_t(other.fullNameID)) &&
           GetTextBlockPlainText(uint16_t(abrvNameID)) == GetTextBlockPlainText(uint16_t(other.abrvNameID));
}

// For example, 64 is stored as 256 in the flag word and read back as 64. Only bits 4 to 7 of the
// value are kept.
void GroupSpec::SetNameWordBits6to9(int32_t value)
{
    // The getter gives bits 6-9 times 16, so the field is value / 16 put at
    // bit 6: a shift left by two.
    flag = uint16_t((flag & ~kGroupBarStyleMask) | ((uint32_t(value) << 2) & kGroupBarStyleMask));
}

int16_t NewGroupId()
{
    return int16_t(FindFreeDetailCmp2(kGroupSpecTag, kGroupList, 1));
}

// ---- Walks ------------------------------------------------------------------------

bool NextGroupKey(uint16_t* list, int16_t* id, bool skipCurrent)
{
    if (!list || !id)
        return false;
    // Starting from the last incidence makes the next step leave the current group instead of
    // returning to its remaining incidences.
    DetailRecKey key(kGroupSpecTag, *list, uint16_t(*id), int16_t(CurrentPartID),
                     skipCurrent ? kLastGroupIncident : int16_t(0));
    while (key.Next(kGroupSpecTag) && key.tag == kGroupSpecTag) {
        // A group is spread over several incidences, so counting only the first reports it once.
        if (key.incident == 0) {
            *list = key.cmp1;
            *id = int16_t(key.cmp2);
            return true;
        }
    }
    return false;
}

bool NextGroupId(int16_t* id)
{
    if (!id)
        return false;
    // The walk goes on into the records of older lists, but only to ids
    // above the one it started from: each call starts again in list 0, so a
    // lower id there would lead back to where the walk has been, for ever.
    uint16_t list = kGroupList;
    // The search runs on a copy, so the caller's id is unchanged when no further group is found.
    int16_t next = *id;
    while (NextGroupKey(&list, &next, true)) {
        // If list 0 holds ids 1 and 2 and another list holds 1 and 5, the call after 2 passes over
        // 1 and gives 5, and the call after 5 ends the walk. An id found this way may have no
        // record in list 0, so callers must be ready for a failed load.
        if (list == kGroupList || next > *id) {
            *id = next;
            return true;
        }
    }
    return false;
}

bool PrevGroupId(int16_t* id)
{
    if (!id)
        return false;
    DetailRecKey key(kGroupSpecTag, kGroupList, uint16_t(*id), int16_t(CurrentPartID), 0);
    while (key.Previous(kGroupSpecTag) && key.tag == kGroupSpecTag) {
        // Walking backwards meets the incidences of the earlier group from its last to its first,
        // and the first one ends the search.
        if (key.incident == 0) {
            *id = int16_t(key.cmp2);
            return true;
        }
    }
    return false;
}

bool NextGroupAtMeasure(int16_t measure, int16_t* id, GroupSpec* out)
{
    if (!id)
        return false;
    GroupSpec local;
    GroupSpec& group = out ? *out : local;
    uint16_t list = kGroupList;
    // The caller's id and the output group serve as working storage, so after a false result they
    // may hold a group that did not match.
    while (NextGroupKey(&list, id, true)) {
        if (list != kGroupList)
            return false;
        if (!group.Load(*id, kGroupList))
            continue;
        if (group.SpansAllMeasures() || (group.startMeas <= measure && measure <= group.endMeas))
            return true;
    }
    return false;
}

int16_t FindOptGroupOfStaff(int16_t staff, int16_t firstMeasure, int16_t lastMeasure)
{
    int16_t found = 0;
    ForEachLoadedGroup([&](int16_t id, const GroupSpec& group) {
        // The visitor cannot stop the walk, so the test on found is what keeps the first match.
        // The staff is compared by number with the group's end staves, not by slot.
        if (found == 0 && group.GetFlagField11() == 1 && group.startInst <= staff && staff <= group.endInst &&
            group.OverlapsMeasures(firstMeasure, lastMeasure))
            found = id;
    });
    return found;
}

bool GroupTextBlockUsedOnce(int16_t blockId, bool isFullName)
{
    int32_t users = 0;
    ForEachLoadedGroup([&](int16_t, const GroupSpec& group) {
        // The test is made per group, so a group that uses the block for both names counts as one
        // user.
        if (isFullName ? (group.fullNameID == blockId || group.abrvNameID == blockId) : group.abrvNameID == blockId)
            ++users;
    });
    return users == 1;
}

// ---- Edits ------------------------------------------------------------------------

bool DeleteGroup(int16_t id)
{
    GroupSpec group;
    if (!group.Load(id, kGroupList))
        return false;
    // The user count reads the stored groups, this one included, so the names have to be handled
    // before the record is deleted. Afterwards a block used only here would count 0 users and stay
    // behind.
    if (group.abrvNameID != 0 && GroupTextBlockUsedOnce(group.abrvNameID, false))
        DeleteTextBlock(uint16_t(group.abrvNameID));
    if (group.fullNameID != 0 && GroupTextBlockUsedOnce(group.fullNameID, true))
        DeleteTextBlock(uint16_t(group.fullNameID));
    return DeleteDetailRecords(kGroupSpecTag, kGroupList, uint16_t(id), 0, kIncidentAfterLast);
}

void DeleteAllGroups()
{
    int16_t id = 0;
    while (NextGroupId(&id))
        DeleteGroup(id);
}

void ValidateGroupRanges()
{
    const int16_t count = GetMeasureCount();
    ForEachLoadedGroup([&](int16_t id, GroupSpec group) {
        // Both ends must lie beyond the last measure. In a piece of 10 measures a group from 12 to
        // 3 is not deleted but turned round to 3 to 12, and an open end at 32767 is left alone.
        if (group.startMeas > count && group.endMeas > count) {
            DeleteGroup(id);
        } else if (group.endMeas < group.startMeas) {
            std::swap(group.startMeas, group.endMeas);
            group.Save(id, kGroupList);
        }
    });
}

void ShiftGroupMeasures(int16_t measure, bool insert, int16_t count)
{
    if (count <= 0)
        return;
    const int32_t d = insert ? count : -count;
    // The measure count already includes an insertion: when 2 measures are added after 10, the
    // count is 12 and 12 - 2 + 1 gives 11, the first new measure.
    if (measure == 0)
        measure = int16_t(GetMeasureCount() - d + 1);
    ForEachLoadedGroup([&](int16_t id, GroupSpec group) {
        // A negative start names a staff system, not measures.
        if (group.startMeas < 0)
            return;
        const GroupSpec before = group;
        // The open end is a marker, not a measure number; shifting it would turn it into an
        // ordinary end or overflow the 16-bit field.
        const bool toTheEnd = group.endMeas == kGroupToTheEnd;
        if (!insert) {
            group.startMeas = AfterDeletion(group.startMeas, measure, count, false);
            if (!toTheEnd)
                group.endMeas = AfterDeletion(group.endMeas, measure, count, true);
            // The ends cross when the deletion swallowed the whole group: 5 to 6 with 5 to 7
            // deleted becomes 5 to 4.
            if (group.endMeas < group.startMeas) {
                DeleteGroup(id);
                return;
            }
        } else if (measure < group.startMeas) {
            // For a group over 5 to 8 and 2 new measures: inserted at 3 the group moves to 7 to
            // 10, at 5 or at 9 it grows to 5 to 10, and at 10 it stays as it is.
            group.startMeas = int16_t(group.startMeas + d);
            if (!toTheEnd)
                group.endMeas = int16_t(group.endMeas + d);
        } else if (measure <= group.endMeas) {
            if (!toTheEnd)
                group.endMeas = int16_t(group.endMeas + d);
        } else if (measure == group.endMeas + 1) {
            // An open end cannot get here, since its successor 32768 is outside the range of
            // measure.
            group.endMeas = int16_t(group.endMeas + d);
        }
        if (group.startMeas != before.startMeas || group.endMeas != before.endMeas)
            group.Save(id, kGroupList);
    });
}

bool RemoveMeasuresFromGroup(int16_t id, int16_t first, int16_t last)
{
    GroupSpec group;
    if (!group.Load(id, kGroupList))
        return false;
    // These references write straight into group, so the order of reading and changing the range
    // matters below. Measures are not renumbered here; only the group's cover changes.
    int16_t& s = group.startMeas;
    int16_t& e = group.endMeas;
    if (last < s || first > e)
        return false;
    if (first <= s && last < e) {
        s = int16_t(last + 1);
        if (s >= GetMeasureCount()) {
            DeleteGroup(id);
            return true;
        }
    } else if (last >= e && first > s) {
        e = int16_t(first - 1);
    } else if (first <= s && last >= e) {
        DeleteGroup(id);
        return true;
    } else {
        GroupSpec rest;
        // The cut lies inside the group, so the group splits: 1 to 10 without 4 to 6 leaves 1 to 3
        // under the old id and 7 to 10 under a new one. The copy must be taken before e is
        // shortened, as it needs the old end.
        rest.DuplicateWithNames(group);
        rest.startMeas = int16_t(last + 1);
        if (rest.startMeas <= rest.endMeas)
            rest.Save(NewGroupId(), kGroupList);
        e = int16_t(first - 1);
    }
    if (s > e)
        DeleteGroup(id);
    else
        group.Save(id, kGroupList);
    return true;
}

bool RemoveRegionFromGroups(const EREGION& region)
{
    const uint16_t listId = region.GetIUList();
    const IULIST list(listId);
    bool cut = false;
    ForEachLoadedGroup([&](int16_t id, const GroupSpec& group) {
        int16_t top = 0;
        int16_t bottom = 0;
        // The search lets a group count even when its own end staves are missing from the region's
        // list but staves between them are present.
        group.GetSlotRange(list, &top, &bottom, true);
        // The cut comes last in the condition because it changes stored groups. A remainder split
        // off during the walk may itself be visited, but it starts after the region's last measure
        // and is not cut again.
        if (top != 0 && bottom != 0 && region.OverlapsSlots(listId, top, bottom) &&
            RemoveMeasuresFromGroup(id, region.GetStartMeas(), region.GetEndMeas()))
            cut = true;
    });
    return cut;
}

void ConvertSystemGroupRanges(int16_t system, bool, bool mergeAfterwards)
{
    bool matched = false;
    ForEachLoadedGroup([&](int16_t id, GroupSpec group) {
        // System 2 selects only groups whose start is -2; system 0 selects each group with a
        // negative start.
        if (group.startMeas >= 0 || (system > 0 && group.startMeas != -system))
            return;
        matched = true;
        // The layout pass that would fill a system without measures is not
        // built yet, so such a system stays unconverted.
        StaffSystemSpec spec;
        spec.Load(int16_t(-group.startMeas));
        if (spec.mestart > 0 && spec.GetMeasureEnd() > 0) {
            // mend is the first measure after the system; the group's end is
            // inclusive.
            group.startMeas = spec.mestart;
            // A system from 5 with an exclusive end of 9 gives 5 to 8. The lower bound keeps a
            // system whose end equals its start at one measure, 5 to 5 instead of 5 to 4.
            group.endMeas = int16_t(std::max<int32_t>(spec.mestart, spec.GetMeasureEnd() - 1));
            group.Save(id, kGroupList);
        }
    });
    // RenumberGroups calls back into this function with mergeAfterwards false, which keeps the two
    // from calling each other without end.
    if (system == 0 && matched && mergeAfterwards)
        RenumberGroups(false);
}

void RenumberGroups(bool layOutWhenNeeded)
{
    StartUndoEdit(kMergeGroupsUndoString, 0, 0, nullptr, 0, nullptr);
    bool conversionFailed = false;
    bool merged = true;
    // Each merge starts the search again, because a wider range can touch a group already passed.
    // With 1 to 2, 5 to 6 and 3 to 4, the first group skips the second, takes in the third to
    // become 1 to 4, and reaches 5 to 6 only in the next round.
    while (merged) {
        merged = false;
        int16_t a = 0;
        while (!merged && NextGroupId(&a)) {
            GroupSpec groupA;
            if (!groupA.Load(a, kGroupList))
                continue;
            // Starting from a tests each pair in one order only and never a group against itself.
            int16_t b = a;
            while (NextGroupId(&b)) {
                GroupSpec groupB;
                if (!groupB.Load(b, kGroupList) || !groupA.IsEqualTo(groupB, false, true))
                    continue;
                if (!conversionFailed && (groupA.startMeas < 0 || groupB.startMeas < 0)) {
                    ConvertSystemGroupRanges(0, layOutWhenNeeded, false);
                    // The conversion changes the stored records, not these local copies, so both
                    // are read again.
                    groupA.Load(a, kGroupList);
                    groupB.Load(b, kGroupList);
                }
                if (groupA.startMeas < 0 || groupB.startMeas < 0) {
                    // One failure stops further conversion attempts for the rest of the run; pairs
                    // with a group still tied to a system are then skipped.
                    conversionFailed = true;
                    continue;
                }
                if (!RangesTouch(groupA, groupB))
                    continue;
                groupA.startMeas = std::min(groupA.startMeas, groupB.startMeas);
                groupA.endMeas = std::max(groupA.endMeas, groupB.endMeas);
                // The widened range is saved before the other group is deleted, so its measures
                // stay covered throughout. An open end of 32767 wins the maximum and is kept.
                groupA.Save(a, kGroupList);
                DeleteGroup(b);
                merged = true;
                break;
            }
        }
    }
    EndUndoEdit(0, 0);
}
