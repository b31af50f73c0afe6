/*
 * Turns queued play packets into MIDI packets for the driver's placement queue, live from a timer
 * callback or silently when playback is advanced to a target. Both paths look at the first packet
 * in the queue, work out its position and time from the last committed step and the current tempo,
 * convert it, then commit the step and remove the packet. When a conversion returns false, the
 * step stays uncommitted and the packet queued, so the same packet is tried again. Positions,
 * times, the tempo anchor, clocks and marks are shared through one state object, while routes,
 * channels and staves belong to the PlayState handed in.
 */
#include "velmar/playback/packet_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "velmar/playback/play_list.h"
#include "velmar/playback/play_queue.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/playback/time_map_store.h"
#include "velmar/util/engine_math.h"
#include "win32/winbase.h"

namespace {

// The rate and inverse of the tempo are not kept here but behind GetPlacementTempo();
// tempoRateExact is their companion and has to change along with them.
PlacementState ThePlacementState;

// How a packet's value is read. With neither mode set, most kinds add the value to the current
// one, while a scaled tempo leaves the rate as it is. Per mille matters to the scaled tempo alone.
enum : uint16_t {
    kPlacementAbsolute = 1,
    kPlacementPerMille = 2,
};

uint16_t PlacementValueMode(const PLAYPACKET& packet)
{
    return packet.flags & kPlayPacketValueModeMask;
}

int32_t PlacementClamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// Brings a 64-bit sum or product into range before it is cast to 32 bits, so a huge tempo change
// saturates instead of wrapping round.
int64_t PlacementClamp64(int64_t value)
{
    return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value;
}

// Joins two 16-bit words, low word first. Each goes through uint16_t so that a negative low word
// does not spread its sign: words -1 and 0 give 65535, not -1.
int32_t PlacementWords32(const PLAYPACKET& packet, int first)
{
    return int32_t(uint32_t(uint16_t(packet.data[first])) | uint32_t(uint16_t(packet.data[first + 1])) << 16);
}

// In these two modes packets are stamped with positions instead of milliseconds, and tempo packets
// are ignored.
bool PlacementTapSync(int32_t mode)
{
    return mode == 2 || mode == 4;
}

// Free places in the placement queue; 0 when the driver does not answer.
// The driver's ring always keeps one of its slots empty, so a queue of
// capacity n holds n - 1 packets: counting that slot as free would let the
// last copy of a doubled packet fail after the others went out.
int32_t PlacementQueueRoom()
{
    int16_t capacity = 0;
    int16_t count = 0;
    if (!StvMidiBinding::StvReportMQ(kPlacementQueue, &capacity, &count))
        return 0;
    const int32_t room = int32_t(capacity) - 1 - int32_t(count);
    return room > 0 ? room : 0;
}

// The packet on the route's channel and its doubling channels, all or
// nothing: when the queue lacks room for every copy none is sent.
bool TransmitWithDoubling(const OUTPUTROUTESTATE* route, const MIDIPACKET& packet)
{
    // Without a route there is nothing to send, which counts as success so that the caller does
    // not try the packet again.
    if (route == nullptr)
        return true;
    // A doubling of -1 means none, so one to three places are needed.
    int32_t needed = 1;
    needed += route->doubling1 != -1 ? 1 : 0;
    needed += route->doubling2 != -1 ? 1 : 0;
    // Checked before the first copy: a false makes the caller repeat the whole packet, and copies
    // already sent would then sound twice.
    if (PlacementQueueRoom() < needed)
        return false;
    if (!StvMidiBinding::StvXmit(kPlacementQueue, &packet))
        return false;
    for (int16_t doubling : {route->doubling1, route->doubling2}) {
        if (doubling == -1)
            continue;
        MIDIPACKET copy = packet;
        copy.virtChannel = uint16_t(doubling);
        if (!StvMidiBinding::StvXmit(kPlacementQueue, &copy))
            return false;
    }
    return true;
}

// Takes times, flags and the remaining data bytes from the base packet, and replaces just the
// channel, the status and the first two data bytes.
MIDIPACKET PlacementChannelPacket(const MIDIPACKET& base, uint16_t channel, uint8_t status, uint8_t dataBytes,
                                  uint8_t data0, uint8_t data1)
{
    MIDIPACKET packet = base;
    packet.virtChannel = channel;
    packet.status = status;
    packet.dataBytes = dataBytes;
    packet.data[0] = data0;
    packet.data[1] = data1;
    return packet;
}

// The bank selects and program changes of a patch, in the order devices
// expect them, each with its doublings.
bool TransmitPatchPackets(const OUTPUTROUTESTATE* route, const PatchSpec& patch, const MIDIPACKET& base)
{
    const uint8_t kind = patch.GetKind();
    const uint16_t channel = base.virtChannel;
    // Controller 0 is the high half of a MIDI bank select and 32 the low half. A bank select takes
    // effect at the next program change, so both must go out ahead of the program.
    if ((kind == kPatchBankMsbLsb || kind == kPatchBankMsb) &&
        !TransmitWithDoubling(route, PlacementChannelPacket(base, channel, MIDI_CONTROLLER, 2, 0, patch.GetBankMSB())))
        return false;
    if ((kind == kPatchBankMsbLsb || kind == kPatchBankLsb) &&
        !TransmitWithDoubling(route, PlacementChannelPacket(base, channel, MIDI_CONTROLLER, 2, 32, patch.GetBankLSB())))
        return false;
    // For this kind the low bank byte holds a first program number, sent ahead of the real one.
    if (kind == kPatchTwoPrograms &&
        !TransmitWithDoubling(route, PlacementChannelPacket(base, channel, MIDI_PATCH_CHANGE, 1, patch.GetBankLSB(), 0)))
        return false;
    return TransmitWithDoubling(route, PlacementChannelPacket(base, channel, MIDI_PATCH_CHANGE, 1, patch.GetProgram(), 0));
}

// What a kind's chase bit is; 0 for kinds the chase does not send.
uint16_t PlacementChaseBit(uint8_t kind)
{
    switch (kind) {
    case MIDI_PATCH_CHANGE:
        return kChasePatches;
    case MIDI_CONTROLLER:
        return kChaseControllers;
    case MIDI_PITCHWHEEL:
        return kChasePitchBend;
    case MIDI_PRESSURE:
        return kChasePressure;
    default:
        return 0;
    }
}

// Sends when sending, or at once when the chase asks for the kind. False
// only when a transmit failed.
template <typename Transmit>
bool PlacementSendOrChase(bool send, uint8_t kind, MIDIPACKET packet, Transmit transmit)
{
    if (send)
        return transmit(packet);
    // The packet was taken by value, so changing its time here does not touch the caller's copy.
    if ((ThePlacementState.chaseMask & PlacementChaseBit(kind)) != 0) {
        packet.time = kPlacementTimeAtOnce;
        return transmit(packet);
    }
    // Sending nothing is still success: the caller goes on to store the new value, which is how
    // the silent advance keeps track of channel state.
    return true;
}

// A tempo change (kinds 1 and 10) from its new rate on. The new tempo takes
// effect only after its anchor packet went out, so a retried packet never
// applies a relative change twice.
bool PlacementApplyTempo(bool send, int32_t dueTime, int32_t position, int32_t rate, bool recordTimeMap)
{
    PlacementState& s = ThePlacementState;
    // A change that would stop the music (a rate of 0 or below) falls back
    // to the document's base tempo.
    int32_t newRate = rate;
    double newExact = rate;
    if (newRate <= 0)
        newRate = GetDocumentBaseTempoRate(&newExact);
    // Rate and inverse are 16.16 fixed point, with 65536 standing for 1.0: units per millisecond
    // and milliseconds per unit.
    const int32_t newInverse = InvertTempoRatio(newRate);
    if (send) {
        // The anchor tells the driver from which time and position the new rate holds. 0x51 is the
        // type of the tempo meta event in standard MIDI files.
        MIDIPACKET anchor{};
        anchor.time = dueTime;
        anchor.etime = position;
        anchor.status = MIDI_METAEVENT;
        anchor.data[0] = 0x51;
        anchor.data[1] = 0;
        SetMidiPacketValue(anchor, newRate);
        if (!StvMidiBinding::StvXmit(kPlacementQueue, &anchor))
            return false;
    } else if (recordTimeMap) {
        // The place in the measure is counted from the last mark. With a mark at position 1000
        // that starts its measure at 0, a change at position 1240 is recorded at 240.
        RecordTimeMapEntry(kTimeMapTempo, s.latch.measure, s.latch.inMeasure + (position - s.latch.position),
                           s.latch.pass, newInverse, newRate);
    }
    GetPlacementTempo().rate = newRate;
    GetPlacementTempo().inverse = newInverse;
    s.tempoRateExact = newExact;
    // AdvancePlayPackets works out target positions from this anchor and the rate, so the two must
    // describe the same moment as the new tempo.
    s.anchorTime = dueTime;
    s.anchorPosition = position;
    return true;
}

// Frees the first matching slot and no more, so a key struck twice needs two note-offs. A key of 0
// marks an empty slot and must not be passed in. The event count tells the level meter that the
// notes have changed.
void PlacementFreeStaffSlot(STAFFSTATE* staff, uint8_t notatedKey)
{
    if (staff == nullptr)
        return;
    for (SoundingNoteSlot& slot : staff->notes) {
        if (slot.notatedKey == notatedKey) {
            slot = SoundingNoteSlot();
            ++staff->noteEvents;
            return;
        }
    }
}

// Null when the table is full.
SoundingNoteSlot* PlacementFreeSlot(SoundingNoteSlot* slots)
{
    for (int32_t i = 0; i < kSoundingNoteSlots; ++i)
        if (slots[i].notatedKey == 0)
            return &slots[i];
    return nullptr;
}

// The time-map entries of a measure mark met by the silent advance.
void PlacementRecordMark(const PLAYPACKET& packet, const PlacementStep& step)
{
    PlacementState& s = ThePlacementState;
    const int32_t rate = GetPlacementTempo().rate;
    const int32_t inverse = GetPlacementTempo().inverse;
    // A measure's length is known only when the next mark arrives, so the previous mark is closed
    // here before the new one is opened.
    if (s.timeMapOpen) {
        const PlacementMarkLatch& previous = s.timeMapMark;
        // With the previous mark at position 1000 and 0 into its measure, a mark at 1960 gives a
        // duration of 960.
        const int32_t duration = previous.inMeasure + (step.newPosition - previous.position);
        RecordTimeMapEntry(kTimeMapMeasureEnd, previous.measure, duration, previous.pass, inverse, rate);
        RecordMeasureTime(MeasPos(previous.measure, duration), previous.pass, step.time, duration);
    }
    s.timeMapOpen = true;
    PlacementMarkLatch mark;
    mark.measure = packet.data[0];
    mark.inMeasure = PlacementWords32(packet, 1);
    mark.position = step.newPosition;
    mark.pass = packet.data[3];
    RecordTimeMapEntry(kTimeMapMark, mark.measure, mark.inMeasure, mark.pass, inverse, rate);
    RecordMeasureTime(MeasPos(mark.measure, mark.inMeasure), mark.pass, step.time);
    s.timeMapMark = mark;
}

}  // namespace

