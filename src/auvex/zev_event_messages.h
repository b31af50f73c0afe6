// What one event of a merged, time-ordered event list asks of the soft
// synthesiser: its time in milliseconds through the tempo map kept from
// event to event, and the MIDI channel messages it queues (a program change
// with a bank or bank slot selects them first). Tempo events only move the
// map on; events the synthesiser has no message for queue nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class SoundFontSynth;

namespace zaLib {

class ZevEvent;
class ZevTrack;
class TempoEvent;

struct ZevMessage {
    int32_t time = 0;  // ms
    int32_t status = 0;  // 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0 or 0xE0
    int32_t channel = 0;  // port x 16 + the event's channel
    int32_t data1 = 0;
    int32_t data2 = 0;
};

// The most messages one event makes (a program change with bank and slot).
constexpr int32_t kZevMaxMessages = 5;

// The tempo map between events: the last tempo event met (none at first:
// ticks are then taken as milliseconds) and the milliseconds up to it.
struct ZevTempoState {
    const TempoEvent* current = nullptr;
    int32_t elapsed = 0;
};

// The event's time in milliseconds; its messages in `out` (count in
// `count`). With tracks given, an event of track i plays on that track's
// port.
int32_t ZevEventMessages(const std::vector<std::unique_ptr<ZevTrack>>* outputs, const ZevEvent& event,
                         ZevTempoState& tempo, ZevMessage (&out)[kZevMaxMessages], int32_t& count);

// Queues the event's messages on the synthesiser at their time (each
// through SoundFontSynth::QueueMessage, so a full queue drops them) and
// moves the tempo map on. The event's time in milliseconds; -1 without a
// synthesiser or an event.
int32_t QueueZevEvent(SoundFontSynth* synth, const std::vector<std::unique_ptr<ZevTrack>>* outputs,
                      const ZevEvent* event, ZevTempoState& tempo);

}  // namespace zaLib
