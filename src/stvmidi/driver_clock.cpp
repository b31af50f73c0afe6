/*
 * Keeps the driver's time and sends queued packets once that time reaches them. A one-shot
 * platform timer runs MMETimerCallBack, which lets the host queue packets and then drains the
 * output queues; the drain arms the next one-shot from the oldest packet still waiting.
 * GetCurrentMidiTime derives the time from the system clock, counted MIDI clocks or taps,
 * depending on the sync mode in the shared clock state. A drain holds the global lock and takes
 * each queue's own lock inside it. StartMidiTimer has to succeed first: while the timer is stopped
 * no event is armed.
 */
#include "stvmidi/driver_clock.h"

#include "stvmidi/driver_clock_state.h"
#include "stvmidi/receive_path.h"
#include "win32/mmsystem.h"
#include "win32/winuser.h"

#include <cmath>
#include <chrono>
#include <thread>

#include "stvmidi/driver_exports.h"
#include "stvmidi/driver_state.h"
#include "stvmidi/host_callbacks.h"
#include "stvmidi/midi_queue.h"
#include "stvmidi/pitch_input.h"
#include "stvmidi/sub_drivers.h"

namespace stvmidi {

namespace {

// NextPacketDelay answers this when the output queues are empty; the places that arm from it then
// wait one period instead.
constexpr int32_t kNoPacketDue = 0x7FFFFFFF;
// Caps the wait for a queued packet, so one queued later with an earlier time is not held up by a
// long one-shot.
constexpr int32_t kMaxDrainLookAhead = 5;

MidiClockState& g_clock = Clock();

// 24 clocks span 1024 engine units, so one clock is 128/3 units. With 24 clocks counted, 20 ms per
// clock and 10 ms since the last one: (10 + 24 * 20) * 128 / 60 = 1045. The arithmetic is 64-bit
// because the product can pass the 32-bit range.
int32_t ClockUnits(int32_t clocks, int32_t interval, int32_t elapsed)
{
    // With no interval there is nothing to interpolate, and dividing by it would fail: the whole
    // clocks alone give the position.
    if (interval != 0)
        return int32_t((int64_t(elapsed) + int64_t(clocks) * interval) * 128 / (3 * int64_t(interval)));
    return int32_t(int64_t(clocks) * 128 / 3);
}

void TimerTick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    // An event that slipped in while the timer was being stopped does nothing.
    if (Driver().timerRunning)
        MMETimerCallBack(0, 0, 0, 0, 0);
}

// The one pending one-shot event that ticks the drain. Armed only while the
// timer runs; a failed request leaves no event, and the clock stops ticking.
void ArmTimer(int32_t delay)
{
    if (!Driver().timerRunning)
        return;
    // The new id overwrites the stored one, so callers run KillTimerEvent first; an event still
    // pending would go on with no id left to kill it by.
    g_clock.timerId = timeSetEvent(UINT(delay < 1 ? 1 : delay), 1, TimerTick, 0, TIME_ONESHOT | TIME_KILL_SYNCHRONOUS);
}

void KillTimerEvent()
{
    // Reads and clears the id in one step, so two threads arriving together cannot both kill the
    // same event.
    const uint32_t id = g_clock.timerId.exchange(0);
    if (id != 0)
        timeKillEvent(id);
}

int32_t NextPacketDelay()
{
    // Tap mode ticks at the fixed period whatever is queued, which also keeps the space bar
    // polled.
    if (g_clock.syncMode == 4)
        return g_clock.period;
    const int32_t now = GetCurrentMidiTime();
    int32_t earliest = kNoPacketDue;
    bool any = false;
    for (int16_t q = kFirstOutputQueue; q <= kLastOutputQueue; ++q) {
        MIDIQUE* queue = Queue(q);
        queue->Lock();
        if (const MIDIPACKET* oldest = queue->Oldest()) {
            if (!any || oldest->time < earliest)
                earliest = oldest->time;
            any = true;
        }
        queue->Unlock();
    }
    if (!any)
        return kNoPacketDue;
    // Subtracted in 64 bits, so times far apart do not overflow. With now = 1000, a packet at 1003
    // gives 3, one at 1200 gives 5, and an overdue one at 990 gives -10, which sends the drain
    // round again at once.
    const int64_t delay = int64_t(earliest) - now;
    return int32_t(delay < kMaxDrainLookAhead ? delay : kMaxDrainLookAhead);
}

// Such a packet is offered to the host even while send-back is off.
bool IsApprovalMarker(const MIDIPACKET& packet)
{
    return packet.status == MIDI_METAEVENT && packet.data[0] == 0x7F && packet.data[1] == 1 &&
           (packet.flags & kMidiPacketMarker);
}

// Handles the oldest packet of a queue whose lock the caller holds.
void DrainOnePacket(MIDIQUE& queue, const MIDIPACKET& packet)
{
    // A packet without status and data bytes is a stamp for the queue itself and is not sent. The
    // measure is stored low byte first: 44 and 1 make 44 + 256 = 300.
    if (packet.status == 0 && packet.dataBytes == 0) {
        const uint16_t kind = packet.flags & kMidiPacketControlKindMask;
        if (kind == kMidiPacketMarkStamp) {
            queue.markMeasure = int16_t(packet.data[0] + 256 * packet.data[1]);
            queue.markPosition = MidiPacketValue(packet);
            queue.markEtime = packet.etime;
            queue.anchorTime = packet.time;
            queue.anchorEtime = packet.etime;
        } else if (kind == kMidiPacketPassStamp) {
            queue.markPass = int16_t(MidiPacketValue(packet) & 0xFFFF);
        }
    } else if (packet.status == MIDI_METAEVENT && packet.data[0] == 0x51 && packet.data[1] == 0) {
        // The new rate counts from this packet on. If the anchor stayed behind, StvEtimeMIDI would
        // apply the rate to the time already played as well.
        queue.anchorTime = packet.time;
        queue.anchorEtime = packet.etime;
        queue.rate = MidiPacketValue(packet);
    } else if (packet.status == MIDI_METAEVENT && packet.data[0] == 0x7F && packet.data[1] == 0 &&
               (packet.flags & kMidiPacketMarker)) {
        HostStartMovie(0x10000, packet.time);
    } else if (packet.status == MIDI_CLOCK && packet.data[0] == 1) {
        // Moves the queue's last etime without sending anything.
        queue.lastEtime = packet.etime;
    } else {
        if (!(packet.flags & kMidiPacketKeepLastEtime))
            queue.lastEtime = packet.etime;
        g_clock.sendingDuePacket = true;
        SendPacketNow(&packet);
        g_clock.sendingDuePacket = false;
    }
}

void SendSilencingControllers(bool full)
{
    struct Silencer {
        uint8_t status, data0, data1;
        bool fullOnly;
    };
    // The wheel's data bytes are low then high: 0 + 64 * 128 = 8192, the middle of its 14-bit
    // range.
    static const Silencer kSilencers[] = {
        {MIDI_CONTROLLER, 64, 0, false},   // sustain pedal off
        {MIDI_CONTROLLER, 123, 0, false},  // all notes off
        {MIDI_PITCHWHEEL, 0, 64, false},   // pitch wheel to the centre
        {MIDI_CONTROLLER, 12, 0, true},
        {MIDI_CONTROLLER, 91, 0, true},    // reverb send 0
    };
    for (const Silencer& s : kSilencers) {
        if (s.fullOnly && !full)
            continue;
        MIDIPACKET packet{};
        packet.virtChannel = kMidiAllChannels;
        packet.dataBytes = 2;
        packet.status = s.status;
        packet.data[0] = s.data0;
        packet.data[1] = s.data1;
        SendPacketNow(&packet);
    }
    // The input thread's echo sends through the same ports under the global
    // lock: a port is silenced only while no echo goes through it.
    EnterGlobalLock();
    for (int16_t i = 0; i < kMidiSubDriverCount; ++i) {
        SUBDRIVER& entry = SubDriver(i);
        if (entry.open && entry.ops.Silence)
            entry.ops.Silence();
    }
    LeaveGlobalLock();
}

}  // namespace

