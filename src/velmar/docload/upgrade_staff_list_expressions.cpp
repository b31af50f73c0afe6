// The upgrade step that rewrites measure expression assignments which named
// a staff list into one assignment per staff, part by part, so that the
// score and the linked parts keep seeing the same expressions.
#include <map>
#include <vector>

#include "velmar/parts/part_id_walk.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_expressions.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/entry/first_staff_slot.h"
#include "velmar/entry/separates.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/old_staff_spec.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/records/staff_flags.h"

namespace {

// Replaces measure expression assignments that named a staff list with one assignment per staff.
// ExpandStaffListMeasExprAssigns first copies what the score and each part see of the old records,
// deletes these, and then calls CreatePerStaffMeasExprAssign for the staves the list names, with
// the part in question as the current part. Part 0 goes first, and the incidents it gets are where
// the parts store their versions. The current part ID is shared state that the loads and saves
// depend on, so UpgradeSomePartHasStaff puts it back after its own walk.
constexpr uint16_t kUpgradeOldAssignTag = 177;
// With this bit word 4 is a staff number, otherwise a staff list number, where 0 means all staves.
constexpr uint16_t kUpgradeOldAssignOneStaff = 0x1000;
constexpr uint16_t kUpgradeOldAssignPlaced = 0x0800;
constexpr uint16_t kUpgradeOldAssignPlayback = 0x0400;
// Sub-lists of a staff list: 228 and 229 serve the score, 226 and 227 the
// parts.
constexpr uint16_t kUpgradePartsListA = 226;
constexpr uint16_t kUpgradePartsListB = 227;
constexpr uint16_t kUpgradeScoreListA = 228;
constexpr uint16_t kUpgradeScoreListB = 229;

// Word 0 is the definition number, 1 and 2 the horizontal and vertical offsets, 3 the key of a
// separate placement, 4 the staff or list and 5 the flags.
struct UpgradeOldAssign {
    int16_t w[6] = {};
};

// The staff in the slot of the score's instruments-used list 0, 0 when none.
int16_t UpgradeScoreSlotStaff(int32_t slot)
{
    return GetInstFromSlot(kScoreIUList, slot);
}

int16_t UpgradeResolveStaff(int16_t staff)
{
    // The top and bottom codes become a real staff of the score list as the current part sees it;
    // any other number comes back unchanged.
    if (staff == kStaffListTopStaff)
        return UpgradeScoreSlotStaff(GetFirstStaffSlot(kScoreIUList));
    if (staff == kStaffListBottomStaff) {
        IULIST list(kScoreIUList);
        list.Load(kScoreIUList);
        return list.GetInstFromSlot(list.GetCount());
    }
    return staff;
}

int32_t UpgradeSlotOfStaff(int16_t staff)
{
    IULIST list(kScoreIUList);
    list.Load(kScoreIUList);
    for (int32_t slot = 1; slot <= list.GetCount(); ++slot) {
        if (list.GetInstFromSlot(slot) == staff)
            return slot;
    }
    return 0;
}

// The longest frame among the staff's layers in the measure (VDU).
int32_t UpgradeLongestLayer(int16_t staff, int16_t measure)
{
    int32_t longest = 0;
    for (int16_t layer = 0; layer < 4; ++layer) {
        TGRAF frame;
        if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, nullptr,
                                 IsPercussionStaffAt(staff, measure), false, nullptr) == 0)
            continue;
        if (frame.GetDuration() > longest)
            longest = frame.GetDuration();
    }
    return longest;
}

// The horizontal placement kind an assignment is shown with: its
// definition's own, or its category's when the definition takes the
// category's placement; 3 (by the measure's beats) without a definition.
int16_t UpgradeAssignDisplayKind(const MEASEXPRASSIGN& assign)
{
    constexpr int16_t kDefaultKind = 3;
    if (assign.dynumber <= 0)
        return kDefaultKind;
    ExprDefWords words;
    bool found = false;
    if (assign.flag & kExprAssignShape) {
        ShapeExprDef definition;
        found = definition.Load(uint16_t(assign.dynumber));
        words = definition;
    } else {
        TextExprDef definition;
        found = definition.Load(uint16_t(assign.dynumber));
        words = definition;
    }
    if (!found)
        return kDefaultKind;
    // When the category cannot be loaded, the definition's own placement still applies.
    if (words.category & kExprCategoryPlacement) {
        MarkingCategory category;
        if (category.Load(int16_t(words.category & kExprCategoryIdMask)))
            return category.GetRecord().horzAlign;
    }
    return words.measAlign;
}

}  // namespace

