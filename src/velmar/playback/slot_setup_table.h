// The slot setup table: for the eight instrument slots of the
// virtual-instrument host, which of each slot's sixteen MIDI channels plays
// which instrument of the score, and the assignment of a new instrument to
// a free slot channel with its instrument play record. A virtual channel is
// read here as slot x 16 + channel.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "velmar/util/zalib/char_string.h"
#include "resources/resource_ids.h"

constexpr int32_t kSlotSetupSlotCount = 8;
constexpr int32_t kSlotSetupChannelCount = 16;
constexpr int16_t kSlotSetupPercussionChannel = 9;
// Plug-in codes: a slot only the score uses, a slot whose channels could
// not be queried.
constexpr int32_t kSlotPluginUnknown = -1;
constexpr int32_t kSlotPluginUnqueried = -2;
// Warning texts of ShowSlotSetupError.
constexpr int kSlotSetupSoftSynthFullString = IDS_SLOT_SETUP_SOFT_SYNTH_FULL;
constexpr int kSlotSetupSlotFullString = IDS_SLOT_SETUP_SLOT_FULL;

// One assigned channel of a slot.
struct SlotSetupData {
    int16_t channel = 0;       // 0..15; 9 the percussion channel
    int16_t programCode = 0;   // program, + 128 x (bank LSB + 1) for a bank-select patch
    int16_t recordId = -1;     // the instrument play record; -1 none
    zaLib::CharString name;    // what the slot's plug-in calls it; empty when not known
};
STV_LIST_RELOCATABLE(SlotSetupData);

// One instrument slot.
struct SlotSetupEntry {
    SlotSetupEntry();

    // True when the channel 0..15 has no assignment.
    bool IsChannelFree(int16_t channel) const;
    // Appends the assignment and maps its channel: one free channel less, and
    // channel 9 no longer free for percussion. False for a channel outside
    // 0..15 or one already taken.
    bool AddChannel(const SlotSetupData& data);

    int16_t slot = -1;
    zaLib::CharString pluginName;
    int32_t pluginCode = kSlotPluginUnknown;
    int32_t channelCapacity = kSlotSetupChannelCount;
    int32_t freeChannels = 0;
    uint8_t percussionChannelFree = 0;
    int16_t channelMap[kSlotSetupChannelCount];
    STVLIST<SlotSetupData> channels;
};
STV_LIST_RELOCATABLE(SlotSetupEntry);

// What an instrument asks of AssignInstrument.
struct SlotAssignRequest {
    zaLib::CharString pluginName;  // of the slot
    int32_t pluginCode = kSlotPluginUnknown;
    int32_t channelCapacity = kSlotSetupChannelCount;  // for a new slot
    int16_t staff = 0;
    zaLib::CharString instrumentName;
    int16_t programCode = 0;
    uint8_t percussion = 0;
    // Take the name from the staff and never reuse an existing assignment.
    uint8_t staffInstrument = 0;
    // The instrument's percussion map in the loaded percussion-map library.
    zaLib::CharString percussionMapName;
};

class SlotSetupTable {
public:
    SlotSetupTable();

    int32_t GetEntryCount() const { return entries.GetCount(); }
    // A copy of the entry; outside the list a fresh entry.
    SlotSetupEntry GetEntry(int32_t index) const;
    // Replaces a valid entry; false otherwise.
    bool SetEntry(int32_t index, const SlotSetupEntry& entry);
    // The index of the slot's entry, -1 when it has none.
    int32_t FindSlot(int32_t slot) const;
    int16_t GetLastRecordId() const { return lastRecordId; }

    // Rebuilds the table from what the host reports and from the staves'
    // instrument play records.
    void Scan();
    // Finds or makes the channel for an instrument, with its instrument play
    // record, and lets the staff play through it.
    void AssignInstrument(const SlotAssignRequest& request);
    // Lets another staff play through the record of the last assignment.
    void ApplyLastAssignment(int16_t staff);

private:
    // Appends a fresh entry for the slot and maps it; its index, -1 when
    // the slot is outside 0..7 or the list cannot grow.
    int32_t AddEntry(int16_t slot, int32_t pluginCode, int32_t capacity, int32_t freeChannels);
    void ScanHostSlot(int16_t slot);
    void ScanScoreRecord(int32_t recordId);
    // The first assignment matching the request; its record id in *recordId.
    bool FindAssignment(const SlotAssignRequest& request, int16_t* recordId) const;
    int32_t FindRoom(const SlotAssignRequest& request) const;

    int16_t lastRecordId = -1;
    int16_t slotMap[kSlotSetupSlotCount];
    STVLIST<SlotSetupEntry> entries;
};

// The warning that a slot has no channel left: text 60651 for the built-in
// synthesiser, 60652 otherwise.
void ShowSlotSetupError(int32_t pluginCode);
// The text after the last "/" and before the last "." of a path.
zaLib::CharString SlotSetupFileStem(const char* path);
