/*
 * Turns incoming packets into clock changes, stored input and echoes. ReceivePacket first lets
 * clock, transport and note messages act on the shared MidiClockState, then rewrites the packet's
 * time, and under the driver's lock filters, stores and echoes it. In sync mode 2 the transport
 * messages and clocks move syncState between 0 (stopped), 1 (started, waiting) and 2 (running). In
 * mode 4 TakeTap drives it from notes, and the taps are used up there instead of reaching the host
 * as notes.
 */
#include "stvmidi/receive_path.h"

#include <cmath>

#include "stvmidi/driver_clock.h"
#include "stvmidi/driver_clock_state.h"
#include "stvmidi/driver_state.h"
#include "stvmidi/host_callbacks.h"
#include "stvmidi/midi_queue.h"

namespace stvmidi {

namespace {

constexpr int kSystemMessageKind = 7;
constexpr int kStrayDataKind = 15;
constexpr int16_t kTapKeyFromQueue = -1;

// The beat of a tapped key when each key gives its own: an eighth, a
// quarter, a half.
int32_t TapKeyBeat(uint8_t key)
{
    switch (key) {
    case 59:
        return 512;
    case 60:
        return 1024;
    case 62:
        return 2048;
    default:
        return 0;
    }
}

void StoreReceived(const MIDIPACKET& packet)
{
    Queue(kInputQueue)->Put(&packet, true);
}

// The beat that a tap advances by when the host feeds the followed part's
// notes into queue 6: the distance to the note after the one just tapped.
int32_t FollowedPartBeat()
{
    MIDIQUE& beats = *Queue(kTapBeatQueue);
    beats.Lock();
    // With fewer than three packets queued there is no distance to measure, and a quarter (1024)
    // is assumed. Two notes at the same time would give 0, which becomes an eighth.
    int32_t beat = 1024;
    if (beats.ringStart && beats.count >= 3) {
        MIDIPACKET first{};
        MIDIPACKET ignored{};
        MIDIPACKET third{};
        beats.Get(&first, false);
        beats.Get(&ignored, false);
        beats.Get(&third, true);
        beat = third.etime - first.etime;
        if (beat == 0)
            beat = 512;
    }
    beats.Unlock();
    return beat;
}

// A note in tap-tempo mode. True when it was a tap (or a tap's release) and
// goes no further; false for an ordinary note.
bool TakeTap(const MIDIPACKET& packet)
{
    MidiClockState& clock = Clock();
    const int32_t now = SystemTime();
    const int16_t tapSource = clock.options.tapSource;
    const bool noteOn = packet.status == MIDI_KEYON && packet.data[1] != 0;
    const bool tapKey = TapKeyBeat(packet.data[0]) != 0;
    // Releases are swallowed like their taps. With a followed part that means each note-off,
    // otherwise just those of the tap keys.
    if (!noteOn)
        return tapSource != kTapKeyFromQueue || tapKey;
    if (tapSource == kTapKeyFromQueue && !tapKey)
        return false;

    if (clock.syncState == 0) {
        clock.syncState = 1;
        SetClockPosition(0, clock.clockStart);
        clock.countIn = clock.options.countInTaps.load();
    }
    int32_t beat = 1024;
    if (tapSource != kTapKeyFromQueue) {
        // During the count-in the queue is not read, and the beat stays a quarter.
        if (clock.syncState == 2 || clock.countIn <= 0)
            beat = FollowedPartBeat();
    } else {
        beat = TapKeyBeat(packet.data[0]);
    }

    // A tap closes the span begun by the tap before it, so the tempo comes from the stored
    // curTapLen, not from this tap's beat. 1024 units in 500 ms give 120 bpm, or 500000
    // microseconds, sent as the bytes 07 A1 20.
    if (clock.syncState == 2) {
        double bpm = 120.0;
        if (clock.curTapLen != 0) {
            const int32_t since = ClockDifference(now, clock.lastTapTime);
            // Two taps in the same millisecond would divide by zero; they count as 500 bpm.
            bpm = since == 0 ? 500.0 : double(clock.curTapLen) * 60.0 * 1000.0 / (double(since) * 1024.0);
        }
        const uint32_t microseconds = uint32_t(std::lround(60'000'000.0 / bpm));
        MIDIPACKET tempo{};
        // Taken before this span is added to tapTotal below, so the tempo event lies at the span's
        // start.
        tempo.time = clock.tapTotal;
        tempo.status = MIDI_METAEVENT;
        tempo.data[0] = 0x51;
        tempo.data[1] = 3;
        tempo.data[2] = uint8_t(microseconds >> 16);
        tempo.data[3] = uint8_t(microseconds >> 8);
        tempo.data[4] = uint8_t(microseconds);
        StoreReceived(tempo);
        clock.prevTapTime = int32_t(clock.lastTapTime);
        clock.lastTapTime = now;
        clock.tapUnits = int32_t(clock.curTapLen);
        clock.curTapLen = beat;
        clock.tapTotal += clock.tapUnits;
        return true;
    }

    // Counting in.
    const int16_t countInTaps = clock.options.countInTaps;
    // With a count-in of 2, the first two taps keep syncState at 1, the third sets it to 2 and the
    // fourth sends the first tempo event. With 0, the first tap sets it to 2 at once.
    const bool first = clock.countIn == countInTaps;
    if (first) {
        MIDIPACKET started{};
        started.status = MIDI_METAEVENT;
        started.data[0] = 0x7F;
        StoreReceived(started);
    }
    clock.syncState = clock.countIn > 0 ? 1 : 2;
    if (first && countInTaps != 0) {
        clock.lastTapTime = now;
        clock.prevTapTime = now;
        clock.curTapLen = beat;
        clock.tapUnits = beat;
    } else if (first) {
        // No count-in: the clock runs at the host's tempo from the first tap.
        clock.lastTapTime = now;
        // The factor msPerUnit is 16.16 fixed point: 1024 units at 32000 give 500 ms, so the
        // previous tap is placed half a second back.
        clock.prevTapTime = now - int32_t(std::lround(double(beat) * clock.options.msPerUnit / 65536.0));
        clock.curTapLen = beat;
        clock.tapUnits = beat;
    } else {
        clock.prevTapTime = int32_t(clock.lastTapTime);
        clock.lastTapTime = now;
        clock.tapUnits = int32_t(clock.curTapLen);
        clock.curTapLen = beat;
    }
    clock.countIn -= 1;
    return true;
}

void CountMidiClock()
{
    MidiClockState& clock = Clock();
    // The first clock after a start or continue sets the clock running and is itself counted.
    if (clock.syncState == 1)
        clock.syncState = 2;
    if (clock.syncState != 2)
        return;
    const int32_t now = SystemTime();
    clock.clockCount += 1;
    const int32_t interval = ClockDifference(now, clock.lastClockTime);
    clock.clockInterval = interval < 0 ? 0 : interval;
    clock.lastClockTime = now;
}

// 0x90 gives 1 and 0xF8 gives 7; a byte below 0x80 gives 15.
int MessageKind(uint8_t status)
{
    return status >= 0x80 ? status / 16 - 8 : kStrayDataKind;
}

// A set mask bit blocks. System messages need two: 0xF8 is held back when bit 7 of kindMask and
// bit 8 of systemMask are both set.
bool PassesFilter(const MIDIPACKET& packet)
{
    const MidiClockState& clock = Clock();
    const int kind = MessageKind(packet.status);
    if (!(clock.kindMask & (1u << kind)))
        return true;
    return kind == kSystemMessageKind && !(clock.systemMask & (1u << (packet.status & 0x0F)));
}

}  // namespace

void ReceivePacket(MIDIPACKET* packet, int source)
{
    if (!packet)
        return;
    MidiClockState& clock = Clock();
    const int16_t mode = clock.syncMode;
    switch (packet->status) {
    case MIDI_CLOCK:
        CountMidiClock();
        break;
    case MIDI_START:
        if (mode == 2) {
            clock.syncState = 1;
            SetClockPosition(0, clock.clockStart);
        }
        break;
    case MIDI_CONTINUE:
        if (mode == 2)
            clock.syncState = 1;
        break;
    case MIDI_STOP:
        if (mode == 2)
            clock.syncState = 0;
        break;
    case MIDI_SONGPOS: {
        // Two 7-bit halves, low one first, count sixteenths of 6 clocks: data 16 and 1 give 144
        // sixteenths, or 864 clocks.
        const int32_t sixteenths = (packet->data[1] & 0x7F) * 128 + (packet->data[0] & 0x7F);
        SetClockPosition(sixteenths * 6, clock.clockStart);
        break;
    }
    case MIDI_ACTIVESENSE:
        return;
    case MIDI_KEYOFF:
    case MIDI_KEYON:
        if (mode == 4 && TakeTap(*packet))
            return;
        break;
    default:
        break;
    }

    // Pitch events carry an age, which is taken off the current time. Under an outside or tapped
    // clock the arrival time is replaced by the current position. Otherwise arrival becomes
    // relative to the clock's start: 15000 with latency 5 and start 10000 gives 4995.
    if (source == kReceiveFromPitchInput)
        packet->time = GetCurrentMidiTime() - packet->time - clock.pitchInLatency;
    else if (mode == 2 || mode == 4)
        packet->time = GetCurrentMidiTime() - clock.midiInLatency;
    else
        packet->time = packet->time - clock.midiInLatency - clock.clockStart;

    // The input thread never waits for the timer: when the lock is busy the
    // packet is lost.
    if (!TryEnterGlobalLock())
        return;
    if (PassesFilter(*packet))
        StoreReceived(*packet);
    // Echo stands outside the filter: a packet kept from the host is still sent on. The host's
    // hook works on a copy, so the caller's packet keeps its contents.
    if (Driver().echoMode) {
        MIDIPACKET echo = *packet;
        HostGetEchoPacket(&echo);
        SendPacketNow(&echo);
    }
    LeaveGlobalLock();
}

}  // namespace stvmidi

extern "C" void StvMidiReceivePacket(MIDIPACKET* packet, int16_t source)
{
    stvmidi::ReceivePacket(packet, source);
}
