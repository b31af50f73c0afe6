// Conversion steps for staff systems, staff groups and hidden staves of
// documents of the 2009 and 2010 layouts: systems that carried their own
// staff list and groups give way to document-wide groups with measure
// ranges, and staves left out of a system are hidden through assignments of
// a hidden-staff style.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "velmar/measures/measure_insertion.h"
#include "velmar/measuredraw/staff_optimisation.h"
#include "velmar/options/document_options.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/records/staff_style_masks.h"

namespace {

// Moves what each staff system kept for itself, its staff list and its groups, into document-wide
// groups with measure ranges and into style assignments that hide staves. Most steps run once for
// the score and once for each part, and gather keys before changing records, so a walk never meets
// its own output. UpgradeOptimizedSystems has to come before ConvertSystemGroups: it decides by
// the own-list flag which lists to keep, and the group conversion clears that flag.
constexpr uint16_t kSystemOwnListFlag = 0x4000;
// Other record under the system's number. Its first word is an end measure, exclusive like `mend`,
// and is read only when staveflag has 0x0004.
constexpr uint16_t kSystemBoundRecordTag = 152;

using SystemGroupPairs = std::vector<std::pair<int16_t, int16_t>>;

// Every stored system number of the current part.
std::vector<int16_t> SystemsUpgradeSystems()
{
    std::vector<int16_t> systems;
    // The numbers are gathered first, so callers may save or delete while they go through them.
    for (int16_t s = 0; NextSystemNum(&s);)
        systems.push_back(s);
    return systems;
}

// Every group id stored under a list in the current part.
std::vector<int16_t> SystemsUpgradeGroupsOfList(uint16_t list)
{
    std::vector<int16_t> ids;
    // A group's key pair is (list, group id). The ids come back as a copy, so callers can delete
    // groups while looping.
    for (const UpgradeDetailPair& pair : CollectUpgradeDetailPairs(kGroupSpecTag))
        if (pair.cmp1 == list)
            ids.push_back(int16_t(pair.cmp2));
    return ids;
}

// The hidden-staff style of one step run, made on first use.
class HiddenStaffStyle {
public:
    // The style is saved only once some staff needs it, so a document with nothing to hide gains
    // no style. An answer of 0 means no id was available; SystemsUpgradeHideStaff then does
    // nothing, and the next call tries again.
    uint16_t Id()
    {
        if (id_ != 0)
            return id_;
        StaffStyleRecord style;
        style.Reset();
        style.maskB = uint16_t(style.maskB | kStyleBHideMode);
        style.styleFlags = uint16_t(style.styleFlags & ~0x0004u);
        // The hide mode is set through a StaffSpec built from the style, so the changed record has
        // to be copied back before the style is saved.
        StaffSpec spec = style.AsSpec();
        spec.SetHideMode(3);
        style.record = spec.record;
        style.SetStyleName(kHiddenStaffStyleName);
        id_ = NewStaffStyleId();
        if (id_ != 0)
            style.Save(id_);
        return id_;
    }

private:
    uint16_t id_ = 0;
};

// The staff gets the style from the first measure to the end of the last.
void SystemsUpgradeHideStaff(int16_t staff, uint16_t style, int16_t first, int16_t last)
{
    // No style could be made, so there is nothing to assign.
    if (style == 0)
        return;
    StaffStyleAssignList list(staff);
    MeasRange range;
    // `last` is inclusive. Callers holding a system's exclusive `mend` pass mend - 1: mestart 5
    // and mend 9 cover measures 5 to 8.
    range.Init(MeasPos(first, 0), MeasPos(last, kEndOfMeasure));
    StaffStyleAssignRec rec(style, range);
    list.Add(rec);
    list.MergeAdjacent(staff, false);
}

// The score first, then every part; the score is current again afterwards.
template <typename Work>
void SystemsUpgradeForEachPart(Work work)
{
    const int16_t saved = CurrentPartID;
    SetCurrentPartID(0, false);
    work();
    // The walk starts from 0, the score's own id, so the score is not worked on a second time.
    for (int16_t part = 0; GetNextPartID(part);) {
        SetCurrentPartID(part, false);
        work();
    }
    SetCurrentPartID(0, false);
    (void)saved;
}

// Deletes a group of the score list that equals a document-wide one. Groups starting at a real
// measure (above 0) are kept; the negative starts SystemGroupMeasures gives to systems without
// measures are candidates.
void SystemsUpgradeDeleteRedundantGroups()
{
    const std::vector<int16_t> ids = SystemsUpgradeGroupsOfList(kScoreIUList);
    for (int16_t id : ids) {
        GroupSpec group;
        if (!group.Load(id, kScoreIUList) || group.startMeas > 0)
            continue;
        for (int16_t other : ids) {
            GroupSpec wide;
            // Loading again matters when two wide groups are equal: if 3 and 7 match, 3 is deleted
            // first, and when 7 is judged 3 no longer loads, so one of them survives.
            if (other == id || !wide.Load(other, kScoreIUList) || !wide.SpansAllMeasures())
                continue;
            if (group.IsEqualTo(wide, false, true)) {
                DeleteGroup(id);
                break;
            }
        }
    }
}

}  // namespace

