#include "velmar/measuredraw/staff_optimisation.h"

#include <algorithm>
#include <optional>
#include <climits>
#include <vector>

#include "velmar/reports/staff_system_info.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/edoc_rec.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/stored_frame_walk.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/split_measure_rec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/layout/layout_update.h"
#include "velmar/services/progress_services.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/layout/staff_style_assign.h"
#include "win32/winuser.h"
#include "velmar/records/staff_flags.h"

namespace {

bool autoStaffVisibility = true;

constexpr int16_t kOptHiddenInScore = 1;
constexpr int16_t kOptHiddenEverywhere = 2;
constexpr int16_t kOptLayerCount = 4;
constexpr int16_t kOptMaxSlot = 0x7FFF;
// The most entries a loaded frame holds: its list keeps one end entry after
// them, and a list's block stays within INT32_MAX bytes.
constexpr int64_t kOptLoadableFrameEntries = int64_t(INT32_MAX) / int64_t(sizeof(TENTRY)) - 1;

// Calls visit(StaffSpec at the segment's start) for each style segment of
// the staff that reaches into first .. last, in order, until visit answers
// false; a staff without style assignments has one segment, judged at the
// range's first measure (`plain`, the staff's spec there, given by the
// caller). Answers what the last visit answered (true when none was made).
template <typename Visit>
bool OptForEachSegmentFrom(const StaffSpec& plain, int16_t staff, int16_t first, int16_t last, Visit visit)
{
    if ((plain.record.flagsA & kStaffAHasStyleAssigns) == 0)
        return visit(plain);
    const StaffStyleAssignList assignments(staff);
    MeasRangeList segments;
    assignments.CollectSegments(&segments);
    bool answer = true;
    for (int32_t i = 0; i < segments.GetCount(); ++i) {
        const MeasRange& segment = segments.GetItems()[i];
        if (segment.end.measure < first)
            continue;
        if (segment.start.measure > last)
            break;
        answer = visit(StaffSpec(staff, segment.start.measure, segment.start.position));
        if (!answer)
            break;
    }
    return answer;
}

// The stored hide mode (the staff spec numbers its modes from 1).
bool OptHideModeHides(const StaffSpec& spec)
{
    const int16_t mode = int16_t(spec.GetHideMode() - 1);
    return mode == kOptHiddenEverywhere || (mode == kOptHiddenInScore && GetCurrentRecordPartID() == 0);
}

int32_t OptGroupMode(const GroupSpec& group)
{
    return group.GetFlagField11();
}

bool OptStaffKeptShown(const StaffSpec& plain, int16_t staff, int16_t first, int16_t last)
{
    bool kept = false;
    OptForEachSegmentFrom(plain, staff, first, last, [&](const StaffSpec& spec) {
        kept = (spec.record.flagsA & kStaffANeverHide) != 0;
        return !kept;
    });
    return kept;
}

bool OptStaffHiddenByAttributes(const StaffSpec& plain, int16_t staff, int16_t first, int16_t last)
{
    bool hidden = true;
    bool visited = false;
    OptForEachSegmentFrom(plain, staff, first, last, [&](const StaffSpec& spec) {
        visited = true;
        hidden = OptHideModeHides(spec);
        return hidden;
    });
    return visited && hidden;
}

// Whether the restore walk may put the staff back: its hide mode does not
// hide it over the range, and (unless forced) it is kept shown or holds
// music. The staff's spec at the range's start is loaded once for both.
bool OptStaffMayComeBack(int16_t staff, int16_t first, int16_t last, bool force)
{
    const StaffSpec plain(staff, first, 0);
    if (OptStaffHiddenByAttributes(plain, staff, first, last))
        return false;
    return force || OptStaffKeptShown(plain, staff, first, last) || !IsStaffEmpty(staff, first, last);
}

// The restore walk: the staves of the page view's slots first .. last that
// the system's list lacks and that may come back (those holding music, or
// all with force, never those their hide mode hides) are handed to
// `insert`(staff, page-view slot, insertion position), which answers how
// many it inserted and may move the position and the walk on. The count.
template <typename Insert>
int16_t OptRestoreWalk(const IULIST& systemList, const StaffSystemSpec& system, bool force, int16_t firstSlot,
                       int16_t lastSlot, Insert insert, const IULIST* heldPageView = nullptr)
{
    std::optional<IULIST> loadedPageView;
    if (!heldPageView)
        loadedPageView.emplace(uint16_t(GetPageViewIUListID()));
    const IULIST& pageView = heldPageView ? *heldPageView : *loadedPageView;
    if (systemList.CountSlots() == pageView.CountSlots())
        return 0;
    int16_t first = 0, last = 0;
    GetSystemMeasureRange(system, &first, &last);
    int16_t inserted = 0;
    int32_t position = 1;
    for (int32_t i = 1; i <= pageView.GetCount(); ++i) {
        const int16_t staff = pageView.GetInstFromSlot(i);
        if (staff == 0 || systemList.GetSlotFromInst(staff) != 0) {
            ++position;
            continue;
        }
        if (i < firstSlot || i > lastSlot || !OptStaffMayComeBack(staff, first, last, force))
            continue;
        inserted = int16_t(inserted + insert(staff, pageView, first, last, &i, &position));
    }
    return inserted;
}

}  // namespace

