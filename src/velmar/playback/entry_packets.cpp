/*
 * Turns one measure's entries and MIDI expressions into play packets. BuildEntryPlayPackets walks
 * the staves of a list, BuildStaffEntryPackets queues a staff's expressions and loads its playing
 * layers, and BuildLayerEntryPackets prepares the entries and hands them to BuildNotePlayPackets.
 * In between, PLAYDELTA slots collect each entry's changes: grace notes are placed first, then
 * swing, articulations and ottavas follow. The percussion mode and current layer are global, so
 * the staff step saves and restores them. A false result, such as after a user break, ends the
 * whole walk.
 */
#include "velmar/playback/entry_packets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "velmar/records/entryrec.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/play_specs.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/layers.h"
#include "velmar/records/duration_dots.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/entry/performance_data.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/run_state.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/util/user_break.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr uint16_t kEntryPacketsSilentEntry = kEntryFlags2Silent;
constexpr int16_t kEntryPacketsExpressionLayer = 5;
constexpr int kEntryPacketsBreakContext = 0;

// Rests and entries marked silent make no sound, so the steps below leave them untouched.
bool EntryPacketsPlays(const TENTRY& entry)
{
    return (entry.flags & kEntryIsNote) != 0 && (entry.flags2 & kEntryPacketsSilentEntry) == 0;
}

int32_t EntryPacketsRound(double value)
{
    return int32_t(std::lround(value));
}

// Whether some note of the entry has a recorded start or end offset.
bool EntryPacketsHasRecordedTiming(const TENTRY& entry)
{
    if ((entry.flags & kEntryHasPerformanceData) == 0)
        return false;
    for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
        PerformanceData data;
        // A negative answer means no data for the note, and data with both offsets at zero counts
        // as no recorded timing.
        if (FindNotePerformanceData(&data, entry.entryNumber, GetNoteId(entry.notes[n])) >= 0 &&
            (data.startOffset != 0 || data.endOffset != 0))
            return true;
    }
    return false;
}

// The value of note `n` of `count` stepping from `first` to `last`: the last
// note gets `first`.
int32_t EntryPacketsStepped(int32_t first, int32_t last, int32_t count, int32_t n)
{
    if (first == last || count <= 0)
        return last;
    // Counts back from the last note in whole steps. With first 30, last 0 and three notes the
    // step is 10 and the notes get 10, 20 and 30. Division drops the remainder: first 10 and last
    // 0 give a step of 3 and the values 4, 7 and 10. A single note gets the first value.
    const int32_t step = (first - last) / count;
    return first - step * (count - 1) + step * n;
}

}  // namespace

// Tells whether a position is the start of the measure, the start of a beat, a subdivision of a
// beat or none of these. Either out pointer may be null. Both values are zeroed first, so the
// subdivision offset stays 0 unless a subdivision is found.
int32_t ClassifyBeatPosition(int32_t position, const TIMESIG& timeSig, int32_t* beatDuration,
                             int32_t* subdivisionOffset)
{
    if (beatDuration)
        *beatDuration = 0;
    if (subdivisionOffset)
        *subdivisionOffset = 0;
    const int32_t beat = timeSig.GetBeatAtVdu(position);
    const int32_t start = timeSig.GetVduOfBeat(beat);
    const int32_t duration = timeSig.GetBeatDuration(beat);
    if (beatDuration)
        *beatDuration = duration;
    if (position == start)
        return beat == 0 ? kBeatPositionMeasureStart : kBeatPositionBeatStart;
    // A beat without length has no subdivisions, and its duration is divided below.
    if (duration <= 0)
        return kBeatPositionOther;
    int32_t parts = 0;
    if (timeSig.IsComposite()) {
        parts = timeSig.GetBeatPartCount(beat);
    } else {
        // 2^(dots + 1) parts, one fewer once dotted: 2, 3, 7, 15.
        const int32_t dots = std::min(CountDurationDots(duration), 8);
        // An undotted beat of 1024 has two parts and one inner point, at 512. A dotted beat of
        // 1536 has three parts of 512, with points at 512 and 1024. The cap of 8 dots bounds the
        // shift and with it the loop.
        parts = int32_t(1) << (dots + 1);
        if (parts > 2)
            parts -= 1;
    }
    // Starts at 1 because part 0 is the beat start, which was answered above.
    for (int32_t i = 1; i < parts; ++i) {
        const int32_t offset =
            timeSig.IsComposite() ? timeSig.GetBeatPartDuration(beat, i, parts) : duration / parts * i;
        if (start + offset == position) {
            if (subdivisionOffset)
                *subdivisionOffset = offset;
            return kBeatPositionSubdivision;
        }
    }
    return kBeatPositionOther;
}