PlacementState& GetPlacementState()
{
    return ThePlacementState;
}

// Changes no state, so a packet that is not yet due can be measured again on the next tick. The
// span since the last step is timed at the current tempo, which is right only if each step is
// committed before the next is computed.
PlacementStep ComputePlacementStep(int32_t position)
{
    const PlacementState& s = ThePlacementState;
    PlacementStep step;
    // A packet behind the last position, including one with a negative time, gets a delta of 0 and
    // is placed at the last position, so positions never run backwards.
    const int64_t delta = position > s.lastPosition ? int64_t(position) - s.lastPosition : 0;
    step.newPosition = int32_t(s.lastPosition + delta);
    // From 100.0 ms, 480 units at an inverse of 32768 (0.5) last 240 ms and give 340.0. The
    // unrounded time is carried on to the next step, so rounding errors do not add up.
    step.exactTime = s.lastTimeExact + double(delta) * GetPlacementTempo().inverse / 65536.0;
    step.time = RoundHalfAwayToInt32(step.exactTime);
    return step;
}

// Call this after the packet has been converted. If it ran earlier, a packet that failed to
// transmit would be measured from its own position on the retry.
void CommitPlacementStep(const PlacementStep& step)
{
    PlacementState& s = ThePlacementState;
    s.lastPosition = step.newPosition;
    s.lastPositionCopy = step.newPosition;
    s.lastTime = step.time;
    s.lastTimeExact = step.exactTime;
}

