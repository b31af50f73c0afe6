// Growing and shrinking the selection region from the keyboard: by whole
// measures, to the next or previous drawn entry of the selected staves, and
// by staff slots. The selection tools choose the operation from the anchors
// that these operations turn.
#include "velmar/records/eregion.h"

#include <algorithm>
#include <set>

#include "velmar/parts/measure_pickup.h"
#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/records/layers.h"
#include "velmar/layout/view_mode.h"
#include "velmar/entry/first_staff_slot.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_system_spec.h"

namespace {

// Saturates instead of wrapping: 32768 becomes 32767, where a bare cast would give a negative
// measure. The 64-bit parameter lets callers add a large step before the range is cut.
int16_t ClampMeasure(int64_t measure)
{
    return int16_t(std::clamp<int64_t>(measure, INT16_MIN, INT16_MAX));
}

// Whether the staff system of page view that holds the measure shows at least
// one staff of the region's slots. Without such a system the score's list
// stands in (the spec's system number is then 0).
bool SystemShowsRegionStaff(const EREGION& region, int32_t measure)
{
    StaffSystemSpec system;
    system.FindForMeasure(ClampMeasure(measure));
    const IULIST systemSlots(uint16_t(system.system));
    const IULIST regionSlots(region.GetIUList());
    // The two edges may lie in either order; unsorted bounds could make the loop run zero times.
    const int32_t first = std::min(region.GetStartSlot(), region.GetEndSlot());
    const int32_t last = std::max(region.GetStartSlot(), region.GetEndSlot());
    for (int32_t slot = first; slot <= last; ++slot) {
        // A slot number counts only within its own list, so the slot becomes a staff through the
        // region's list and is then looked up in the system's. Zero means no match in both
        // lookups.
        const int16_t staff = regionSlots.GetInstFromSlot(slot, kAnySlotKind);
        if (staff != 0 && systemSlots.GetSlotFromInst(staff, kInstSlotStaff) != 0)
            return true;
    }
    return false;
}

// Only a step of exactly one measure in page view is tested; a larger n passes without a look at
// the system.
bool OneMeasureStepBlocked(const EREGION& region, int32_t n, int32_t targetMeasure)
{
    return n == 1 && GetCurrentViewMode() == kPageViewMode && !SystemShowsRegionStaff(region, targetMeasure);
}

// One probe per slot of the region, at the moved edge's measure and position;
// the answers of all probes, ascending and without duplicates.
std::set<int32_t> ProbeEntries(const EREGION& region, int16_t measure, int32_t position, bool next)
{
    // A probe that finds no entry still answers, with kEndOfMeasure or the measure's start, so
    // callers get these limits mixed with real entry positions.
    std::set<int32_t> answers;
    const int32_t first = std::min(region.GetStartSlot(), region.GetEndSlot());
    const int32_t last = std::max(region.GetStartSlot(), region.GetEndSlot());
    for (int32_t slot = first; slot <= last; ++slot) {
        STVMUSICPOINT probe;
        probe.iuList = region.GetIUList();
        probe.slot = int16_t(slot);
        probe.measure = measure;
        probe.position = position;
        answers.insert(next ? probe.NextEntryVDU() : probe.PreviousEntryVDU());
    }
    return answers;
}

STVLIST<int32_t> DrawnEntryPositions(const STVMUSICPOINT& point)
{
    STVLIST<int32_t> positions;
    GetDrawnEntryVDUs(point, positions, kEveryLayer);
    return positions;
}

}  // namespace

// Takes the first listed position strictly above the point's own, which is the nearest as long as
// the list ascends. With entries at 0, 256 and 512, position 256 gives 512 and position 512 gives
// kEndOfMeasure.
int32_t STVMUSICPOINT::NextEntryVDU() const
{
    const STVLIST<int32_t> positions = DrawnEntryPositions(*this);
    for (int32_t i = 0; i < positions.GetCount(); ++i) {
        if (positions.GetItems()[i] > position)
            return positions.GetItems()[i];
    }
    return kEndOfMeasure;
}

int32_t STVMUSICPOINT::PreviousEntryVDU() const
{
    const STVLIST<int32_t> positions = DrawnEntryPositions(*this);
    for (int32_t i = positions.GetCount() - 1; i >= 0; --i) {
        if (positions.GetItems()[i] < position)
            return positions.GetItems()[i];
    }
    return MeasureStart(int16_t(measure));
}

