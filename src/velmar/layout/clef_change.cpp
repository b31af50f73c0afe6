/*
 * Places, removes and collects clef changes in the frame holders of staves. A holder's clef field
 * is a clef number or, when kFrameHolderHasClefList is set, the id of a stored list of clefs by
 * position, so the flag decides how the field is read. ApplyClefChange hands the staves of a
 * region to ApplyToStaff, which edits the start measure, carries the clef into later measures and,
 * in region-only mode, puts the old clef back behind the region. A list that shrinks to one entry
 * is folded into its holder. Holders and lists are edited as local copies, so an edit lasts only
 * once it is saved.
 */
#include "velmar/layout/clef_change.h"

#include <algorithm>
#include <climits>

#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/records/eregion.h"
#include "velmar/entry/entry_layout_hooks.h"

namespace {

// A slot that yields this number has no real staff behind it; StaffAtRegionSlot turns it into 0 so
// that callers test for one value only.
constexpr int16_t kPlaceholderStaff = 0x7FFF;

// Entry positions are 16-bit while region positions are 32-bit. A plain cast would wrap 40000 to a
// negative position; clamping gives 32767, and -5 becomes 0.
int16_t ClampVdu(int32_t vdu)
{
    return int16_t(std::clamp<int32_t>(vdu, 0, INT16_MAX));
}

// The new entry a placement appends to a clef list.
CLEFENUM NewEntry(int16_t clef, int32_t position, int16_t showMode, int16_t percent, bool optionFlag,
                  int16_t offset, int16_t yOffset)
{
    CLEFENUM entry;
    entry.clef = clef;
    entry.clefVdu = ClampVdu(position);
    entry.yOffset = yOffset;
    entry.percent = percent;
    // The marker asks for the standard mid-measure offset; another value, 0 included, is kept as
    // given.
    entry.offset = offset == kClefDefaultOffsetMarker ? kMidMeasureClefOffset : offset;
    entry.flags = 0;
    if (optionFlag) {
        // The vertical offset itself is stored above in either case, but it sets the change option
        // bit only together with optionFlag.
        entry.flags = kClefEntryShownAtStart;
        if (yOffset != 0)
            entry.flags |= kClefEntryChangeOption;
    }
    entry.SetShowMode(showMode);
    return entry;
}

// Entry 0 of a list made for a plain holder: the holder's own clef.
CLEFENUM EntryFromHolder(const GFHOLD& holder)
{
    // The position is not set here: this entry stands for the clef at the start of the measure.
    CLEFENUM entry;
    entry.clef = holder.clef;
    entry.percent = holder.clefPercent;
    entry.flags = (holder.flag & kFrameHolderClefShown) ? kClefEntryShownAtStart : 0;
    entry.SetShowMode(holder.GetClefShowMode());
    return entry;
}

// Makes the holder a plain one showing this clef. It overwrites the field that may hold a list id
// and leaves the has-list flag alone, so a list must be deleted before the call.
void TakeClef(GFHOLD* holder, int16_t clef, int16_t showMode, int16_t percent, bool optionFlag)
{
    holder->clef = clef;
    holder->SetClefShowMode(showMode);
    holder->clefPercent = percent;
    if (optionFlag)
        holder->flag |= kFrameHolderClefShown;
    else
        holder->flag &= uint16_t(~kFrameHolderClefShown);
}

// Drops the holder's list, taking the clef of what was its entry 0.
void FoldIntoHolder(GFHOLD* holder, const CLEFENUM& first)
{
    // The list has to go first: the clef field still holds its id here, and TakeClef overwrites
    // that id.
    holder->DeleteClefList();
    TakeClef(holder, first.clef, first.GetShowMode(), first.percent, (first.flags & kClefEntryShownAtStart) != 0);
}

// Saves a normalised list, or folds it into the holder when only entry 0 is
// left; the holder is saved either way.
void StoreListOrFold(GFHOLD* holder, uint16_t staff, uint16_t measure, uint16_t listId, CLEFLIST* list)
{
    list->Normalize(true);
    // The count is taken after normalising, which can drop entries. With two or more the holder
    // points at the list, with one it takes the clef itself, and with none it is saved as it came
    // in.
    if (list->GetCount() >= 2) {
        list->Save(listId);
        holder->flag |= kFrameHolderHasClefList;
        holder->clef = int16_t(listId);
    } else if (list->GetCount() == 1) {
        // A copy, since the entry must outlive the edits to the holder. The holder is then pointed
        // at the list so that FoldIntoHolder deletes the right one, even when the id was newly
        // drawn and the holder was plain until now.
        const CLEFENUM first = list->GetItems()[0];
        holder->flag |= kFrameHolderHasClefList;
        holder->clef = int16_t(listId);
        FoldIntoHolder(holder, first);
    }
    holder->Save(staff, measure);
}

int32_t MeasureEndOf(int16_t staff, int16_t measure)
{
    return TIMESIG(staff, measure).GetMeasureDuration();
}

// The notated staff at a slot of the region's list; 0 for no staff.
int16_t StaffAtRegionSlot(const IULIST& list, int16_t slot)
{
    const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind);
    return staff == kPlaceholderStaff ? 0 : staff;
}

