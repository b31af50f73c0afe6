// Conversion step for the per-measure notation styles of the oldest frame
// holders: each staff's notation word is reset, one staff style per
// notation kind is made, and every run of measures whose holders carried a
// style becomes a staff-style assignment of the matching style.
#include <algorithm>
#include <vector>

#include "velmar/docfile/upgrade_late_steps.h"
#include "velmar/docfile/upgrade_notice.h"
#include "velmar/docfile/upgrade_step_records.h"
#include "velmar/docfile/upgrade_steps.h"
#include "velmar/layout/gfhold_pre2k4v14.h"
#include "velmar/layout/old_staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/staff_attr_mask.h"
#include "velmar/util/staff_style_assign.h"

namespace {

// Turns the notation value in the low four bits of each holder's flag word into staff style
// assignments. Staff records are reset first, then one style is made per listed kind, and its id
// is kept in a table indexed by kind. The holders are then walked in staff and measure order,
// their bits are cleared, and a list of assignments is built for each staff. An id of 0 means that
// no style exists for a kind, and such a kind gets no assignments.
constexpr uint16_t kNotationStyleStaffTag = 231;
constexpr uint16_t kNotationStyleHolderTag = 1044;
constexpr uint16_t kNotationStyleHolderBits = 0x000F;
constexpr int32_t kNotationStyleEndOfMeasure = 0x7FFFFFFF;

// The notation kinds that get a style, with the resource text naming it.
struct UpgradeNotationStyleKind {
    int32_t kind;
    int nameString;
};
// Kind 5 has no entry, so its slot in `styleOfKind` stays 0; holders with that value are mapped to
// 4 instead.
constexpr UpgradeNotationStyleKind kUpgradeNotationStyleKinds[] = {
    {0, 8511}, {1, 8504}, {2, 8505}, {3, 8507}, {4, 8508}, {6, 8506},
};

// Answers the new style's id, or 0 when no id is available or the save fails.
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
    // Grouping below relies on this order: a staff's holders must be contiguous to end up in one
    // list, and their measures ascending.
    std::stable_sort(holders.begin(), holders.end(), [](const UpgradeDetailPair& a, const UpgradeDetailPair& b) {
        return a.cmp1 != b.cmp1 ? a.cmp1 < b.cmp1 : a.cmp2 < b.cmp2;
    });
    size_t next = 0;
    while (next < holders.size()) {
        const uint16_t staff = holders[next].cmp1;
        StaffStyleAssignList assigns;
        // Shares `next` with the outer loop. The first pass always matches its own staff, so each
        // outer round consumes at least one holder, even when the body skips it.
        for (; next < holders.size() && holders[next].cmp1 == staff; ++next) {
            const uint16_t measure = holders[next].cmp2;
            GFHOLD_pre2K4v14 holder;
            if (!holder.Load(staff, measure))
                continue;
            uint16_t style = holder.flag & kNotationStyleHolderBits;
            if (style == 0)
                continue;
            // Only the notation bits go; a flag of 0x0125 is saved as 0x0120, and its value 5 then
            // uses the style of kind 4.
            holder.flag = uint16_t(holder.flag & ~kNotationStyleHolderBits);
            holder.Save(staff, measure);
            if (style == 5)
                style = 4;
            // The four-bit value can reach 15 while the tables have seven slots, so the range
            // check must come before the lookup.
            if (style > 6 || styleOfKind[style] == 0)
                continue;
            used[style] = true;
            MeasRange range;
            range.start = MeasPos(int16_t(measure), 0);
            // The largest 32-bit position makes the range run from the measure's start through its
            // end, whatever its length.
            range.end = MeasPos(int16_t(measure), kNotationStyleEndOfMeasure);
            assigns.Add(StaffStyleAssignRec(styleOfKind[style], range));
        }
        if (assigns.GetCount() > 0)
            assigns.MergeAdjacent(int16_t(staff), true);
    }
    // Can be decided only after the last staff, since any holder may have used the style. Just
    // kinds 4 and 6 are removed when unused; the other styles stay.
    if (!used[4] && styleOfKind[4] != 0)
        DeleteStaffStyleEverywhere(styleOfKind[4]);
    if (!used[6] && styleOfKind[6] != 0)
        DeleteStaffStyleEverywhere(styleOfKind[6]);
}
