// Reading the MIDI input of a run, keeping the ring of beats that ties the
// driver's time to musical positions, and placing each stored packet in the
// measure being filled.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "stv/midifile/capturio_options.h"
#include "stv/midifile/capturio_run.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/options/click_settings.h"
#include "velmar/playback/stv_midi_binding.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// A key-on with velocity 0 is a release by MIDI convention, so it counts in IsNoteOff and not
// here.
bool IsNoteOn(const MIDIPACKET& p)
{
    return (p.status & 0xF0) == MIDI_KEYON && p.data[1] > 0;
}

bool IsNoteOff(const MIDIPACKET& p)
{
    return (p.status & 0xF0) == MIDI_KEYOFF || ((p.status & 0xF0) == MIDI_KEYON && p.data[1] == 0);
}

bool IsTempoMeta(const MIDIPACKET& p)
{
    return p.status == MIDI_METAEVENT && p.data[0] == 0x51;
}

// The result indexes the held-key tables. StorePacket lets tempo events through without a channel
// check, so a channel past the range falls back to 0.
int32_t ChannelOf(const MIDIPACKET& p)
{
    return p.virtChannel < kCaptureChannels ? int32_t(p.virtChannel) : 0;
}

void ShowBeatValues()
{
    CapturioRun& run = GetCapturioRun();
    if (!run.window)
        return;
    const CaptureTrigger& tap = GetCaptureOptions().tapTrigger;
    SetDlgItemInt(run.window, kCaptureBeatItem, UINT(tap.beatLength), TRUE);
    SetDlgItemInt(run.window, kCaptureSubdivisionItem, UINT(tap.subdivision), TRUE);
}

// The run has no later beat to place events against: one extrapolated
// beat takes the end mark's place.
void ExtrapolateBeat(int32_t at, const CaptureBeat& from)
{
    CapturioRun& run = GetCapturioRun();
    const int32_t next = CapturioRun::NextIndex(at);
    // The ring is full: the new end mark would land on the beat still being read.
    if (next == run.beatRead)
        return;
    // No beat is made past the last time or position a run counts (the
    // largest position marks the end): the packet waits for a beat of its
    // own, as it does when the run has no interval to go by.
    const int64_t time = int64_t(from.time) + run.lastIntervalTicks;
    const int64_t position = int64_t(from.position) + run.lastIntervalVdu;
    if (time > INT32_MAX || time < INT32_MIN || position >= INT32_MAX || position < INT32_MIN)
        return;
    // With the last beat at time 1000, position 1024 and intervals of 500 and 1024, the new beat
    // is 1500 at 2048. The slot after it becomes the end mark.
    run.Beat(at) = {int32_t(time), int32_t(position), 1};
    run.Beat(next) = CaptureBeat{};
    run.beatWrite = next;
}

// In tap mode the packet is control input (a meter key or the tap).
bool ConsumeTapInput(const MIDIPACKET& p)
{
    CapturioRun& run = GetCapturioRun();
    CaptureOptions& options = GetCaptureOptions();
    int k = 0;
    // Meter keys are tried before the tap. Such a key only leaves its beat length and subdivision
    // pending until the next tap; the quantize resolution alone changes at once.
    if (MatchMeterKey(p, &k)) {
        const CaptureTrigger& key = options.meterKeys[k];
        // A key without a beat or a subdivision would divide by zero.
        if (key.beatLength > 0 && key.subdivision > 0) {
            run.pendingBeatLength = key.beatLength;
            run.pendingSubdivision = key.subdivision;
            GetQuantizeSettings().resolution = key.subdivision;
            run.pendingMeter = true;
        }
        // Consumed even when its values were not usable, so a meter key does not end up among the
        // recorded notes.
        return true;
    }
    if (!MatchTrigger(p, options.tapTrigger, true))
        return false;
    // The first tap defines time 0 of the run; all later beat and packet times are counted from
    // it.
    if (!run.started) {
        run.started = true;
        run.startTicks = p.time;
    }
    const int32_t t = p.time - run.startTicks;
    // The beat goes in before the pending meter is applied, because AddCaptureBeat divides the
    // interval that ends at this tap by the values in tapTrigger. In the other order the new meter
    // would reach back over a beat already played.
    AddCaptureBeat(t, t == 0);
    if (run.pendingMeter) {
        options.tapTrigger.beatLength = run.pendingBeatLength;
        options.tapTrigger.subdivision = run.pendingSubdivision;
        options.tapTrigger.setByMeterKey = 1;
        run.pendingMeter = false;
        ShowBeatValues();
    }
    return true;
}