// Moves the start or end of an entry that falls on a beat subdivision. The entry itself is not
// changed; the shift is added to its deltas, on top of what they already hold.
void ApplySwing(const TENTRY* entries, int32_t index, const TIMESIG& timeSig, PLAYDELTA* deltas, int32_t swing)
{
    if (entries == nullptr || deltas == nullptr || swing == 0)
        return;
    const TENTRY& entry = entries[index];
    if (!EntryPacketsPlays(entry))
        return;
    int32_t startOffset = 0;
    int32_t endOffset = 0;
    const int32_t startClass = ClassifyBeatPosition(entry.elapsed, timeSig, nullptr, &startOffset);
    const int32_t endClass = ClassifyBeatPosition(entry.elapsed + entry.actualDuration, timeSig, nullptr, &endOffset);
    const bool onSubdivision = startClass == kBeatPositionSubdivision || endClass == kBeatPositionSubdivision;
    // An entry shorter than the subdivision offset is left straight. With beats of 1024, a note of
    // 512 starting at 512 swings, while a note of 256 starting there does not.
    if (!onSubdivision || entry.actualDuration < startOffset || entry.actualDuration < endOffset)
        return;
    // A swing of 100 gives 100 / 6, rounded to 17. For a pair of 512s, the first note's end and
    // the second note's start both move by 17, so the notes still meet without a gap or overlap.
    const int16_t shift = int16_t(EntryPacketsRound(double(swing) / 6.0));
    PLAYDELTA* entryDeltas = deltas + size_t(index) * kPlayDeltasPerEntry;
    // Every slot of the entry is shifted, so its notes stay together.
    for (int32_t n = 0; n < kPlayDeltasPerEntry; ++n) {
        if (startClass == kBeatPositionSubdivision)
            entryDeltas[n].startOffset = int16_t(entryDeltas[n].startOffset + shift);
        if (endClass == kBeatPositionSubdivision)
            entryDeltas[n].durationOffset = int16_t(entryDeltas[n].durationOffset + shift);
    }
}

// Gives a sounding grace note its place before the note it leads to, rewriting the entry's time
// and duration in place. The steps that follow in BuildLayerEntryPackets rely on these new values.
// False means the entry was left as it was.
bool PlaceGraceEntry(TENTRY* entries, int32_t count, int32_t index, int32_t graceDuration, int32_t measureTime,
                     bool keepRecorded)
{
    if (entries == nullptr || index < 0 || index >= count)
        return false;
    TENTRY& entry = entries[index];
    if ((entry.flags & kEntryGraceNote) == 0 || !EntryPacketsPlays(entry))
        return false;
    // Recorded timing places the note itself, so with keepRecorded set the entry must not be moved
    // as well.
    if (keepRecorded && EntryPacketsHasRecordedTiming(entry))
        return false;
    // Counts this grace note and those directly after it, so that a run lines up in sequence. Two
    // graces at 1024 with a duration of 128 go to 1024 - 256 = 768 and 1024 - 128 = 896, and the
    // second ends at 1024.
    int32_t run = 0;
    for (int32_t i = index; i < count && (entries[i].flags & kEntryValid) && (entries[i].flags & kEntryGraceNote);
         ++i)
        ++run;
    int32_t elapsed = entry.elapsed - run * graceDuration;
    // A run at the very start of the play run starts no earlier than its start.
    if (measureTime + elapsed < 0)
        elapsed = -measureTime;
    entry.elapsed = elapsed;
    entry.actualDuration = graceDuration;
    return true;
}