bool GetAutoStaffVisibility()
{
    return autoStaffVisibility;
}

void SetAutoStaffVisibility(bool on)
{
    autoStaffVisibility = on;
}

bool FrameHoldsNote(uint16_t frameId)
{
    FrameRecord head;
    int16_t incidences = 0;
    const int32_t maxSteps = StoredFrameWalkSteps();
    // A frame that holds more entries than an entry list can take loads as
    // none at all; one that cannot reach that many (each range walks at most
    // maxSteps entries) is answered at its first note.
    bool mayOverflow = false;
    bool counted = false;
    int64_t loaded = 0;
    bool note = false;
    bool overflowed = false;
    const StoredFrameWalk walk =
        WalkStoredFrameEntries(frameId, maxSteps, head, incidences, [&](int32_t, const ENTRYREC& stored) {
            if (!counted) {
                mayOverflow = int64_t(maxSteps) * std::max<int64_t>(incidences, 1) > kOptLoadableFrameEntries;
                counted = true;
            }
            if (++loaded > kOptLoadableFrameEntries) {
                overflowed = true;
                return false;
            }
            if (stored.flags & kEntryIsNote) {
                note = true;
                if (!mayOverflow)
                    return false;
            }
            return true;
        });
    if (walk == StoredFrameWalk::kNoFrame || walk == StoredFrameWalk::kBroken || overflowed)
        return false;
    return note;
}

namespace {

// Whether a layer of the staff's frame holder at the measure holds a note.
// The holder names the layers that have a frame: a layer without one loads
// no entries, so it is passed over without a load of its own (a staff left
// empty is mostly such layers).
bool OptHolderHoldsNote(uint16_t staff, uint16_t measure)
{
    GFHOLD holder;
    if (!holder.Load(staff, measure))
        return false;
    for (int16_t layer = 0; layer < kOptLayerCount; ++layer) {
        if (layer >= kFrameHolderLayers || holder.frames[layer] == 0)
            continue;
        // Only the stored flags are asked: the entries are not built.
        if (FrameHoldsNote(uint16_t(holder.frames[layer])))
            return true;
    }
    return false;
}

}  // namespace

bool IsStaffEmpty(int16_t staff, int16_t first, int16_t last)
{
    for (int32_t m = first; m <= last; ++m)
        if (StaffMeasureHasChords(staff, int16_t(m)))
            return false;
    if (staff <= 0 || first < 1 || first > last) {
        for (int32_t m = first; m <= last; ++m)
            if (OptHolderHoldsNote(uint16_t(staff), uint16_t(m)))
                return false;
        return true;
    }
    // Only a measure with a stored holder can hold a frame, and the restore
    // walk asks this of every system for each staff it lacks, mostly staves
    // left empty, whose measures have no holder at all. So the staff's stored
    // holders are stepped through in measure order from the range's start
    // (one search of the holders for each found, not a failed load for each
    // measure without one), and each is loaded as before: the measures
    // passed over are those whose load would fail.
    uint16_t m = uint16_t(first - 1);
    while (NextFrameHolderOfStaff(uint16_t(staff), &m) && m <= last)
        if (OptHolderHoldsNote(uint16_t(staff), m))
            return false;
    return true;
}

