// Playing notes into the score from a MIDI keyboard during note entry: the
// driver is started with input queue 0 and an input filter for the time of
// entry, and the keys held down are tracked. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmar/util/bit_vector.h"

// Input queue, its room, the sync mode and the input filter pair of note entry.
constexpr int16_t kEntryMidiQueue = 0;
constexpr int16_t kEntryMidiQueuePackets = 512;
constexpr int16_t kEntryMidiSyncMode = 1;
constexpr int16_t kEntryMidiFilterKinds = 128;
constexpr int16_t kEntryMidiFilterSystem = 256;
// The driver error reported when the driver does not start.
constexpr int16_t kEntryMidiStartFailed = 34;

struct EntryHeldNote {
    int16_t key = 0;
    int16_t velocity = 0;
};

struct EntryMidiInputState {
    bool running = false;
    std::unique_ptr<BitVector> heldKeys;  // 128 flags, made on the first start
    std::vector<EntryHeldNote> heldNotes;
};

// Answers the running flag; a failed start frees the queue, sets the filter
// to (0, 0) and reports driver error 34.
bool StartEntryMidiInput(EntryMidiInputState& state);
void StopEntryMidiInput(EntryMidiInputState& state);
