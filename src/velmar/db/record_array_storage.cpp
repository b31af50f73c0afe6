#include "velmar/db/record_array_storage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/util/bounded_copy.h"

namespace {

constexpr int32_t kIncidentBytes = kOtherRecordSize;
// Reads ask for at most 64 incidents at a time.
constexpr int32_t kReadBlockBytes = kArrayReadBlockBytes;
constexpr int16_t kDeleteToEnd = kIncidentAfterLast;
// Incidents of a store copied on the stack: 768 bytes.
constexpr int32_t kStackIncidents = 64;

// The run, then (with deleteRest) the delete of every incident after it:
// the manager does both with one search of its cmpers.
void SaveRun(OtherRecClassicMgr& mgr, const OtherRecKey& key, int16_t count, const OTHERBLOCK* records,
             bool deleteRest)
{
    if (deleteRest)
        mgr.SaveMultipleDeletingRest(key, count, records, mgr.GetUndoList());
    else
        mgr.SaveMultiple(key, count, records, mgr.GetUndoList());
}

}  // namespace

int16_t SaveOtherArrayData(uint16_t tag, uint16_t cmper, int16_t first, const void* data, int32_t length,
                           bool deleteRest)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The incidents go in one call, the last one padded with zeros: a text
    // or an array of many incidents costs one search of the record list,
    // not one for each incident.
    if (bytes && first >= 0 && first < kIncidentAfterLast && length > 0) {
        const int32_t incidents =
            std::min((length + kIncidentBytes - 1) / kIncidentBytes, int32_t(kIncidentAfterLast) - first);
        const int32_t stored = std::min(length, incidents * kIncidentBytes);
        const int16_t end = int16_t(first + incidents);
        const bool aligned = reinterpret_cast<uintptr_t>(bytes) % alignof(OTHERBLOCK) == 0;
        // The store and the delete after it go to the one manager of the
        // tag, found once: the store makes the manager when it is missing.
        OtherRecClassicMgr* mgr = GetOtherClassicMgr(tag);
        if (!mgr)
            return end;
        const int16_t part = int16_t(CurrentPartID);
        if (stored == incidents * kIncidentBytes && aligned) {
            SaveRun(*mgr, OtherRecKey(tag, cmper, part, first), int16_t(incidents),
                    reinterpret_cast<const OTHERBLOCK*>(bytes), deleteRest);
        } else {
            // The padded copy of a short text (most are) lives on the stack;
            // a longer one on the heap.
            OTHERBLOCK small[kStackIncidents];
            std::vector<OTHERBLOCK> large;
            OTHERBLOCK* blocks = small;
            if (incidents <= kStackIncidents) {
                std::fill_n(small, incidents, OTHERBLOCK{});
            } else {
                large.assign(size_t(incidents), OTHERBLOCK{});
                blocks = large.data();
            }
            std::memcpy(blocks, bytes, size_t(stored));
            SaveRun(*mgr, OtherRecKey(tag, cmper, part, first), int16_t(incidents), blocks, deleteRest);
        }
        return end;
    }
    int16_t incident = first;
    int32_t remaining = length;
    while (remaining > 0 && incident >= 0 && incident < kIncidentAfterLast) {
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
    const int32_t length = text ? int32_t(std::strlen(text)) : 0;
    return SaveOtherArrayData(tag, cmper, first, text, length, true);
}

namespace {

// The loop both string reads share: blocks of up to `whole` bytes are read
// into `work` (room for whole + 1) from `first` on, until one holds a
// terminator or comes back short of a whole block.
template <class ReadBlock>
uint32_t ReadStringInBlocks(char* buffer, uint32_t size, int16_t first, uint32_t whole, int32_t incidentBytes,
                            char* work, ReadBlock&& readBlock)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    // A buffer of no bytes can hold nothing, not even the terminator.
    if (buffer && size == 0)
        return 0;
    uint32_t result = 0;
    int16_t incident = first;
    uint32_t block = buffer ? std::min<uint32_t>(size, whole + 1) - 1 : whole;
    while (block > 0) {
        const int32_t read = readBlock(incident, int32_t(block));
        if (read <= 0)
            break;
        incident = int16_t(incident + read / incidentBytes);
        work[read] = '\0';
        const uint32_t length = uint32_t(std::strlen(work));
        if (buffer) {
            // What is read never exceeds the room left, so the copy always fits.
            CopyStringBounded(buffer + result, size - result, work, length);
        }
        result += length;
        if (length < whole)
            break;
        block = buffer ? std::min<uint32_t>(size - result, whole + 1) - 1 : whole;
    }
    if (buffer)
        buffer[std::min(result, size - 1)] = '\0';
    return result;
}

}  // namespace

