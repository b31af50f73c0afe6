// The tempo changes of a measure (other record 240, keyed by measure, one
// 12-byte incidence per change in position order).
#pragma once

#include <cstdint>

constexpr uint16_t kTempoRecordTag = 240;

// Bit 0 of TempoDef::flags: the value is not a rate of the driver's clock
// but a change of the current tempo in per mille.
constexpr uint16_t kTempoDefRelative = 0x0001;

#pragma pack(push, 2)
struct TempoDef {
    int32_t eldur = 0;     // position in the measure, VDU
    int32_t ratio = 0;     // VDU per driver tick, 16.16
    int16_t tickRate = 0;  // the driver's ticks per second when stored; 0 not given
    uint16_t flags = 0;

    // The value for the driver's current clock: a relative value, or one
    // stored without a tick rate or at the current one, as it stands;
    // otherwise the rate converted from the stored tick rate.
    int32_t ToBeats(uint32_t currentTickRate) const;
};
#pragma pack(pop)
static_assert(sizeof(TempoDef) == 12);

// Change `incident` of the measure; false (the record zeroed) when absent.
bool LoadTempoRecord(TempoDef* out, int16_t measure, int16_t incident);

// Deletes every tempo record of the measure and tells playback when
// something went; true then.
bool DeleteTempoRecords(int16_t measure);
