/*
 * Works out where a paste ends from the size of the clip region and the start already set in the
 * destination, and finds the first clef entry of a clip staff by a linear search.
 */
#include "stv/clip/paste_region.h"

#include "velmar/layout/iulist.h"

void RecalcDestRegionForPaste(EREGION* destination, int32_t sourceDuration, int16_t firstSlot, int16_t* lastSlot,
                              const EREGION& source, bool wholeAllSlots)
{
    if (!destination)
        return;
    STVMUSICPOINT startPoint;
    destination->GetStartPoint(&startPoint);
    if (source.IsWholeMeasurePasteTarget(startPoint, wholeAllSlots)) {
        // A clip of measures 5 to 7 that lands at measure 10 ends at 12.
        destination->SetEndMeas(int16_t(destination->GetStartMeas() + source.GetEndMeas() - source.GetStartMeas()));
        destination->ExpandToWholeMeasures();
        // Already whole measures: the end still closes at the end marker.
        destination->SetEndVDU(kEndOfMeasure);
    } else {
        destination->SetFromPointAndDuration(startPoint, sourceDuration);
    }
    // Slots count inclusively: clip slots 3 to 5 pasted at slot 2 end at slot 4, or at 3 when the
    // list has three staves.
    int16_t last = int16_t(firstSlot + source.GetEndSlot() - source.GetStartSlot());
    const int16_t count = CountInstSlots(destination->GetIUList(), kAnySlotKind);
    if (last > count)
        last = count;
    destination->SetEndSlot(last);
    if (lastSlot)
        *lastSlot = last;
}

int16_t FindFirstClefIndex(const STVLIST<FIRSTCLEFCLIP>& firstClefs, int16_t staff)
{
    for (int32_t i = 0; i < firstClefs.GetCount(); ++i) {
        if (int16_t(firstClefs.GetItems()[i].staff) == staff)
            return int16_t(i);
    }
    return -1;
}