MIDIPACKET MakeNextMidiClockPacket()
{
    const PlacementState& s = ThePlacementState;
    MIDIPACKET clock{};
    // The time is reckoned from the last committed step, and a clock position already behind it
    // gets that step's time rather than an earlier one.
    const int32_t ahead = s.nextClockPosition > s.lastPosition ? s.nextClockPosition - s.lastPosition : 0;
    clock.time = s.lastTime + EngineTimeToMs(ahead);
    clock.etime = s.nextClockPosition;
    clock.virtChannel = kMidiAllChannels;
    clock.status = MIDI_CLOCK;
    // Outside internal sync the driver only keeps the clock's position.
    clock.data[0] = s.syncMode == 1 ? 0 : 1;
    return clock;
}

// Moves on by one clock. The part of the step below a whole unit is kept in clockFraction, so a
// step of 1.5 units moves the position by 1, then by 2, without drifting.
bool AdvanceMidiClock()
{
    PlacementState& s = ThePlacementState;
    // False at the top of the range ends the loop in PlacementPlaceClocks, which would otherwise
    // never pass a position of INT32_MAX.
    if (s.nextClockPosition == INT32_MAX)
        return false;
    s.clockFraction += kMidiClockStep;
    s.nextClockPosition = int32_t(std::min<int64_t>(int64_t(s.nextClockPosition) + (s.clockFraction >> 16), INT32_MAX));
    s.clockFraction &= 0xFFFF;
    ++s.clockCount;
    return true;
}

// Leaves position, fraction and count as repeated calls of AdvanceMidiClock would, up to the
// limits of the range, but sends nothing. A clock exactly at the position is passed too.
void AdvanceMidiClockPast(int32_t position)
{
    PlacementState& s = ThePlacementState;
    if (s.nextClockPosition > position || s.nextClockPosition == INT32_MAX)
        return;
    // The clock moves by whole units of the sum of its steps: the first
    // count of steps whose sum passes `position` is found by division, not
    // by taking the steps one by one (a packet far off is billions of units).
    const int64_t needed = (int64_t(position) - s.nextClockPosition + 1) * 65536 - s.clockFraction;
    const int64_t steps = (needed + kMidiClockStep - 1) / kMidiClockStep;
    const int64_t sum = int64_t(s.clockFraction) + steps * kMidiClockStep;
    s.nextClockPosition = int32_t(std::min<int64_t>(int64_t(s.nextClockPosition) + (sum >> 16), INT32_MAX));
    s.clockFraction = int32_t(sum & 0xFFFF);
    s.clockCount = int32_t(std::min<int64_t>(int64_t(s.clockCount) + steps, INT32_MAX));
}

// Internal sync sends clocks whatever the setting says; the other modes need the flag.
bool PlacementSendsMidiClocks()
{
    return ThePlacementState.syncMode == 1 || ThePlacementState.sendMidiClock;
}

bool PlacementTimesByPosition()
{
    return PlacementTapSync(ThePlacementState.syncMode);
}

// Puts the position, times, clock and marks back to the start. Tempo, sync mode, chase mask,
// callbacks and the start offset are kept, so they have to be set separately.
void ResetPlacementTimes()
{
    PlacementState& s = ThePlacementState;
    s.lastPosition = s.lastPositionCopy = 0;
    s.lastTime = 0;
    s.lastTimeExact = 0.0;
    s.lastComputedTime = 0;
    s.anchorTime = s.anchorPosition = 0;
    s.nextClockPosition = 0;
    s.clockFraction = 0;
    s.clockCount = 0;
    s.latch = PlacementMarkLatch();
    s.latchFrozen = false;
    s.timeMapOpen = false;
    s.timeMapMark = PlacementMarkLatch();
}