void SystemGroupMeasures(int16_t system, int16_t first, int16_t end, int16_t measureCount, int16_t* start,
                         int16_t* last)
{
    // A system with no measures gets its negated number at both ends, so system 7 gives -7 and -7.
    // That cannot be mistaken for a real measure and still tells one system from another.
    if (first == 0 && end == 0) {
        *start = int16_t(-system);
        *last = int16_t(-system);
        return;
    }
    *start = first;
    *last = end == measureCount ? kGroupToTheEnd : int16_t(end - 1);
}

void SetSpecialIUListDistances()
{
    StepUpgradeProgress();
    for (uint16_t id = kFirstReservedIUList; id <= kLastReservedIUList; ++id) {
        IULIST list(id);
        // A reserved list that is missing or empty is left alone rather than created.
        if (list.Load(id) <= 0)
            continue;
        // Stored index 0 is the list's placeholder; index n = slot n + 1.
        for (int32_t slot = 2; slot <= list.GetCount(); ++slot) {
            // The whole slot is read and written back, so only the distance changes. Slot 2 takes
            // the default for index 1; slot 1 is never touched.
            INSTUSED used;
            list.GetInstFromSlot(slot, kAnySlotKind, &used);
            used.separ = DefaultSlotDistance(slot - 1);
            list.SetSlot(slot, used);
        }
        list.Save();
    }
}

// Brings each system's list into line with its own-list flag. Without the flag the system's list
// and groups are deleted; with the flag, a list that has slots stays as it is, and an empty one
// means that no staff was shown.
void UpgradeOptimizedSystems()
{
    StepUpgradeProgress();
    // The systems' lists are judged against the view the document was saved
    // with: its scroll-view settings first.
    LoadViewSettings();
    // Declared outside the walk, so the score and all parts share one style.
    HiddenStaffStyle hidden;
    SystemsUpgradeForEachPart([&] {
        IULIST score(kScoreIUList);
        score.Load(kScoreIUList);
        int16_t highest = 0;
        for (int16_t s : SystemsUpgradeSystems()) {
            // Counted before the load, so a number whose record fails to load still protects its
            // list from the clean-up below.
            highest = std::max(highest, s);
            StaffSystemSpec system;
            if (!system.Load(s))
                continue;
            if (!(system.staveflag & kSystemOwnListFlag)) {
                DeleteInstList(uint16_t(s), false);
                for (int16_t g : SystemsUpgradeGroupsOfList(uint16_t(s)))
                    DeleteAllDetailRecordsOfCmperPair(kGroupSpecTag, uint16_t(s), uint16_t(g));
            } else if (CountInstSlots(uint16_t(s)) == 0) {
                // An empty own list becomes hidden-style assignments for the score's staves over
                // the system's measures. With `mend` 0 there is no measure range that an
                // assignment could cover.
                if (system.mend != 0) {
                    for (int32_t slot = 1; slot <= score.GetCount(); ++slot) {
                        const int16_t staff = score.GetInstFromSlot(slot, 0);
                        if (staff != 0)
                            SystemsUpgradeHideStaff(staff, hidden.Id(), system.mestart, int16_t(system.mend - 1));
                    }
                } else {
                    INSTUSED used;
                    used.inst = score.GetInstFromSlot(1);
                    used.slotKind = 0;
                    used.separ = 0;
                    IULIST own{uint16_t(s)};
                    own.AppendSlot(used);
                }
            }
            system.Save(s);
        }
        // Lists of systems that no longer exist go; the special lists stay.
        uint16_t id = uint16_t(highest);
        // The walk begins after the highest system, so with 12 systems it looks at 13 and up. Ids
        // from 0x8000 read as negative and end it, which keeps the special lists out of reach.
        while (NextInstListId(&id) && int16_t(id) >= 0) {
            if (id > uint16_t(highest))
                DeleteInstList(id, false);
        }
    });
}

void ConvertSystemGroups()
{
    StepUpgradeProgress();
    // The groups take their measure ranges from the systems, so the systems
    // first hold the measures the current layout gives them.
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    ConvertSystemGroupsOfCurrentLayout();
}