// Adds one articulation's velocity, duration and start changes to the entry's notes. The deltas
// pointer must already point to the entry's own slots, not to the start of the whole array; the
// index is not used.
void ArticDef::ApplyPlaybackEffect(const TENTRY& entry, int32_t index, PLAYDELTA* deltas) const
{
    (void)index;
    if (deltas == nullptr || (flag2 & kArticPlays) == 0)
        return;
    const int32_t notes = entry.noteCount < kMaxEntryNotes ? entry.noteCount : kMaxEntryNotes;
    // Stepping is needed when the top and bottom values of at least one effect differ. Otherwise
    // the notes share the bottom values.
    const bool stepped = notes > 0 && !(startTopNote == startBotNote && durTopNote == durBotNote &&
                                         ampTopNote == ampBotNote);
    for (int32_t n = 0; n < notes; ++n) {
        PLAYDELTA& delta = deltas[n];
        const int32_t velocity = stepped ? EntryPacketsStepped(ampTopNote, ampBotNote, notes, n) : ampBotNote;
        const int32_t duration = stepped ? EntryPacketsStepped(durTopNote, durBotNote, notes, n) : durBotNote;
        const int32_t start = stepped ? EntryPacketsStepped(startTopNote, startBotNote, notes, n) : startBotNote;

        // The percentage is stored as its distance from 100, so 0 means unchanged and several
        // articulations multiply. Two effects of 120 first give 20, then (20 + 100) * 120 / 100 -
        // 100 = 44.
        if ((flag2 & kArticPlaysVelocityPercent) == 0)
            delta.velocityOffset = int16_t(delta.velocityOffset + velocity);
        else if (velocity != 100)
            delta.velocityPercent =
                int16_t(EntryPacketsRound(double(delta.velocityPercent + 100) * velocity / 100.0) - 100);

        if ((flag2 & kArticPlaysDurationPercent) == 0) {
            delta.durationOffset = int16_t(delta.durationOffset + duration);
        } else if (duration != 100) {
            // The length is what earlier changes have left, held at zero or more. For a length of
            // 512 and 50 percent, 256 - 512 moves the end back by 256.
            const int32_t length = std::max(0, entry.actualDuration + delta.durationOffset - delta.startOffset);
            delta.durationOffset =
                int16_t(delta.durationOffset + EntryPacketsRound(double(length) * duration / 100.0) - length);
        }

        if ((flag2 & kArticPlaysStartPercent) == 0) {
            delta.startOffset = int16_t(delta.startOffset + start);
        } else if (start != 100) {
            // The length is worked out again because the duration step above may have changed it.
            // The note keeps its end and sounds for the given share: 75 percent of 512 is 384, so
            // the start moves later by 128.
            const int32_t length = std::max(0, entry.actualDuration + delta.durationOffset - delta.startOffset);
            delta.startOffset =
                int16_t(delta.startOffset + length - EntryPacketsRound(double(length) * start / 100.0));
        }
    }
}

void ApplyArticulationPlayback(const TENTRY* entries, int32_t index, PLAYDELTA* deltas)
{
    if (entries == nullptr || deltas == nullptr)
        return;
    const TENTRY& entry = entries[index];
    if (!EntryPacketsPlays(entry) || (entry.flags & kEntryHasArticulations) == 0)
        return;
    PLAYDELTA* entryDeltas = deltas + size_t(index) * kPlayDeltasPerEntry;
    // Assignments are read by index until one fails to load, and their effects build on each other
    // in that order. An assignment without a usable definition is passed over without ending the
    // loop.
    for (int16_t i = 0; i < 0x3FFF; ++i) {
        ArticAssign assign;
        if (!assign.Load(entry.entryNumber, i))
            break;
        ArticDef definition;
        if (assign.imrkdef == 0 || !definition.Load(uint16_t(assign.imrkdef)))
            continue;
        definition.ApplyPlaybackEffect(entry, index, entryDeltas);
    }
}