// The start and beat logic; true when it consumed the packet.
bool ConsumeControlPacket(const MIDIPACKET& p)
{
    CapturioRun& run = GetCapturioRun();
    const CaptureOptions& options = GetCaptureOptions();
    if (run.driverState == kCaptureExternalClock && (p.status == MIDI_START || p.status == MIDI_CONTINUE)) {
        run.started = true;
        AdvanceBeatClock();
        return true;
    }
    // In playback sync the first packet of any kind starts the run. Only the 0x7F meta event is
    // swallowed; any other packet goes on to StorePacket, which by then finds the run started.
    if (run.driverState == kCapturePlaybackSync && !run.started) {
        run.started = true;
        AdvanceBeatClock();
        return p.status == MIDI_METAEVENT && p.data[0] == 0x7F;
    }
    // The packet that starts the run is consumed and not recorded. startTicks must be set before
    // the clock advances, since SendCaptureClick adds it to each click time.
    if ((options.clickBeats || options.playStaves) && !run.started && MatchStartTrigger(p)) {
        run.started = true;
        run.startTicks = p.time;
        if (options.playStaves)
            PrimeCapturePlayback();
        else
            AdvanceBeatClock();
        return true;
    }
    if (options.IsTapMode())
        return ConsumeTapInput(p);
    return false;
}

// Filters a packet and appends it to the ring with its time made relative to the start of the run,
// the same zero the beats use.
void StorePacket(const MIDIPACKET& p)
{
    CapturioRun& run = GetCapturioRun();
    const bool note = IsNoteOn(p) || IsNoteOff(p);
    const bool tempo = IsTempoMeta(p);
    if (!note && !tempo && !GetCaptoContDataOptions().IsCapturedPacket(p))
        return;
    // Tempo events skip the channel, start and lead checks that everything else must pass.
    if (!tempo) {
        if (p.virtChannel >= kCaptureChannels || !run.channelFilter[p.virtChannel] || !run.started)
            return;
        // Playing slightly ahead of the start is kept: with leadTicks 200, a packet 150 ticks
        // early is stored at -150 and one 250 early is dropped.
        if (p.time - run.startTicks < -run.leadTicks)
            return;
    }
    MIDIPACKET stored = p;
    stored.time = p.time - run.startTicks;
    run.packets[size_t(run.packetWrite)] = stored;
    if (note)
        DrawCaptureCell(run.packetWrite, kCapturePacketGridItem, true);
    // The slot at packetWrite holds no packet but an empty one timed INT_MAX, so the ring carries
    // one packet less than its size and equal indices mean empty.
    run.packetWrite = CapturioRun::NextIndex(run.packetWrite);
    run.packets[size_t(run.packetWrite)] = MIDIPACKET{};
    run.packets[size_t(run.packetWrite)].time = INT_MAX;
    // A full ring loses its oldest unplaced packet.
    if (run.packetWrite == run.packetRead)
        run.packetRead = CapturioRun::NextIndex(run.packetRead);
}

}  // namespace

// Empties both rings, the held keys and the collected events without changing the size of the
// rings. The record list itself is not cleared; only its used count returns to 0.
void ResetCaptureInput()
{
    CapturioRun& run = GetCapturioRun();
    run.ClearHeld();
    std::fill(run.heldCount.begin(), run.heldCount.end(), int16_t(0));
    run.beatRead = run.beatWrite = 0;
    if (!run.beats.empty())
        run.Beat(0) = CaptureBeat{INT_MAX, INT_MAX, 0};
    run.packetRead = run.packetWrite = 0;
    if (!run.packets.empty()) {
        run.packets[0] = MIDIPACKET{};
        run.packets[0].time = INT_MAX;
    }
    // Zero intervals also keep PlaceCapturedEvents from extrapolating until it has passed from one
    // real beat to another.
    run.lastIntervalTicks = run.lastIntervalVdu = 0;
    run.previousBeatTime = run.previousBeatPosition = 0;
    run.pendingMeter = false;
    run.recordsUsed = 0;
    run.continuousData.RemoveRange(0, run.continuousData.GetCount());
    run.tempoPackets.RemoveRange(0, run.tempoPackets.GetCount());
}