MidiClockState& Clock()
{
    static MidiClockState clock;
    return clock;
}

int32_t SystemTime()
{
    return int32_t(timeGetTime());
}

// Subtracting as unsigned keeps the result right across the wrap: from 2147483647 to -2147483648
// is 1 ms. Plain signed subtraction would overflow there.
int32_t ClockDifference(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) - uint32_t(b));
}

// Clearing the interval stops interpolation until a new one is measured. The position is cut to
// whole clocks: 2048 units give 48, and 1000 units give 23.
void SetClockPosition(int32_t clocks, int32_t position)
{
    MidiClockState& clock = Clock();
    clock.lastClockTime = 0;
    clock.clockInterval = 0;
    clock.clockCount = clocks + int32_t(int64_t(position) * 24 / 1024);
}

bool StartMidiTimer()
{
    MidiDriverState& driver = Driver();
    if (driver.timerRunning)
        return true;
    TIMECAPS caps{};
    if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR)
        return false;
    // Held in 64 bits so the unsigned device limits compare correctly with the signed setting. The
    // last two clamps make the result fit the 16-bit period and never be zero.
    int64_t period = driver.timerPeriodSetting;
    if (period > int64_t(caps.wPeriodMax))
        period = caps.wPeriodMax;
    if (period < int64_t(caps.wPeriodMin))
        period = caps.wPeriodMin;
    if (period < 1)
        period = 1;
    if (period > 0xFFFF)
        period = 0xFFFF;
    g_clock.period = uint16_t(period);
    if (timeBeginPeriod(g_clock.period) != TIMERR_NOERROR)
        return false;
    // Set before the calls below: while it is false ArmTimer arms nothing, the time reads 0 and
    // ResetMidiTime does nothing.
    driver.timerRunning = true;
    KillTimerEvent();
    const int32_t delay = NextPacketDelay();
    // The period is the shortest wait: with a period of 4, a delay of 2 becomes 4 and a delay of 5
    // stays 5.
    ArmTimer(delay == kNoPacketDue || delay < g_clock.period ? int32_t(g_clock.period) : delay);
    ResetMidiTime();
    return true;
}