bool IsStaffKeptShown(int16_t staff, int16_t first, int16_t last)
{
    return OptStaffKeptShown(StaffSpec(staff, first, 0), staff, first, last);
}

bool IsStaffHiddenByAttributes(int16_t staff, int16_t first, int16_t last)
{
    return OptStaffHiddenByAttributes(StaffSpec(staff, first, 0), staff, first, last);
}

void GetSystemMeasureRange(const StaffSystemSpec& system, int16_t* first, int16_t* last)
{
    *first = system.mestart;
    *last = int16_t(system.mend - 1);
    SplitMeasureRec split;
    if ((system.staveflag & kStaveflagSplitMeasure) && split.Load(system.system) && split.splitMeasure - 1 > *last)
        *last = int16_t(split.splitMeasure - 1);
}

void BuildOptGroupList(STVLIST<GroupTrack>* out, const IULIST& systemList, int16_t first, int16_t last)
{
    out->SetCount(0);
    int16_t id = 0;
    while (NextGroupId(&id)) {
        GroupSpec group;
        if (!group.Load(id, kScoreIUList))
            continue;
        const int32_t mode = OptGroupMode(group);
        if (mode == kOptGroupIgnored || group.startMeas > first || group.endMeas < last)
            continue;
        GroupTrack track;
        track.groupId = id;
        track.mode = mode;
        group.GetSlotRange(systemList, &track.firstSlot, &track.lastSlot, false);
        out->Add(track);
    }
}

void BuildHiddenStaffList(DeleteSlotList* out, int16_t slotCount, uint16_t listId, int16_t first, int16_t last,
                          int16_t firstSlot, int16_t lastSlot)
{
    out->SetCount(0);
    const IULIST systemList(listId);
    const IULIST score(kScoreIUList);
    for (int32_t slot = slotCount; slot >= 1; --slot) {
        const int16_t staff = systemList.GetInstFromSlot(slot);
        if (staff == 0)
            break;
        if (IsStaffKeptShown(staff, first, last))
            continue;
        const int16_t scoreSlot = score.GetSlotFromInst(staff);
        if (scoreSlot < firstSlot || scoreSlot > lastSlot)
            continue;
        if (!IsStaffEmpty(staff, first, last))
            continue;
        out->Add(DeleteSlot{int16_t(slot), 0});
    }
    std::sort(out->GetItems(), out->GetItems() + out->GetCount(),
              [](const DeleteSlot& a, const DeleteSlot& b) { return a.slot < b.slot; });
}

void ProcessOptGroupList(const STVLIST<GroupTrack>& groups, DeleteSlotList* slots)
{
    for (int32_t g = 0; g < groups.GetCount(); ++g) {
        const GroupTrack& group = groups.GetItems()[g];
        const auto inGroup = [&](const DeleteSlot& item) {
            return item.slot >= group.firstSlot && item.slot <= group.lastSlot;
        };
        bool removeAll = false;
        if (group.mode == kOptGroupAllOrNothing) {
            int32_t counted = 0;
            for (int32_t i = 0; i < slots->GetCount(); ++i) {
                DeleteSlot& item = slots->GetItems()[i];
                if (inGroup(item)) {
                    item.groupID = group.groupId;
                    ++counted;
                }
            }
            removeAll = counted != group.lastSlot - group.firstSlot + 1;
        } else if (group.mode == kOptGroupNeverHidden) {
            removeAll = true;
        }
        if (!removeAll)
            continue;
        for (int32_t i = slots->GetCount() - 1; i >= 0; --i)
            if (inGroup(slots->GetItems()[i]))
                slots->RemoveAt(i);
    }
}

void ProcessOptStaffList(DeleteSlotList* slots, int16_t slotCount)
{
    if (slotCount - slots->GetCount() >= 1)
        return;
    // Hiding all would leave the system empty: the topmost staff to hide
    // stays, with the rest of its all-or-nothing group.
    while (slots->GetCount() > slotCount - 1 && slots->GetCount() > 0) {
        const int16_t group = slots->GetItems()[0].groupID;
        slots->RemoveAt(0);
        if (group == 0)
            continue;
        while (slots->GetCount() > 0 && slots->GetItems()[0].groupID == group)
            slots->RemoveAt(0);
    }
}

