// PatchSpec: the sound an output channel plays, a program number with an
// optional bank, stored in records as two 16-bit words (word 0: kind in the
// high byte, program in the low byte; word 1: bank select MSB and LSB).
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct PatchSpec {
    uint8_t GetKind() const { return uint8_t(uint16_t(kindProgram) >> 8); }
    uint8_t GetProgram() const { return uint8_t(kindProgram & 0xFF); }
    uint8_t GetBankMSB() const { return uint8_t(uint16_t(bank) >> 8); }
    uint8_t GetBankLSB() const { return uint8_t(bank & 0xFF); }
    bool operator==(const PatchSpec& other) const = default;

    int16_t kindProgram = 0;
    int16_t bank = 0;
};
#pragma pack(pop)

static_assert(sizeof(PatchSpec) == 4, "PatchSpec is two record words");