// Sets the tempo without sending an anchor packet or moving the anchor, unlike a tempo change met
// during playback. A rate of 0 or below takes the document's base tempo.
void SetPlacementTempoRate(int32_t rate, double exact)
{
    if (rate <= 0)
        rate = GetDocumentBaseTempoRate(&exact);
    GetPlacementTempo().rate = rate;
    GetPlacementTempo().inverse = InvertTempoRatio(rate);
    ThePlacementState.tempoRateExact = exact;
}

int32_t EngineTimeToMs(int32_t units)
{
    return RoundHalfAwayToInt32(EngineTimeToMsExact(units));
}

// Uses the current tempo for the whole span, so it does not fit a span that crosses a tempo
// change. At an inverse of 32768, 100 units are 50 ms.
double EngineTimeToMsExact(double units)
{
    return units * GetPlacementTempo().inverse / 65536.0;
}

int32_t MsToEngineTime(int32_t ms)
{
    return RoundHalfAwayToInt32(MsToEngineTimeExact(ms));
}

// The reverse conversion: at a rate of 131072 (2.0), 50 ms are 100 units.
double MsToEngineTimeExact(double ms)
{
    return ms * GetPlacementTempo().rate / 65536.0;
}

// Sets the time from which the next step is reckoned; the last position stays as it was, and so
// does the tempo anchor. Both arguments must name the same moment, since later times are built on
// the exact one.
void SetPlacementTimeAnchor(int32_t ms, double msExact)
{
    ThePlacementState.lastTime = ms;
    ThePlacementState.lastTimeExact = msExact;
    ThePlacementState.lastComputedTime = ms;
}

int32_t GetPlacementTime()
{
    return ThePlacementState.lastTime;
}

double GetPlacementTimeExact()
{
    return ThePlacementState.lastTimeExact;
}

// May be ahead of GetPlacementTime: the timer callback also stores the time of a packet that it
// then finds is not due yet.
int32_t GetLastComputedPlacementTime()
{
    return ThePlacementState.lastComputedTime;
}

void SetPlayStartTimeOffset(int32_t offset)
{
    ThePlacementState.startTimeOffset = offset;
}

int32_t GetPlayStartTimeOffset()
{
    return ThePlacementState.startTimeOffset;
}

// ---- Conversion -----------------------------------------------------------------

