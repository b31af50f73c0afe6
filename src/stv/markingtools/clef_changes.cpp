/*
 * Writes a clef into the frame holders of a region and can record the region's clef changes and
 * replay them later. Every staff is reached through the slots of the region's staff list, and the
 * last measure is held to the document's measure count. A holder's clef field has two meanings: a
 * plain clef, or the id of a clef list when kFrameHolderHasClefList is set, so the flag is tested
 * before the field is read. Replaying goes through the same path as setting a clef.
 */
#include "stv/markingtools/clef_changes.h"

#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/mspec.h"
#include "velmar/measuredraw/shown_clef.h"
#include "velmar/util/measure_position.h"

namespace clef_changes_detail {

// The holder with only the clef of the measure's start: its clef list goes.
void SetMeasureClef(GFHOLD& holder, int16_t clef, int16_t showMode, int16_t percent, bool hidden)
{
    // The list has to go before the clef is assigned, because the same field holds the list's id
    // until then.
    holder.DeleteClefList();
    holder.clef = clef;
    // A percent of zero or less keeps the size the holder already has.
    if (percent > 0)
        holder.clefPercent = percent;
    holder.SetClefShowMode(hidden ? int16_t(kClefHidden) : showMode);
}

// The clef list of the holder with every entry at or after `position`
// replaced by one entry of the clef there.
void SetClefInsideMeasure(GFHOLD& holder, int16_t clef, int32_t position, int16_t showMode, int16_t percent,
                          bool hidden)
{
    CLEFLIST list;
    if ((holder.flag & kFrameHolderHasClefList) != 0) {
        const CLEFLIST stored(uint16_t(holder.clef));
        for (const CLEFENUM& entry : stored) {
            // Entries at the position itself are dropped as well, so the new one never has a
            // duplicate. With entries at 0, 1024 and 2048 and a position of 1024, the list ends up
            // with 0 and the new 1024.
            if (entry.clefVdu < position)
                list.Add(entry);
        }
    } else {
        // A measure with a plain clef gets it as the first list entry, so the music before the
        // position keeps its clef, size and show mode.
        CLEFENUM first;
        first.clef = holder.clef;
        first.percent = holder.clefPercent;
        first.SetShowMode(holder.GetClefShowMode());
        list.Add(first);
    }
    CLEFENUM entry;
    entry.clef = clef;
    entry.clefVdu = int16_t(position);
    entry.percent = percent > 0 ? percent : holder.clefPercent;
    entry.SetShowMode(hidden ? int16_t(kClefHidden) : showMode);
    list.Add(entry);
    // An existing list is saved again under its own id; only a measure that had none takes a new
    // one. An id of 0 leaves the holder as it was.
    uint16_t id = (holder.flag & kFrameHolderHasClefList) != 0 ? uint16_t(holder.clef) : NewClefListId();
    if (id == 0)
        return;
    list.Save(id);
    holder.clef = int16_t(id);
    holder.flag |= kFrameHolderHasClefList;
}

}  // namespace clef_changes_detail

using namespace clef_changes_detail;

void ApplyClefToRegion(const EREGION& region, int16_t mode, int16_t clef, int16_t showMode, int16_t percent,
                       bool hidden, uint16_t positionWord, int16_t flag)
{
    (void)mode;
    (void)positionWord;
    (void)flag;
    int16_t top = 0;
    int16_t bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return;
    const int16_t measures = int16_t(GetMeasureCount());
    const int16_t last = region.GetEndMeas() < measures ? region.GetEndMeas() : measures;
    for (int16_t slot = top; slot <= bottom; ++slot) {
        const int16_t staff = GetInstFromSlot(region.GetIUList(), slot);
        if (staff <= 0)
            continue;
        for (int16_t measure = region.GetStartMeas(); measure <= last; ++measure) {
            GFHOLD holder{uint16_t(staff), uint16_t(measure)};
            // Only the first measure can start inside. A region from measure 3, position 512, to
            // measure 5 gets a list entry in measure 3 and a plain measure clef in 4 and 5.
            if (measure == region.GetStartMeas() && region.GetStartVDU() > 0)
                SetClefInsideMeasure(holder, clef, region.GetStartVDU(), showMode, percent, hidden);
            else
                SetMeasureClef(holder, clef, measure == region.GetStartMeas() ? showMode : int16_t(kClefShownWhenChanged),
                               percent, hidden && measure == region.GetStartMeas());
            holder.SaveReplacing(uint16_t(staff), uint16_t(measure));
        }
    }
}