// The arguments of one ApplyClefChange call, bundled so that each staff gets the same ones.
struct Placement {
    int16_t mode = 0;
    int16_t clef = 0;
    int16_t showMode = 0;
    int16_t percent = 0;
    bool optionFlag = false;
    int16_t offset = 0;
    int16_t yOffset = 0;
};

// One staff of ApplyClefChange; true when the clef was carried forward, with
// the measure where carrying stopped in `reached`.
bool ApplyToStaff(const EREGION& region, int16_t staff, const Placement& p, int16_t* reached)
{
    // Works in three steps: edit the start measure, carry the clef through later measures, then,
    // in region-only mode, restore what was in force behind the region. An end measure before the
    // start counts as the start measure.
    const int16_t startMeas = region.GetStartMeas();
    const int32_t startVdu = region.GetStartVDU();
    const int16_t endMeas = std::max(region.GetEndMeas(), startMeas);
    const int32_t endVdu = region.GetEndVDU();
    const bool oneMeasure = endMeas == startMeas;
    const int16_t lastMeasure = GetMeasureCount();
    const uint16_t ustaff = uint16_t(staff);

    // The clef being replaced. Carrying to the next change compares later measures with it to tell
    // a repeat of the old clef from a real change.
    int16_t previous = GetClefAtPosition(staff, startMeas, startVdu);
    int16_t afterMeas = 0;
    int32_t afterPos = 0;
    int16_t afterClef = 0;
    // The clef just behind the region must be read before anything is edited, since the edits
    // below change what GetClefAtPosition finds. An end of INT32_MAX means the whole measure;
    // adding 1 to it would overflow, so the position behind it is the start of the next measure.
    if (p.mode == kClefChangeRegionOnly) {
        if (endVdu == INT32_MAX) {
            afterMeas = int16_t(endMeas + 1);
            afterPos = 0;
        } else {
            afterMeas = endMeas;
            afterPos = endVdu + 1;
        }
        afterClef = GetClefAtPosition(staff, afterMeas, afterPos);
        GFHOLD endHolder;
        if (endHolder.Load(ustaff, uint16_t(endMeas)) && endHolder.HasClefList()) {
            const uint16_t id = uint16_t(endHolder.clef);
            CLEFLIST list(id);
            bool changed = false;
            // Removes the end measure's changes that lie inside the region. Entry 0, the measure's
            // opening clef, stays, and going backwards keeps the indices still to be visited
            // valid. With an end at 2048 in a later measure, entries at 0, 1024 and 3072 become 0
            // and 3072.
            for (int32_t i = list.GetCount() - 1; i >= 1; --i) {
                const int32_t at = list.GetItems()[i].clefVdu;
                if (at <= endVdu && (!oneMeasure || at > startVdu)) {
                    list.RemoveAt(i);
                    changed = true;
                }
            }
            if (changed)
                list.Save(id);
            // Must run before the start holder is loaded below. In a one-measure region both are
            // the same record, and a copy loaded earlier could still name a list that is deleted
            // here.
            CollapseSingleClefList(staff, endMeas);
        }
    }

    GFHOLD holder;
    // A measure without a holder gets one that opens with the clef already in force, so a change
    // later in the measure leaves its beginning as it was.
    if (!holder.Load(ustaff, uint16_t(startMeas))) {
        holder.Clear();
        holder.clef = previous;
        holder.clefPercent = ClefChangePercent;
    }
    // A change at the pickup's start position counts as the measure's opening clef, not as a
    // change within the measure.
    int32_t position = startVdu;
    if (position == GetPickupStartPos(startMeas))
        position = 0;

    bool carry = true;
    if (holder.HasClefList()) {
        const uint16_t id = uint16_t(holder.clef);
        CLEFLIST list(id);
        bool found = false;
        int32_t i = 0;
        // Scans the list for the position and keeps previous at the clef being replaced. Take
        // clefs 0, 3 and 1 at 0, 1024 and 2048, with clef 5 placed at 1024. Up to the next change
        // gives 0, 5, 1 with no carrying; to the end gives 0, 5 and carries on into the next
        // measures.
        while (i < list.GetCount()) {
            CLEFENUM& entry = list[i];
            if (entry.clefVdu == position) {
                previous = entry.clef;
                entry.clef = p.clef;
                entry.percent = p.percent;
                if (p.optionFlag)
                    entry.flags |= kClefEntryShownAtStart;
                else
                    entry.flags &= uint16_t(~kClefEntryShownAtStart);
                entry.SetShowMode(p.showMode);
                found = true;
                if (p.mode == kClefChangeToNextChange) {
                    // A later change in this measure keeps its own clef.
                    if (i + 1 < list.GetCount())
                        carry = false;
                    break;
                }
                ++i;
            } else if (entry.clefVdu > position) {
                // The next change lies in this same measure, so the new clef ends there and later
                // measures stay untouched.
                if (p.mode == kClefChangeToNextChange) {
                    carry = false;
                    break;
                }
                // After a removal the index stays put, because the next entry has moved into its
                // place. In a one-measure region, entries behind its end survive.
                if (p.mode == kClefChangeToEnd || !oneMeasure || entry.clefVdu <= endVdu)
                    list.RemoveAt(i);
                else
                    ++i;
            } else {
                previous = entry.clef;
                ++i;
            }
        }
        if (!found)
            list.Add(NewEntry(p.clef, position, p.showMode, p.percent, p.optionFlag, p.offset, p.yOffset));
        StoreListOrFold(&holder, ustaff, uint16_t(startMeas), id, &list);
    } else if (position > 0) {
        // An id of 0 means no list could be had; the staff is left before its start measure is
        // saved.
        const uint16_t id = NewClefListId();
        if (id == 0)
            return false;
        CLEFLIST list;
        list.Add(EntryFromHolder(holder));
        list.Add(NewEntry(p.clef, position, p.showMode, p.percent, p.optionFlag, p.offset, p.yOffset));
        // The clef already in force adds no change: the list folds away.
        StoreListOrFold(&holder, ustaff, uint16_t(startMeas), id, &list);
    } else {
        // The opening clef of measure 1 is also kept in the staff's own record, so both are
        // updated together.
        if (startMeas == 1)
            SetStaffFirstClef(staff, p.clef);
        TakeClef(&holder, p.clef, p.showMode, p.percent, p.optionFlag);
        holder.Save(ustaff, uint16_t(startMeas));
    }

    // Stands if nothing stops the carrying: one past the last measure.
    int16_t stopped = int16_t(lastMeasure + 1);
    if (carry) {
        // To the next change, with old clef 0 and new clef 1 placed in measure 4, and plain
        // holders of clef 0, 0 and 3 in measures 5 to 7: 5 and 6 become 1, 7 differs from the old
        // clef, and carrying stops with 7 as the measure reached.
        const int16_t last = p.mode == kClefChangeRegionOnly ? std::min(endMeas, lastMeasure) : lastMeasure;
        // Counted in 32 bits, so that a carry to measure 32767 ends.
        for (int32_t at = int32_t(startMeas) + 1; at <= last; ++at) {
            const int16_t m = int16_t(at);
            GFHOLD next;
            if (!next.Load(ustaff, uint16_t(m)))
                continue;
            if (next.HasClefList()) {
                const uint16_t id = uint16_t(next.clef);
                NormalizeStoredClefList(id, true);
                if (p.mode == kClefChangeToNextChange) {
                    CLEFLIST list(id);
                    // A list ends the carrying in any case. If it opens with the old clef, that
                    // opening is replaced too and the measure counts as reached, hence m + 1.
                    stopped = m;
                    if (list.GetCount() > 0 && list[0].clef == previous) {
                        list[0].clef = p.clef;
                        list.Save(id);
                        stopped = int16_t(m + 1);
                    }
                    break;
                }
                // The end measure keeps its list: entries inside the region were removed above, so
                // those after entry 0 lie behind it. Entry 0 is rewritten below when the old clef
                // is restored.
                if (p.mode == kClefChangeRegionOnly && m == endMeas)
                    continue;
                // The new clef covers the whole measure, so its inner changes go; the holder's own
                // percent and shown flag are kept.
                next.DeleteClefList();
                TakeClef(&next, p.clef, kClefShownWhenChanged, next.clefPercent,
                         (next.flag & kFrameHolderClefShown) != 0);
                next.Save(ustaff, uint16_t(m));
                continue;
            }
            if (p.mode == kClefChangeToNextChange && next.clef != previous) {
                stopped = m;
                break;
            }
            // A holder that already has the clef and the show mode is not saved again.
            if (next.clef != p.clef || next.GetClefShowMode() != kClefShownWhenChanged) {
                next.clef = p.clef;
                next.SetClefShowMode(kClefShownWhenChanged);
                next.Save(ustaff, uint16_t(m));
            }
        }
    }

    if (p.mode == kClefChangeRegionOnly) {
        // Nothing needs restoring when the clef behind the region is the new one anyway, or when
        // the region runs past the last measure.
        if (afterClef != p.clef && afterMeas <= lastMeasure) {
            if (endVdu == INT32_MAX || endVdu >= MeasureEndOf(staff, endMeas)) {
                // A holder that exists already states its own clef and is left alone.
                if (!GFHOLDExists(ustaff, uint16_t(afterMeas))) {
                    GFHOLD restored;
                    restored.clef = afterClef;
                    restored.Save(ustaff, uint16_t(afterMeas));
                }
            } else {
                // The region ends within a measure, so that measure needs a list: the new clef
                // first, the old one from just behind the region. With clef 3 over 0 to 1023 of a
                // measure that had clef 0 throughout, the entries are clef 3 at 0 and clef 0 at
                // 1024. The holder is loaded afresh because the steps above may have saved it.
                GFHOLD end;
                if (!end.Load(ustaff, uint16_t(endMeas))) {
                    end.Clear();
                    end.clef = p.clef;
                    end.clefPercent = ClefChangePercent;
                }
                const bool listExisted = end.HasClefList();
                uint16_t id = listExisted ? uint16_t(end.clef) : NewClefListId();
                if (id == 0)
                    return false;
                CLEFLIST list;
                if (listExisted)
                    list = CLEFLIST(id);
                // In the start measure itself its list already begins right.
                if (!(listExisted && oneMeasure)) {
                    // In a one-measure region the opening entry keeps the holder's show mode,
                    // percent and shown flag, since the start-measure step has just set them or
                    // left them in place.
                    CLEFENUM first;
                    first.clef = p.clef;
                    if (oneMeasure) {
                        first.SetShowMode(end.GetClefShowMode());
                        first.percent = end.clefPercent;
                        if (end.flag & kFrameHolderClefShown)
                            first.flags |= kClefEntryShownAtStart;
                    } else {
                        first.percent = ClefChangePercent;
                    }
                    if (list.GetCount() == 0)
                        list.Add(first);
                    else
                        list[0] = first;
                }
                list.Add(NewEntry(afterClef, afterPos, kClefShownWhenChanged, ClefChangePercent, false,
                                  kClefDefaultOffsetMarker, 0));
                StoreListOrFold(&end, ustaff, uint16_t(endMeas), id, &list);
            }
        }
        // Region-only work never reports a measure reached, so ApplyClefChange goes on to the
        // remaining staves.
        return false;
    }
    if (!carry)
        return false;
    *reached = stopped;
    return true;
}

}  // namespace