bool SendDuePlayPackets(bool send, int32_t dueTime, int32_t position, const PLAYPACKET* packet, PlayState& state,
                        bool recordTimeMap)
{
    // True means the packet is finished with, also when it was skipped; false means the caller
    // must keep it and try again. This is why most cases transmit first and change state
    // afterwards. Without send, nothing but chased kinds goes out, while routes, channels and
    // tempo still follow the packet.
    if (packet == nullptr)
        return true;
    PlacementState& s = ThePlacementState;
    const PLAYPACKET& p = *packet;
    MIDIPACKET out{};
    out.time = dueTime;
    out.etime = position;

    // Done before the filters below, so a mark is noted even when the packet is then skipped. Once
    // the latch is frozen it keeps the measure that holds at the target.
    if (p.kind == kPlayKindMeasureMark && !s.latchFrozen) {
        s.latch.measure = p.data[0];
        s.latch.position = p.time;
        s.latch.inMeasure = PlacementWords32(p, 1);
        s.latch.pass = p.data[3];
    }

    // In tap-tempo sync the followed staff's notes drive the tempo instead
    // of sounding.
    if (s.syncMode == 4 && s.followedStaff != -1 && s.followedStaff == p.staff) {
        // The tap queue gets just the time and position of the note. In a silent advance the note
        // is dropped.
        if (send && (p.kind == MIDI_KEYON || p.kind == MIDI_KEYOFF)) {
            MIDIPACKET bare{};
            bare.time = out.time;
            bare.etime = out.etime;
            return StvMidiBinding::StvXmit(kTapBeatsQueue, &bare);
        }
        return true;
    }
    if (p.staff == kPlayPacketNoStaff)
        return true;
    // Note-offs are never muted, so a note that began before a mute ends.
    if (send && p.layer != -1 && p.kind != MIDI_KEYOFF) {
        if (!IsStaffLayerAudible(p.staffIndex, p.layer))
            return true;
        if (state.soloCount > 0 && !IsStaffLayerSoloed(p.staffIndex, p.layer))
            return true;
    }

    OUTPUTROUTESTATE* route = nullptr;
    STAFFSTATE* staff = nullptr;
    // These three kinds need no route and leave it null. The other kinds are skipped when their
    // route has no channel, so the cases below can use the route without testing it.
    if (p.kind != kPlayKindScaledTempo && p.kind != kPlayKindMeasureMark && p.kind != kPlayKindPositionCallback) {
        route = state.RouteEntryAt(p.route);
        if (p.route < 0 || route == nullptr || route->channel < 0)
            return true;
        out.virtChannel = uint16_t(route->channel);
        staff = state.StaffStateAt(p.staffIndex);
        // Merely counted: the packet still goes to its route, but its notes do not reach the level
        // meter.
        if (staff == nullptr)
            ++s.missingStaffStates;
    }
    const uint16_t mode = PlacementValueMode(p);
    const bool absolute = mode == kPlacementAbsolute;
    const auto transmit = [route](const MIDIPACKET& packet) { return TransmitWithDoubling(route, packet); };

    switch (p.kind) {
    case kPlayKindTempo: {
        if (PlacementTapSync(s.syncMode))
            return true;
        // Summed in 64 bits and then clamped. A relative change of -70000 on a rate of 65536 gives
        // -4464, for which PlacementApplyTempo takes the base tempo.
        const int64_t wanted = absolute ? int64_t(PlacementWords32(p, 0))
                                        : int64_t(GetPlacementTempo().rate) + PlacementWords32(p, 0);
        return PlacementApplyTempo(send, dueTime, position, int32_t(PlacementClamp64(wanted)), recordTimeMap);
    }
    case kPlayKindScaledTempo: {
        if (!s.tempoScaling || PlacementTapSync(s.syncMode))
            return true;
        // A packet with neither mode keeps this rate. Per mille scales it: 1500 on a rate of 65536
        // gives 98304.
        int64_t wanted = GetPlacementTempo().rate;
        if (mode == kPlacementPerMille)
            wanted = int64_t(GetPlacementTempo().rate) * PlacementWords32(p, 0) / 1000;
        else if (absolute)
            wanted = PlacementWords32(p, 0);
        return PlacementApplyTempo(send, dueTime, position, int32_t(PlacementClamp64(wanted)), recordTimeMap);
    }
    case kPlayKindRouteVelocity:
        route->velocity = uint8_t(PlacementClamp(absolute ? p.data[0] : route->velocity + p.data[0], 0, 127));
        return true;
    case kPlayKindRouteTransposition:
        route->transposition = int8_t(uint8_t(absolute ? p.data[0] : route->transposition + p.data[0]));
        return true;
    case kPlayKindRouteDoubling:
        // 255 in the first word marks a change of doublings, and any other value is a raw message
        // handled by the next case. 254 leaves a doubling as it is, -1 turns it off, and words
        // beyond the count are ignored.
        if (uint16_t(p.data[0]) == 255) {
            if (p.count >= 2 && p.data[1] != 254)
                route->doubling1 = p.data[1];
            if (p.count >= 3 && p.data[2] != 254)
                route->doubling2 = p.data[2];
            return true;
        }
        [[fallthrough]];
    case 0xA0: {
        if (!send)
            return true;
        // The first word is the status byte, so the data bytes are one fewer than the count and at
        // most two: a count of 2 gives one data byte.
        const int32_t n = p.count < 3 ? p.count : 3;
        out.dataBytes = uint8_t(n > 0 ? n - 1 : 0);
        out.status = uint8_t(p.data[0]);
        out.data[0] = uint8_t(p.data[1]);
        out.data[1] = uint8_t(p.data[2]);
        return transmit(out);
    }
    case kPlayKindRouteChannel: {
        // Notes already sounding keep the channel in their slot, so their note-offs still go to
        // the channel they started on.
        const int32_t channel = absolute ? p.data[0] : route->channel + p.data[0];
        route->channel = int16_t(channel < 0 ? 0 : channel);
        return true;
    }
    case kPlayKindRestrike:
        for (SoundingNoteSlot& slot : route->notes) {
            if (slot.notatedKey == 0)
                continue;
            if (send) {
                // Ends the note with the key and channel it was sent with, which may differ from
                // the route's present ones. In MIDI a key-on with velocity 0 is a note-off.
                MIDIPACKET off = PlacementChannelPacket(out, slot.virtChannel, MIDI_KEYON, 2, slot.sentKey, 0);
                if (!transmit(off))
                    return false;
            }
            const int32_t key = slot.notatedKey + route->transposition;
            if (send && key >= 0 && key <= 127) {
                MIDIPACKET on = PlacementChannelPacket(out, uint16_t(route->channel), MIDI_KEYON, 2, uint8_t(key),
                                                       route->velocity);
                if (!transmit(on))
                    return false;
            }
            slot.sentKey = uint8_t(key);
            slot.virtChannel = uint16_t(route->channel);
            slot.velocity = route->velocity;
            ++route->noteEvents;
        }
        return true;
    case kPlayKindScaledTempoOn:
        s.tempoScaling = true;
        return true;
    case kPlayKindScaledTempoOff:
        s.tempoScaling = false;
        return true;
    case kPlayKindMeasureMark: {
        if (!send)
            return true;
        // The mark and its pass stamp belong together, so room for both is checked before either
        // goes out.
        if (PlacementQueueRoom() < 2)
            return false;
        MIDIPACKET mark{};
        mark.time = dueTime;
        mark.etime = position;
        // The measure number is split into low and high byte: 300 becomes 44 and 1.
        mark.data[0] = uint8_t(uint16_t(p.data[0]) & 0xFF);
        mark.data[1] = uint8_t(uint16_t(p.data[0]) >> 8);
        // Copied before the flags are set, so both packets share the time, position and measure
        // and differ in flag and value.
        MIDIPACKET passStamp = mark;
        mark.flags = kMidiPacketMarkStamp;
        SetMidiPacketValue(mark, PlacementWords32(p, 1));
        passStamp.flags = kMidiPacketPassStamp;
        SetMidiPacketValue(passStamp, int32_t(p.data[3]));
        if (!StvMidiBinding::StvXmit(kPlacementQueue, &mark) || !StvMidiBinding::StvXmit(kPlacementQueue, &passStamp))
            return false;
        // Called after both packets went out, so a retried mark is not reported twice.
        if (s.measureCallback != nullptr)
            s.measureCallback(int16_t(p.data[0]), int16_t(p.data[3]));
        return true;
    }
    case kPlayKindPositionCallback:
        // Runs in a silent advance as well, unlike the measure callback above.
        if (s.positionCallback != nullptr)
            s.positionCallback(dueTime, PlacementWords32(p, 1), p.data[0]);
        return true;
    case MIDI_KEYOFF: {
        // Notes are looked up by their written key, while the off uses the key and channel stored
        // when the note was sent. A change of transposition in between therefore leaves no note
        // hanging.
        for (SoundingNoteSlot& slot : route->notes) {
            if (slot.notatedKey == 0 || slot.notatedKey != uint8_t(p.data[0]))
                continue;
            if (send && !transmit(PlacementChannelPacket(out, slot.virtChannel, MIDI_KEYON, 2, slot.sentKey, 0)))
                return false;
            // Emptied only after the off went out, or a retry would no longer find the note.
            slot = SoundingNoteSlot();
            ++route->noteEvents;
            PlacementFreeStaffSlot(staff, uint8_t(p.data[0]));
            return true;
        }
        return true;
    }
    case MIDI_KEYON: {
        // Written key, route transposition and the packet's own shift: 60 + 12 - 1 sends 71. A
        // result outside the MIDI range is not played.
        const int32_t key = p.data[0] + route->transposition + p.data[2];
        if (key < 0 || key > 127)
            return true;
        SoundingNoteSlot* routeSlot = PlacementFreeSlot(route->notes);
        // Without a slot the later note-off could not find the note, so it is not started at all.
        if (routeSlot == nullptr)
            return true;
        SoundingNoteSlot* staffSlot = staff ? PlacementFreeSlot(staff->notes) : nullptr;
        int32_t velocity = route->velocity;
        // data[3] is a percentage, with 0 for none, and data[1] is added afterwards. A route
        // velocity of 80 at 50 percent plus 10 gives 50. The lower limit is 1 because a velocity
        // of 0 would end the note.
        if (p.data[3] != 0)
            velocity = RoundHalfAwayToInt32(double(velocity) * p.data[3] / 100.0);
        velocity = PlacementClamp(velocity + p.data[1], 1, 127);
        if (send && !transmit(PlacementChannelPacket(out, uint16_t(route->channel), MIDI_KEYON, 2, uint8_t(key),
                                                     uint8_t(velocity))))
            return false;
        SoundingNoteSlot taken;
        taken.notatedKey = uint8_t(p.data[0]);
        taken.sentKey = uint8_t(key);
        taken.virtChannel = uint16_t(route->channel);
        taken.velocity = uint8_t(velocity);
        *routeSlot = taken;
        ++route->noteEvents;
        // A full staff table does not stop the note; it is just missing from the meter.
        if (staffSlot != nullptr) {
            *staffSlot = taken;
            ++staff->noteEvents;
        }
        return true;
    }
    case MIDI_CONTROLLER: {
        if (p.data[0] < 0 || p.data[0] >= 128)
            return true;
        MIDICHANNELSTATE& channel = state.ChannelAt(route->channel);
        const int32_t stored = ChannelTable::GetChecked(channel.controllers, p.data[0]);
        const uint8_t value = uint8_t(PlacementClamp(absolute ? p.data[1] : stored + p.data[1], 0, 127));
        // The mixer's tracking changes only once the controller went out.
        SC_ChannelPlaySpec mixer = channel.mixer;
        MIDIPACKET controller = PlacementChannelPacket(out, out.virtChannel, MIDI_CONTROLLER, 2, uint8_t(p.data[0]), value);
        // Takes the packet by pointer and decides whether it goes out. The value worked out above
        // is stored for the channel either way, so later relative changes build on it.
        const bool wanted = mixer.ApplyControllerEvent(&controller, true);
        if (wanted && !PlacementSendOrChase(send, MIDI_CONTROLLER, controller, transmit))
            return false;
        ChannelTable::Set(channel.controllers, p.data[0], value);
        channel.mixer = mixer;
        return true;
    }
    case MIDI_PATCH_CHANGE: {
        MIDICHANNELSTATE& channel = state.ChannelAt(route->channel);
        PatchSpec patch;
        patch.kindProgram = p.data[0];
        patch.bank = p.data[1];
        // Only the program can be relative; kind and bank come from the packet as they are.
        const int32_t program =
            PlacementClamp(absolute ? patch.GetProgram() : channel.patch.GetProgram() + patch.GetProgram(), 0, 127);
        patch.SetProgram(uint8_t(program));
        // Gets the base packet as an argument so that the at-once time set by a chase reaches each
        // bank and program packet.
        const auto transmitPatch = [route, &patch](const MIDIPACKET& base) {
            return TransmitPatchPackets(route, patch, base);
        };
        if (!PlacementSendOrChase(send, MIDI_PATCH_CHANGE, out, transmitPatch))
            return false;
        channel.patch = patch;
        return true;
    }
    case MIDI_PRESSURE: {
        MIDICHANNELSTATE& channel = state.ChannelAt(route->channel);
        const uint8_t value = uint8_t(PlacementClamp(absolute ? p.data[0] : channel.pressure + p.data[0], 0, 127));
        if (!PlacementSendOrChase(send, MIDI_PRESSURE,
                                  PlacementChannelPacket(out, out.virtChannel, MIDI_PRESSURE, 1, value, 0), transmit))
            return false;
        channel.pressure = value;
        return true;
    }
    case MIDI_PITCHWHEEL: {
        MIDICHANNELSTATE& channel = state.ChannelAt(route->channel);
        const int32_t value = PlacementClamp(absolute ? p.data[0] : channel.pitchWheel + p.data[0], 0, 0x3FFF);
        // Pitch bend is a 14-bit value sent as two 7-bit halves, low one first: the centre, 8192,
        // goes out as 0 and 64.
        MIDIPACKET bend =
            PlacementChannelPacket(out, out.virtChannel, MIDI_PITCHWHEEL, 2, uint8_t(value & 0x7F), uint8_t(value >> 7));
        if (!PlacementSendOrChase(send, MIDI_PITCHWHEEL, bend, transmit))
            return false;
        channel.pitchWheel = int16_t(value);
        return true;
    }
    case MIDI_SYSEX: {
        if (!send)
            return true;
        // A packet carries up to four bytes of the message, and its piece flags are passed on with
        // them. It leaves no state behind, so a silent advance skips it.
        out.flags = uint16_t(p.flags & kPlayPacketPieceMask);
        out.status = MIDI_SYSEX;
        out.dataBytes = uint8_t(p.count < 4 ? p.count : 4);
        for (int k = 0; k < 4; ++k)
            out.data[k] = uint8_t(p.data[k]);
        return transmit(out);
    }
    default:
        return true;
    }
}

