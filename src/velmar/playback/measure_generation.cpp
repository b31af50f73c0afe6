/*
 * Generates playback for one measure per PlayMeasures call, then moves the caller's position to
 * the next measure in play order. The queue functions turn marks, beats, tempo changes and chord
 * symbols into packets, timed from the playback time of the range start. current, workingEnd,
 * currentPass and countOffLeft are both read and updated, so the next call must be given the same
 * variables. RunState carries the generation time from call to call. A measure of 0 left in
 * current means there is nothing further to play, and false means that generation stopped early.
 */
#include "velmar/playback/measure_generation.h"

#include <algorithm>
#include <vector>

#include "velmar/records/tempo_records.h"
#include "velmar/parts/measure_pickup.h"
#include "stvmidi/midi_packet.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_play_keys.h"
#include "velmar/options/chord_playback_switch.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/playback/marking_packets.h"
#include "velmar/playback/note_packets.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/user_break.h"

namespace {

constexpr int kMeasureGenerationBreakContext = 0;
constexpr int16_t kMeasureGenerationNoLayer = -1;
constexpr int16_t kMeasureGenerationNoRoute = -1;
// Chords whose flags ask for them to be played.
constexpr uint16_t kChordPlaysMask = 0x0020 | 0x0080 | 0x1000;
constexpr uint16_t kChordBassPlays = 0x0020;
// The most keys a chord symbol plays, and its shortest sounding length.
constexpr int32_t kChordPlayKeysMaximum = 16;
// A chord at 1000 whose successor stands at 1010 still sounds until 1032.
constexpr int32_t kChordShortestNote = 32;

// Holds the one grace duration, 128 until it is set; the setter and the getter both go through
// this reference.
int32_t& TheGracePlaybackDuration()
{
    static int32_t duration = 128;
    return duration;
}

// Whether a position of the range's measure lies inside the range.
bool MeasureRangeHolds(const MeasRange& range, int32_t position)
{
    return MeasureRangeWindow(range.start.measure, range).Contains(position);
}

bool MeasureGenerationPush(const PLAYPACKET& packet, int32_t outputKind)
{
    return QueueGeneratedPacket(packet, outputKind != 0);
}

// The defaults are those of a packet that belongs to no layer or route. The caller fills in the
// data words and the count.
PLAYPACKET MeasureGenerationPacket(uint8_t kind, int32_t time)
{
    PLAYPACKET packet;
    packet.time = time;
    packet.staffIndex = 0;
    packet.staff = 0;
    packet.layer = kMeasureGenerationNoLayer;
    packet.route = kMeasureGenerationNoRoute;
    packet.kind = kind;
    return packet;
}

// The low half goes first: 70000 becomes 4464 and 1. The unsigned casts keep the bits of a
// negative value, so -1 gives two words with all bits set.
void MeasureGenerationSetWords(PLAYPACKET& packet, int first, int32_t value)
{
    packet.data[first] = int16_t(uint16_t(uint32_t(value) & 0xFFFF));
    packet.data[first + 1] = int16_t(uint16_t(uint32_t(value) >> 16));
}

// The notes of one chord symbol: the keys the chord asks to be played
// (root, bass and its suffix's chord tones) sound together on the staff's
// primary route from the chord's position until the next chord's (or the
// measure's end). `queued` counts the packets of the chord already handed
// over, so that a call after a refusal goes on where the last one stopped.
bool BuildChordSymbolPackets(const ChordAssign& chord, int16_t staffIndex, int16_t staff, int16_t route, int32_t time,
                             int32_t start, int32_t end, int32_t outputKind, const KeySpec& key,
                             const PlayRunWindow& window, int32_t* queued)
{
    int16_t keys[kChordPlayKeysMaximum] = {};
    // The keys are worked out again on each call, so going on from *queued relies on the same
    // chord and key giving the same list.
    const int32_t count = BuildChordPlayKeys(chord, keys, kChordPlayKeysMaximum, false, key);
    // The note ends one unit early, as an entry's does, so that the next
    // chord's same key starts afresh.
    const int32_t last = std::max(start + kChordShortestNote, end - 1);
    // The first count steps are key-ons, the next count steps the key-offs of the same keys: with
    // three keys, step 4 releases keys[1].
    for (int32_t i = *queued; i < 2 * count; ++i) {
        const bool on = i < count;
        const int16_t midiKey = keys[on ? i : i - count];
        const int32_t at = on ? start : last;
        // Key-on and key-off are tested against the window at their own times. A key outside 1-127
        // is passed over for both.
        if (midiKey <= 0 || midiKey > 127 || !window.Contains(at))
            continue;
        PLAYPACKET packet;
        // time belongs to the window's start, so the start offset is taken off: with time 5000, a
        // start offset of 1024 and a chord at 2048, the key sounds at 6024.
        packet.time = time + at - window.startOffset;
        packet.staffIndex = staffIndex;
        packet.staff = staff;
        packet.layer = kPlayPacketDefaultLayer;
        packet.route = route;
        packet.kind = on ? MIDI_KEYON : MIDI_KEYOFF;
        packet.flags = kPlayPacketNote;
        packet.data[0] = midiKey;
        if (on) {
            packet.count = 4;
            packet.data[3] = kNoteVelocityPercentBase;
        } else {
            packet.count = 1;
        }
        // The refused step is stored, not the one after it, so the next call tries the same packet
        // again.
        if (!QueueBuiltPlayPacket(packet, outputKind)) {
            *queued = i;
            return false;
        }
    }
    *queued = 0;
    return true;
}

}  // namespace

