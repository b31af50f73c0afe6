// Frame records (other record 146, cmper = frame id 1 to 0x7FFF): the stored
// entries of one layer frame as ranges of the entry chain, one range per
// incidence. When incidence 0 carries the header flag it is a header whose
// first value is the frame's start position, and the ranges start at
// incidence 1.
#pragma once

#include <cstdint>

#include "velmar/records/typed_record.h"

constexpr uint16_t kFrameRecordTag = 146;
constexpr uint16_t kLastFrameId = 0x7FFF;
// Bit of `flags` in incidence 0: it is the frame's header.
constexpr uint16_t kFrameRecordHeader = 0x0800;

struct FrameRecord : TypedOtherRecord<FrameRecord, kFrameRecordTag> {
    int32_t firstEntry = 0;  // first entry of the range (a header: the start position)
    int32_t lastEntry = 0;   // last entry of the range
    int16_t carried = 0;     // kept as stored
    uint16_t flags = 0;

    bool IsHeader() const { return (flags & kFrameRecordHeader) != 0; }
};
static_assert(sizeof(FrameRecord) == 12);

// One incidence; false, the record zeroed, when absent. `count` receives the
// frame's incidence count.
bool LoadFrameRecord(FrameRecord* out, uint16_t frameId, int16_t incident, int16_t* count);
// A free frame id (the first gap above the run from 1, up to 0x7FFF); 0 when
// none or without a document.
uint16_t FindFreeFrameId();
// Deletes every incidence of the frame.
bool DeleteFrameRecord(uint16_t frameId);
// When incidence 0 is a header, deletes it alone (the ranges move down by
// one); true when it did.
bool DeleteFrameHeaderIfContinued(uint16_t frameId);
// Incidence 0 exists.
bool FrameRecordExists(uint16_t frameId);