// ---- The timer callback ---------------------------------------------------------------

namespace {

// MIDI clocks up to `newPosition`, each on the placement queue; false when
// a transmit failed.
bool PlacementPlaceClocks(int32_t newPosition)
{
    // A clock at the same position as the packet goes out before it. The clock moves on after each
    // successful transmit, so a retry starts with the one that failed.
    while (ThePlacementState.nextClockPosition <= newPosition) {
        const MIDIPACKET clock = MakeNextMidiClockPacket();
        if (!StvMidiBinding::StvXmit(kPlacementQueue, &clock))
            return false;
        if (!AdvanceMidiClock())
            break;
    }
    return true;
}

bool PlacementPlaceDue(PlayState& state)
{
    PlacementState& s = ThePlacementState;
    // Packets are placed slightly ahead of the driver's time. In tap sync it is the packet's
    // position that is held against this limit.
    const int32_t limit =
        StvMidiBinding::StvTimeMIDI(false) + (s.syncMode == 4 ? kPlacementLookAheadTapSync : kPlacementLookAhead);
    for (;;) {
        PQPLAYPACKET top;
        if (!PopPlayPacket(0, &top, true, true))
            return true;
        const PlacementStep step = ComputePlacementStep(top.packet.time);
        int32_t due = step.newPosition;
        if (!PlacementTapSync(s.syncMode)) {
            due = step.time;
            // Clocks are placed before the due test, so they go out up to this packet's position
            // even when the packet itself must wait.
            if (PlacementSendsMidiClocks() && !PlacementPlaceClocks(step.newPosition))
                return false;
        }
        s.lastComputedTime = step.time;
        if (due > limit)
            return true;
        if (!SendDuePlayPackets(true, due, step.newPosition, &top.packet, state, false))
            return false;
        // The step was computed before the conversion, so the span up to a tempo packet keeps the
        // old tempo and the new one counts from there on.
        CommitPlacementStep(step);
        // The packet converted, not whatever sorts first now.
        RemovePlayPacketBySequence(top.sequence);
    }
}

}  // namespace