// The four passes depend on their order. Pass 1 puts all groups under the score list and notes
// which system each came from; passes 2 and 3 look groups up by those ids, so the renumbering has
// to come last.
void ConvertSystemGroupsOfCurrentLayout()
{
    SystemsUpgradeForEachPart([] {
        // (system, new group id) for each group moved out of a system's list in this part.
        SystemGroupPairs pairs;
        const int16_t measureCount = GetMeasSpecCount();
        // 1. Every group becomes document-wide.
        for (const UpgradeDetailPair& key : CollectUpgradeDetailPairs(kGroupSpecTag)) {
            const uint16_t list = key.cmp1;
            const int16_t id = int16_t(key.cmp2);
            GroupSpec group;
            if (!group.Load(id, list))
                continue;
            if (list == kScoreIUList) {
                group.SetAllMeasures();
                group.Save(id, kScoreIUList);
                continue;
            }
            const int16_t s = int16_t(list);
            StaffSystemSpec system;
            // When the system does not load, the group keeps the measures it was stored with.
            if (system.Load(s))
                SystemGroupMeasures(s, system.mestart, system.mend, measureCount, &group.startMeas,
                                    &group.endMeas);
            // A group id is unique only within its list: group 1 of system 3 and group 1 of system
            // 4 would collide under the score list, so each gets a new id.
            const int16_t fresh = NewGroupId();
            if (fresh > 0 && group.Save(fresh, kScoreIUList))
                pairs.emplace_back(s, fresh);
            DeleteAllDetailRecordsOfCmperPair(kGroupSpecTag, list, uint16_t(id));
        }
        // 2. A system's group that a wide group of the same look encloses
        // takes the wide group's staves when the system showed no staff in
        // between.
        IULIST score(kScoreIUList);
        score.Load(kScoreIUList);
        for (const auto& [s, n] : pairs) {
            GroupSpec group;
            if (!group.Load(n, kScoreIUList))
                continue;
            IULIST own{uint16_t(s)};
            own.Load(uint16_t(s));
            for (int16_t other : SystemsUpgradeGroupsOfList(kScoreIUList)) {
                GroupSpec wide;
                if (other == n || !wide.Load(other, kScoreIUList) || !wide.SpansAllMeasures() ||
                    !group.IsEqualTo(wide, false, false))
                    continue;
                // Enclosure is judged by score slots, because staff numbers need not follow the
                // order of the staves. A group on slots 3-4 lies within a wide one on 2-6 and goes
                // on; one on 3-7 does not, and an identical span needs no change.
                const int16_t a1 = score.GetSlotFromInst(group.startInst);
                const int16_t b1 = score.GetSlotFromInst(group.endInst);
                const int16_t a2 = score.GetSlotFromInst(wide.startInst);
                const int16_t b2 = score.GetSlotFromInst(wide.endInst);
                if ((a1 == a2 && b1 == b2) || a1 < a2 || b2 < b1)
                    continue;
                bool shown = false;
                for (int16_t slot = a2; slot < b2 && !shown; ++slot) {
                    if (slot >= a1 && slot <= b1)
                        continue;
                    const int16_t staff = score.GetInstFromSlot(slot);
                    // A staff with a slot in the system's own list was visible there, and
                    // stretching the group would take it in.
                    shown = staff != 0 && own.GetSlotFromInst(staff) > 0;
                }
                if (shown)
                    continue;
                // The widened staves stay in `group` for the rest of the loop, so a later wide
                // group has to enclose the new span, not the original one.
                group.startInst = wide.startInst;
                group.endInst = wide.endInst;
                group.Save(n, kScoreIUList);
            }
        }
        // 3. Systems with their own list leave the wide groups that covered
        // their staves.
        for (int16_t s : SystemsUpgradeSystems()) {
            StaffSystemSpec system;
            if (!system.Load(s) || !(system.staveflag & kSystemOwnListFlag))
                continue;
            IULIST list(system.GetInstListId());
            list.Load(system.GetInstListId());
            for (int16_t g : SystemsUpgradeGroupsOfList(kScoreIUList)) {
                GroupSpec group;
                if (!group.Load(g, kScoreIUList))
                    continue;
                // A group limited to some measures counts as covering the system when it contains
                // the system's first measure.
                if (!group.SpansAllMeasures() && !(group.startMeas <= system.mestart && system.mestart <= group.endMeas))
                    continue;
                int16_t first = 0;
                int16_t last = 0;
                // The range is taken in the system's own list, not the score's. Without a valid
                // one the group has no staves there to give up.
                group.GetSlotRange(list, &first, &last, true);
                if (first <= 0 || last < first)
                    continue;
                // Groups that pass 1 made from this very system are the ones it should keep
                // showing, so they are exempt.
                if (std::find(pairs.begin(), pairs.end(), std::make_pair(s, g)) != pairs.end())
                    continue;
                // With mestart 5 and mend 9, a group over measures 1 to 20 loses 5 to 8.
                RemoveMeasuresFromGroup(g, system.mestart, int16_t(system.mend - 1));
            }
            // The groups now carry what the flag stood for; with it cleared, a repeated pass 3
            // would skip this system.
            system.staveflag = uint16_t(system.staveflag & ~kSystemOwnListFlag);
            system.Save(s);
        }
        // 4. Tidy the ranges and ids.
        ValidateGroupRanges();
        SystemsUpgradeDeleteRedundantGroups();
        // Must stay after every use of `pairs`, whose group ids it can make stale.
        RenumberGroups(false);
    });
}