void SetGracePlaybackDuration(int32_t duration)
{
    // A negative duration is stored as 0.
    TheGracePlaybackDuration() = duration < 0 ? 0 : duration;
}

int32_t GetGracePlaybackDuration()
{
    return TheGracePlaybackDuration();
}

bool QueueMeasureMarkPacket(const MeasPos& position, int16_t pass, int32_t time, int32_t outputKind, bool /*render*/,
                            int32_t /*measureDuration*/)
{
    PLAYPACKET packet = MeasureGenerationPacket(kPlayKindMeasureMark, time);
    packet.data[0] = position.measure;
    MeasureGenerationSetWords(packet, 1, position.position);
    // The position takes words 1 and 2, so the pass goes in word 3. Pass 0 goes out as 1.
    packet.data[3] = pass == 0 ? 1 : pass;
    packet.count = 1;
    return MeasureGenerationPush(packet, outputKind);
}

bool QueueBeatPackets(int32_t time, int32_t unit, int32_t measureDuration, int32_t outputKind, bool /*render*/,
                      const MeasRange& range)
{
    // A unit of 0 or less would keep the loop below from reaching its end.
    if (unit <= 0)
        return true;
    const int32_t rangeStart = MeasureRangeWindow(range.start.measure, range).startOffset;
    int16_t beat = 1;
    // The beat number rises for skipped beats too, so it tells the place in the measure. With unit
    // 1024, duration 4096, time 8000 and a range from 1500 with an open end, beats 1 and 2 are
    // skipped, beat 3 goes out at 8548 and beat 4 at 9572. b has 64 bits so that a large unit
    // cannot overflow it.
    for (int64_t b = 0; b < measureDuration; b += unit, ++beat) {
        if (!MeasureRangeHolds(range, int32_t(b)))
            continue;
        PLAYPACKET packet = MeasureGenerationPacket(kPlayKindPositionCallback, int32_t(time + b - rangeStart));
        packet.data[0] = beat;
        MeasureGenerationSetWords(packet, 1, unit);
        if (!MeasureGenerationPush(packet, outputKind))
            return false;
    }
    return true;
}

bool QueueTempoChangePackets(int32_t time, const MeasRange& range, int32_t outputKind, bool /*render*/,
                             int32_t /*measureDuration*/)
{
    const int16_t measure = range.start.measure;
    const int32_t rangeStart = MeasureRangeWindow(measure, range).startOffset;
    const uint32_t tickRate = StvMidiBinding::StvResoMIDI();
    // Records are read from incident 0 until one is missing. The test for a negative incident ends
    // the loop should the 16-bit counter wrap.
    for (int16_t incident = 0; incident >= 0; ++incident) {
        TempoDef tempo;
        if (!LoadTempoRecord(&tempo, measure, incident))
            break;
        // A tempo record before the range start is skipped, not moved up to the start as an
        // earlier marking is.
        if (!MeasureRangeHolds(range, tempo.eldur))
            continue;
        PLAYPACKET packet = MeasureGenerationPacket(kPlayKindScaledTempo, time + tempo.eldur - rangeStart);
        packet.route = 0;
        // The converted tempo takes two words, hence the count of 2. flags tells a relative tempo
        // (2) from any other (1).
        MeasureGenerationSetWords(packet, 0, tempo.ToBeats(tickRate));
        packet.count = 2;
        packet.flags = (tempo.flags & kTempoDefRelative) ? 2 : 1;
        if (!MeasureGenerationPush(packet, outputKind))
            return false;
    }
    return true;
}

