// Instrument play records: where and with which sound an instrument of the
// document plays. Record 185 (OUTPUTCHANNEL, 12 bytes) holds the virtual
// channel (port x 16 + channel), the patch and the percussion map; record
// 186 holds the display name, and its presence says that the number 1..128
// is in use. A staff play spec's channel entry with route r plays through
// record r + 1.
//
// Where several records share a channel, the staves decide: the staff order
// is the score's staff slots (list 65400 from slot 2), each staff's play
// spec and its entries for layers 1-4 and the primary, in that order.
#pragma once

#include <cstdint>

#include "velmar/records/patch_spec.h"

constexpr uint16_t kOutputChannelTag = 185;
constexpr uint16_t kInstPlayNameTag = 186;
constexpr int32_t kInstPlayRecordCount = 128;
constexpr int32_t kVirtualChannelCount = 128;
constexpr int32_t kInstPlayNameBytes = 24;

#pragma pack(push, 1)
struct OUTPUTCHANNEL {
    int16_t channel = 0;        // virtual channel 0-127
    PatchSpec patch;
    uint16_t percussionMap = 0; // 0: none
    int16_t reserved1 = 0;
    int16_t reserved2 = 0;

    void GetChannel(int16_t* out) const { if (out) *out = channel; }
    void GetPatch(PatchSpec* out) const { if (out) *out = patch; }
    void SetPatch(const PatchSpec& value) { patch = value; }
};
#pragma pack(pop)

static_assert(sizeof(OUTPUTCHANNEL) == 12, "OUTPUTCHANNEL is one other record");

// The name record followed by the channel record, as the instrument list
// edits them.
struct InstPlayRecordExt {
    char name[kInstPlayNameBytes] = {};
    OUTPUTCHANNEL record;

    void Clear();
    // The record part cleared, then loaded.
    bool Init(int32_t number);
    // False when the number is not in use; else the name and record 185.
    bool Load(int32_t number);
    // Writes the 24 name bytes as record 186 and the 12 bytes as record 185.
    bool Save(int32_t number) const;
    // Cut to 23 characters.
    void SetName(const char* text);
    void SetPatch(const PatchSpec& patch) { record.patch = patch; }
};

// False for numbers outside 1..128; else whether the name record exists.
bool InstPlayRecordExists(int32_t number);
// Record 185 of the number in the current part into `out` (zeroed when
// missing); true when it was there.
bool LoadInstPlayRecord(OUTPUTCHANNEL* out, int32_t number);
// The same into a buffer it answers.
OUTPUTCHANNEL* LoadInstPlayRecordInto(OUTPUTCHANNEL* buffer, int32_t number);
bool SaveInstPlayRecord(const OUTPUTCHANNEL* record, int32_t number);
// The first free number from 1.
int32_t FindFreeInstPlayRecordId();
// Removes the record's percussion map, then its records 185 and 186.
void DeleteInstPlayRecords(int32_t number);
// Every record of tags 185 and 186 and the percussion maps they name.
void DeleteAllInstPlayRecords();
// table[i] for record i + 1: its virtual channel, 0 when it is in use
// without record 185, -1 when it is not in use. A null table or a count
// outside 0..128 fills nothing.
void LoadRouteChannels(int16_t* table, int32_t count);
// For each virtual channel 0..127 a record plays on, the patch of the first
// such record in the staff order, then in number order; other entries keep
// what the caller put there. A null table fills nothing.
void ApplyInstPlayRecordsToSpecs(PatchSpec* table);
// The record that plays on a virtual channel (staff order first, the staff
// into *outStaff), or -1.
int32_t FindInstrumentForChannel(int16_t channel, int16_t* outStaff);
// What FindInstrumentForChannel answers for every channel below count, from
// one walk over the records: instruments[c] the record (-1 when none),
// staves[c] its staff (0 when no staff of the staff order plays it).
void FindInstrumentsForChannels(int32_t count, int32_t* instruments, int16_t* staves);
// The patch of that record, {0, 0} when none.
void GetChannelPatch(PatchSpec* out, int16_t channel);
// The record with this patch: the staves' records first; else a record in
// use whose channel no staff uses. -1 when none.
int32_t FindInstPlayRecordByPatch(const PatchSpec& patch);
// The first channel 0..127 no staff's record uses, on position 9 of its
// port for percussion and on any other position otherwise; 0 when none.
int16_t FindFreeOutputChannel(bool percussion);
