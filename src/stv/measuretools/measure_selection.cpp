/*
 * Turns one key press into a move of one edge of an EREGION. KeyboardExtendSelection has
 * ExtendRegionByKey alter a copy of the current region and stores it only when the key was
 * handled. The edge comes from horzAnchor or vertAnchor, which travel with the region, so a run of
 * presses goes on with the same edge. Horizontal steps go through the four helpers; ends are
 * inclusive, and kEndOfMeasure stands for a measure taken to its end.
 */
#include "stv/measuretools/measure_selection.h"

#include "stv/measuretools/region_feedback.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/music_point.h"
#include "velmar/util/tool_key_messages.h"

namespace {

int16_t SlotCountOf(const EREGION& region)
{
    return CountInstSlots(region.GetIUList());
}

// The first slot a region may start at: 1, or 2 in a special list while
// placeholder slots are left out.
int16_t FirstSlotOf(const EREGION& region, bool optionA)
{
    return (region.GetIUList() != kScoreIUList && !optionA) ? int16_t(2) : int16_t(1);
}

STVMUSICPOINT PointAt(const EREGION& region, int16_t slot, int16_t measure, int32_t position)
{
    STVMUSICPOINT point;
    point.iuList = region.GetIUList();
    point.slot = slot;
    point.measure = measure;
    point.position = position;
    return point;
}

// The start one measure or one entry earlier.
void ExtendStartLeft(EREGION& r, bool byMeasure)
{
    // A start at or before the pickup start has no room left in its measure, so an entry step
    // crosses the barline too. It searches back from kEndOfMeasure of the measure before, while a
    // measure step goes to that measure's pickup start.
    if (byMeasure || r.GetStartVDU() <= GetPickupStartPos(r.GetStartMeas())) {
        if (r.GetStartMeas() <= 1) {
            r.SetStartVDU(GetPickupStartPos(1));
            return;
        }
        const int16_t m = int16_t(r.GetStartMeas() - 1);
        r.SetStartMeas(m);
        r.SetStartVDU(byMeasure ? GetPickupStartPos(m)
                                : PointAt(r, r.GetStartSlot(), m, kEndOfMeasure).PreviousEntryVDU());
        return;
    }
    r.SetStartVDU(PointAt(r, r.GetStartSlot(), r.GetStartMeas(), r.GetStartVDU()).PreviousEntryVDU());
}

// The start one measure or one entry later (never past the end).
void ShrinkStartRight(EREGION& r, bool byMeasure)
{
    if (!byMeasure) {
        // A next entry inside the measure ends the step even if it lies past the region's end;
        // then nothing moves. Only kEndOfMeasure falls through to the next measure.
        const int32_t next = PointAt(r, r.GetStartSlot(), r.GetStartMeas(), r.GetStartVDU()).NextEntryVDU();
        if (next != kEndOfMeasure) {
            if (r.GetStartMeas() < r.GetEndMeas() || next <= r.GetEndVDU())
                r.SetStartVDU(next);
            return;
        }
    }
    if (r.GetStartMeas() < r.GetEndMeas()) {
        r.SetStartMeas(int16_t(r.GetStartMeas() + 1));
        r.SetStartVDU(0);
    }
}

// The (inclusive) end one measure or one entry earlier (never before the
// start).
void ShrinkEndLeft(EREGION& r, bool byMeasure)
{
    if (!byMeasure) {
        // The search needs an exclusive end, hence the 1 added. An end of 2047 searches from 2048;
        // if the answer is 1024, the new end is 1023. An answer of 0 would leave nothing of the
        // measure, so the end drops to the measure before, or stays put in a one-measure region.
        const int32_t at = r.GetEndVDU() == kEndOfMeasure ? kEndOfMeasure : r.GetEndVDU() + 1;
        const int32_t last = PointAt(r, r.GetEndSlot(), r.GetEndMeas(), at).PreviousEntryVDU();
        if (last > 0 && (r.GetEndMeas() > r.GetStartMeas() || last - 1 > r.GetStartVDU())) {
            r.SetEndVDU(last - 1);
            return;
        }
    }
    if (r.GetEndMeas() > r.GetStartMeas()) {
        r.SetEndMeas(int16_t(r.GetEndMeas() - 1));
        r.SetEndVDU(kEndOfMeasure);
    }
}

// The end one measure or one entry later.
void ExtendEndRight(EREGION& r, bool byMeasure)
{
    const int16_t last = GetMeasSpecCount();
    // The same conversion the other way: an end of 1023 searches from 1024, and an answer of 2048
    // gives 2047. An end already at kEndOfMeasure takes the whole next measure, even in an entry
    // step.
    if (!byMeasure && r.GetEndVDU() != kEndOfMeasure) {
        const STVMUSICPOINT after = PointAt(r, r.GetEndSlot(), r.GetEndMeas(), r.GetEndVDU() + 1);
        const int32_t next = after.NextEntryVDU();
        r.SetEndVDU(next == kEndOfMeasure ? kEndOfMeasure : next - 1);
        return;
    }
    if (r.GetEndMeas() < last) {
        r.SetEndMeas(int16_t(r.GetEndMeas() + 1));
        r.SetEndVDU(kEndOfMeasure);
    }
}

}  // namespace

