/*
 * Cuts staff-style assignments out of a measure range. A region is resolved to one range and its
 * staff slots, a staff is then taken through the parts its scope admits, and the cutting is done
 * on that staff's list in whichever part is current. The current part is shared state: it has to
 * be set before a list is built and stay set until the list is stored.
 */
#include "velmar/layout/staff_style_clearing.h"

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_style_commands.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/services/view_services.h"
#include "velmar/settings/settings_access.h"
#include "velmar/records/eregion.h"
#include "velmar/layout/staff_style_assign.h"

int32_t ConflictingStaffStyleOption = 0;

namespace {

// The setting the assignment code reads before it widens a style.
constexpr SettingID kSettingFullMeasStylesWarning = MakeSettingID(kSettingsSectionSettings, 324);

StaffStyleChooser InstalledChooser = nullptr;

}  // namespace

bool RemoveStaffStylesInRange(int16_t staff, const MeasRange& range, int16_t)
{
    StaffStyleAssignList list(staff);
    if (list.GetCount() == 0)
        return false;
    bool changed = false;
    // Tails split off are appended past `end`: they lie after the range.
    int32_t end = list.GetCount();
    for (int32_t i = 0; i < end;) {
        StaffStyleAssignRec& item = list.ElementAt(i);
        if (!MeasRange::Intersect(item.range, range, nullptr)) {
            ++i;
            continue;
        }
        changed = true;
        if (range.Contains(item.range)) {
            // The next item slides into place i, so i stays and the bound shrinks with the list.
            list.RemoveAt(i);
            --end;
            continue;
        }
        MeasPos before = range.start;
        MeasPos after = range.end;
        // Range ends are inclusive, so what is kept stops one step before the range and resumes
        // one step after it. Taking measures 3 to 4 out of an item over 1 to 8 leaves 1 to 2 and 5
        // to 8.
        const bool keepsHead = CompareMeasPos(&item.range.start, &range.start) < 0 && before.StepBack();
        const bool keepsTail = CompareMeasPos(&range.end, &item.range.end) < 0 && after.StepForward();
        if (keepsHead && keepsTail) {
            // The item spans the range: its tail becomes an item of its own.
            const StaffStyleAssignRec tail(uint16_t(item.styleId), MeasRange{after, item.range.end});
            // The tail has already copied the old end, which is overwritten here.
            item.range.end = before;
            list.Add(tail);
        } else if (keepsHead) {
            item.range.end = before;
        } else {
            item.range.start = after;
        }
        ++i;
    }
    // The whole set is stored again: what went from the list goes from the
    // stored assignments too.
    if (changed)
        list.MergeAdjacent(staff, false);
    return changed;
}

// Part 0 is the score: scope 2 takes part 5 but not 0, scope 1 the reverse. An unknown scope takes
// nothing.
bool PartInScope(int16_t scope, int16_t partId, int16_t currentPartId)
{
    if (scope == kStyleScopeCurrentPartOnly)
        return partId == currentPartId;
    if (partId != 0)
        return scope == kStyleScopePartsOnly || scope == kStyleScopeScoreAndParts;
    return scope == kStyleScopeScoreOnly || scope == kStyleScopeScoreAndParts;
}

bool RemoveStaffStylesInParts(int16_t staff, const MeasRange& range, int16_t scope)
{
    // Saved before the walk moves the current part, since the current-part scope has to compare
    // with the caller's part.
    const int16_t current = int16_t(CurrentPartID);
    bool changed = false;
    int16_t part = -1;
    while (StepToNextPartIncludingScore(part)) {
        if (!PartInScope(scope, part, current))
            continue;
        SetCurrentPartID(part, false);
        // The removal stands left of || so that it still runs after an earlier part has changed.
        changed = RemoveStaffStylesInRange(staff, range, part) || changed;
    }
    SetCurrentPartID(current, false);
    return changed;
}

bool RemoveStaffStylesInRegion(const EREGION& region, int16_t scope)
{
    if (region.IsVelmarRegionEmpty())
        return false;
    MeasRange range{MeasPos(region.GetStartMeas(), region.GetStartVDU()),
                    MeasPos(region.GetEndMeas(), region.GetEndVDU())};
    const int16_t last = GetMeasSpecCount();
    // With 40 measures, a region ending at the end of 40 is stretched to kLastMeasure. Otherwise
    // an assignment running to the end of the score would keep a tail from measure 41 on.
    if (region.GetEndMeas() > last || (region.GetEndMeas() == last && region.GetEndVDU() == kEndOfMeasure))
        range.end = MeasPos(kLastMeasure, kEndOfMeasure);
    int16_t top = 0, bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return false;
    const IULIST list(region.GetIUList());
    bool changed = false;
    for (int16_t slot = top; slot <= bottom; ++slot) {
        INSTUSED item;
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &item);
        if (staff == 0)
            continue;
        if (RemoveStaffStylesInParts(staff, range, scope)) {
            item.Save(region.GetIUList(), slot, true);
            changed = true;
        }
    }
    return changed;
}

bool ClearAllStaffStyles()
{
    EREGION all;
    all.SelectAllInIUList(kScoreIUList, false);
    return RemoveStaffStylesInRegion(all, kStyleScopeScoreAndParts);
}

void SetStaffStyleChooser(StaffStyleChooser chooser)
{
    InstalledChooser = chooser;
}

uint16_t ChooseStaffStyle(void* owner, uint16_t currentStyle, int16_t mode)
{
    return InstalledChooser ? InstalledChooser(owner, currentStyle, mode) : uint16_t(0);
}

bool GetFullMeasStylesWarning()
{
    // The same setting id is read by ConfirmWholeMeasureStyle, so turning this off also silences
    // that dialog.
    return GetSettingBool(kSettingFullMeasStylesWarning, true);
}

void SetFullMeasStylesWarning(bool on)
{
    SetSettingBool(kSettingFullMeasStylesWarning, on);
}
