// MeasTextAssign: a text block attached to a staff in a measure (detail
// record 1056, cmp1 = staff, cmp2 = measure, one 10-byte incidence each).
// A linked part may keep its own position and hidden bit; everything else
// stays shared with the score.
//
// Saving in a part unlinks the position when xdisp or ydisp changes and the
// hidden bit when it changes (the record template's part-aware save).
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

    MeasTextAssign() = default;
    // Cleared, then assignment `incident` of the staff measure loaded.
    MeasTextAssign(uint16_t staff, uint16_t measure, int16_t incident)
    {
        Clear();
        Load(staff, measure, incident);
    }

    uint16_t GetTextBlockID() const { return block; }
    void GetPosition(int16_t* x, int16_t* y) const
    {
        if (x)
            *x = xdisp;
        if (y)
            *y = ydisp;
    }
    void SetPosition(int16_t x, int16_t y)
    {
        xdisp = x;
        ydisp = y;
    }
    bool IsHidden() const { return (flag & kMeasTextHidden) != 0; }
    void SetHidden(bool on) { SetFlagField(kMeasTextHidden, 0, on ? 1 : 0); }
    // The alignment codes (same codes as page texts) handed to text drawing.
    int32_t GetHorizontalAlignment() const { return (flag & kMeasTextHorzAlignMask) >> 1; }
    void SetHorizontalAlignment(int32_t alignment) { SetFlagField(kMeasTextHorzAlignMask, 1, alignment); }
    int32_t GetVerticalAlignment() const { return (flag & kMeasTextVertAlignMask) >> 3; }
    void SetVerticalAlignment(int32_t alignment) { SetFlagField(kMeasTextVertAlignMask, 3, alignment); }

private:
    void SetFlagField(uint16_t mask, int32_t shift, int32_t value)
    {
        flag = uint16_t((flag & ~mask) | ((uint32_t(value) << shift) & mask));
    }
};
static_assert(sizeof(MeasTextAssign) == 10);

// Loads assignment `incident` of the staff measure as the current part sees
// it; `count` (may be null) gets the staff measure's number of assignments.
// False, with a cleared record, when the incident is absent.
bool LoadMeasTextAssign(MeasTextAssign* out, uint16_t staff, uint16_t measure, int16_t incident, int16_t* count);

// The assignment after `incident` of the same staff measure: true with the
// incident set.
bool FindNextMeasTextIncident(uint16_t staff, uint16_t measure, int16_t* incident);
// The next assignment in key order (any staff and measure) after the given
// key; false at the end.
bool FindMeasTextAssign(uint16_t* staff, uint16_t* measure, int16_t* incident);
// Incident with bit 0x8000 deletes all of the staff measure.
bool DeleteMeasTextAssigns(uint16_t staff, uint16_t measure, int16_t incident);
int16_t CountMeasTextAssigns(uint16_t staff, uint16_t measure);
// All assignments of a staff measure copied, copied over (replacing),
// moved, or moved over another staff measure's.
bool CopyMeasTextAssigns(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure);
bool ReplaceMeasTextAssigns(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure);
bool MoveMeasTextAssigns(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure);
bool MoveMeasTextAssignsReplacing(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure);
// One assignment moved (copied) to another staff measure; the new incident,
// negative on failure.
int16_t MoveMeasTextIncident(uint16_t staff, uint16_t measure, int16_t incident, uint16_t toStaff,
                             uint16_t toMeasure);
int16_t CopyMeasTextIncident(uint16_t staff, uint16_t measure, int16_t incident, uint16_t toStaff,
                             uint16_t toMeasure);
