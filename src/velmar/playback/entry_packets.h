// Entry packets: the per-note timing and pitch changes that turn the
// notated entries of a layer into what is played (grace-note placement,
// swing, articulation playback effects), and the staff's stored MIDI
// expression events as play packets. The note packet builder then turns the
// entries and their deltas into note-on and note-off packets.
#pragma once

#include <cstdint>

#include "velmar/playback/note_packets.h"
#include "velmar/playback/play_packet.h"
#include "velmar/util/stvlist.h"

class TENTRY;
struct TIMESIG;

// Classes of a position in its beat.
enum : int32_t {
    kBeatPositionOther = 0,
    kBeatPositionMeasureStart = 8,  // the start of the measure's first beat
    kBeatPositionBeatStart = 16,    // the start of any other beat
    kBeatPositionSubdivision = 32,  // a subdivision of a beat
};

// The class of the position in the time signature; the beat's duration and
// the subdivision offset found (0 when none) into the outputs given.
int32_t ClassifyBeatPosition(int32_t position, const TIMESIG& timeSig, int32_t* beatDuration,
                             int32_t* subdivisionOffset);

// Swings the entry: a start (end) on a beat subdivision, for an entry at
// least as long as the subdivision offsets of its start and end, moves by
// swing / 6 (rounded half away from zero) in each of its note deltas.
void ApplySwing(const TENTRY* entries, int32_t index, const TIMESIG& timeSig, PLAYDELTA* deltas, int32_t swing);

// The entry is a grace note that plays; with `keepRecorded` (the performance
// option bit 0) one whose notes carry recorded start or end offsets keeps
// its timing. Otherwise the run of grace entries from it to the next main
// entry sounds as notes of `graceDuration` ending at the main entry: its
// elapsed position moves back by the run's length from it, never before
// time 0 of the run (`measureTime` + elapsed stays 0 or more), and its
// duration becomes `graceDuration`. True when the entry was moved.
bool PlaceGraceEntry(TENTRY* entries, int32_t count, int32_t index, int32_t graceDuration, int32_t measureTime,
                     bool keepRecorded);

// The entry's articulation assignments with a playback effect applied to
// its note deltas (12 from `deltas`).
void ApplyArticulationPlayback(const TENTRY* entries, int32_t index, PLAYDELTA* deltas);

// Every note delta of a played entry under an ottava shape of the staff
// (a smart shape marked in the measure with both ends on the staff and the
// entry's position between its ends, both included) takes the shape's key
// offset: type 4 -12, 5 +12, 20 -24, 21 +24. Only for a measure whose spec
// marks smart shapes.
void ApplyOttavaShapes(int16_t staff, int16_t measure, const struct MeasSpecData& spec, const TENTRY* entries,
                       int32_t index, PLAYDELTA* deltas);
// The key offset of a smart-shape type; 0 for types that do not transpose.
int16_t OttavaKeyOffset(int16_t shapeType);

// A swing change of a run: from `time` on the route swings by `value`.
struct SwingChange {
    int16_t route = 0;
    int32_t time = 0;
    int16_t value = 0;
};
// Sorts by route, then time (untouched when already in order).
void SortSwingChanges(STVLIST<SwingChange>& changes);
// The last change of the route at or before the time in the sorted list,
// else the run's current swing of the route; 0 for route -1.
int32_t GetSwingValueAt(int16_t route, int32_t time, const STVLIST<SwingChange>* changes);

// The stored MIDI events of the staff in the current measure of the window
// as packets at measure time + position - window start (absolute values,
// layer 5, the given route); events outside the window are skipped and
// nothing is queued for a negative route. Each refused push is retried
// after the waiting step; false when the user breaks off meanwhile.
bool QueueMidiExpressionPackets(int16_t staffIndex, int16_t staff, const PlayRunWindow& window, int32_t measureTime,
                                int32_t outputKind, int16_t route);
// The packet of one stored event.
PLAYPACKET MakeMidiExpressionPacket(const struct MidiEventRecord& record, int16_t staffIndex, int16_t staff,
                                    int16_t route, int32_t time);

