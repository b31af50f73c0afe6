/*
 * Cuts a byte array into blocks of one detail record each and saves them under consecutive
 * incidents.
 */
#include "velmar/entry/detail_array_storage.h"

#include <algorithm>
#include <cstring>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"

int16_t SaveDetailArrayData(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first, const void* data,
                            int32_t length, bool deleteRest)
{
    if (first < 0)
        return first;
    const auto* bytes = static_cast<const uint8_t*>(data);
    int16_t incident = first;
    int32_t remaining = std::max<int32_t>(length, 0);
    while (remaining > 0 && incident < kIncidentAfterLast) {
        DETAILBLOCK block{};
        if (bytes) {
            // Only the bytes left are copied, so the zeroed block pads the last record: 25 bytes
            // from incident 0 fill 0, 1 and half of 2, and the answer is 3.
            std::memcpy(&block, bytes, size_t(std::min(remaining, kDetailRecordSize)));
            bytes += kDetailRecordSize;
        }
        SaveDetailRecord(tag, cmp1, cmp2, incident, &block);
        remaining -= kDetailRecordSize;
        ++incident;
    }
    // A length of 0 writes nothing, so this deletes from `first` on.
    if (deleteRest && incident < kIncidentAfterLast && DetailRecordExists(tag, cmp1, cmp2, incident))
        DeleteDetailRecords(tag, cmp1, cmp2, incident, kIncidentAfterLast);
    return incident;
}