bool CollectClefChanges(const EREGION& region, STVLIST<ClefChange>& changes, bool includeStart)
{
    changes.SetCount(0);
    int16_t top = 0;
    int16_t bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return false;
    const int16_t measures = int16_t(GetMeasureCount());
    const int16_t last = region.GetEndMeas() < measures ? region.GetEndMeas() : measures;
    for (int16_t slot = top; slot <= bottom; ++slot) {
        const int16_t staff = GetInstFromSlot(region.GetIUList(), slot);
        if (staff <= 0)
            continue;
        for (int16_t measure = region.GetStartMeas(); measure <= last; ++measure) {
            const bool first = measure == region.GetStartMeas();
            // The start position limits only the first measure and the end position only the last;
            // measures between are searched whole.
            const int32_t from = first ? region.GetStartVDU() : 0;
            const int32_t to = measure == region.GetEndMeas() ? region.GetEndVDU() : kEndOfMeasure;
            // A measure without a holder has no clef of its own.
            GFHOLD holder;
            if (!holder.Load(uint16_t(staff), uint16_t(measure)))
                continue;
            if ((holder.flag & kFrameHolderHasClefList) != 0) {
                const CLEFLIST list(uint16_t(holder.clef));
                for (const CLEFENUM& entry : list) {
                    if (entry.clefVdu < from || entry.clefVdu > to || (entry.clefVdu == from && first && !includeStart))
                        continue;
                    // An entry at position 0 that repeats the clef at the end of the measure
                    // before changes nothing, so it is not recorded.
                    if (entry.clefVdu == 0 && measure > 1 &&
                        GetClefAtPosition(staff, int16_t(measure - 1), kEndOfMeasure) == entry.clef)
                        continue;
                    ClefChange change;
                    change.staff = staff;
                    change.measure = measure;
                    change.entry = entry;
                    changes.Add(change);
                }
                continue;
            }
            // A plain clef sits at position 0, so a start further in is already past it. Measure 1
            // has no measure before it to differ from.
            if (from > 0 || measure <= 1 || (first && !includeStart))
                continue;
            if (GetClefAtPosition(staff, int16_t(measure - 1), kEndOfMeasure) == holder.clef)
                continue;
            ClefChange change;
            change.staff = staff;
            change.measure = measure;
            change.entry.clef = holder.clef;
            change.entry.percent = holder.clefPercent;
            change.entry.SetShowMode(holder.GetClefShowMode());
            changes.Add(change);
        }
    }
    return changes.GetCount() > 0;
}

void RestoreClefChanges(const STVLIST<ClefChange>& changes, const EREGION& region)
{
    // The order of the list matters, since each change runs to the region's end and overwrites
    // what follows it. With clef 3 at measure 2 and clef 0 at measure 4 in a region ending at 6,
    // measures 2 to 6 get clef 3, then 4 to 6 get clef 0. CollectClefChanges records measures in
    // rising order for each staff.
    for (const ClefChange& change : changes) {
        const int16_t slot = GetSlotFromInst(region.GetIUList(), change.staff);
        if (slot <= 0)
            continue;
        // The region is narrowed to the one staff, so the other staves keep their clefs.
        EREGION from(region.GetIUList(), change.staff, change.measure, change.entry.clefVdu, change.staff, region.GetEndMeas(),
                     region.GetEndVDU());
        ApplyClefToRegion(from, kApplyClefToRegionEnd, change.entry.clef, change.entry.GetShowMode(),
                          change.entry.percent, change.entry.IsHidden(), 0x8000, 0);
    }
}
