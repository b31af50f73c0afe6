/*
 * Implements a rectangular selection of music, held as a start and an end point that each carry a
 * staff list id, a slot in that list, a measure and a position. A slot means something only within
 * its list, so moving a region to another list goes through the staff number the slot holds. Slot
 * 0 stands for no slot and start measure 0 for no region. Most tests expect start to lie before
 * end, which Normalize establishes. The free functions at the end compare regions and drive
 * measure-by-measure copying.
 */
#include "velmar/records/eregion.h"

#include <algorithm>
#include <utility>

#include "velmar/parts/measure_pickup.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/timesig.h"

// The position where a measure counts as begun, which is its pickup start and so not necessarily
// 0. Whole-measure tests and expansions below measure against it.
int32_t MeasureStart(int16_t measure)
{
    return GetPickupStartPos(measure);
}

namespace {

bool Within(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

// Whether two ranges, each given in either order, share a value. Taken by
// value: fields of packed records cannot bind to references.
bool RangesOverlap(int32_t a1, int32_t a2, int32_t b1, int32_t b2)
{
    const int32_t aLow = std::min(a1, a2);
    const int32_t aHigh = std::max(a1, a2);
    const int32_t bLow = std::min(b1, b2);
    const int32_t bHigh = std::max(b1, b2);
    // The first two tests miss a range that encloses the other: for 2..9 against 4..5 neither 2
    // nor 9 lies in 4..5, but 4 lies in 2..9.
    return Within(aLow, bLow, bHigh) || Within(aHigh, bLow, bHigh) || Within(bLow, aLow, aHigh) ||
           Within(bHigh, aLow, aHigh);
}

// The slot in `to` (kind 0) of the staff at a slot of `from` (any kind).
int16_t TranslateSlotToStaves(uint16_t from, int16_t slot, uint16_t to)
{
    // Slot numbers of two lists are unrelated, so the staff is the link between them. An empty
    // slot gives staff 0 and the answer 0.
    const int16_t staff = GetInstFromSlot(from, slot, kAnySlotKind);
    return staff != 0 ? GetSlotFromInst(to, staff, kInstSlotStaff) : int16_t(0);
}

// The slot in `list` (kind 0) of the staff at `slot` of `own`; with
// `nearest`, when the list lacks it, the first staff the list holds walking
// the score's list 0 from the staff's own place, downwards or upwards.
int16_t SlotInIUList(uint16_t own, int16_t slot, uint16_t list, bool nearest, bool downwards)
{
    // The slot is handed back unchecked, so a slot that holds no staff keeps its number here.
    if (list == own)
        return slot;
    const int16_t staff = GetInstFromSlot(own, slot, kAnySlotKind);
    const IULIST target(list);
    const int16_t found = target.GetSlotFromInst(staff, kInstSlotStaff);
    if (found != 0 || !nearest)
        return found;
    const IULIST score(kScoreIUList);
    const int16_t scoreSlot = score.GetSlotFromInst(staff, kAnySlotKind);
    // A region's start searches downwards and its end upwards, so both edges move inwards. With
    // score staves 1 to 4, a region over all of them and a list holding staves 2 and 3, the start
    // goes from staff 1 to staff 2 (slot 1) and the end from staff 4 to staff 3 (slot 2).
    if (downwards) {
        const int16_t count = score.CountSlots(kAnySlotKind);
        for (int32_t s = scoreSlot + 1; s <= count; ++s) {
            const int16_t answer = target.GetSlotFromInst(score.GetInstFromSlot(s), kInstSlotStaff);
            if (answer != 0)
                return answer;
        }
    } else {
        for (int32_t s = scoreSlot - 1; s >= 1; --s) {
            const int16_t answer = target.GetSlotFromInst(score.GetInstFromSlot(s), kInstSlotStaff);
            if (answer != 0)
                return answer;
        }
    }
    return 0;
}

// Leading slots of list 65400 that are not notated staves: slot 1 always,
// slot 2 as well when it is a non-staff slot.
int16_t CountLeadingNonStaffSlots()
{
    return GetInstFromSlot(kAllStavesIUList, 2, kInstSlotNonStaff) != 0 ? 2 : 1;
}

}  // namespace

EREGION::EREGION(uint16_t list, int16_t startStaff, int16_t startMeas, int32_t startPos, int16_t endStaff,
                 int16_t endMeas, int32_t endPos)
{
    Set(list, startStaff, startMeas, startPos, endStaff, endMeas, endPos);
}

// Takes staff numbers, not slots, and looks each one up in the list. Both points get the same list
// id, as IsValid demands, and earlier anchors are dropped.
void EREGION::Set(uint16_t list, int16_t startStaff, int16_t startMeas, int32_t startPos, int16_t endStaff,
                  int16_t endMeas, int32_t endPos)
{
    const IULIST slots(list);
    start.iuList = list;
    start.slot = slots.GetSlotFromInst(startStaff, kAnySlotKind);
    start.measure = startMeas;
    start.position = startPos;
    end.iuList = list;
    end.slot = slots.GetSlotFromInst(endStaff, kAnySlotKind);
    end.measure = endMeas;
    end.position = endPos;
    horzAnchor = kRegionAnchorNone;
    vertAnchor = kRegionAnchorNone;
}

void EREGION::Clear()
{
    *this = EREGION();
}

bool EREGION::IsVelmarRegionEmpty() const
{
    return start.IsEmpty() && end.IsEmpty();
}

bool EREGION::IsValid() const
{
    // An empty region counts as valid, so callers that need actual music test for emptiness as
    // well. Otherwise both points must be valid, differ from each other and name the same list.
    if (IsVelmarRegionEmpty())
        return true;
    return start.IsValid() && end.IsValid() && start != end && start.iuList == end.iuList;
}

void EREGION::SetIUList(uint16_t list)
{
    start.iuList = list;
    end.iuList = list;
}

void EREGION::SetStart(int16_t slot, int16_t measure, int32_t position)
{
    start.slot = slot;
    start.measure = measure;
    start.position = position;
}

void EREGION::SetEnd(int16_t slot, int16_t measure, int32_t position)
{
    end.slot = slot;
    end.measure = measure;
    end.position = position;
}

void EREGION::GetStartPoint(STVMUSICPOINT* out) const
{
    if (!out)
        return;
    *out = start;
    // The list id comes from the region rather than from the copied point, so both getters report
    // the same list.
    out->iuList = GetIUList();
}

void EREGION::GetEndPoint(STVMUSICPOINT* out) const
{
    if (!out)
        return;
    *out = end;
    out->iuList = GetIUList();
}

void EREGION::SwapBytes()
{
    start.SwapBytes();
    end.SwapBytes();
}

int16_t EREGION::GetStartSlotInIUList(uint16_t list, bool nearest) const
{
    return SlotInIUList(GetIUList(), start.slot, list, nearest, true);
}

int16_t EREGION::GetEndSlotInIUList(uint16_t list, bool nearest) const
{
    return SlotInIUList(GetIUList(), end.slot, list, nearest, false);
}

// Re-expresses the region in another list. A region in the score's list is left as it is, whatever
// list is asked for. A staff the target lacks ends up as slot 0, since no nearest staff is looked
// for here.
void EREGION::ConvertToIUList(uint16_t list)
{
    const uint16_t own = GetIUList();
    if (own == kScoreIUList || own == list)
        return;
    // Both slots are translated before SetIUList, because the lookup needs the list they were made
    // in.
    start.slot = TranslateSlotToStaves(own, start.slot, list);
    end.slot = TranslateSlotToStaves(own, end.slot, list);
    SetIUList(list);
}

void EREGION::FitToCurrentIUList()
{
    if (GetCurrentViewMode() != kPageViewMode || !IsValid() || IsVelmarRegionEmpty())
        return;
    const uint16_t pageList = uint16_t(GetPageViewIUListID());
    if (GetIUList() == pageList)
        return;
    // A list other than page view's is the list of the staff system it was
    // made in: the region stays there while its measures do.
    const StaffSystemSpec system{int16_t(GetIUList())};
    // The system's measure end is exclusive: with a system from 5 and an end of 9, a region over
    // measures 5 to 8 stays, while one reaching measure 9 is converted.
    if (start.measure >= system.mestart && end.measure < system.GetMeasureEnd())
        return;
    ConvertToIUList(pageList);
}

// Positions matter only in the first and last measure, and both ends are inclusive. In a region
// from measure 2 position 512 to measure 4 position 100, measure 3 position 2000 is inside and
// measure 4 position 101 is not.
bool EREGION::ContainsPoint(const STVMUSICPOINT& point) const
{
    if (start.measure == 0)
        return false;
    if (!OverlapsSlots(point.iuList, point.slot, point.slot))
        return false;
    const int16_t measure = point.measure;
    if (measure < start.measure || measure > end.measure)
        return false;
    if (measure == start.measure && point.position < start.position)
        return false;
    if (measure == end.measure && point.position > end.position)
        return false;
    return true;
}

bool EREGION::OverlapsMeasures(int16_t first, int16_t last) const
{
    const int16_t from = start.measure;
    const int16_t to = end.measure;
    // The first test catches a region lying wholly inside first..last, where neither of the two
    // limits falls within the region.
    return (from >= first && to <= last) || Within(first, from, to) || Within(last, from, to);
}

bool EREGION::OverlapsSlots(uint16_t list, int16_t top, int16_t bottom) const
{
    if (!IsValid() || IsVelmarRegionEmpty())
        return false;
    const uint16_t viewList = uint16_t(GetCurrentIUListID());
    // Both sides are compared as slots of the current view's list. Comparing raw numbers from two
    // lists could match different staves.
    if (list != viewList) {
        top = TranslateSlotToStaves(list, top, viewList);
        bottom = TranslateSlotToStaves(list, bottom, viewList);
    }
    const int16_t first = GetStartSlotInIUList(viewList, false);
    const int16_t last = GetEndSlotInIUList(viewList, false);
    return (first >= top && last <= bottom) || Within(top, first, last) || Within(bottom, first, last);
}

// Measure 0 and staff 0 act as wildcards: staff 0 asks about the measure alone, measure 0 about
// the staff alone. The slots may be in either order, the measures must be ascending.
bool EREGION::ContainsStaff(int16_t staff, int16_t measure) const
{
    if (start.measure == 0)
        return false;
    if (measure != 0 && (measure < start.measure || measure > end.measure))
        return false;
    if (staff == 0)
        return true;
    if (start.slot == 0 || end.slot == 0)
        return false;
    const int16_t slot = GetSlotOfStaffInMeasure(GetIUList(), staff, measure);
    return slot != 0 && RangesOverlap(slot, slot, start.slot, end.slot);
}

bool EREGION::ContainsSlot(int16_t slot, int16_t measure) const
{
    if (start.measure == 0)
        return false;
    if (measure != 0 && (measure < start.measure || measure > end.measure))
        return false;
    if (slot == 0)
        return true;
    if (start.slot == 0 || end.slot == 0)
        return false;
    return RangesOverlap(slot, slot, start.slot, end.slot);
}

bool EREGION::StepMeasuresForCopy(const STVMUSICPOINT& destination, int16_t* sourceMeasure,
                                  int16_t* destinationMeasure) const
{
    return ::StepMeasuresForCopy(start.measure, end.measure, destination.measure, sourceMeasure,
                                 destinationMeasure);
}

// A single missing slot is taken from the other end, and the result is put in ascending order: 5
// and 0 give 5..5, 7 and 3 give 3..7. With both missing it fails and leaves the outputs untouched.
bool EREGION::GetSlotRange(int16_t* top, int16_t* bottom) const
{
    if (!top || !bottom)
        return false;
    int16_t first = start.slot;
    int16_t last = end.slot;
    if (first == 0)
        first = last;
    if (last == 0)
        last = first;
    if (first == 0)
        return false;
    if (last < first)
        std::swap(first, last);
    *top = first;
    *bottom = last;
    return true;
}

bool EREGION::GetSlotRangeWithIUList(uint16_t* list, int16_t* top, int16_t* bottom) const
{
    if (!list)
        return false;
    *list = GetIUList();
    return GetSlotRange(top, bottom);
}

bool EREGION::GetCopyRanges(const STVMUSICPOINT& destination, uint16_t* list, int16_t* top, int16_t* bottom,
                            uint16_t* destinationList, int16_t* destinationSlot) const
{
    if (!destinationList || !destinationSlot || !GetSlotRangeWithIUList(list, top, bottom))
        return false;
    *destinationList = destination.iuList;
    *destinationSlot = destination.slot;
    // A destination without a slot fails only here, after all outputs have been written, so the
    // return value must be checked before they are used.
    return destination.slot != 0;
}

// Makes this region the part of the source that lies in one measure. For a source from measure 3
// position 512 to measure 5 position 256, measure 3 gives 512 to the measure's end, measure 4 the
// full measure and measure 5 gives 0 to 256. A measure outside the source leaves this region
// unchanged.
bool EREGION::ClipToMeasure(const EREGION& source, int16_t measure)
{
    if (measure < source.start.measure || measure > source.end.measure)
        return false;
    const EREGION whole = source;  // the source may be this region
    *this = whole;
    start.measure = measure;
    end.measure = measure;
    start.position = measure == whole.start.measure ? whole.start.position : 0;
    end.position = measure == whole.end.measure ? whole.end.position : kEndOfMeasure;
    return true;
}

// Finds the first slot that holds a staff and is not marked as a non-staff slot. Special lists are
// searched from slot 2. If nothing qualifies, the slot where the search began is the answer, so
// the result is never 0.
int16_t EREGION::GetFirstUsableSlot() const
{
    const IULIST slots(GetIUList());
    const int16_t first = IsSpecialInstListId(GetIUList()) ? 2 : 1;
    const int16_t count = slots.CountSlots(kAnySlotKind);
    for (int32_t slot = first; slot <= count; ++slot) {
        INSTUSED item;
        if (slots.GetInstFromSlot(slot, kAnySlotKind, &item) != 0 && !item.IsNonStaffSlot())
            return int16_t(slot);
    }
    return first;
}

void EREGION::ExpandToFullColumns()
{
    ExpandToWholeMeasures();
    start.slot = GetFirstUsableSlot();
    end.slot = CountInstSlots(GetIUList(), kAnySlotKind);
}

void EREGION::Normalize()
{
    if (start.measure == 0)
        return;
    end.iuList = start.iuList;
    // Swapping the points carries their slots along, so the slots are put in order separately
    // afterwards. Measure 5 slot 1 to measure 3 slot 4 first becomes measure 3 slot 4 to measure 5
    // slot 1, then measure 3 slot 1 to measure 5 slot 4.
    if (end.measure < start.measure || (end.measure == start.measure && end.position < start.position))
        std::swap(start, end);
    if (end.slot < start.slot) {
        const int16_t slot = start.slot;
        start.slot = end.slot;
        end.slot = slot;
    }
}

bool EREGION::IsWholeMeasures() const
{
    // A start before the pickup start also counts as whole, but the end must be exactly the
    // end-of-measure marker; a position equal to the measure's duration does not qualify.
    return start.position <= MeasureStart(start.measure) && end.position == kEndOfMeasure;
}

bool EREGION::ExpandToWholeMeasures()
{
    // True is returned only when positions were changed, so false also covers a region that
    // already was whole.
    if (IsVelmarRegionEmpty() || IsWholeMeasures())
        return false;
    start.position = MeasureStart(start.measure);
    end.position = kEndOfMeasure;
    return true;
}

bool EREGION::IsWholeMeasuresAllSlots() const
{
    if (!IsWholeMeasures())
        return false;
    // Expands a copy and compares slots, which leaves this region as it was.
    EREGION full = *this;
    full.ExpandToFullColumns();
    return full.start.slot == start.slot && full.end.slot == end.slot;
}

bool EREGION::IsWholeMeasurePasteTarget(const STVMUSICPOINT& destination, bool anySlot) const
{
    const int32_t destinationStart = MeasureStart(destination.measure);
    if (!IsWholeMeasures() || destination.position > destinationStart)
        return false;
    // The full columns of the destination's list.
    EREGION full = *this;
    full.SetIUList(destination.iuList);
    full.ExpandToFullColumns();
    // Compares the number of slots, not the slots themselves. If the full columns are slots 2 to
    // 6, a region over slots 1 to 5 has the same span of 4 and qualifies when the destination is
    // slot 2.
    if (end.slot - start.slot >= full.end.slot - full.start.slot && destination.slot == full.start.slot)
        return true;
    // Equality is needed here: a destination before the pickup start passes the first check above
    // but not this one.
    return anySlot && destination.position == destinationStart;
}

// Moves a region in the all-staves list off its leading non-staff slots and, with convert,
// renumbers it for the score's list. With two leading slots, a partial region over slots 2 to 5
// becomes 3 to 5 and then 1 to 3. One lying wholly on leading slots is cleared, which also skips
// the conversion.
void EREGION::AdjustForReservedList(bool convert)
{
    if (IsVelmarRegionEmpty() || GetIUList() != kAllStavesIUList)
        return;
    const int16_t leading = CountLeadingNonStaffSlots();
    if (!IsWholeMeasuresAllSlots()) {
        const auto onLeadingSlot = [leading](int16_t slot) { return slot >= 1 && slot <= leading; };
        const bool startLeading = onLeadingSlot(start.slot);
        const bool endLeading = onLeadingSlot(end.slot);
        if (startLeading && endLeading)
            Clear();
        else if (startLeading)
            start.slot = int16_t(leading + 1);
        else if (endLeading)
            end.slot = int16_t(leading + 1);
    }
    if (convert && !IsVelmarRegionEmpty()) {
        SetIUList(kScoreIUList);
        start.slot = int16_t(start.slot - leading);
        end.slot = int16_t(end.slot - leading);
    }
}

void EREGION::SelectAll(bool flag)
{
    const int16_t list = GetCurrentViewMode() != kPageViewMode ? GetActiveIUListID() : GetPageViewIUListID();
    SelectAllInIUList(uint16_t(list), flag);
}

void EREGION::SelectAllInIUList(uint16_t list, bool flag)
{
    // Slot 1 of a special list is left out unless the flag asks for it.
    const int16_t firstSlot = IsSpecialInstListId(list) && !flag ? 2 : 1;
    const int16_t measures = GetMeasureCount();
    SetIUList(list);
    SetStart(firstSlot, 1, MeasureStart(1));
    // The end measure is at least 1, so a piece without measures still gets a region ending in
    // measure 1.
    SetEnd(CountInstSlots(list, kAnySlotKind), measures < 2 ? int16_t(1) : measures, kEndOfMeasure);
}

int32_t EREGION::CalcDuration() const
{
    MeasRange range;
    range.InitFromEntries(*this);
    return range.CalcDuration();
}

// Sets the region to start at the point and last for the given length, walking measure by measure
// until the remaining position fits. With measures of 4096, position 1024 in measure 1 plus 8192
// gives 9216, then 5120 in measure 2, then 1024 in measure 3, stored as 1023 because the end is
// inclusive. False means the length ran past the last countable measure; the end then stays in
// that measure.
bool EREGION::SetFromPointAndDuration(const STVMUSICPOINT& point, int32_t length)
{
    start = point;
    end = point;
    int32_t measure = end.measure;
    // Added in 64 bits so that a large position plus a large length cannot overflow.
    int64_t position = int64_t(end.position) + length;
    int32_t lastFound = -1;
    bool fits = true;
    // The end staff, read once: no measure changes which staff a slot holds.
    int16_t staff = 0;
    bool staffRead = false;
    for (;;) {
        int32_t duration = 0;
        bool missing = false;
        MSPEC spec;
        if (spec.Load(measure)) {
            // The end staff's own time signature, where it has one.
            if (!staffRead) {
                staff = GetInstFromSlot(end.iuList, end.slot, kAnySlotKind);
                staffRead = true;
            }
            duration = TIMESIG(staff, int16_t(measure), spec).GetMeasureDuration();
            lastFound = duration;
        } else if (lastFound >= 0) {
            duration = lastFound;
            missing = true;
        } else {
            break;
        }
        // A duration of 0 or less would keep the walk from using up the length and would break the
        // division below.
        if (duration <= 0 || position < duration)
            break;
        // An exact fit ends this measure instead of starting the next: position 0 plus 4096 in a
        // measure of 4096 ends in that same measure.
        if (position == duration) {
            position = kEndOfMeasure;
            break;
        }
        // No measure follows the last countable one.
        if (measure >= kLastMeasure) {
            fits = false;
            break;
        }
        if (missing && measure >= 1) {
            // Measures are stored densely from 1, so past a missing one every
            // later measure is missing too and carries the duration found
            // last. The measures a step at a time would pass are passed at
            // once: all but the one the position ends in (a position of
            // exactly k durations ends at the end of the k-th), up to the last
            // countable measure. The loop then settles that one as before.
            const int64_t steps =
                std::min<int64_t>((position - 1) / duration, int64_t(kLastMeasure) - measure);
            // For position 8192 and duration 4096, (8192 - 1) / 4096 gives 1 step and leaves 4096,
            // an exact fit in the next round. The step count is at least 1 here, since position
            // exceeds duration and measure is below the last, so the loop moves on.
            position -= steps * duration;
            measure += int32_t(steps);
            continue;
        }
        position -= duration;
        ++measure;
    }
    // The end-of-measure marker is not a real position and must stay exact for IsWholeMeasures.
    if (position != kEndOfMeasure)
        --position;
    end.measure = int16_t(measure);
    end.position = int32_t(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
    return fits;
}

// Grows the region to take in one cell and never shrinks it. An empty region becomes exactly that
// cell. A cell in the present first or last measure leaves the position there alone, so a start in
// mid-measure stays there.
void EREGION::ExtendToCell(uint16_t list, int16_t staff, int16_t measure)
{
    if (IsVelmarRegionEmpty()) {
        Set(list, staff, measure, MeasureStart(measure), staff, measure, kEndOfMeasure);
        return;
    }
    const int16_t slot = GetSlotFromInst(list, staff, kInstSlotStaff);
    if (measure < start.measure) {
        start.measure = measure;
        start.position = MeasureStart(measure);
    }
    if (slot < start.slot)
        start.slot = slot;
    if (measure > end.measure) {
        end.measure = measure;
        end.position = kEndOfMeasure;
    }
    if (slot > end.slot)
        end.slot = slot;
}

bool ERegionsEqual(const EREGION& a, const EREGION& b)
{
    return a.start == b.start && a.end == b.end;
}

bool ERegionsDiffer(const EREGION& a, const EREGION& b)
{
    return !ERegionsEqual(a, b);
}

int16_t GetSlotOfStaffInMeasure(uint16_t list, int16_t staff, int16_t measure)
{
    // A staff drawn on screen answers with the slot it was drawn under; no
    // screen trackers are kept yet, so the list's own slot is the answer.
    (void)measure;
    return GetSlotFromInst(list, staff, kInstSlotStaff);
}

// Compares measures and slot numbers only. Two regions that meet in one measure overlap even if
// their positions do not, and both need to use the same list for the slots to be comparable.
bool ERegionsOverlap(const EREGION& a, const EREGION& b)
{
    return RangesOverlap(a.start.measure, a.end.measure, b.start.measure, b.end.measure) &&
           RangesOverlap(a.start.slot, a.end.slot, b.start.slot, b.end.slot);
}

// Steps a copy loop: the caller sets the source measure to 0, then calls until the answer is
// false. Copying measures 1 to 3 to measure 2 yields 3 to 4, 2 to 3 and 1 to 2; copying 5 to 6 to
// measure 2 yields 5 to 2 and 6 to 3. The caller must leave both values alone between calls, as
// they hold the loop's whole state.
bool StepMeasuresForCopy(int16_t first, int16_t last, int16_t destination, int16_t* sourceMeasure,
                         int16_t* destinationMeasure)
{
    if (!sourceMeasure || !destinationMeasure)
        return false;
    int32_t source = *sourceMeasure;
    int32_t target = *destinationMeasure;
    // Copying to a later place runs backwards so that no source measure is
    // overwritten before it is read.
    const bool backwards = first < destination;
    if (source == 0) {
        // A reversed range has nothing to copy and ends on the first call.
        if (last < first) {
            source = 0;
            target = 0;
        } else if (backwards) {
            source = last;
            target = int32_t(destination) + last - first;
        } else {
            source = first;
            target = destination;
        }
    } else if (backwards) {
        --source;
        --target;
        // Both values return to 0 at the end, so a further call would begin the copy again.
        if (source < first)
            source = target = 0;
    } else {
        ++source;
        ++target;
        if (source > last)
            source = target = 0;
    }
    *sourceMeasure = int16_t(source);
    *destinationMeasure = int16_t(target);
    return source != 0;
}

void GetAllStavesSlotRange(uint16_t* list, int16_t* top, int16_t* bottom)
{
    if (list)
        *list = kAllStavesIUList;
    if (top)
        *top = 1;
    if (bottom)
        *bottom = CountInstSlots(kAllStavesIUList, kAnySlotKind);
}

void GetAllStavesCopyRanges(uint16_t* list, int16_t* top, int16_t* bottom, uint16_t* destinationList,
                            int16_t* destinationSlot)
{
    // Source and destination are the same list from slot 1 down, so each slot is copied onto
    // itself. Each output may be null if it is not wanted.
    GetAllStavesSlotRange(list, top, bottom);
    if (destinationList)
        *destinationList = kAllStavesIUList;
    if (destinationSlot)
        *destinationSlot = 1;
}

bool IntersectRegionMeasRange(const EREGION& region, MeasRange* range)
{
    if (!range)
        return false;
    MeasRange own;
    own.InitFromEntries(region);
    // The overlap is built apart from the caller's range, which is replaced only when the two
    // share something.
    MeasRange overlap;
    if (!MeasRange::Intersect(own, *range, &overlap))
        return false;
    *range = overlap;
    return true;
}