// The control logic sees each packet first, because it may start the run, and StorePacket refuses
// notes until the run has started.
void OfferCapturedPacket(const MIDIPACKET& packet)
{
    if (!ConsumeControlPacket(packet))
        StorePacket(packet);
}

// The loose match takes the status alone, so any key will do for a note trigger, but controllers
// and program changes must also agree in their number. The exact match compares the number for
// every kind.
bool MatchTrigger(const MIDIPACKET& packet, const CaptureTrigger& trigger, bool exact)
{
    const uint8_t kind = uint8_t(packet.status & 0xF0);
    if (!exact) {
        if (packet.status != trigger.status)
            return false;
        return (kind != MIDI_CONTROLLER && kind != MIDI_PATCH_CHANGE) || packet.data[0] == trigger.data1;
    }
    if (packet.status != trigger.status || packet.data[0] != trigger.data1)
        return false;
    // The value counts only as zero or not zero: a trigger stored with velocity 64 is met by 1 or
    // 127 but not by a release with 0. Program changes have no second data byte to compare.
    if (kind != MIDI_PATCH_CHANGE && (packet.data[1] != 0) != (trigger.data2 != 0))
        return false;
    // The sustain pedal taps only when fully down.
    if (packet.status == MIDI_CONTROLLER && packet.data[0] == 64 && trigger.data2 != 0)
        return packet.data[1] == 127;
    return true;
}

// Modes 2 and 3 accept any packet at all; the other modes want an exact match with the start
// trigger.
bool MatchStartTrigger(const MIDIPACKET& packet)
{
    const int32_t mode = GetCaptureOptions().startMode;
    if (mode == 2 || mode == 3)
        return true;
    return MatchTrigger(packet, GetCaptureOptions().startTrigger, true);
}

// The first matching key wins, and index is written only on a match.
bool MatchMeterKey(const MIDIPACKET& packet, int* index)
{
    const CaptureOptions& options = GetCaptureOptions();
    if (!options.meterKeysOn)
        return false;
    for (int k = 0; k < kCaptureMeterKeys; ++k) {
        if (MatchTrigger(packet, options.meterKeys[k], true)) {
            if (index)
                *index = k;
            return true;
        }
    }
    return false;
}

// Moves the beat source on, then drains the driver's input. The result is true while any stored
// packet still waits to be placed, including those left from earlier calls.
bool ReadCaptureInput()
{
    CapturioRun& run = GetCapturioRun();
    const CaptureOptions& options = GetCaptureOptions();
    if (run.started) {
        if (run.driverState == kCapturePlaybackSync) {
            CapturePlaybackStep();
            AdvanceBeatClock();
        } else if (options.playStaves) {
            CapturePlaybackStep();
        } else if (options.clickBeats) {
            AdvanceBeatClock();
        }
    }
    // Mode 3 needs no key from the user: an empty packet stamped with the current time is sent,
    // and MatchStartTrigger takes any packet in this mode.
    if (options.startMode == 3 && run.driverState != kCaptureExternalClock &&
        run.driverState != kCapturePlaybackSync && !run.started && (options.clickBeats || options.playStaves)) {
        MIDIPACKET empty{};
        empty.time = StvMidiBinding::StvTimeMIDI(false);
        StvMidiBinding::StvXmit(kCaptureNoteQueue, &empty);
    }
    MIDIPACKET p{};
    while (StvMidiBinding::StvRcv(&p, false))
        OfferCapturedPacket(p);
    return run.packetRead != run.packetWrite;
}