uint32_t LoadStringInBlocks(char* buffer, uint32_t size, int16_t first, const ArrayBlockShape& shape,
                            const std::function<int32_t(int16_t incident, void* work, int32_t length)>& loadArray)
{
    char work[kReadBlockBytes + 1];
    return ReadStringInBlocks(buffer, size, first, uint32_t(shape.blockBytes), shape.incidentBytes, work,
                              [&](int16_t incident, int32_t length) { return loadArray(incident, work, length); });
}

namespace {

// LoadArrayInBlocks over the manager for a cleared buffer of whole
// incidents (aligned as records are): each block is loaded where LoadArrayInBlocks would copy it.
// A manager's load writes the incidents it answers and nothing past them,
// or zeros over the block when it answers none, which the cleared buffer
// holds already; so the bytes and the answer are the same, without the
// work block and the copy out of it.
int32_t LoadWholeIncidents(OtherRecClassicMgr& mgr, uint16_t cmper, int16_t first, OTHERBLOCK* out, int32_t length)
{
    const int32_t incidents = length / kIncidentBytes;
    constexpr int32_t kBlockIncidents = kOtherArrayShape.blockBytes / kIncidentBytes;
    int32_t position = 0;  // in incidents
    int16_t incident = first;
    while (position < incidents && incident >= 0) {
        const int16_t asked = int16_t(std::min(incidents - position, kBlockIncidents));
        int16_t total = 0;
        int16_t returned = mgr.LoadMultiple(cmper, int16_t(CurrentPartID), incident, asked, out + position, &total);
        if (returned < 0)
            returned = 0;
        position += asked;
        incident = int16_t(incident + returned);
        if (returned < asked)
            break;
    }
    const int32_t read = (int32_t(incident) - first) * kIncidentBytes;
    return read < length ? read : length;
}

}  // namespace

int32_t LoadOtherArrayData(uint16_t tag, uint16_t cmper, int16_t first, void* buffer, int32_t length,
                           OtherRecClassicMgr* manager)
{
    if (!buffer || length <= 0)
        return 0;
    std::memset(buffer, 0, size_t(length));
    OtherRecClassicMgr* mgr = manager ? manager : GetOtherClassicMgr(tag);
    if (!mgr)
        return 0;
    if (length % kIncidentBytes == 0 && reinterpret_cast<uintptr_t>(buffer) % alignof(OTHERBLOCK) == 0)
        return LoadWholeIncidents(*mgr, cmper, first, static_cast<OTHERBLOCK*>(buffer), length);
    return LoadArrayInBlocks(buffer, length, first, kOtherArrayShape,
                             [&](int16_t incident, int16_t count, void* work) {
                                 int16_t total = 0;
                                 return mgr->LoadMultiple(cmper, int16_t(CurrentPartID), incident, count,
                                                          static_cast<OTHERBLOCK*>(work), &total);
                             });
}

namespace {

// One block of a stored text: the bytes LoadOtherArrayData would answer for
// `length` bytes (at most one read block) from `incident`, loaded straight
// into `work` instead of through a cleared copy. Only the bytes answered
// are read afterwards, so what lies past them does not matter.
int32_t LoadTextBlock(OtherRecClassicMgr& mgr, uint16_t cmper, int16_t incident, OTHERBLOCK* work, int32_t length)
{
    if (incident < 0)
        return 0;
    const int16_t asked = int16_t((length + kIncidentBytes - 1) / kIncidentBytes);
    int16_t total = 0;
    const int16_t returned =
        std::max<int16_t>(mgr.LoadMultiple(cmper, int16_t(CurrentPartID), incident, asked, work, &total), 0);
    const int16_t end = int16_t(incident + returned);
    return std::min((int32_t(end) - incident) * kIncidentBytes, length);
}

}  // namespace

uint32_t LoadOtherString(uint16_t tag, uint16_t cmper, int16_t first, char* buffer, uint32_t size,
                         OtherRecClassicMgr* manager)
{
    OtherRecClassicMgr* mgr = manager ? manager : GetOtherClassicMgr(tag);
    if (!mgr) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    // LoadStringInBlocks over LoadOtherArrayData, block by block, without
    // the two function objects and the copy between them: font searches
    // read a name of every font this way.
    constexpr uint32_t whole = uint32_t(kOtherArrayShape.blockBytes);
    static_assert(whole % kIncidentBytes == 0);
    OTHERBLOCK blocks[whole / kIncidentBytes + 1];
    return ReadStringInBlocks(buffer, size, first, whole, kIncidentBytes, reinterpret_cast<char*>(blocks),
                              [&](int16_t incident, int32_t length) {
                                  return LoadTextBlock(*mgr, cmper, incident, blocks, length);
                              });
}
