/*
 * Reads the oldest staff layout and writes the 72-byte one as raw bytes, refusing a null pointer
 * or a staff number below 1.
 */
#include "velmar/layout/old_staff_record.h"

#include <cstring>

#include "velmar/entry/record_array_storage.h"
#include "velmar/layout/staff_spec.h"

int32_t LoadOldestStaffRecord(void* buffer, int16_t staff)
{
    if (!buffer || staff <= 0)
        return 0;
    // Whole incidences are read; only the 36 bytes of the oldest layout count.
    uint8_t read[kOldestStaffRecordBytes] = {};
    const int32_t bytes =
        LoadOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, read, kOldestStaffRecordBytes, nullptr);
    // Limits the count to 0-36: a negative result copies nothing, 24 copies 24 bytes, and 72
    // copies 36, so the caller's later bytes are never overwritten.
    const int32_t kept = bytes < kOldestStaffRecordBytes ? (bytes > 0 ? bytes : 0) : kOldestStaffRecordBytes;
    std::memcpy(buffer, read, size_t(kept));
    return kept;
}

bool SaveOldLayoutStaffRecord(const void* record, int16_t staff)
{
    if (!record || staff <= 0)
        return false;
    SaveOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, record, kOldStaffRecordBytes, true);
    return true;
}
