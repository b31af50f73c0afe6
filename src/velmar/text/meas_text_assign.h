// MeasTextAssign: a text block attached to a staff in a measure (detail
// record 1056, cmp1 = staff, cmp2 = measure, one 10-byte incidence each).
// A linked part may keep its own position and hidden bit; everything else
// stays shared with the score.
//
// Least form: loading with the staff measure's count, plain saving, the
// comparison with the parts and the field accessors that measure drawing
// reads; the text tool's edits of assignments come with the tool.
#pragma once

#include <cstdint>

#include "velmar/records/typed_record.h"
#include "velmar/text/meas_text_span.h"

// Bits of MeasTextAssign::flag.
enum : uint16_t {
    kMeasTextHidden = 0x0001,
    kMeasTextHorzAlignMask = 0x0006,
    kMeasTextVertAlignMask = 0x0018,
};

struct MeasTextAssign : TypedDetailRecord<MeasTextAssign, kMeasTextAssignTag> {
    uint16_t block = 0;  // text block id
    int16_t xdisp = 0;   // VDU from the measure start; negative: before it
    int16_t ydisp = 0;   // VVPU
    uint16_t unused = 0;
    uint16_t flag = 0;

    // Position group: xdisp, ydisp; visibility: the hidden bit.
    static const UnlinkGroups* GetUnlinkGroups();

    bool IsHidden() const { return (flag & kMeasTextHidden) != 0; }
    // The alignment codes (same codes as page texts) handed to text drawing.
    int32_t GetHorizontalAlignment() const { return (flag & kMeasTextHorzAlignMask) >> 1; }
    int32_t GetVerticalAlignment() const { return (flag & kMeasTextVertAlignMask) >> 3; }
};
static_assert(sizeof(MeasTextAssign) == 10);

// Loads assignment `incident` of the staff measure as the current part sees
// it; `count` (may be null) gets the staff measure's number of assignments.
// False, with a cleared record, when the incident is absent.
bool LoadMeasTextAssign(MeasTextAssign* out, uint16_t staff, uint16_t measure, int16_t incident, int16_t* count);
