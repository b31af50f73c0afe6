/*
 * Reads a byte array back from consecutive detail incidents, stopping at the first one missing.
 */
#include <algorithm>
#include <cstring>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/entry/detail_array_storage.h"

int32_t LoadDetailArrayData(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first, void* buffer,
                            int32_t length)
{
    if (!buffer || length <= 0 || first < 0)
        return 0;
    std::memset(buffer, 0, size_t(length));
    auto* bytes = static_cast<uint8_t*>(buffer);
    int32_t read = 0;
    for (int16_t incident = first; read < length && incident < kIncidentAfterLast; ++incident) {
        DETAILBLOCK block{};
        if (!LoadDetailRecord(tag, cmp1, cmp2, incident, &block, nullptr))
            break;
        // For a length of 25 the takes are 10, 10 and 5. If the second incident is missing the
        // answer is 10 and the other 15 bytes stay zero.
        const int32_t take = std::min(length - read, kDetailRecordSize);
        std::memcpy(bytes + read, &block, size_t(take));
        read += take;
    }
    return read;
}
