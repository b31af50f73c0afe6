/*
 * Spreads byte arrays and strings over consecutive fixed-size incidents stored under a tag and
 * cmper, and joins them again on loading. Saves return the incident after the last one written,
 * while loads return a byte count or text length. The string functions rest on the array
 * functions: the terminator is not part of the saved length, and loading puts it back.
 */
#include "velmar/entry/record_array_storage.h"

#include <algorithm>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/util/bounded_copy.h"

namespace {

constexpr int32_t kIncidentBytes = kOtherRecordSize;
// Reads ask for at most 64 incidents at a time.
constexpr int32_t kReadBlockBytes = 768;
constexpr int16_t kDeleteToEnd = kIncidentAfterLast;

}  // namespace

int16_t SaveOtherArrayData(uint16_t tag, uint16_t cmper, int16_t first, const void* data, int32_t length,
                           bool deleteRest)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    const int32_t wholeIncidents = length / kIncidentBytes;
    // An aligned array from incident 0 goes in one call.
    if (bytes && first == 0 && deleteRest && length > 0 && length % kIncidentBytes == 0 &&
        wholeIncidents < kIncidentAfterLast) {
        // The new incidents are written before the tail is removed. With 12-byte incidents, 24
        // bytes fill incidents 0 and 1, everything from 2 on is deleted, and 2 is returned.
        SaveOtherRecords(tag, cmper, 0, int16_t(wholeIncidents), bytes);
        DeleteOtherRecords(tag, cmper, int16_t(wholeIncidents), kDeleteToEnd);
        return int16_t(wholeIncidents);
    }
    int16_t incident = first;
    int32_t remaining = length;
    while (remaining > 0 && incident >= 0 && incident < kIncidentAfterLast) {
        // A fresh zeroed block each round pads the last incident and makes null data store zeros.
        // Saving 30 bytes from incident 2 fills 2, 3 and 4, the last with 6 data bytes and 6
        // zeros, and returns 5.
        OTHERBLOCK block{};
        if (bytes)
            std::memcpy(&block, bytes, size_t(std::min(remaining, kIncidentBytes)));
        SaveOtherRecord(tag, cmper, incident, &block);
        if (bytes)
            bytes += kIncidentBytes;
        remaining -= kIncidentBytes;
        ++incident;
    }
    if (deleteRest)
        DeleteOtherRecords(tag, cmper, incident, kDeleteToEnd);
    return incident;
}

int16_t SaveOtherString(uint16_t tag, uint16_t cmper, int16_t first, const char* text)
{
    // Null or empty text has length 0, so nothing is written and the stored incidents from `first`
    // on are deleted.
    const int32_t length = text ? int32_t(std::strlen(text)) : 0;
    return SaveOtherArrayData(tag, cmper, first, text, length, true);
}

int32_t LoadOtherArrayData(uint16_t tag, uint16_t cmper, int16_t first, void* buffer, int32_t length,
                           OtherRecClassicMgr* manager)
{
    if (!buffer || length <= 0)
        return 0;
    // Clearing comes before the manager lookup, so the caller gets zeros wherever no record
    // supplies data.
    std::memset(buffer, 0, size_t(length));
    OtherRecClassicMgr* mgr = manager ? manager : GetOtherClassicMgr(tag);
    if (!mgr)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    OTHERBLOCK work[kReadBlockBytes / kIncidentBytes];
    int32_t position = 0;
    int16_t incident = first;
    while (position < length && incident >= 0) {
        const int32_t block = std::min(length - position, kReadBlockBytes);
        // Rounding up covers a partial last incident: for 770 bytes the second round asks for one
        // incident and copies only 2 bytes of it.
        const int16_t asked = int16_t((block + kIncidentBytes - 1) / kIncidentBytes);
        int16_t total = 0;
        const int16_t returned = mgr->LoadMultiple(cmper, int16_t(CurrentPartID), incident, asked, work, &total);
        if (returned > 0)
            std::memcpy(out + position, work, size_t(std::min(block, returned * kIncidentBytes)));
        position += block;
        incident = int16_t(incident + std::max<int16_t>(returned, 0));
        if (returned < asked)
            break;
    }
    // The count comes from incidents because `position` advances by a whole block even on a short
    // read. For a length of 30, two incidents give 24, and three give 36, cut to 30.
    return std::min((int32_t(incident) - first) * kIncidentBytes, length);
}

uint32_t LoadOtherString(uint16_t tag, uint16_t cmper, int16_t first, char* buffer, uint32_t size,
                         OtherRecClassicMgr* manager)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    OtherRecClassicMgr* mgr = manager ? manager : GetOtherClassicMgr(tag);
    if (!mgr)
        return 0;
    // A buffer of no bytes can hold nothing, not even the terminator.
    if (buffer && size == 0)
        return 0;
    char work[kReadBlockBytes + 1];
    uint32_t result = 0;
    int16_t incident = first;
    // One byte of the buffer is held back for the terminator, so a size of 100 reads at most 99. A
    // null buffer only measures the text, in full blocks.
    uint32_t block = buffer ? std::min<uint32_t>(size, kReadBlockBytes + 1) - 1 : kReadBlockBytes;
    while (block > 0) {
        const int32_t read = LoadOtherArrayData(tag, cmper, incident, work, int32_t(block), mgr);
        if (read <= 0)
            break;
        incident = int16_t(incident + read / kIncidentBytes);
        work[read] = '\0';
        const uint32_t length = uint32_t(std::strlen(work));
        if (buffer) {
            const size_t room = size - result;
            // What is read never exceeds the room left, so the copy always fits.
            CopyStringBounded(buffer + result, room, work, length);
        }
        result += length;
        // A shorter text means that the terminator or the end of the data was reached. Going on
        // therefore requires a full block, which keeps the incident step above exact.
        if (length < kReadBlockBytes)
            break;
        // With a size of 769 and 768 characters read, one byte is left, the block becomes 0 and
        // the loop ends.
        block = buffer ? std::min<uint32_t>(size - result, kReadBlockBytes + 1) - 1 : kReadBlockBytes;
    }
    if (buffer)
        buffer[std::min(result, size - 1)] = '\0';
    return result;
}