// Whole octaves in semitones. The 0 for other shape types tells ApplyOttavaShapes to pass the
// shape over.
int16_t OttavaKeyOffset(int16_t shapeType)
{
    switch (shapeType) {
    case 4:
        return -12;
    case 5:
        return 12;
    case 20:
        return -24;
    case 21:
        return 24;
    default:
        return 0;
    }
}

void ApplyOttavaShapes(int16_t staff, int16_t measure, const MeasSpecData& spec, const TENTRY* entries,
                       int32_t index, PLAYDELTA* deltas)
{
    // The measure's flag is tested first, which avoids loading shape marks for a measure that has
    // none.
    if (entries == nullptr || deltas == nullptr || (spec.auxflag & kAuxflagSmartShapes) == 0)
        return;
    const TENTRY& entry = entries[index];
    if (!EntryPacketsPlays(entry))
        return;
    // Orders two places by measure first and by position within the measure second.
    const auto before = [](int16_t m1, int32_t p1, int16_t m2, int32_t p2) {
        return m1 < m2 || (m1 == m2 && p1 < p2);
    };
    int16_t count = 0;
    SmartShapeMeasMark mark;
    // This load is made for the count; the loop loads each mark again by its index.
    mark.Load(measure, 0, &count);
    for (int16_t i = 0; i < count; ++i) {
        if (!mark.Load(measure, i))
            continue;
        SMARTSHAPE shape;
        if (!shape.Load(uint16_t(mark.shapeNum)) || (shape.flag & kSmartShapeTypeValid) == 0 ||
            (shape.flag & kSmartShapeNotMeasureAttached) != 0)
            continue;
        const SsEndPt& from = shape.startTermSeg.endPt;
        const SsEndPt& to = shape.endTermSeg.endPt;
        if (from.inst != staff || to.inst != staff)
            continue;
        // Both ends belong to the shape. For a shape from measure 3 at 1024 to measure 4 at 0, an
        // entry in measure 3 at 512 is left out, and one in measure 4 at 0 is included.
        if (before(measure, entry.elapsed, from.meas, from.davOrEntry) ||
            before(to.meas, to.davOrEntry, measure, entry.elapsed))
            continue;
        const int16_t offset = OttavaKeyOffset(shape.shapeType);
        if (offset == 0)
            continue;
        PLAYDELTA* entryDeltas = deltas + size_t(index) * kPlayDeltasPerEntry;
        // The offset is assigned, not added, so where ottavas overlap the last one in the
        // measure's list wins.
        for (int32_t n = 0; n < kPlayDeltasPerEntry; ++n)
            entryDeltas[n].keyOffset = offset;
    }
}

// Orders the changes by route and then by time, as GetSwingValueAt needs: it takes the last match
// it meets. The stable sort keeps changes at the same route and time in their existing order, so
// the later one still wins.
void SortSwingChanges(STVLIST<SwingChange>& changes)
{
    const auto before = [](const SwingChange& a, const SwingChange& b) {
        return a.route != b.route ? a.route < b.route : a.time < b.time;
    };
    std::vector<SwingChange> items(size_t(changes.GetCount()));
    for (int32_t i = 0; i < changes.GetCount(); ++i)
        changes.GetAt(i, &items[size_t(i)]);
    // BuildLayerEntryPackets calls this for each entry, so a list already in order is left without
    // being sorted or written back.
    if (std::is_sorted(items.begin(), items.end(), before))
        return;
    std::stable_sort(items.begin(), items.end(), before);
    for (int32_t i = 0; i < changes.GetCount(); ++i)
        changes[i] = items[size_t(i)];
}

int32_t GetSwingValueAt(int16_t route, int32_t time, const STVLIST<SwingChange>* changes)
{
    if (route < 0)
        return 0;
    // Separates a change that sets swing to 0 from the absence of a change; just the latter falls
    // back to the route's play state.
    bool found = false;
    int32_t value = 0;
    for (int32_t i = 0; changes && i < changes->GetCount(); ++i) {
        SwingChange change;
        changes->GetAt(i, &change);
        // Later matches overwrite earlier ones. With changes to 50 at time 0 and to 100 at 2048,
        // time 1000 gives 50 and time 3000 gives 100.
        if (change.route == route && change.time <= time) {
            found = true;
            value = change.value;
        }
    }
    if (found)
        return value;
    const OUTPUTROUTESTATE2* state = GetPlayState().RouteSwingAt(route);
    return state ? state->swing : 0;
}

