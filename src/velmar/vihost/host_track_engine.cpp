/*
 * Presents the host's audio track to the page drawer as an AudioEngine. A single stateless adapter
 * serves every caller and looks the track up again on each call, so a track that has gone in the
 * meantime gives zero channels or false.
 */
#include "velmar/vihost/host_track_engine.h"

#include "velmar/measuredraw/audio_engine.h"
#include "velmar/vihost/audio_file_schema.h"

namespace {

// The page drawer's view of the host's audio track.
class HostTrackEngine : public AudioEngine {
public:
    int32_t GetChannelCount(int32_t fileId) override
    {
        AudioFileSchema* track = GetHostAudioTrack();
        const int32_t channels = track ? track->GetClipOverviewChannels(fileId) : -1;
        return channels > 0 ? channels : 0;
    }
    bool GetPeakBuffers(int32_t fileId, int32_t channel, int32_t startMs, int32_t durationMs, int32_t width,
                        SampleBuffer* peaks, SampleBuffer* troughs, SampleBuffer* levels) override
    {
        AudioFileSchema* track = GetHostAudioTrack();
        if (!track || !peaks || !troughs || !levels || width <= 0 || channel < 0 ||
            channel >= GetChannelCount(fileId))
            return false;
        // Resized only once every check has passed, so a false answer leaves the caller's buffers
        // as they were.
        peaks->Resize(width);
        troughs->Resize(width);
        levels->Resize(width);
        track->GetClipOverviewMs(fileId, *peaks, *troughs, *levels, channel, startMs, durationMs);
        return true;
    }
};

}  // namespace

AudioEngine* GetHostTrackEngine()
{
    static HostTrackEngine trackView;
    return GetHostAudioTrack() ? &trackView : nullptr;
}