// ---- By measures ----------------------------------------------------------

bool EREGION::ExtendEndByMeasures(int32_t n)
{
    if (n < 1)
        return false;
    // An end inside a measure first snaps to that measure's end, whatever n is; measures are added
    // only once it stands there.
    if (end.position != kEndOfMeasure) {
        end.position = kEndOfMeasure;
        return true;
    }
    if (OneMeasureStepBlocked(*this, n, int32_t(end.measure) + 1))
        return false;
    // True is returned even if the edge already stood at the last measure, so callers that need
    // real movement compare with GetMeasureCount first.
    end.measure = ClampMeasure(std::min<int64_t>(int64_t(end.measure) + n, GetMeasureCount()));
    return true;
}

bool EREGION::ShrinkEndByMeasures(int32_t n)
{
    if (n < 1)
        return false;
    // A single measure cannot be taken away, so the start grows outward and becomes the anchor. A
    // start inside the measure only snaps to the measure's beginning here.
    if (start.measure == end.measure) {
        if (start.measure < 2)
            return false;
        ExtendStartByMeasures(1);
        horzAnchor = kRegionAnchorStartEdge;
        return true;
    }
    // The end stops at the start's measure: with start 3 and end 5, n = 10 gives 3.
    end.measure = ClampMeasure(std::max<int64_t>(int64_t(end.measure) - n, start.measure));
    end.position = kEndOfMeasure;
    return true;
}

bool EREGION::ExtendStartByMeasures(int32_t n)
{
    if (n < 1)
        return false;
    const int32_t measureStart = MeasureStart(int16_t(start.measure));
    if (start.position != measureStart) {
        start.position = measureStart;
        return true;
    }
    if (OneMeasureStepBlocked(*this, n, int32_t(start.measure) - n))
        return false;
    // Measures count from 1: from measure 5, n = 3 gives 2 and n = 5 gives 1.
    start.measure = n < start.measure ? int16_t(start.measure - n) : int16_t(1);
    return true;
}

bool EREGION::ShrinkStartByMeasures(int32_t n)
{
    if (n < 1)
        return false;
    if (start.measure == end.measure) {
        if (end.measure >= GetMeasureCount())
            return false;
        ExtendEndByMeasures(1);
        horzAnchor = kRegionAnchorEndEdge;
        return true;
    }
    start.measure = ClampMeasure(std::min<int64_t>(int64_t(start.measure) + n, end.measure));
    // Must follow the change of measure, because the start position is asked for the new one.
    start.position = MeasureStart(int16_t(start.measure));
    return true;
}

// ---- By entries -----------------------------------------------------------

bool EREGION::ExtendEndToNextEntry()
{
    if (end.position == kEndOfMeasure) {
        if (end.measure >= GetMeasureCount() || !ExtendEndByMeasures(1))
            return false;
        end.position = 0;  // the start of the next measure
    }
    // The end normally rests one unit before an entry, so the probe begins on that entry and looks
    // past it. With entries at 256 and 512, an end of 255 probes from 256, gets 512 and becomes
    // 511.
    const int32_t e = end.position + 1;
    int32_t newEnd = e;
    for (int32_t c : ProbeEntries(*this, end.measure, e, true)) {
        // The end stops just before the next entry, so that entry stays out.
        if (int64_t(e) < int64_t(c) - 1) {
            // kEndOfMeasure is kept whole, since the other methods recognise a full measure by
            // comparing for equality with it.
            newEnd = c == kEndOfMeasure ? kEndOfMeasure : c - 1;
            break;
        }
    }
    end.position = newEnd;
    return true;
}