PLAYPACKET MakeMidiExpressionPacket(const MidiEventRecord& record, int16_t staffIndex, int16_t staff, int16_t route,
                                    int32_t time)
{
    PLAYPACKET packet;
    packet.time = time;
    packet.staffIndex = staffIndex;
    packet.staff = staff;
    packet.layer = kEntryPacketsExpressionLayer;
    packet.route = route;
    packet.kind = uint8_t(record.status & 0xFF);
    packet.flags = 0x0001;  // absolute values
    if (record.GetKind() == MIDI_PITCHWHEEL) {
        // A pitch wheel value has 14 bits: data2 holds the upper seven and data1 the lower seven.
        // With data1 = 0 and data2 = 64 the result is 8192, the wheel's centre.
        packet.data[0] = int16_t(((record.data2 << 7) & 0x3FFF) | (record.data1 & 0x7F));
        packet.count = 1;
    } else {
        packet.data[0] = record.data1;
        packet.data[1] = record.data2;
        packet.count = 2;
    }
    return packet;
}

bool QueueMidiExpressionPackets(int16_t staffIndex, int16_t staff, const PlayRunWindow& window, int32_t measureTime,
                                int32_t outputKind, int16_t route)
{
    // A staff without a route for expressions has nothing to queue, which counts as success so
    // that its notes are still built.
    if (route < 0)
        return true;
    const int16_t count = CountMidiExpressions(staff, window.currentMeasure);
    for (int16_t i = 0; i < count; ++i) {
        const MidiEventRecord record = MidiEventRecord::Load(staff, window.currentMeasure, i);
        if (!window.Contains(record.time))
            continue;
        // Converts the time in the measure to play time: a measure time of 4096, a record at 1024
        // and a window starting at 512 give 4608.
        const PLAYPACKET packet =
            MakeMidiExpressionPacket(record, staffIndex, staff, route, measureTime + record.time - window.startOffset);
        // The same packet is offered again until the queue takes it, so none is lost when the
        // queue is full. The break check lets the user end the wait.
        while (!QueueBuiltPlayPacket(packet, outputKind)) {
            WaitForQueueRoom();
            if (PollUserBreak(kEntryPacketsBreakContext, false))
                return false;
        }
    }
    return true;
}

