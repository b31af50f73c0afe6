// Conversion step for the per-measure notation styles of the oldest frame
// holders: each staff's notation word is reset, one staff style per
// notation kind is made, and every run of measures whose holders carried a
// style becomes a staff-style assignment of the matching style.
#include <algorithm>
#include <vector>

#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/gfhold_pre2k4v14.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/old_staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/util/platform_services.h"
#include "velmar/records/staff_attr_mask.h"
#include "velmar/layout/staff_style_assign.h"

namespace {

constexpr uint16_t kNotationStyleStaffTag = 231;
constexpr uint16_t kNotationStyleHolderTag = 1044;
constexpr uint16_t kNotationStyleHolderBits = 0x000F;
constexpr int32_t kNotationStyleEndOfMeasure = 0x7FFFFFFF;

// The notation kinds that get a style, with the resource text naming it.
struct UpgradeNotationStyleKind {
    int32_t kind;
    int nameString;
};
constexpr UpgradeNotationStyleKind kUpgradeNotationStyleKinds[] = {
    {0, 8511}, {1, 8504}, {2, 8505}, {3, 8507}, {4, 8508}, {6, 8506},
};

uint16_t UpgradeMakeNotationStyle(int32_t kind, int nameString)
{
    const uint16_t id = NewStaffStyleId();
    if (id == 0)
        return 0;
    OldStaffSpec style;
    style.ResetAsStaffStyle();
    StaffAttrMask info;
    info.kind = kind;
    style.SetNotationInfoOldLayoutEx(true, info);
    char name[kStaffStyleNameBytes + 1] = {};
    LoadResString(nameString, name, int(sizeof name));
    style.SetStyleName(name);
    style.style.styleFlags = uint16_t(style.style.styleFlags | 0x0002);
    // The mark of a style already in the later older layout.
    style.style.name[kStaffStyleNameBytes - 1] = '7';
    return style.SaveStaffStyle(id) ? id : 0;
}

}  // namespace

void ConvertNotationStylesToStaffStyles()
{
    StepUpgradeProgress();
    const std::vector<uint16_t> staves = CollectUpgradeOtherCmpers(kNotationStyleStaffTag);
    for (const uint16_t staff : staves) {
        OldStaffSpec spec;
        if (!spec.LoadStaff(int16_t(staff)))
            continue;
        spec.SetNotationInfoOldLayout(StaffAttrMask());
        spec.Save(int16_t(staff));
    }

    uint16_t styleOfKind[7] = {};
    for (const UpgradeNotationStyleKind& made : kUpgradeNotationStyleKinds)
        styleOfKind[made.kind] = UpgradeMakeNotationStyle(made.kind, made.nameString);

    bool used[7] = {};
    std::vector<UpgradeDetailPair> holders = CollectUpgradeDetailPairs(kNotationStyleHolderTag);
    std::stable_sort(holders.begin(), holders.end(), [](const UpgradeDetailPair& a, const UpgradeDetailPair& b) {
        return a.cmp1 != b.cmp1 ? a.cmp1 < b.cmp1 : a.cmp2 < b.cmp2;
    });
    size_t next = 0;
    while (next < holders.size()) {
        const uint16_t staff = holders[next].cmp1;
        StaffStyleAssignList assigns;
        for (; next < holders.size() && holders[next].cmp1 == staff; ++next) {
            const uint16_t measure = holders[next].cmp2;
            GFHOLD_pre2K4v14 holder;
            if (!holder.Load(staff, measure))
                continue;
            uint16_t style = holder.flag & kNotationStyleHolderBits;
            if (style == 0)
                continue;
            holder.flag = uint16_t(holder.flag & ~kNotationStyleHolderBits);
            holder.Save(staff, measure);
            if (style == 5)
                style = 4;
            if (style > 6 || styleOfKind[style] == 0)
                continue;
            used[style] = true;
            MeasRange range;
            range.start = MeasPos(int16_t(measure), 0);
            range.end = MeasPos(int16_t(measure), kNotationStyleEndOfMeasure);
            assigns.Add(StaffStyleAssignRec(styleOfKind[style], range));
        }
        if (assigns.GetCount() > 0)
            assigns.MergeAdjacent(int16_t(staff), true);
    }
    if (!used[4] && styleOfKind[4] != 0)
        DeleteStaffStyleEverywhere(styleOfKind[4]);
    if (!used[6] && styleOfKind[6] != 0)
        DeleteStaffStyleEverywhere(styleOfKind[6]);
}

