#include "auvex/midi_render.h"

#include <algorithm>
#include <map>
#include <string>

#include "auvex/sound_font_synth.h"
#include "auvex/zev_event_messages.h"
#include "auvex/zev_track.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"

namespace zaLib {

int32_t FramesToMsTruncated(int32_t frames, int32_t rate)
{
    return rate > 0 ? int32_t(int64_t(frames) * 1000 / rate) : 0;
}

int32_t MsToFramesTruncated(int32_t ms, int32_t rate)
{
    return rate > 0 ? int32_t(int64_t(ms) * rate / 1000) : 0;
}

int32_t AssignTrackPorts(std::vector<std::unique_ptr<ZevTrack>>& tracks)
{
    std::map<std::string, int32_t> ports;
    for (const std::unique_ptr<ZevTrack>& track : tracks) {
        if (!track)
            continue;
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
        if (afterTrack && !afterTrack(k, n))
            return false;
    }
    // Taking the tracks in turn and putting each event after every event not
    // later than it is a stable ordering by time of the tracks laid end to end.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const ZevEvent* a, const ZevEvent* b) { return a->time < b->time; });
    return true;
}

MidiRenderResult RenderMergedEvents(SoundFontSynth& synth, const std::vector<std::unique_ptr<ZevTrack>>& tracks,
                                    const std::vector<const ZevEvent*>& merged, AudioFile& out, int32_t rate,
                                    const std::function<bool(int32_t percent)>& progress, MidiRenderCounts* counts)
{
    MidiRenderCounts local;
    MidiRenderCounts& c = counts ? *counts : local;
    c = MidiRenderCounts();
    if (rate <= 0)
        return MidiRenderResult::kWriteFailed;
    // At rates above 1024 frames a millisecond a piece still moves time on.
    const int32_t blockMs = std::max(1, FramesToMsTruncated(kRenderBlockFrames, rate));
    AudioBufferSet buffer(std::max(kRenderBlockFrames, MsToFramesTruncated(blockMs, rate)), 2, float(rate));
    ZevTempoState tempo;
    int64_t rendered = 0;
    int32_t highest = 20;
    const int64_t n = int64_t(merged.size());
    for (int64_t j = 1; j <= n; ++j) {
        int64_t until = QueueZevEvent(&synth, &tracks, merged[size_t(j - 1)], tempo);
        if (j == n)
            until += kRenderTailMs;
        while (rendered < until) {
            const int32_t length = int32_t(std::min<int64_t>(blockMs, until - rendered));
            buffer.timeStamp = int32_t(uint32_t(uint64_t(rendered)));
            buffer.validFrames = MsToFramesTruncated(length, rate);
            synth.Render(buffer);
            if (out.WriteFrames(buffer, buffer.validFrames) != buffer.validFrames)
                return MidiRenderResult::kWriteFailed;
            rendered += length;
            ++c.pieces;
            c.frames += buffer.validFrames;
            c.renderedMs = rendered;
        }
        const int32_t percent = int32_t(20 + 80 * j / n);
        if (percent > highest) {
            highest = percent;
            if (progress && !progress(percent))
                return MidiRenderResult::kCancelled;
        }
    }
    return MidiRenderResult::kDone;
}

}  // namespace zaLib
