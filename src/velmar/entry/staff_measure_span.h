// The span rule by which region clearing deletes the items of one staff
// measure: an item at VDU position p lies inside [from, to] when
// from <= p <= to, or, in front of the measure's start (p < 0), when the
// measure's pickup start lies at or after from. The span 0 to INT32_MAX is
// the whole measure, whose items go without being read.
#pragma once

#include <cstdint>
#include <functional>

constexpr int32_t kSpanToMeasureEnd = INT32_MAX;

inline bool IsWholeMeasureSpan(int32_t from, int32_t to)
{
    return from == 0 && to == kSpanToMeasureEnd;
}

// `pickupStart` is the measure's pickup start position (GetPickupStartPos).
inline bool IsPositionInSpan(int32_t position, int32_t from, int32_t to, int32_t pickupStart)
{
    return position >= 0 ? position >= from && position <= to : pickupStart >= from;
}

// Deletes the staff measure's items of a detail tag, `incidentsPerItem`
// 10-byte incidences each, whose position (read from the item's bytes by
// `positionOf`) lies in the span; items after a deleted one move down and are
// read at the same number. The number of items deleted.
int32_t DeleteStaffMeasureItemsInSpan(uint16_t tag, int16_t incidentsPerItem, uint16_t staff, uint16_t measure,
                                      int32_t from, int32_t to,
                                      const std::function<int32_t(const uint8_t* item)>& positionOf);

// True when some staff has a record of the detail tag in the measure.
bool MeasureHasDetailRecords(uint16_t tag, uint16_t measure);

// Removes the staff measure's assignments whose left edge, as a VDU position
// in the measure, lies in [from, to]; an edge left of the measure's start
// counts as lying at the pickup start. 0 .. INT32_MAX removes all of them
// without looking at positions. The number removed.
int32_t DeleteMeasOssiaAssignsInRange(uint16_t staff, uint16_t measure, int32_t from, int32_t to);