// Builds and stores one assignment at the given incident; the caller passes -1 when it has no
// place for it yet. Returns what Save gives, or -1 without saving when neither the score nor the
// parts show it.
int16_t CreatePerStaffMeasExprAssign(const int16_t old[6], int16_t staff, int16_t measure, int16_t incident,
                                     bool inScore, bool inParts, const ShowStaffList* staffList)
{
    MEASEXPRASSIGN a;
    a.dynumber = old[0];
    int32_t h = old[1];
    int16_t v = old[2];
    const uint16_t oldFlag = uint16_t(old[5]);
    // Bits 0x1000 and 0x0800 are dropped here and 0x0200 on the next line. Old flags 0x1E02 become
    // 0x0702, then 0x0102, and with the playback bit put back 0x0502.
    uint16_t flag = uint16_t((oldFlag & 0xE7FF) | 0x0100);
    flag = uint16_t(flag & ~0x0600);
    if (oldFlag & kUpgradeOldAssignPlayback)
        flag |= 0x0400;
    const int16_t resolved = UpgradeResolveStaff(staff);
    if (oldFlag & kUpgradeOldAssignPlaced) {
        SEPARATES_DYNAMIC_Pre2k9 placement;
        // The separate placement is added to the common offsets, and bit 0 of its word 5 decides
        // 0x4000. Without one, the offsets and the old 0x4000 stay.
        if (placement.FindOrInitForStaff(uint16_t(measure), resolved, old[3]) >= 0) {
            h += placement.words[2];
            v = int16_t(v + placement.words[3]);
            flag = (placement.words[5] & 1) ? uint16_t(flag | 0x4000) : uint16_t(flag & ~0x4000);
        }
    }
    // Set before the next test, since UpgradeAssignDisplayKind reads the shape bit from it to
    // choose the kind of definition.
    a.flag = flag;
    // Kind 7 keeps its position in the measure's time like a definition
    // that exists.
    constexpr int16_t kUpgradeTimedDisplayKind = 7;
    if (a.LoadDefinition() || UpgradeAssignDisplayKind(a) == kUpgradeTimedDisplayKind) {
        if (h < 0) {
            a.horzVduOffLo = 0;
            a.horzVvpuOff = int16_t(h);
        } else {
            const int32_t longest = UpgradeLongestLayer(resolved, measure);
            MSPEC spec;
            spec.Load(measure);
            const int32_t measureDuration = spec.GetDuration(measure, false);
            // Positions are stretched when a layer runs longer than the measure: with h 1024,
            // longest 6144 and measure 4096 the result is 1536. The product is formed in 64 bits
            // so that it cannot overflow.
            const int32_t position = (measureDuration > 0 && measureDuration < longest)
                                         ? int32_t(int64_t(h) * longest / measureDuration)
                                         : h;
            // The position is split over two words: 70000 is stored as 4464 low and 1 high.
            a.horzVduOffLo = uint16_t(uint32_t(position) & 0xFFFF);
            a.horzVduOffHi = int16_t(uint32_t(position) >> 16);
            a.horzVvpuOff = 0;
        }
    } else {
        a.horzVduOffLo = 0;
        a.horzVvpuOff = int16_t(h);
    }
    a.vertOff = v;
    // The unresolved number is stored, so an assignment to the top or bottom staff stays one; only
    // the lookups use the resolved staff.
    a.staffAssign = staff;
    OldStaffSpec older;
    // On a staff with this flag the B sub-lists decide further, and an assignment that came
    // without a list is not stored at all.
    if (older.LoadAt(resolved, measure, a.GetMeasurePos(), kStaffVersionWord) &&
        (older.record.flagsB & kStaffBOlderBit11)) {
        if (staffList) {
            const int16_t slot = int16_t(UpgradeSlotOfStaff(resolved));
            inScore = inScore &&
                      staffList->ShowsStaff(resolved, kUpgradeScoreListB, kUpgradePartsListB, kScoreIUList, slot);
            inParts = inParts && staffList->ContainsStaff(resolved, kUpgradePartsListB, kScoreIUList, slot);
        } else {
            inScore = false;
            inParts = false;
        }
    }
    if (!inScore && !inParts)
        return -1;
    // One hidden bit is set when only one side shows the assignment, none when both do; bits
    // carried over from the old flags are overwritten.
    if (inScore && inParts)
        a.flag = uint16_t(a.flag & ~(kExprAssignHiddenInParts | kExprAssignHiddenInScore));
    else if (inScore)
        a.flag = uint16_t((a.flag | kExprAssignHiddenInParts) & ~kExprAssignHiddenInScore);
    else
        a.flag = uint16_t((a.flag | kExprAssignHiddenInScore) & ~kExprAssignHiddenInParts);
    return a.Save(measure, incident);
}

namespace {

bool UpgradeOption30Set()
{
    OptionWords words;
    LoadUpgradeOption(30, words);
    return words.w[5] != 0;
}

// Some part shows the staff in its instruments-used list 0.
bool UpgradeSomePartHasStaff(int16_t staff)
{
    // The caller is in the middle of its own part loop, so its part is put back, also after an
    // early hit.
    const int16_t saved = CurrentPartID;
    bool found = false;
    for (int16_t part = 0; !found && GetNextPartID(part);) {
        SetCurrentPartID(part, false);
        IULIST list(kScoreIUList);
        list.Load(kScoreIUList);
        for (int32_t slot = 1; slot <= list.GetCount() && !found; ++slot)
            found = list.GetInstFromSlot(slot) == staff;
    }
    SetCurrentPartID(saved, false);
    return found;
}

bool UpgradeHasPartDefinitions()
{
    int16_t part = 0;
    return GetNextPartID(part);
}

}  // namespace