bool QueueChordSymbolPackets(uint16_t listId, int32_t time, int32_t measureDuration, int32_t outputKind,
                             bool /*render*/, const MeasRange& range, const MSPEC& spec)
{
    // The measure's own flag is tested first, so no staff is searched when it is not set.
    if ((spec.record.newflag & kNewflagChords) == 0)
        return true;
    const int16_t measure = int16_t(spec.measure);
    const PlayRunWindow window = MeasureRangeWindow(measure, range);
    const IULIST slots(listId);
    for (int32_t slot = 1; slot <= slots.GetCount(); ++slot) {
        INSTUSED item;
        const int16_t staff = slots.GetInstFromSlot(slot, kInstSlotStaff, &item);
        if (staff == 0) {
            if (item.inst == 0)
                break;
            continue;
        }
        if (staff == kInstSlotPlaceholder)
            continue;
        SC_StaffPlaySpec playSpec;
        // A staff whose play spec does not load goes on with a default one, unlike in the marking
        // code, which leaves such a staff out. The route test below then decides.
        if (!playSpec.Load(staff))
            playSpec = SC_StaffPlaySpec();
        const int16_t channel = playSpec.GetRouteId(kStaffSelectorPrimary);
        if (channel < 0)
            continue;
        const KeySpec key(staff, measure);
        const int32_t staffIndex = GetRunStaffIndex(listId, slot, staff);
        int16_t count = 0;
        ChordAssign chord;
        // Loading the first chord also fills in count, so the loop below loads from the second
        // chord on.
        if (!chord.Load(staff, measure, 0, &count))
            continue;
        for (int16_t i = 0; i < count; ++i) {
            if (i > 0 && !chord.Load(staff, measure, i))
                break;
            ChordAssign next;
            // The next chord ends this one even if it asks for no playback itself. The last chord,
            // or one whose successor does not load, runs to the measure's end.
            const int32_t end = i + 1 < count && next.Load(staff, measure, int16_t(i + 1)) ? next.horzDav
                                                                                            : measureDuration;
            if ((chord.showPlay & kChordPlaysMask) == 0 && (chord.altBass & kChordBassPlays) == 0)
                continue;
            int32_t queued = 0;
            // After a refusal the loop waits for room and calls again. queued carries the place
            // between the calls; without it, keys already handed over would be queued twice. The
            // break test lets the user out of the wait.
            while (!BuildChordSymbolPackets(chord, int16_t(staffIndex), staff, channel, time, chord.horzDav, end,
                                            outputKind, key, window, &queued)) {
                WaitForQueueRoom();
                if (PollUserBreak(kMeasureGenerationBreakContext, false))
                    return false;
            }
        }
    }
    return true;
}

// Changes are collected in assignment order, which need not be time order. The stable sort keeps
// changes of equal time in that order, so the later one wins when PlayMeasures applies the list:
// times 512, 0, 512 become 0, 512, 512 with the first 512 still ahead of the second.
void SortPercussionMapChanges(STVLIST<PercussionMapChange>& changes)
{
    std::vector<PercussionMapChange> items(size_t(changes.GetCount()));
    for (int32_t i = 0; i < changes.GetCount(); ++i)
        changes.GetAt(i, &items[size_t(i)]);
    const auto before = [](const PercussionMapChange& a, const PercussionMapChange& b) { return a.time < b.time; };
    if (std::is_sorted(items.begin(), items.end(), before))
        return;
    std::stable_sort(items.begin(), items.end(), before);
    for (int32_t i = 0; i < changes.GetCount(); ++i)
        changes[i] = items[size_t(i)];
}