void StopMidiTimer()
{
    MidiDriverState& driver = Driver();
    if (!driver.timerRunning)
        return;
    // Marked stopped first, so a tick in progress arms nothing new; the kill
    // then waits for that tick to end.
    driver.timerRunning = false;
    KillTimerEvent();
    KillTimerEvent();  // one armed by that tick before it saw the stop
    // Must get the same value that timeBeginPeriod got, so the period may not change while the
    // timer runs.
    timeEndPeriod(g_clock.period);
}

// The unit depends on the mode: milliseconds in modes 0 and 1, engine units in modes 2 and 4. A
// time supplied by the host's offline render takes precedence over each of them.
int32_t GetCurrentMidiTime()
{
    if (!Driver().timerRunning)
        return 0;
    int32_t offline = 0;
    if (g_clock.options.offlineTime && HostTimeForOffline(&offline))
        return offline;
    switch (g_clock.syncMode) {
    case 0:
    case 1: {
        int32_t t = ClockDifference(SystemTime(), g_clock.clockStart);
        if (g_clock.options.movieSync)
            t = HostTimeForMovieSync(t);
        return t;
    }
    case 2: {
        if (g_clock.syncState < 2)
            return ClockUnits(g_clock.clockCount, 0, 0);
        int32_t elapsed = ClockDifference(SystemTime(), g_clock.lastClockTime);
        if (elapsed < 0)
            elapsed = 0;
        // When the next clock is late, time waits at that clock's position instead of running past
        // it. With 24 clocks and a 20 ms interval, 35 ms elapsed counts as 20 and gives 1066, the
        // position of clock 25.
        if (elapsed > g_clock.clockInterval)
            elapsed = g_clock.clockInterval;
        return ClockUnits(g_clock.clockCount, g_clock.clockInterval, elapsed);
    }
    case 4: {
        int32_t t = g_clock.tapTotal;
        const int32_t tapInterval = ClockDifference(g_clock.lastTapTime, g_clock.prevTapTime);
        if (g_clock.syncState >= 2 && tapInterval != 0) {
            // Spreads one tap's units over the interval between the last two taps. With 1024 units
            // and taps 500 ms apart, 250 ms after the last tap adds 512. The cap stops one unit
            // short of the current tap's length, so a late tap holds the time there.
            int64_t f = int64_t(ClockDifference(SystemTime(), g_clock.lastTapTime)) * g_clock.tapUnits / tapInterval;
            if (f > g_clock.curTapLen - 1)
                f = g_clock.curTapLen - 1;
            t += int32_t(f);
        }
        return t;
    }
    default:
        return 0;
    }
}