void ExpandStaffListMeasExprAssigns()
{
    StepUpgradeProgress();
    // Every assignment as the score and each part sees it, kept aside before
    // the records go.
    std::vector<int16_t> parts = {0};
    for (int16_t part = 0; GetNextPartID(part);)
        parts.push_back(part);
    const std::vector<UpgradeOtherKey> keys = CollectUpgradeOtherKeys(kUpgradeOldAssignTag);
    std::map<int16_t, std::vector<std::pair<bool, UpgradeOldAssign>>> views;
    for (const int16_t part : parts) {
        SetCurrentPartID(part, false);
        std::vector<std::pair<bool, UpgradeOldAssign>>& view = views[part];
        for (const UpgradeOtherKey& key : keys) {
            UpgradeOldAssign old;
            const bool found = LoadOtherRecord(kUpgradeOldAssignTag, key.cmper, key.incident, old.w, nullptr);
            // A failed load still takes a place, so that index k means the same record in each
            // view and in keys.
            view.emplace_back(found, old);
        }
    }
    SetCurrentPartID(0, false);
    DeleteAllOtherRecordsOfTag(kUpgradeOldAssignTag);

    const bool option30 = UpgradeOption30Set();
    const bool hasParts = UpgradeHasPartDefinitions();
    // Loaded with part 0 current, so the parts go through the staves in the score's order too.
    IULIST scoreList(kScoreIUList);
    scoreList.Load(kScoreIUList);
    for (size_t k = 0; k < keys.size(); ++k) {
        const int16_t measure = int16_t(keys[k].cmper);
        // Incidents from part 0 in order of creation, -1 where nothing was stored. If these are
        // 10, 11, 12, the second create call of a part saves at 11.
        std::vector<int16_t> made;
        for (const int16_t part : parts) {
            SetCurrentPartID(part, false);
            if (!views[part][k].first)
                continue;
            const UpgradeOldAssign old = views[part][k].second;
            size_t counter = 0;
            auto create = [&](int16_t staff, bool inScore, bool inParts, const ShowStaffList* list) {
                const int16_t at = part == 0 ? int16_t(-1) : (counter < made.size() ? made[counter] : int16_t(-1));
                const int16_t stored = CreatePerStaffMeasExprAssign(old.w, staff, measure, at, inScore, inParts, list);
                // A place the score left empty is taken by the first part that stores something
                // there, and later parts then save at the same incident.
                if (part == 0)
                    made.push_back(stored);
                else if (counter < made.size() && made[counter] < 0 && stored >= 0)
                    made[counter] = stored;
                ++counter;
            };
            if (uint16_t(old.w[5]) & kUpgradeOldAssignOneStaff) {
                create(old.w[4], true, true, nullptr);
                continue;
            }
            const int16_t number = old.w[4];
            ShowStaffList list(SL_TYPE_REPEAT_PRE2K9);
            if (number > 0) {
                const int16_t current = CurrentPartID;
                // The list is read as the score has it, then the part is restored for the saves
                // that follow.
                SetCurrentPartID(0, false);
                list.Load(number, false);
                SetCurrentPartID(current, false);
            }
            for (const int16_t special : {kStaffListTopStaff, kStaffListBottomStaff}) {
                bool inScore = list.HasExactMember(special, kUpgradeScoreListA) ||
                               list.HasExactMember(special, kUpgradeScoreListB);
                const bool inParts = list.HasExactMember(special, kUpgradePartsListA) ||
                                     list.HasExactMember(special, kUpgradePartsListB);
                // With option 30 the score follows the parts' sub-lists, here and in the choice of
                // tags below.
                if (option30)
                    inScore = inParts;
                if (inScore || inParts)
                    create(special, inScore, inParts, nullptr);
            }
            const bool special = GetScoreSpecialStaffFlag() != 0 || option30;
            const uint16_t tagA = special ? kUpgradePartsListA : kUpgradeScoreListA;
            const uint16_t tagB = special ? kUpgradePartsListB : kUpgradeScoreListB;
            for (int32_t slot = 1; slot <= scoreList.GetCount(); ++slot) {
                const int16_t staff = scoreList.GetInstFromSlot(slot);
                if (staff == 0)
                    break;
                const bool inScore = number == 0 || list.HasExactMember(staff, tagA) || list.HasExactMember(staff, tagB);
                // Without part definitions a staff counts as shown in the parts, whatever the list
                // says. Otherwise some part must use it and a parts' sub-list must name it, unless
                // number is 0.
                const bool inParts = !hasParts || (UpgradeSomePartHasStaff(staff) &&
                                                   (number == 0 || list.HasExactMember(staff, kUpgradePartsListA) ||
                                                    list.HasExactMember(staff, kUpgradePartsListB)));
                if (inScore || inParts)
                    create(staff, inScore, inParts, &list);
            }
        }
    }
    SetCurrentPartID(0, false);
    // These go last, because CreatePerStaffMeasExprAssign reads the placements for each staff.
    DeleteAllOtherRecordsOfTag(kSeparatesDynamicPre2k9Tag);
}