bool RemoveSlotClosingGap(IULIST& list, int32_t slot, bool closeGap)
{
    const int32_t count = list.GetCount();
    if (slot < 1 || slot > count)
        return false;
    // The room the staff took: from the staff above it (or, for the top
    // staff, to the staff below, which takes the top's place).
    int32_t room = 0;
    if (slot > 1)
        room = list.GetSlotDistance(slot - 1) - list.GetSlotDistance(slot);
    else if (count > 1)
        room = list.GetSlotDistance(1) - list.GetSlotDistance(2);
    if (!list.RemoveAt(slot - 1))
        return false;
    if (closeGap && slot <= list.GetCount())
        list.OffsetSlotDistances(room, slot, list.GetCount());
    return true;
}

bool RemoveInstSlot(uint16_t listId, int32_t slot, bool closeGap)
{
    IULIST list(listId);
    return RemoveSlotClosingGap(list, slot, closeGap) && list.Save();
}

bool OptimizeSystemStaves(uint16_t listId, int16_t first, int16_t last, int16_t firstSlot, int16_t lastSlot)
{
    const IULIST systemList(listId);
    const int16_t slotCount = CountInstSlots(listId);
    STVLIST<GroupTrack> groups;
    DeleteSlotList slots;
    BuildOptGroupList(&groups, systemList, first, last);
    BuildHiddenStaffList(&slots, slotCount, listId, first, last, firstSlot, lastSlot);
    ProcessOptGroupList(groups, &slots);
    ProcessOptStaffList(&slots, slotCount);
    // Highest slot first, so that the slots still to remove keep their numbers.
    for (int32_t i = slots.GetCount() - 1; i >= 0; --i)
        RemoveInstSlot(listId, slots.GetItems()[i].slot, true);
    return slots.GetCount() > 0;
}

bool OptimizeSystem(const StaffSystemSpec& system, int16_t firstSlot, int16_t lastSlot)
{
    int16_t first = 0, last = 0;
    GetSystemMeasureRange(system, &first, &last);
    return OptimizeSystemStaves(uint16_t(system.system), first, last, firstSlot, lastSlot);
}

bool OptimizeStavesInSystems(int16_t firstSystem, int16_t lastSystem, int16_t firstSlot, int16_t lastSlot)
{
    const int32_t from = firstSystem == 0 ? 1 : firstSystem;
    const int32_t to = lastSystem == 0 ? kOptMaxSlot : lastSystem;
    const HCURSOR previous = SetCursor(WaitCursor);
    // The systems judged must be the ones the pages show now.
    if (GetProgramOption(kOptionAutoUpdateLayout) != 0)
        UpdateLayout(GetScoreSpecialStaffFlag(), 1, false, -1, true, false, false);
    bool changed = false;
    for (int32_t number = from; number <= to; ++number) {
        StaffSystemSpec system;
        if (!system.Load(int16_t(number)))
            break;
        changed = OptimizeSystem(system, firstSlot, lastSlot) || changed;
    }
    SetCursor(previous);
    return changed;
}

int16_t RestoreHiddenStaves(const StaffSystemSpec& system, bool force, int16_t firstSlot, int16_t lastSlot)
{
    IULIST systemList(uint16_t(system.system));
    const int16_t inserted = OptRestoreWalk(
        systemList, system, force, firstSlot, lastSlot,
        [&](int16_t staff, const IULIST&, int16_t, int16_t, int32_t*, int32_t* position) {
            if (!systemList.InsertStaffAt(staff, *position))
                return 0;
            ++*position;
            return 1;
        });
    if (inserted > 0)
        systemList.Save();
    return inserted;
}

// ---- On the system the page layout holds ----

bool StaffSystemInfo::InsertStaff(int16_t staff, int32_t slot)
{
    if (!staffList.TakesInsertedStaff(staff))
        return false;
    return InsertStaff(staff, slot, IULIST(kScoreIUList));
}

