// Byte arrays and strings kept across consecutive incidents of one other
// record: incident n (counted from a first incident the caller names) holds
// bytes 12n to 12n + 11, the last one zero-padded. Nothing stores the length;
// strings end at their first zero byte or at the end of the data read.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

class OtherRecClassicMgr;

// Stores `length` bytes from `first` on (a null `data` stores zero blocks);
// with `deleteRest` the incidents after the last one written are deleted.
// Answers the incident after the last one written.
int16_t SaveOtherArrayData(uint16_t tag, uint16_t cmper, int16_t first, const void* data, int32_t length,
                           bool deleteRest);
// Stores the text without its terminator and deletes the incidents beyond it.
int16_t SaveOtherString(uint16_t tag, uint16_t cmper, int16_t first, const char* text);

// Clears the buffer, then reads up to `length` bytes from `first` on through
// the manager (the tag's manager in the current document when null); answers
// the bytes of whole incidents read, at most `length`.
int32_t LoadOtherArrayData(uint16_t tag, uint16_t cmper, int16_t first, void* buffer, int32_t length,
                           OtherRecClassicMgr* manager);
// Reads a stored text into the buffer (at most size - 1 characters and a
// terminator; a null buffer only measures); answers the text's length.
uint32_t LoadOtherString(uint16_t tag, uint16_t cmper, int16_t first, char* buffer, uint32_t size,
                         OtherRecClassicMgr* manager);

// ---- Shared by the other-record and the detail-record forms ---------------
// The incidence size of a record kind and the bytes a read asks for at once
// (64 incidences).
struct ArrayBlockShape {
    int32_t incidentBytes;
    int32_t blockBytes;
};
constexpr ArrayBlockShape kOtherArrayShape{12, 768};
constexpr ArrayBlockShape kDetailArrayShape{10, 640};

// The larger of the two block sizes: the work block of a read holds it.
constexpr int32_t kArrayReadBlockBytes = kOtherArrayShape.blockBytes;
static_assert(kDetailArrayShape.blockBytes <= kArrayReadBlockBytes);

// Reads `length` bytes in blocks: `loadIncidents(incident, count, work)`
// loads up to `count` incidences from `incident` into a work block and
// answers how many came back; reading stops at the first short answer.
// Answers the bytes of whole incidences read, at most `length`. The caller
// clears the buffer. The loader is called in place (every option round
// reads dozens of arrays this way), so a template rather than a function
// object.
template <class LoadIncidents>
int32_t LoadArrayInBlocks(void* buffer, int32_t length, int16_t first, const ArrayBlockShape& shape,
                          LoadIncidents&& loadIncidents)
{
    auto* out = static_cast<uint8_t*>(buffer);
    alignas(8) uint8_t work[kArrayReadBlockBytes];
    int32_t position = 0;
    int16_t incident = first;
    while (position < length && incident >= 0) {
        const int32_t block = length - position < shape.blockBytes ? length - position : shape.blockBytes;
        const int16_t asked = int16_t((block + shape.incidentBytes - 1) / shape.incidentBytes);
        int16_t returned = loadIncidents(int16_t(incident), asked, static_cast<void*>(work));
        if (returned < 0)
            returned = 0;
        if (returned > 0) {
            const int32_t bytes = returned * shape.incidentBytes;
            std::memcpy(out + position, work, size_t(block < bytes ? block : bytes));
        }
        position += block;
        incident = int16_t(incident + returned);
        if (returned < asked)
            break;
    }
    const int32_t read = (int32_t(incident) - first) * shape.incidentBytes;
    return read < length ? read : length;
}
// Reads a stored text block by block through `loadArray` (an array load of
// `length` bytes from `incident`) until a block ends before its full size;
// at most size - 1 characters and a terminator go into the buffer (a null
// buffer only measures, a buffer of 0 bytes gets nothing). The text's length.
uint32_t LoadStringInBlocks(char* buffer, uint32_t size, int16_t first, const ArrayBlockShape& shape,
                            const std::function<int32_t(int16_t incident, void* work, int32_t length)>& loadArray);