ClefChange GetClefChangeAt(const ClefChangeList& list, int32_t index)
{
    ClefChange change;  // every field starts at 0
    if (index >= 0 && index < list.GetCount())
        change = list.GetItems()[index];
    return change;
}

// Returns the measure where carrying stopped, or the region's start measure when no staff reports
// one. In the other modes the walk passes over staves whose change ended within the start measure,
// after changing them, and ends at the first that carried on.
int16_t ApplyClefChange(const EREGION& region, int16_t mode, int16_t clef, int16_t showMode, int16_t percent,
                        bool optionFlag, int16_t offset, int16_t yOffset)
{
    Placement p;
    p.mode = mode;
    p.clef = clef;
    p.showMode = showMode;
    p.percent = percent;
    p.optionFlag = optionFlag;
    p.offset = offset;
    p.yOffset = yOffset;
    int16_t top = 0, bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return region.GetStartMeas();
    const IULIST list(region.GetIUList());
    for (int16_t slot = top; slot <= bottom; ++slot) {
        const int16_t staff = StaffAtRegionSlot(list, slot);
        if (staff == 0)
            continue;
        int16_t reached = 0;
        // Only the first staff whose clef went forward is changed.
        if (ApplyToStaff(region, staff, p, &reached) && mode != kClefChangeRegionOnly)
            return reached;
    }
    return region.GetStartMeas();
}

