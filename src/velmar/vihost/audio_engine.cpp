/*
 * Holds two program-wide pointers, the current audio engine and a notification callback, and owns
 * neither target. Setting a null callback switches notification off, makes InitAudioEngineNotify
 * answer false and turns CallAudioEngineNotify into a no-op.
 */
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

namespace {
AudioEngineNotify notifyCallback = nullptr;
}  // namespace

bool InitAudioEngineNotify(AudioEngineNotify callback)
{
    notifyCallback = callback;
    return notifyCallback != nullptr;
}

bool IsAudioEngineNotifyEnabled()
{
    return notifyCallback != nullptr;
}

void CallAudioEngineNotify(int32_t message, VirtualInstrumentPluginDesc* description, int32_t pluginId)
{
    if (notifyCallback)
        notifyCallback(message, description, pluginId);
}