void EREGION::ShrinkEndToPreviousEntry()
{
    const int32_t e = end.position;
    int32_t newEnd = e;
    const std::set<int32_t> answers = ProbeEntries(*this, end.measure, e, false);
    // Walks down from the largest answer, so the nearest earlier entry of all the slots wins. With
    // entries at 0, 256 and 512, an end of 511 becomes 255 and drops the entry at 256.
    for (auto it = answers.rbegin(); it != answers.rend(); ++it) {
        if (int64_t(*it) - 1 < e) {
            newEnd = *it < 1 ? 0 : *it - 1;
            break;
        }
    }
    // Within one measure the new end must stay beyond the start. With start 256 and end 511 the
    // new end would be 255, so the start moves to 0 and the region then holds the entry before.
    if (start.position < newEnd || start.measure != end.measure) {
        end.position = newEnd;
    } else if (ExtendStartToPreviousEntry()) {
        // Nothing is left between the edges: the start moves out instead.
        end.position = newEnd;
        horzAnchor = kRegionAnchorStartEdge;
    }
    // An end at 0 covers nothing of its measure, so it goes back to the earlier measure's end. The
    // position is set again because the single-measure branch of ShrinkEndByMeasures leaves it
    // alone.
    if (end.position == 0 && ShrinkEndByMeasures(1))
        end.position = kEndOfMeasure;
}

bool EREGION::ExtendStartToPreviousEntry()
{
    if (start.position == MeasureStart(int16_t(start.measure))) {
        if (start.measure < 2 || !ExtendStartByMeasures(1))
            return false;
        start.position = kEndOfMeasure;  // the end of the earlier measure
    }
    const int32_t s = start.position;
    const std::set<int32_t> answers = ProbeEntries(*this, start.measure, s, false);
    // The largest answer below the start is the nearest: from 512, staves answering 256 and 384
    // give 384.
    for (auto it = answers.rbegin(); it != answers.rend(); ++it) {
        if (*it < s) {
            start.position = *it;
            break;
        }
    }
    return true;
}

void EREGION::ShrinkStartToNextEntry()
{
    if (start.position == kEndOfMeasure) {
        ShrinkStartByMeasures(1);
        start.position = 0;
    }
    const int32_t s = start.position;
    int32_t newStart = s;
    for (int32_t c : ProbeEntries(*this, start.measure, s, true)) {
        if (c > s) {
            newStart = c;
            break;
        }
    }
    // Mirrors ShrinkEndToPreviousEntry. With entries at 256, 512 and 768, start 256 and end 511,
    // the new start 512 lies beyond the end, so the end moves to 767 first. If the end cannot
    // move, the start stays too.
    if (newStart < end.position || start.measure != end.measure) {
        start.position = newStart;
    } else if (ExtendEndToNextEntry()) {
        // Nothing is left between the edges: the end moves out instead.
        start.position = newStart;
        horzAnchor = kRegionAnchorEndEdge;
    }
    // No later entry was found in this measure, so the start passes to the beginning of the next
    // one.
    if (start.position == kEndOfMeasure && ShrinkStartByMeasures(1))
        start.position = 0;
}

// ---- By staff slots -------------------------------------------------------

bool EREGION::ExtendStartUpBySlots(int32_t n)
{
    if (n < 1)
        return false;
    const int16_t old = start.slot;
    start.slot = n < start.slot ? int16_t(start.slot - n) : int16_t(1);
    return start.slot != old;
}

bool EREGION::ExtendEndDownBySlots(int32_t n)
{
    if (n < 1)
        return false;
    const int16_t old = end.slot;
    const int32_t count = CountInstSlots(GetIUList(), kAnySlotKind);
    const int64_t moved = int64_t(end.slot) + n;
    // Slots count from 1, so the slot count is also the last slot.
    end.slot = int16_t(moved < count ? moved : count);
    return end.slot != old;
}

void EREGION::ShrinkTopSlot()
{
    // A single slot stays selected: the region grows downward to two slots and the anchor turns,
    // or nothing changes at the last slot.
    if (start.slot == end.slot) {
        if (end.slot < CountInstSlots(GetIUList(), kAnySlotKind)) {
            ExtendEndDownBySlots(1);
            vertAnchor = kRegionAnchorEndEdge;
        }
        return;
    }
    start.slot = int16_t(start.slot + 1);
}

void EREGION::ShrinkBottomSlot()
{
    const int16_t firstStaffSlot = GetFirstStaffSlot(GetIUList());
    if (start.slot == end.slot) {
        if (firstStaffSlot < start.slot) {
            ExtendStartUpBySlots(1);
            vertAnchor = kRegionAnchorStartEdge;
        }
        return;
    }
    // The end never rises above the first staff slot: if that is 2, an end of 2 stays at 2 even
    // with the start at 1.
    end.slot = std::max<int16_t>(int16_t(end.slot - 1), firstStaffSlot);
}
