/*
 * Cuts a byte array into record-sized blocks when saving and joins the blocks again when loading;
 * a text travels the same way as plain bytes. Both loaders pass a shared block reader a lambda
 * that knows the key, and the text loader's lambda fetches its bytes through LoadDetailArrayData.
 */
#include "velmar/db/detail_array_storage.h"

#include <algorithm>
#include <cstring>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_array_storage.h"

namespace {

// The three numbers that name a detail array, handed to a block reader.
struct DetailKeyOfArray {
    uint16_t tag;
    uint16_t cmp1;
    uint16_t cmp2;
};

}  // namespace

// With length 25 and first 3, incidents 3 and 4 take ten bytes each, incident 5 takes the last
// five plus five zeros, and the answer is 6. A negative first is handed back and nothing is
// stored.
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
            std::memcpy(&block, bytes, size_t(std::min(remaining, kDetailRecordSize)));
            bytes += kDetailRecordSize;
        }
        SaveDetailRecord(tag, cmp1, cmp2, incident, &block);
        remaining -= kDetailRecordSize;
        ++incident;
    }
    // An array that shrinks from four incidents to two would otherwise leave its old tail to be
    // read as data.
    if (deleteRest && incident < kIncidentAfterLast && DetailRecordExists(tag, cmp1, cmp2, incident))
        DeleteDetailRecords(tag, cmp1, cmp2, incident, kIncidentAfterLast);
    return incident;
}

int16_t SaveDetailString(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first, const char* text)
{
    // A null text counts as empty, so every incident from first on goes. A text of 20 characters
    // fills two incidents without a zero byte; only the absence of a third marks its end.
    const int32_t length = text ? int32_t(std::strlen(text)) : 0;
    return SaveDetailArrayData(tag, cmp1, cmp2, first, text, length, true);
}

int32_t LoadDetailArrayData(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first, void* buffer,
                            int32_t length)
{
    if (!buffer || length <= 0)
        return 0;
    // Cleared ahead of the manager lookup, so the buffer holds zeros even when the answer is 0.
    std::memset(buffer, 0, size_t(length));
    if (!GetDetailRecMgr(tag))
        return 0;
    // The reader takes the key through one reference: a function object that
    // small is held in place, so a read asks the heap for nothing.
    const DetailKeyOfArray key{tag, cmp1, cmp2};
    return LoadArrayInBlocks(buffer, length, first, kDetailArrayShape,
                             [&key](int16_t incident, int16_t count, void* work) {
                                 int16_t total = 0;
                                 return LoadDetailRecords(key.tag, key.cmp1, key.cmp2, incident, count, work, &total);
                             });
}

uint32_t LoadDetailString(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first, char* buffer, uint32_t size)
{
    if (!GetDetailRecMgr(tag)) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    const DetailKeyOfArray key{tag, cmp1, cmp2};
    return LoadStringInBlocks(buffer, size, first, kDetailArrayShape,
                              [&key](int16_t incident, void* work, int32_t length) {
                                  return LoadDetailArrayData(key.tag, key.cmp1, key.cmp2, incident, work, length);
                              });
}
