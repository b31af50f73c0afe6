#include "velmar/vihost/audio_engine.h"

namespace {

AudioEngine*& CurrentEngine()
{
    static AudioEngine* engine = nullptr;
    return engine;
}

}  // namespace

AudioEngine* GetAudioEngineState()
{
    return CurrentEngine();
}

void SetAudioEngineState(AudioEngine* engine)
{
    CurrentEngine() = engine;
}