// Turns a stored list of fewer than two entries back into a plain holder. Returns true whether or
// not there was anything to do, so the result does not tell if the holder changed.
bool CollapseSingleClefList(int16_t staff, int16_t measure)
{
    GFHOLD holder;
    if (!holder.Load(uint16_t(staff), uint16_t(measure)) || !(holder.flag & kFrameHolderHasClefList))
        return true;
    const uint16_t id = uint16_t(holder.clef);
    if (CountClefListEntries(id) >= 2)
        return true;
    CLEFENUM first;
    if (holder.GetClefListEntry(0, &first))
        FoldIntoHolder(&holder, first);
    else
        holder.DeleteClefList();
    holder.Save(uint16_t(staff), uint16_t(measure));
    ClearHandleSelections(true);
    return true;
}

// Unlike CollapseSingleClefList this drops a list of whatever length, keeping only its opening
// clef, and returns true only when there was a list to drop.
bool DropMidMeasureClefs(int16_t staff, int16_t measure)
{
    GFHOLD holder;
    if (!holder.Load(uint16_t(staff), uint16_t(measure)) || !(holder.flag & kFrameHolderHasClefList))
        return false;
    CLEFENUM first;
    if (holder.GetClefListEntry(0, &first))
        FoldIntoHolder(&holder, first);
    else
        holder.DeleteClefList();
    holder.Save(uint16_t(staff), uint16_t(measure));
    return true;
}

