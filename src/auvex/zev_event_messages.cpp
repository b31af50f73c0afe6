/*
 * Turns one event into MIDI channel messages with a time in milliseconds, and queues them on the
 * synthesiser. Events must come in time order through one ZevTempoState: each is timed from the
 * last tempo event met, and a tempo event then becomes the new starting point. The state keeps a
 * pointer to that event, which must therefore outlive the state's use. Event types without a
 * message still get their time.
 */
#include "auvex/zev_event_messages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "auvex/sound_font_synth.h"
#include "auvex/zev_track.h"

namespace zaLib {

namespace {

constexpr int32_t kChannelsPerPort = 16;
// A tempo that is not above 0 is taken as 500000 microseconds a quarter at
// 480 ticks, the resolution the synthesiser's files are read at.
constexpr float kFallbackTempo = 960.0f;
constexpr int32_t kBankSelect = 0;
constexpr int32_t kBankSelectLsb = 32;
// Bank-select MSB values that make the LSB a bank slot, or a bank number.
constexpr int32_t kSlotSelect = 122;
constexpr int32_t kBankNumberSelect = 0;

// Message times are held in the 32-bit range: a file whose ticks and tempos
// come to more than that many milliseconds has its later events at the end.
int32_t HeldMilliseconds(double ms)
{
    // Clamped before the cast, because converting a double outside the int32_t range is undefined.
    return int32_t(std::clamp(ms, double(INT32_MIN), double(INT32_MAX)));
}

// Counts from the tempo event's own tick; the caller adds the milliseconds before it. At 960 ticks
// a second, tick 1440 after a tempo at tick 480 gives 1000.
double Milliseconds(int32_t ticks, const TempoEvent& tempo)
{
    const float perSecond = tempo.tempo > 0.0f ? tempo.tempo : kFallbackTempo;
    return std::round(double(int64_t(ticks) - tempo.time) * 1000.0 / double(perSecond));
}

}  // namespace

int32_t ZevEventMessages(const std::vector<std::unique_ptr<ZevTrack>>* outputs, const ZevEvent& event,
                         ZevTempoState& state, ZevMessage (&out)[kZevMaxMessages], int32_t& count)
{
    count = 0;
    int32_t port = 0;
    // An event without a usable track stays on port 0. On port 1, channel 3 becomes 19.
    if (outputs != nullptr && event.outputIndex != kZevNoOutput && event.outputIndex >= 0 &&
        size_t(event.outputIndex) < outputs->size() && (*outputs)[size_t(event.outputIndex)])
        port = (*outputs)[size_t(event.outputIndex)]->port * kChannelsPerPort;
    // Worked out before the switch, so a tempo event is itself timed by the tempo it replaces.
    const int32_t ms = state.current != nullptr
                           ? HeldMilliseconds(Milliseconds(event.time, *state.current) + double(state.elapsed))
                           : event.time;
    // A program change with slot and bank fills all five places of out; a case that queues more
    // needs kZevMaxMessages raised.
    auto queue = [&](int32_t status, int32_t channel, int32_t d1, int32_t d2) {
        out[count++] = ZevMessage{ms, status, channel + port, d1, d2};
    };
    switch (event.type) {
    case kZevNote: {
        const auto& note = static_cast<const NoteEvent&>(event);
        // Velocity 0 goes out as a note-off so that the release velocity travels with it.
        if (note.velocity >= 1)
            queue(0x90, note.channel, note.key, note.velocity);
        else
            queue(0x80, note.channel, note.key, note.releaseVelocity);
        break;
    }
    case kZevController: {
        const auto& cc = static_cast<const ControllerEvent&>(event);
        queue(0xB0, cc.channel, cc.controller, cc.value);
        break;
    }
    case kZevProgramChange: {
        const auto& pc = static_cast<const ProgramChangeEvent&>(event);
        // The selections come before the program change because in MIDI a bank select takes effect
        // with the next program change.
        if (pc.slot != kZevNone) {
            queue(0xB0, pc.channel, kBankSelect, kSlotSelect);
            queue(0xB0, pc.channel, kBankSelectLsb, pc.slot);
        }
        if (pc.bank != kZevNone) {
            queue(0xB0, pc.channel, kBankSelect, kBankNumberSelect);
            queue(0xB0, pc.channel, kBankSelectLsb, pc.bank);
        }
        queue(0xC0, pc.channel, pc.Program(), 255);
        break;
    }
    case kZevKeyPressure: {
        const auto& s = static_cast<const StatusEvent&>(event);
        queue(0xA0, s.channel, s.data1, s.data2);
        break;
    }
    case kZevChannelPressure: {
        const auto& s = static_cast<const StatusEvent&>(event);
        queue(0xD0, s.channel, s.data1, 255);
        break;
    }
    case kZevPitchBend: {
        const auto& s = static_cast<const StatusEvent&>(event);
        // Keeps the low seven bits of each byte: a data 1 of 200 goes out as 72.
        const int32_t v = (s.data2 & 0x7F) * 128 + (s.data1 & 0x7F);
        queue(0xE0, s.channel, v & 0x7F, (v >> 7) & 0x7F);
        break;
    }
    case kZevTempo: {
        const auto& tempo = static_cast<const TempoEvent&>(event);
        // Must run before current is replaced, since the old tempo measures the ticks up to here.
        // With 960 set at tick 0, a tempo at tick 1920 makes elapsed 2000.
        if (state.current != nullptr)
            state.elapsed = HeldMilliseconds(double(state.elapsed) + Milliseconds(event.time, *state.current));
        state.current = &tempo;
        break;
    }
    default:
        break;
    }
    return ms;
}

int32_t QueueZevEvent(SoundFontSynth* synth, const std::vector<std::unique_ptr<ZevTrack>>* outputs,
                      const ZevEvent* event, ZevTempoState& tempo)
{
    if (synth == nullptr || event == nullptr)
        return -1;
    ZevMessage messages[kZevMaxMessages];
    int32_t count = 0;
    const int32_t ms = ZevEventMessages(outputs, *event, tempo, messages, count);
    for (int32_t i = 0; i < count; ++i) {
        const ZevMessage& m = messages[i];
        synth->QueueMessage(m.time, m.status, m.channel, m.data1, m.data2);
    }
    return ms;
}

}  // namespace zaLib
