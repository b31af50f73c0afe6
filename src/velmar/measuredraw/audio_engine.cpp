/*
 * Resolves the engine on every call: a pointer that was set wins, else the host's hook is asked
 * and its answer is not kept.
 */
#include "velmar/measuredraw/audio_engine.h"

#include "velmar/graphics/drawing_hooks.h"

namespace {

AudioEngine*& CurrentEngine()
{
    static AudioEngine* engine = nullptr;
    return engine;
}

}  // namespace

AudioEngine* GetAudioEngineState()
{
    if (CurrentEngine())
        return CurrentEngine();
    const DrawingHooks& hooks = GetDrawingHooks();
    return hooks.hostAudioEngine ? hooks.hostAudioEngine() : nullptr;
}

void SetAudioEngineState(AudioEngine* engine)
{
    CurrentEngine() = engine;
}
