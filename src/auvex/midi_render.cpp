/*
 * Turns a file's tracks into audio with no device, timed only by the events. Ports are assigned
 * and the tracks merged first; the merged list only borrows the events, so the tracks must stay
 * alive and unchanged until the render ends. The render walks that list with a frame clock,
 * pulling audio up to an event's frame before sending the event's messages, so a change is heard
 * from its own frame on. A second clock first runs over the tempo events alone to measure the
 * length, which also needs the list in time order.
 */
#include "auvex/midi_render.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>

#include "auvex/midi_file_reader.h"
#include "auvex/sound_font_synth.h"
#include "auvex/zev_event_messages.h"
#include "auvex/zev_track.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"

namespace zaLib {

int32_t FramesToMsTruncated(int32_t frames, int32_t rate)
{
    // The product needs 64 bits: frames x 1000 passes 32 bits after 2147483 frames, under 49
    // seconds at 44100 Hz.
    return rate > 0 ? int32_t(int64_t(frames) * 1000 / rate) : 0;
}

int32_t MsToFramesTruncated(int32_t ms, int32_t rate)
{
    // Truncation is not undone by converting back: at 44100 Hz, 1 ms gives 44 frames, but 44
    // frames give 0 ms.
    return rate > 0 ? int32_t(int64_t(ms) * rate / 1000) : 0;
}

int32_t AssignTrackPorts(std::vector<std::unique_ptr<ZevTrack>>& tracks)
{
    std::map<std::string, int32_t> ports;
    for (const std::unique_ptr<ZevTrack>& track : tracks) {
        if (!track)
            continue;
        // The size is read before the insertion, so a new name gets the next number, and emplace
        // leaves a known name's entry alone. Names A, B, A give ports 0, 1, 0, and the answer is
        // 2.
        const auto found = ports.emplace(track->deviceName, int32_t(ports.size()));
        track->port = found.first->second;
    }
    return int32_t(ports.size());
}

bool MergeTrackEvents(const std::vector<std::unique_ptr<ZevTrack>>& tracks, std::vector<const ZevEvent*>& merged,
                      const std::function<bool(int32_t k, int32_t n)>& afterTrack)
{
    merged.clear();
    const int32_t n = int32_t(tracks.size());
    for (int32_t k = 0; k < n; ++k) {
        if (tracks[size_t(k)]) {
            for (const std::unique_ptr<ZevEvent>& event : tracks[size_t(k)]->Events())
                merged.push_back(event.get());
        }
        // A null track adds no events but is still reported. A false here leaves the list partly
        // filled and unsorted.
        if (afterTrack && !afterTrack(k, n))
            return false;
    }
    // Taking the tracks in turn and putting each event after every event not
    // later than it is a stable ordering by time of the tracks laid end to end.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const ZevEvent* a, const ZevEvent* b) { return a->time < b->time; });
    return true;
}

ZevFrameClock::ZevFrameClock(int32_t rate, int32_t resolution)
    : rate(std::max(rate, 0)), resolution(std::max(resolution, 1)), quarter(kMidiDefaultQuarterMicroseconds)
{
}

int64_t ZevFrameClock::FrameAt(int64_t tick) const
{
    // A tick before startTick counts as startTick. At 44100 Hz, 480 ticks a quarter and 500000
    // microseconds, tick 480 gives a product of 240000000 and so frame 22050; doubling both sides
    // and adding one scale rounds halves up.
    const __int128 product = startProduct + __int128(std::max<int64_t>(tick - startTick, 0)) * quarter;
    const __int128 scale = __int128(resolution) * 1000000;
    const __int128 frames = (product * rate * 2 + scale) / (scale * 2);
    return int64_t(std::min<__int128>(frames, INT64_MAX));
}

void ZevFrameClock::SetTempo(int64_t tick, uint32_t quarterMicroseconds)
{
    // Closes the stretch at the old tempo before the new one is stored. A second change at the
    // same tick adds nothing to the sum and simply replaces the tempo, so the last one counts.
    if (tick > startTick) {
        startProduct += __int128(tick - startTick) * quarter;
        startTick = tick;
    }
    quarter = quarterMicroseconds > 0 ? quarterMicroseconds : kMidiDefaultQuarterMicroseconds;
}

void ZevFrameClock::Apply(const TempoEvent& tempo)
{
    // With no microseconds given, they come from the event's ticks per second: 960 at a resolution
    // of 480 gives 500000. If both are 0, SetTempo falls back to the default.
    uint32_t us = tempo.quarterMicroseconds;
    if (us == 0 && tempo.tempo > 0.0f)
        us = uint32_t(std::clamp<double>(std::llround(double(resolution) * 1000000.0 / double(tempo.tempo)), 1.0,
                                         double(UINT32_MAX)));
    SetTempo(tempo.time, us);
}

namespace {

// Room kept for a file's header and chunks below the 32-bit size.
constexpr int64_t kRenderHeaderRoom = 4096;

}  // namespace

MidiRenderResult RenderMergedEvents(SoundFontSynth& synth, const std::vector<std::unique_ptr<ZevTrack>>& tracks,
                                    const std::vector<const ZevEvent*>& merged, AudioFile& out, int32_t rate,
                                    int32_t resolution, const std::function<bool(int32_t percent)>& progress,
                                    MidiRenderCounts* counts, const OutsideInstruments* outside)
{
    MidiRenderCounts local;
    MidiRenderCounts& c = counts ? *counts : local;
    c = MidiRenderCounts();
    if (rate <= 0)
        return MidiRenderResult::kWriteFailed;
    // Files are bounded by 32-bit sizes: a render that would pass them (a
    // delta time of days in a damaged file) is refused before it starts
    // rather than running for hours towards a file that cannot be written.
    if (!merged.empty()) {
        ZevFrameClock probe(rate, resolution);
        for (const ZevEvent* event : merged)
            if (event->type == kZevTempo)
                probe.Apply(static_cast<const TempoEvent&>(*event));
        // The low four bits of the format flags times the channels, but at least 4. At 4 bytes a
        // frame the limit is 536869887 frames, a little over 3 hours 20 minutes at 44100 Hz.
        const int64_t frameBytes =
            std::max<int64_t>(int64_t(out.GetFormatFlags() & 0xF) * std::max(out.GetChannelCount(), 1), 4);
        const int64_t last = probe.FrameAt(merged.back()->time) + int64_t(kRenderTailMs) * rate / 1000;
        if (last > (int64_t(INT32_MAX) - kRenderHeaderRoom) / frameBytes)
            return MidiRenderResult::kWriteFailed;
    }
    AudioBufferSet buffer(kRenderBlockFrames, 2, float(rate));
    // The synthesiser renders at the file's rate: its frames go in as they are.
    out.SetBlockRate(float(rate));
    ZevFrameClock clock(rate, resolution);
    ZevTempoState tempo;
    int64_t rendered = 0;
    int32_t filled = 0;
    bool failed = false;
    auto flush = [&]() {
        if (filled == 0)
            return;
        buffer.validFrames = filled;
        if (out.WriteFrames(buffer, filled) != filled)
            failed = true;
        ++c.pieces;
        c.frames += filled;
        c.renderedMs = c.frames * 1000 / rate;
        filled = 0;
    };
    // The audio up to (not including) the frame, block by block.
    auto renderTo = [&](int64_t frame) {
        // Events do not force a write, so blocks stay full except the last: with 1000 frames
        // waiting and 100 to go, 24 complete the block and 76 start the next. A frame already
        // reached renders nothing, so events on one frame are applied together.
        while (rendered < frame && !failed) {
            const int32_t n = int32_t(std::min<int64_t>(kRenderBlockFrames - filled, frame - rendered));
            synth.RenderFrames(buffer, filled, n);
            if (outside && outside->render)
                outside->render(buffer.Channel(0).GetData() + filled, buffer.Channel(1).GetData() + filled, n);
            filled += n;
            rendered += n;
            if (filled == kRenderBlockFrames)
                flush();
        }
    };
    int32_t highest = 20;
    const int64_t n = int64_t(merged.size());
    for (int64_t j = 1; j <= n; ++j) {
        const ZevEvent* event = merged[size_t(j - 1)];
        const int64_t frame = clock.FrameAt(event->time);
        renderTo(frame);
        if (failed)
            return MidiRenderResult::kWriteFailed;
        ZevMessage messages[kZevMaxMessages];
        int32_t count = 0;
        ZevEventMessages(&tracks, *event, tempo, messages, count);
        for (int32_t i = 0; i < count; ++i) {
            const ZevMessage& m = messages[i];
            if (outside && outside->message && outside->Plays(m.channel)) {
                outside->message(m.status, m.channel, m.data1, m.data2);
                continue;
            }
            synth.DispatchMessage(SoundFontSynth::Pack(m.status, m.channel, m.data1, m.data2));
        }
        // Applied only after its own frame was worked out, because the ticks up to this event
        // still run at the old tempo.
        if (event->type == kZevTempo)
            clock.Apply(static_cast<const TempoEvent&>(*event));
        // The tail and the last partial block go out before progress is asked for 100.
        if (j == n) {
            renderTo(frame + int64_t(kRenderTailMs) * rate / 1000);
            flush();
            if (failed)
                return MidiRenderResult::kWriteFailed;
        }
        const int32_t percent = int32_t(20 + 80 * j / n);
        if (percent > highest) {
            highest = percent;
            if (progress && !progress(percent)) {
                // Writes the partial block, so a cancelled file keeps all the audio rendered so
                // far.
                flush();
                return failed ? MidiRenderResult::kWriteFailed : MidiRenderResult::kCancelled;
            }
        }
    }
    return MidiRenderResult::kDone;
}

}  // namespace zaLib
