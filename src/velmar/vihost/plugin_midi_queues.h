// The MIDI side of one plug-in slot: the queue of sample-stamped events
// waiting for their audio block, a second queue that nothing fills yet, and
// the event block built for the block now being rendered. The plug-in slot
// takes these operations as its own (it derives from this class), so the
// engine queues with `EnqueueMidi` and builds each block's events with
// `CreateMIDIEvents`.
#pragma once

#include <cstdint>

#include "velmar/vihost/midi_deque.h"
#include "vst2/abi.h"

class PluginMidiQueues {
public:
    PluginMidiQueues() = default;
    ~PluginMidiQueues();
    PluginMidiQueues(const PluginMidiQueues&) = delete;
    PluginMidiQueues& operator=(const PluginMidiQueues&) = delete;

    // Queues a channel message for the sample `stamp`; a status of 0xF0 or
    // above is refused (false). The latency argument is not used.
    bool EnqueueMidi(int32_t status, int32_t data1, int32_t data2, uint32_t stamp, int32_t time,
                     int32_t largestLatency);
    // The event block of the audio block of `frames` frames from the sample
    // `start`: null when both queues are empty (nothing allocated); else the
    // events stamped at or before start + frames − 1, taken in queue order
    // (an event stamped beyond the block stops the taking), each at its
    // offset in the block (0 for one stamped before it). The block stays
    // this slot's until `ReleaseEventBlock`, the next call or the slot's end;
    // null, with the taken events lost, when it cannot be allocated.
    VstEvents* CreateMIDIEvents(int32_t frames, uint32_t start);
    // The block built for the current audio block, or null.
    VstEvents* GetEventBlock() const { return eventBlock; }
    // Frees the current event block (the engine does, once the audio block
    // is rendered).
    void ReleaseEventBlock();
    // Empties both queues (on unload).
    void ClearMidiQueues();
    // Stamp / millisecond time of the last queued event; 0 when none is.
    int32_t LastQueuedStamp() { return eventQueue.LastStamp(); }
    int32_t LastQueuedTime() { return eventQueue.LastTime(); }

    MidiDeque& GetEventQueue() { return eventQueue; }
    MidiDeque& GetSecondQueue() { return secondQueue; }

private:
    MidiDeque eventQueue;
    MidiDeque secondQueue;
    // The events taken for the block being built; kept between blocks so
    // that building allocates nothing but the event block itself.
    MidiDeque dueEvents;
    MidiDeque dueSecond;
    VstEvents* eventBlock = nullptr;
};

// Bytes of an event block of n MIDI events: the head, n + 1 event pointers
// (the last null) and the n records, in one block.
size_t VstMidiEventBlockBytes(int32_t events);