bool StaffSystemInfo::InsertStaff(int16_t staff, int32_t slot, const IULIST& score)
{
    if (!staffList.InsertStaffAt(staff, slot, score))
        return false;
    const StaffSystemSpec kept = spec;
    // A list saved whole is stored as it is held (its slots as the pairs of
    // incidences the load reads back), so the element takes it as loaded;
    // one whose save stopped short is read back as it was left.
    if (staffList.Save() && staffList.GetID() == staffListId)
        Reload(system, staffList, firstMeasure, top);
    else
        Reload(system, staffListId, firstMeasure, top);
    spec = kept;
    return true;
}

int16_t StaffSystemInfo::RestoreNonEmptyStaves(bool force, int16_t firstSlot, int16_t lastSlot,
                                               const IULIST* pageView)
{
    // The walk saves this system's list only: the score's list, which every
    // insertion measures its gaps by, is loaded once, at the first.
    std::optional<IULIST> score;
    const auto insert = [&](int16_t staff, const IULIST& pageView, int16_t first, int16_t last, int32_t* walk,
                            int32_t* position) {
        int32_t inserted = 0;
        const auto insertAt = [&](int16_t one) {
            if (!staffList.TakesInsertedStaff(one))
                return;
            if (!score)
                score.emplace(uint16_t(kScoreIUList));
            if (InsertStaff(one, *position, *score)) {
                ++*position;
                ++inserted;
            }
        };
        const int16_t groupId = FindOptGroupOfStaff(staff, first, last);
        GroupSpec group;
        if (groupId == 0 || !group.Load(groupId, kScoreIUList)) {
            insertAt(staff);
            return inserted;
        }
        // An all-or-nothing group comes back whole.
        for (int32_t member = group.startInst; member <= group.endInst; ++member)
            if (staffList.GetSlotFromInst(int16_t(member)) == 0 && pageView.GetSlotFromInst(int16_t(member)) != 0)
                insertAt(int16_t(member));
        const int32_t systemEnd =
            std::max(staffList.GetSlotFromInst(group.startInst), staffList.GetSlotFromInst(group.endInst));
        const int32_t viewEnd =
            std::max(pageView.GetSlotFromInst(group.startInst), pageView.GetSlotFromInst(group.endInst));
        *position = std::max<int32_t>(*position, systemEnd + 1);
        *walk = std::max<int32_t>(*walk, viewEnd);
        return inserted;
    };
    return OptRestoreWalk(staffList, spec, force, firstSlot, lastSlot, insert, pageView);
}

bool StaffSystemInfo::DropAttributeHiddenStaves()
{
    int16_t first = 0, last = 0;
    GetSystemMeasureRange(spec, &first, &last);
    std::vector<int32_t> hidden;
    for (int32_t slot = 1; slot <= staffList.GetCount(); ++slot) {
        const int16_t staff = staffList.GetInstFromSlot(slot);
        if (staff == 0)
            continue;
        // The element's load gave the slot's staff its spec. One that took
        // no style (its record names no assignment) is the staff's record
        // alone, as a load at the range's start gives it, and a staff
        // without style assignments is hidden by its record's hide mode
        // alone. A layout writes no staff record, so that spec answers
        // without a load of its own; any other staff is loaded as before.
        const IMTStaffInfo* info = size_t(slot) <= staffInfos.size() ? &staffInfos[size_t(slot - 1)] : nullptr;
        const bool held = info && info->inst.inst == staff && info->staffSpec.staffId == uint16_t(staff) &&
                          info->staffSpec.stylesApplied == 0 &&
                          (info->staffSpec.record.flagsA & kStaffAHasStyleAssigns) == 0;
        if (held ? OptStaffHiddenByAttributes(info->staffSpec, staff, first, last)
                 : IsStaffHiddenByAttributes(staff, first, last))
            hidden.push_back(slot);
    }
    if (hidden.empty())
        return false;
    for (auto slot = hidden.rbegin(); slot != hidden.rend(); ++slot)
        RemoveSlotClosingGap(staffList, *slot, true);
    const StaffSystemSpec kept = spec;
    const IULIST list = staffList;
    list.Save();
    Reload(system, staffListId, firstMeasure, top);
    spec = kept;
    return true;
}
