// Offline rendering: the engine renders the playback range in blocks of 256
// frames as fast as it can into an audio file, and the MIDI driver takes its
// time from the engine instead of from its own clock.
#include <cmath>

#include "stv/vihost/vst_host.h"
#include "velmar/playback/playback_times.h"
#include "velmar/vihost/audio_file_schema.h"
#include "velmar/services/progress_services.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"

namespace {

// The offline renderer's one block, made on first use.
AudioBufferSet& OfflineBuffers()
{
    static AudioBufferSet buffers(kOfflineBlockFrames, 2, 44100.0f);
    return buffers;
}

}  // namespace

void CVSTHost::BeginOffline()
{
    offlineMidiTime = 0;
    offlinePosition = 0;
    offline = 1;
    for (CPlugin& p : instruments)
        p.NotifySynthOffline(true);
    if (AudioFileSchema* player = GetClipPlayer())
        player->SetPosition(0);
}

void CVSTHost::EndOffline()
{
    for (CPlugin& p : instruments)
        p.NotifySynthOffline(false);
    offline = 0;
}

bool CVSTHost::PrepareOfflineFile(zaLib::AudioFile* file)
{
    return file != nullptr;
}

int32_t CVSTHost::GetOfflineMidiTime()
{
    if (offline) {
        offlineMidiTime = GetCurrentPlaybackTime();
        return offlineMidiTime;
    }
    const SampleClock& clock = GetSampleClock();
    if (clock.samplesPerMs <= 0.0)
        return 0;
    return int32_t(std::ceil((double(clock.currentSampleCount) - double(clock.midiZero)) / clock.samplesPerMs));
}

bool CVSTHost::RenderOffline(zaLib::AudioFile* file)
{
    if (!file)
        return false;
    AudioBufferSet& buffers = OfflineBuffers();
    buffers.SetFrameCapacity(kOfflineBlockFrames);
    buffers.validFrames = kOfflineBlockFrames;
    const double span = (GetPlaybackTimeValue() - double(GetPlaybackTimeOffset())) * GetSampleClock().samplesPerMs;
    const uint32_t length = span > 0.0 ? uint32_t(int64_t(span)) : 0;
    const zaLib::CharString path = file->GetFile().GetPath();
    StatusProgressState saved;
    saved.Save();
    SetStatusProgressRange(int32_t(length));
    SetStatusProgressPos(0);
    int16_t percent = GetStatusProgressPercent();
    SetStatusText(kOfflineStatusStringId, path.GetText(), int(percent));
    while (offlinePosition < length) {
        RenderOfflineBlock(offlinePosition, buffers);
        if (AudioFileSchema* player = GetClipPlayer())
            player->Render(buffers);
        offlinePosition += kOfflineBlockFrames;
        buffers.HardLimit(1.0f);
        SetStatusProgressPos(int32_t(offlinePosition));
        const int16_t now = GetStatusProgressPercent();
        if (now != percent) {
            percent = now;
            SetStatusText(kOfflineStatusStringId, path.GetText(), int(percent));
        }
        file->WriteFrames(buffers, kOfflineBlockFrames);
    }
    SetStatusProgressPos(int32_t(length));
    SetStatusText(kOfflineStatusStringId, path.GetText(), int(GetStatusProgressPercent()));
    saved.Restore();
    return true;
}

bool QMCB_GetStvTimeMIDIForOffline(int32_t* time)
{
    CVSTHost* engine = GetVstEngine();
    const bool offline = engine->IsOffline();
    if (time)
        *time = offline ? engine->GetOfflineMidiTime() : 0;
    return offline;
}