int32_t ResetMidiTime()
{
    if (Driver().timerRunning)
        StvSetMIDITimer(0);
    return 0;
}

// Leaves the tap times and the tap total alone; StvSetMIDITimer(0) clears the total in mode 4.
void ResetExternalSync()
{
    g_clock.syncState = 0;
    g_clock.countIn = 0;
    g_clock.clockCount = 0;
    g_clock.clockInterval = 0;
    g_clock.lastClockTime = 0;
}

bool SendPacketNow(const MIDIPACKET* packet)
{
    if (!packet)
        return false;
    if (Driver().sendBack || IsApprovalMarker(*packet)) {
        if (!HostApproveXmit(packet))
            return true;  // kept back by the host
    }
    bool sent = true;
    // Ports are opened and closed under this lock too, so none changes state in the middle of the
    // loop.
    EnterGlobalLock();
    for (int16_t i = 0; i < kMidiSubDriverCount; ++i) {
        SUBDRIVER& entry = SubDriver(i);
        if (!entry.open || !entry.ops.Send)
            continue;
        // One failure does not keep the packet from the remaining sub-drivers. The error code
        // stays until StvErrorMIDI fetches it.
        if (!entry.ops.Send(packet)) {
            entry.errorCode = 1;
            sent = false;
        }
    }
    LeaveGlobalLock();
    return sent;
}

void DrainOutputQueues()
{
    // Down, busy on another thread, or already draining on this one: the
    // packets wait for the next tick.
    const bool locked = TryEnterGlobalLock();
    // The global lock lets its owning thread in again, so it cannot stop a nested drain by itself;
    // inDrain does that.
    if (!locked || g_clock.inDrain) {
        KillTimerEvent();
        ArmTimer(g_clock.period);
        if (locked)
            LeaveGlobalLock();
        return;
    }
    g_clock.inDrain = true;
    for (;;) {
        // Read once per pass, so the queues are all judged against the same moment.
        const int32_t now = GetCurrentMidiTime();
        bool last = false;
        for (int16_t q = kFirstOutputQueue; q <= kLastOutputQueue; ++q) {
            MIDIQUE& queue = *Queue(q);
            queue.Lock();
            while (const MIDIPACKET* oldest = queue.Oldest()) {
                // An external clock that is not running yet holds the packets back; the queues are
                // looked at again one period later.
                if ((g_clock.syncMode == 2 || g_clock.syncMode == 4) && g_clock.syncState < 2) {
                    KillTimerEvent();
                    ArmTimer(g_clock.period);
                    last = true;
                    break;
                }
                if (now < oldest->time)
                    break;
                const MIDIPACKET packet = *oldest;
                // The queue stays locked and the packet stays in it until it is handled, so
                // StvXmitEmpty cannot count the queue as empty before its last packet has been
                // dealt with.
                DrainOnePacket(queue, packet);
                queue.RemoveOldest();
            }
            queue.Unlock();
        }
        if (last)
            break;
        KillTimerEvent();
        const int32_t delay = NextPacketDelay();
        // Something came due during this pass: another pass with a fresh time sends it without
        // waiting for a tick.
        if (delay <= 0)
            continue;
        ArmTimer(delay == kNoPacketDue || delay < g_clock.period ? int32_t(g_clock.period) : delay);
        break;
    }
    // Cleared before the lock is released, or another thread could take the lock, find the flag
    // set and put off its drain.
    g_clock.inDrain = false;
    LeaveGlobalLock();
}

}  // namespace stvmidi