extern "C" bool QMCB_PlacePacketsOnMIDIQueue()
{
    if (!ThePlacementState.placingActive)
        return false;
    // The UI thread is changing channel states: this tick is skipped.
    if (!PlayStateLock::TryLock())
        return true;
    const bool placed = PlacementPlaceDue(GetPlayState());
    PlayStateLock::Unlock();
    return placed;
}

extern "C" bool QMCB_ApproveXmitToMididrvr(const MIDIPACKET*)
{
    return false;
}

// ---- The silent advance ----------------------------------------------------------------

bool AdvancePlayPackets(const PlacementTarget& target, PlayState& state)
{
    PlacementState& s = ThePlacementState;
    for (;;) {
        PQPLAYPACKET top;
        if (!PopPlayPacket(0, &top, true, true))
            return true;
        const PLAYPACKET& packet = top.packet;
        const PlacementStep step = ComputePlacementStep(packet.time);
        if (target.mode == kAdvanceToPosition) {
            // Recorded before the target test, so the first mark past the target still closes the
            // last measure.
            if (target.recordTimeMap && packet.kind == kPlayKindMeasureMark)
                PlacementRecordMark(packet, step);
            if (step.newPosition > target.value)
                return true;
        } else {
            // Turns the target time into a position, anew for each packet because a tempo change
            // on the way moves the anchor. With the anchor at 500 ms and position 1000 and a rate
            // of 131072, a target of 800 ms is position 1600.
            const double exact =
                s.anchorPosition + (double(target.value) - s.anchorTime) * GetPlacementTempo().rate / 65536.0;
            s.targetPositionExact = exact;
            s.targetPosition = RoundHalfAwayToInt32(exact);
            if (step.time > target.value) {
                // Keeps the mark that holds at the target from being replaced by later packets.
                s.latchFrozen = true;
                return true;
            }
            if (step.newPosition > s.runEndPosition)
                return true;
        }
        // Clocks that fall in the skipped part are counted but not sent.
        if (s.syncMode == 1)
            AdvanceMidiClockPast(step.newPosition);
        const int32_t due = PlacementTapSync(s.syncMode) ? step.newPosition : step.time;
        const bool toPosition = target.mode == kAdvanceToPosition;
        // Packets are sent as usual only in a position advance without a chase. With a chase mask,
        // the chosen kinds go out at once from within the conversion instead.
        const bool send = toPosition && s.chaseMask == 0 ? target.send : false;
        if (!SendDuePlayPackets(send, due, step.newPosition, &packet, state, toPosition && target.recordTimeMap))
            return false;
        CommitPlacementStep(step);
        RemovePlayPacketBySequence(top.sequence);
    }
}

