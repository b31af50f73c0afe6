// Rendering a standard MIDI file's tracks into an audio file through a
// synthesiser that renders only when pulled: the tracks get the ports of
// their device names, their events are merged into one time-ordered list,
// and the audio is rendered offline with every event applied at its own
// sample frame, worked out from the ticks and the tempo map in integers;
// four seconds of release tail follow the last event.
#pragma once

#ifndef ZALIB_AUVEX_BUILD
#error "the MIDI file render stands on the audio library's build of the utility library"
#endif

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SoundFontSynth;

namespace zaLib {

class AudioFile;
class TempoEvent;
class ZevEvent;
class ZevTrack;

// frames x 1000 / rate and ms x rate / 1000, in integers, truncated; 0 for
// a rate of 0 or less.
int32_t FramesToMsTruncated(int32_t frames, int32_t rate);
int32_t MsToFramesTruncated(int32_t ms, int32_t rate);

// Gives each track the port of its device name: the first distinct name met
// in track order gets port 0, the next new one port 1, and so on; tracks
// without a name share the port of the empty name. Answers the ports used.
int32_t AssignTrackPorts(std::vector<std::unique_ptr<ZevTrack>>& tracks);

// Every event of every track in one list ordered by time; at equal times an
// earlier track's events come first, and a track keeps its own order.
// `afterTrack` (k, n) is asked after the k-th of n tracks (from 0); its false
// stops the merge, and the answer is then false.
bool MergeTrackEvents(const std::vector<std::unique_ptr<ZevTrack>>& tracks, std::vector<const ZevEvent*>& merged,
                      const std::function<bool(int32_t k, int32_t n)>& afterTrack);

// The sample frame of a tick time through the tempo changes met so far, with
// no drift: the ticks of each stretch times its microseconds a quarter are
// summed exactly and rounded once, to the nearest frame. Before the first
// tempo change a quarter lasts half a second, as in a file without one.
class ZevFrameClock {
public:
    ZevFrameClock(int32_t rate, int32_t resolution);
    int64_t FrameAt(int64_t tick) const;
    // The tempo from this tick on; changes must come in time order.
    void SetTempo(int64_t tick, uint32_t quarterMicroseconds);
    // The event's own microseconds, or those its rate stands for.
    void Apply(const TempoEvent& tempo);

private:
    int64_t rate;
    int64_t resolution;
    int64_t startTick = 0;
    // Ticks times microseconds a quarter up to startTick.
    __int128 startProduct = 0;
    uint32_t quarter;
};

constexpr int32_t kRenderBlockFrames = 1024;
constexpr int32_t kRenderTailMs = 4000;

enum class MidiRenderResult { kDone, kCancelled, kWriteFailed };

// Instruments outside the synthesiser that play some of the channels (16 a
// port, channel = port x 16 + MIDI channel, 0-127): their messages go to
// `message` at the frame they fall on instead of to the synthesiser, and
// `render` adds their next `frames` frames into the two float buffers after
// the synthesiser has rendered the same stretch.
struct OutsideInstruments {
    uint64_t channels[2] = {};
    std::function<void(int32_t status, int32_t channel, int32_t data1, int32_t data2)> message;
    std::function<void(float* left, float* right, int32_t frames)> render;

    bool Plays(int32_t channel) const
    {
        return channel >= 0 && channel < 128 && (channels[channel / 64] >> (channel % 64) & 1) != 0;
    }
};

struct MidiRenderCounts {
    // Blocks written to the file.
    int32_t pieces = 0;
    int64_t frames = 0;
    int64_t renderedMs = 0;
};

// Renders the audio up to each merged event's frame (times in ticks of
// `resolution` a quarter) and applies the event's messages there (the tracks
// name the ports), appending the audio to the open file in blocks of 1024
// frames. No output latency is added: the render has no device. After event
// j of n, `progress` (20 + 80 x j / n) is asked whenever that percentage is
// above the highest asked so far; its false cancels. No events: nothing is
// written. A render whose file would pass 2 GB is refused (kWriteFailed)
// before anything is rendered.
MidiRenderResult RenderMergedEvents(SoundFontSynth& synth, const std::vector<std::unique_ptr<ZevTrack>>& tracks,
                                    const std::vector<const ZevEvent*>& merged, AudioFile& out, int32_t rate,
                                    int32_t resolution, const std::function<bool(int32_t percent)>& progress,
                                    MidiRenderCounts* counts = nullptr, const OutsideInstruments* outside = nullptr);

}  // namespace zaLib