bool RegionCoversWholePiece(const EREGION& region)
{
    return region.GetStartMeas() == 1 && region.GetStartVDU() <= GetPickupStartPos(1) &&
           region.GetEndMeas() >= GetMeasSpecCount() && region.GetEndVDU() == kEndOfMeasure;
}

bool ExtendRegionByKey(EREGION& r, uint32_t keyCode, bool byMeasure, bool optionA)
{
    switch (keyCode) {
    case kSelectKeyPageUp:
        r.SetStartSlot(FirstSlotOf(r, optionA));
        r.vertAnchor = kRegionAnchorStartEdge;
        return true;
    case kSelectKeyPageDown:
        r.SetEndSlot(SlotCountOf(r));
        r.vertAnchor = kRegionAnchorEndEdge;
        return true;
    case kSelectKeyEnd:
        r.SetEndMeas(GetMeasSpecCount());
        r.SetEndVDU(kEndOfMeasure);
        r.horzAnchor = kRegionAnchorEndEdge;
        return true;
    case kSelectKeyHome:
        r.SetStartMeas(1);
        r.SetStartVDU(GetPickupStartPos(1));
        r.horzAnchor = kRegionAnchorStartEdge;
        return true;
    case kSelectKeyLeft:
        // With the whole piece selected neither side can grow, so Left pulls in the end whatever
        // the anchor was and leaves the anchor there. Right does the same with the start.
        if (RegionCoversWholePiece(r)) {
            ShrinkEndLeft(r, byMeasure);
            r.horzAnchor = kRegionAnchorEndEdge;
            return true;
        }
        if (r.horzAnchor == kRegionAnchorNone)
            r.horzAnchor = kRegionAnchorStartEdge;
        if (r.horzAnchor == kRegionAnchorStartEdge)
            ExtendStartLeft(r, byMeasure);
        else
            ShrinkEndLeft(r, byMeasure);
        return true;
    case kSelectKeyRight:
        if (RegionCoversWholePiece(r)) {
            ShrinkStartRight(r, byMeasure);
            r.horzAnchor = kRegionAnchorStartEdge;
            return true;
        }
        if (r.horzAnchor == kRegionAnchorNone)
            r.horzAnchor = kRegionAnchorEndEdge;
        if (r.horzAnchor == kRegionAnchorStartEdge)
            ShrinkStartRight(r, byMeasure);
        else
            ExtendEndRight(r, byMeasure);
        return true;
    case kSelectKeyUp:
        if (r.vertAnchor != kRegionAnchorEndEdge) {
            r.vertAnchor = kRegionAnchorStartEdge;
            // At the first slot the same press turns the anchor round and shrinks the bottom
            // instead. With slots 1 to 4 and no anchor, Up keeps the start at 1 and moves the end
            // to 3. A single slot is kept.
            if (r.GetStartSlot() > FirstSlotOf(r, optionA)) {
                r.SetStartSlot(int16_t(r.GetStartSlot() - 1));
                return true;
            }
            r.vertAnchor = kRegionAnchorEndEdge;
        }
        if (r.GetEndSlot() > r.GetStartSlot())
            r.SetEndSlot(int16_t(r.GetEndSlot() - 1));
        return true;
    case kSelectKeyDown:
        if (r.vertAnchor == kRegionAnchorNone)
            r.vertAnchor = kRegionAnchorEndEdge;
        if (r.vertAnchor == kRegionAnchorEndEdge) {
            // The mirror of Up: in a list of four slots, a region of 2 to 4 cannot grow down, so
            // its start moves to 3.
            if (r.GetEndSlot() < SlotCountOf(r)) {
                r.SetEndSlot(int16_t(r.GetEndSlot() + 1));
                return true;
            }
            r.vertAnchor = kRegionAnchorStartEdge;
        }
        if (r.GetStartSlot() < r.GetEndSlot())
            r.SetStartSlot(int16_t(r.GetStartSlot() + 1));
        return true;
    default:
        return false;
    }
}

bool KeyboardExtendSelection(const TM_KEYDOWN_DATA& key)
{
    if (!key.shift)
        return false;
    EREGION region;
    GetCurERegion(&region, false);
    if (region.IsVelmarRegionEmpty())
        return false;
    // An unhandled key must leave the stored region and its highlight alone, so the change is
    // tried on a copy. The old highlight goes while the old region is still current.
    EREGION changed = region;
    if (!ExtendRegionByKey(changed, key.keyCode, key.control != 0, false))
        return false;
    EraseRegionSelection(nullptr, nullptr, false);
    SetCurERegionForPart(changed, -1);
    DrawRegionSelection(nullptr, kRegionFeedbackHighlight, nullptr, false, true, nullptr);
    return true;
}
