// A range of measures generated measure by measure into a packet sink, with
// the measure shown on the status line and a left click in the music view
// breaking the run off between two measures. Writing a score as a MIDI file
// runs it over its collecting output; the play run itself is play_run.h's.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/measure_position.h"

class VELMARFILE;
struct ClickRequest;

// Where the packets of a range go: an output kind of play_outputs.h and,
// for a collecting output, the file it is written to at the end.
struct PlaybackSink {
    int32_t outputKind = 0;
    VELMARFILE* writer = nullptr;
};

// What a range run hands unchanged to the start and the stop of the run.
struct PlaybackRunValues {
    int32_t playSpecMode = 0;         // kPlaySpecs… of play_run.h
    bool reenableControls = true;     // the stop enables the playback controls again
    bool initialPatch = false;        // the start sends every channel's patch first
    bool clampStartToPickup = false;  // a start inside a pickup moves to its music
    bool endMark = false;             // a range generated to its end closes with a measure mark
};

// Playback option bits a range run passes on, as the options record has them.
enum : uint16_t {
    kRangePlayClearRepeats = 0x0800,
    kRangePlayPerformance = 0x0003,
    kRangePlayMidiExpressions = 0x0080,
    kRangePlayTempoScaling = 0x0020,
};

// The status text that shows the measure being generated.
constexpr int kRangePlayMeasureStatus = 7814;

// Starts the run at `start` (pass `startPass`) for the staff list, the
// option bits split into the start's switches. False when it did not start.
bool StartPlaybackWithFlags(const MeasPos& start, int16_t startPass, uint16_t listId, const PlaybackRunValues& run,
                            uint16_t optionBits, const PlaybackSink& sink, const ClickRequest* click);

// The range from `start` to `end`: an end pass of 0 ends before the end
// measure whatever the pass, another ends after the end measure's chunk in
// that pass. `staffNumber` 0 generates every staff of the list, another
// only that staff. True when the range was generated to its end (also when
// the run could not start: there was nothing to break off); false when the
// user clicked in the music view or generation failed.
bool RunPlaybackMeasureLoop(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass,
                            uint16_t listId, const PlaybackRunValues& run, uint16_t optionBits,
                            const PlaybackSink& sink, const ClickRequest* click, int16_t staffNumber);

// RunPlaybackMeasureLoop with the option bits made from four switches.
bool RunPlaybackRange(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass, uint16_t listId,
                      const PlaybackRunValues& run, bool clearRepeats, bool performance, bool midiExpressions,
                      bool tempoScaling, const PlaybackSink& sink, const ClickRequest* click, int16_t staffNumber,
                      bool* started = nullptr);
