/*
 * Packs channel messages into one word each with a sample stamp, queues them and, per audio block,
 * turns the due ones into a single calloc'd event block. Building moves the due events into two
 * scratch queues, counts those worth sending, then writes pointers and records. One event block is
 * held at a time: building the next frees the last.
 */
#include "velmar/vihost/plugin_midi_queues.h"

#include <cstdlib>

#include "win32/winbase.h"

size_t VstMidiEventBlockBytes(int32_t events)
{
    // A negative count is taken as zero, so the size never wraps. Two events need the head, three
    // pointers and two records.
    const size_t n = events > 0 ? size_t(events) : 0;
    return kVstEventsHeadBytes + (n + 1) * sizeof(VstEvent*) + n * sizeof(VstMidiEvent);
}

PluginMidiQueues::~PluginMidiQueues()
{
    ReleaseEventBlock();
}

bool PluginMidiQueues::EnqueueMidi(int32_t status, int32_t data1, int32_t data2, uint32_t stamp, int32_t time,
                                   int32_t)
{
    // The unsigned compare also refuses a negative status, which turns into a huge value.
    if (uint32_t(status) >= 0xF0)
        return false;
    MidiDequeEvent event;
    event.stamp = stamp;
    // Status goes lowest: 0x90, 60, 100 packs to 0x643C90.
    event.word = (status & 0xFF) | (data1 & 0xFF) << 8 | (data2 & 0xFF) << 16;
    event.status = status;
    event.time = time;
    eventQueue.Push(event);
    return true;
}

void PluginMidiQueues::ReleaseEventBlock()
{
    std::free(eventBlock);
    eventBlock = nullptr;
}

void PluginMidiQueues::ClearMidiQueues()
{
    eventQueue.Clear();
    secondQueue.Clear();
}

VstEvents* PluginMidiQueues::CreateMIDIEvents(int32_t frames, uint32_t start)
{
    ReleaseEventBlock();
    if (eventQueue.Count() == 0 && secondQueue.Count() == 0)
        return nullptr;
    // The last sample is inclusive: start 1000 with 256 frames gives 1255, which lands at offset
    // 255.
    const uint32_t last = start + uint32_t(frames) - 1;
    eventQueue.MoveDue(last, &dueEvents);
    secondQueue.MoveDue(last, &dueSecond);

    MidiDeque* taken[2] = {&dueEvents, &dueSecond};
    int32_t counts[2] = {dueEvents.Count(), dueSecond.Count()};
    // The count comes first because it fixes both the block size and where the records begin. The
    // zero-word test must match the one in the filling loop, or records would run past the block.
    int32_t n = 0;
    for (int q = 0; q < 2; ++q)
        for (int32_t i = 0; i < counts[q]; ++i)
            if (taken[q]->At(i).word != 0)
                ++n;

    // Zeroed memory supplies the null pointer after the last event and the record fields not set
    // below. If events wait but none is due, n is 0 and the caller still gets a block, with
    // numEvents 0.
    uint8_t* block = static_cast<uint8_t*>(std::calloc(VstMidiEventBlockBytes(n), 1));
    if (block) {
        VstEvents* events = reinterpret_cast<VstEvents*>(block);
        events->numEvents = n;
        events->reserved = 0;
        VstEvent** pointers = VstEventList(events);
        VstMidiEvent* records = reinterpret_cast<VstMidiEvent*>(block + kVstEventsHeadBytes +
                                                                size_t(n + 1) * sizeof(VstEvent*));
        int32_t k = 0;
        for (int q = 0; q < 2; ++q) {
            for (int32_t i = 0; i < counts[q]; ++i) {
                const MidiDequeEvent event = taken[q]->At(i);
                if (event.word == 0)
                    continue;
                VstMidiEvent& record = records[k];
                record.type = kVstMidiType;
                record.byteSize = int32_t(sizeof(VstMidiEvent));
                // Compared before subtracting, since an unsigned difference would wrap for an
                // event stamped before the block.
                record.deltaFrames = event.stamp < start ? 0 : int32_t(event.stamp - start);
                record.midiData[0] = char(event.word & 0xFF);
                record.midiData[1] = char((event.word >> 8) & 0xFF);
                record.midiData[2] = char((event.word >> 16) & 0xFF);
                pointers[k] = reinterpret_cast<VstEvent*>(&record);
                ++k;
            }
        }
        eventBlock = events;
    } else {
        OutputDebugStringA("CreateMIDIEvents() - allocation failure.\n");
    }
    // The taken events are gone either way; the storage stays for the next block.
    for (int q = 0; q < 2; ++q)
        taken[q]->MoveDue(0xFFFFFFFFu, nullptr);
    return eventBlock;
}