// A percussion-map change of a run: from `time` on the layer (5: every
// layer) of the staff index plays with map `mapId`.
struct PercussionMapChange {
    int16_t staffIndex = 0;
    int16_t layer = 0;
    int32_t time = 0;
    int32_t mapId = -1;
};
constexpr int16_t kPercussionMapChangeAllLayers = 5;

// What one layer of one staff measure is played with.
struct EntryLayerPlayback {
    int16_t staffIndex = 0;
    int16_t staff = 0;
    int16_t measure = 1;
    int16_t layer = 0;
    int16_t route = 0;                  // of the layer's play-spec entry
    int32_t measureTime = 0;            // playback time of the window's start position
    int32_t measureDuration = 0;        // of the measure
    const TIMESIG* timeSig = nullptr;   // the staff's in the measure
    const KeySpec* key = nullptr;
    const struct MeasSpecData* spec = nullptr;
    int32_t graceDuration = 0;          // the document's grace-note playback duration
    uint16_t performanceBits = 0;       // playback option bits 0-1
    int32_t outputKind = 0;
    bool selectedStaff = false;
    bool rebuildingTimeMap = false;
    bool percussion = false;
    int32_t percussionMap = -1;         // the layer's map to start with
    STVLIST<SwingChange>* swingChanges = nullptr;
    const STVLIST<PercussionMapChange>* mapChanges = nullptr;
    PlayRunWindow window;
    int32_t breakContext = 0;
};

// The entries of one layer frame made into note packets: the deltas reset
// (12 per entry), each entry up to the first invalid one placed as a grace
// note, swung, given its articulation and ottava effects and the percussion
// map in effect, then the note packet builder, retried after the waiting
// step while the queue refuses. False on a user break.
bool BuildLayerEntryPackets(TENTRY* entries, int32_t count, STVLIST<PLAYDELTA>& deltas,
                            const EntryLayerPlayback& layer);

// What one staff of a measure is played with.
struct StaffEntryPlayback {
    int16_t staffIndex = 0;
    int16_t staff = 0;
    int16_t measure = 1;
    int32_t measureTime = 0;
    int32_t measureDuration = 0;
    const struct MeasSpecData* spec = nullptr;
    bool playMidiExpressions = false;
    uint16_t performanceBits = 0;
    int32_t outputKind = 0;
    int32_t graceDuration = 0;
    bool selectedStaff = false;
    bool rebuildingTimeMap = false;
    STVLIST<SwingChange>* swingChanges = nullptr;
    const STVLIST<PercussionMapChange>* mapChanges = nullptr;
    PlayRunWindow window;
    int32_t breakContext = 0;
};
// The staff's stored MIDI events (when asked) and every layer whose options
// say it plays, each from its frame through BuildLayerEntryPackets with the
// route of its play-spec entry; a staff or layer without music is skipped.
// The current layer and the percussion mode are restored. False on a user
// break, also one polled after the staff.
bool BuildStaffEntryPackets(const StaffEntryPlayback& staff);

// The index by which packets name a staff in the run: its slot number in
// the score view's companion list (65400) minus 2; for another list's slot
// the staff is looked up there. -1 when it is not there.
int32_t GetRunStaffIndex(uint16_t listId, int32_t slot, int16_t staff);

// One measure of a run: every staff slot of the instruments-used list in
// slot order (other slots skipped) through BuildStaffEntryPackets.
struct EntryPlayRequest {
    uint16_t listId = 0;
    int16_t measure = 1;
    int32_t measureTime = 0;  // playback time of the window's start position
    int32_t measureDuration = 0;
    const struct MeasSpecData* spec = nullptr;
    bool playMidiExpressions = false;
    uint16_t performanceBits = 0;
    int32_t outputKind = 0;
    int32_t graceDuration = 0;
    int16_t selectedStaff = 0;  // 0: none
    bool rebuildingTimeMap = false;
    STVLIST<SwingChange>* swingChanges = nullptr;
    const STVLIST<PercussionMapChange>* mapChanges = nullptr;
    PlayRunWindow window;
    int32_t breakContext = 0;
};
// False on a user break.
bool BuildEntryPlayPackets(const EntryPlayRequest& request);
