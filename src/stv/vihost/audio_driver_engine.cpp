#include "stv/vihost/audio_driver_engine.h"

#include "velmar/vihost/audio_recording_mech.h"
#include "zalib/sound_out_dx.h"

void AudioDriverEngine::Stop()
{
    if (!running)
        return;
    if (driverKind != kAudioDriverAsio && output)
        output->Stop();
    running = false;
}

void AudioDriverEngine::Start()
{
    if (running || !ready)
        return;
    // No ASIO host exists on this platform: only the sound output starts.
    if (driverKind == kAudioDriverSoundOut) {
        if (!output)
            output = GetSharedSoundOut();
        if (!output || !output->Start())
            return;
    }
    running = true;
}

AudioDriverEngine& GetAudioDriverEngine()
{
    static AudioDriverEngine engine;
    return engine;
}