void AdvanceBeatClock()
{
    CapturioRun& run = GetCapturioRun();
    if (run.driverState == kCaptureExternalClock || run.driverState == kCapturePlaybackSync) {
        // Every beat already due is added, but no click is sent. With an interval of 500, next
        // beat 0 and time 1200, the beats 0, 500 and 1000 go in and 1500 is next.
        while (StvMidiBinding::StvTimeMIDI(false) >= run.nextBeatTicks) {
            if (!AddCaptureBeat(run.nextBeatTicks, run.nextBeatTicks == 0))
                break;
            run.nextBeatTicks += run.beatIntervalTicks;
        }
        return;
    }
    // Without a positive interval the loop below would not move forward in time.
    if (run.beatIntervalTicks <= 0)
        return;
    // Here beats are made ahead of time, until the click queue or the beat ring has no more room.
    // nextBeatTicks moves only when both took the beat, so the next call resumes at the same one.
    while (SendCaptureClick(run.nextBeatTicks, run.nextBeatTicks + run.beatIntervalTicks, 0) &&
           AddCaptureBeat(run.nextBeatTicks, run.nextBeatTicks == 0))
        run.nextBeatTicks += run.beatIntervalTicks;
}

bool SendCaptureClick(int32_t t, int32_t next, int16_t beatNumber)
{
    // An interval of no length counts as sent, so it does not hold up the caller.
    if (next <= t)
        return true;
    int16_t size = 0;
    int16_t fill = 0;
    // Room is needed for the note-on and its note-off together: with a queue of 10, a fill of 7
    // passes and 8 is refused. Otherwise a click could be left sounding.
    if (!StvMidiBinding::StvReportMQ(kCaptureClickQueue, &size, &fill) || fill >= size - 2)
        return false;
    const CapturioRun& run = GetCapturioRun();
    const int kind = beatNumber == 1 ? 0 : 1;
    const int config = ClickSettings::GetConfig();
    MIDIPACKET on{};
    ClickSettings::MakeNoteOnPacket(&on, kind, config);
    on.time = t + run.startTicks;
    on.virtChannel = ClickSettings::GetChannel(kind, config);
    StvMidiBinding::StvXmit(kCaptureClickQueue, &on);
    if (ClickSettings::SendsNoteOff(config)) {
        MIDIPACKET off{};
        ClickSettings::MakeNoteOffPacket(&off, kind, config);
        // The click ends at the next beat at the latest: at t 1000 with duration 600 and next
        // 1500, the note-off goes to 1500. Adding startTicks turns run time back into driver time.
        off.time = std::min(t + int32_t(ClickSettings::GetDuration(kind, config)), next) + run.startTicks;
        off.virtChannel = on.virtChannel;
        StvMidiBinding::StvXmit(kCaptureClickQueue, &off);
    }
    return true;
}

// Adds the beat ending at t, split into steps of the tap subdivision. Step times lie half a step
// early, so each beat opens the stretch of time centred on its position; PlaceCapturedEvents takes
// the half step off again.
bool AddCaptureBeat(int32_t t, bool first)
{
    CapturioRun& run = GetCapturioRun();
    if (run.beats.empty())
        return false;
    auto write = [&](const CaptureBeat& beat) {
        run.Beat(run.beatWrite) = beat;
        DrawCaptureCell(run.beatWrite, kCaptureBeatGridItem, true);
        const int32_t next = CapturioRun::NextIndex(run.beatWrite);
        // Moving on would run into the beat being read, so the slot turns back into the end mark
        // and the write index stays.
        if (next == run.beatRead) {
            run.Beat(run.beatWrite) = CaptureBeat{};
            return false;
        }
        run.beatWrite = next;
        run.Beat(run.beatWrite) = CaptureBeat{};
        return true;
    };
    if (first) {
        run.previousBeatTime = t;
        run.previousBeatPosition = 0;
        return write({t, 0, 1});
    }
    const CaptureTrigger& tap = GetCaptureOptions().tapTrigger;
    const int32_t B = tap.beatLength;
    const int32_t S = tap.subdivision;
    // At least one step, also when the subdivision is 0 or longer than the beat.
    const int32_t n = std::max(S > 0 ? B / S : 1, int32_t(1));
    const int32_t dt = (t - run.previousBeatTime) / n;
    const int32_t dp = B / n;
    // With B 1024, S 256, the previous tap at 0 and t 1000, the beats are 125 at 256, 375 at 512,
    // 625 at 768 and 875 at 1024. Counting back from the end leaves the rounding of dt and dp in
    // the first step, so the last position is exactly B further on. Only the last of several steps
    // is an anchor.
    for (int32_t i = 1; i <= n; ++i) {
        const CaptureBeat beat{t - (n - i) * dt - dt / 2, run.previousBeatPosition + B - (n - i) * dp,
                               uint8_t(i == n && n > 1 ? 1 : 0)};
        if (!write(beat))
            return false;
    }
    // The unshifted time is kept, so the half step does not add up from beat to beat.
    run.previousBeatTime = t;
    run.previousBeatPosition += B;
    return true;
}

