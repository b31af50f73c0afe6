// Note packets: the notes of one layer of one staff measure become note-on
// and note-off play packets (ties, per-note playback deltas and performance
// data applied) and go into the run through QueuePlayPacket. When the
// play-packet queue refuses a packet the builder stops and keeps its place
// in a resume state, so that the caller can let the queue drain and call
// again without building the notes before that place a second time.
#pragma once

#include <cstdint>

#include "velmar/playback/play_packet.h"

class KeySpec;
class TENTRY;

// Where a builder stopped. One per run, shared by the packet builders; the
// caller clears the flag before it builds a measure. Which fields matter
// depends on the builder that set the flag.
struct PlayBuildResumeState {
    void Clear() { resuming = 0; }

    uint8_t resuming = 0;
    // The note builder.
    int16_t entryIndex = 0;
    int16_t noteIndex = 0;
    int16_t noteOnPending = 0;  // 1: the note-on still has to go, 0: only the note-off
    int32_t noteStart = 0;      // start of the note whose note-off is pending
    // A selected-staff copy that was refused after its packet went out:
    // 1 the note-on's copy, 2 the note-off's copy, 0 none.
    int16_t copyPending = 0;
    // The expression builder.
    int16_t targetIndex = 0;
    int16_t pieceIndex = 0;  // the refused piece of a split message
    int16_t previousValue = 0;
    int16_t currentValue = 0;
    int32_t shapePosition = 0;
    int16_t repeatsLeft = 0;
    int16_t stepIndex = 0;
    int16_t defaultStep = 0;
    int32_t baseTime = 0;
};

// The part of the score a run plays, compared measure first, then offset.
// A packet at offset t of the current measure is inside when (current
// measure, t) is at or after (start measure, start offset) and before (end
// measure, end offset). A start offset of 0 is no lower bound, an end offset
// of kPlayWindowOpenEnd no upper bound. Packets inside are queued at their
// time minus the start offset.
constexpr int32_t kPlayWindowOpenEnd = 0x7FFFFFFF;
struct PlayRunWindow {
    bool Contains(int32_t offset) const;

    int16_t currentMeasure = 1;
    int16_t startMeasure = 1;
    int32_t startOffset = 0;
    int16_t endMeasure = 0x7FFF;
    int32_t endOffset = kPlayWindowOpenEnd;
};

// Bits of the performance flags of a note frame.
enum : uint16_t {
    kPerformanceTiming = 0x0001,    // start and end offsets of the performance data
    kPerformanceVelocity = 0x0002,  // its velocity offset
};

// The run outputs whose notes are not ended one unit early.
constexpr int32_t kNoteOutputFullLength = 3;
// The shortest sounding note.
constexpr int32_t kShortestNoteLength = 32;
// Note packets carry 100 + the velocity percent of their delta.
constexpr int16_t kNoteVelocityPercentBase = 100;
// Per-note deltas kept for each entry of a frame.
constexpr int32_t kPlayDeltasPerEntry = 12;

// One layer frame to build.
struct NotePacketFrame {
    const TENTRY* entries = nullptr;
    int32_t entryCount = 0;
    const PLAYDELTA* deltas = nullptr;  // kPlayDeltasPerEntry per entry; null: neutral
    int16_t staffIndex = 0;
    int16_t staff = 0;
    int16_t layer = kPlayPacketDefaultLayer;
    int16_t route = 0;
    int32_t measureStart = 0;  // engine time of the measure's start
    int32_t outputKind = 0;    // 0 the live queue, else the playback collector
    int32_t scaleNumerator = 1;
    int32_t scaleDenominator = 1;
    uint16_t performanceFlags = 0;
    bool selectedStaffCopies = false;
    const KeySpec* key = nullptr;
    PlayRunWindow window;
};

// The one way the packet builders hand a packet to the run: the live queue
// for output kind 0, the playback collector otherwise. False when it was
// refused (a full queue).
bool QueueBuiltPlayPacket(const PLAYPACKET& packet, int32_t outputKind);

// The value times numerator / denominator rounded half away from zero; the
// value itself for equal terms or a denominator of 0.
int32_t ScalePlayValue(int32_t value, int32_t numerator, int32_t denominator);

// Builds and queues the note packets of the frame. True when the frame is
// done; false when the queue refused a packet, `resume` then saying where
// the next call goes on.
bool BuildNotePlayPackets(const NotePacketFrame& frame, PlayBuildResumeState& resume);