namespace {

// The notation kind the flag word at byte 10 of an oldest staff record
// gives.
int32_t UpgradeOldestNotationKind(uint16_t flags)
{
    if ((flags & 0x2000) != 0)
        return 2;
    if ((flags & 0x0200) != 0)
        return 4;
    if ((flags & 0x0080) != 0)
        return 3;
    return 1;
}

uint16_t UpgradeStaffByteWord(const uint8_t* record, int32_t offset)
{
    return uint16_t(record[offset] | (record[offset + 1] << 8));
}

void UpgradeSetStaffByteWord(uint8_t* record, int32_t offset, uint16_t value)
{
    record[offset] = uint8_t(value);
    record[offset + 1] = uint8_t(value >> 8);
}

// A staff drawn as a single-line tablature staff of a tablature group.
bool UpgradeIsGroupTabStaff(const uint8_t* record)
{
    const uint16_t notation = UpgradeStaffByteWord(record, 10);
    return UpgradeOldestNotationKind(notation) == 4 && (UpgradeStaffByteWord(record, 14) & 1) == 0 &&
           UpgradeStaffByteWord(record, 16) == 1 && (UpgradeStaffByteWord(record, 22) & 0x40) != 0 &&
           (notation & 0x8040) == 0x8040;
}

constexpr int32_t kUpgradeOldestStaffBytes = 36;

}  // namespace

void UpgradeTabGroupStaves()
{
    StepUpgradeProgress();
    IULIST list(kScoreIUList);
    list.Load(kScoreIUList);
    auto slotOf = [&](int16_t staff) {
        for (int32_t i = 0; i < list.GetCount(); ++i)
            if (list.GetItems()[i].inst == staff)
                return i;
        return int32_t(-1);
    };
    for (const UpgradeDetailPair& pair : CollectUpgradeDetailPairs(kGroupSpecTag)) {
        GroupSpec group;
        if (!group.Load(int16_t(pair.cmp2), pair.cmp1))
            continue;
        const int32_t first = slotOf(group.startInst);
        const int32_t last = slotOf(group.endInst);
        if (first < 0 || last < 0 || last < first)
            continue;
        bool qualifies = true;
        for (int32_t slot = first; slot <= last && qualifies; ++slot) {
            uint8_t record[kUpgradeOldestStaffBytes] = {};
            const uint16_t staff = uint16_t(list.GetItems()[slot].inst);
            qualifies = LoadOtherArrayData(kNotationStyleStaffTag, staff, 0, record, kUpgradeOldestStaffBytes,
                                           nullptr) == kUpgradeOldestStaffBytes &&
                        UpgradeIsGroupTabStaff(record);
        }
        if (!qualifies)
            continue;
        for (int32_t slot = first; slot <= last; ++slot) {
            uint8_t record[kUpgradeOldestStaffBytes] = {};
            const uint16_t staff = uint16_t(list.GetItems()[slot].inst);
            if (LoadOtherArrayData(kNotationStyleStaffTag, staff, 0, record, kUpgradeOldestStaffBytes, nullptr) !=
                kUpgradeOldestStaffBytes)
                continue;
            UpgradeSetStaffByteWord(record, 22, uint16_t(UpgradeStaffByteWord(record, 22) & ~0x40u));
            UpgradeSetStaffByteWord(record, 10, uint16_t(UpgradeStaffByteWord(record, 10) | 0x8040u));
            SaveOtherArrayData(kNotationStyleStaffTag, staff, 0, record, kUpgradeOldestStaffBytes, false);
        }
    }
}