// Places the oldest waiting packet between the last beat at or before it and the first beat after
// it. True means the packet was taken from the ring; false means the ring is empty or no later
// beat is known yet, and the packet stays for another call.
bool PlaceCapturedEvents(int32_t* measureDuration, bool extrapolate)
{
    CapturioRun& run = GetCapturioRun();
    if (run.packetRead == run.packetWrite || run.beats.empty())
        return false;
    const MIDIPACKET packet = run.packets[size_t(run.packetRead)];
    // Beats go on only forwards, in time and in position: an interval that
    // does not (two subdivided taps can leave a beat earlier than the one
    // before it) would make beats that never pass a later packet.
    if (run.lastIntervalTicks <= 0 || run.lastIntervalVdu <= 0)
        extrapolate = false;
    CptrList& list = MainCptrList;
    int32_t p = run.beatRead;
    while (!run.Beat(p).IsEndMark() && run.Beat(p).time <= packet.time) {
        const CaptureBeat& read = run.Beat(run.beatRead);
        // An anchor beat leaves a marker in the record list, but only within the measure and after
        // a record that starts earlier and is no marker itself. The count test keeps the last slot
        // for the closing INT_MAX record.
        if (read.anchor && run.recordsUsed > 0 && run.recordsUsed < list.GetCount() - 1) {
            const int32_t at = read.position - run.measureStart;
            const CPTRRECORD* last = list.At(run.recordsUsed - 1);
            const bool lastIsMarker = last->start == last->end && last->key == 0;
            if (at <= *measureDuration && at > last->start && !lastIsMarker) {
                list.At(run.recordsUsed)->SetMarker(at);
                ++run.recordsUsed;
                list.At(run.recordsUsed)->Clear();
                list.At(run.recordsUsed)->start = list.At(run.recordsUsed)->end = INT_MAX;
            }
        }
        // beatRead follows only when a later beat is also reached, so it stays on the last beat
        // not after the packet. Moving it frees the slots behind it.
        if (p != run.beatRead) {
            DrawCaptureCell(run.beatRead, kCaptureBeatGridItem, false);
            run.beatRead = p;
        }
        p = CapturioRun::NextIndex(p);
        // Each pass can add one beat: with the last beat at 1000, an interval of 500 and a packet
        // at 2300, the beats 1500, 2000 and 2500 are made and the walk stops at 2500.
        if (run.Beat(p).IsEndMark() && extrapolate) {
            ExtrapolateBeat(p, run.Beat(run.beatRead));
        } else if (!run.Beat(p).IsEndMark()) {
            run.lastIntervalTicks = run.Beat(p).time - run.Beat(run.beatRead).time;
            run.lastIntervalVdu = run.Beat(p).position - run.Beat(run.beatRead).position;
        }
    }
    if (run.Beat(p).IsEndMark())
        return false;
    const bool on = IsNoteOn(packet);
    const bool off = IsNoteOff(packet);
    // A release does not close the measure, so its note can still be ended in the list where it
    // began. Any other packet first transcribes each measure already passed; the loop relies on
    // TranscribeCapturedMeasure moving measureEnd on.
    if (!off) {
        while (run.Beat(run.beatRead).position >= run.measureEnd)
            *measureDuration = TranscribeCapturedMeasure(*measureDuration, false, GetCaptureKeySpec(),
                                                         GetCaptureTimeSig());
    }
    const CaptureBeat r = run.Beat(run.beatRead);
    const CaptureBeat b = run.Beat(p);
    int32_t offset = 0;
    // Equal times occur when the packet precedes the beat being read, and it is then put on that
    // beat. Otherwise, with beats 125 at 256 and 375 at 512, a packet at 300 gives 179 - 128 = 51
    // and lands at 307.
    if (b.time != r.time) {
        const int64_t span = int64_t(b.position) - r.position;
        offset = int32_t(int64_t(packet.time - r.time) * span / (int64_t(b.time) - r.time) - span / 2);
    }
    // measureStart is read after the transcription above, which may have begun another measure.
    const int32_t base = r.position - run.measureStart;
    const int32_t c = ChannelOf(packet);
    const int32_t k = packet.data[0] & 0x7F;
    if (on) {
        // With the list full the note is dropped, but its packet still leaves the ring.
        if (run.recordsUsed < list.GetCount() - 1) {
            run.Held(c, k) = int16_t(run.recordsUsed);
            ++run.heldCount[size_t(c)];
            CPTRRECORD* record = list.At(run.recordsUsed);
            record->Clear();
            // A note played just ahead of the bar line starts at 0, while playedStart keeps the
            // true value: base 0 and offset -40 give 0 and -40.
            record->start = std::max(0, base + offset);
            record->playedStart = base + offset;
            record->playedKey = uint8_t(k);
            record->key = int16_t(k);
            record->noteWord = kCptrNoteBit;
            record->channel = uint8_t(packet.virtChannel);
            record->velocity = packet.data[1];
            if (GetCaptureScreen().showNote)
                GetCaptureScreen().showNote(*record);
            ++run.recordsUsed;
            CPTRRECORD* end = list.At(run.recordsUsed);
            end->Clear();
            end->start = end->end = INT_MAX;
        }
    } else if (off) {
        // A negative index means no note is held on this key, so a stray release changes nothing.
        const int16_t index = run.Held(c, k);
        if (index >= 0) {
            int32_t e = base;
            // The release fell beyond the measure. With duration 4096, base 4352 and offset 20,
            // CarryEndedNote gets 4372, while the record ends at 4096 and its playedEnd is 4116.
            if (e > *measureDuration) {
                CarryEndedNote(e + offset, index, *measureDuration);
                e = *measureDuration;
            }
            CPTRRECORD* record = list.At(index);
            record->end = std::max(0, e + offset > *measureDuration ? e : e + offset);
            record->playedEnd = e + offset;
            run.Held(c, k) = -1;
            if (run.heldCount[size_t(c)] > 0)
                --run.heldCount[size_t(c)];
        }
    } else {
        MIDIPACKET copy = packet;
        if (packet.status == MIDI_METAEVENT) {
            copy.time = packet.time - run.measureStart;
            run.tempoPackets.Add(copy);
        } else {
            copy.time = base + offset;
            run.continuousData.Add(copy);
        }
    }
    // StorePacket filled a cell only for notes, so only theirs are blanked, before the read index
    // leaves the slot.
    if (on || off)
        DrawCaptureCell(run.packetRead, kCapturePacketGridItem, false);
    run.packetRead = CapturioRun::NextIndex(run.packetRead);
    return true;
}

