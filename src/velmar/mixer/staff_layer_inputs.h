// The recording inputs of a staff (other record 5 under the staff number):
// six 16-bit words, the armed bits (bit 0 the staff as a whole, bits 1-4
// layers 1-4), the staff-level input channel and the input channels of
// layers 1 to 4. Under cmper 0 the same record holds the single recording
// target instead (target bits, target staff, saved record mode).
#pragma once

#include <cstdint>

#include "velmar/mixer/staff_info.h"

constexpr uint16_t kStaffLayerInputsTag = 5;

struct StaffLayerInputs {
    int16_t words[6] = {};

    // A missing record reads as all zero; true when it was there.
    bool Load(int16_t staff);
    bool Save(int16_t staff) const;

    // Index 0: the input channel of the current edit layer with the staff's
    // armed bit 0; index 1-4: that layer's channel and armed bit.
    INPUTCHANNELINFO Get(int16_t index) const;
    // Index 0 stores the staff-level channel and bit 0; 1-4 a layer's.
    void Set(int16_t index, const INPUTCHANNELINFO& input);
};
static_assert(sizeof(StaffLayerInputs) == 12, "one other record");

// Read and write one item of a staff's record.
INPUTCHANNELINFO ReadStaffLayerInput(int16_t staff, int16_t index);
void WriteStaffLayerInput(int16_t staff, int16_t index, const INPUTCHANNELINFO& input);

// The single record target of every record mode but recording by channel,
// kept under cmper 0: a staff (0 none) and its layer (-1 the current one).
struct RecordTarget {
    int16_t staff = 0;
    int16_t layer = -1;
};
RecordTarget ReadRecordTarget();
void WriteRecordTarget(int16_t staff, int16_t layer);
