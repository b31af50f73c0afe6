/*
 * Deletes a staff's detail items in part of a measure, treating a fixed number of consecutive
 * incidences as one item, and finds whether a measure has records of a tag under any staff. A
 * whole-measure span is cleared in one call; otherwise each item is loaded and its position
 * tested.
 */
#include "velmar/records/staff_measure_span.h"

#include <vector>

#include "velmar/parts/measure_pickup.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"

int32_t DeleteStaffMeasureItemsInSpan(uint16_t tag, int16_t incidentsPerItem, uint16_t staff, uint16_t measure,
                                      int32_t from, int32_t to,
                                      const std::function<int32_t(const uint8_t* item)>& positionOf)
{
    if (incidentsPerItem <= 0)
        return 0;
    const int16_t total = CountDetailIncidents(tag, staff, measure);
    if (total <= 0)
        return 0;
    if (IsWholeMeasureSpan(from, to)) {
        DeleteDetailRecords(tag, staff, measure, 0, 0x7FFF);
        // Rounds up, so a partial last item counts: 5 incidences at 2 per item give 3.
        return (total + incidentsPerItem - 1) / incidentsPerItem;
    }
    const int32_t pickupStart = GetPickupStartPos(int16_t(measure));
    std::vector<uint8_t> item(size_t(incidentsPerItem) * kDetailRecordSize);
    int32_t deleted = 0;
    for (int16_t n = 0;;) {
        const int32_t first = int32_t(n) * incidentsPerItem;
        // Incidence numbers are 16-bit, so the walk ends before one would overflow.
        if (first + incidentsPerItem > 0x7FFF)
            break;
        int16_t count = 0;
        // A short read means no complete item is left here.
        if (LoadDetailRecords(tag, staff, measure, int16_t(first), incidentsPerItem, item.data(), &count) !=
            incidentsPerItem)
            break;
        if (IsPositionInSpan(positionOf(item.data()), from, to, pickupStart) &&
            DeleteDetailRecords(tag, staff, measure, int16_t(first), incidentsPerItem)) {
            ++deleted;
            continue;  // the next item moved down into this number
        }
        // Reached when the item is outside the span or its deletion fails, so the loop still
        // advances.
        ++n;
    }
    return deleted;
}

bool MeasureHasDetailRecords(uint16_t tag, uint16_t measure)
{
    if (measure == 0)
        return false;
    DetailRecKey key;
    return key.NextFor(tag, 0, measure) && key.tag == tag && key.cmp2 == measure;
}