void SortAllIULists()
{
    StepUpgradeProgress();
    SystemsUpgradeForEachPart([] {
        uint16_t id = kBeforeFirstIUList;
        std::vector<uint16_t> ids;
        while (NextInstListId(&id)) {
            ids.push_back(id);
            // 0xFFFF is the largest id; stopping here avoids asking for a list after it.
            if (id == 0xFFFF)
                break;
        }
        for (uint16_t listId : ids) {
            IULIST list(listId);
            if (list.Load(listId) <= 0)
                continue;
            // The copy allows a comparison after sorting, so lists already in order are not
            // written again.
            const IULIST before = list;
            list.Sort();
            if (!list.IsEqual(before))
                list.Save();
        }
    });
}

// Looks, for each score staff, for music in systems whose list leaves the staff out. Such a staff
// is hidden either over those systems' measures through the shared style or as a whole through its
// own record. A staff with no music there is left unchanged.
void ConvertHiddenStavesToStaffStyles()
{
    StepUpgradeProgress();
    if (GetScoreSpecialStaffFlag() == 1)
        return;
    HiddenStaffStyle hidden;
    SystemsUpgradeForEachPart([&] {
        IULIST score(kScoreIUList);
        score.Load(kScoreIUList);
        std::vector<uint16_t> lists;
        // Only ids 1 to 0x7FFF are taken: a higher one reads as negative and stops the walk before
        // the special lists. Each id doubles as a system number below.
        for (uint16_t id = 0; NextInstListId(&id) && int16_t(id) > 0;)
            lists.push_back(id);
        const int16_t measureCount = GetMeasSpecCount();
        for (int32_t slot = 1; slot <= score.GetCount(); ++slot) {
            const int16_t staff = score.GetInstFromSlot(slot, 0);
            if (staff == 0)
                continue;
            bool absent = true;
            bool unbounded = false;
            bool inSomeList = false;
            std::vector<std::pair<int16_t, int16_t>> ranges;
            for (uint16_t listId : lists) {
                IULIST list(listId);
                list.Load(listId);
                // A slot in the list means this system shows the staff, so there is nothing to
                // hide here.
                if (list.GetSlotFromInst(staff) > 0) {
                    absent = false;
                    inSomeList = true;
                    continue;
                }
                StaffSystemSpec system;
                if (!system.Load(int16_t(listId)))
                    continue;
                // Without an end measure there is no range to test; the system is only noted, and
                // the whole document is tested later if no list has the staff.
                if (system.mend == 0) {
                    unbounded = true;
                    continue;
                }
                int16_t last = int16_t(system.mend - 1);
                // The extra record can only lengthen the range. With mend 9, `last` is 8: a bound
                // of 12 moves it to 11, while a bound of 7 gives 6 and is ignored.
                if (system.staveflag & 0x0004u) {
                    int16_t bound[kOtherRecordSize / 2] = {};
                    if (LoadOtherRecord(kSystemBoundRecordTag, listId, 0, bound, nullptr) &&
                        int16_t(bound[0] - 1) > last)
                        last = int16_t(bound[0] - 1);
                }
                if (!IsStaffEmpty(staff, system.mestart, last))
                    ranges.emplace_back(system.mestart, last);
            }
            bool hiddenMusic = !ranges.empty();
            if (!hiddenMusic && unbounded && absent)
                hiddenMusic = !IsStaffEmpty(staff, 1, measureCount);
            if (!hiddenMusic)
                continue;
            // A staff shown in some system must stay visible there, so only the collected ranges
            // are hidden. Parts take this way too, which leaves the staff record alone. Only a
            // score staff missing from every list has its own hide mode changed, which applies to
            // all measures at once.
            if (inSomeList || CurrentPartID != 0) {
                for (const auto& [first, last] : ranges)
                    SystemsUpgradeHideStaff(staff, hidden.Id(), first, last);
            } else {
                StaffSpec spec;
                if (spec.LoadStaff(staff)) {
                    spec.SetHideMode(2);
                    spec.SaveStaff(staff);
                }
            }
        }
    });
}