// Paints one cell of a 16 by 16 grid, and does nothing when the run has no window.
void DrawCaptureCell(int32_t index, int item, bool filled)
{
    const CapturioRun& run = GetCapturioRun();
    HWND control = run.window ? GetDlgItem(run.window, item) : nullptr;
    if (!control)
        return;
    RECT area{};
    GetClientRect(control, &area);
    area.left += 1;
    area.top += 1;
    area.right -= 1;
    area.bottom -= 1;
    // Two neighbouring ring slots share a cell, and the grid repeats every 512 slots: index 70 is
    // cell 35, column 3 of row 2, and index 600 wraps to cell 44.
    const int32_t cell = (index / 2) & 0xFF;
    const int32_t column = cell % 16;
    const int32_t row = cell / 16;
    const int32_t W = area.right - area.left;
    const int32_t H = area.bottom - area.top;
    // Both edges inclusive.
    const RECT box{area.left + column * W / 16, area.top + row * H / 16, area.left + (column + 1) * W / 16,
                   area.top + (row + 1) * H / 16};
    HDC dc = GetDC(control);
    if (!dc)
        return;
    // The system owns these brushes, so they must not be deleted here.
    FillRect(dc, &box, GetSysColorBrush(filled ? COLOR_WINDOWTEXT : COLOR_WINDOW));
    ReleaseDC(control, dc);
}
