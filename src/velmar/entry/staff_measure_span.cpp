/*
 * Clears one staff measure's detail items and ossia assignments by position, and tests whether a
 * measure holds records of a tag. Both deleters first take a shortcut for the whole measure, which
 * counts the records and drops them together. Otherwise they walk the records in order and compute
 * a position for each. Deleting renumbers the records behind, so neither walk advances past a
 * number it has just emptied.
 */
#include "velmar/entry/staff_measure_span.h"

#include <vector>

#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/mspec.h"
#include "velmar/records/ossia_assign.h"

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
        // Rounds up, so a trailing partial item counts as one: 5 incidents at 2 per item give (5 +
        // 2 - 1) / 2 = 3.
        return (total + incidentsPerItem - 1) / incidentsPerItem;
    }
    const int32_t pickupStart = GetPickupStartPos(int16_t(measure));
    std::vector<uint8_t> item(size_t(incidentsPerItem) * kDetailRecordSize);
    int32_t deleted = 0;
    for (int16_t n = 0;;) {
        const int32_t first = int32_t(n) * incidentsPerItem;
        // Keeps the incident within int16_t for the casts below: at 2 per item, n = 16383 gives
        // first = 32766, and 32768 ends the walk.
        if (first + incidentsPerItem > 0x7FFF)
            break;
        int16_t count = 0;
        if (LoadDetailRecords(tag, staff, measure, int16_t(first), incidentsPerItem, item.data(), &count) !=
            incidentsPerItem)
            break;
        // An item whose deletion fails is stepped over like one outside the span, so the loop
        // still ends.
        if (IsPositionInSpan(positionOf(item.data()), from, to, pickupStart) &&
            DeleteDetailRecords(tag, staff, measure, int16_t(first), incidentsPerItem)) {
            ++deleted;
            continue;  // the next item moved down into this number
        }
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

int32_t DeleteMeasOssiaAssignsInRange(uint16_t staff, uint16_t measure, int32_t from, int32_t to)
{
    if (from == 0 && to == INT32_MAX) {
        const int16_t count = MeasOssiaAssign::CountItems(staff, measure);
        MeasOssiaAssign::DeleteAll(staff, measure);
        return count;
    }
    MSPEC spec;
    spec.Load(measure);
    const int32_t pickupStart = GetPickupStartPos(int16_t(measure));
    int32_t removed = 0;
    // The search moves this copy on to other staves, and the loop ends once it differs from staff.
    uint16_t walkStaff = staff;
    int16_t incident = -1;
    // Bounded by the assignments there are: each pass either deletes one or
    // moves past one.
    int32_t guard = int32_t(MeasOssiaAssign::CountItems(staff, measure)) + 1;
    while (guard-- > 0 && NextMeasOssiaAssign(walkStaff, measure, incident) && walkStaff == staff) {
        MeasOssiaAssign assign;
        if (!assign.Load(staff, measure, incident))
            break;
        const int32_t position = MeasPosToVdu(spec.record.measpace, assign.leftadd, int16_t(staff), int16_t(measure),
                                                    kMeasPosBeforeMusic, 0);
        // With a pickup start of -200, an edge at -50 is in range for from = -300 but not for from
        // = -100.
        const bool inRange = position >= 0 ? (position >= from && position <= to) : (pickupStart >= from);
        if (inRange && MeasOssiaAssign::Delete(staff, measure, incident)) {
            ++removed;
            --incident;  // the next assignment moved down into this incident
        }
    }
    return removed;
}