// Works out the deltas for one layer and builds its note packets. The entries are changed in place
// where grace notes are moved. False means the deltas could not be allocated or the user broke
// off; an empty layer is a success.
bool BuildLayerEntryPackets(TENTRY* entries, int32_t count, STVLIST<PLAYDELTA>& deltas,
                            const EntryLayerPlayback& layer)
{
    if (entries == nullptr || count <= 0)
        return true;
    if (!deltas.SetCount(count * kPlayDeltasPerEntry))
        return false;
    // Fetched after SetCount, which may move the storage. The list must not be resized again until
    // the packets are built, because the frame below keeps this pointer.
    PLAYDELTA* items = deltas.GetItems();
    // The caller reuses the list from layer to layer, so values of the previous layer have to be
    // wiped.
    for (int32_t i = 0; i < count * kPlayDeltasPerEntry; ++i)
        items[i].Clear();

    TIMESIG fallbackSig;
    fallbackSig.Set(4, 1024, false, false);
    const TIMESIG& timeSig = layer.timeSig ? *layer.timeSig : fallbackSig;
    int32_t currentMap = layer.percussionMap;
    int32_t valid = 0;
    // Stops at the first entry that is not valid, so valid is the length of the leading run and
    // just that run goes into the frame.
    for (int32_t i = 0; i < count && (entries[i].flags & kEntryValid); ++i, ++valid) {
        TENTRY& entry = entries[i];
        if (entry.flags & kEntryGraceNote)
            PlaceGraceEntry(entries, count, i, layer.graceDuration, layer.measureTime,
                            (layer.performanceBits & kPerformanceTiming) != 0);
        // Taken after the grace placement, so swing and percussion map are looked up at the time
        // the note really plays.
        const int32_t at = layer.measureTime + entry.elapsed;
        const int32_t swing = GetSwingValueAt(layer.route, at, layer.swingChanges);
        if (swing != 0)
            ApplySwing(entries, i, timeSig, items, swing);
        // Follows the swing because percentages work on the length that the swing has left.
        ApplyArticulationPlayback(entries, i, items);
        if (layer.swingChanges)
            SortSwingChanges(*layer.swingChanges);
        if (!layer.rebuildingTimeMap && layer.spec)
            ApplyOttavaShapes(layer.staff, layer.measure, *layer.spec, entries, i, items);
        if (layer.percussion) {
            // Searched from the back, so the newest change that is not later than the entry wins,
            // provided the list is in time order. When none matches, the map found for an earlier
            // entry stays in force.
            for (int32_t c = layer.mapChanges ? layer.mapChanges->GetCount() - 1 : -1; c >= 0; --c) {
                PercussionMapChange change;
                layer.mapChanges->GetAt(c, &change);
                if (change.staffIndex == layer.staffIndex &&
                    (change.layer == layer.layer || change.layer == kPercussionMapChangeAllLayers) &&
                    change.time <= at) {
                    currentMap = change.mapId;
                    break;
                }
            }
            // The map goes into the first of the entry's slots alone.
            items[size_t(i) * kPlayDeltasPerEntry].percussionMap = currentMap;
        }
    }

    NotePacketFrame frame;
    frame.entries = entries;
    frame.entryCount = valid;
    frame.deltas = items;
    frame.staffIndex = layer.staffIndex;
    frame.staff = layer.staff;
    frame.layer = layer.layer;
    frame.route = layer.route;
    frame.measureStart = layer.measureTime;
    frame.outputKind = layer.outputKind;
    // A staff with its own time signature fills the measure.
    frame.scaleNumerator = layer.measureDuration;
    frame.scaleDenominator = timeSig.GetMeasureDuration();
    frame.performanceFlags = layer.performanceBits;
    frame.selectedStaffCopies = layer.selectedStaff;
    frame.key = layer.key;
    frame.window = layer.window;
    // Lives outside the loop so that a call after a full queue goes on from where the last one
    // stopped and does not repeat packets.
    PlayBuildResumeState resume;
    while (!BuildNotePlayPackets(frame, resume)) {
        WaitForQueueRoom();
        if (PollUserBreak(layer.breakContext, false))
            return false;
    }
    return true;
}