// ---- The level meter ---------------------------------------------------------------------

int32_t GetPlaybackLevel(int16_t staff, int32_t index, int32_t side)
{
    (void)side;
    PlayState& state = GetPlayState();
    int32_t staffIndex = -1;
    for (int32_t i = 0; i < state.staffNumbers.GetCount(); ++i) {
        if (state.staffNumbers.GetItems()[i] == staff) {
            staffIndex = i;
            break;
        }
    }
    PLAY_SPEC_INDEX spec;
    // Staves played by a virtual instrument have no meter here.
    if (staffIndex < 0 || !state.GetSpecIndex(staffIndex, &spec) || spec.kind != kPlaySpecStaffSlot)
        return 0;
    STAFFSTATE* meter = state.StaffStateAt(staffIndex);
    if (meter == nullptr || index < 0 || index > 127 || state.RouteEntryAt(index) == nullptr)
        return 0;
    const uint32_t now = GetTickCount();
    int32_t level = 0;
    // The low byte of the event count shows whether notes changed since the last call. If not, the
    // old level fades; if so, it is taken afresh from the sounding notes.
    if (uint8_t(meter->noteEvents) == meter->levelByte) {
        double factor = 1.0;
        // The level drops by a fifth per full 100 ms: 100 becomes 64 after 250 ms, and the
        // remaining 50 ms count towards the next call. The unsigned difference stays right when
        // the tick count wraps.
        while (now - meter->tickTime >= 100) {
            factor *= 0.8;
            meter->tickTime += 100;
        }
        level = int32_t(meter->level * factor);
        // A fading level stays at 1 until the notes change; then it becomes 0 if none is left.
        if (level < 1 && meter->level > 0)
            level = 1;
    } else {
        meter->tickTime = now;
        // The loudest sounding note sets the level.
        for (const SoundingNoteSlot& slot : meter->notes)
            if (slot.notatedKey != 0 && slot.velocity > level)
                level = slot.velocity;
    }
    meter->level = int16_t(level);
    meter->levelByte = uint8_t(meter->noteEvents);
    // A route without a channel entry has no volume to apply.
    if (index >= state.channels.GetCount())
        return level;
    MIDICHANNELSTATE& channel = state.ChannelAt(index);
    // Controller 7 is the MIDI channel volume. Until the score sets it, full volume is assumed.
    const int32_t volume =
        ChannelTable::IsSet(channel.controllers, 7) ? ChannelTable::GetChecked(channel.controllers, 7) : 127;
    // A mixer volume of 101 leaves the score's volume as it is.
    const int32_t mixer = channel.mixer.volume.value >= 101 ? 127 : PlacementClamp(channel.mixer.volume.value, 0, 127);
    // 16129 is 127 * 127, so two full volumes leave the level unchanged. A level of 100 with
    // volume 64 and mixer 127 gives 50.
    const int32_t result = level * volume * mixer / 16129;
    // Keeps a quiet note visible when the division rounds it down to 0, unless one of the volumes
    // is 0.
    return result == 0 && level > 0 && volume > 0 && mixer > 0 ? 1 : result;
}

// ---- Queueing and release -----------------------------------------------------------------

bool QueuePlayPacket(const PLAYPACKET* packet, bool collect)
{
    if (packet == nullptr)
        return false;
    PLAYPACKET copy = *packet;
    if (copy.count > kPlayPacketMaxData)
        copy.count = kPlayPacketMaxData;
    // Collected packets skip the time test below.
    if (collect)
        return CollectPlayPacket(copy, (copy.flags & kPlayPacketNote) != 0);
    const PlacementState& s = ThePlacementState;
    // A packet behind the last position is dropped and still reported as true. One exactly at that
    // position is dropped only while placing is active. Negative times are let through, and the
    // step computation places them at the last position.
    if (copy.time >= 0 &&
        (copy.time < s.lastPosition || (copy.time == s.lastPosition && s.placingActive)))
        return true;
    return PQPLAYPACKET(copy).Push();
}

void ReleaseRouteNotes(int32_t route)
{
    PlayState& state = GetPlayState();
    // A flag tested by its bit. Route ids below kPlayRouteCount must not contain that bit, or the
    // recursion would not end.
    if (route & kReleaseAllRoutes) {
        for (int32_t id = 0; id < kPlayRouteCount; ++id)
            ReleaseRouteNotes(id);
        return;
    }
    OUTPUTROUTESTATE* entry = state.RouteEntryAt(route);
    if (entry == nullptr)
        return;
    for (SoundingNoteSlot& slot : entry->notes) {
        if (slot.notatedKey == 0)
            continue;
        // Key and channel come from the slot, because the route's transposition or channel may
        // have changed since the note began.
        MIDIPACKET off{};
        off.virtChannel = slot.virtChannel;
        off.status = MIDI_KEYOFF;
        off.dataBytes = 2;
        off.data[0] = slot.sentKey;
        StvMidiBinding::StvXmit(kPlacementQueue, &off);
        slot = SoundingNoteSlot();
        ++entry->noteEvents;
    }
}

void HaltPlacement()
{
    // Cleared before the notes are released, so a timer tick that begins afterwards starts no new
    // ones.
    ThePlacementState.placingActive = false;
    ReleaseRouteNotes(kReleaseAllRoutes);
}