bool PlayMeasures(MeasPos* current, MeasPos* workingEnd, int16_t* currentPass, const MeasPos& end, int16_t endPass,
                  bool endReached, uint16_t listId, bool playMidiExpressions, uint16_t performanceBits,
                  int32_t outputKind, const PlacementTarget* renderTarget, int32_t clickUnit, bool continuePastEnd,
                  PlayState& state, bool clampToPickup, int16_t* countOffLeft, int16_t selectedStaff,
                  bool progressiveRender)
{
    // Missing pointers give the same answer as a user break.
    if (current == nullptr || workingEnd == nullptr || currentPass == nullptr)
        return false;
    RunState& run = GetRunState();
    const bool render = renderTarget != nullptr;

    // 1. Count-off state.
    const bool countOff = countOffLeft != nullptr && *countOffLeft > 0;
    // Above 0, *countOffLeft is the number of count-off measures still to go. 0 marks the first
    // measure after them, and setting it to -1 makes sure that this is seen once.
    bool firstAfterCountOff = false;
    if (countOffLeft != nullptr && *countOffLeft == 0) {
        firstAfterCountOff = true;
        *countOffLeft = -1;
    }

    // 2. A region that ends at the start of this measure generates nothing.
    if (!countOff && end.measure != 0 && current->measure == end.measure && end.position == 0 &&
        (endPass == 0 || endPass == *currentPass))
        return true;

    // 3. The measure; past the last one only with continue-past-the-end.
    MSPEC spec;
    // measureExists stays false when the last measure's record is loaded in place of one past the
    // end. That record then lends its time signature to the marks and beats, while step 9 is
    // skipped.
    const bool measureExists = spec.Load(current->measure);
    if (!measureExists) {
        if (countOff || !continuePastEnd || !spec.Load(GetMeasureCount())) {
            current->measure = 0;
            return true;
        }
    }

    // 4. Time signature and duration.
    TIMESIG timeSig;
    spec.GetTimeSig(&timeSig);
    const int32_t duration = timeSig.GetMeasureDuration();
    run.currentMeasureDuration = duration;
    // The pickup start is written back to *current before position is copied from it, so the
    // times, ranges and step below work from the moved start.
    if (clampToPickup) {
        const int32_t musicStart = GetPickupStartPos(current->measure);
        if (current->position < musicStart)
            current->position = musicStart;
    }
    const int32_t position = current->position;

    // 5. The time of the current position.
    int32_t time = run.generationTime;
    // generationTime stands still during the count-off, so times are counted back from it. With
    // generationTime 20000, measures of 4096 and position 1024, two measures left gives 10784 and
    // one left gives 14880; the measure of the music then begins at 18976, its music at 20000.
    if (countOff)
        time = run.generationTime - *countOffLeft * duration - position;

    // 6-8. Measure mark and beats, from the measure's start for count-off
    // measures and the first measure after them.
    MeasRange marks;
    marks.start = MeasPos(current->measure, position);
    marks.end = *workingEnd;
    int32_t markTime = time;
    // Around a count-off the marks start at position 0 even when the music enters later. The first
    // measure after it needs its time moved back by position to match; the count-off times above
    // already have that taken off.
    if (countOff || firstAfterCountOff) {
        marks.start.position = 0;
        if (firstAfterCountOff)
            markTime = time - position;
    }
    if (!QueueMeasureMarkPacket(marks.start, *currentPass, markTime, outputKind, render, duration))
        return false;
    if (clickUnit != kClickUnitNone) {
        int32_t unit = clickUnit;
        // A composite bottom takes a fixed unit in place of the time signature's beat duration.
        if (clickUnit == kClickUnitTimeSigBeat)
            unit = timeSig.IsCompositeBottom() ? kCompositeClickUnit : timeSig.GetBeatDuration(0);
        if (!QueueBeatPackets(markTime, unit, duration, outputKind, render, marks))
            return false;
    }

    // 9. The music of the measure.
    if (measureExists && !countOff) {
        // The music starts at the true position, unlike the marks, which may have been set back to
        // the measure's start.
        MeasRange music;
        music.start = *current;
        music.end = *workingEnd;
        if (!QueueTempoChangePackets(time, music, outputKind, render, duration))
            return false;
        // The first marking call fills both lists, the entry request points at them, and the loops
        // at the end of this block read them once more, so they must outlive all three steps.
        STVLIST<SwingChange> swingChanges;
        STVLIST<PercussionMapChange> mapChanges;
        if (!BuildMarkingPlayPackets(music, listId, spec, time, duration, outputKind, render, &swingChanges,
                                     &mapChanges))
            return false;
        SortSwingChanges(swingChanges);
        SortPercussionMapChanges(mapChanges);
        // While the time map is rebuilt the entries are left out, but tempo changes, markings and
        // chord symbols still go through.
        if (!run.rebuildingTimeMap) {
            EntryPlayRequest request;
            request.listId = listId;
            request.measure = current->measure;
            request.measureTime = time;
            request.measureDuration = duration;
            request.spec = &spec.record;
            request.playMidiExpressions = playMidiExpressions;
            request.performanceBits = performanceBits;
            request.outputKind = outputKind;
            request.graceDuration = GetGracePlaybackDuration();
            request.selectedStaff = selectedStaff;
            request.rebuildingTimeMap = false;
            request.swingChanges = &swingChanges;
            request.mapChanges = &mapChanges;
            request.window = MeasureRangeWindow(current->measure, music);
            request.breakContext = kMeasureGenerationBreakContext;
            if (!BuildEntryPlayPackets(request))
                return false;
        }
        if (!BuildMarkingPlayPackets(music, listId, spec, time, duration, outputKind, render, nullptr, nullptr))
            return false;
        if (GetChordPlayback() && !QueueChordSymbolPackets(listId, time, duration, outputKind, render, music, spec))
            return false;
        // The last change of each route in the measure holds from the next
        // measure on, as does each staff's last percussion map.
        for (int32_t i = 0; i < swingChanges.GetCount(); ++i) {
            // This runs after the entries are built: they get the measure's changes through the
            // lists, with their times, and would otherwise meet the final state too early. In
            // sorted order a later change overwrites an earlier one.
            const SwingChange& change = swingChanges[i];
            if (OUTPUTROUTESTATE2* swing = state.RouteSwingAt(change.route))
                swing->swing = change.value;
        }
        for (int32_t i = 0; i < mapChanges.GetCount(); ++i) {
            const PercussionMapChange& change = mapChanges[i];
            // A change for all layers is spread over the four layers one by one.
            if (change.layer == kPercussionMapChangeAllLayers) {
                for (int16_t layer = 0; layer < 4; ++layer)
                    SetStaffLayerPercussionMap(change.staffIndex, layer, change.mapId);
            } else {
                SetStaffLayerPercussionMap(change.staffIndex, change.layer, change.mapId);
            }
        }
    }

    // 10. Advance the generation time.
    // The end's position is copied out of its packed record, not bound by
    // reference.
    const int32_t endPosition = workingEnd->position;
    // An end of 0 stands for the whole measure, and an end past the duration is cut to it. With
    // duration 4096 and position 1024, an end of 3072 gives a step of 2048, while an end of 0 or
    // 9000 gives 3072.
    const int32_t step = endPosition == 0 ? duration - position : std::min(endPosition, duration) - position;
    const int32_t nextTime = time + step;
    if (!countOff)
        run.generationTime = nextTime;

    // 11. The clock starts once the first measure is queued.
    NoteMeasureGenerated();

    // 12. A progressive render sends what lies before the next measure.
    if (renderTarget != nullptr && progressiveRender) {
        // A value of -1 leaves the position to be worked out here. It is filled in on a copy, so
        // renderTarget keeps its -1 for the next measure. Other targets get the limit through the
        // shared placement state.
        if (renderTarget->mode == kAdvanceToPosition && renderTarget->value == -1) {
            PlacementTarget upTo = *renderTarget;
            upTo.value = nextTime - kProgressiveRenderLead;
            AdvancePlayPackets(upTo, state);
        } else {
            GetPlacementState().runEndPosition = nextTime - kProgressiveRenderLead;
            AdvancePlayPackets(*renderTarget, state);
        }
    }

    // 13. The next measure in performance order.
    if (countOff) {
        // current stays where it is, so the same measure is counted again until the count reaches
        // 0.
        --*countOffLeft;
    } else {
        // The 0 remains when the end was reached or the play list names no next measure, and it
        // goes into current as the sign to stop. When playing on past the end, the pass is put
        // back, since NextMeasure was handed nextPass and may have changed it.
        int16_t nextMeasure = 0;
        int16_t nextPass = *currentPass;
        if (!endReached) {
            bool stopped = false;
            nextMeasure = GetRunRepeatPlayList().NextMeasure(current->measure, position, &nextPass, &stopped);
            if (nextMeasure == 0 && continuePastEnd) {
                nextMeasure = int16_t(current->measure + 1);
                nextPass = *currentPass;
            }
        }
        *current = MeasPos(nextMeasure, 0);
        *workingEnd = MeasPos(nextMeasure, kEndOfMeasure);
        *currentPass = nextPass;
    }

    // 14.
    return !PollUserBreak(kMeasureGenerationBreakContext, false);
}