// 0 stands for no list, whether the holder is missing or plain.
uint16_t ClefListIdOf(int16_t staff, int16_t measure)
{
    GFHOLD holder;
    if (!holder.Load(uint16_t(staff), uint16_t(measure)) || !(holder.flag & kFrameHolderHasClefList))
        return 0;
    return uint16_t(holder.clef);
}

void SetStaffFirstClef(int16_t staff, int16_t clef)
{
    StaffSpec spec;
    if (!spec.LoadStaff(staff))
        return;
    // Only the low byte of the word is the clef; the high byte must survive. 0x1203 with clef 5
    // becomes 0x1205.
    spec.record.clefWord = uint16_t((spec.record.clefWord & 0xFF00) | (uint16_t(clef) & 0x00FF));
    spec.SaveStaff(staff);
}

// Empties the output first, then walks each staff from start to end and records a clef only where
// it differs from the one before it. Returns whether anything was recorded.
bool CollectClefChanges(const EREGION& region, ClefChangeList* out, bool withStart)
{
    out->SetCount(0);
    int16_t top = 0, bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return false;
    const int16_t startMeas = region.GetStartMeas();
    const int32_t startVdu = region.GetStartVDU();
    const int16_t endMeas = std::max(region.GetEndMeas(), startMeas);
    const int32_t endVdu = region.GetEndVDU();
    const IULIST list(region.GetIUList());
    for (int16_t slot = top; slot <= bottom; ++slot) {
        const int16_t staff = StaffAtRegionSlot(list, slot);
        if (staff == 0)
            continue;
        // The clef just before the region, so that a repeat of it at the region's start is not
        // recorded. At the very beginning nothing precedes, and -1 makes the first clef count as a
        // change.
        int16_t previous = -1;
        if (startVdu > 0)
            previous = GetClefAtPosition(staff, startMeas, startVdu - 1);
        else if (startMeas > 1)
            previous = GetClefAtPosition(staff, int16_t(startMeas - 1), INT32_MAX);
        if (withStart) {
            ClefChange change;
            change.staff = staff;
            change.measure = startMeas;
            change.entry.clef = GetClefAtPosition(staff, startMeas, startVdu);
            out->Add(change);
            // The start clef is now recorded, so the walk below must not add it a second time.
            previous = change.entry.clef;
        }
        // Counted in 32 bits: a 16-bit count would wrap past measure 32767
        // and never end.
        for (int32_t at = startMeas; at <= endMeas; ++at) {
            const int16_t m = int16_t(at);
            GFHOLD holder;
            if (!holder.Load(uint16_t(staff), uint16_t(m)))
                continue;
            if (holder.HasClefList()) {
                const CLEFLIST entries(uint16_t(holder.clef));
                for (int32_t i = 0; i < entries.GetCount(); ++i) {
                    const CLEFENUM& entry = entries.GetItems()[i];
                    // The start position limits only the first measure and the end position only
                    // the last; measures in between count whole.
                    const bool inside = (m > startMeas || entry.clefVdu >= startVdu) &&
                                        (m < endMeas || entry.clefVdu <= endVdu);
                    if (!inside || entry.clef == previous)
                        continue;
                    ClefChange change;
                    change.staff = staff;
                    change.measure = m;
                    change.entry = entry;
                    out->Add(change);
                    previous = entry.clef;
                }
                continue;
            }
            // A plain holder's clef sits at position 0, before a region that starts later in this
            // measure.
            if (m == startMeas && startVdu > 0)
                continue;
            if (holder.clef == previous)
                continue;
            ClefChange change;
            change.staff = staff;
            change.measure = m;
            change.entry = EntryFromHolder(holder);
            out->Add(change);
            previous = holder.clef;
        }
    }
    return out->GetCount() > 0;
}