using namespace stvmidi;

extern "C" {

int16_t StvSyncMIDI(int16_t mode)
{
    for (int16_t i = 0; i < kMidiSubDriverCount; ++i) {
        SUBDRIVER& entry = SubDriver(i);
        // Sub-drivers that do not follow external sync are set to mode 0 whatever mode the clock
        // uses.
        if (entry.present && entry.ops.SetSyncMode)
            entry.ops.SetSyncMode(entry.syncAware == 1 ? mode : 0);
    }
    g_clock.syncMode = mode;
    return mode;
}

void StvSetSyncOptions(const MidiSyncOptions* options)
{
    if (!options)
        return;
    g_clock.options.version = options->version;
    g_clock.options.tapSource = options->tapSource;
    g_clock.options.spaceBarTaps = options->spaceBarTaps;
    g_clock.options.countInTaps = options->countInTaps;
    g_clock.options.msPerUnit = options->msPerUnit;
    g_clock.options.movieSync = options->movieSync;
    g_clock.options.offlineTime = options->version >= 1 ? options->offlineTime : 0;
}

int16_t StvFilterMIDI(int16_t kindMask, int16_t systemMask)
{
    g_clock.kindMask = uint16_t(kindMask);
    g_clock.systemMask = uint16_t(systemMask);
    return kindMask;
}

int32_t StvTimeMIDI(bool reset)
{
    return reset ? ResetMidiTime() : GetCurrentMidiTime();
}

int32_t StvSetMIDITimer(int32_t time)
{
    switch (g_clock.syncMode) {
    case 2:
        g_clock.clockStart = time;
        SetClockPosition(0, time);
        return time;
    case 4:
        g_clock.clockStart = time;
        if (time == 0)
            g_clock.tapTotal = 0;
        SetClockPosition(0, time / 1024);
        return time;
    default:
        // Picks the start so that the clock reads the given time now: at system time 50000,
        // setting 2000 stores 48000. This mode answers the stored start, not the time passed in.
        g_clock.clockStart = ClockDifference(SystemTime(), time);
        return g_clock.clockStart;
    }
}

int32_t StvEtimeMIDI(int16_t queue, int16_t* markMeasure, int32_t* markEtime, int32_t* markPosition,
                     int32_t* position, int16_t* markPass)
{
    MIDIQUE* q = Queue(queue);
    // The output arguments stay untouched for an unknown queue.
    if (!q)
        return 0;
    // The drain rewrites the stamps under the queue's lock: they are read
    // under it too, so the anchor's time, rate and position always belong
    // together.
    q->Lock();
    const int16_t measure = q->markMeasure;
    const int32_t measureEtime = q->markEtime;
    const int32_t measurePosition = q->markPosition;
    const int16_t pass = q->markPass;
    const int32_t anchorTime = q->anchorTime;
    const int32_t rate = q->rate;
    const int32_t anchorEtime = q->anchorEtime;
    const int32_t lastEtime = q->lastEtime;
    q->Unlock();
    if (markMeasure)
        *markMeasure = measure;
    if (markEtime)
        *markEtime = measureEtime;
    if (markPosition)
        *markPosition = measurePosition;
    if (markPass)
        *markPass = pass;
    const bool external = g_clock.syncMode == 2 || g_clock.syncMode == 4;
    const int32_t now = GetCurrentMidiTime();
    if (position) {
        if (external) {
            *position = now;
        } else {
            // The rate is 16.16 fixed point, in engine units per millisecond. At 131072 (2 units
            // per ms), 500 ms after the anchor is 1000 units past its etime.
            const double units = double(int64_t(now) - anchorTime) * rate / 65536.0;
            *position = int32_t(std::round(units)) + anchorEtime;
        }
    }
    // Outside external sync this is the etime last recorded by the drain, so it moves in steps
    // while the position above moves smoothly.
    return external ? now : lastEtime;
}

bool StvXmit(int16_t queue, const MIDIPACKET* packet)
{
    // Bypasses the queues: the packet goes out on the caller's thread at once, whatever its time
    // says.
    if (queue == -1)
        return SendPacketNow(packet);
    MIDIQUE* q = Queue(queue);
    return q && q->Put(packet, false);
}

bool StvXmitEmpty(bool wait)
{
    // Fills all five counts even after finding a packet, because the wait below compares them one
    // by one.
    auto outputCounts = [](uint16_t counts[5]) {
        bool empty = true;
        for (int16_t q = kFirstOutputQueue; q <= kLastOutputQueue; ++q) {
            // The drain takes packets away under the queue's lock.
            MIDIQUE* queue = Queue(q);
            queue->Lock();
            counts[q - kFirstOutputQueue] = queue->count;
            queue->Unlock();
            empty = empty && counts[q - kFirstOutputQueue] == 0;
        }
        return empty;
    };
    uint16_t snapshot[5];
    if (outputCounts(snapshot) || !wait)
        return outputCounts(snapshot);
    // Waits while the queues keep moving; gives up when none moved for 5 s.
    for (;;) {
        const DWORD deadline = GetTickCount() + 5000;
        uint16_t now[5];
        // The signed difference keeps the deadline right when the tick count wraps.
        while (int32_t(GetTickCount() - deadline) < 0) {
            if (outputCounts(now))
                return true;
            // The timer thread needs the processor to empty the queues.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        outputCounts(now);
        bool moved = false;
        for (int k = 0; k < 5; ++k)
            moved = moved || now[k] != snapshot[k];
        if (!moved)
            return false;
        for (int k = 0; k < 5; ++k)
            snapshot[k] = now[k];
    }
}

bool StvKillMIDI(bool full)
{
    // The tick goes first and the queues are emptied before silencing, so waiting notes do not
    // start up again after it.
    KillTimerEvent();
    for (int16_t q = kFirstOutputQueue; q <= kTapBeatQueue; ++q)
        StvZeroQueue(q);
    SendSilencingControllers(full);
    // A kill is also how a play relocates (Start or Song Position of an
    // external clock): while the timer runs its tick is armed again, so the
    // packets queued next leave.
    if (Driver().timerRunning) {
        KillTimerEvent();
        ArmTimer(g_clock.period);
    }
    return true;
}

void StvMIDIPlay()
{
    DrainOutputQueues();
}

void MMETimerCallBack(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    PollPitchRecognition();
    if (g_clock.syncMode == 4 && g_clock.options.spaceBarTaps) {
        const bool down = (GetAsyncKeyState(VK_SPACE) & 0x8000) != 0;
        // Only a change of the key makes a packet: holding the bar down gives one key-on, letting
        // go one key-off.
        if (down != g_clock.spaceWasDown) {
            MIDIPACKET tap{};
            tap.dataBytes = 2;
            tap.status = down ? MIDI_KEYON : MIDI_KEYOFF;
            tap.data[0] = 60;
            tap.data[1] = down ? 60 : 0;
            ReceivePacket(&tap, kReceiveFromMidiInput);
            g_clock.spaceWasDown = down;
        }
    }
    // The host fills the queues before the drain, so a packet placed now and already due leaves in
    // this same tick.
    HostPlacePacketsOnMidiQueue();
    DrainOutputQueues();
}

}  // extern "C"