bool BuildStaffEntryPackets(const StaffEntryPlayback& staff)
{
    SC_StaffPlaySpec playSpec;
    // A staff without a stored play specification plays with the default one.
    if (!playSpec.Load(staff.staff))
        playSpec = SC_StaffPlaySpec();
    if (staff.playMidiExpressions &&
        !QueueMidiExpressionPackets(staff.staffIndex, staff.staff, staff.window, staff.measureTime, staff.outputKind,
                                    playSpec.GetRouteId(kEntryPacketsExpressionLayer)))
        return false;

    const TIMESIG timeSig(staff.staff, staff.measure);
    const KeySpec key(staff.staff, staff.measure);
    // Both values are global and are changed below, so they are saved here and restored after the
    // loop, also when a layer fails.
    const bool savedPercussion = IsPercussionStaffMode();
    const int16_t savedLayer = GetCurrentLayer();
    PreparePercussionMapForStaff(staff.staff, staff.measure, 0);
    // Read after the preparation call, which sets the mode for this staff and measure.
    const bool percussion = IsPercussionStaffMode();

    bool result = true;
    // Shared by the layers so that its storage is reused.
    STVLIST<PLAYDELTA> deltas;
    for (int16_t layer = 0; layer < 4 && result; ++layer) {
        const LayerPrefs prefs(layer);
        if ((prefs.flag & kLayerPrefsPlays) == 0)
            continue;
        SetCurrentLayer(layer);
        TGRAF frame;
        const uint16_t frameId = frame.LoadLayerFrame(uint16_t(staff.staff), uint16_t(staff.measure), layer, false,
                                                      nullptr, percussion, true, &key);
        if (frameId == 0 || frame.GetEntryCount() <= 0)
            continue;
        frame.ApplyFrameOptions(frameId, uint16_t(staff.staff), uint16_t(staff.measure), &timeSig, &key, false);

        EntryLayerPlayback playback;
        playback.staffIndex = staff.staffIndex;
        playback.staff = staff.staff;
        playback.measure = staff.measure;
        playback.layer = layer;
        playback.route = playSpec.GetRouteId(layer);
        playback.measureTime = staff.measureTime;
        playback.measureDuration = staff.measureDuration;
        // The layer gets pointers to this function's own signature and key, which stay valid
        // because the call ends before they do.
        playback.timeSig = &timeSig;
        playback.key = &key;
        playback.spec = staff.spec;
        playback.graceDuration = staff.graceDuration;
        playback.performanceBits = staff.performanceBits;
        playback.outputKind = staff.outputKind;
        playback.selectedStaff = staff.selectedStaff;
        playback.rebuildingTimeMap = staff.rebuildingTimeMap;
        playback.percussion = percussion;
        playback.percussionMap = percussion ? GetStaffLayerPercussionMap(staff.staffIndex, layer) : -1;
        playback.swingChanges = staff.swingChanges;
        playback.mapChanges = staff.mapChanges;
        playback.window = staff.window;
        playback.breakContext = staff.breakContext;
        result = BuildLayerEntryPackets(frame.GetEntry(0), frame.GetEntryCount(), deltas, playback);
    }
    // Reached on success and failure alike, because the loop ends through the result flag and not
    // by a return.
    SetCurrentLayer(savedLayer);
    SetPercussionStaffMode(savedPercussion);
    if (!result)
        return false;
    return !PollUserBreak(staff.breakContext, false);
}

// Answers a staff's index in the run, counted from 0 at slot 2 of the first reserved list: slot 5
// gives 3 and slot 1 gives -1. For another list the slot says nothing about that order, so the
// staff is looked up in the reserved list.
int32_t GetRunStaffIndex(uint16_t listId, int32_t slot, int16_t staff)
{
    if (listId == kFirstReservedIUList)
        return slot >= 2 ? slot - 2 : -1;
    const IULIST companion(kFirstReservedIUList);
    const int16_t found = companion.GetSlotFromInst(staff);
    return found >= 2 ? found - 2 : -1;
}

bool BuildEntryPlayPackets(const EntryPlayRequest& request)
{
    const IULIST slots(request.listId);
    // Slots count from 1, and the upper bound is included.
    for (int32_t slot = 1; slot <= slots.GetCount(); ++slot) {
        INSTUSED item;
        const int16_t staff = slots.GetInstFromSlot(slot, kInstSlotStaff, &item);
        if (staff == 0) {
            if (item.inst == 0)
                break;  // the end of the list's slots
            // The slot is in use but answers no staff, so the walk goes on.
            continue;
        }
        if (staff == kInstSlotPlaceholder)
            continue;
        StaffEntryPlayback playback;
        playback.staffIndex = int16_t(GetRunStaffIndex(request.listId, slot, staff));
        playback.staff = staff;
        playback.measure = request.measure;
        playback.measureTime = request.measureTime;
        playback.measureDuration = request.measureDuration;
        playback.spec = request.spec;
        playback.playMidiExpressions = request.playMidiExpressions;
        playback.performanceBits = request.performanceBits;
        playback.outputKind = request.outputKind;
        playback.graceDuration = request.graceDuration;
        // A selected staff of 0 means no selection, so the flag then stays false for all staves.
        playback.selectedStaff = request.selectedStaff != 0 && request.selectedStaff == staff;
        playback.rebuildingTimeMap = request.rebuildingTimeMap;
        playback.swingChanges = request.swingChanges;
        playback.mapChanges = request.mapChanges;
        playback.window = request.window;
        playback.breakContext = request.breakContext;
        // Stops at the first staff that fails; packets queued for earlier staves are not taken
        // back here.
        if (!BuildStaffEntryPackets(playback))
            return false;
    }
    return true;
}
