// Instrument play records: where and with which sound an instrument of the
// document plays. Record 185 (OUTPUTCHANNEL, 12 bytes) holds the virtual
// channel (port x 16 + channel) and the patch; record 186 holds the display
// name, and its presence says that the number 1..128 is in use.
//
// The staff-order walk through the staves' play specs, which decides which
// record wins a channel that several staves share, joins when the play
// specs do; until then the tables are filled in record-number order.
#pragma once

#include <cstdint>

#include "velmar/playback/patch_spec.h"

constexpr uint16_t kOutputChannelTag = 185;
constexpr uint16_t kInstPlayNameTag = 186;
constexpr int32_t kInstPlayRecordCount = 128;
constexpr int32_t kVirtualChannelCount = 128;

#pragma pack(push, 1)
struct OUTPUTCHANNEL {
    int16_t channel = 0;        // virtual channel 0-127
    PatchSpec patch;
    uint16_t percussionMap = 0; // 0: none
    int16_t reserved1 = 0;
    int16_t reserved2 = 0;
};
#pragma pack(pop)

static_assert(sizeof(OUTPUTCHANNEL) == 12, "OUTPUTCHANNEL is one other record");

// False for numbers outside 1..128; else whether the name record exists.
bool InstPlayRecordExists(int32_t number);
// Record 185 of the number in the current part into `out` (zeroed when
// missing); true when it was there.
bool LoadInstPlayRecord(OUTPUTCHANNEL* out, int32_t number);
// table[i] for record i + 1: its virtual channel, 0 when it is in use
// without record 185, -1 when it is not in use. A null table or a count
// outside 0..128 fills nothing.
void LoadRouteChannels(int16_t* table, int32_t count);
// For each virtual channel 0..127 that a record in use plays on, the patch
// of the first such record; other entries keep what the caller put there.
// A null table fills nothing.
void ApplyInstPlayRecordsToSpecs(PatchSpec* table);