// Lays each change from its own position to the end of the destination, so a later change
// overwrites the tail of an earlier one. With changes in measures 2 and 5 and an end in 8, the
// first covers 2 to 8 and the second then takes 5 to 8. The changes of a staff must therefore come
// in ascending order, as CollectClefChanges yields them, with staff and measure numbers already
// those of the destination.
void ReapplyClefChanges(const ClefChangeList& changes, const EREGION& destination)
{
    for (int32_t i = 0; i < changes.GetCount(); ++i) {
        const ClefChange& change = changes.GetItems()[i];
        EREGION one(destination.GetIUList(), change.staff, change.measure, change.entry.clefVdu, change.staff,
                    destination.GetEndMeas(), destination.GetEndVDU());
        ApplyClefChange(one, kClefChangeRegionOnly, change.entry.clef, change.entry.GetShowMode(),
                        change.entry.percent, (change.entry.flags & kClefEntryShownAtStart) != 0,
                        change.entry.offset, change.entry.yOffset);
    }
}

int32_t CountClefListEntries(uint16_t listId)
{
    return CLEFLIST(listId).GetCount();
}

// Replaces the opening entry only and leaves the rest of the list as stored; false when there is
// no list of that id.
bool SaveFirstClefEntry(uint16_t listId, const CLEFENUM& entry)
{
    if (!ClefListExists(listId))
        return false;
    CLEFLIST list(listId);
    list[0] = entry;
    list.Save(listId);
    return true;
}

// An empty list gives 0.
int16_t FirstClefOfList(uint16_t listId)
{
    const CLEFLIST list(listId);
    return list.GetCount() > 0 ? list.GetItems()[0].clef : 0;
}

// A point left of the measure's start converts to a negative position, which is raised to 0.
int32_t PositionToVdu(const ClefPositioning& data, int32_t x, int16_t staff, int16_t measure)
{
    return std::max<int32_t>(0, MeasPosToVdu(data.width, x, staff, measure, data.flags, data.minDuration));
}
